#pragma once

#include <QElapsedTimer>
#include <QPixmap>
#include <QRectF>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

// One picture moving over the table, in the coordinates of the table's client area.
struct Sprite {
    QPixmap Picture;
    QRectF From;            // where it leaves, and at which size
    QRectF To;              // where it lands
    qint64 StartMs = 0;     // on the layer's clock; a later start waits, undrawn
    qint64 DurationMs = 0;  // at least one frame
    // 0: the sprite goes at its landing. Otherwise it stays where it landed until
    // Release(HoldKey), or until HoldLimitMs after the landing at the latest: the
    // widget beneath shows the same thing by then.
    int HoldKey = 0;
    qint64 HoldLimitMs = 0;
    // Drawn at From while it waits for its start (a card that has left its slot and waits
    // its turn to move), rather than undrawn.
    bool ShownBeforeStart = false;
};

// The moving pictures of the table: a transparent child of the client area covering it
// whole, above every control, blind to the mouse. It is shown only while it has a sprite
// and its one clock ticks only while a sprite is still to land: at rest the table is
// exactly what its widgets draw, and nothing runs.
class AnimationLayer final : public QWidget {
public:
    static constexpr int kFrameMs = 16;

    explicit AnimationLayer(QWidget* surface);

    // The layer's clock, in milliseconds (the sprites' StartMs).
    qint64 Now() const;
    void Add(Sprite sprite);
    // The sprites held with this key go: at once when they have landed, at their
    // landing otherwise.
    void Release(int holdKey);
    // Every movement at its end: the layer empty and hidden, the clock stopped.
    void FinishAll();

    // Asked at every frame: true ends every movement at once (a stop of the game).
    std::function<bool()> FinishWhen;

    bool ClockRunning() const { return clock_.isActive(); }
    std::size_t SpriteCount() const { return sprites_.size(); }
    // Frames drawn since the layer was made (benchmarks).
    std::uint64_t FramesPainted() const { return framesPainted_; }
    std::uint64_t Ticks() const { return ticks_; }
    // How long the clock has run since the layer was made, in ms.
    qint64 ClockMs() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Moving {
        Sprite S;
        bool Released = false;
    };
    void Tick();
    // Drops what has landed and is not held, repaints what moved, and sets the clock
    // and the hold timer for what is left.
    void Advance();
    QRectF PlaceAt(const Moving& m, qint64 now) const;
    static QRect Bounds(const QRectF& r) { return r.toAlignedRect().adjusted(-1, -1, 1, 1); }
    static bool Drawn(const Moving& m, qint64 now) {
        return now >= m.S.StartMs || m.S.ShownBeforeStart;
    }

    std::vector<Moving> sprites_;
    QTimer clock_;
    QTimer holdTimer_;  // single shot: the next hold that runs out
    QElapsedTimer elapsed_;
    QRegion drawn_;        // what the last frame covered
    qint64 frameNow_ = 0;  // the clock at the last frame: the paint draws that moment
    std::uint64_t framesPainted_ = 0;
    std::uint64_t ticks_ = 0;
    qint64 clockSince_ = -1;  // when the clock was started, -1 while it is stopped
    qint64 clockMs_ = 0;      // the clock's earlier runs
    void StartClock();
    void StopClock();
};

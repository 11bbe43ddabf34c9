/*
 * Moves pictures over a surface widget and repaints just the area they leave and enter. Add,
 * Release, the frame clock and the hold timer all lead to Advance, which drops the sprites that
 * are done, marks what must be redrawn and sets both timers for those left. The paint then draws
 * the moment Advance recorded in frameNow_, so the marked region and the picture agree. When no
 * sprite is left, or the surface or its window changes, FinishAll empties and hides the layer.
 */
#include "window/AnimationLayer.h"

#include <QEasingCurve>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <limits>

namespace {

// Slow at both ends: a quarter of the time gives an eighth of the way, half the time gives half.
const QEasingCurve& Easing() {
    static const QEasingCurve curve(QEasingCurve::InOutQuad);
    return curve;
}

// Size is interpolated along with position, so a picture grows or shrinks on its way when From and
// To differ in size.
QRectF Between(const QRectF& a, const QRectF& b, qreal t) {
    return QRectF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t,
                  a.width() + (b.width() - a.width()) * t,
                  a.height() + (b.height() - a.height()) * t);
}

}  // namespace

AnimationLayer::AnimationLayer(QWidget* surface) : QWidget(surface) {
    setObjectName(QStringLiteral("AnimationLayer"));
    // The cards and chips only pass over the table: clicks reach what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(surface->rect());
    surface->installEventFilter(this);
    // The close event goes to the top-level window and not to the surface, hence the second
    // filter. The surface must already be inside its final window here, as a later reparenting is
    // not followed.
    if (QWidget* window = surface->window(); window != surface) window->installEventFilter(this);
    // An explicit hide, without which showing the surface would show the empty layer too.
    hide();
    clock_.setTimerType(Qt::PreciseTimer);
    clock_.setInterval(kFrameMs);
    connect(&clock_, &QTimer::timeout, this, &AnimationLayer::Tick);
    holdTimer_.setSingleShot(true);
    connect(&holdTimer_, &QTimer::timeout, this, &AnimationLayer::Advance);
    elapsed_.start();
}

qint64 AnimationLayer::Now() const { return elapsed_.elapsed(); }

void AnimationLayer::Add(Sprite sprite) {
    // PlaceAt divides by the duration, so zero must not get in.
    sprite.DurationMs = std::max<qint64>(sprite.DurationMs, 1);
    sprites_.push_back({std::move(sprite), false});
    if (isHidden()) {
        setGeometry(parentWidget()->rect());
        show();
    }
    // Controls created or raised since the last sprite would otherwise lie above the layer.
    raise();
    // The frame drawn from now on is this moment's, and what it covers is known: the next
    // frame draws again where the new sprite first showed (a layer just shown is drawn whole,
    // at the clock of its last frame otherwise).
    Advance();
}

void AnimationLayer::StartClock() {
    // A restart while running would overwrite clockSince_ and lose the time of the current run
    // from ClockMs.
    if (clock_.isActive()) return;
    clock_.start();
    clockSince_ = Now();
}

void AnimationLayer::StopClock() {
    clock_.stop();
    // Advance and FinishAll also call this with the clock already stopped; the -1 keeps such a
    // call from adding anything.
    if (clockSince_ >= 0) clockMs_ += Now() - clockSince_;
    clockSince_ = -1;
}

qint64 AnimationLayer::ClockMs() const {
    return clockMs_ + (clockSince_ >= 0 ? Now() - clockSince_ : 0);
}

void AnimationLayer::Release(int holdKey) {
    // Key 0 marks sprites that nothing holds, so it never releases any.
    if (holdKey == 0) return;
    bool any = false;
    for (Moving& m : sprites_) {
        // A sprite released in flight is only marked: Advance tests the landing first and lets it
        // finish its way.
        if (m.S.HoldKey == holdKey && !m.Released) {
            m.Released = true;
            any = true;
        }
    }
    if (any) Advance();
}

void AnimationLayer::FinishAll() {
    StopClock();
    holdTimer_.stop();
    if (sprites_.empty() && isHidden()) return;
    sprites_.clear();
    // Forgotten with the sprites, or the next Add would redraw places that no longer matter.
    drawn_ = QRegion();
    hide();
}

QRectF AnimationLayer::PlaceAt(const Moving& m, qint64 now) const {
    // Clamped so that a waiting sprite stands at From and a held one at To. With a start at 1000
    // and a duration of 200, now = 1050 gives t = 0.25, eased to 0.125 of the way.
    const qreal t =
        std::clamp(static_cast<qreal>(now - m.S.StartMs) / static_cast<qreal>(m.S.DurationMs),
                   qreal(0), qreal(1));
    return Between(m.S.From, m.S.To, Easing().valueForProgress(t));
}

void AnimationLayer::Tick() {
    ++ticks_;
    // Asked on clock ticks alone: while sprites are merely held after landing, the clock is
    // stopped and the question is not put.
    if (FinishWhen && FinishWhen()) {
        FinishAll();
        return;
    }
    Advance();
}

void AnimationLayer::Advance() {
    const qint64 now = Now();
    frameNow_ = now;
    std::erase_if(sprites_, [now](const Moving& m) {
        const qint64 landing = m.S.StartMs + m.S.DurationMs;
        if (now < landing) return false;
        // With a start at 0, a duration of 200, a hold key and a limit of 500, the sprite stays
        // from 200 to 700 unless released; with key 0 it goes at 200.
        return m.S.HoldKey == 0 || m.Released || now >= landing + m.S.HoldLimitMs;
    });
    if (sprites_.empty()) {
        FinishAll();
        return;
    }
    QRegion next;
    bool inFlight = false;
    qint64 holdEnd = std::numeric_limits<qint64>::max();
    for (const Moving& m : sprites_) {
        const qint64 landing = m.S.StartMs + m.S.DurationMs;
        // A sprite still waiting for its start counts as in flight, which keeps the clock ticking
        // until it sets off.
        if (now < landing)
            inFlight = true;
        else
            holdEnd = std::min(holdEnd, landing + m.S.HoldLimitMs);
        if (Drawn(m, now)) next += Bounds(PlaceAt(m, now));
    }
    // Only what a sprite covered or covers now is drawn again.
    update(drawn_ | next);
    drawn_ = next;
    if (inFlight) {
        StartClock();
    } else {
        StopClock();
    }
    // Once all have landed no tick comes any more, so this timer alone ends the earliest hold by
    // calling Advance.
    if (holdEnd != std::numeric_limits<qint64>::max()) {
        holdTimer_.start(static_cast<int>(std::max<qint64>(holdEnd - now, 0)));
    } else {
        holdTimer_.stop();
    }
}

void AnimationLayer::paintEvent(QPaintEvent* event) {
    // Not Now(): a paint arrives later than Advance, and a newer position could fall outside the
    // region marked for redrawing.
    const qint64 now = frameNow_;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRegion(event->region());
    // In the order of adding, so a later sprite passes above an earlier one.
    for (const Moving& m : sprites_) {
        if (!Drawn(m, now)) continue;
        painter.drawPixmap(PlaceAt(m, now), m.S.Picture, QRectF(m.S.Picture.rect()));
    }
    ++framesPainted_;
}

bool AnimationLayer::eventFilter(QObject* watched, QEvent* event) {
    // The table's area changed: what moved is shown where it lands, the layer covers it anew.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        FinishAll();
        setGeometry(parentWidget()->rect());
    }
    // The window resized, hidden or closed: nothing is left moving.
    if (watched != parentWidget() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Hide ||
         event->type() == QEvent::Close))
        FinishAll();
    return QWidget::eventFilter(watched, event);
}

#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QSvgRenderer;

// An SVG card deck (.svg or .svgz, the element ids of the GNOME card decks: "heart_1" ...
// "spade_king", "back"), drawn at any size. One object serves one thread at a time: a
// thread that draws opens a deck of its own.
class SvgDeck {
public:
    // Opens the deck; null with a message when it cannot.
    static std::unique_ptr<SvgDeck> Open(const QString& path, QString* error);
    ~SvgDeck();
    SvgDeck(const SvgDeck&) = delete;
    SvgDeck& operator=(const SvgDeck&) = delete;

    // Picture `picture` (CardNo 0-51, 52 the back) as a card of width x height pixels whose
    // corner ellipse is cornerSize, drawn from the vectors at `ratio` device pixels per pixel:
    // DeviceSizeOf(width x height, ratio) pixels with that device pixel ratio (at ratio 1
    // exactly width x height).
    QImage Render(int picture, int width, int height, int cornerSize, qreal ratio = 1);
    // The 53 pictures in CardNo order, then the back; nullopt with a message when the deck
    // lacks one of them.
    std::optional<std::vector<QImage>> RenderAll(int width, int height, int cornerSize,
                                                 QString* error, qreal ratio = 1);
    // Whether every one of the 53 elements is in the deck; the first one missing in `error`.
    bool HasEveryPicture(QString* error) const;

    static QString ElementId(int picture);

private:
    explicit SvgDeck(std::unique_ptr<QSvgRenderer> renderer);
    // The card element `id` paints, in the deck's coordinates.
    QRectF CardOf(const QString& id) const;
    std::unique_ptr<QSvgRenderer> Renderer;
};

// A deck's preview: its ace, king, queen and jack of hearts fanned out from the left, each
// card kDeckPreviewCard, on a transparent ground kDeckPreviewSize, at `ratio`.
inline constexpr QSize kDeckPreviewCard{32, 48};
inline constexpr int kDeckPreviewStep = 14;
inline constexpr QSize kDeckPreviewSize{kDeckPreviewCard.width() + 3 * kDeckPreviewStep,
                                        kDeckPreviewCard.height()};
QImage DeckPreviewPicture(SvgDeck& deck, qreal ratio = 1);

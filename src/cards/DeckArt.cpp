#include "cards/DeckArt.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include "cards/CardDrawing.h"
#include "cards/CardPictures.h"

SvgDeck::SvgDeck(std::unique_ptr<QSvgRenderer> renderer) : Renderer(std::move(renderer)) {}

SvgDeck::~SvgDeck() = default;

std::unique_ptr<SvgDeck> SvgDeck::Open(const QString& path, QString* error) {
    if (!QFileInfo::exists(path)) {
        *error =
            QStringLiteral("card deck %1 not found (install gnome-cards-data: scripts/deps.sh)")
                .arg(path);
        return nullptr;
    }
    auto renderer = std::make_unique<QSvgRenderer>(path);
    if (!renderer->isValid()) {
        *error = QStringLiteral("card deck %1 cannot be read").arg(path);
        return nullptr;
    }
    return std::unique_ptr<SvgDeck>(new SvgDeck(std::move(renderer)));
}

QString SvgDeck::ElementId(int picture) {
    static const char* const kSuits[] = {"club", "diamond", "spade", "heart"};
    static const char* const kFaces[] = {"jack", "queen", "king"};
    if (picture == kCardBackPicture) return QStringLiteral("back");
    const int suit = picture / 13, rank = picture % 13;
    const QString name = rank < 10 ? QString::number(rank + 1) : QLatin1String(kFaces[rank - 10]);
    return QStringLiteral("%1_%2").arg(QLatin1String(kSuits[suit]), name);
}

bool SvgDeck::HasEveryPicture(QString* error) const {
    for (int picture = 0; picture < kCardPictureCount; ++picture) {
        // An unknown id would silently give the bounds of the whole sheet.
        if (!Renderer->elementExists(ElementId(picture))) {
            if (error)
                *error = QStringLiteral("the deck has no element %1").arg(ElementId(picture));
            return false;
        }
    }
    return true;
}

// What the element paints: its card. The bounds Qt gives take in the whole box of each text
// (a corner index turned upside down), which some decks let stand beyond the card; drawn by
// those bounds, such a card would end short of its place, card white below its outline.
QRectF SvgDeck::CardOf(const QString& id) const {
    const QRectF bounds = Renderer->boundsOnElement(id);
    if (bounds.isEmpty()) return bounds;
    constexpr qreal kPixelsPerUnit = 2;  // fine enough to place the card within a quarter unit
    const QSize size = (bounds.size() * kPixelsPerUnit).toSize().expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        Renderer->render(&painter, id, QRectF(image.rect()));
    }
    QRect painted;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) >= 128) painted |= QRect(x, y, 1, 1);
    }
    // Bounds that hold the card alone (its edge's antialiasing aside) stay as they are.
    constexpr int kSlack = 2;
    if (painted.isEmpty() || (painted.left() <= kSlack && painted.top() <= kSlack &&
                              painted.right() >= size.width() - 1 - kSlack &&
                              painted.bottom() >= size.height() - 1 - kSlack))
        return bounds;
    const qreal ux = bounds.width() / size.width(), uy = bounds.height() / size.height();
    return QRectF(bounds.x() + painted.x() * ux, bounds.y() + painted.y() * uy,
                  painted.width() * ux, painted.height() * uy);
}

// The deck's cards are 1.41 times as high as wide, ours 1.5: each card is drawn
// into the exact target rectangle, a 6 % vertical stretch that no one notices,
// so that the deck's own border and rounded corners land on the card's edges
// and the corner mask of the table and the panel fits them.
QImage SvgDeck::Render(int cardNo, int width, int height, int cornerSize, qreal ratio) {
    const QSize device = DeviceSizeOf(QSize(width, height), ratio);
    QImage image(device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // The card's own coordinates over the device pixels.
        if (device != QSize(width, height))
            painter.scale(qreal(device.width()) / width, qreal(device.height()) / height);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // Card white under the deck's picture, so that no pixel inside the rounded
        // rectangle stays transparent where the deck's corners are rounder than ours.
        QPainterPath inside;
        const qreal radius = cornerSize / 2.0;
        inside.addRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), radius, radius);
        painter.fillPath(inside, QColor(250, 250, 246));
        const QString id = ElementId(cardNo);
        const QRectF bounds = Renderer->boundsOnElement(id);
        const QRectF card = CardOf(id);
        const QRectF target(0, 0, width, height);
        if (card == bounds) {
            Renderer->render(&painter, id, target);
        } else {
            // The element placed so that its card, not its bounds, fills the target.
            const qreal sx = width / card.width(), sy = height / card.height();
            painter.setClipRect(target);
            Renderer->render(&painter, id,
                             QRectF((bounds.x() - card.x()) * sx, (bounds.y() - card.y()) * sy,
                                    bounds.width() * sx, bounds.height() * sy));
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

std::optional<std::vector<QImage>> SvgDeck::RenderAll(int width, int height, int cornerSize,
                                                      QString* error, qreal ratio) {
    if (!HasEveryPicture(error)) return std::nullopt;
    std::vector<QImage> pictures;
    pictures.reserve(kCardPictureCount);
    for (int picture = 0; picture < kCardPictureCount; ++picture)
        pictures.push_back(Render(picture, width, height, cornerSize, ratio));
    return pictures;
}

QImage DeckPreviewPicture(SvgDeck& deck, qreal ratio) {
    constexpr int kHeart = 3, kAce = 0, kJack = 10, kQueen = 11, kKing = 12;
    const QSize size = kDeckPreviewSize;
    QImage image(DeviceSizeOf(size, ratio), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        if (image.size() != size)
            painter.scale(qreal(image.width()) / size.width(),
                          qreal(image.height()) / size.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        int left = 0;
        for (const int rank : {kAce, kKing, kQueen, kJack}) {
            const QImage card = deck.Render(kHeart * 13 + rank, kDeckPreviewCard.width(),
                                            kDeckPreviewCard.height(), 6, ratio);
            painter.drawImage(QRectF(QPointF(left, 0), QSizeF(kDeckPreviewCard)), card,
                              QRectF(card.rect()));
            left += kDeckPreviewStep;
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

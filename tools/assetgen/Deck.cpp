#include "Deck.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

std::unique_ptr<Deck> Deck::Open(const QString& path, QString* error) {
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
    return std::unique_ptr<Deck>(new Deck(std::move(renderer)));
}

QString Deck::ElementId(int picture) {
    static const char* const kSuits[] = {"club", "diamond", "spade", "heart"};
    static const char* const kFaces[] = {"jack", "queen", "king"};
    if (picture == 52) return QStringLiteral("back");
    const int suit = picture / 13, rank = picture % 13;
    const QString name = rank < 10 ? QString::number(rank + 1) : QLatin1String(kFaces[rank - 10]);
    return QStringLiteral("%1_%2").arg(QLatin1String(kSuits[suit]), name);
}

// The deck's cards are 1.41 times as high as wide, ours 1.5: each card is drawn
// into the exact target rectangle, a 6 % vertical stretch that no one notices,
// so that the deck's own border and rounded corners land on the card's edges
// and the corner mask of the table and the panel fits them.
QImage Deck::Render(int cardNo, int width, int height, int cornerSize) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Card white under the deck's picture, so that no pixel inside the rounded
    // rectangle stays transparent where the deck's corners are rounder than ours.
    QPainterPath inside;
    const qreal radius = cornerSize / 2.0;
    inside.addRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), radius, radius);
    painter.fillPath(inside, QColor(250, 250, 246));
    Renderer->render(&painter, ElementId(cardNo), QRectF(0, 0, width, height));
    return image;
}

std::optional<std::vector<QImage>> Deck::RenderAll(int width, int height, int cornerSize,
                                                   QString* error) {
    std::vector<QImage> pictures;
    for (int picture = 0; picture <= 52; ++picture) {
        // An unknown id would silently give the bounds of the whole sheet.
        if (!Renderer->elementExists(ElementId(picture))) {
            *error = QStringLiteral("the deck has no element %1").arg(ElementId(picture));
            return std::nullopt;
        }
        pictures.push_back(Render(picture, width, height, cornerSize));
    }
    return pictures;
}

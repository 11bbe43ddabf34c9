/*
 * Paints the game board, the compass and the card panel's background into fresh images, and gives
 * the rectangles where the board's counters and rows lie in the window. The three painters share
 * one scheme: an image of the rounded device size, a painter scaled so that drawing is written in
 * logical pixels, and the device pixel ratio set only after the painter has ended. Set earlier,
 * the ratio would make QPainter scale a second time. The board's geometry exists twice, as window
 * positions in the plans and as offsets inside the picture, and the two must agree.
 */
#include "cards/BoardArt.h"

#include <QBrush>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "cards/CardDrawing.h"
#include "cards/CardPictures.h"
#include "cards/DeckArt.h"
#include "cards/Textures.h"
#include "engine/Const_CL.h"

namespace {

constexpr double kPi = 3.14159265358979;

// Rows of the board, top to bottom, in PotIndex order.
struct Compartment {
    // UTF-8 bytes, as the names hold accented letters; BoardPicture decodes them with fromUtf8.
    const char* Name;
    int Stake;
};
// Indexed together with kMarkedCardOfPot in BoardPicture, so a change of order here must be made
// there too, or a name would stand beside another row's card.
const std::array<Compartment, 5> kCompartments{{{"Dix de carreau", 10},
                                                {"Valet de trèfle", 20},
                                                {"Dame de pique", 30},
                                                {"Roi de cœur", 40},
                                                {"Sept de carreau", 50}}};

// Works out the five counters and rows from the first row's top and the row height, in window
// pixels. Large layout, k = 0: the centre is 50 + 37 = 87, so the 28-pixel counter starts at 87 -
// 14 = 73. The row runs from the counter's left, 24, to the picture's right edge: QRect::right()
// is 375 for a left of 110 and a width of 266, hence the + 1, and the width is 376 - 24 = 352.
BoardPlan MakePlan(QRect image1, int counterLeft, int counterWidth, int counterHeight, int firstRow,
                   int rowHeight, int fontPixels, int round, QRect label, int labelFont,
                   QSize mini) {
    BoardPlan plan{image1, {}, fontPixels, round, label, labelFont, mini, {}};
    for (int k = 0; k < 5; ++k) {
        const int centre = firstRow + rowHeight * k + rowHeight / 2;
        plan.Counters[k] =
            QRect(counterLeft, centre - counterHeight / 2, counterWidth, counterHeight);
        plan.Rows[k] = QRect(counterLeft, firstRow + rowHeight * k,
                             image1.right() + 1 - counterLeft, rowHeight);
    }
    return plan;
}

// Board rows start this far below the top of Image1.
int FirstRowOffset(LayoutClass layout) { return layout == LayoutClass::Large ? 10 : 8; }
// Five rows and equal borders fill the picture's height: 10 + 5 * 74 + 10 = 390 in the large
// layout, 8 + 5 * 57 + 8 = 301 in the small one.
int RowHeight(LayoutClass layout) { return layout == LayoutClass::Large ? 74 : 57; }

// The first row, 50, is the picture's top plus FirstRowOffset, 40 + 10, and 74 is RowHeight. The
// small plan does the same with 34 + 8 = 42 and 57. These numbers must follow those two functions,
// or the counters drift away from the painted compartments.
const BoardPlan kLargePlan = MakePlan(QRect(110, 40, 266, 390), 24, 78, 28, 50, 74, 18, 24,
                                      QRect(394, 12, 618, 28), 18, QSize(40, 60));
const BoardPlan kSmallPlan = MakePlan(QRect(90, 34, 206, 301), 20, 64, 23, 42, 57, 15, 20,
                                      QRect(308, 16, 483, 24), 15, QSize(30, 45));

// A table texture tiled at `ratio`: drawn anew at that resolution, laid at its own size
// in the painter's coordinates. At ratio 1 the cached tile's very pixels.
QBrush TiledTexture(int index, qreal ratio) {
    const QImage tile = TextureImageAt(index, ratio);
    if (ratio == 1) return QBrush(tile);
    QImage pixels = tile;
    pixels.setDevicePixelRatio(1);
    QBrush brush(pixels);
    // The brush works in tile pixels while the painter is scaled up to the device, so the tile is
    // shrunk to its logical size here and the two scalings cancel out.
    brush.setTransform(QTransform::fromScale(qreal(kTextureWidth) / pixels.width(),
                                             qreal(kTextureHeight) / pixels.height()));
    return brush;
}

// Makes the painter's coordinates those of a picture `logical` pixels large over its
// `device` pixels. Each picture takes its device pixel ratio once drawn.
void ScaleToDevice(QPainter& p, QSize logical, QSize device) {
    // The factors for width and height are taken apart because DeviceSizeOf rounds each side by
    // itself. A 54 x 55 picture at ratio 1.25 becomes 68 x 69, which gives factors of about 1.259
    // and 1.255; using the plain ratio would leave the right and bottom edges slightly short.
    if (device != logical)
        p.scale(qreal(device.width()) / logical.width(), qreal(device.height()) / logical.height());
}

// The dark copy goes first, one pixel right and down, so that the coloured text covers all of it
// but a thin edge. The painter keeps `colour` as its pen afterwards.
void EngravedText(QPainter& p, const QRectF& rect, int flags, const QString& text,
                  const QColor& colour) {
    p.setPen(QColor(0, 0, 0, 170));
    p.drawText(rect.translated(1, 1), flags, text);
    p.setPen(colour);
    p.drawText(rect, flags, text);
}

}  // namespace

// The size is set in pixels and not in points, so the text keeps its proportion to the art
// whatever the screen's resolution setting.
QFont ArtFont(const char* family, int pixels, bool bold, bool italic) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Both plans are constants of this program unit, so the reference stays valid and callers need no
// copy.
const BoardPlan& BoardPlanOf(LayoutClass layout) {
    return layout == LayoutClass::Large ? kLargePlan : kSmallPlan;
}

// Paints from back to front: frame, sheen and inlay, then for every row the sunk tray, the arrow,
// the tilted card and the two lines of text. Coordinates are relative to the picture's own corner,
// not to the window as in BoardPlan.
QImage BoardPicture(LayoutClass layout, SvgDeck& deck, qreal ratio) {
    const BoardPlan& plan = BoardPlanOf(layout);
    const bool large = layout == LayoutClass::Large;
    const QSize size = plan.Image1.size();
    QImage image(DeviceSizeOf(size, ratio), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and those outside the rounded frame are not painted
    // later, so they must be cleared first.
    image.fill(Qt::transparent);
    QPainter p(&image);
    ScaleToDevice(p, size, image.size());
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                     QPainter::SmoothPixmapTransform);

    // The board: a mahogany frame with a gold inlay, the compartments sunk into it.
    const QRectF outer(1, 1, size.width() - 2, size.height() - 2);
    const qreal radius = large ? 16 : 12;
    p.setPen(QPen(QColor(40, 16, 4), 2));
    p.setBrush(TiledTexture(2, ratio));
    p.drawRoundedRect(outer, radius, radius);
    // A second pass over the same shape: light at the top, nothing in the middle, dark at the
    // bottom, which gives the flat wood texture some relief.
    QLinearGradient sheen(0, 0, 0, size.height());
    sheen.setColorAt(0, QColor(255, 230, 200, 50));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    sheen.setColorAt(1, QColor(0, 0, 0, 70));
    p.setBrush(sheen);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(outer, radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(214, 176, 92), large ? 2 : 1.5));
    const qreal inset = large ? 5 : 4;
    // The inlay's corners are tighter than the frame's because it lies further in: 16 - 5 + 2 = 13
    // in the large layout, 12 - 4 + 2 = 10 in the small one.
    p.drawRoundedRect(outer.adjusted(inset, inset, -inset, -inset), radius - inset + 2,
                      radius - inset + 2);

    const int rowHeight = RowHeight(layout);
    const QSize mini = plan.MiniCard;
    const int margin = large ? 12 : 9;
    for (int k = 0; k < 5; ++k) {
        // Each tray is four pixels shorter than its row at both ends, leaving eight between
        // neighbours. In the large layout the first tray spans 14 to 80 and the second starts at
        // 88.
        const qreal top = FirstRowOffset(layout) + rowHeight * k + 4;
        const QRectF tray(margin, top, size.width() - 2 * margin, rowHeight - 8);
        // Sunk felt: dark rim on top, light rim below.
        QLinearGradient felt(tray.topLeft(), tray.bottomLeft());
        felt.setColorAt(0, QColor(0, 70, 10));
        felt.setColorAt(0.25, QColor(0, 104, 16));
        felt.setColorAt(1, QColor(0, 122, 20));
        p.setPen(QPen(QColor(20, 8, 2, 200), 1.5));
        p.setBrush(felt);
        p.drawRoundedRect(tray, 8, 8);
        p.setPen(QPen(QColor(255, 220, 160, 90), 1));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(tray.left() + 8, tray.bottom() + 1.5),
                   QPointF(tray.right() - 8, tray.bottom() + 1.5));

        // Brass arrow towards the counter on the board's left.
        const qreal cy = tray.center().y();
        QPainterPath arrow;
        arrow.moveTo(2, cy);
        // The arrow stays within the margin left of the tray, from x = 2 to 10 in the large layout
        // and to 7 in the small one.
        arrow.lineTo(margin - 2, cy - (large ? 6 : 5));
        arrow.lineTo(margin - 2, cy + (large ? 6 : 5));
        arrow.closeSubpath();
        p.setPen(QPen(QColor(90, 60, 10), 1));
        p.setBrush(QColor(222, 184, 96));
        p.drawPath(arrow);

        // The marked card, slightly tilted, with a soft shadow.
        const int card = kMarkedCardOfPot[k];
        const QImage picture = deck.Render(card, mini.width(), mini.height(), large ? 6 : 5, ratio);
        const QPointF cardCentre(tray.left() + 8 + mini.width() / 2.0, cy);
        // The card is drawn around the origin so that it turns about its own centre. The matching
        // restore drops both the shift and the rotation, which would otherwise carry over to the
        // text and to the next rows.
        p.save();
        p.translate(cardCentre);
        // Rows alternate: the first, third and fifth cards lean anticlockwise, the others
        // clockwise, since positive angles turn clockwise when y grows downwards.
        p.rotate(k % 2 == 0 ? -4 : 4);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 80));
        p.drawRoundedRect(
            QRectF(-mini.width() / 2.0 + 2, -mini.height() / 2.0 + 2, mini.width(), mini.height()),
            3, 3);
        const QPointF corner(-mini.width() / 2.0, -mini.height() / 2.0);
        // At ratio 1 the pixels go in unresized. At other ratios the whole picture is fitted into
        // the card's logical size, and the painter's scale brings it back to device resolution.
        if (ratio == 1)
            p.drawImage(corner, picture);
        else
            p.drawImage(QRectF(corner, QSizeF(mini)), picture, QRectF(picture.rect()));
        p.restore();

        // Name and base stake, gold on felt.
        const qreal textLeft = tray.left() + mini.width() + 18;
        // The name rests on the bottom of its rectangle and the stake hangs from the top of the
        // next one, so the two lines stay close together around the tray's middle whatever the
        // font's height.
        const QRectF nameRect(textLeft, tray.top() + 4, tray.right() - textLeft - 4,
                              tray.height() / 2 + 2);
        p.setFont(ArtFont("Liberation Serif", large ? 17 : 13, true));
        EngravedText(p, nameRect, Qt::AlignLeft | Qt::AlignBottom,
                     QString::fromUtf8(kCompartments[k].Name), QColor(244, 216, 140));
        const QRectF stakeRect(textLeft, tray.center().y() + 2, nameRect.width(),
                               tray.height() / 2 - 4);
        p.setFont(ArtFont("Liberation Serif", large ? 14 : 11, false, true));
        EngravedText(p, stakeRect, Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("mise %1").arg(kCompartments[k].Stake), QColor(222, 236, 210));
    }
    // The painter has to let go of the image before its ratio is changed and it is returned.
    p.end();
    image.setDevicePixelRatio(ratio);
    return image;
}

QImage CompassPicture(int index, qreal ratio) {
    const QSize size(kCompassWidth, kCompassHeight);
    QImage image(DeviceSizeOf(size, ratio), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    ScaleToDevice(p, size, image.size());
    // Keeps the device scaling, which is put back once the needle's shift and rotation are done. A
    // plain reset would lose the scale and draw the cap at the wrong place and size at ratios
    // other than 1.
    const QTransform base = p.transform();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(27, 27.5);
    const qreal r = 26;

    // Brass ring and a night-blue face.
    QLinearGradient brass(0, 0, kCompassWidth, kCompassHeight);
    brass.setColorAt(0, QColor(250, 228, 150));
    brass.setColorAt(0.5, QColor(196, 148, 52));
    brass.setColorAt(1, QColor(120, 80, 20));
    p.setPen(QPen(QColor(70, 44, 8), 1));
    p.setBrush(brass);
    p.drawEllipse(c, r, r);
    QRadialGradient face(c - QPointF(5, 6), r);
    face.setColorAt(0, QColor(46, 70, 130));
    face.setColorAt(1, QColor(12, 22, 56));
    p.setBrush(face);
    p.setPen(QPen(QColor(80, 54, 12), 1));
    p.drawEllipse(c, r - 4.5, r - 4.5);

    // Ticks: long at the four seats, short between.
    for (int i = 0; i < 16; ++i) {
        const double a = i * kPi / 8;
        // With r = 26 the ticks end at radius 20 and start at 15 for every fourth one, at 17 for
        // the diagonals and at 18.5 for the rest. Sixteen steps of 22.5 degrees put i = 0, 4, 8
        // and 12 on the axes.
        const qreal outerR = r - 6, innerR = i % 4 == 0 ? r - 11 : (i % 2 == 0 ? r - 9 : r - 7.5);
        const QPointF dir(std::cos(a), std::sin(a));
        p.setPen(
            QPen(i % 4 == 0 ? QColor(250, 232, 170) : QColor(170, 180, 210), i % 4 == 0 ? 1.6 : 1));
        p.drawLine(c + dir * innerR, c + dir * outerR);
    }

    // A faint four-point rose under the needle.
    QPainterPath rose;
    // Eight corners 45 degrees apart, starting straight up, alternate between radius 14 and radius
    // 4, and joining them in order gives the star.
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4 - kPi / 2;
        const qreal len = i % 2 == 0 ? r - 12 : 4;
        const QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * len;
        if (i == 0)
            rose.moveTo(pt);
        else
            rose.lineTo(pt);
    }
    rose.closeSubpath();
    p.setPen(Qt::NoPen);
    // The neutral picture has no needle over the rose, so the rose is drawn stronger there.
    p.setBrush(QColor(120, 140, 190, index == 4 ? 170 : 90));
    p.drawPath(rose);

    // An index outside 0-3 simply gets no needle, which also keeps it from reading past kAngle.
    if (index >= 0 && index < 4) {
        // West, North, East, South: the needle's red point aims at the seat.
        static const double kAngle[4] = {kPi, -kPi / 2, 0, kPi / 2};
        p.translate(c);
        p.rotate(kAngle[index] * 180 / kPi);
        // Each half a triangle from the centre's 10-pixel base to its point, lit from above.
        const auto half = [&p](double point, QColor edge, QColor light, QColor dark) {
            QPainterPath shape;
            shape.moveTo(point, 0);
            shape.lineTo(0, -5);
            shape.lineTo(0, 5);
            shape.closeSubpath();
            p.setPen(QPen(edge, 0.8));
            QLinearGradient fill(0, -5, 0, 5);
            fill.setColorAt(0, light);
            fill.setColorAt(1, dark);
            p.setBrush(fill);
            p.drawPath(shape);
        };
        half(r - 8, QColor(60, 0, 0), QColor(255, 110, 90), QColor(170, 20, 16));
        half(-(r - 12), QColor(60, 60, 70), QColor(250, 250, 252), QColor(150, 156, 170));
        p.setTransform(base);
    }
    // Brass cap.
    QRadialGradient cap(c - QPointF(1, 1), 4);
    cap.setColorAt(0, QColor(255, 240, 180));
    cap.setColorAt(1, QColor(150, 100, 30));
    p.setPen(QPen(QColor(70, 44, 8), 0.8));
    p.setBrush(cap);
    p.drawEllipse(c, 3.5, 3.5);
    p.end();
    image.setDevicePixelRatio(ratio);
    return image;
}

QImage PanelBackgroundPicture(LayoutClass layout, qreal ratio) {
    const QRect panel = PlacementOf(layout).CardPanel;
    const CardLayout& cards = CardLayoutOf(layout);
    // This format has no transparency, and the loop below writes every pixel, so no fill is needed
    // beforehand.
    QImage image(DeviceSizeOf(panel.size(), ratio), QImage::Format_RGB32);
    // Fine felt around the card panel's own green, which fills the corners of its cards:
    // a grain of its own in each device pixel, the shade along the edges 10 pixels wide.
    const double shadeWidth = 10 * ratio;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The grain is a hash of the pixel's position and not a random number, so the same
            // size and ratio give the same picture each time. The arithmetic is unsigned, where
            // overflow wraps round by definition.
            quint32 h = quint32(x) * 374761393u + quint32(y) * 668265263u;
            h = (h ^ (h >> 13)) * 1274126177u;
            // The remainder 0-8 is moved to -4..4, so the grain varies evenly around the base
            // green of 128.
            const int grain = int((h >> 8) % 9) - 4;
            const int edge = std::min({x, y, image.width() - 1 - x, image.height() - 1 - y});
            // Dividing by the ratio keeps the darkness the same at any resolution: the outermost
            // pixel loses 10 * 3 = 30 at ratio 1 and 20 * 3 / 2 = 30 at ratio 2. The shade falls
            // to nothing over the ten logical pixels.
            const int shade = edge < shadeWidth ? int((shadeWidth - edge) * 3 / ratio) : 0;
            // Clamping matters for blue: half a negative grain is below zero, and qRgb keeps only
            // the low eight bits, so -2 would turn into 254, a bright blue speck.
            line[x] =
                qRgb(0, std::clamp(128 + grain - shade, 0, 255), std::clamp(grain / 2, 0, 255));
        }
    }
    QPainter p(&image);
    ScaleToDevice(p, panel.size(), image.size());
    p.setRenderHint(QPainter::Antialiasing);
    // Gold pinstripe inside the rounded outline the window clips the panel to.
    const qreal r = kCardPanelCornerSize / 2.0;
    p.setPen(QPen(QColor(220, 186, 100, 190), 1.5));
    p.drawRoundedRect(QRectF(QRect(QPoint(0, 0), panel.size())).adjusted(4.5, 4.5, -4.5, -4.5),
                      r - 3, r - 3);
    // Faint places of the twelve slots, a little wider than a card so that
    // the cards' green corners never touch them.
    p.setPen(QPen(QColor(0, 96, 0, 200), 1));
    p.setBrush(Qt::NoBrush);
    for (int slot = 0; slot < 12; ++slot) {
        // In the small layout the first card covers x from 38 to 102 and its place 34.5 to 105.5,
        // which still ends before the next card at 107.
        const QRectF place(cards.SlotLeft[slot] - 3.5, cards.SlotTop[slot] - 3.5,
                           cards.CardWidth + 7, cards.CardHeight + 7);
        p.drawRoundedRect(place, cards.CornerSize, cards.CornerSize);
    }
    p.end();
    image.setDevicePixelRatio(ratio);
    return image;
}

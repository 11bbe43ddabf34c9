/*
 * Draws the program's pictures in memory with QPainter and hands them back with their file names;
 * nothing is written to disk here. DrawProgramArt runs the drawing functions once per pixel ratio,
 * and they share that ratio through gRatio, which Blank reads when it creates an image. So gRatio
 * has to be set before a drawing function is called, and two runs must not overlap in different
 * threads. Logo and the icons come from the SVG renderer passed in, while the title and menu
 * pictures are built from paths, gradients and text.
 */
#include "Art.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgRenderer>
#include <cmath>

namespace {

// Device pixels per picture pixel of the pictures being drawn: 1, or 2 for the "@2x"
// pictures that screens of two device pixels per pixel show. The drawings are written in
// picture pixels; a painter on an image of this ratio draws them at its resolution.
qreal gRatio = 1;

// Sizes are in picture pixels: at ratio 2, Blank(90, 101) holds 180 x 202 device pixels, yet a
// painter on it still draws from 0 to 90 across. The ratio must be set before a painter is opened
// on the image. The fill is needed because a new QImage holds undefined pixels.
QImage Blank(int w, int h) {
    QImage image(qRound(w * gRatio), qRound(h * gRatio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(gRatio);
    image.fill(Qt::transparent);
    return image;
}

// The size is in picture pixels and goes through Blank, so it equals the pixel size only while
// gRatio is 1.
QImage RenderSvg(QSvgRenderer& svg, int size) {
    QImage image = Blank(size, size);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    svg.render(&p, QRectF(0, 0, size, size));
    return image;
}

// The logo: the icon's moon and crow on a card-shaped night sky with a gold frame.
QImage Logo(QSvgRenderer& svg) {
    QImage image = Blank(90, 101);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QLinearGradient gold(0, 0, 90, 101);
    gold.setColorAt(0, QColor(247, 224, 138));
    gold.setColorAt(0.5, QColor(200, 150, 46));
    gold.setColorAt(1, QColor(138, 94, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    // The frame is what stays visible of this rectangle once the night sky covers its middle: 4 -
    // 0.5 = 3.5 picture pixels on the left and top, and the same on the right (89.5 - 86) and
    // bottom (100.5 - 97).
    p.drawRoundedRect(QRectF(0.5, 0.5, 89, 100), 10, 10);
    QLinearGradient night(0, 0, 0, 101);
    night.setColorAt(0, QColor(27, 42, 92));
    night.setColorAt(1, QColor(11, 18, 48));
    p.setBrush(night);
    const QRectF inner(4, 4, 82, 93);
    p.drawRoundedRect(inner, 7, 7);
    // Keeps the motif inside the rounded corners, so it cannot paint over the gold.
    QPainterPath clip;
    clip.addRoundedRect(inner, 7, 7);
    p.setClipPath(clip);
    // The motif was drawn for the icon's 256 x 256 card: scale its area onto the inner card.
    const QRectF motif = svg.boundsOnElement(QStringLiteral("motif"));
    // The smaller ratio fits both ways without distortion. A motif of 164 x 310 would get min(0.5,
    // 0.3) = 0.3 and be drawn 49.2 x 93, centred across the sky. DrawProgramArt has already
    // checked that the element exists.
    const qreal scale = std::min(inner.width() / motif.width(), inner.height() / motif.height());
    const QSizeF drawn = motif.size() * scale;
    svg.render(&p, QStringLiteral("motif"),
               QRectF(inner.center().x() - drawn.width() / 2,
                      inner.center().y() - drawn.height() / 2, drawn.width(), drawn.height()));
    return image;
}

// "Jeu du Corbelune" in gold serif letters with a dark outline.
QImage Title() {
    QImage image = Blank(212, 37);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(28);
    font.setBold(true);
    font.setItalic(true);
    const QString text = QStringLiteral("Jeu du Corbelune");
    // Shrink until the text fits with a margin.
    QPainterPath path;
    // Tries 28 down to 16 pixels and stops at the first size within 204 x 31, which leaves 4
    // pixels at each side and 3 above and below in the 212 x 37 picture. If none fits, the
    // 16-pixel path is kept. The path is emptied on each pass because addText appends to it.
    for (int px = 28; px >= 16; --px) {
        font.setPixelSize(px);
        path = QPainterPath();
        path.addText(0, 0, font, text);
        if (path.boundingRect().width() <= 204 && path.boundingRect().height() <= 31) break;
    }
    const QRectF bounds = path.boundingRect();
    // The text was laid out with its baseline at y = 0, so its bounds reach above zero. Moving by
    // the centre of the bounds puts the visible letters in the middle, whatever size was chosen.
    path.translate(106 - bounds.center().x(), 18 - bounds.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    // The shadow goes first so that the letters cover all but its lower right rim.
    p.drawPath(path.translated(1.5, 1.5));
    QLinearGradient gold(0, 4, 0, 32);
    gold.setColorAt(0, QColor(255, 240, 170));
    gold.setColorAt(0.55, QColor(214, 164, 52));
    gold.setColorAt(1, QColor(140, 90, 20));
    p.setPen(QPen(QColor(60, 34, 6), 1.1));
    p.setBrush(gold);
    p.drawPath(path);
    return image;
}

// Menu pictures: 16 x 16, flat colours with a dark 1-pixel outline and a
// light top edge, all lit from the top left.
constexpr QColor kOutline{40, 40, 48};

// The sheet's edges lie on half pixels because a 1-pixel pen is centred on its line: at x = 2.5 it
// fills the column from 2 to 3 exactly, where a whole number would smear it over two columns. The
// other menu pictures use the same trick for their straight edges.
QImage MenuNew() {
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(250, 250, 244));
    p.drawRoundedRect(QRectF(2.5, 1.5, 9, 13), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    QPainterPath heart;  // a small red diamond pip
    heart.moveTo(7, 5);
    heart.lineTo(9.5, 8);
    heart.lineTo(7, 11);
    heart.lineTo(4.5, 8);
    heart.closeSubpath();
    p.drawPath(heart);
    // The "new" star.
    QPainterPath star;
    // Ten points 36 degrees apart, switching between radius 4.2 (tips) and 1.8 (notches). The
    // start at -90 degrees points up because y grows downwards: i = 0 gives (12, 0.3), and i = 1
    // gives about (13.06, 3.04).
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 == 0 ? 4.2 : 1.8;
        const QPointF pt(12 + r * std::cos(a), 4.5 + r * std::sin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(QPen(QColor(150, 100, 0), 0.8));
    p.setBrush(QColor(255, 210, 40));
    p.drawPath(star);
    return image;
}

QImage MenuStop() {
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath octagon;
    // Starting at 22.5 degrees instead of 0 gives the octagon flat sides at the top, bottom, left
    // and right. The first corner is at x = 8 + 7 * cos(22.5°), about 14.47, so the right side
    // falls almost on a half pixel.
    for (int i = 0; i < 8; ++i) {
        const double a = M_PI / 8 + i * M_PI / 4;
        const QPointF pt(8 + 7 * std::cos(a), 8 + 7 * std::sin(a));
        if (i == 0)
            octagon.moveTo(pt);
        else
            octagon.lineTo(pt);
    }
    octagon.closeSubpath();
    QLinearGradient red(0, 1, 0, 15);
    red.setColorAt(0, QColor(240, 90, 80));
    red.setColorAt(1, QColor(170, 20, 20));
    p.setPen(QPen(QColor(90, 10, 10), 1));
    p.setBrush(red);
    p.drawPath(octagon);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(QRectF(5, 7, 6, 2));
    return image;
}

QImage MenuLoad() {
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 80, 10), 1));
    p.setBrush(QColor(214, 160, 48));
    QPainterPath back;
    back.moveTo(1.5, 13.5);
    back.lineTo(1.5, 3.5);
    back.lineTo(5.5, 3.5);
    back.lineTo(7, 5);
    back.lineTo(12.5, 5);
    back.lineTo(12.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    // The open front flap.
    QLinearGradient flap(0, 7, 0, 14);
    flap.setColorAt(0, QColor(255, 224, 120));
    flap.setColorAt(1, QColor(236, 184, 64));
    p.setBrush(flap);
    // The flap shares its bottom corners with the back and its top edge is shifted 2.5 to the
    // right, which makes it look tilted open. It is drawn second to hide the lower part of the
    // back, and still uses the back's pen.
    QPainterPath front;
    front.moveTo(1.5, 13.5);
    front.lineTo(4, 7.5);
    front.lineTo(15, 7.5);
    front.lineTo(12.5, 13.5);
    front.closeSubpath();
    p.drawPath(front);
    return image;
}

QImage MenuSave() {
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient blue(0, 1, 0, 15);
    blue.setColorAt(0, QColor(90, 140, 220));
    blue.setColorAt(1, QColor(30, 70, 150));
    p.setPen(QPen(QColor(16, 30, 70), 1));
    p.setBrush(blue);
    QPainterPath disk;
    disk.moveTo(1.5, 1.5);
    disk.lineTo(12.5, 1.5);
    disk.lineTo(14.5, 3.5);
    disk.lineTo(14.5, 14.5);
    disk.lineTo(1.5, 14.5);
    disk.closeSubpath();
    p.drawPath(disk);
    // Without a pen these rectangles fill exactly their own area; an outline would widen each by
    // half the pen on every side.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 240, 248));
    p.drawRect(QRectF(4, 2, 7, 5));  // shutter label
    p.setBrush(QColor(30, 60, 130));
    p.drawRect(QRectF(8.5, 2.5, 1.5, 3.5));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(3.5, 9, 9, 5));  // label
    p.setPen(QPen(QColor(150, 160, 180), 0.8));
    p.drawLine(QPointF(5, 11), QPointF(11, 11));
    return image;
}

QImage MenuSettings() {
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath gear;
    const int teeth = 8;
    // Four points per tooth, 32 in all and 11.25 degrees apart: two on the outer radius 7.2, then
    // two on 5.2. For the first tooth that is 0 and 11.25 degrees outside, 22.5 and 33.75 inside,
    // so the flanks slope.
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = i * 2 * M_PI / (teeth * 4);
        const double r = (i % 4 == 0 || i % 4 == 1) ? 7.2 : 5.2;
        const QPointF pt(8 + r * std::cos(a), 8 + r * std::sin(a));
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(8, 8), 2.2, 2.2);
    // Cutting the hole out of the path, rather than painting over it, leaves it transparent and
    // gives it the same outline as the teeth.
    gear = gear.subtracted(hole);
    QLinearGradient steel(0, 1, 0, 15);
    steel.setColorAt(0, QColor(220, 224, 232));
    steel.setColorAt(1, QColor(120, 126, 140));
    p.setPen(QPen(kOutline, 1));
    p.setBrush(steel);
    p.drawPath(gear);
    return image;
}

QImage MenuHelp() {
    QImage image = Blank(16, 16);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The gradient's centre lies up and left of the disc's centre (8, 8), which puts the highlight
    // there.
    QRadialGradient blue(QPointF(6, 5), 9);
    blue.setColorAt(0, QColor(110, 170, 250));
    blue.setColorAt(1, QColor(24, 80, 180));
    p.setPen(QPen(QColor(12, 36, 90), 1));
    p.setBrush(blue);
    p.drawEllipse(QPointF(8, 8), 6.8, 6.8);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0.5, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    return image;
}

}  // namespace

// An empty result means failure and is the only case that sets *error, so error must not be null.
// On success there are 19 pictures: eight at each of the two ratios, then three icons.
std::vector<std::pair<QString, QImage>> DrawProgramArt(const QString& iconSvgPath, QString* error) {
    QSvgRenderer svg(iconSvgPath);
    if (!svg.isValid() || !svg.elementExists(QStringLiteral("motif"))) {
        *error = QStringLiteral("icon %1 cannot be read").arg(iconSvgPath);
        return {};
    }
    std::vector<std::pair<QString, QImage>> art;
    // Each picture of the windows at its size, then twice as fine for screens of two device
    // pixels per pixel (Qt takes "name@2x.png" there).
    for (const qreal ratio : {1.0, 2.0}) {
        // Must come before the calls below, since each of them sizes its image from it.
        gRatio = ratio;
        const QString suffix = ratio == 1 ? QStringLiteral(".png") : QStringLiteral("@2x.png");
        art.emplace_back(QStringLiteral("logo") + suffix, Logo(svg));
        art.emplace_back(QStringLiteral("title") + suffix, Title());
        art.emplace_back(QStringLiteral("menu-new") + suffix, MenuNew());
        art.emplace_back(QStringLiteral("menu-stop") + suffix, MenuStop());
        art.emplace_back(QStringLiteral("menu-load") + suffix, MenuLoad());
        art.emplace_back(QStringLiteral("menu-save") + suffix, MenuSave());
        art.emplace_back(QStringLiteral("menu-settings") + suffix, MenuSettings());
        art.emplace_back(QStringLiteral("menu-help") + suffix, MenuHelp());
    }
    // The icon names state real pixels, so the ratio goes back to 1 before they are rendered; left
    // at 2, "icon-48.png" would be 96 pixels wide.
    gRatio = 1;
    const std::pair<QString, QImage> icons[] = {
        {QStringLiteral("icon-48.png"), RenderSvg(svg, 48)},
        {QStringLiteral("icon-128.png"), RenderSvg(svg, 128)},
        {QStringLiteral("icon-256.png"), RenderSvg(svg, 256)},
    };
    art.insert(art.end(), std::begin(icons), std::end(icons));
    return art;
}

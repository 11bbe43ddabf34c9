/*
 * Shows the four talon cards in a fixed-size dialog over a tiled felt. The constructor does nearly
 * all the work: the screen width chooses one of two position tables, each card is drawn in turn
 * into the shared Work image and handed to its own card widget, and the dialog then waits for
 * either a one-shot timer or a button to close it. Painting only lays the felt behind those child
 * widgets.
 */
#include "dialogs/Talon_CL.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

#include "cards/CardDrawing.h"
#include "cards/CardImage_CL.h"
#include "cards/Textures.h"
#include "dialogs/DialogLook.h"
#include "engine/CardPanel.h"

namespace {

struct TalonLayout {
    QSize Outer;
    std::array<int, 4> CardLefts;
    int CardTop;
    QPoint ButtonPos;
};

// Cards step by 76 pixels in the small layout and by 97 in the large one. Outer includes the
// frame, so the small client area is 345 - 6 = 339 wide and 216 - 22 = 194 high.
const TalonLayout kSmall{{345, 216}, {24, 100, 176, 252}, 20, {138, 153}};
const TalonLayout kLarge{{430, 270}, {24, 121, 218, 315}, 20, {176, 184}};

const TalonLayout& TalonLayoutOf(LayoutClass layout) {
    return layout == LayoutClass::Large ? kLarge : kSmall;
}

// The background is always the green felt, whatever texture the table shows.
constexpr int kBackgroundTexture = 1;

// The card's corners, outside its rounding, made transparent: the felt shows there.
void ClearCorners(QImage& card, int cornerSize) {
    // A painter on the image works in logical units, so the pixel size is divided by the ratio:
    // 200 pixels at ratio 2 give a rectangle 100 wide.
    const qreal ratio = card.devicePixelRatio();
    const QRectF rect(QPointF(0, 0), QSizeF(card.size()) / ratio);
    QPainterPath corners;
    corners.addRect(rect);
    QPainterPath rounded;
    // cornerSize is the whole width of the corner ellipse, while Qt takes radii: 10 gives 5.
    rounded.addRoundedRect(rect, cornerSize / 2.0, cornerSize / 2.0);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    // This mode erases by the source's opacity, so black serves only as an opaque colour and never
    // shows.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.fillPath(corners.subtracted(rounded), Qt::black);
}

}  // namespace

QSize TFormTalon::OuterSize(LayoutClass layout) { return TalonLayoutOf(layout).Outer; }

QSize TFormTalon::ClientSize(LayoutClass layout) { return OuterSize(layout) - kFrameAllowance; }

TFormTalon::TFormTalon(QWidget* owner, const TGameState& game, const TSettings& settings,
                       const std::vector<QImage>& cardList, bool autoClose, int screenWidth,
                       bool cornersOnFelt)
    : QDialog(owner, DialogLook::DialogFlags(DialogLook::DialogSize::Fixed, false)) {
    const LayoutClass layoutClass = LayoutClassFor(screenWidth);
    const TalonLayout& layout = TalonLayoutOf(layoutClass);
    setWindowTitle(QStringLiteral("Talon"));
    setFixedSize(ClientSize(layoutClass));

    CardLayout cardLayout = CardLayoutOf(layoutClass);
    cardLayout.CornerSize = kCornerSize;
    const Rgb& corner = settings.TextureColor;
    const QColor cornerColor(corner.R, corner.G, corner.B);
    for (std::size_t k = 0; k < CardImages.size(); ++k) {
        auto* image = new TCardImage(this, static_cast<qint16>(k), screenWidth);
        image->move(layout.CardLefts[k], layout.CardTop);
        DrawCardWithCorners(game.Talon[k], cardList,
                            cornersOnFelt ? QColor(Qt::transparent) : cornerColor, cardLayout,
                            Work);
        if (cornersOnFelt && !Work.isNull()) ClearCorners(Work, kCornerSize);
        image->SetPicture(Work);
        image->setAccessibleName(QString::fromStdString(CardName(game.Talon[k])));
        CardImages[k] = image;
    }

    Button1 = new QPushButton(QStringLiteral("Fermer"), this);
    Button1->setGeometry(QRect(layout.ButtonPos, QSize(75, 25)));
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(kAutoCloseMs);
    connect(Timer1, &QTimer::timeout, this, &TFormTalon::Timer1Timer);
    // The timer exists in both modes, so SetPauseScale has one to work on, but only the automatic
    // mode starts it here.
    if (autoClose) {
        Button1->hide();
        Timer1->start();
    } else {
        Button1->setDefault(true);
    }
}

void TFormTalon::SetPauseScale(double scale) {
    DialogLook::ScaleTimer(Timer1, kAutoCloseMs, scale);
}

void TFormTalon::Timer1Timer() {
    Timer1->stop();
    close();
}

void TFormTalon::paintEvent(QPaintEvent*) {
    const QImage tile = TextureImage(kBackgroundTexture);
    // Without a tile the dialog keeps its ordinary window background.
    if (tile.isNull()) return;
    QPainter painter(this);
    // Tiled from the top-left corner in one fill: drawn larger, tiles drawn one by one would
    // each blend their edges and leave a grid of seams.
    painter.fillRect(rect(), QBrush(tile));
}

#include "dialogs/Talon_CL.h"

#include <QPainter>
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

const TalonLayout kSmall{{345, 216}, {24, 100, 176, 252}, 20, {138, 153}};
const TalonLayout kLarge{{430, 270}, {24, 121, 218, 315}, 20, {176, 184}};

const TalonLayout& TalonLayoutOf(LayoutClass layout) {
    return layout == LayoutClass::Large ? kLarge : kSmall;
}

// The background is always the green felt, whatever texture the table shows.
constexpr int kBackgroundTexture = 1;
constexpr int kBackgroundColumns = 6;
constexpr int kBackgroundRows = 7;

}  // namespace

QSize TFormTalon::OuterSize(LayoutClass layout) { return TalonLayoutOf(layout).Outer; }

QSize TFormTalon::ClientSize(LayoutClass layout) { return OuterSize(layout) - kFrameAllowance; }

TFormTalon::TFormTalon(QWidget* owner, const TGameState& game, const TSettings& settings,
                       const std::vector<QImage>& cardList, bool autoClose, int screenWidth)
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
        DrawCardWithCorners(game.Talon[k], cardList, cornerColor, cardLayout, Work);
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
    if (tile.isNull()) return;
    QPainter painter(this);
    for (int i = 0; i < kBackgroundColumns; ++i) {
        for (int j = 0; j < kBackgroundRows; ++j)
            painter.drawImage(QPoint(kTextureWidth * i, kTextureHeight * j), tile);
    }
}

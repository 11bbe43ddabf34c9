#include "cards/DisplayCard_CL.h"

#include <QMouseEvent>
#include <QPainter>

#include "cards/CardDrawing.h"
#include "cards/CardPictures.h"

TCardDisplay::TCardDisplay(QWidget* parent, CardPanel& panel,
                           const std::vector<QImage>& cardPictures, QLabel* announceLabel,
                           int screenWidth)
    : QWidget(parent),
      panel_(panel),
      cardPictures_(cardPictures),
      announceLabel_(announceLabel),
      layout_(&CardLayoutFor(screenWidth)) {
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(false);
    // Twelve pictures made once and reused by every rebuild; created in slot
    // order, so a later slot always lies above an earlier one.
    for (int i = 0; i < kHandSlots; ++i) {
        auto* picture = new TCardImage(this, -1, screenWidth);
        picture->Slot = static_cast<qint16>(i);
        picture->installEventFilter(this);
        // A card covers its whole rectangle (corners painted): repainting it needs
        // nothing drawn beneath.
        picture->setAttribute(Qt::WA_OpaquePaintEvent);
        picture->hide();
        slots_[static_cast<std::size_t>(i)] = picture;
    }
    panel_.SetView(this);
}

TCardDisplay::~TCardDisplay() { panel_.SetView(nullptr); }

void TCardDisplay::SetScreenWidth(int screenWidth) {
    const CardLayout* layout = &CardLayoutFor(screenWidth);
    if (layout == layout_) return;
    layout_ = layout;
    PicturesChanged();
}

void TCardDisplay::SetPanelBackground(const QImage& background) {
    panelBackground_ = background;
    update();
}

void TCardDisplay::PicturesChanged() {
    normal_.fill(QImage());
    highlighted_.fill(QImage());
    PanelRebuilt();
}

TCardImage* TCardDisplay::SlotPicture(int slot) const {
    if (slot < 0 || slot >= kHandSlots || !panel_.Slot(slot).Filled()) return nullptr;
    return slots_[static_cast<std::size_t>(slot)];
}

const QImage& TCardDisplay::Composed(CardNo picture, bool highlighted) {
    static const QImage none;
    if (picture < 0 || picture >= kCardPictureCount) return none;
    auto& cache = highlighted ? highlighted_ : normal_;
    QImage& composed = cache[static_cast<std::size_t>(picture)];
    if (composed.isNull()) {
        DrawCardWithCorners(picture, cardPictures_, kCardPanelCornerColor, *layout_, workBitmap_);
        composed = highlighted ? BlendHighlight(workBitmap_) : workBitmap_.copy();
    }
    return composed;
}

void TCardDisplay::DrawSlot(int slot, bool now) {
    const PanelSlot& model = panel_.Slot(slot);
    TCardImage* picture = slots_[static_cast<std::size_t>(slot)];
    if (!model.Filled() || model.Hidden) {
        picture->hide();
        return;
    }
    picture->CardValue = panel_.Face() == PanelFace::FaceUp ? model.Rank : std::int16_t{-1};
    picture->Selected = model.Selected;
    picture->Selectable = model.Selectable;
    picture->resize(layout_->CardWidth, layout_->CardHeight);
    const auto column = static_cast<std::size_t>(model.Column);
    const auto depth = static_cast<std::size_t>(model.Depth);
    picture->move(layout_->SlotLeft[column],
                  layout_->SlotTop[column] + layout_->StackOffset[depth]);
    picture->SetPicture(Composed(model.Picture, model.Highlighted));
    picture->show();
    if (now) picture->repaint();
}

void TCardDisplay::PanelRebuilt() {
    for (int i = 0; i < kHandSlots; ++i) DrawSlot(i, false);
}

void TCardDisplay::SlotChanged(int slot) {
    if (slot >= 0 && slot < kHandSlots) DrawSlot(slot, true);
}

void TCardDisplay::Announce(const std::string& utf8Text, Rgb colour) {
    if (!announceLabel_) return;
    QPalette palette = announceLabel_->palette();
    palette.setColor(QPalette::WindowText, QColor(colour.R, colour.G, colour.B));
    announceLabel_->setPalette(palette);
    announceLabel_->setText(QString::fromStdString(utf8Text));
}

void TCardDisplay::paintEvent(QPaintEvent*) {
    if (panelBackground_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, panelBackground_);
}

void TCardDisplay::mousePressEvent(QMouseEvent* event) {
    // The background: the panel ignores it, as it ignores a face-down card.
    const Qt::MouseButtons held = event->buttons();
    panel_.CardMouseDown(-1, held & Qt::LeftButton, held & Qt::RightButton);
}

bool TCardDisplay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto* picture = qobject_cast<TCardImage*>(watched);
        if (picture) {
            // The buttons held as this one goes down: left and right together act as both.
            const Qt::MouseButtons held = static_cast<QMouseEvent*>(event)->buttons();
            panel_.CardMouseDown(picture->Slot, held & Qt::LeftButton, held & Qt::RightButton);
        }
    }
    return QWidget::eventFilter(watched, event);
}

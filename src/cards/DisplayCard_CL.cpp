#include "cards/DisplayCard_CL.h"

#include <algorithm>
#include <cmath>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include "cards/CardDrawing.h"
#include "cards/CardPictures.h"
#include "cards/ScreenRect.h"

namespace {

// How far the keyboard's mark reaches out of the card: narrower than the gap
// between two columns of either layout.
constexpr int kMarkOutside = 4;

// The keyboard's mark: a yellow frame between two black lines, readable on a
// white face, a highlighted one and every texture. It lies around the card, its
// inner line on the card's own edge, so the corner index stays whole ("10").
class TFocusMark final : public QWidget {
public:
    explicit TFocusMark(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("FocusMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect r = rect();
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.drawRect(r.adjusted(4, 4, -5, -5));
        painter.setPen(QPen(QColor(255, 255, 0), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(r).adjusted(2.5, 2.5, -2.5, -2.5));
    }
};

// The dynamic property that marks the card under the keyboard's mark.
constexpr char kKeyFocus[] = "keyFocus";

// A card of the panel as a screen reader sees it: a list item named like the
// game names its cards, with its selection as its state; only a card that a
// click can choose is selectable and takes the focus. Its place is the one the
// player sees, on a table drawn larger too.
class TCardAccessible final : public QAccessibleWidget {
public:
    explicit TCardAccessible(QWidget* card) : QAccessibleWidget(card, QAccessible::ListItem) {}
    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        const auto* card = static_cast<const TCardImage*>(widget());
        st.selectable = card->Focusable;
        st.selected = card->Selected;
        st.focusable = card->Focusable;
        st.focused = card->property(kKeyFocus).toBool();
        return st;
    }
    QRect rect() const override { return ScreenRectOf(*widget()); }
};

// The panel as a list of the cards it shows, in slot order: a card taken off the
// hand or counted away is no longer in it, nor is the keyboard's mark.
class TCardListAccessible final : public QAccessibleWidget {
public:
    explicit TCardListAccessible(QWidget* panel) : QAccessibleWidget(panel, QAccessible::List) {}
    int childCount() const override { return static_cast<int>(Shown().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<QWidget*> shown = Shown();
        if (index < 0 || index >= static_cast<int>(shown.size())) return nullptr;
        return QAccessible::queryAccessibleInterface(shown[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        const std::vector<QWidget*> shown = Shown();
        const auto found = std::find(shown.begin(), shown.end(), child->object());
        return found == shown.end() ? -1 : static_cast<int>(found - shown.begin());
    }
    QRect rect() const override { return ScreenRectOf(*widget()); }

private:
    std::vector<QWidget*> Shown() const {
        std::vector<QWidget*> shown;
        for (QObject* child : widget()->children()) {
            auto* card = qobject_cast<TCardImage*>(child);
            if (card && !card->isHidden()) shown.push_back(card);
        }
        return shown;
    }
};

QAccessibleInterface* CardAccessibleFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    if (className == QLatin1String("TCardImage"))
        return new TCardAccessible(static_cast<QWidget*>(object));
    if (className == QLatin1String("TCardDisplay"))
        return new TCardListAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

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
    focusMark_ = new TFocusMark(this);
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(CardAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    setAccessibleName(QStringLiteral("Cartes"));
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
    panelMiddle_ = QImage();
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
        // Out of the hand: nothing of the card it showed stays for a screen reader.
        picture->hide();
        picture->Selected = false;
        picture->Focusable = false;
        picture->setAccessibleName(QString());
        picture->setAccessibleDescription(QString());
        return;
    }
    picture->CardValue = panel_.Face() == PanelFace::FaceUp ? model.Rank : std::int16_t{-1};
    const bool selectionChanged = picture->Selected != model.Selected;
    picture->Selected = model.Selected;
    const QString name = model.Picture == kNoCard
                             ? QStringLiteral("carte cachée")
                             : QString::fromStdString(CardName(model.Picture));
    if (picture->accessibleName() != name) picture->setAccessibleName(name);
    const bool covered = model.Picture != kNoCard && !model.Selectable;
    const QString state = model.Selected
                              ? QCoreApplication::translate("TCardDisplay", "sélectionnée")
                          : covered ? QCoreApplication::translate("TCardDisplay", "couverte")
                                    : QString();
    if (picture->accessibleDescription() != state) picture->setAccessibleDescription(state);
    if (selectionChanged) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(picture, changed);
        QAccessible::updateAccessibility(&event);
    }
    picture->Selectable = model.Selectable;
    picture->Focusable = model.Focusable;
    picture->resize(layout_->CardWidth, layout_->CardHeight);
    const auto column = static_cast<std::size_t>(model.Column);
    const auto depth = static_cast<std::size_t>(model.Depth);
    const int lift = lift_ ? lift_(model) : 0;
    picture->move(layout_->SlotLeft[column],
                  layout_->SlotTop[column] + layout_->StackOffset[depth] - lift);
    picture->SetPicture(Composed(model.Picture, model.Highlighted));
    picture->show();
    if (now) picture->repaint();
}

void TCardDisplay::PanelRebuilt() {
    for (int i = 0; i < kHandSlots; ++i) DrawSlot(i, false);
    markedSlot_ = -1;
    HumanTurnChanged();
}

void TCardDisplay::HumanTurnChanged() {
    const int slot = panel_.FocusedSlot();
    TCardImage* picture = slot >= 0 && slot < kHandSlots ? slots_[static_cast<std::size_t>(slot)]
                                                         : nullptr;
    if (picture && picture->isHidden()) picture = nullptr;
    for (TCardImage* each : slots_) each->setProperty(kKeyFocus, each == picture);
    if (!picture) {
        focusMark_->hide();
        markedSlot_ = -1;
    } else {
        // Moved only when it must: every move repaints the cards beneath.
        const QRect around = picture->geometry().adjusted(-kMarkOutside, -kMarkOutside,
                                                          kMarkOutside, kMarkOutside);
        if (focusMark_->isHidden() || focusMark_->geometry() != around) {
            focusMark_->setGeometry(around);
            focusMark_->raise();
            focusMark_->show();
        }
        if (markedSlot_ != slot) {
            markedSlot_ = slot;
            QAccessibleEvent event(picture, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }
    emit TurnChanged();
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
    // A rounded rectangle over the board, its corners smoothed, the board showing
    // around them.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A texture brush lays a picture of a device pixel ratio above 1 at its logical size.
    const QBrush brush(panelBackground_);
    painter.setBrush(brush);
    const qreal radius = kCardPanelCornerSize / 2.0;
    const QRectF whole(rect());
    // Between the corners every pixel of an opaque background is covered whole:
    // those rows are the background itself, copied from a picture made once.
    // Only the bands of the corners are filled through the rounded shape.
    const int band = static_cast<int>(std::ceil(radius)) + 1;
    const int middle = height() - 2 * band;
    if (panelBackground_.hasAlphaChannel() || middle <= 0) {
        painter.drawRoundedRect(whole, radius, radius);
        return;
    }
    // At the background's device pixel ratio: a sharp background stays sharp.
    const qreal ratio = panelBackground_.devicePixelRatio();
    const QSize rows(width(), middle);
    if (panelMiddle_.size() != DeviceSizeOf(rows, ratio) ||
        panelMiddle_.devicePixelRatio() != ratio) {
        panelMiddle_ = QImage(DeviceSizeOf(rows, ratio), QImage::Format_RGB32);
        QPainter fill(&panelMiddle_);
        if (panelMiddle_.size() != rows)
            fill.scale(qreal(panelMiddle_.width()) / rows.width(),
                       qreal(panelMiddle_.height()) / rows.height());
        fill.setBrushOrigin(0, -band);  // the texture lies as it does on the panel
        fill.fillRect(QRect(QPoint(0, 0), rows), brush);
        fill.end();
        panelMiddle_.setDevicePixelRatio(ratio);
    }
    painter.setClipRect(QRect(0, 0, width(), band));
    painter.drawRoundedRect(whole, radius, radius);
    painter.setClipRect(QRect(0, band + middle, width(), band));
    painter.drawRoundedRect(whole, radius, radius);
    painter.setClipping(false);
    if (ratio == 1)
        painter.drawImage(0, band, panelMiddle_);
    else
        painter.drawImage(QRectF(QPointF(0, band), QSizeF(rows)), panelMiddle_,
                          QRectF(panelMiddle_.rect()));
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

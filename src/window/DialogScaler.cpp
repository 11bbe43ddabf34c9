#include "window/DialogScaler.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyleHints>
#include <utility>

#include "window/AppSetup.h"
#include "window/TableScaler.h"

namespace {

// The buttons an arrow key moves among from `button`: its group's, or the auto-exclusive ones
// beside it.
QList<QAbstractButton*> GroupOf(const QAbstractButton& button) {
    if (button.group()) return button.group()->buttons();
    QList<QAbstractButton*> group;
    if (!button.autoExclusive() || !button.parentWidget()) return group;
    for (QAbstractButton* other :
         button.parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (other->autoExclusive() && !other->group()) group.push_back(other);
    return group;
}

// An arrow on a radio button: the nearest button of its group that way takes the focus, and
// the check too when the group is exclusive and the button left was checked. False when
// there is none that way (the key goes on, as it does in a window).
bool MoveInGroup(QAbstractButton& from, int key) {
    const bool back = key == Qt::Key_Up || key == Qt::Key_Left;
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
    if (!back && !vertical && key != Qt::Key_Right) return false;
    const QList<QAbstractButton*> group = GroupOf(from);
    if (group.size() < 2) return false;
    QWidget* window = from.window();
    const QRect start(from.mapTo(window, QPoint()), from.size());
    QAbstractButton* best = nullptr;
    std::pair<bool, qint64> bestScore;
    for (QAbstractButton* other : group) {
        if (other == &from || !other->isEnabled() || other->isHidden()) continue;
        const QRect place(other->mapTo(window, QPoint()), other->size());
        const QPoint d = place.center() - start.center();
        const int along = vertical ? d.y() : d.x();
        const int across = vertical ? d.x() : d.y();
        if (back ? along >= 0 : along <= 0) continue;
        // Buttons in line with this one first, then the nearest.
        const bool inLine = vertical ? place.left() < start.right() && start.left() < place.right()
                                     : place.top() < start.bottom() && start.top() < place.bottom();
        const std::pair<bool, qint64> score{
            !inLine, inLine ? (qint64(qAbs(along)) << 16) + qAbs(across)
                            : qint64(along) * along + qint64(across) * across};
        if (!best || score < bestScore) {
            best = other;
            bestScore = score;
        }
    }
    if (!best) return false;
    const bool exclusive = from.group() ? from.group()->exclusive() : from.autoExclusive();
    if (exclusive && from.isChecked() && best->isCheckable()) best->click();
    best->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}

// The dialog's controls inside the scene. A dialog of its own, so that its push buttons keep
// a dialog's rules (the focused one is the default, Enter presses it, Escape rejects); what
// it accepts or rejects is the dialog the player sees.
class TDialogContent final : public QDialog {
public:
    explicit TDialogContent(QDialog& dialog) : dialog_(dialog) {}

    void done(int result) override { dialog_.done(result); }
    void accept() override { dialog_.accept(); }
    void reject() override { dialog_.reject(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            // A focus given by the keyboard is drawn, as the toolkit marks it in a window of
            // its own (it leaves embedded windows out).
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                reason == Qt::ShortcutFocusReason)
                setAttribute(Qt::WA_KeyboardFocusChange);
        } else if (event->type() == QEvent::KeyPress) {
            // The toolkit moves along a radio group only from the application's focus widget,
            // which an embedded control never is: the arrows are taken here.
            auto* button = qobject_cast<QAbstractButton*>(watched);
            if (button && MoveInGroup(*button, static_cast<QKeyEvent*>(event)->key())) return true;
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    QDialog& dialog_;
};

// The first control (or the last) that Tab stops at, as the toolkit chooses it in a window.
QWidget* TabStop(QWidget& content, bool first) {
    const Qt::FocusPolicy needed =
        QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls
            ? Qt::TabFocus
            : Qt::StrongFocus;
    for (QWidget* w = first ? content.nextInFocusChain() : content.previousInFocusChain();
         w && w != &content; w = first ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (w->isEnabled() && w->isVisibleTo(&content) && !w->focusProxy() &&
            (w->focusPolicy() & needed) == needed)
            return w;
    }
    return nullptr;
}

// The view of a scaled dialog: the dialog's own painting as its background, the keyboard
// handed on to the controls in the scene.
class TDialogView final : public QGraphicsView {
public:
    TDialogView(QGraphicsScene* scene, QDialog& dialog, QWidget* content, QWidget* initial)
        : QGraphicsView(scene, &dialog), dialog_(dialog), content_(content), initial_(initial) {
        PrepareScalingView(*this);
    }

protected:
    void focusInEvent(QFocusEvent* event) override {
        QGraphicsView::focusInEvent(event);
        // Later the scene gives the focus back to the control that had it; the first time,
        // the control the dialog gives it to unscaled takes it, with its focus-in.
        if (focusGiven_) return;
        focusGiven_ = true;
        QWidget* control = initial_ && content_->isAncestorOf(initial_) ? initial_.data()
                                                                        : content_->focusWidget();
        if (!control) control = TabStop(*content_, true);
        if (!control) return;
        scene()->setFocusItem(nullptr);
        control->setFocus(event->reason());
    }

    // Tab past the last control comes round to the first, as in a window.
    bool focusNextPrevChild(bool next) override {
        if (QWidget* stop = TabStop(*content_, next)) {
            stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        return QGraphicsView::focusNextPrevChild(next);
    }

    void drawBackground(QPainter* painter, const QRectF& rect) override {
        painter->fillRect(rect, dialog_.palette().window());
        // The dialog itself, without its controls, as it paints at its design size.
        dialog_.render(painter, QPoint(), QRegion(rect.toAlignedRect()),
                       QWidget::DrawWindowBackground);
    }

private:
    QDialog& dialog_;
    QWidget* content_;
    QPointer<QWidget> initial_;
    bool focusGiven_ = false;
};

}  // namespace

void ScaleDialog(QDialog& dialog, qreal factor) {
    if (factor <= 1.0) return;
    const QSize design = dialog.size();
    // A control the dialog gave the focus to before it shows keeps it.
    QWidget* const initial = dialog.focusWidget();
    auto* content = new TDialogContent(dialog);
    content->setObjectName(dialog.objectName() + QStringLiteral("Content"));
    content->setAttribute(Qt::WA_TranslucentBackground);
    content->setAutoFillBackground(false);
    content->setPalette(dialog.palette());
    content->setFont(StandInFor(dialog.font()));
    content->resize(design);
    content->move(0, 0);  // placed: a dialog shown unplaced centres itself
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) continue;
        const QRect place = child->geometry();
        const bool shown = !child->isHidden();
        child->setParent(content);
        child->setGeometry(place);
        child->setVisible(shown);
    }
    for (QWidget* widget : content->findChildren<QWidget*>()) {
        widget->installEventFilter(content);
        // Fonts of the bitmap face take the stand-in that reads at any size.
        if (widget->testAttribute(Qt::WA_SetFont)) widget->setFont(StandInFor(widget->font()));
    }
    // The default button is the content's now.
    for (QPushButton* button : content->findChildren<QPushButton*>()) {
        if (!button->isDefault()) continue;
        button->setDefault(false);
        button->setDefault(true);
    }
    FitTextsInTheirPlaces(*content);
    auto* scene = new QGraphicsScene(&dialog);
    scene->setPalette(dialog.palette());
    QGraphicsProxyWidget* proxy = scene->addWidget(content);
    proxy->setPos(0, 0);
    auto* view = new TDialogView(scene, dialog, content, initial);
    view->setObjectName(QStringLiteral("ScaledView"));
    view->setSceneRect(QRectF(QPointF(0, 0), QSizeF(design)));
    view->setTransform(QTransform::fromScale(factor, factor));
    const QSize scaled(qRound(design.width() * factor), qRound(design.height() * factor));
    view->setGeometry(QRect(QPoint(0, 0), scaled));
    dialog.setFixedSize(scaled);
    view->setFocus();
}

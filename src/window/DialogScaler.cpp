#include "window/DialogScaler.h"

#include <QDialog>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

#include "window/AppSetup.h"
#include "window/TableScaler.h"

namespace {

// The view of a scaled dialog: the dialog's own painting as its background.
class TDialogView final : public QGraphicsView {
public:
    TDialogView(QGraphicsScene* scene, QDialog& dialog, QWidget* content)
        : QGraphicsView(scene, &dialog), dialog_(dialog), content_(content) {
        PrepareScalingView(*this);
    }

protected:
    // The dialog's controls are the view's: it takes the keyboard when the dialog shows.
    void showEvent(QShowEvent* event) override {
        QGraphicsView::showEvent(event);
        setFocus(Qt::OtherFocusReason);
    }

    void drawBackground(QPainter* painter, const QRectF& rect) override {
        painter->fillRect(rect, dialog_.palette().window());
        // The dialog itself, without its controls, as it paints at its design size.
        dialog_.render(painter, QPoint(), QRegion(rect.toAlignedRect()), QWidget::DrawWindowBackground);
    }

    void keyPressEvent(QKeyEvent* event) override {
        QGraphicsView::keyPressEvent(event);
        if (event->isAccepted()) return;
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && event->modifiers() == Qt::NoModifier) {
            for (QPushButton* button : content_->findChildren<QPushButton*>()) {
                if (button->isDefault() && button->isVisible() && button->isEnabled()) {
                    button->click();
                    return;
                }
            }
        }
        // Escape and the rest go on to the dialog.
        event->ignore();
    }

private:
    QDialog& dialog_;
    QWidget* content_;
};

}  // namespace

void ScaleDialog(QDialog& dialog, qreal factor) {
    if (factor <= 1.0) return;
    const QSize design = dialog.size();
    auto* content = new QWidget;
    content->setObjectName(dialog.objectName() + QStringLiteral("Content"));
    content->setAttribute(Qt::WA_TranslucentBackground);
    content->setAutoFillBackground(false);
    content->setPalette(dialog.palette());
    content->setFont(StandInFor(dialog.font()));
    content->resize(design);
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) continue;
        const QRect place = child->geometry();
        const bool shown = !child->isHidden();
        child->setParent(content);
        child->setGeometry(place);
        child->setVisible(shown);
    }
    // Fonts of the bitmap face take the stand-in that reads at any size.
    for (QWidget* widget : content->findChildren<QWidget*>())
        if (widget->testAttribute(Qt::WA_SetFont)) widget->setFont(StandInFor(widget->font()));
    FitTextsInTheirPlaces(*content);
    auto* scene = new QGraphicsScene(&dialog);
    scene->setPalette(dialog.palette());
    QGraphicsProxyWidget* proxy = scene->addWidget(content);
    proxy->setPos(0, 0);
    auto* view = new TDialogView(scene, dialog, content);
    view->setObjectName(QStringLiteral("ScaledView"));
    view->setSceneRect(QRectF(QPointF(0, 0), QSizeF(design)));
    view->setTransform(QTransform::fromScale(factor, factor));
    const QSize scaled(qRound(design.width() * factor), qRound(design.height() * factor));
    view->setGeometry(QRect(QPoint(0, 0), scaled));
    dialog.setFixedSize(scaled);
    view->setFocus();
}

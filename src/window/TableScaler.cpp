#include "window/TableScaler.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontInfo>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <algorithm>
#include <cmath>

#include "window/AppSetup.h"

namespace {

// What a screen reader finds in the view: the table itself, as it would find it in the
// window at the design size (Qt gives a view no children of its embedded widgets).
class TTableViewAccessible final : public QAccessibleWidget {
public:
    TTableViewAccessible(QWidget* view, QWidget* table)
        : QAccessibleWidget(view, QAccessible::Client), table_(table) {}
    int childCount() const override { return table_ ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && table_ ? QAccessible::queryAccessibleInterface(table_) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && table_ && child->object() == table_ ? 0 : -1;
    }

private:
    QPointer<QWidget> table_;
};

// The table scrolled at its own pixels. The keys are the game's: they go on to the window
// rather than scroll; the wheel and the bars scroll.
class TTableScrollArea final : public QScrollArea {
public:
    explicit TTableScrollArea(QWidget* parent) : QScrollArea(parent) {
        setObjectName(QStringLiteral("TableScrollArea"));
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        // The table fills a room larger than its used part in one direction.
        setWidgetResizable(true);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
};

QAccessibleInterface* TableViewAccessibleFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("TTableView") || !object || !object->isWidgetType()) return nullptr;
    auto* view = static_cast<TTableView*>(object);
    return new TTableViewAccessible(view, view->Table());
}

// Factors this close to 1 are 1: a window a few pixels larger than the design keeps the
// table as laid out rather than drawn through the view.
constexpr qreal kLeastScale = 1.01;
constexpr char kDesignFont[] = "designFont";
}  // namespace

qreal TableScaleFor(QSize room, QSize design) {
    if (design.isEmpty() || room.isEmpty()) return 1;
    const qreal factor = std::min(qreal(room.width()) / design.width(),
                                  qreal(room.height()) / design.height());
    return factor < kLeastScale ? 1 : factor;
}

TTableView::TTableView(QGraphicsScene* scene, QWidget* parent, QWidget* table,
                       std::function<QPixmap()> texture)
    : QGraphicsView(scene, parent), table_(table), texture_(std::move(texture)) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(TableViewAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    setObjectName(QStringLiteral("TableView"));
    PrepareScalingView(*this);
    setAlignment(Qt::AlignCenter);
    // The table repaints only what changed; the view follows its regions.
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setOptimizationFlags(QGraphicsView::DontSavePainterState);
}

void PrepareScalingView(QGraphicsView& view) {
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                        QPainter::TextAntialiasing);
    view.setFocusPolicy(Qt::StrongFocus);
}

QFont StandInFor(const QFont& font) {
    if (font.family() != DesignAppFamily()) return font;
    QFont standIn = ScalableAppFont(QFontInfo(font).pixelSize(), font.bold());
    standIn.setItalic(font.italic());
    return standIn;
}

void TTableView::drawBackground(QPainter* painter, const QRectF& rect) {
    // In scene coordinates: the tiles continue those the table draws under its controls.
    const QPixmap tile = texture_ ? texture_() : QPixmap();
    if (tile.isNull()) {
        painter->fillRect(rect, palette().window());
        return;
    }
    // A texture brush follows the painter's transform, its tiles anchored at the scene's origin.
    painter->fillRect(rect, QBrush(tile));
}

TableScaler::TableScaler(QMainWindow& window, QWidget& table, std::function<QPixmap()> texture)
    : window_(window), table_(table), texture_(std::move(texture)) {}

TableScaler::~TableScaler() {
    // The table goes back to the window, which owns it; the view goes now, with no event
    // loop left to delete it later.
    if (view_) Release(true);
    if (scroll_) Unscroll(true);
}

void TableScaler::Fit(const TableFit& fit, QSize design) {
    if (fit.Factor == 1) {
        if (view_) Release(false);
        scale_ = 1;
        if (fit.Scrolls)
            Scroll(fit.Scene);
        else if (scroll_)
            Unscroll(false);
        return;
    }
    if (scroll_) Unscroll(false);
    if (!view_) Embed(design);
    scale_ = fit.Factor;
    view_->setTransform(QTransform::fromScale(fit.Factor, fit.Factor));
    // Shrunk, the view shows the part of the table its controls use; grown, all of it.
    view_->setSceneRect(QRectF(QPointF(0, 0), QSizeF(fit.Scene)));
    const Qt::ScrollBarPolicy bars = fit.Scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    view_->setHorizontalScrollBarPolicy(bars);
    view_->setVerticalScrollBarPolicy(bars);
    if (proxy_->size() != QSizeF(design)) proxy_->resize(design);
}

void TableScaler::Scroll(QSize used) {
    if (!scroll_) {
        const bool hadFocus = table_.hasFocus();
        window_.takeCentralWidget();
        scroll_ = new TTableScrollArea(&window_);
        scroll_->setWidget(&table_);
        window_.setCentralWidget(scroll_);
        // Under what lies over the table in the window (the gains panel).
        scroll_->lower();
        table_.show();
        if (hadFocus || window_.isActiveWindow()) table_.setFocus();
    }
    table_.setMinimumSize(used);
}

void TableScaler::Unscroll(bool now) {
    scroll_->takeWidget();
    table_.setMinimumSize(0, 0);
    window_.takeCentralWidget();
    window_.setCentralWidget(&table_);
    table_.show();
    table_.setFocus();
    // The scroll area may be handling the event that brought the window back to a larger size.
    if (now)
        delete scroll_;
    else
        scroll_->deleteLater();
    scroll_ = nullptr;
}

void TableScaler::FollowPalette() {
    if (scene_) scene_->setPalette(window_.palette());
    if (view_) view_->setPalette(window_.palette());
}

void TableScaler::Embed(QSize design) {
    const bool hadFocus = table_.hasFocus();
    window_.takeCentralWidget();
    table_.setParent(nullptr);
    scene_ = new QGraphicsScene(&window_);
    scene_->setPalette(window_.palette());
    scene_->setFont(window_.font());
    table_.setGeometry(QRect(QPoint(0, 0), design));
    proxy_ = scene_->addWidget(&table_);
    proxy_->setPos(0, 0);
    view_ = new TTableView(scene_, &window_, &table_, texture_);
    view_->setPalette(window_.palette());
    window_.setCentralWidget(view_);
    table_.show();
    UseScalableFaces(true);
    if (hadFocus || window_.isActiveWindow()) view_->setFocus();
}

void TableScaler::Release(bool now) {
    proxy_->setWidget(nullptr);  // the table is a widget of its own again, not deleted
    // Once out of the view, so that what is drawn afresh for the faces is drawn unscaled.
    UseScalableFaces(false);
    window_.takeCentralWidget();
    window_.setCentralWidget(&table_);
    table_.show();
    table_.setFocus();
    // The view may be handling the event that brought the window back to the design size.
    if (now) {
        delete view_;
        delete scene_;  // and the emptied proxy
    } else {
        view_->deleteLater();
        scene_->deleteLater();
    }
    view_ = nullptr;
    scene_ = nullptr;
    proxy_ = nullptr;
}

void TableScaler::RefreshFaces() {
    if (view_) UseScalableFaces(true);
}

void TableScaler::UseScalableFaces(bool scalable) {
    UseScalableAppFont(false);
    const QString bitmapFace = DesignAppFamily();
    const QString scalableFace = ScalableAppFont(11).family();
    QList<QWidget*> widgets = table_.findChildren<QWidget*>();
    widgets.prepend(&table_);
    for (QWidget* widget : widgets) {
        if (scalable) {
            // Each widget's own font is kept, to be given back at scale 1.
            if (!widget->testAttribute(Qt::WA_SetFont)) continue;
            QFont font = widget->font();
            if (font.family() != bitmapFace || bitmapFace == scalableFace) continue;
            widget->setProperty(kDesignFont, font);
            widget->setFont(StandInFor(font));
        } else {
            const QVariant design = widget->property(kDesignFont);
            if (!design.isValid()) continue;
            widget->setFont(design.value<QFont>());
            widget->setProperty(kDesignFont, QVariant());
        }
    }
    if (scalable) FitTextsInTheirPlaces(table_);
    // Fonts made from now on (a seat label lit) take the face of the scale.
    UseScalableAppFont(scalable);
    // Widgets that take the application's font: the table's own, at the scalable face.
    if (scalable && bitmapFace != scalableFace) {
        proxy_->setFont(ScalableAppFont(QFontInfo(window_.font()).pixelSize()));
    }
    if (facesChanged_) facesChanged_();
}

QRect TableScaler::MapToWindow(const QRect& tableRect) const {
    if (!view_) return QRect(table_.mapTo(&window_, tableRect.topLeft()), tableRect.size());
    const QRectF inScene = proxy_->mapRectToScene(QRectF(tableRect));
    const QRect inView = view_->mapFromScene(inScene).boundingRect();
    return QRect(view_->viewport()->mapTo(&window_, inView.topLeft()), inView.size());
}

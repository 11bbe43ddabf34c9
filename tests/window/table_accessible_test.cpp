// The table drawn larger as a screen reader finds it: once, under the view that draws it,
// every part at the place and size the player sees on the screen.
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <vector>

#include "cards/CardImage_CL.h"
#include "cards/DisplayCard_CL.h"
#include "window/TableScaler.h"
#include "window/support/WindowFixture.h"

namespace {

void Collect(QAccessibleInterface* iface, std::vector<QAccessibleInterface*>& all) {
    if (!iface) return;
    all.push_back(iface);
    for (int i = 0; i < iface->childCount(); ++i) Collect(iface->child(i), all);
}

std::vector<QAccessibleInterface*> WholeTree() {
    std::vector<QAccessibleInterface*> all;
    Collect(QAccessible::queryAccessibleInterface(qApp), all);
    return all;
}

class ScaledTableTest : public WindowTest {
protected:
    // The maximised window on the large screen, the table drawn larger, South's hand shown.
    void ShowScaledTable() {
        MakeWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Window->Scaler().Scaled(); }, 5000));
        for (Seat s = 0; s < kSeatCount; ++s) Game.Seats[s].Hand.Clear();
        for (CardNo card : {MakeCard(0, 4), MakeCard(2, 4), MakeCard(3, 9)})
            Game.Seats[kSouth].Hand.Add(card);
        Game.CurrentSeat = kSouth;
        Window->Panel().ShowHandFaceUp();
        QTest::qWait(50);  // the view shown and laid out
    }
    // Where the player sees a widget of the table, on the screen.
    QRect Seen(const QWidget& widget) {
        const QRect inTable(widget.mapTo(&Window->TableSurface(), QPoint(0, 0)), widget.size());
        const QRect inWindow = Window->Scaler().MapToWindow(inTable);
        return QRect(Window->mapToGlobal(inWindow.topLeft()), inWindow.size());
    }
};

TEST_F(ScaledTableTest, TheTableIsFoundOnceUnderTheViewThatDrawsIt) {
    ShowScaledTable();
    int found = 0;
    for (QAccessibleInterface* iface : WholeTree())
        found += iface->object() == &Window->TableSurface();
    EXPECT_EQ(found, 1);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&Window->TableSurface());
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->parent(), nullptr);
    EXPECT_EQ(table->parent()->object(), Window->Scaler().View());
    // The window is the application's only one.
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_EQ(application->childCount(), 1);
    EXPECT_EQ(application->child(0)->object(), Window.get());
}

TEST_F(ScaledTableTest, EveryPartReportsTheRectangleThePlayerSees) {
    ShowScaledTable();
    TCardImage* card = Window->CardDisplayWidget().SlotPicture(2);  // the ten of hearts
    ASSERT_NE(card, nullptr);
    std::vector<std::pair<const char*, QWidget*>> parts = {{"card", card}};
    for (const char* name : {"CardPanel", "Image1", "ScoreDC", "ScoreSC", "Panel1", "Boussole",
                             "SigleNorth", "SeatWest", "SeatSouth", "Panel2", "ImageTalon"}) {
        auto* widget = Window->TableSurface().findChild<QWidget*>(QString::fromUtf8(name));
        ASSERT_NE(widget, nullptr) << name;
        parts.emplace_back(name, widget);
    }
    parts.emplace_back("table", &Window->TableSurface());
    for (const auto& [name, widget] : parts) {
        SCOPED_TRACE(name);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(iface, nullptr);
        const QRect reported = iface->rect();
        const QRect seen = Seen(*widget);
        // The view rounds each edge to a whole pixel.
        EXPECT_LE(std::abs(reported.left() - seen.left()), 1)
            << reported.left() << " " << seen.left();
        EXPECT_LE(std::abs(reported.top() - seen.top()), 1) << reported.top() << " " << seen.top();
        EXPECT_LE(std::abs(reported.width() - seen.width()), 2)
            << reported.width() << " " << seen.width();
        EXPECT_LE(std::abs(reported.height() - seen.height()), 2)
            << reported.height() << " " << seen.height();
    }
    // A screen reader asking what lies under a point of the screen reaches the card there.
    const QPoint point = Seen(*card).center();
    QAccessibleInterface* hit = QAccessible::queryAccessibleInterface(Window.get());
    for (int depth = 0; depth < 10 && hit; ++depth) {
        QAccessibleInterface* below = hit->childAt(point.x(), point.y());
        if (!below) break;
        hit = below;
    }
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object(), card);
    EXPECT_EQ(hit->text(QAccessible::Name), QStringLiteral("dix de coeur"));
}

}  // namespace

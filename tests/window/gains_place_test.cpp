// Where the gains panel lies on the table at a round end: clear of the cards it counts, of
// the compass and of the talon, and over no part of a row of the board, at each layout and
// at the scaled table. Built for each screen (1024 x 768, 800 x 600, and 3840 x 2160 where
// the table is scaled).
#include <QApplication>
#include <QTest>
#include <vector>

#include "cards/BoardArt.h"
#include "cards/CardLayout.h"
#include "dialogs/AttribForm_CL.h"
#include "window/TableScaler.h"
#include "window/support/WindowFixture.h"

namespace {

// A widget's rectangle in the table's coordinates, wherever it lies.
QRect InTable(QWidget& table, const QWidget& widget) {
    QWidget* parent = widget.parentWidget();
    if (parent == &table) return widget.geometry();
    if (table.isAncestorOf(&widget)) return QRect(widget.mapTo(&table, QPoint()), widget.size());
    return QRect(table.mapFrom(parent, widget.pos()), widget.size());
}

}  // namespace

TEST_F(WindowTest, TheGainsPanelCoversNoCardItCountsAndNoPartOfARow) {
    MakeWindow();
    TAttribForm& gains = Window->GainsDialog();
    for (const qreal factor : FactorsOf(*Window)) {
        SCOPED_TRACE(factor);
        ShowTableAt(*Window, factor);
        ASSERT_NEAR(Window->TableScale(), factor, 0.01);
        gains.show();
        QApplication::processEvents();
        QWidget& table = Window->TableSurface();
        const QRect panel = InTable(table, gains);
        const auto where = [&] {
            return "panel " + std::to_string(panel.left()) + "," + std::to_string(panel.top()) +
                   " to " + std::to_string(panel.right()) + "," + std::to_string(panel.bottom());
        };
        EXPECT_TRUE(table.rect().contains(panel)) << where();

        auto* cardPanel = table.findChild<QWidget*>(QStringLiteral("CardPanel"));
        ASSERT_NE(cardPanel, nullptr);
        const QRect cards =
            SlotsArea(Window->Layout()).translated(InTable(table, *cardPanel).topLeft());
        EXPECT_FALSE(panel.intersects(cards)) << where();
        for (const char* name : {"Panel1", "Panel2"}) {
            auto* piece = table.findChild<QWidget*>(QString::fromUtf8(name));
            ASSERT_NE(piece, nullptr);
            EXPECT_FALSE(panel.intersects(InTable(table, *piece))) << name << " " << where();
        }

        // Every row of the board, with its counter, is hidden whole or in sight whole.
        const BoardPlan& plan = BoardPlanOf(LayoutClassFor(Window->CurrentScreenWidth()));
        const char* counters[] = {"ScoreDC", "ScoreVT", "ScoreDP", "ScoreRC", "ScoreSC"};
        for (std::size_t pot = 0; pot < plan.Rows.size(); ++pot) {
            SCOPED_TRACE(counters[pot]);
            const QRect row = plan.Rows[pot];
            auto* counter = table.findChild<QWidget*>(QString::fromUtf8(counters[pot]));
            ASSERT_NE(counter, nullptr);
            ASSERT_TRUE(row.contains(InTable(table, *counter))) << "the counter lies in its row";
            // Across the board's width the panel hides every row it lies on: what matters is
            // that no edge of it runs through a row.
            const QRect covered = panel & row;
            EXPECT_TRUE(covered.isEmpty() ||
                        (covered.top() == row.top() && covered.bottom() == row.bottom()))
                << "row " << row.top() << " to " << row.bottom() << ", " << where();
            const QRect figures = InTable(table, *counter);
            EXPECT_TRUE(panel.contains(figures) || !panel.intersects(figures)) << where();
        }
        if (const QByteArray out = qgetenv("CL_SCREENSHOT_DIR"); !out.isEmpty())
            Window->grab().save(QStringLiteral("%1/gains_%2_%3.png")
                                    .arg(QString::fromUtf8(out))
                                    .arg(Window->CurrentScreenWidth())
                                    .arg(factor));
        gains.hide();
    }
}

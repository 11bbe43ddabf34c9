// The rule that places the gains panel, on small made-up tables: the cases the real layouts
// do not all reach.
#include <gtest/gtest.h>

#include "dialogs/GainsPlace.h"

namespace {

// A table 400 wide and 300 high, the card panel on its right, five rows of 40 from y 20 on
// its left.
GainsSurroundings Table() {
    GainsSurroundings around;
    around.CardPanel = QRect(250, 0, 150, 300);
    around.Cards = QRect(260, 10, 130, 280);
    for (int k = 0; k < 5; ++k) around.BoardRows[k] = QRect(10, 20 + 40 * k, 200, 40);
    return around;
}

const QRect kRoom(0, 0, 400, 300);

}  // namespace

TEST(GainsPanelPlace, ItsEdgesRunBetweenRowsAndItKeepsTheOthersInSight) {
    struct Case {
        const char* Name;
        int Height;
        std::vector<QRect> Others;
        int Top;
    };
    const Case cases[] = {
        // Centred (100 to 200) it would cut the last row: the place that hides fewest rows.
        {"no others", 100, {}, 180},
        // That place would hide a compass under the board: the first two rows instead.
        {"a compass below the board", 100, {QRect(20, 230, 60, 60)}, 0},
        // Kept below a piece over the first rows.
        {"a piece at the top", 120, {QRect(20, 0, 60, 100)}, 180},
        // No place between the two pieces leaves every row whole: it hides one piece, then
        // the fewest rows.
        {"a piece at each end", 150, {QRect(20, 0, 60, 70), QRect(20, 230, 60, 70)}, 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GainsSurroundings around = Table();
        around.Others = c.Others;
        const QRect place = GainsPanelPlace(around, kRoom, QSize(200, c.Height), 180);
        EXPECT_EQ(place.top(), c.Top);
        EXPECT_EQ(place.height(), c.Height);
        EXPECT_FALSE(place.intersects(around.Cards));
    }
}

TEST(GainsPanelPlace, ItGoesBesideTheCardPanelOrNarrowsToTheCards) {
    GainsSurroundings around = Table();
    // 250 pixels left of the card panel: a 200-wide panel centred in them.
    EXPECT_EQ(GainsPanelPlace(around, kRoom, QSize(200, 100), 180).left(), 25);
    // 260 wide does not fit beside it: at the left edge, narrowed to end where the cards begin.
    const QRect narrowed = GainsPanelPlace(around, kRoom, QSize(280, 100), 180);
    EXPECT_EQ(narrowed.left(), 0);
    EXPECT_EQ(narrowed.width(), 260);
    // Never narrower than its controls; reaching the cards then, it has no good place and
    // stays centred.
    const QRect covering = GainsPanelPlace(around, kRoom, QSize(280, 100), 270);
    EXPECT_EQ(covering.width(), 270);
    EXPECT_EQ(covering.top(), 100);
}

/*
 * Checks how four seats' points become a ranking, and how the scores dialog shows it. RankScores
 * is tried alone on a table of cases, then the fixture fills a game, builds the dialog from it and
 * reads back the texts, colours and positions of its labels. The points have to be in the game
 * before the dialog is built, while the player's name is read when it is shown. Other tests close
 * the dialog by key and by button from inside its modal loop, and compare it with and without the
 * line that counts the rounds.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "dialogs/DialogLook.h"
#include "dialogs/Score_CL.h"
#include "dialogs/support/DialogTestSupport.h"

namespace {

using Points = std::array<std::int32_t, 4>;
using Places = std::array<ScorePlace, 4>;

// The input is indexed by seat (West, North, East, South), the output by place from the top, each
// entry pairing a seat with its rank.
TEST(RankScores, TableOfRankings) {
    struct Case {
        Points In;
        Places Out;
    };
    // Equal points share a rank, keep seat order and use up the ranks behind them: with 1500, 900,
    // 1500, 1100 West and East are both 1, South is 3 and North 4. In the last case three seats
    // share 1, so West gets 4.
    const std::vector<Case> cases = {
        {{1500, 900, 1500, 1100}, {{{kWest, 1}, {kEast, 1}, {kSouth, 3}, {kNorth, 4}}}},
        {{1000, 1000, 1000, 1000}, {{{kWest, 1}, {kNorth, 1}, {kEast, 1}, {kSouth, 1}}}},
        {{100, 200, 300, 400}, {{{kSouth, 1}, {kEast, 2}, {kNorth, 3}, {kWest, 4}}}},
        {{-20, 5, -20, 0}, {{{kNorth, 1}, {kSouth, 2}, {kWest, 3}, {kEast, 3}}}},
        {{700, 900, 900, 700}, {{{kNorth, 1}, {kEast, 1}, {kWest, 3}, {kSouth, 3}}}},
        {{500, 800, 800, 800}, {{{kNorth, 1}, {kEast, 1}, {kSouth, 1}, {kWest, 4}}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RankScores(c.In), c.Out)
            << c.In[0] << " " << c.In[1] << " " << c.In[2] << " " << c.In[3];
    }
}

// The dialog still reads Settings after its construction, so the settings live in the fixture,
// which outlasts every form local to a test.
struct ScoreFixture : ::testing::Test {
    TGameState Game;
    TSettings Settings;

    // The points are written before the form is made, since it takes them at construction. The
    // form has no parent, so the returned pointer is its sole owner.
    std::unique_ptr<TFormScore> Show(const Points& points) {
        for (std::size_t s = 0; s < 4; ++s) Game.Seats[s].Points = points[s];
        auto form = std::make_unique<TFormScore>(nullptr, Game, Settings);
        form->show();
        return form;
    }
    // The seat whose row is at place i, from the label positions.
    static Seat SeatAtPlace(const TFormScore& form, int place) {
        // ScoreRows is indexed by seat, not by place, so the place has to be found from the
        // label's height. With no label there the result is kNoSeat, and the caller's comparison
        // fails.
        for (Seat s = 0; s < 4; ++s)
            if (form.ScoreRows[s].RankLabel->y() == TFormScore::kRowTops[place]) return s;
        return kNoSeat;
    }
};

TEST_F(ScoreFixture, TiedLeadersShareRankOneAndSouthIsThird) {
    Settings.PlayerName = "Marie";
    auto form = Show({1500, 900, 1500, 1100});
    EXPECT_EQ(form->windowTitle(), QString("Scores et classements"));
    EXPECT_EQ(form->size(), QSize(253, 187));
    // Indexed by seat: West 1, North 4, East 1, South 3.
    const std::array<const char*, 4> ranks = {"1", "4", "1", "3"};
    for (Seat s = 0; s < 4; ++s) {
        const auto& row = form->ScoreRows[s];
        EXPECT_EQ(row.RankLabel->text(), QString(ranks[s])) << int(s);
        // The three labels of a seat stay on one line.
        EXPECT_EQ(row.NameLabel->y(), row.RankLabel->y());
        EXPECT_EQ(row.PointsLabel->y(), row.RankLabel->y());
    }
    // West and East share rank 1 but still take two rows, in seat order.
    EXPECT_EQ(SeatAtPlace(*form, 0), kWest);
    EXPECT_EQ(SeatAtPlace(*form, 1), kEast);
    EXPECT_EQ(SeatAtPlace(*form, 2), kSouth);
    EXPECT_EQ(SeatAtPlace(*form, 3), kNorth);
    EXPECT_EQ(form->ScoreRows[kSouth].NameLabel->text(), QString("Marie"));
    EXPECT_EQ(form->ScoreRows[kWest].NameLabel->text(), QString("Ouest"));
    EXPECT_EQ(form->ScoreRows[kWest].PointsLabel->text(), QString("1500  points"));
    for (QLabel* l : {form->ScoreRows[kSouth].RankLabel, form->ScoreRows[kSouth].NameLabel,
                      form->ScoreRows[kSouth].PointsLabel})
        EXPECT_EQ(DialogLook::TextColor(l), DialogLook::kBlue);
    // Stops before South, seat 3, whose labels are blue.
    for (Seat s = 0; s < 3; ++s)
        EXPECT_EQ(DialogLook::TextColor(form->ScoreRows[s].PointsLabel), DialogLook::kBlack);
    SaveGrab(form.get(), "scores_tied");
}

TEST_F(ScoreFixture, AllEqualKeepSeatOrderWithRankOne) {
    auto form = Show({2000, 2000, 2000, 2000});
    for (int place = 0; place < 4; ++place) {
        // With four equal scores the order is that of the seats, so a place and the seat on it
        // have the same number.
        EXPECT_EQ(SeatAtPlace(*form, place), Seat(place));
        EXPECT_EQ(form->ScoreRows[place].RankLabel->text(), QString("1"));
    }
}

TEST_F(ScoreFixture, NegativePointsKeepTheirSignAndRankByValue) {
    auto form = Show({-35, 120, 0, -1200});
    EXPECT_EQ(form->ScoreRows[kWest].PointsLabel->text(), QString("-35  points"));
    EXPECT_EQ(form->ScoreRows[kSouth].PointsLabel->text(), QString("-1200  points"));
    EXPECT_EQ(form->ScoreRows[kEast].PointsLabel->text(), QString("0  points"));
    // By value the order is 120, 0, -35, -1200; by magnitude South would have come first.
    EXPECT_EQ(SeatAtPlace(*form, 0), kNorth);
    EXPECT_EQ(SeatAtPlace(*form, 1), kEast);
    EXPECT_EQ(SeatAtPlace(*form, 2), kWest);
    EXPECT_EQ(SeatAtPlace(*form, 3), kSouth);
    EXPECT_EQ(form->ScoreRows[kSouth].RankLabel->text(), QString("4"));
    SaveGrab(form.get(), "scores_negative");
}

TEST_F(ScoreFixture, PointsAreThoseOfConstructionAndNameThatOfShowing) {
    Settings.PlayerName = "Avant";
    for (std::size_t s = 0; s < 4; ++s) Game.Seats[s].Points = 1000;
    // Built here rather than through Show, which leaves no moment between construction and showing
    // to change the game and the name.
    TFormScore form(nullptr, Game, Settings);
    Game.Seats[kNorth].Points = 5000;  // later changes do not reach the dialog
    Settings.PlayerName = "";          // but the name is read when it is shown
    form.show();
    EXPECT_EQ(form.ScoreRows[kNorth].PointsLabel->text(), QString("1000  points"));
    EXPECT_EQ(form.ScoreRows[kSouth].NameLabel->text(), QString(""));
}

TEST_F(ScoreFixture, EnterAndEscapeCloseTheModalDialog) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        auto form = Show({1, 2, 3, 4});
        // Show has left the form visible, and a window's modality takes effect only when it is
        // shown again, so it is hidden before exec.
        form->hide();
        // exec blocks until the dialog closes, so the key press is queued beforehand and runs once
        // the modal loop turns. A key that did not close the dialog would leave the test waiting
        // in exec.
        QTimer::singleShot(0, form.get(), [&] {
            // The key goes where a real one would: to the child with the focus, or to the dialog
            // itself if none has it.
            QWidget* target = form->focusWidget() ? form->focusWidget() : form.get();
            QTest::keyClick(target, key);
        });
        form->exec();
        EXPECT_FALSE(form->isVisible()) << key;
    }
}

TEST_F(ScoreFixture, OkClosesTheModalDialog) {
    auto form = Show({1, 2, 3, 4});
    form->hide();
    // Queued before exec for the same reason as the keys; here the result is checked too, as OK
    // must accept.
    QTimer::singleShot(0, form.get(), [&] { QTest::mouseClick(form->ButtonOk, Qt::LeftButton); });
    EXPECT_EQ(form->exec(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
}

}  // namespace

namespace {

TEST(ScoreRounds, FrenchCountOfRounds) {
    EXPECT_EQ(TFormScore::RoundsText(1), QString("Après 1 manche"));
    EXPECT_EQ(TFormScore::RoundsText(2), QString("Après 2 manches"));
    EXPECT_EQ(TFormScore::RoundsText(7), QString("Après 7 manches"));
}

TEST_F(ScoreFixture, TheRoundsOfTheGameHaveALineOfTheirOwnUnderTheTable) {
    Settings.PlayerName = "Marie";
    // West 1000, North 1100, East 1200, South 1300: West comes last, so its row is the lowest one.
    for (std::size_t s = 0; s < 4; ++s) Game.Seats[s].Points = std::int32_t(1000 + 100 * s);
    TFormScore plain(nullptr, Game, Settings);
    plain.show();
    // Without a count of rounds the label is not created at all, so code that uses RoundsLabel has
    // to allow for null.
    EXPECT_EQ(plain.RoundsLabel, nullptr);
    EXPECT_EQ(plain.size(), QSize(253, 187));

    TFormScore form(nullptr, Game, Settings, 7);
    form.show();
    ASSERT_NE(form.RoundsLabel, nullptr);
    EXPECT_EQ(form.RoundsLabel->text(), QString("Après 7 manches"));
    EXPECT_TRUE(form.RoundsLabel->isVisible());
    // Below the last row and above the button, which moves down by the line.
    const QRect line = form.RoundsLabel->geometry();
    // The parent of the rank label is taken as the table, to compare its bottom edge with the
    // line's top.
    const QWidget* table = form.ScoreRows[kWest].RankLabel->parentWidget();
    EXPECT_GE(line.top(), table->geometry().bottom());
    EXPECT_LE(line.bottom(), form.ButtonOk->geometry().top());
    // The line takes 18 pixels: the button moves down by that much and the height grows from 187
    // to 205, the width staying at 253.
    EXPECT_EQ(form.ButtonOk->geometry().topLeft(), plain.ButtonOk->geometry().topLeft() + QPoint(0, 18));
    EXPECT_EQ(form.size(), QSize(253, 187 + 18));
    // Everything else reads as without it.
    EXPECT_EQ(form.windowTitle(), QString("Scores et classements"));
    for (Seat s = 0; s < 4; ++s) {
        EXPECT_EQ(form.ScoreRows[s].RankLabel->text(), plain.ScoreRows[s].RankLabel->text());
        EXPECT_EQ(form.ScoreRows[s].NameLabel->text(), plain.ScoreRows[s].NameLabel->text());
        EXPECT_EQ(form.ScoreRows[s].PointsLabel->text(), plain.ScoreRows[s].PointsLabel->text());
        EXPECT_EQ(form.ScoreRows[s].PointsLabel->geometry(), plain.ScoreRows[s].PointsLabel->geometry());
    }
    EXPECT_EQ(form.ButtonOk->text(), QString("OK"));
    SaveGrab(&form, "scores_rounds");

    TFormScore one(nullptr, Game, Settings, 1);
    EXPECT_EQ(one.RoundsLabel->text(), QString("Après 1 manche"));
}

}  // namespace

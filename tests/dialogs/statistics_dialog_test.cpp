// The "Statistiques" dialog: its texts for a player's figures, the chart of the last games
// as it is drawn, and the reset behind its confirmation.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include "dialogs/DialogLook.h"
#include "dialogs/Statistics_CL.h"
#include "dialogs/support/DialogTestSupport.h"

namespace {

// The totals are given, not worked out from LastGames: five games finished, three listed. Points
// run West, North, East, South, so South has 2700, -15 and 1300 in the list, with two wins around
// a loss.
PlayerStatistics Sample() {
    PlayerStatistics s;
    s.GamesPlayed = 6;
    s.GamesFinished = 5;
    s.GamesWonBySouth = 3;
    s.RoundsPlayed = 41;
    s.RoundsWonBySouth = 12;
    s.CompartmentsWonBySouth = 4;
    s.CompartmentPointsWonBySouth = 320;
    s.BestPoints = 2700;
    s.WorstPoints = -15;
    s.LongestGameRounds = 12;
    s.CurrentStreak = 2;
    s.BestStreak = 5;
    s.LastGames = {
        {1766400000, 7, {1200, 800, 300, 2700}, kSouth},
        {1766486400, 12, {3000, 40, 900, -15}, kWest},
        {1766572800, 1, {500, 600, 700, 1300}, kSouth},
    };
    return s;
}

// The name set here is the one expected for South in the values, the game texts and the reset
// question.
struct StatisticsDialog : ::testing::Test {
    TSettings Settings;
    StatisticsDialog() { Settings.PlayerName = "Marie"; }

    // Keeps the order of the labels, so a whole column is compared at once and a swapped row shows
    // up.
    static std::vector<QString> Texts(const std::vector<QLabel*>& labels) {
        std::vector<QString> texts;
        for (const QLabel* l : labels) texts.push_back(l->text());
        return texts;
    }
    // The pixels of the chart's grab in a colour.
    static int Count(const QImage& image, const QColor& colour) {
        // Adds 1 for each pixel of exactly that colour, so blended edge pixels do not count. The
        // total can equal a bar's area in widget coordinates only while the grab has one image
        // pixel per widget pixel.
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += QColor(image.pixel(x, y)) == colour;
        return n;
    }
};

TEST_F(StatisticsDialog, ShowsThePlayersFiguresInFrench) {
    // The empty last argument stands where the reset function goes; this test never presses the
    // reset button.
    TFormStatistics form(nullptr, Settings, Sample(), {});
    form.show();
    EXPECT_EQ(form.windowTitle(), QString("Statistiques"));
    const std::vector<QString> captions = {"Joueur",
                                           "Parties jouées",
                                           "Parties terminées",
                                           "Parties gagnées",
                                           "Manches jouées",
                                           "Manches gagnées",
                                           "Compartiments gagnés",
                                           "Meilleur score final",
                                           "Plus mauvais score final",
                                           "Partie la plus longue",
                                           "Série de victoires"};
    EXPECT_EQ(Texts(form.Captions), captions);
    // The percentage is of finished games, not of played ones: 3 of 5 gives 60 %, where 3 of 6
    // would give 50 %.
    const std::vector<QString> values = {"Marie",
                                         "6",
                                         "5",
                                         "3 (60 %)",
                                         "41",
                                         "12",
                                         "4 pour 320  points",
                                         "2700  points",
                                         "-15  points",
                                         "12 manches",
                                         "2 (meilleure : 5)"};
    EXPECT_EQ(Texts(form.Values), values);
    // The scores dialog's look: 13-pixel labels, South's figures in blue.
    for (QLabel* l : form.Values) {
        EXPECT_EQ(DialogLook::TextColor(l), DialogLook::kBlue);
        EXPECT_EQ(l->font().pixelSize(), DialogLook::kLinePixels);
    }
    EXPECT_EQ(DialogLook::TextColor(form.Captions[1]), DialogLook::kBlack);
    EXPECT_EQ(form.ButtonReset->text(), QString("Remettre à zéro"));
    EXPECT_EQ(form.ButtonOk->text(), QString("OK"));
    EXPECT_FALSE(form.NoGameLabel->isVisible());
    SaveGrab(&form, "statistics_sample");
}

TEST_F(StatisticsDialog, AFreshPlayerReadsZerosAndNoGame) {
    TFormStatistics form(nullptr, Settings, PlayerStatistics{}, {});
    form.show();
    // With no finished game there is nothing to divide by, so the wins read a plain 0 without a
    // percentage. The best score, worst score and longest game read "-", since a 0 could pass for
    // a real result.
    const std::vector<QString> values = {
        "Marie", "0", "0", "0", "0", "0", "0 pour 0  points", "-", "-", "-", "0 (meilleure : 0)"};
    EXPECT_EQ(Texts(form.Values), values);
    EXPECT_TRUE(form.NoGameLabel->isVisible());
    EXPECT_EQ(form.NoGameLabel->text(), QString("Aucune partie terminée"));
    SaveGrab(&form, "statistics_empty");
}

TEST_F(StatisticsDialog, TheChartDrawsOneBarPerGameInTheWinnersColour) {
    TFormStatistics form(nullptr, Settings, PlayerStatistics{}, {});
    form.show();
    // The empty chart has neither bar colour in it, so the pixels counted later can come from the
    // bars alone.
    const QImage empty = form.Chart->grab().toImage();
    EXPECT_EQ(Count(empty, DialogLook::kBlue), 0);
    EXPECT_EQ(Count(empty, DialogLook::kMaroon), 0);

    // The same form takes new figures and redraws, as it must after a reset.
    form.ShowStatistics(Sample());
    const QImage drawn = form.Chart->grab().toImage();
    EXPECT_NE(drawn, empty);
    // Two games won by South in blue, one lost in maroon, each bar filled.
    const int blue = Count(drawn, DialogLook::kBlue), maroon = Count(drawn, DialogLook::kMaroon);
    // BarRect takes the index in LastGames: 0 is the win with 2700, 1 the loss with -15, 2 the win
    // with 1300.
    const QRect won = form.Chart->BarRect(0), lost = form.Chart->BarRect(1),
                small = form.Chart->BarRect(2);
    // Exact equality means each bar is one solid colour over its whole rectangle, with no outline,
    // label or other bar on top.
    EXPECT_EQ(blue, won.width() * won.height() + small.width() * small.height());
    EXPECT_EQ(maroon, lost.width() * lost.height());
    EXPECT_EQ(QColor(drawn.pixel(won.center())), DialogLook::kBlue);
    EXPECT_EQ(QColor(drawn.pixel(lost.center())), DialogLook::kMaroon);
    // Heights follow South's points: 2700 over 1300, and -15 below the zero line.
    EXPECT_GT(won.height(), small.height());
    // Both winning bars stand on the zero line, so they share a bottom edge whatever their height;
    // the losing bar hangs below it.
    EXPECT_EQ(won.bottom(), small.bottom());
    EXPECT_GT(lost.top(), won.bottom());
    // -15 is about half a percent of the span from -15 to 2700, so a bar drawn strictly to scale
    // could all but vanish; at least two pixels are required.
    EXPECT_GE(lost.height(), 2);
    EXPECT_LT(won.right(), lost.left());
    EXPECT_LT(lost.right(), small.left());

    // Twenty games fill the width without overlapping and stay inside the chart.
    PlayerStatistics full;
    // South's points climb from 100 to 2000. North wins games 0, 3, 6 and so on to 18, so 7 bars
    // are maroon and 13 blue.
    for (int g = 0; g < 20; ++g)
        full.LastGames.push_back({0, 3, {0, 0, 0, 100 * (g + 1)}, g % 3 ? kSouth : kNorth});
    form.ShowStatistics(full);
    for (int g = 0; g < 20; ++g) {
        EXPECT_TRUE(form.Chart->rect().contains(form.Chart->BarRect(g))) << g;
        if (g > 0) {
            // QRect::right() is the last column inside the bar, so a strict comparison means that
            // neighbours share no column.
            EXPECT_LT(form.Chart->BarRect(g - 1).right(), form.Chart->BarRect(g).left());
        }
    }
    const QImage twenty = form.Chart->grab().toImage();
    EXPECT_NE(twenty, drawn);
    EXPECT_GT(Count(twenty, DialogLook::kMaroon), 0);
    SaveGrab(form.Chart, "statistics_chart_twenty");
}

TEST_F(StatisticsDialog, EachGameReadsAsItsDateRoundsPointsAndWinner) {
    const FinishedGame game{1766400000, 7, {1200, 800, 300, 2700}, kSouth};
    const QString text = FinishedGameText(game, Settings);
    EXPECT_TRUE(
        text.endsWith(" : 7 manches ; Ouest 1200, Nord 800, Est 300, Marie 2700 ; "
                      "gagnant : Marie"))
        << text.toStdString();
    // Of the leading date only the month and year are compared, which leaves the rest of it free.
    EXPECT_TRUE(text.contains("/12/2025")) << text.toStdString();
    // The semicolon right after the word rules out the plural "manches".
    EXPECT_TRUE(FinishedGameText({0, 1, {1, 2, 3, 4}, kNorth}, Settings).contains("1 manche ;"));

    // The chart's tooltip names the game under the pointer, and none beyond the bars.
    TFormStatistics form(nullptr, Settings, Sample(), {});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Sends the help event straight to the chart instead of hovering until Qt does so. The event
    // carries the point in both chart and screen coordinates; an empty string comes back when no
    // tip is showing.
    auto tipAt = [&](QPoint at) {
        QHelpEvent help(QEvent::ToolTip, at, form.Chart->mapToGlobal(at));
        QApplication::sendEvent(form.Chart, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(form.Chart->BarRect(1).center()),
              FinishedGameText(Sample().LastGames[1], Settings));
    // The tip of the previous bar may still be up, so this also checks that its text is replaced.
    EXPECT_EQ(tipAt(form.Chart->BarRect(2).center()),
              FinishedGameText(Sample().LastGames[2], Settings));
    // Beyond the last bar the tip goes away (it fades out, hence the wait).
    const QRect last = form.Chart->BarRect(2);
    // The returned text is ignored, as the old tip may still be fading; the wait below decides.
    tipAt(QPoint(last.right() + 30, last.center().y()));
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
}

TEST_F(StatisticsDialog, ResetAsksFirstAndShowsTheFiguresThatFollow) {
    int resets = 0;
    // The form shows whatever figures this function returns, and the counter tells whether it was
    // called at all.
    TFormStatistics form(nullptr, Settings, Sample(), [&] {
        ++resets;
        return PlayerStatistics{};
    });
    form.show();

    // The real question, answered "Non" by closing it.
    QString asked;
    std::vector<QString> buttons;
    // Set up before the click, because the click does not return until the question is closed.
    // What the handler finds is copied out, as the box may be gone afterwards.
    OnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        asked = box->text();
        for (QAbstractButton* b : box->buttons()) buttons.push_back(b->text());
    });
    QTest::mouseClick(form.ButtonReset, Qt::LeftButton);
    EXPECT_EQ(asked, QString("Remettre à zéro les statistiques de Marie ?"));
    // Looked up by text, so the order in which the buttons are listed does not matter.
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), QString("Oui")), buttons.end());
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), QString("Non")), buttons.end());
    // After a refusal the reset function has not run and the games played, Values[1], still read
    // 6.
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(form.Values[1]->text(), QString("6"));

    // Replaces the question with an immediate yes, so no box opens and the click goes straight on
    // to the reset.
    form.Confirm = [] { return true; };
    QTest::mouseClick(form.ButtonReset, Qt::LeftButton);
    EXPECT_EQ(resets, 1);
    // The 0 comes from the figures the reset function returned, and the "no game" label appears
    // with them, without reopening the dialog.
    EXPECT_EQ(form.Values[1]->text(), QString("0"));
    EXPECT_TRUE(form.NoGameLabel->isVisible());
}

}  // namespace

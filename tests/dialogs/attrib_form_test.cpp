/*
 * Runs the panel that shows the gains of a round against a game state filled by hand: a test sets
 * Game, calls the form and reads its labels back. Names and colours are set when the panel is
 * shown, so RoundWinner has to be set before show(). The doubling message runs on after ShowCharge
 * has returned; RunCharge therefore turns the event loop and samples the line until the form
 * reports the message over.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <set>

#include "dialogs/AttribForm_CL.h"
#include "dialogs/DialogLook.h"
#include "dialogs/support/DialogTestSupport.h"

namespace {

// Form is a child of Window, which deletes it, so the fixture keeps a plain pointer. It is created
// before Window.show(), which would also show a child that had not been hidden explicitly; the
// first test checks that it stays hidden.
struct AttribFixture : ::testing::Test {
    QWidget Window;
    TGameState Game;
    TSettings Settings;
    TAttribForm* Form = nullptr;

    void SetUp() override {
        Settings.PlayerName = "Marie";
        Window.resize(800, 600);
        Form = new TAttribForm(&Window, Game, Settings);
        Window.show();
    }
    std::vector<QString> Rows() const {
        return {Form->RowTexts[0]->text(), Form->RowTexts[1]->text(), Form->RowTexts[2]->text()};
    }
};

TEST_F(AttribFixture, CreatedHiddenCentredAndFixedSize) {
    EXPECT_FALSE(Form->isVisible());
    Game.RoundWinner = kNorth;
    Form->show();
    EXPECT_EQ(Form->size(), QSize(351, 262));
    EXPECT_EQ(Form->pos(), QPoint((800 - 351) / 2, (600 - 262) / 2));
    // The panel must follow a resize while it is shown. Integer division rounds down: (800 - 351)
    // / 2 is 224, and after the resize (1000 - 351) / 2 is 324.
    Window.resize(1000, 700);
    EXPECT_EQ(Form->pos(), QPoint((1000 - 351) / 2, (700 - 262) / 2));
    EXPECT_EQ(Form->GroupBox1->accessibleName(), QString(" Gains dû par les autre joueurs "));
    SaveGrab(Form, "attrib_north");
}

TEST_F(AttribFixture, WestWinnerPaysRowsNorthEastAndSouthInBlue) {
    Game.RoundWinner = kWest;
    Form->show();
    EXPECT_EQ(Form->WinnerText->text(), QString("Ouest "));
    EXPECT_EQ(DialogLook::TextColor(Form->WinnerText), DialogLook::kBlack);
    EXPECT_EQ(Rows(), (std::vector<QString>{"Nord  ", "Est  ", "Marie"}));
    EXPECT_EQ(DialogLook::TextColor(Form->RowTexts[0]), DialogLook::kBlack);
    EXPECT_EQ(DialogLook::TextColor(Form->RowTexts[1]), DialogLook::kBlack);
    EXPECT_EQ(DialogLook::TextColor(Form->RowTexts[2]), DialogLook::kBlue);
}

TEST_F(AttribFixture, SouthWinnerInBlueAndComputerRowsInBlack) {
    // A first showing with West winning leaves South's row blue; the next must repaint it.
    Game.RoundWinner = kWest;
    Form->show();
    Form->hide();
    Game.RoundWinner = kSouth;
    Form->show();
    EXPECT_EQ(Form->WinnerText->text(), QString("Marie"));
    EXPECT_EQ(DialogLook::TextColor(Form->WinnerText), DialogLook::kBlue);
    EXPECT_EQ(Rows(), (std::vector<QString>{"Ouest ", "Nord  ", "Est  "}));
    for (QLabel* row : Form->RowTexts) EXPECT_EQ(DialogLook::TextColor(row), DialogLook::kBlack);
    SaveGrab(Form, "attrib_south");
}

TEST_F(AttribFixture, ShowCounterWritesTheIndexedCounterOnly) {
    Form->show();
    struct Case {
        int Index;
        QLabel* Target;
    };
    // Indices 1 to 3 address the card counters and 4 to 6 the totals, so index 4 is
    // TotalCounters[0].
    const std::vector<Case> cases = {{1, Form->CardCounters[0]},  {2, Form->CardCounters[1]},
                                     {3, Form->CardCounters[2]},  {4, Form->TotalCounters[0]},
                                     {5, Form->TotalCounters[1]}, {6, Form->TotalCounters[2]}};
    // The value grows by 11 at each step (7, 18, 29 up to 62), so a label cannot pass with a
    // number written earlier.
    int value = 7;
    for (const Case& c : cases) {
        Game.CounterIndex = static_cast<std::int16_t>(c.Index);
        Game.CounterValue = value;
        Form->ShowCounter(Game);
        EXPECT_EQ(c.Target->text(), QString::number(value)) << "index " << c.Index;
        value += 11;
    }
    auto snapshot = [&] {
        std::vector<QString> texts;
        for (QLabel* l : Form->CardCounters) texts.push_back(l->text());
        for (QLabel* l : Form->TotalCounters) texts.push_back(l->text());
        return texts;
    };
    const auto before = snapshot();
    // Indices outside 1 to 6 must leave all six labels as they are. The value -999 was not written
    // before and would show up in the snapshot.
    for (int index : {0, 7, -1, 100}) {
        Game.CounterIndex = static_cast<std::int16_t>(index);
        Game.CounterValue = -999;
        Form->ShowCounter(Game);
    }
    EXPECT_EQ(snapshot(), before);

    Game.CounterIndex = 5;
    Game.CounterValue = -40;
    Form->ShowCounter(Game);
    EXPECT_EQ(Form->TotalCounters[1]->text(), QString("-40"));

    // A new showing starts from zeroed counters and an empty message line.
    Form->StaticText5->setText("reste");
    Form->hide();
    Form->show();
    for (QLabel* l : Form->CardCounters) EXPECT_EQ(l->text(), QString("0"));
    for (QLabel* l : Form->TotalCounters) EXPECT_EQ(l->text(), QString("0"));
    EXPECT_TRUE(Form->StaticText5->text().isEmpty());
}

// Records every text the message line shows while a doubling message runs its
// pauses in the event loop, until it calls back that it is cleared.
struct ChargeRun {
    // Equal neighbouring samples are stored once, so this is the order of the texts and says
    // nothing about how long each stayed.
    std::vector<QString> Seen;
    bool Cleared = false;
    bool ShowingAfterCall = false;  // ShowCharge returned with the message under way
    int Ticks = 0;
};

// Starts the message, then processes events until the form no longer reports one. Polling begins
// after ShowCharge has returned, so the first sample is the text that the call left on the line.
// The 20 second watchdog ends the loop if the message never finishes.
ChargeRun RunCharge(TAttribForm* form, const TGameState& game, const TSettings& settings) {
    ChargeRun run;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ++run.Ticks;
        const QString text = form->StaticText5->text();
        if (run.Seen.empty() || run.Seen.back() != text) run.Seen.push_back(text);
    });
    form->ShowCharge(game, settings, [&] { run.Cleared = true; });
    run.ShowingAfterCall = form->ChargeShowing();
    poll.start();
    QElapsedTimer watchdog;
    watchdog.start();
    while (form->ChargeShowing() && watchdog.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    poll.stop();
    return run;
}

TEST_F(AttribFixture, ChargeShowsTheDoublingMessageThenClearsIt) {
    Game.RoundWinner = kWest;
    Form->show();
    Form->SetPauseScale(0.1);
    Game.CountedSeat = kNorth;
    Game.ChargedCard = 19;  // seven of diamonds
    // The old text must be gone when ShowCharge returns; otherwise it would be the first entry of
    // Seen.
    Form->StaticText5->setText("ancien");
    QElapsedTimer clock;
    clock.start();
    const ChargeRun run = RunCharge(Form, Game, Settings);
    const qint64 elapsed = clock.elapsed();

    const QString expected = QString("Nord  ") + " double la mise sur " + "le sept de carreau";
    EXPECT_EQ(expected, QString("Nord   double la mise sur le sept de carreau"));
    // ShowCharge returns at once: the pauses run in the window's own loop.
    EXPECT_TRUE(run.ShowingAfterCall);
    // The three entries match the three pauses: an empty line, the message, and an empty line
    // again before the callback.
    EXPECT_EQ(run.Seen, (std::vector<QString>{"", expected, ""}));
    EXPECT_TRUE(run.Cleared);
    EXPECT_TRUE(Form->StaticText5->text().isEmpty());
    EXPECT_EQ(DialogLook::TextColor(Form->StaticText5), DialogLook::kRed);
    // The callback came only after the pauses of 25 + 100 + 50 ms.
    EXPECT_GT(run.Ticks, 3);
    // The pauses add up to 175 ms; the bound is 5 ms lower because timers may fire slightly early.
    EXPECT_GE(elapsed, 170);
}

TEST_F(AttribFixture, HidingThePanelEndsAMessageWithoutCallingBack) {
    Form->show();
    Form->SetPauseScale(1.0);
    Game.CountedSeat = kEast;
    Game.ChargedCard = 22;
    bool cleared = false;
    Form->ShowCharge(Game, Settings, [&] { cleared = true; });
    ASSERT_TRUE(Form->ChargeShowing());
    // At scale 1.0 the first pause lasts 250 ms (25 ms at scale 0.1), and the message then stays
    // for 1000 ms, so 400 ms falls well inside it.
    QTest::qWait(400);  // the message is on the line now
    EXPECT_FALSE(Form->StaticText5->text().isEmpty());
    Form->hide();
    EXPECT_FALSE(Form->ChargeShowing());
    EXPECT_TRUE(Form->StaticText5->text().isEmpty());
    // A full run takes 250 + 1000 + 500 = 1750 ms. With the 400 ms above this wait reaches 1900
    // ms, so a callback still pending after hide() would have come by now.
    QTest::qWait(1500);
    EXPECT_FALSE(cleared);
}

TEST_F(AttribFixture, ChargeTextsOfEveryMarkedCardAndSeat) {
    Form->show();
    Form->SetPauseScale(0.01);
    // The numbers fit suits of 13 in the order clubs, diamonds, spades, hearts, each from the ace
    // up: 22 is 13 + 9, the ten of diamonds, and 37 is 26 + 11, the queen of spades.
    const std::vector<std::pair<CardNo, QString>> cards = {{22, "le dix de carreau"},
                                                           {10, "le valet de trèfle"},
                                                           {37, "la dame de pique"},
                                                           {51, "le roi de coeur"},
                                                           {19, "le sept de carreau"}};
    const std::vector<std::pair<Seat, QString>> seats = {
        {kWest, "Ouest "}, {kEast, "Est  "}, {kSouth, "Marie"}};
    for (const auto& [card, cardText] : cards) {
        for (const auto& [seat, seatText] : seats) {
            Game.ChargedCard = card;
            Game.CountedSeat = seat;
            const ChargeRun run = RunCharge(Form, Game, Settings);
            EXPECT_NE(std::find(run.Seen.begin(), run.Seen.end(),
                                seatText + " double la mise sur " + cardText),
                      run.Seen.end())
                << card << " " << int(seat);
            EXPECT_TRUE(run.Cleared);
            EXPECT_TRUE(Form->StaticText5->text().isEmpty());
        }
    }
}

TEST_F(AttribFixture, UnmarkedCardLeavesTheLineEmptyWithoutAMessage) {
    Form->show();
    Form->SetPauseScale(1.0);
    Game.CountedSeat = kEast;
    // 21 and 50 lie right beside the marked cards 22 and 51, while -1 and 52 lie just outside the
    // deck of 0 to 51.
    for (CardNo card : {CardNo(0), CardNo(21), CardNo(50), CardNo(-1), CardNo(52)}) {
        Form->StaticText5->setText("ancien");
        Game.ChargedCard = card;
        bool cleared = false;
        Form->ShowCharge(Game, Settings, [&] { cleared = true; });
        EXPECT_TRUE(Form->StaticText5->text().isEmpty()) << card;
        EXPECT_FALSE(Form->ChargeShowing()) << card;  // nothing to wait for
        // Without a message the callback is not called either, so a caller has to ask
        // ChargeShowing() before waiting for it.
        EXPECT_FALSE(cleared) << card;
    }
}

}  // namespace

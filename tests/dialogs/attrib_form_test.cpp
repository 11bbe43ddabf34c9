#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <set>

#include "dialogs/AttribForm_CL.h"
#include "dialogs/DialogLook.h"
#include "dialogs/support/DialogTestSupport.h"

namespace {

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
    const std::vector<Case> cases = {{1, Form->CardCounters[0]},  {2, Form->CardCounters[1]},
                                     {3, Form->CardCounters[2]},  {4, Form->TotalCounters[0]},
                                     {5, Form->TotalCounters[1]}, {6, Form->TotalCounters[2]}};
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

// Records every text the message line shows while ShowCharge runs its pauses.
std::vector<QString> RunCharge(TAttribForm* form, const TGameState& game, const TSettings& settings,
                               int* ticks = nullptr) {
    std::vector<QString> seen;
    QTimer poll;
    poll.setInterval(0);
    int count = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ++count;
        const QString text = form->StaticText5->text();
        if (seen.empty() || seen.back() != text) seen.push_back(text);
    });
    poll.start();
    form->ShowCharge(game, settings);
    poll.stop();
    if (ticks) *ticks = count;
    return seen;
}

TEST_F(AttribFixture, ChargeShowsTheDoublingMessageThenClearsIt) {
    Game.RoundWinner = kWest;
    Form->show();
    Form->SetPauseScale(0.1);
    Game.CountedSeat = kNorth;
    Game.ChargedCard = 19;  // seven of diamonds
    Form->StaticText5->setText("ancien");
    QElapsedTimer clock;
    clock.start();
    int ticks = 0;
    const auto seen = RunCharge(Form, Game, Settings, &ticks);
    const qint64 elapsed = clock.elapsed();

    const QString expected = QString("Nord  ") + " double la mise sur " + "le sept de carreau";
    EXPECT_EQ(expected, QString("Nord   double la mise sur le sept de carreau"));
    EXPECT_EQ(seen, (std::vector<QString>{"", expected, ""}));
    EXPECT_TRUE(Form->StaticText5->text().isEmpty());
    EXPECT_EQ(DialogLook::TextColor(Form->StaticText5), DialogLook::kRed);
    // The window kept running its events during the pauses of 25 + 100 + 50 ms.
    EXPECT_GT(ticks, 3);
    EXPECT_GE(elapsed, 170);
}

TEST_F(AttribFixture, ChargeTextsOfEveryMarkedCardAndSeat) {
    Form->SetPauseScale(0.01);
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
            const auto seen = RunCharge(Form, Game, Settings);
            EXPECT_NE(
                std::find(seen.begin(), seen.end(), seatText + " double la mise sur " + cardText),
                seen.end())
                << card << " " << int(seat);
            EXPECT_TRUE(Form->StaticText5->text().isEmpty());
        }
    }
}

TEST_F(AttribFixture, UnmarkedCardLeavesTheLineEmptyWithoutPausing) {
    Form->show();
    Form->SetPauseScale(1.0);  // a pause would show as a second of waiting and a tick
    Game.CountedSeat = kEast;
    for (CardNo card : {CardNo(0), CardNo(21), CardNo(50), CardNo(-1), CardNo(52)}) {
        Form->StaticText5->setText("ancien");
        Game.ChargedCard = card;
        int ticks = 0;
        const auto seen = RunCharge(Form, Game, Settings, &ticks);
        EXPECT_TRUE(Form->StaticText5->text().isEmpty()) << card;
        EXPECT_EQ(ticks, 0) << card;  // returned without running the event loop
        EXPECT_TRUE(seen.empty()) << card;
    }
}

}  // namespace

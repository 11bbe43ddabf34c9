// Texts the dialogs colour themselves read on the desktop's grounds, light or dark.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "dialogs/About_CL.h"
#include "dialogs/AttribForm_CL.h"
#include "dialogs/Config_CL.h"
#include "dialogs/DialogLook.h"
#include "dialogs/Score_CL.h"
#include "dialogs/Statistics_CL.h"
#include "dialogs/support/PaletteCheck.h"

namespace {

TEST(TextContrast, RatiosOfTheReferenceColours) {
    const struct {
        QColor A, B;
        double Ratio;
    } cases[] = {
        {Qt::black, Qt::white, 21.0},
        {QColor(118, 118, 118), Qt::white, 4.54},  // the lightest grey that reads on white
        {QColor(0, 0, 255), Qt::white, 8.59},
        {QColor(255, 0, 0), Qt::white, 4.00},
        {QColor(90, 90, 90), QColor(90, 90, 90), 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.A.name().toStdString() + " on " + c.B.name().toStdString());
        EXPECT_NEAR(ContrastRatio(c.A, c.B), c.Ratio, 0.01);
        EXPECT_NEAR(ContrastRatio(c.B, c.A), c.Ratio, 0.01);
    }
}

TEST(TextContrast, DarkGroundsLightenTheHueLightGroundsKeepTheDesign) {
    const QColor dark(42, 42, 42), light(239, 239, 239);
    const QColor blue(0, 0, 255), red(255, 0, 0), navy(0, 0, 128);
    EXPECT_EQ(ReadableOn(blue, light), blue);  // already reads
    EXPECT_EQ(ReadableOn(red, light), red);    // 3.5:1, but the light look is the design
    for (const QColor& designed : {blue, red, navy, QColor(Qt::black), QColor(128, 0, 0)}) {
        SCOPED_TRACE(designed.name().toStdString());
        const QColor shown = ReadableOn(designed, dark);
        EXPECT_GE(ContrastRatio(shown, dark), kReadableContrast);
        EXPECT_LT(ContrastRatio(shown, dark), kReadableContrast + 0.5);  // no lighter than needed
        // The same hue: each channel moved toward white by one share.
        if (designed != Qt::black) {
            EXPECT_EQ(shown.hue(), designed.hue());
        }
    }
    EXPECT_EQ(ReadableOn(Qt::yellow, dark), QColor(Qt::yellow));
}

// Every label, radio button and check box of the dialogs, under a palette set before they open.
class DialogContrast : public ::testing::TestWithParam<bool> {
protected:
    // `skip`: texts that stand on a ground of their own, checked by the caller.
    void ExpectReadable(QWidget& dialog, const std::vector<QWidget*>& skip = {}) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        int checked = 0;
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            if (!qobject_cast<QLabel*>(w) && !qobject_cast<QRadioButton*>(w) &&
                !w->inherits("QCheckBox"))
                continue;
            if (std::find(skip.begin(), skip.end(), w) != skip.end()) continue;
            const QColor text = w->palette().color(w->foregroundRole());
            // The red warning of the gains panel keeps its colour on the light look.
            if (!GetParam() && text == DialogLook::kRed) continue;
            SCOPED_TRACE(
                (dialog.objectName() + "/" + w->objectName() + " \"" +
                 (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text() : QString()) + "\" " +
                 text.name() + " on " + GroundUnder(*w).name())
                    .toStdString());
            EXPECT_GE(TextContrast(*w), kReadableContrast);
            ++checked;
        }
        EXPECT_GT(checked, 0);
    }

    TGameState Game;
    TSettings Settings;
};

TEST_P(DialogContrast, EveryDialogTextReads) {
    ScopedAppPalette palette(GetParam() ? DarkPalette() : QApplication::palette());
    Settings.PlayerName = "Marie";
    for (std::size_t s = 0; s < 4; ++s) Game.Seats[s].Points = 100 * int(s);
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        auto* gains = new TAttribForm(&window, Game, Settings);
        Game.RoundWinner = kSouth;
        gains->FormShow();
        ExpectReadable(*gains);
        Game.RoundWinner = kWest;  // a row in black, the winner in the player's blue
        gains->FormShow();
        ExpectReadable(*gains);
    }
    TFormScore score(nullptr, Game, Settings, 3);
    ExpectReadable(score);
    PlayerStatistics none;
    TFormStatistics statistics(nullptr, Settings, none, {});
    ExpectReadable(statistics, {statistics.NoGameLabel});  // over the white plot
    EXPECT_GE(
        ContrastRatio(statistics.NoGameLabel->palette().color(QPalette::WindowText), Qt::white),
        kReadableContrast);
    TFormAbout about(nullptr);
    ExpectReadable(about);
    TFormConfig config(
        nullptr, Settings, Game, [](int) { return QImage(); }, {}, TFormConfig::kGamePage,
        testing::TempDir());
    ExpectReadable(config);
}

INSTANTIATE_TEST_SUITE_P(Palettes, DialogContrast, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

}  // namespace

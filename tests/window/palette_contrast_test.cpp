// The table's texts that stand on the desktop's button face (seat names, status bar, gains
// panel) read under a light and a dark desktop palette, set before the window opens or while
// it is open; the lit seat keeps its yellow.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <optional>

#include "dialogs/AttribForm_CL.h"
#include "dialogs/DialogLook.h"
#include "dialogs/support/PaletteCheck.h"
#include "window/Divers_CL.h"
#include "window/support/WindowFixture.h"

namespace {

enum class When { LightBefore, DarkBefore, DarkWhileOpen };

class PaletteContrast : public WindowTest, public ::testing::WithParamInterface<When> {
protected:
    void ExpectTableTextsRead(bool dark) {
        const QColor face = QApplication::palette().color(QPalette::Button);
        QWidget& table = Window->TableSurface();  // held by the view when drawn larger
        auto* panel = table.findChild<QFrame*>(QStringLiteral("Panel1"));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->palette().color(QPalette::Window), face);  // what the panel paints

        SeatLabelArray seats{};
        const char* names[] = {"SeatWest", "SeatNorth", "SeatEast", "SeatSouth"};
        for (int s = 0; s < kSeatCount; ++s) {
            seats[static_cast<std::size_t>(s)] =
                table.findChild<QLabel*>(QString::fromUtf8(names[s]));
            ASSERT_NE(seats[static_cast<std::size_t>(s)], nullptr);
        }
        ShowSeatLabels(seats, kEast);
        for (int s = 0; s < kSeatCount; ++s) {
            QLabel& label = *seats[static_cast<std::size_t>(s)];
            SCOPED_TRACE(label.objectName().toStdString());
            const QColor text = label.palette().color(QPalette::WindowText);
            if (s == kEast) {
                EXPECT_EQ(text, QColor(255, 255, 0));  // the turn's cue keeps its colour
                EXPECT_TRUE(label.font().bold());
                continue;
            }
            EXPECT_EQ(label.palette().color(QPalette::Window), face);
            EXPECT_GE(ContrastRatio(text, face), kReadableContrast)
                << text.name().toStdString() << " on " << face.name().toStdString();
        }

        for (int i = 0; i < 5; ++i) {
            auto* status = Window->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i));
            ASSERT_NE(status, nullptr);
            EXPECT_GE(TextContrast(*status), kReadableContrast) << "panel " << i;
        }

        int gainsTexts = 0;
        for (QLabel* label : Window->GainsDialog().findChildren<QLabel*>()) {
            const QColor text = label->palette().color(QPalette::WindowText);
            if (!dark && text == DialogLook::kRed) continue;  // the light look's red warning
            EXPECT_GE(TextContrast(*label), kReadableContrast)
                << label->text().toStdString() << " " << text.name().toStdString() << " on "
                << GroundUnder(*label).name().toStdString();
            ++gainsTexts;
        }
        EXPECT_GT(gainsTexts, 0);
    }
};

TEST_P(PaletteContrast, TextsOnTheButtonFaceRead) {
    const When when = GetParam();
    std::optional<ScopedAppPalette> palette;
    if (when == When::DarkBefore) palette.emplace(DarkPalette());
    MakeWindow();
    if (when == When::DarkWhileOpen) {
        // Drawn larger first, where the table's parts take their palette from the view's scene.
        GrabWithScaling(*Window, true);
        palette.emplace(DarkPalette());
        QApplication::processEvents();
    }
    ExpectTableTextsRead(when != When::LightBefore);
}

INSTANTIATE_TEST_SUITE_P(Palettes, PaletteContrast,
                         ::testing::Values(When::LightBefore, When::DarkBefore,
                                           When::DarkWhileOpen),
                         [](const auto& info) {
                             switch (info.param) {
                                 case When::LightBefore:
                                     return "LightBefore";
                                 case When::DarkBefore:
                                     return "DarkBefore";
                                 default:
                                     return "DarkWhileOpen";
                             }
                         });

}  // namespace

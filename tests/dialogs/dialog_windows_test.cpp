// The window-manager hints of the secondary windows: each is a dialog kept above
// its owner, without minimise or maximise buttons, and of a size that cannot change.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <memory>

#include "cards/Textures.h"
#include "dialogs/About_CL.h"
#include "dialogs/Config_CL.h"
#include "dialogs/Score_CL.h"
#include "dialogs/Statistics_CL.h"
#include "dialogs/Talon_CL.h"
#include "dialogs/support/DialogTestSupport.h"

namespace {

// Gives a null QImage whatever number it is asked for, so the settings dialog can be built without
// any picture.
QImage NoTexture(int) { return {}; }

// Each dialog passes through the same checks in one loop, so a new secondary window needs just one
// more entry in the table.
TEST(DialogWindows, EachIsAFixedDialogOwnedByTheGame) {
    TGameState game;
    game.Talon = {51, 0, 19, 33};
    TSettings settings;
    ApplyTextureColor(settings);
    const auto pictures = FlatCardPictures(64, 96);
    const auto bigPictures = FlatCardPictures(82, 123);

    // Make builds the dialog late, because each one needs its own owner. CloseButton is the
    // expected close hint, false for the two talon dialogs.
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<QDialog>(QWidget*)> Make;
        bool CloseButton;
    };
    // The lambdas capture the game, settings and pictures by reference, which holds because they
    // are called within this same scope.
    const std::vector<Case> cases = {
        {"scores", [&](QWidget* o) { return std::make_unique<TFormScore>(o, game, settings); },
         true},
        {"talon 800",
         [&](QWidget* o) {
             return std::make_unique<TFormTalon>(o, game, settings, pictures, false, 800);
         },
         false},
        {"talon 1024",
         [&](QWidget* o) {
             return std::make_unique<TFormTalon>(o, game, settings, bigPictures, false, 1024);
         },
         false},
        {"scores with rounds",
         [&](QWidget* o) { return std::make_unique<TFormScore>(o, game, settings, 3); }, true},
        {"statistics",
         [&](QWidget* o) {
             return std::make_unique<TFormStatistics>(o, settings, PlayerStatistics{},
                                                      [] { return PlayerStatistics{}; });
         },
         true},
        {"about", [](QWidget* o) { return std::make_unique<TFormAbout>(o); }, true},
        {"settings",
         [&](QWidget* o) {
             return std::make_unique<TFormConfig>(o, settings, game, NoTexture,
                                                  [](const std::string&) {});
         },
         true},
    };
    for (const Case& c : cases) {
        // Declared before the dialog, so destroyed after it: the unique_ptr deletes the dialog,
        // which then leaves its parent's children. In the other order the owner would delete it
        // first and the pointer a second time.
        QWidget owner;
        owner.resize(640, 480);
        owner.show();
        std::unique_ptr<QDialog> dialog = c.Make(&owner);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get())) << c.Name;
        const Qt::WindowFlags flags = dialog->windowFlags();
        EXPECT_EQ(dialog->parentWidget(), &owner) << c.Name;
        EXPECT_TRUE(dialog->isWindow()) << c.Name;
        EXPECT_EQ(dialog->windowType(), Qt::Dialog) << c.Name;
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint) << c.Name;
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint) << c.Name;
        EXPECT_TRUE(flags & Qt::WindowTitleHint) << c.Name;
        EXPECT_EQ(bool(flags & Qt::WindowCloseButtonHint), c.CloseButton) << c.Name;
        EXPECT_TRUE(flags & Qt::MSWindowsFixedSizeDialogHint) << c.Name;
        // Equal minimum and maximum sizes are what stop a resize, whatever the window manager
        // makes of the hints.
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << c.Name;
        EXPECT_EQ(dialog->size(), dialog->minimumSize()) << c.Name;
    }
}

}  // namespace

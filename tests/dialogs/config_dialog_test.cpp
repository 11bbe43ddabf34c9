// Widget tests of the configuration dialog, on the offscreen platform.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <vector>

#include "cards/DeckCatalog.h"
#include "dialogs/Config_CL.h"
#include "preferences/Preferences.h"
#include "settings/Windows1252.h"
#include "settings/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Six plain tiles, each of its own colour, stand in for the table textures.
QColor TileColour(int index) { return QColor(40 * index, 250 - 40 * index, 90); }
// An index outside 0 to 5 gives a null image. A tile has one colour throughout, so a single
// sampled pixel tells which index was drawn: tile 3 is (120, 130, 90).
QImage Tile(int index) {
    if (index < 0 || index > 5) return {};
    QImage image(125, 59, QImage::Format_RGB32);
    image.fill(TileColour(index));
    return image;
}

// Tests open a dialog on the fixture's own settings and game state, work its controls by object
// name, and then look at the settings, the reported errors and the "CL.CFG" in a temporary folder.
// The display page tests below build on the same helpers.
class ConfigDialogTest : public ::testing::Test {
protected:
    // The dialog works on settings_ and game_ themselves, so a test sets them before this call and
    // reads the outcome from them afterwards. The error callback captures the fixture, so the
    // dialog must not outlive the test. Waiting for exposure makes sure that the window is up
    // before clicks are sent to it.
    std::unique_ptr<TFormConfig> Open(int page = TFormConfig::kComfortPage) {
        auto form = std::make_unique<TFormConfig>(
            nullptr, settings_, game_, Tile, [this](const std::string& m) { errors_.push_back(m); },
            page, folder_.empty() ? dir_.string() : folder_);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
    // A control by object name; "UpDown1/Up" names a child of a control.
    template <typename W>
    static W* Get(QWidget* form, const char* name) {
        // The search goes down one name at a time: "UpDown1/Up" finds UpDown1 anywhere below the
        // form, then Up below that. A name that is not found leaves null for the rest of the path,
        // and the check then reports the whole path. A control of another type than W is reported
        // in the same way.
        QObject* at = form;
        for (const QString& part : QString::fromUtf8(name).split('/')) {
            at = at ? at->findChild<QObject*>(part) : nullptr;
        }
        W* w = qobject_cast<W*>(at);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void Click(QWidget* form, const char* name) {
        QTest::mouseClick(Get<QAbstractButton>(form, name), Qt::LeftButton);
    }
    // The point lies near the middle of a 125 x 59 tile. As the tiles are flat, its colour
    // identifies the texture on show.
    static QColor PreviewColour(QWidget* form) {
        return Get<QLabel>(form, "Image1")->pixmap().toImage().pixelColor(60, 30);
    }
    // A file that does not exist reads as an empty vector, so a test that compares two reads
    // should also check the size.
    static Bytes Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    TSettings settings_;
    TGameState game_;
    // The order of these three matters, since members are initialised as declared: dir_ refers to
    // the path inside temp_, and cfg_ is built from dir_.
    TempFolder temp_{"cl_config_"};
    const fs::path& dir_ = temp_.Path();
    const fs::path cfg_ = dir_ / "CL.CFG";
    // While this is empty the dialog writes to the temporary folder; a test sets it before Open to
    // send the file elsewhere.
    std::string folder_;
    std::vector<std::string> errors_;
};

TEST_F(ConfigDialogTest, EachEntryPointShowsItsPage) {
    for (int page :
         {TFormConfig::kComfortPage, TFormConfig::kGamePage, TFormConfig::kDisplayPage}) {
        auto form = Open(page);
        auto* tabs = Get<QTabWidget>(form.get(), "PageControl1");
        EXPECT_EQ(tabs->currentIndex(), page);
        EXPECT_EQ(tabs->tabText(0), " Confort ");
        EXPECT_EQ(tabs->tabText(1), "Options du jeu");
        EXPECT_EQ(tabs->tabText(2), "Affichage");
        EXPECT_EQ(tabs->geometry(), QRect(12, 8, 453, 237));
        EXPECT_EQ(form->windowTitle(), "Configuration du jeu");
        EXPECT_EQ(form->size(), QSize(476, 289));
    }
}

TEST_F(ConfigDialogTest, OpensCentredOnItsParent) {
    QWidget main;
    main.setGeometry(20, 30, 700, 500);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    TFormConfig form(&main, settings_, game_, Tile, {}, TFormConfig::kComfortPage, dir_.string());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Centres are rounded to whole pixels, so a distance of up to 2, horizontal and vertical parts
    // added, still counts as centred.
    const QPoint offset = form.geometry().center() - main.geometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

TEST_F(ConfigDialogTest, FillsTheControlsFromTheSettings) {
    settings_.SoundOn = false;
    settings_.PlayerName = "Zoé";
    settings_.CardDelay = 15;
    settings_.PlayerDelay = 1;
    settings_.TextureIndex = 4;
    // The multiplier is stored as the factor itself, while the button names count on: Mise2 stands
    // for 2 but Mise3 for 4. The points choice below is an index from 0, so 3 checks Point4.
    settings_.StakeMultiplier = 2;
    settings_.StartPointsChoice = 3;
    settings_.ConfirmSaveOnStop = false;
    settings_.ShowOpponentCards = true;
    settings_.AutoPass = true;
    auto form = Open();
    QWidget* f = form.get();
    EXPECT_FALSE(Get<QCheckBox>(f, "Sound")->isChecked());
    EXPECT_EQ(Get<QLineEdit>(f, "NameEdit")->text(), QString::fromUtf8("Zoé"));
    EXPECT_EQ(Get<QSlider>(f, "BarSelect")->value(), 15);
    EXPECT_EQ(Get<QSlider>(f, "BarPlay")->value(), 1);
    EXPECT_EQ(Get<QSlider>(f, "BarPlay")->minimum(), 1);
    EXPECT_EQ(Get<QSlider>(f, "BarPlay")->maximum(), 15);
    EXPECT_EQ(Get<TUpDown>(f, "UpDown1")->Position(), 4);
    EXPECT_EQ(PreviewColour(f), TileColour(4));
    EXPECT_TRUE(Get<QRadioButton>(f, "Mise2")->isChecked());
    EXPECT_TRUE(Get<QRadioButton>(f, "Point4")->isChecked());
    EXPECT_FALSE(Get<QCheckBox>(f, "CheckSavePlay")->isChecked());
    EXPECT_TRUE(Get<QCheckBox>(f, "VisuCard")->isChecked());
    EXPECT_TRUE(Get<QCheckBox>(f, "CheckAuto_Play")->isChecked());
    EXPECT_EQ(Get<QCheckBox>(f, "CheckSavePlay")->text(),
              QString::fromUtf8("Confirmation sauvegarde sur arrèt de la  partie"));
}

TEST_F(ConfigDialogTest, LocksFollowTheGameSituation) {
    struct Case {
        const char* what;
        bool gameOpen, dealt;
        bool groupsEnabled, uncheckedEnabled;
    };
    // The locks tighten in two steps. In an open game the groups stay enabled but the unchecked
    // choices are disabled, so the choice made cannot be changed; once the round is dealt the
    // whole groups are disabled.
    const Case cases[] = {
        {"no game", false, false, true, true},
        {"game open, not dealt", true, false, true, false},
        {"round dealt", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game_.GameOpen = c.gameOpen;
        game_.Dealt = c.dealt;
        auto form = Open(TFormConfig::kGamePage);
        QWidget* f = form.get();
        EXPECT_EQ(Get<QGroupBox>(f, "GroupBox1")->isEnabled(), c.groupsEnabled);
        EXPECT_EQ(Get<QGroupBox>(f, "GroupBox4")->isEnabled(), c.groupsEnabled);
        // Defaults: stake 1 (Mise1) and 1000 points (Point1) are the checked ones.
        EXPECT_EQ(Get<QRadioButton>(f, "Mise1")->isEnabled(), c.groupsEnabled);
        EXPECT_EQ(Get<QRadioButton>(f, "Point1")->isEnabled(), c.groupsEnabled);
        for (const char* name : {"Mise2", "Mise3", "Point2", "Point3", "Point4"}) {
            // Qt reports a widget as disabled when its parent is, so a button in a disabled group
            // gives false whatever its own state. That is why both conditions are combined.
            EXPECT_EQ(Get<QRadioButton>(f, name)->isEnabled(),
                      c.groupsEnabled && c.uncheckedEnabled)
                << name;
        }
    }
}

TEST_F(ConfigDialogTest, EightThousandPointsAndFourTimesTheStakesBetweenGames) {
    game_.NewGame = true;
    game_.GameOpen = false;
    // The seats hold a known amount before the choice is changed, so the loop at the end would
    // notice a dialog that wrote to them.
    for (TSeatState& seat : game_.Seats) seat.Points = 1000;
    auto form = Open(TFormConfig::kGamePage);
    Click(form.get(), "Point4");
    Click(form.get(), "Mise3");
    Click(form.get(), "OkButton");
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(settings_.StartPointsChoice, 3);
    EXPECT_EQ(settings_.StakeMultiplier, 4);
    // The dialog changes the settings only; the sequencer gives the seats
    // their new starting amount (tests/engine/sequencer_test.cpp).
    for (const TSeatState& seat : game_.Seats) EXPECT_EQ(seat.Points, 1000);
}

TEST_F(ConfigDialogTest, NameOfNineteenCharactersIsTakenTwentyIsDropped) {
    const QString nineteen = QString::fromUtf8("Éléonore-Françoise1");  // 19 characters, 23 bytes
    ASSERT_EQ(nineteen.size(), 19);
    {
        auto form = Open();
        auto* edit = Get<QLineEdit>(form.get(), "NameEdit");
        edit->setText(nineteen);  // typed keys would be ASCII only
        Click(form.get(), "OkButton");
        // PlayerName holds UTF-8, where each accented letter takes two bytes. The name is still
        // accepted, so the limit counts characters and not bytes.
        EXPECT_EQ(settings_.PlayerName, nineteen.toStdString());
    }
    {
        auto form = Open();
        auto* edit = Get<QLineEdit>(form.get(), "NameEdit");
        edit->setFocus();
        // This second dialog opens with the name stored by the first. The cursor goes to the end
        // without selecting, so the typed letter is added and does not replace the text.
        edit->end(false);
        QTest::keyClicks(edit, "x");  // now 20 characters
        Click(form.get(), "OkButton");
        // A name that is too long does not stop Ok and is not reported: the dialog closes as
        // accepted and the former name stays.
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(settings_.PlayerName, nineteen.toStdString());
        EXPECT_TRUE(errors_.empty());
    }
}

// A name holding a control character (pasted, since no key types one) is not taken: no saved
// game can then carry one, which the saved-game reader refuses.
TEST_F(ConfigDialogTest, ANameWithAControlCharacterIsDropped) {
    settings_.PlayerName = "Zoé";
    // The samples hold a tab, an escape and a delete character, from both ends of the ASCII
    // control codes. The name must be dropped whole and not merely stripped: "Zo" with U+007F
    // removed would be stored as "Zo", and the check for the old "Zoé" would fail.
    for (const char* pasted : {"Zo\té", "Zoé\x1B", "Zo\x7F"}) {
        SCOPED_TRACE(pasted);
        auto form = Open();
        Get<QLineEdit>(form.get(), "NameEdit")->setText(QString::fromUtf8(pasted));
        Click(form.get(), "OkButton");
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(settings_.PlayerName, "Zoé");
    }
}

TEST_F(ConfigDialogTest, UpDownRedrawsThePreviewAndCancelChangesNothing) {
    settings_.TextureIndex = 2;
    // The colour is first brought in line with texture 2, so that the comparison after Cancel
    // covers a matching pair of index and colour.
    ApplyTextureColor(settings_);
    const Rgb colour = settings_.TextureColor;
    auto form = Open();
    QWidget* f = form.get();
    EXPECT_EQ(PreviewColour(f), TileColour(2));
    Click(f, "UpDown1/Up");
    EXPECT_EQ(PreviewColour(f), TileColour(3));
    // One step up and two down lead from 2 over 3 and 2 to 1, so Cancel is tested with the preview
    // on a texture other than the stored one.
    Click(f, "UpDown1/Down");
    Click(f, "UpDown1/Down");
    EXPECT_EQ(PreviewColour(f), TileColour(1));
    Click(f, "Sound");
    Click(f, "CancelButton");
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(settings_.TextureIndex, 2);
    EXPECT_EQ(settings_.TextureColor, colour);
    EXPECT_TRUE(settings_.SoundOn);
    EXPECT_FALSE(fs::exists(cfg_));
}

TEST_F(ConfigDialogTest, UpDownStopsAtBothEnds) {
    settings_.TextureIndex = 5;
    auto form = Open();
    Click(form.get(), "UpDown1/Up");
    EXPECT_EQ(Get<TUpDown>(form.get(), "UpDown1")->Position(), 5);
    // Five clicks lead from 5 to 0; the other two must neither go below 0 nor wrap round to 5.
    for (int i = 0; i < 7; ++i) Click(form.get(), "UpDown1/Down");
    EXPECT_EQ(Get<TUpDown>(form.get(), "UpDown1")->Position(), 0);
    EXPECT_EQ(PreviewColour(form.get()), TileColour(0));
    Click(form.get(), "OkButton");
    EXPECT_EQ(settings_.TextureIndex, 0);
    // The stored colour comes with the settings' own texture table and not from the preview
    // picture, whose tile 0 is (0, 250, 90) in this test.
    EXPECT_EQ(settings_.TextureColor, (Rgb{208, 148, 96}));
}

TEST_F(ConfigDialogTest, TheTextureUpDownTakesTheArrowKeys) {
    settings_.TextureIndex = 2;
    auto form = Open();
    auto* upDown = Get<TUpDown>(form.get(), "UpDown1");
    EXPECT_TRUE(upDown->focusPolicy() & Qt::TabFocus);
    // The unfocused colour has to be read before setFocus(), as it is the reference for both the
    // change and the return to normal.
    const QColor plain = upDown->UpButton()->palette().color(QPalette::Button);
    form->activateWindow();
    // A widget has the keyboard focus only while its window is active, so hasFocus() below depends
    // on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    upDown->setFocus();
    ASSERT_TRUE(upDown->hasFocus());
    // The focus shows on both arrows.
    EXPECT_NE(upDown->UpButton()->palette().color(QPalette::Button), plain);
    EXPECT_EQ(upDown->DownButton()->palette().color(QPalette::Button),
              upDown->UpButton()->palette().color(QPalette::Button));
    // Right and Up add one, Left and Down take one away. Starting from 2 the positions are 3, 4, 3
    // and 2, each a result of the step before.
    const std::vector<std::pair<Qt::Key, int>> steps = {
        {Qt::Key_Right, 3}, {Qt::Key_Up, 4}, {Qt::Key_Left, 3}, {Qt::Key_Down, 2}};
    for (const auto& [key, position] : steps) {
        QTest::keyClick(upDown, key);
        EXPECT_EQ(upDown->Position(), position) << key;
        EXPECT_EQ(PreviewColour(form.get()), TileColour(position)) << key;
    }
    form->findChild<QWidget*>(QStringLiteral("OkButton"))->setFocus();
    EXPECT_EQ(upDown->UpButton()->palette().color(QPalette::Button), plain);
}

TEST_F(ConfigDialogTest, TitleBarCloseIsCancel) {
    game_.NewGame = true;
    game_.Seats[0].Points = 5;
    auto form = Open(TFormConfig::kGamePage);
    Click(form.get(), "Point3");
    // close() sends the same close event as the title bar button. It must end like Cancel: the
    // click on Point3 is forgotten and no file is written.
    form->close();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(settings_.StartPointsChoice, 0);
    EXPECT_EQ(game_.Seats[0].Points, 5);
    EXPECT_FALSE(fs::exists(cfg_));
}

TEST_F(ConfigDialogTest, OkWithoutChangesRewritesTheConfigFile) {
    {
        // The 40 bytes exceed the 36 that the dialog writes. If the file were overwritten in place
        // and not cut, the last four bytes would remain and the comparison below would fail.
        std::ofstream out(cfg_, std::ios::binary);
        out << std::string(40, '\x07');  // a longer, older file
    }
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    // Dating the file back a whole day makes the later time check independent of how finely the
    // file system records times.
    fs::last_write_time(cfg_, old);
    auto form = Open();
    Click(form.get(), "OkButton");
    const SettingsBytes expected = SettingsToBytes(settings_);
    EXPECT_EQ(Read(cfg_), Bytes(expected.begin(), expected.end()));
    EXPECT_GT(fs::last_write_time(cfg_), old);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(ConfigDialogTest, WriteErrorIsReportedAndTheDialogStillCloses) {
    // The stream is a temporary that closes at the end of the statement, so the file exists on
    // disk before the dialog tries to use its path as a folder.
    std::ofstream(dir_ / "blocker") << "x";
    folder_ = (dir_ / "blocker").string();  // a file where the folder should be
    auto form = Open();
    Click(form.get(), "Sound");
    Click(form.get(), "OkButton");
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Exactly one report is expected. The failed write does not undo the choice: the sound is off
    // in the settings for the rest of the run.
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], kSettingsWriteError);
    EXPECT_FALSE(settings_.SoundOn);
}

// The grabbed picture: the preview shows the texture, the first choice of a group is blue.
TEST_F(ConfigDialogTest, GrabbedPictureShowsPreviewAndBlueChoices) {
    settings_.TextureIndex = 1;
    auto comfort = Open(TFormConfig::kComfortPage);
    const QImage page0 = comfort->grab().toImage();
    auto* preview = Get<QLabel>(comfort.get(), "Image1");
    // The grab covers the whole dialog, so the centre of the preview has to be converted from the
    // label's coordinates to those of the dialog.
    const QPoint centre = preview->mapTo(comfort.get(), preview->rect().center());
    EXPECT_EQ(page0.pixelColor(centre), TileColour(1));

    auto options = Open(TFormConfig::kGamePage);
    const QImage page1 = options->grab().toImage();
    // Cuts the control's rectangle out of the grabbed page and looks for one clearly blue pixel.
    // The thresholds leave a margin because smoothed text rarely has the pure text colour at its
    // edges.
    auto blueIn = [&](const char* name) {
        auto* w = Get<QWidget>(options.get(), name);
        const QImage part = page1.copy(QRect(w->mapTo(options.get(), QPoint(0, 0)), w->size()));
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x) {
                const QColor c = part.pixelColor(x, y);
                if (c.blue() > 150 && c.red() < 90 && c.green() < 90) return true;
            }
        return false;
    };
    EXPECT_TRUE(blueIn("Mise1"));
    EXPECT_TRUE(blueIn("Point1"));
    // The second choice is the counter-check: without it, blue drawn on every choice would pass as
    // well.
    EXPECT_FALSE(blueIn("Mise2"));
    // The pictures are saved only if the variable names a folder; the checks above do not depend
    // on it.
    if (const QByteArray out = qgetenv("CL_SCREENSHOT_DIR"); !out.isEmpty()) {
        page0.save(QString::fromUtf8(out) + "/config_page0.png");
        page1.save(QString::fromUtf8(out) + "/config_page1.png");
    }
}

}  // namespace

namespace {

// The rows that `widget` paints itself (its own drawing on a transparent picture, without
// its background), in the coordinates of `frame`.
std::pair<int, int> PaintedRows(QWidget* widget, QWidget* frame) {
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Empty render flags leave out both the window background and the child widgets, which the
    // default flags would draw. What remains opaque is the widget's own painting.
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) {
                // The first painted pixel settles a row, and the break moves on to the next one.
                // first is set once, while last moves down with each painted row.
                if (first < 0) first = y;
                last = y;
                break;
            }
    const int top = widget->mapTo(frame, QPoint()).y();
    return {top + first, top + last};
}

// The captions around the two delay bars keep clear of the bars' ticks: "Délai entre
// chaque joueur" above the lower bar, "Min" and "Max" below the upper one.
TEST_F(ConfigDialogTest, DelayCaptionsStayClearOfTheTicks) {
    auto form = Open(TFormConfig::kComfortPage);
    QWidget* frame = Get<QWidget>(form.get(), "BarSelect")->parentWidget();
    const auto upper = PaintedRows(Get<QWidget>(form.get(), "BarSelect"), frame);
    const auto lower = PaintedRows(Get<QWidget>(form.get(), "BarPlay"), frame);
    // A bar that painted nothing would give -1 for both rows and so two equal ends. The test stops
    // here in that case, as the comparisons below would mean nothing.
    ASSERT_LT(upper.first, upper.second);
    auto textRows = [&](const char* name) {
        auto* label = Get<QLabel>(form.get(), name);
        // The rectangle is relative to the baseline, so its top is normally negative. Adding it to
        // the baseline gives the rows the letters cover, which is tighter than the label's own
        // height.
        const QRect ink = label->fontMetrics().boundingRect(label->text());
        // The text is taken as vertically centred: a label 17 high with a font height of 13 and an
        // ascent of 10 has its baseline 2 + 10 = 12 below its top. label->y() counts from the
        // label's parent, so the captions must share the parent of the bars.
        const int baseline = label->y() + label->fontMetrics().ascent() +
                             (label->height() - label->fontMetrics().height()) / 2;
        return std::pair<int, int>{baseline + ink.top(), baseline + ink.bottom()};
    };
    // The + 1 asks for at least one free row: with the last tick on row 50 the text may start on
    // row 52 but not on 51.
    for (const char* name : {"Label5", "Label6"})
        EXPECT_GT(textRows(name).first, upper.second + 1) << name << " under the upper bar";
    EXPECT_LT(textRows("Label2").second + 1, lower.first) << "caption over the lower bar";
    EXPECT_GT(textRows("Label2").first, upper.second + 1) << "caption under the upper bar";
}

}  // namespace

namespace {

// "Affichage": the installed French decks with their previews, the two choices, and the
// preferences they make, which never reach "CL.CFG".
class DisplayPageTest : public ConfigDialogTest {
protected:
    static bool Checked(QWidget* form, const char* name) {
        return Get<QAbstractButton>(form, name)->isChecked();
    }
    // Previews may appear some time after the dialog does, so this processes events until the form
    // reports one for every deck, or gives up after 60 seconds.
    static bool WaitForPreviews(TFormConfig& form, const std::vector<DeckEntry>& decks) {
        return QTest::qWaitFor(
            [&] {
                return std::all_of(decks.begin(), decks.end(),
                                   [&](const DeckEntry& d) { return form.PreviewShown(d.Id); });
            },
            60000);
    }
    const std::vector<DeckEntry> decks_ = DeckCatalog().InstalledDecks();
};

TEST_F(DisplayPageTest, EveryInstalledFrenchDeckWithItsPreviewTheDefaultChecked) {
    ASSERT_EQ(decks_.size(), 4u);  // gnome-cards-data is a build dependency
    auto form = Open(TFormConfig::kDisplayPage);
    QWidget* f = form.get();
    EXPECT_EQ(form->CheckedDeck(), "ancient_french");
    EXPECT_TRUE(Checked(f, "Deck_ancient_french"));
    EXPECT_EQ(Get<QRadioButton>(f, "Deck_ancient_french")->text(),
              QString::fromUtf8("Ancien français"));
    EXPECT_TRUE(Checked(f, "Animations"));
    EXPECT_TRUE(Checked(f, "ScaleTable"));
    EXPECT_EQ(Get<QCheckBox>(f, "ScaleTable")->text(),
              QString::fromUtf8("Agrandir la table avec la fenêtre"));

    // The label pictures are read below, so this wait has to come first and must stop the test if
    // it fails.
    ASSERT_TRUE(WaitForPreviews(*form, decks_));
    // Each preview is its own deck's hearts: red ink on white cards, unlike its neighbours.
    std::vector<QImage> previews;
    for (const DeckEntry& deck : decks_) {
        SCOPED_TRACE(deck.Id.toStdString());
        auto* label = Get<QLabel>(f, ("DeckPreview_" + deck.Id.toStdString()).c_str());
        const QImage preview = label->pixmap().toImage();
        // The size is measured independently of the device pixel ratio, so a preview drawn with
        // more pixels for a dense screen still counts as 74 x 48.
        EXPECT_EQ(preview.deviceIndependentSize().toSize(), QSize(74, 48));
        int red = 0;
        for (int y = 0; y < preview.height(); ++y)
            for (int x = 0; x < preview.width(); ++x) {
                const QColor c = preview.pixelColor(x, y);
                // The condition adds 0 or 1, so red counts the fully opaque, strongly red pixels.
                // A blank or still missing drawing stays below the limit.
                red += c.alpha() == 255 && c.red() > 150 && c.green() < 90 && c.blue() < 90;
            }
        EXPECT_GT(red, 40);
        previews.push_back(preview);
        // Its deck's radio button lies to its right, clear of it.
        EXPECT_GT(Get<QWidget>(f, ("Deck_" + deck.Id.toStdString()).c_str())->x(),
                  label->geometry().right());
    }
    for (std::size_t i = 1; i < previews.size(); ++i) EXPECT_NE(previews[i], previews[0]) << i;
    // No two controls of the page overlap, and every one lies inside its frame.
    QWidget* frame = Get<QWidget>(f, "GroupBox5");
    // Only direct children are compared, since the inner parts of a control naturally lie on top
    // of it.
    const QList<QWidget*> controls = frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* a : controls) {
        EXPECT_TRUE(frame->rect().contains(a->geometry())) << a->objectName().toStdString();
        for (QWidget* b : controls) {
            if (a == b) continue;
            EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                << a->objectName().toStdString() << " over " << b->objectName().toStdString();
        }
    }
    // A second dialog shows them at once: each is drawn once in the program's run.
    auto again = Open(TFormConfig::kDisplayPage);
    for (const DeckEntry& deck : decks_) EXPECT_TRUE(again->PreviewShown(deck.Id));

    const QImage page = form->grab().toImage();
    if (const QByteArray out = qgetenv("CL_SCREENSHOT_DIR"); !out.isEmpty())
        page.save(QString::fromUtf8(out) + "/config_page2.png");
}

TEST_F(DisplayPageTest, TheDeckIsKeptAcrossARestartAndCfgStaysByteForByte) {
    // The cases below need two decks besides the default one.
    ASSERT_GE(decks_.size(), 3u);
    const QString preferencesFile = QString::fromStdString((dir_ / "corbelune.conf").string());
    // Ok with nothing changed: the reference bytes of "CL.CFG".
    {
        auto form = Open(TFormConfig::kDisplayPage);
        // Open has already shown the dialog, so SetPreferences must also update controls that are
        // on screen.
        form->SetPreferences(UserPreferences{});
        Click(form.get(), "OkButton");
        EXPECT_EQ(form->ChosenPreferences(), UserPreferences{});
    }
    const Bytes reference = Read(cfg_);
    // A missing file reads as empty, and two empty reads would compare equal. The size check makes
    // sure that the reference was really written.
    ASSERT_EQ(reference.size(), 36u);

    struct Case {
        const char* What;
        const char* Click;  // the control clicked on "Affichage"
        QString Deck;
    };
    const Case cases[] = {
        {"radio button", "Deck_paris", QStringLiteral("paris")},
        {"preview", "DeckPreview_guyenne-classic", QStringLiteral("guyenne-classic")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        UserPreferences given;
        // The page has no control for full screen. A value other than the default shows that the
        // dialog hands back fields it does not edit and does not reset them.
        given.FullScreen = true;
        {
            auto form = Open(TFormConfig::kDisplayPage);
            form->SetPreferences(given);
            // A preview is a label and not a button, so the Click helper cannot be used here.
            QTest::mouseClick(Get<QWidget>(form.get(), c.Click), Qt::LeftButton);
            // Animations are on by default, so this one click turns them off.
            Click(form.get(), "Animations");
            Click(form.get(), "OkButton");
            const UserPreferences chosen = form->ChosenPreferences();
            EXPECT_EQ(chosen.Deck, c.Deck);
            EXPECT_FALSE(chosen.Animations);
            EXPECT_TRUE(chosen.ScaleTable);
            EXPECT_TRUE(chosen.FullScreen);  // not the dialog's to change
            // What the window does with them: writes the preferences file.
            ASSERT_TRUE(SavePreferences(chosen, preferencesFile));
        }
        // Ok has written "CL.CFG" again. Equal bytes show that neither the deck nor the animation
        // choice found its way into it.
        EXPECT_EQ(Read(cfg_), reference);
        QFile file(preferencesFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains(c.Deck.toUtf8()));

        // The next run of the program reads them back, and the dialog shows them again.
        const UserPreferences loaded = LoadPreferences(preferencesFile);
        EXPECT_EQ(loaded.Deck, c.Deck);
        auto form = Open(TFormConfig::kDisplayPage);
        form->SetPreferences(loaded);
        // Both choices come from the file alone here: this is a new dialog, and it was given
        // nothing but the loaded preferences.
        EXPECT_EQ(form->CheckedDeck(), c.Deck);
        EXPECT_FALSE(Checked(form.get(), "Animations"));
        // Cancel gives back what was given, whatever was clicked.
        Click(form.get(), "Deck_ancient_french");
        Click(form.get(), "CancelButton");
        EXPECT_EQ(form->ChosenPreferences(), loaded);
    }
}

TEST_F(DisplayPageTest, ADeckNotOfTheCatalogueShowsTheDefault) {
    // An id must match a catalogue entry as a whole. A path that merely contains a known id, such
    // as "../paris", is not taken for that deck.
    for (const char* deck : {"anglo", "../paris", "/usr/share/aisleriot/cards/paris.svgz", ""}) {
        SCOPED_TRACE(deck);
        UserPreferences given;
        given.Deck = QString::fromUtf8(deck);
        auto form = Open(TFormConfig::kDisplayPage);
        form->SetPreferences(given);
        EXPECT_EQ(form->CheckedDeck(), "ancient_french");
        Click(form.get(), "OkButton");
        // Ok returns the deck that is checked, so an unknown id is replaced by the default and not
        // handed back to be saved again.
        EXPECT_EQ(form->ChosenPreferences().Deck, "ancient_french");
    }
}

}  // namespace

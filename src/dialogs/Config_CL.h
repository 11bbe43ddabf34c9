#pragma once

#include <QDialog>
#include <QImage>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cards/DeckCatalog.h"
#include "engine/Const_CL.h"
#include "preferences/Preferences.h"
#include "settings/Settings_CL.h"

class ArtWorker;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QToolButton;

// A horizontal up-down: two arrow buttons that step a position within a range, without
// wrapping around and without a text of its own.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    TUpDown(int min, int max, QWidget* parent);
    int Position() const { return position_; }
    void SetPosition(int position);
    QToolButton* DownButton() const { return down_; }
    QToolButton* UpButton() const { return up_; }

signals:
    // Either arrow was pressed (also at an end of the range, where the position stays).
    void Clicked(int position);

protected:
    // The arrow keys step as the buttons do: left and down back, right and up on.
    void keyPressEvent(QKeyEvent* event) override;
    // With the keyboard focus both arrows take the highlight colour.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Step(int delta);
    void ShowFocus(bool focused);
    int min_, max_, position_;
    QToolButton* down_;
    QToolButton* up_;
};

// The picture of a table texture by index (0..5); a null image draws nothing.
using TextureSource = std::function<QImage(int)>;

// "Configuration du jeu": edits the settings on two pages, writes them and "CL.CFG" on Ok
// only. The stake and starting-amount choices are locked while a game is under way.
// A third page, "Affichage", edits the preferences that "CL.CFG" has no room for: the deck
// among the installed French decks, each shown by a few of its cards, the animations and the
// table growing with the window. The dialog only edits them: its owner gives them with
// SetPreferences before exec() and, after Ok, takes ChosenPreferences() to keep and write.
class TFormConfig : public QDialog {
    Q_OBJECT
public:
    static constexpr int kComfortPage = 0;
    static constexpr int kGamePage = 1;
    static constexpr int kDisplayPage = 2;

    // `configFolder` is where "CL.CFG" is written (empty: the working directory).
    TFormConfig(QWidget* parent, TSettings& settings, const TGameState& game, TextureSource textures,
                ErrorSink onError, int page = kComfortPage, std::string configFolder = "");
    ~TFormConfig() override;

    // The preferences shown on "Affichage"; a deck not installed or unknown shows the default.
    void SetPreferences(const UserPreferences& preferences);
    // Those given, with the choices of "Affichage" once Ok was pressed (FullScreen as given).
    UserPreferences ChosenPreferences() const { return preferences_; }
    // The deck checked on "Affichage" (empty when none is installed).
    QString CheckedDeck() const;
    // Whether the preview of a deck has been drawn (they are drawn away from the GUI thread).
    bool PreviewShown(const QString& deckId) const;

    void OkButtonClick();
    void CancelButtonClick();
    void UpDown1Click();

private:
    void BuildComfortPage(QWidget* page);
    void BuildGamePage(QWidget* page);
    void BuildDisplayPage(QWidget* page);
    void ShowPreview(const QString& deckId, const QImage& preview);
    void Fill();
    void DrawPreview(int textureIndex);

    TSettings& settings_;
    const TGameState& game_;
    TextureSource textures_;
    ErrorSink onError_;
    std::string configFolder_;

    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QCheckBox* Sound = nullptr;
    QLineEdit* NameEdit = nullptr;
    TUpDown* UpDown1 = nullptr;
    QLabel* Image1 = nullptr;
    QSlider* BarSelect = nullptr;
    QSlider* BarPlay = nullptr;
    QCheckBox* CheckAuto_Play = nullptr;
    QCheckBox* CheckSavePlay = nullptr;
    QCheckBox* VisuCard = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    std::array<QRadioButton*, 3> Mises{};
    std::array<QRadioButton*, 4> Points{};

    // "Affichage".
    UserPreferences preferences_;
    const DeckCatalog catalog_;
    std::vector<DeckEntry> decks_;  // the installed ones, in catalogue order
    QButtonGroup* DeckGroup = nullptr;
    std::vector<QRadioButton*> DeckChoices;
    std::vector<QLabel*> DeckPreviews;
    QLabel* NoDeck = nullptr;
    QCheckBox* Animations = nullptr;
    QCheckBox* ScaleTable = nullptr;
    // Draws the previews not yet drawn; last, so that it stops before the rest goes.
    std::unique_ptr<ArtWorker> previewWorker_;
};

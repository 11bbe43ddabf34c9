// The controls and menus of the main window, at the places of its form; the
// card picture file and the screen layout move several of them afterwards.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

#include "cards/Textures.h"

#include "cards/ArtPaths.h"
#include "cards/DisplayLG.h"
#include "window/AppSetup.h"
#include "window/Main_CL.h"
#include "window/RoundedFrame.h"
#include "window/SeatBadge.h"
#include "window/StatusLine.h"
#include "window/SystemMenu.h"
#include "window/TableScaler.h"
#include "window/WindowAccessible.h"

// The client area: the board texture and, at every paint, the screen check.
class TBoardSurface final : public QWidget {
public:
    TBoardSurface(TForm_CL& form, QWidget* parent) : QWidget(parent), form_(form) {}

protected:
    void paintEvent(QPaintEvent* event) override { form_.FormPaint(*this, *event); }

private:
    TForm_CL& form_;
};

namespace {

constexpr int kCompassCornerSize = 40;  // the compass panel's corner ellipse
constexpr std::array<int, 4> kStatusPanelWidths = {150, 110, 110, 110};
constexpr int kStatusMessageMs = 6000;
constexpr std::array<int, 5> kCounterTops = {44, 84, 124, 164, 204};
constexpr std::array<const char*, 5> kCounterNames = {"ScoreDC", "ScoreVT", "ScoreDP", "ScoreRC",
                                                      "ScoreSC"};
// Seat-label places on the compass panel, by Seat; South's left follows the name.
constexpr std::array<QPoint, 4> kSeatLabelPlaces = {QPoint(11, 67), QPoint(70, 27), QPoint(124, 67),
                                                    QPoint(80, 108)};

QLabel* MakePicture(QWidget* parent, const char* name, const QRect& geometry) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(geometry);
    return label;
}

}  // namespace

// The window's ground is the desktop's button face, and its texts (status bar, compass panel,
// gains panel) the colour the desktop writes on that face.
void TForm_CL::ApplyFacePalette() {
    const QPalette desktop = QApplication::palette();
    QPalette face = palette();
    face.setColor(QPalette::Window, desktop.color(QPalette::Button));
    face.setColor(QPalette::WindowText, desktop.color(QPalette::ButtonText));
    setPalette(face);
}

void TForm_CL::CreateControls() {
    resize(577, 499 + kStatusBarHeight + 20);
    ApplyFacePalette();

    Surface = new TBoardSurface(*this, this);
    Surface->setObjectName(QStringLiteral("ClientArea"));
    // The table is a window of its own for a moment whenever it moves into or out of the view
    // that draws it larger: its parts keep reporting their places on the screen meanwhile.
    ReportScreenRects(*Surface);
    setCentralWidget(Surface);
    // The board holds the keyboard focus, so that the menu bar, once walked with
    // the keyboard, gives it back (the window's keys are read by its filter).
    Surface->setFocusPolicy(Qt::StrongFocus);
    Surface->setFocus();
    // Larger windows draw this client area larger, the texture around it.
    Scaler_ = std::make_unique<TableScaler>(*this, *Surface, [this] {
        if (TexturePixmapIndex != Settings.TextureIndex || TexturePixmap.isNull()) {
            TexturePixmap = QPixmap::fromImage(TextureImage(Settings.TextureIndex));
            TexturePixmapIndex = Settings.TextureIndex;
        }
        return TexturePixmap;
    });
    Scaler_->OnFacesChanged([this] {
        if (!Board_) return;
        Board_->RefreshSeatLabels();
        for (QLabel* label : SeatLabels)
            if (label) label->adjustSize();
    });

    Image1 = MakePicture(Surface, "Image1", QRect(228, 172, 137, 89));

    for (std::size_t k = 0; k < Counters.size(); ++k) {
        Counters[k] = new TDisplayLG(Surface);
        Counters[k]->setObjectName(QString::fromUtf8(kCounterNames[k]));
        Counters[k]->setGeometry(24, kCounterTops[k], 65, 25);
    }

    Display_Player = new TStatusLine(Surface);
    Display_Player->setObjectName(QStringLiteral("Display_Player"));
    Display_Player->setGeometry(310, 32, 69, 13);
    Display_Player->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    Panel1 = new TRoundedFrame(Surface, kCompassCornerSize);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(128, 324, 169, 137);
    Panel1->setFont(AppFont(13));
    Boussole = MakePicture(Panel1, "Boussole", QRect(58, 47, 54, 55));
    SigleWest = MakePicture(Panel1, "SigleWest", QRect(23, 42, 20, 20));
    SigleNorth = MakePicture(Panel1, "SigleNorth", QRect(76, 4, 20, 20));
    SigleEast = MakePicture(Panel1, "SigleEast", QRect(127, 42, 20, 20));
    new TSeatBadge(*SigleWest, QStringLiteral("O"));
    new TSeatBadge(*SigleNorth, QStringLiteral("N"));
    new TSeatBadge(*SigleEast, QStringLiteral("E"));
    // Pictures are named for a screen reader, which reads no picture.
    SigleWest->setAccessibleName(tr("Pastille Ouest"));
    SigleNorth->setAccessibleName(tr("Pastille Nord"));
    SigleEast->setAccessibleName(tr("Pastille Est"));
    Image1->setAccessibleName(tr("Plateau des cinq cases"));

    ButtonValid = new QPushButton(QStringLiteral("Valider"), Surface);
    ButtonValid->setObjectName(QStringLiteral("ButtonValid"));
    ButtonValid->setGeometry(318, 440, 75, 25);
    ButtonValid->hide();
    connect(ButtonValid, &QPushButton::clicked, this, &TForm_CL::ButtonValidClick);
    NextPlayLabel = MakePicture(Surface, "NextPlayLabel", QRect(399, 446, 160, 13));
    NextPlayLabel->setFont(AppFont(11, true));
    // Yellow on a dark band, as the player label, readable on every texture.
    QPalette nextPalette = NextPlayLabel->palette();
    nextPalette.setColor(QPalette::WindowText, QColor(255, 255, 0));
    nextPalette.setColor(QPalette::Window, QColor(16, 40, 16));
    NextPlayLabel->setPalette(nextPalette);
    NextPlayLabel->setAutoFillBackground(true);
    NextPlayLabel->setMargin(3);
    NextPlayLabel->hide();

    Panel2 = new QFrame(Surface);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::NoFrame);
    Panel2->setGeometry(24, 332, 81, 105);
    ImageTalon = MakePicture(Panel2, "ImageTalon", QRect(0, 0, 81, 105));
    ImageTalon->setAccessibleName(QCoreApplication::translate("TBoardDisplay", "Talon : aucune carte posée"));
    Boussole->setAccessibleName(QStringLiteral("Boussole"));
    ImageTalon->installEventFilter(this);
}

void TForm_CL::CreateSeatLabels() {
    const std::array<QString, 4> texts = {QStringLiteral("Ouest"), QStringLiteral("Nord"),
                                          QStringLiteral("Est"),
                                          QString::fromStdString(Settings.PlayerName)};
    static constexpr std::array<const char*, 4> names = {"SeatWest", "SeatNorth", "SeatEast",
                                                         "SeatSouth"};
    for (std::size_t s = 0; s < SeatLabels.size(); ++s) {
        auto* label = new QLabel(texts[s], Panel1);
        label->setObjectName(QString::fromUtf8(names[s]));
        label->move(kSeatLabelPlaces[s]);
        label->installEventFilter(this);
        label->adjustSize();
        SeatLabels[s] = label;
    }
    SeatLabels[kSouth]->move(SouthLabelLeft(Settings.PlayerName), kSeatLabelPlaces[kSouth].y());
}

void TForm_CL::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(kStatusBarHeight);
    bar->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < StatusPanels.size(); ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setIndent(2);
        if (i < kStatusPanelWidths.size()) {
            label->setFixedWidth(kStatusPanelWidths[i]);
            bar->addWidget(label);
        } else {
            bar->addWidget(label, 1);  // the last panel takes the rest of the bar
        }
        StatusPanels[i] = label;
    }
    // The key help (panel 4) is written only while its keys act: ShowTurnHelp. Between,
    // the panel shows messages for a while. QStatusBar::showMessage would hide every panel.
    StatusMessageTimer = new QTimer(this);
    StatusMessageTimer->setSingleShot(true);
    StatusMessageTimer->setInterval(kStatusMessageMs);
    connect(StatusMessageTimer, &QTimer::timeout, this, &TForm_CL::ShowTurnHelp);
}

void TForm_CL::ShowStatusMessage(const QString& text) {
    StatusMessageTimer->start();
    QLabel* panel = StatusPanels[4];
    // A long path loses its middle; the whole text is in the tooltip.
    const int room = panel->contentsRect().width() - panel->indent() * 2;
    panel->setText(panel->fontMetrics().elidedText(text, Qt::ElideMiddle, std::max(room, 0)));
    panel->setToolTip(text);
}

void TForm_CL::ScaleStatusBar(qreal factor) {
    if (factor == StatusBarScale) return;
    StatusBarScale = factor;
    QStatusBar* bar = statusBar();
    bar->setFixedHeight(qRound(kStatusBarHeight * factor));
    for (std::size_t i = 0; i < kStatusPanelWidths.size(); ++i)
        StatusPanels[i]->setFixedWidth(qRound(kStatusPanelWidths[i] * factor));
    // At the design size the window's own font; larger, the scalable face.
    bar->setFont(factor == 1 ? font() : ScalableAppFont(qRound(11 * factor)));
    ShowTurnHelp();
}

void TForm_CL::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    auto item = [this](QMenu* menu, const char* name, const char* caption, const char* icon,
                       void (TForm_CL::*handler)()) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromUtf8(name));
        if (icon) action->setIcon(QIcon(QString::fromUtf8(icon)));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    auto separator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(QString::fromUtf8(name));
    };

    MenuPlay = bar->addMenu(QStringLiteral("&Jeu "));
    MenuPlay->setObjectName(QStringLiteral("MenuPlay"));
    MenuNewPlay = item(MenuPlay, "MenuNewPlay", "&Nouvelle partie", ArtPaths::kMenuNewGame,
                       &TForm_CL::MenuNewPlayClick);
    MenuLoadPlay = item(MenuPlay, "MenuLoadPlay", "&Charger une partie", ArtPaths::kMenuLoad,
                        &TForm_CL::MenuLoadPlayClick);
    MenuLoadPlay->setShortcut(Qt::Key_F2);
    separator(MenuPlay, "N6");
    MenuStopPlay = item(MenuPlay, "MenuStopPlay", "Sus&pendre la partie", ArtPaths::kMenuStop,
                        &TForm_CL::MenuStopPlayClick);
    separator(MenuPlay, "N1");
    MenuSavePlay = item(MenuPlay, "MenuSavePlay", "&Sauvegarder la partie", ArtPaths::kMenuSave,
                        &TForm_CL::MenuSavePlayClick);
    MenuSavePlay->setShortcut(Qt::Key_F3);
    SaveAsPlay = item(MenuPlay, "SaveAsPlay", "Sauvegarder la partie so&us...", ArtPaths::kMenuSave,
                      &TForm_CL::SaveAsPlayClick);
    separator(MenuPlay, "N7");
    MenuHint = item(MenuPlay, "MenuHint", "C&onseil", nullptr, &TForm_CL::MenuHintClick);
    MenuHint->setShortcut(Qt::Key_H);
    MenuHint->setAutoRepeat(false);
    MenuHint->setEnabled(false);
    separator(MenuPlay, "N2");
    MenuQuit =
        item(MenuPlay, "MenuQuit", "&Quitter le Corbelune", nullptr, &TForm_CL::MenuQuitClick);
    MenuPlay->setDefaultAction(MenuQuit);
    MenuQuit->setFont(AppFont(11, true));  // the default item reads in bold whatever the style

    MenuOptions = bar->addMenu(QStringLiteral("&Options"));
    MenuOptions->setObjectName(QStringLiteral("MenuOptions"));
    // Each item its own letter, the first one where it is free: C opens "Confort" alone.
    ConfigConfort = item(MenuOptions, "ConfigConfort", "&Confort", ArtPaths::kMenuSettings,
                         &TForm_CL::ConfigConfortClick);
    ConfigGame = item(MenuOptions, "ConfigGame", "Con&figuration du jeu", ArtPaths::kMenuSettings,
                      &TForm_CL::ConfigGameClick);
    separator(MenuOptions, "N4");
    VisuScores = item(MenuOptions, "VisuScores", "&Scores et Classement", nullptr,
                      &TForm_CL::VisuScoresClick);
    VisuTalon = item(MenuOptions, "VisuTalon", "&Visu Talon", nullptr, &TForm_CL::VisuTalonClick);
    VisuTalon->setEnabled(false);
    separator(MenuOptions, "N8");
    MenuFullScreen = item(MenuOptions, "MenuFullScreen", "&Plein écran", nullptr,
                          &TForm_CL::ToggleFullScreen);
    MenuFullScreen->setCheckable(true);
    MenuFullScreen->setShortcut(Qt::Key_F11);
    MenuFullScreen->setAutoRepeat(false);

    MenuHelp = bar->addMenu(QStringLiteral("&Aide"));
    MenuHelp->setObjectName(QStringLiteral("MenuHelp"));
    HelpContents1 = item(MenuHelp, "MenuHelp1", "&Rubriques d'aide", ArtPaths::kMenuHelp,
                         &TForm_CL::HelpContents1Execute);
    HelpContents1->setToolTip(QStringLiteral("Rubriques d'aide"));
    HelpContents1->setShortcut(Qt::Key_F1);
    MenuStatistics = item(MenuHelp, "MenuStatistics", "&Statistiques", nullptr,
                          &TForm_CL::MenuStatisticsClick);
    MenuAbout = item(MenuHelp, "MenuAbout", "&A propos...", nullptr, &TForm_CL::MenuAboutClick);

    SysMenu_ = new SystemMenu(*this);
    // Installed after the system menu's filter, so the window sees every key first.
    qApp->installEventFilter(this);
    connect(SysMenu_, &SystemMenu::SuspendChosen, this, &TForm_CL::SystemMenuSuspendClick);
}

bool TForm_CL::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride || type == QEvent::KeyRelease) {
        // Keys of this window only: the dialogs keep their own keys.
        auto* widget = qobject_cast<QWidget*>(watched);
        const bool ours = widget && widget->window() == this;
        auto& key = *static_cast<QKeyEvent*>(event);
        // Alt pressed and let go with no other key between opens the menu bar.
        if (ours && type == QEvent::KeyPress) AltAlone = key.key() == Qt::Key_Alt;
        if (ours && type == QEvent::KeyRelease && key.key() == Qt::Key_Alt) {
            if (AltAlone && !key.isAutoRepeat()) OpenMenuBar();
            AltAlone = false;
            return true;
        }
        // The menu bar walked with the keyboard (a menu closed with Escape leaves
        // its title lit) keeps its own keys until no title is lit any more.
        const bool menuBarKeys = menuBar()->hasFocus() && menuBar()->activeAction();
        if (ours && !menuBarKeys) {
            if (type == QEvent::KeyRelease) {
                FormKeyUp(key);
                return true;
            }
            if (FormShortCut(key)) {
                // An accepted override keeps the key from starting a shortcut.
                event->accept();
                return true;
            }
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == ImageTalon) {
        VisuTalonClick();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (std::size_t s = 0; s < SeatLabels.size(); ++s) {
            if (watched == SeatLabels[s]) {
                SeatLabelClick(static_cast<int>(s));
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

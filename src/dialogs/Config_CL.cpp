/*
 * Lets the player edit the game's settings and display preferences on three tabs, with nothing
 * stored until Ok is pressed. The constructor builds the pages first, then Fill copies settings_
 * into the controls and SetPreferences does the same for the display page. OkButtonClick is the
 * way back: it reads the controls, updates settings_ and preferences_, saves the former and
 * closes, while Cancel just closes. Deck previews come from a cache that outlives the dialog, or
 * from a worker thread that posts each finished picture back to the GUI thread.
 */
#include "dialogs/Config_CL.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <utility>

#include "cards/ArtWorker.h"
#include "cards/DeckArt.h"
#include "dialogs/DialogLook.h"
#include "dialogs/TextContrast.h"
#include "settings/Windows1252.h"

namespace {

constexpr int kClientWidth = 476;
constexpr int kClientHeight = 289;
constexpr int kPreviewWidth = 125;
constexpr int kPreviewHeight = 59;
constexpr int kBarHeight = 45;  // room for the ticks on both sides
constexpr int kArrowSize = 17;
constexpr int kTextureChoices = 6;  // TextureIndex 0..5

// Children are placed at the pixel positions of the dialog's design, sized to their text.
template <typename W>
W* Place(W* widget, int left, int top) {
    // The size is taken from the text the widget has now, so the text must be set before this
    // call; a longer text set later would be cut off.
    widget->adjustSize();
    widget->move(left, top);
    return widget;
}

QLabel* Caption(const char* text, QWidget* parent, int left, int top) {
    return Place(new QLabel(QString::fromUtf8(text), parent), left, top);
}

QCheckBox* Check(const char* name, const char* text, QWidget* parent, int left, int top) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(name);
    return Place(box, left, top);
}

QRadioButton* Radio(const char* name, const char* text, QWidget* parent, int left, int top) {
    auto* button = new QRadioButton(QString::fromUtf8(text), parent);
    button->setObjectName(name);
    return Place(button, left, top);
}

// The first choice of each group is written in blue; greyed like the others when disabled.
void MakeBlue(QWidget* widget) {
    QPalette palette = widget->palette();
    // The blue is worked out for each colour group against that group's own window colour, so it
    // stays legible on dark themes too. Both text roles are set, so the label turns blue whichever
    // of them the style draws it with.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        const QColor blue = ReadableOn(Qt::blue, palette.color(group, QPalette::Window));
        palette.setColor(group, QPalette::WindowText, blue);
        palette.setColor(group, QPalette::ButtonText, blue);
    }
    widget->setPalette(palette);
}

// A delay bar draws its ticks close to its groove, as a track bar does, so that the
// captions above and below the bar stay clear of them; it takes the room of a bar with
// ticks on both sides all the same.
class TDelayBar final : public QSlider {
public:
    using QSlider::QSlider;

protected:
    // Replaces QSlider's own painting completely, so whatever should be seen has to be asked for
    // here. Mouse handling is untouched and still works on the full height of the widget.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionSlider option;
        initStyleOption(&option);
        // initStyleOption() leaves the choice of parts to the painting code; without this line the
        // groove, thumb and ticks would not be requested.
        option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle |
                             QStyle::SC_SliderTickmarks;
        if (isSliderDown()) {
            option.activeSubControls = QStyle::SC_SliderHandle;
            option.state |= QStyle::State_Sunken;
        }
        // The groove and the thumb stay centred where a click finds them.
        option.rect = rect().adjusted(0, kTickInset, 0, -kTickInset);
        style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
    }

private:
    // Taken off at the top and at the bottom: a bar 45 pixels high is drawn in 45 - 2 * 8 = 29
    // pixels. Equal insets keep the drawing centred on the area the mouse code uses.
    static constexpr int kTickInset = 8;
};

QSlider* DelayBar(const char* name, QWidget* parent, int left, int top) {
    QSlider* bar = new TDelayBar(Qt::Horizontal, parent);
    bar->setObjectName(name);
    // setValue() clamps to this range, so a stored delay of 0 shows as 1, and Ok then writes back
    // 1. A page step of 1 makes a click in the groove move the thumb by a single tick.
    bar->setRange(1, 15);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setTickInterval(1);
    bar->setTickPosition(QSlider::TicksBothSides);
    bar->setGeometry(left, top, 210, kBarHeight);
    return bar;
}

// The untitled frame that holds a page's controls; their positions are relative to it.
QGroupBox* PageFrame(const char* name, QWidget* page) {
    auto* frame = new QGroupBox(page);
    frame->setObjectName(name);
    // The layout only stretches the frame over the page. The controls inside it have no layout and
    // keep their fixed positions.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(frame);
    return frame;
}

// "Affichage": two columns of decks, each its preview and its name, then the two choices.
constexpr int kDeckColumns = 2;
constexpr int kDeckCellWidth = 220;
constexpr int kDeckCellHeight = 62;
constexpr int kDecksLeft = 16;
constexpr int kDecksTop = 32;
// Two rows of decks fit above this line: 32 + 2 * 62 = 156.
constexpr int kChoicesTop = 164;

// A deck's preview: a click on it checks its deck.
class TDeckPreview final : public QLabel {
public:
    TDeckPreview(QRadioButton* choice, QWidget* parent) : QLabel(parent), choice_(choice) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // A disabled choice ignores the click on its picture as well. Checking the button is
        // enough to uncheck the previous deck, since the buttons share an exclusive group.
        if (event->button() == Qt::LeftButton && choice_->isEnabled()) {
            choice_->setChecked(true);
            choice_->setFocus();
        }
        QLabel::mousePressEvent(event);
    }

private:
    QRadioButton* choice_;
};

// The previews drawn in this run of the program, by deck and device pixel ratio, so that each
// is drawn once. GUI thread only.
std::map<std::pair<QString, qreal>, QImage>& DrawnPreviews() {
    // Created on first use and kept until the program ends, so reopening the dialog finds its
    // pictures ready. The ratio is part of the key because a picture drawn for one screen scale
    // would look blurred or oversized on another.
    static std::map<std::pair<QString, qreal>, QImage> previews;
    return previews;
}

}  // namespace

TUpDown::TUpDown(int min, int max, QWidget* parent)
    : QWidget(parent),
      min_(min),
      max_(max),
      position_(min),
      down_(new QToolButton(this)),
      up_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The buttons refuse the focus so that it stays on the TUpDown itself, which handles the keys.
    // With auto-repeat a button held down keeps emitting clicked, and each of those is one more
    // Step.
    for (auto [button, arrow] : {std::pair{down_, Qt::LeftArrow}, std::pair{up_, Qt::RightArrow}}) {
        button->setArrowType(arrow);
        button->setFixedSize(kArrowSize, kArrowSize);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    down_->setObjectName("Down");
    up_->setObjectName("Up");
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
    connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });
    setFixedSize(2 * kArrowSize, kArrowSize);
    // Reached with Tab like the other controls; the arrows then step it.
    setFocusPolicy(Qt::StrongFocus);
}

// Clamps silently and emits nothing, so code can set the position without setting off the handler
// of Clicked.
void TUpDown::SetPosition(int position) { position_ = std::clamp(position, min_, max_); }

void TUpDown::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down: Step(-1); break;
        case Qt::Key_Right:
        case Qt::Key_Up: Step(+1); break;
        // Keys that are not arrows go on to the base class, which lets Enter and Escape reach the
        // dialog.
        default: QWidget::keyPressEvent(event); break;
    }
}

void TUpDown::focusInEvent(QFocusEvent* event) {
    ShowFocus(true);
    QWidget::focusInEvent(event);
}

void TUpDown::focusOutEvent(QFocusEvent* event) {
    ShowFocus(false);
    QWidget::focusOutEvent(event);
}

void TUpDown::ShowFocus(bool focused) {
    for (QToolButton* button : {down_, up_}) {
        // Starts from the widget's own palette each time, so losing the focus restores the plain
        // look without a saved copy.
        QPalette look = palette();
        if (focused) look.setColor(QPalette::Button, look.color(QPalette::Highlight).lighter(150));
        button->setPalette(look);
    }
}

void TUpDown::Step(int delta) {
    SetPosition(position_ + delta);
    // Emitted even when the clamp held the position back: at the upper end 5, a step of +1 gives
    // 6, which becomes 5, and Clicked(5) goes out again. Handlers must therefore accept a repeated
    // value.
    emit Clicked(position_);
}

TFormConfig::TFormConfig(QWidget* parent, TSettings& settings, const TGameState& game,
                         TextureSource textures, ErrorSink onError, int page,
                         std::string configFolder)
    : QDialog(parent, DialogLook::DialogFlags(DialogLook::DialogSize::Fixed)),
      settings_(settings),
      game_(game),
      textures_(std::move(textures)),
      onError_(std::move(onError)),
      configFolder_(std::move(configFolder)) {
    setObjectName("FormConfig");
    setWindowTitle(QString::fromUtf8("Configuration du jeu"));
    setFixedSize(kClientWidth, kClientHeight);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setGeometry(12, 8, 453, 237);
    auto* comfort = new QWidget;
    comfort->setObjectName("TabSheet1");
    auto* options = new QWidget;
    options->setObjectName("TabSheet2");
    auto* display = new QWidget;
    display->setObjectName("TabSheet3");
    PageControl1->addTab(comfort, QString::fromUtf8(" Confort "));
    PageControl1->addTab(options, QString::fromUtf8("Options du jeu"));
    PageControl1->addTab(display, QString::fromUtf8("Affichage"));
    // The pages must exist before the connections and Fill below, because the build methods create
    // the controls that those use, UpDown1 among them.
    BuildComfortPage(comfort);
    BuildGamePage(options);
    BuildDisplayPage(display);

    OkButton = new QPushButton(QString::fromUtf8("Ok"), this);
    OkButton->setObjectName("OkButton");
    OkButton->setGeometry(300, 256, 75, 25);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QString::fromUtf8("Annuler"), this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setGeometry(388, 256, 75, 25);
    connect(OkButton, &QPushButton::clicked, this, &TFormConfig::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TFormConfig::CancelButtonClick);
    connect(UpDown1, &TUpDown::Clicked, this, &TFormConfig::UpDown1Click);

    Fill();
    // Puts the member's initial values on the display page, so the page is consistent even if the
    // owner never calls SetPreferences. The argument is the member itself, and the assignment
    // inside then changes nothing.
    SetPreferences(preferences_);
    // A page number other than the two named ones opens the first tab.
    PageControl1->setCurrentIndex(page == kGamePage || page == kDisplayPage ? page : kComfortPage);
}

// Defined here, where ArtWorker is a complete type, as destroying previewWorker_ requires.
TFormConfig::~TFormConfig() = default;

void TFormConfig::BuildComfortPage(QWidget* page) {
    QGroupBox* frame = PageFrame("GroupBox2", page);
    Sound = Check("Sound", "Son", frame, 28, 16);

    Caption("Votre prénom", frame, 28, 48)->setObjectName("Label3");
    NameEdit = new QLineEdit(frame);
    NameEdit->setObjectName("NameEdit");
    NameEdit->setGeometry(28, 64, 121, 21);

    Caption("Texture", frame, 32, 99)->setObjectName("Label4");
    // The upper bound is the last valid index, 6 - 1 = 5, not the number of textures.
    UpDown1 = new TUpDown(0, kTextureChoices - 1, frame);
    UpDown1->setObjectName("UpDown1");
    UpDown1->move(88, 99);
    Image1 = new QLabel(frame);
    Image1->setObjectName("Image1");
    Image1->setGeometry(24, 123, kPreviewWidth, kPreviewHeight);

    Caption("Délai selection cartes", frame, 254, 32)->setObjectName("Label1");
    BarSelect = DelayBar("BarSelect", frame, 212, 48);
    Caption("Min", frame, 220, 96)->setObjectName("Label5");
    Caption("Max", frame, 392, 96)->setObjectName("Label6");
    Caption("Délai entre chaque joueur", frame, 250, 108)->setObjectName("Label2");
    BarPlay = DelayBar("BarPlay", frame, 212, 120);
}

void TFormConfig::BuildGamePage(QWidget* page) {
    QGroupBox* frame = PageFrame("GroupBox3", page);
    CheckAuto_Play =
        Check("CheckAuto_Play", "Passer votre tour automatiquement si vous ne pouvez pas jouer",
              frame, 28, 16);
    CheckSavePlay =
        Check("CheckSavePlay", "Confirmation sauvegarde sur arrèt de la  partie", frame, 28, 40);
    VisuCard = Check("VisuCard", "Voir le jeu des adversaires", frame, 28, 64);

    // Radio buttons with the same parent exclude each other, so stakes and starting points each
    // need a box of their own.
    GroupBox1 = new QGroupBox(QString::fromUtf8(" Mises "), frame);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(38, 96, 185, 93);
    // The order is a contract with Fill and OkButtonClick, which tie positions 0, 1 and 2 to the
    // multipliers 1, 2 and 4.
    Mises = {Radio("Mise1", "Mise classique", GroupBox1, 16, 20),
             Radio("Mise2", "2 fois la mise ", GroupBox1, 16, 44),
             Radio("Mise3", "4 fois la mise ", GroupBox1, 16, 68)};
    MakeBlue(Mises[0]);

    GroupBox4 = new QGroupBox(QString::fromUtf8(" Gain de départ "), frame);
    GroupBox4->setObjectName("GroupBox4");
    GroupBox4->setGeometry(250, 68, 145, 121);
    // Here the position itself is the stored value: "4000 points" is StartPointsChoice 2.
    // Reordering the buttons would change the meaning of saved settings.
    Points = {Radio("Point1", "1000 points", GroupBox4, 20, 20),
              Radio("Point2", "2000 points", GroupBox4, 20, 44),
              Radio("Point3", "4000 points", GroupBox4, 20, 68),
              Radio("Point4", "8000 points", GroupBox4, 20, 92)};
    MakeBlue(Points[0]);
}

void TFormConfig::BuildDisplayPage(QWidget* page) {
    QGroupBox* frame = PageFrame("GroupBox5", page);
    Caption("Jeu de cartes", frame, kDecksLeft, 10)->setObjectName("Label7");
    DeckGroup = new QButtonGroup(this);
    // From here on decks_, DeckChoices, DeckPreviews and the ids in DeckGroup all share one index.
    // The list must not be reordered or refilled on its own afterwards.
    decks_ = catalog_.InstalledDecks();
    const qreal ratio = std::max<qreal>(1, devicePixelRatioF());
    for (std::size_t i = 0; i < decks_.size(); ++i) {
        const DeckEntry& deck = decks_[i];
        // Cells fill row by row: deck 3 is in column 3 % 2 = 1 and row 3 / 2 = 1, so its preview
        // sits at 16 + 220 = 236 and 32 + 62 = 94.
        const int left = kDecksLeft + int(i % kDeckColumns) * kDeckCellWidth;
        const int top = kDecksTop + int(i / kDeckColumns) * kDeckCellHeight;
        auto* choice = new QRadioButton(deck.Name, frame);
        choice->setObjectName(QStringLiteral("Deck_") + deck.Id);
        // The name goes 8 pixels right of the picture and is centred on its height.
        Place(choice, left + kDeckPreviewSize.width() + 8,
              top + (kDeckPreviewSize.height() - choice->sizeHint().height()) / 2);
        DeckGroup->addButton(choice, int(i));
        auto* preview = new TDeckPreview(choice, frame);
        preview->setObjectName(QStringLiteral("DeckPreview_") + deck.Id);
        preview->setGeometry(QRect(QPoint(left, top), kDeckPreviewSize));
        preview->setAccessibleName(deck.Name);
        DeckChoices.push_back(choice);
        DeckPreviews.push_back(preview);

        // Each deck's preview is drawn once in the program's run, on a thread of its own: an
        // SVG deck takes a while to read.
        const auto drawn = DrawnPreviews().find({deck.Id, ratio});
        if (drawn != DrawnPreviews().end()) {
            ShowPreview(deck.Id, drawn->second);
            continue;
        }
        // The worker is created only when at least one picture is not in the cache.
        if (!previewWorker_) previewWorker_ = std::make_unique<ArtWorker>();
        // The id, path and ratio are captured by value and the path is resolved here, so the job
        // does not read decks_ or catalog_ from the other thread.
        previewWorker_->Post([this, id = deck.Id, path = catalog_.PathOf(deck),
                              ratio](const std::atomic<bool>& stop) {
            QString error;
            const std::unique_ptr<SvgDeck> svg = SvgDeck::Open(path, &error);
            // A deck that cannot be opened or lacks a picture simply keeps an empty preview; the
            // error text is not shown, and the deck can still be chosen.
            if (!svg || stop || !svg->HasEveryPicture(&error)) return;
            QImage preview = DeckPreviewPicture(*svg, ratio);
            // Asked again because the request to stop may have come while the picture was being
            // drawn.
            if (stop) return;
            // The cache and the labels belong to the GUI thread, so the result is queued to run
            // there. Qt discards such a queued call if the dialog is destroyed before it is
            // delivered.
            QMetaObject::invokeMethod(
                this,
                [this, id, ratio, preview] {
                    DrawnPreviews()[{id, ratio}] = preview;
                    ShowPreview(id, preview);
                },
                Qt::QueuedConnection);
        });
    }
    if (decks_.empty()) {
        NoDeck = Caption("Aucun jeu de cartes n'est installé.", frame, kDecksLeft, kDecksTop);
        NoDeck->setObjectName("NoDeck");
    }
    Animations = Check("Animations", "Animations", frame, kDecksLeft, kChoicesTop);
    ScaleTable = Check("ScaleTable", "Agrandir la table avec la fenêtre", frame,
                       kDecksLeft + kDeckCellWidth, kChoicesTop);
}

// Looks the deck up by id, because a picture from the worker arrives long after the building loop
// has moved on. When the loop itself calls this for a cached picture, the label must already be in
// DeckPreviews, hence the push_back before it. The conversion to QPixmap is made here, on the GUI
// thread; the worker handles only QImage.
void TFormConfig::ShowPreview(const QString& deckId, const QImage& preview) {
    for (std::size_t i = 0; i < decks_.size(); ++i) {
        if (decks_[i].Id != deckId) continue;
        DeckPreviews[i]->setPixmap(QPixmap::fromImage(preview));
    }
}

// False for an unknown deck as well as for one whose picture has not arrived or could not be
// drawn.
bool TFormConfig::PreviewShown(const QString& deckId) const {
    for (std::size_t i = 0; i < decks_.size(); ++i)
        if (decks_[i].Id == deckId) return !DeckPreviews[i]->pixmap().isNull();
    return false;
}

void TFormConfig::SetPreferences(const UserPreferences& preferences) {
    preferences_ = preferences;
    // The checked button follows what Resolve returns, while preferences_ keeps the deck as it was
    // given until Ok is pressed. Unchecking the current button of an exclusive group has no
    // effect, so if no id matches, the earlier choice stays.
    const QString shown = catalog_.Resolve(preferences.Deck);
    for (std::size_t i = 0; i < decks_.size(); ++i)
        DeckChoices[i]->setChecked(decks_[i].Id == shown);
    Animations->setChecked(preferences.Animations);
    ScaleTable->setChecked(preferences.ScaleTable);
}

QString TFormConfig::CheckedDeck() const {
    // checkedId() is -1 when no deck is checked, for example with none installed. The empty result
    // tells OkButtonClick to leave the preferred deck alone.
    const int checked = DeckGroup->checkedId();
    return checked >= 0 && checked < int(decks_.size()) ? decks_[std::size_t(checked)].Id
                                                        : QString();
}

void TFormConfig::Fill() {
    NameEdit->clear();
    NameEdit->setText(QString::fromStdString(settings_.PlayerName));

    // A multiplier other than 1, 2 or 4 checks no button, and Ok then keeps the stored value. The
    // starting points below behave the same way outside 0 to 3.
    const std::int16_t stake = settings_.StakeMultiplier;
    if (stake == 1) Mises[0]->setChecked(true);
    if (stake == 2) Mises[1]->setChecked(true);
    if (stake == 4) Mises[2]->setChecked(true);
    const std::int16_t start = settings_.StartPointsChoice;
    if (start >= 0 && start < static_cast<int>(Points.size())) {
        Points[static_cast<std::size_t>(start)]->setChecked(true);
    }
    Sound->setChecked(settings_.SoundOn);
    BarSelect->setValue(settings_.CardDelay);
    BarPlay->setValue(settings_.PlayerDelay);
    CheckSavePlay->setChecked(settings_.ConfirmSaveOnStop);
    VisuCard->setChecked(settings_.ShowOpponentCards);
    CheckAuto_Play->setChecked(settings_.AutoPass);

    // Drawn explicitly, since SetPosition does not emit Clicked.
    DrawPreview(settings_.TextureIndex);
    UpDown1->SetPosition(settings_.TextureIndex);

    // During a game the current choices are shown but cannot be changed.
    GroupBox1->setEnabled(!game_.Dealt);
    GroupBox4->setEnabled(!game_.Dealt);
    // Must follow the checks above, because the loops go by isChecked(). With a game open but
    // nothing dealt, the current choice stays in normal colours while the others turn grey; once
    // cards are dealt, the disabled box greys them all.
    for (QRadioButton* button : Mises) {
        if (!button->isChecked()) button->setEnabled(!game_.GameOpen);
    }
    for (QRadioButton* button : Points) {
        if (!button->isChecked()) button->setEnabled(!game_.GameOpen);
    }
}

void TFormConfig::DrawPreview(int textureIndex) {
    QPixmap picture(kPreviewWidth, kPreviewHeight);
    // Filled first, so a missing texture, or one smaller than 125 x 59, leaves plain button colour
    // rather than undefined pixels. The texture is drawn unscaled from the top left corner, and a
    // larger one is cut off.
    picture.fill(palette().color(QPalette::Button));
    const QImage texture = textures_ ? textures_(textureIndex) : QImage();
    if (!texture.isNull()) {
        QPainter painter(&picture);
        painter.drawImage(0, 0, texture);
    }
    Image1->setPixmap(picture);
    // Paints at once instead of waiting for the event loop, so each step shows while an arrow is
    // held down.
    Image1->repaint();
}

void TFormConfig::UpDown1Click() { DrawPreview(UpDown1->Position()); }

void TFormConfig::OkButtonClick() {
    const std::string name = NameEdit->text().toStdString();
    // A name that PlainPlayerName refuses is dropped without a message: the old name stays and the
    // other settings are still applied.
    if (PlainPlayerName(name)) settings_.PlayerName = name;

    // If no button is checked, none of the branches runs and the multiplier keeps its value.
    if (Mises[0]->isChecked()) {
        settings_.StakeMultiplier = 1;
    } else if (Mises[1]->isChecked()) {
        settings_.StakeMultiplier = 2;
    } else if (Mises[2]->isChecked()) {
        settings_.StakeMultiplier = 4;
    }
    for (std::size_t i = 0; i < Points.size(); ++i) {
        if (Points[i]->isChecked()) {
            settings_.StartPointsChoice = static_cast<std::int16_t>(i);
            break;
        }
    }
    settings_.SoundOn = Sound->isChecked();
    settings_.CardDelay = static_cast<std::int16_t>(BarSelect->value());
    settings_.PlayerDelay = static_cast<std::int16_t>(BarPlay->value());
    settings_.TextureIndex = static_cast<std::int16_t>(UpDown1->Position());
    settings_.ConfirmSaveOnStop = CheckSavePlay->isChecked();
    settings_.ShowOpponentCards = VisuCard->isChecked();
    settings_.AutoPass = CheckAuto_Play->isChecked();

    // Comes after TextureIndex is written, so the settings it receives already name the chosen
    // texture, and before the save below.
    ApplyTextureColor(settings_);
    // The preferences of "Affichage" go to the owner, never into "CL.CFG".
    if (const QString deck = CheckedDeck(); !deck.isEmpty()) preferences_.Deck = deck;
    preferences_.Animations = Animations->isChecked();
    preferences_.ScaleTable = ScaleTable->isChecked();
    // A write error is reported; the new settings stay in force and the dialog still closes.
    SaveSettings(settings_, onError_, configFolder_);
    accept();
}

void TFormConfig::CancelButtonClick() { reject(); }

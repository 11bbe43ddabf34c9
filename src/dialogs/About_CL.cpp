#include "dialogs/About_CL.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>

#include "dialogs/AboutInfo.h"
#include "dialogs/DialogLook.h"

using namespace DialogLook;

namespace {

const AboutPlaces kAboutPlaces{{20, 16},  {120, 12}, {132, 52},  {184, 52},
                               {147, 77}, {187, 96}, {100, 132}, {192, 132}};

// A label that answers a left click released over it, like a link.
class TClickLabel : public QLabel {
public:
    TClickLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
        : QLabel(text, parent), OnClick(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            OnClick();
        QLabel::mouseReleaseEvent(event);
    }

private:
    std::function<void()> OnClick;
};

}  // namespace

bool TFormAbout::OpenWithDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }

QUrl TFormAbout::ContactUrl() {
    return QUrl(QStringLiteral("mailto:") + QString::fromUtf8(AboutInfo::kContactAddress));
}

TFormAbout::TFormAbout(QWidget* owner, MailOpener opener)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Opener(std::move(opener)) {
    setWindowTitle(QStringLiteral("A propos du Corbelune"));
    setFixedSize(kClientWidth, kClientHeight);
    QFrame* panel = AddFillingPanel(this);
    Labels = AddAboutContent(panel, kAboutPlaces, "Développé avec :");

    auto* bevel2 = new QFrame(panel);
    bevel2->setFrameShape(QFrame::HLine);
    bevel2->setFrameShadow(QFrame::Sunken);
    bevel2->setGeometry(35, 152, 329, 2);
    AddLabel(panel, QStringLiteral("Votre avis sur ce jeu :"), 32, 160);
    Label5 = new TClickLabel(QString::fromUtf8(AboutInfo::kContactAddress), panel,
                             [this] { Label5Click(); });
    Label5->setFont(PixelFont(kLinePixels));
    Label5->setGeometry(166, 160, Label5->sizeHint().width(), Label5->fontMetrics().height() + 1);
    SetTextColor(Label5, kBlue);

    Button1 = new QPushButton(QStringLiteral("OK"), panel);
    Button1->setGeometry(159, 192, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    CentreOnScreen(this);
}

void TFormAbout::Label5Click() {
    if (Opener && Opener(ContactUrl())) return;
    QMessageBox::critical(this, QGuiApplication::applicationDisplayName(),
                          QStringLiteral("Problème avec vos outils Internet"));
}

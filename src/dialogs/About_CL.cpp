#include "dialogs/About_CL.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <utility>

#include "dialogs/AboutInfo.h"
#include "dialogs/DialogLook.h"

using namespace DialogLook;

namespace {

// An opener still running after this long has handed the address to a mail
// program that it waits for (xdg-open runs some in the foreground): opened.
constexpr int kOpenerPatienceMs = 10000;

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

// QDesktopServices::openUrl cannot serve here: it answers true as soon as
// xdg-open starts, even when xdg-open then finds nothing to open the address.
TFormAbout::MailOpener TFormAbout::ProgramOpener(const QString& program) {
    return [program](const QUrl& url, std::function<void(bool)> done) {
        // Owned by the application, not by the box: the mail program may
        // outlive the box, and a QProcess destroyed while running kills it.
        auto* process = new QProcess(QCoreApplication::instance());
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        auto answered = std::make_shared<bool>(false);
        auto answer = [answered, done = std::move(done)](bool opened) {
            if (!std::exchange(*answered, true)) done(opened);
        };
        QObject::connect(process, &QProcess::errorOccurred, process,
                         [process, answer](QProcess::ProcessError error) {
                             if (error != QProcess::FailedToStart) return;
                             answer(false);
                             process->deleteLater();
                         });
        QObject::connect(process, &QProcess::finished, process,
                         [process, answer](int code, QProcess::ExitStatus status) {
                             answer(status == QProcess::NormalExit && code == 0);
                             process->deleteLater();
                         });
        QTimer::singleShot(kOpenerPatienceMs, process, [answer] { answer(true); });
        process->start(program, {QString::fromUtf8(url.toEncoded())});
    };
}

QUrl TFormAbout::ContactUrl() {
    return QUrl(QStringLiteral("mailto:") + QString::fromUtf8(AboutInfo::kContactAddress));
}

TFormAbout::TFormAbout(QWidget* owner, MailOpener opener)
    : QDialog(owner, DialogFlags(DialogSize::Fixed)),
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
    if (!Opener) {
        AnswerMailLink(false);
        return;
    }
    // The answer may come after the box has closed: nothing to tell then.
    QPointer<TFormAbout> self(this);
    Opener(ContactUrl(), [self](bool opened) {
        if (self) self->AnswerMailLink(opened);
    });
}

void TFormAbout::AnswerMailLink(bool opened) {
    if (!opened)
        QMessageBox::critical(this, QGuiApplication::applicationDisplayName(),
                              QStringLiteral("Problème avec vos outils Internet"));
    emit MailLinkAnswered(opened);
}

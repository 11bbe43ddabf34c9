#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

#include "dialogs/AboutContent.h"

class QPushButton;

// "A propos du Corbelune": who made the game, and a contact address that
// opens the mail program.
class TFormAbout : public QDialog {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 390;
    static constexpr int kClientHeight = 226;

    // Hands a mailto link to the desktop and returns at once; `done` is called
    // later, with false when no program could take the address.
    using MailOpener = std::function<void(const QUrl&, std::function<void(bool opened)> done)>;
    // Runs `program` with the address; a failed start or a non-zero exit
    // (xdg-open's when no program handles the address) means not opened.
    static MailOpener ProgramOpener(const QString& program = QStringLiteral("xdg-open"));

    explicit TFormAbout(QWidget* owner = nullptr, MailOpener opener = ProgramOpener());

    // A click on the contact address: the mail program, or an error box when
    // there is none. The box stays open either way.
    void Label5Click();
    static QUrl ContactUrl();

    AboutLabels Labels;
    QLabel* Label5 = nullptr;  // the contact address
    QPushButton* Button1 = nullptr;

signals:
    // The answer to a click on the address, after the error box if any.
    void MailLinkAnswered(bool opened);

private:
    void AnswerMailLink(bool opened);

    MailOpener Opener;
};

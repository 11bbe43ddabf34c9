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

    // Opens a mailto link; answers false when no program took it.
    using MailOpener = std::function<bool(const QUrl&)>;
    static bool OpenWithDesktop(const QUrl& url);

    explicit TFormAbout(QWidget* owner = nullptr, MailOpener opener = &TFormAbout::OpenWithDesktop);

    // A click on the contact address: the mail program, or an error box when
    // there is none. The box stays open either way.
    void Label5Click();
    static QUrl ContactUrl();

    AboutLabels Labels;
    QLabel* Label5 = nullptr;  // the contact address
    QPushButton* Button1 = nullptr;

private:
    MailOpener Opener;
};

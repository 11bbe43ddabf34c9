#pragma once

#include <QPoint>

class QLabel;
class QWidget;

// Where the about box and the splash screen put the lines they share: the
// logo, the title picture, the author, the address and distribution lines and
// the development tool.
struct AboutPlaces {
    QPoint Logo;
    QPoint Title;
    QPoint AuthorCaption;  // "Auteur: "
    QPoint Author;
    QPoint Address;
    QPoint Distribution;
    QPoint ToolCaption;  // "Développé avec : "
    QPoint Tool;
};

struct AboutLabels {
    QLabel* Logo = nullptr;
    QLabel* Title = nullptr;
    QLabel* Author = nullptr;
    QLabel* Address = nullptr;
    QLabel* Distribution = nullptr;
    QLabel* ToolCaption = nullptr;
    QLabel* Tool = nullptr;
};

constexpr int kLogoWidth = 90, kLogoHeight = 101;
constexpr int kTitleWidth = 212, kTitleHeight = 37;

// Adds the shared lines to `panel`; toolCaption is the text before the tool's name.
AboutLabels AddAboutContent(QWidget* panel, const AboutPlaces& places, const char* toolCaption);

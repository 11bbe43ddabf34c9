#pragma once

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

// 53 card pictures, each a flat colour that names its card (CardPictureColor).
std::vector<QImage> FlatCardPictures(int width, int height);
QColor CardPictureColor(int card);

// Runs `check` on the next modal widget that opens, then closes it.
void OnNextModal(std::function<void(QWidget*)> check);

// Runs the dialog modally; a guard closes it after ten seconds so that a
// dialog that never closes fails the test instead of hanging it. Answers
// whether the dialog closed by itself, and how long it stayed (ms).
bool ExecClosesByItself(QDialog& dialog, qint64* elapsedMs = nullptr);

// Saves a grab of the widget under the test's build folder, for a look.
void SaveGrab(QWidget* widget, const QString& name);

#pragma once

#include <QColor>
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

// Saves a grab of the widget under the test's build folder, for a look.
void SaveGrab(QWidget* widget, const QString& name);

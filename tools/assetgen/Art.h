#pragma once

#include <QImage>
#include <QString>
#include <utility>
#include <vector>

// The program's own pictures: logo, title, menu pictures, icons.
// Each comes with its file name inside the art folder.
std::vector<std::pair<QString, QImage>> DrawProgramArt(const QString& iconSvgPath, QString* error);

#pragma once

#include <QImage>
#include <QString>
#include <utility>
#include <vector>

// One picture showing everything the generator made, read back from the
// written card picture files: a mock table for each layout, every card,
// compass, texture and piece of art.
QImage DrawContactSheet(const QString& gameDir, const std::vector<std::pair<QString, QImage>>& art,
                        QString* error);

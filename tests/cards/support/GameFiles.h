#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// The card picture files the build generated, in CL_GAME_DIR.
inline QString GameFile(const QString& name) {
    return QDir(QStringLiteral(CL_GAME_DIR)).filePath(name);
}

inline QByteArray ReadGameFile(const QString& name) {
    QFile file(GameFile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

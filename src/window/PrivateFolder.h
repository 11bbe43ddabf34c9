#pragma once

#include <sys/types.h>

#include <QProcessEnvironment>
#include <QString>

// A folder that only its owner may enter, for files other users must neither read, make
// nor replace beforehand (the single-copy service's lock and socket).

// Whether path is itself a folder (not a link to one) owned by owner, which nobody else may
// enter, read or write.
bool IsPrivateFolder(const QString& path, uid_t owner);

// The first private folder of this user among: $XDG_RUNTIME_DIR; <TMPDIR or /tmp>/corbelune-<uid>,
// made when missing; a folder of the same kind in the user's cache folder, for when another
// user has made the shared one first. Empty when none can be had.
QString PrivateRuntimeFolder(const QProcessEnvironment& env, uid_t owner);

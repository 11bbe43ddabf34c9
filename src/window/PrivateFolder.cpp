#include "window/PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <cerrno>

namespace {

constexpr mode_t kPrivateMode = 0700;

// The folder made with nobody else's rights, or found made so; false when anything else
// (a link, a file, another user's folder, one others may write in) holds the name.
bool MakePrivateFolder(const QString& path, uid_t owner) {
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), kPrivateMode) == 0) {
        // The mask of the process may have taken rights away; nobody can have replaced a
        // folder of ours in the meantime (a shared temporary folder is sticky).
        ::chmod(name.constData(), kPrivateMode);
    } else if (errno != EEXIST) {
        return false;
    }
    return IsPrivateFolder(path, owner);
}

QString AbsoluteOrEmpty(const QString& path) {
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

}  // namespace

bool IsPrivateFolder(const QString& path, uid_t owner) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == owner && (info.st_mode & 077) == 0;
}

QString PrivateRuntimeFolder(const QProcessEnvironment& env, uid_t owner) {
    // The session's own folder, made by the system for this user alone.
    const QString runtime = AbsoluteOrEmpty(env.value(QStringLiteral("XDG_RUNTIME_DIR")));
    if (!runtime.isEmpty() && IsPrivateFolder(runtime, owner)) return runtime;

    const QString folderName = QStringLiteral("corbelune-%1").arg(owner);
    QString temp = AbsoluteOrEmpty(env.value(QStringLiteral("TMPDIR")));
    if (temp.isEmpty()) temp = QStringLiteral("/tmp");
    const QString shared = QDir(temp).filePath(folderName);
    if (MakePrivateFolder(shared, owner)) return shared;

    // Anyone may take a name in the shared folder first; nobody else can write in the user's
    // cache folder. Its name tells the machines apart that share one home folder.
    QString cache = AbsoluteOrEmpty(env.value(QStringLiteral("XDG_CACHE_HOME")));
    if (cache.isEmpty()) {
        const QString home = AbsoluteOrEmpty(env.value(QStringLiteral("HOME")));
        if (home.isEmpty()) return {};
        cache = QDir(home).filePath(QStringLiteral(".cache"));
    }
    if (!QDir().mkpath(cache)) return {};
    QString host = QSysInfo::machineHostName();
    for (QChar& c : host)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-') c = u'_';
    const QString own = QDir(cache).filePath(folderName + u'-' + host.left(32));
    if (MakePrivateFolder(own, owner)) return own;
    return {};
}

#include "settings/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace fs = std::filesystem;

namespace atomic_file_detail {
void (*gBeforeCommit)() = nullptr;
bool gNamedTempOnly = false;
}  // namespace atomic_file_detail

namespace {

// umask() can only be read by setting it, which changes it for every thread meanwhile; the
// kernel also shows it in /proc without touching it.
mode_t ReadUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

mode_t ProcessUmask() {
    static const mode_t mask = ReadUmask();
    return mask;
}

namespace {

// Read before main(), while the program has a single thread.
[[maybe_unused]] const mode_t kUmaskAtStartUp = ProcessUmask();

struct NewContent {
    const char* Bytes;
    std::size_t Size;
    mode_t Mode;
    const struct stat* Old;  // the file being replaced, or null
};

// Follows `path` through its symbolic links to the file they name, which may not exist yet.
// Empty when the links go round in a loop or cannot be read.
std::string ResolveLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::error_code ec;
        const fs::path to = fs::read_symlink(path, ec);
        if (ec) return {};
        path = to.is_absolute() ? to.string() : (fs::path(path).parent_path() / to).string();
    }
    return {};
}

// Root may write anything: a file whose owner cannot write it is read-only all the same.
bool Writable(const std::string& path, const struct stat& st, int access) {
    return ::access(path.c_str(), access) == 0 && (st.st_mode & S_IWUSR) != 0;
}

bool FolderTakesNewNames(const std::string& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           Writable(folder, st, W_OK | X_OK);
}

bool WriteAll(int fd, const NewContent& c) {
    std::size_t done = 0;
    while (done < c.Size) {
        const ssize_t n = ::pwrite(fd, c.Bytes + done, c.Size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The new file's data, owner and mode, flushed to the disk.
bool Fill(int fd, const NewContent& c) {
    if (!WriteAll(fd, c)) return false;
    if (c.Old && (c.Old->st_uid != ::geteuid() || c.Old->st_gid != ::getegid())) {
        // Only root or a member of the group may do this; the file is written anyway.
        [[maybe_unused]] const int ignored = ::fchown(fd, c.Old->st_uid, c.Old->st_gid);
    }
    return ::fchmod(fd, c.Mode) == 0 && ::fsync(fd) == 0;
}

const char kTempMark[] = ".cltmp.";

// "<name>.cltmp.<pid>.<n>": the process id tells a later save whether it is stale.
std::string TempName(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return target + kTempMark + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

// The process id in a temporary name "<name>.cltmp.<pid>.<n>" of `name` (any name when empty);
// 0 when the entry is not such a name.
long TempOwner(const std::string& entry, const std::string& name) {
    const std::string_view mark(kTempMark);
    const std::size_t at = name.empty() ? entry.rfind(mark) : name.size();
    if (at == std::string::npos || at == 0 || entry.size() < at + mark.size() ||
        std::string_view(entry).substr(0, name.size()) != name ||
        std::string_view(entry).substr(at, mark.size()) != mark)
        return 0;
    const char* digits = entry.c_str() + at + mark.size();
    char* rest = nullptr;
    const long pid = std::strtol(digits, &rest, 10);
    if (rest == digits || *rest != '.' || pid <= 0) return 0;
    const char* count = rest + 1;
    if (!std::isdigit(static_cast<unsigned char>(*count))) return 0;
    std::strtoul(count, &rest, 10);
    return *rest == '\0' ? pid : 0;
}

// Removes the temporary files of `name` (of any name when empty) left by saves whose process
// has died; those of a running process, this one's included, may still be written.
void SweepStaleTemps(const std::string& folder, const std::string& name) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const long pid = TempOwner(it->path().filename().string(), name);
        if (pid == 0 || pid == ::getpid()) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
    }
}

// Once the data is whole on the disk under `temp`: the new name, then the folder that holds it.
bool Commit(const std::string& temp, const std::string& target, const std::string& folder) {
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems cannot flush a folder (EINVAL); they keep their names by other means.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    return ::close(fd) == 0 && ok;
}

enum class Outcome { Done, Failed, Unsupported };

// The data goes to a file without a name, which a crash takes away with the process; it gets
// a name only once complete.
Outcome WriteThroughUnnamedFile(const std::string& folder, const std::string& target,
                                const NewContent& c) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? Outcome::Unsupported
                                                                         : Outcome::Failed;
    }
    bool ok = Fill(fd, c);
    if (ok && atomic_file_detail::gBeforeCommit) atomic_file_detail::gBeforeCommit();
    std::string temp;
    bool linked = false;
    int linkError = 0;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    while (ok && !linked) {
        temp = TempName(target);
        linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0;
        if (!linked && errno != EEXIST) {
            linkError = errno;
            ok = false;
        }
    }
    if (::close(fd) != 0) ok = false;
    if (ok) return Commit(temp, target, folder) ? Outcome::Done : Outcome::Failed;
    if (linked) ::unlink(temp.c_str());
    // Without /proc the unnamed file cannot be given a name.
    return linkError == ENOENT ? Outcome::Unsupported : Outcome::Failed;
}

// Where files cannot be unnamed: a named one, which the next save sweeps after a crash.
bool WriteThroughNamedFile(const std::string& folder, const std::string& target,
                           const NewContent& c) {
    std::string temp;
    int fd = -1;
    do {
        temp = TempName(target);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EEXIST);
    if (fd < 0) return false;
    bool ok = Fill(fd, c);
    if (ok && atomic_file_detail::gBeforeCommit) atomic_file_detail::gBeforeCommit();
    if (::close(fd) != 0) ok = false;
    if (ok) return Commit(temp, target, folder);
    ::unlink(temp.c_str());
    return false;
}

// Not atomic, the folder taking no new name: one write over the old data, then the cut to the
// new length, so a crash in between may leave a mix of both.
bool WriteInPlace(const std::string& target, const NewContent& c) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, c) && ::ftruncate(fd, static_cast<off_t>(c.Size)) == 0 &&
              ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    return ok;
}

}  // namespace

void SweepStaleTemporaryFiles(const std::string& folder) { SweepStaleTemps(folder, {}); }

bool WriteFileAtomically(const std::string& path, const void* bytes, std::size_t size) {
    const std::string target = ResolveLinks(path);
    if (target.empty()) return false;
    const fs::path name(target);
    const std::string folder = name.has_parent_path() ? name.parent_path().string() : ".";

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return false;
    // Only a regular file is replaced: a folder, a device or a pipe under that name stays.
    if (exists && (!S_ISREG(old.st_mode) || !Writable(target, old, W_OK))) return false;

    const NewContent c{static_cast<const char*>(bytes), size,
                       exists ? static_cast<mode_t>(old.st_mode & 07777)
                              : static_cast<mode_t>(0666 & ~ProcessUmask()),
                       exists ? &old : nullptr};
    if (!FolderTakesNewNames(folder)) return exists && WriteInPlace(target, c);

    SweepStaleTemps(folder, name.filename().string());
    if (!atomic_file_detail::gNamedTempOnly) {
        const Outcome outcome = WriteThroughUnnamedFile(folder, target, c);
        if (outcome != Outcome::Unsupported) return outcome == Outcome::Done;
    }
    return WriteThroughNamedFile(folder, target, c);
}

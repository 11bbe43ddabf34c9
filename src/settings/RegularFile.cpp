#include "settings/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

// Read in steps of this much past what the file said it holds, so that a file that lies about
// its size (or grows) costs no more than it really gives.
constexpr std::size_t kReadStep = std::size_t{1} << 16;

FileReadStatus StatusOfOpenError(int error) {
    return error == ENOENT || error == ENOTDIR ? FileReadStatus::Missing
                                               : FileReadStatus::Unreadable;
}

}  // namespace

int OpenRegularFile(const std::string& path, FileReadStatus* status) {
    auto fail = [status](FileReadStatus why) {
        if (status) *status = why;
        return -1;
    };
    // O_NONBLOCK: a fifo opens at once instead of waiting for a writer; O_NOCTTY: a terminal
    // never becomes the program's.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(StatusOfOpenError(errno));
    struct stat info {};
    const bool stated = ::fstat(fd, &info) == 0;
    if (!stated || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(stated ? FileReadStatus::NotRegular : FileReadStatus::Unreadable);
    }
    // A regular file never blocks; the flag goes so that readers see an ordinary descriptor.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return fail(FileReadStatus::Unreadable);
    }
    if (status) *status = FileReadStatus::Ok;
    return fd;
}

long ReadUpTo(int fd, std::uint8_t* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, into + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long>(got);
}

FileReadStatus ReadRegularFd(int fd, std::size_t maxBytes, std::vector<std::uint8_t>& bytes) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return FileReadStatus::Unreadable;
    if (!S_ISREG(info.st_mode)) return FileReadStatus::NotRegular;
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxBytes)
        return FileReadStatus::TooLarge;
    // One byte past the bound tells a file that grew beyond it.
    const std::size_t limit = maxBytes + 1;
    std::vector<std::uint8_t> buffer(std::min(limit, static_cast<std::size_t>(info.st_size) + 1));
    std::size_t got = 0;
    for (;;) {
        const long n = ReadUpTo(fd, buffer.data() + got, buffer.size() - got);
        if (n < 0) return FileReadStatus::Unreadable;
        got += static_cast<std::size_t>(n);
        // Short of the buffer's end: the file's end.
        if (got < buffer.size() || buffer.size() == limit) break;
        buffer.resize(std::min(limit, buffer.size() + kReadStep));
    }
    if (got > maxBytes) return FileReadStatus::TooLarge;
    buffer.resize(got);
    bytes = std::move(buffer);
    return FileReadStatus::Ok;
}

FileReadStatus ReadRegularFile(const std::string& path, std::size_t maxBytes,
                               std::vector<std::uint8_t>& bytes) {
    FileReadStatus status = FileReadStatus::Ok;
    const int fd = OpenRegularFile(path, &status);
    if (fd < 0) return status;
    status = ReadRegularFd(fd, maxBytes, bytes);
    ::close(fd);
    return status;
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

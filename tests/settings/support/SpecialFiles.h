#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <utility>
#include <vector>

// A fifo at `path`; false when it could not be made.
inline bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// The files that are no regular file a reader may meet at `path`, each with what makes it
// there: a fifo, and a link to a device that never ends.
inline std::vector<std::pair<const char*, std::function<bool()>>> SpecialFilesAt(
    const std::string& path) {
    return {
        {"fifo", [path] { return MakeFifo(path); }},
        {"device", [path] { return ::symlink("/dev/zero", path.c_str()) == 0; }},
    };
}

// A file of `size` bytes that takes no room on the disk (a hole), to stand for a huge one.
inline bool MakeSparseFile(const std::string& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = ::ftruncate(fd, size) == 0;
    return ::close(fd) == 0 && ok;
}

// What a reader gave when handed a fifo, and whether it had to be freed by a writer.
template <typename T>
struct FifoRead {
    T Result;
    bool Blocked = false;
};

// Runs `reader` (which reads the fifo at `fifo`) on a thread of its own. A reader still held
// after a generous while is released by opening and closing the fifo's other end (it then sees
// an empty file), so that a reader that waits fails the test instead of hanging it.
template <typename Reader>
auto ReadFifoWithWatchdog(const std::string& fifo, Reader reader) -> FifoRead<decltype(reader())> {
    auto pending = std::async(std::launch::async, std::move(reader));
    bool blocked = false;
    while (pending.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        blocked = true;
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
    }
    return {pending.get(), blocked};
}

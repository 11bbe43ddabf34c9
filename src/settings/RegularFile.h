#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Every file the game reads goes through here. A fifo or a device put in a file's place would
// hold open() or read() forever (a fifo waits for a writer, a device may never end), so the
// open never waits and only a regular file is read.
enum class FileReadStatus {
    Ok,
    Missing,     // no such file (or a folder of its path is missing)
    NotRegular,  // a fifo, a device, a socket or a folder
    TooLarge,    // larger than the reader's bound
    Unreadable,  // no permission, or a read error
};

// The descriptor of `path` opened for reading, close-on-exec and back in blocking mode, when it
// is a regular file; otherwise -1, and `status` (when given) says why.
int OpenRegularFile(const std::string& path, FileReadStatus* status = nullptr);

// Reads a descriptor to its end when it is a regular file of at most `maxBytes`, never holding
// more than `maxBytes` + 1 bytes however the file grows meanwhile. The descriptor stays open;
// `bytes` is changed only on Ok.
FileReadStatus ReadRegularFd(int fd, std::size_t maxBytes, std::vector<std::uint8_t>& bytes);

// Reads up to `size` bytes of a descriptor, fewer only at its end: the count, or -1 on an error.
long ReadUpTo(int fd, std::uint8_t* into, std::size_t size);

// OpenRegularFile and ReadRegularFd together.
FileReadStatus ReadRegularFile(const std::string& path, std::size_t maxBytes,
                               std::vector<std::uint8_t>& bytes);

// Whether `path` (its links followed) is a regular file now: for readers that open the file
// themselves.
bool IsRegularFile(const std::string& path);

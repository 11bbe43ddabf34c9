// The one way the game opens a file it reads: without waiting, and only a regular file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "settings/RegularFile.h"
#include "settings/support/SpecialFiles.h"
#include "settings/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The limit is inclusive: a file of 100 bytes is read whole, one of 101 is TooLarge.
constexpr std::size_t kBound = 100;

// Make returns false when the thing could not be made, which stops the test at its ASSERT before a
// bad set-up can pass for a wrong status. Size counts only in rows that expect Ok; the others put
// 0.
struct Case {
    const char* What;
    std::function<bool(const std::string&)> Make;  // makes the thing at the path
    FileReadStatus Expected;
    std::size_t Size;  // the bytes read, on Ok
};

// The size is read back from the disk because the stream's own state is not looked at; a short
// write gives false.
bool WriteBytes(const std::string& path, std::size_t size) {
    std::ofstream(path, std::ios::binary) << std::string(size, 'c');
    return fs::file_size(path) == size;
}

const std::vector<Case> kCases = {
    {"regular", [](const std::string& p) { return WriteBytes(p, 42); }, FileReadStatus::Ok, 42},
    {"empty", [](const std::string& p) { return WriteBytes(p, 0); }, FileReadStatus::Ok, 0},
    {"at the bound", [](const std::string& p) { return WriteBytes(p, kBound); }, FileReadStatus::Ok,
     kBound},
    {"a byte over", [](const std::string& p) { return WriteBytes(p, kBound + 1); },
     FileReadStatus::TooLarge, 0},
    {"huge and sparse", [](const std::string& p) { return MakeSparseFile(p, off_t{3} << 30); },
     FileReadStatus::TooLarge, 0},
    {"link to a regular file",
     [](const std::string& p) {
         return WriteBytes(p + ".to", 7) && ::symlink((p + ".to").c_str(), p.c_str()) == 0;
     },
     FileReadStatus::Ok, 7},
    {"missing", [](const std::string&) { return true; }, FileReadStatus::Missing, 0},
    {"dangling link", [](const std::string& p) { return ::symlink("nowhere", p.c_str()) == 0; },
     FileReadStatus::Missing, 0},
    {"fifo", [](const std::string& p) { return MakeFifo(p); }, FileReadStatus::NotRegular, 0},
    {"device", [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0; },
     FileReadStatus::NotRegular, 0},
    {"folder", [](const std::string& p) { return fs::create_directory(p); },
     FileReadStatus::NotRegular, 0},
};

TEST(RegularFile, ReadsOnlyARegularFileWithinItsBoundAndNeverWaits) {
    TempFolder folder("cl_regular_");
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.What);
        const std::string path = (folder.Path() / ("f" + std::to_string(n++))).string();
        ASSERT_TRUE(c.Make(path));
        // Known bytes go in first: a failed read must leave them alone, and a good one must
        // replace them, not append, so the empty file has to give an empty vector.
        std::vector<std::uint8_t> bytes{1, 2, 3};
        // A plain open of a fifo for reading waits until someone opens it for writing, so a wait
        // here must end as Blocked and not hang the test run.
        const auto read =
            ReadFifoWithWatchdog(path, [&] { return ReadRegularFile(path, kBound, bytes); });
        EXPECT_FALSE(read.Blocked);
        EXPECT_EQ(read.Result, c.Expected);
        if (c.Expected == FileReadStatus::Ok) {
            EXPECT_EQ(bytes, std::vector<std::uint8_t>(c.Size, 'c'));
        } else {
            EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));  // untouched
        }
        // Size plays no part in this answer: the files of 101 bytes and 3 GiB are regular although
        // their reading is refused.
        EXPECT_EQ(IsRegularFile(path),
                  c.Expected == FileReadStatus::Ok || c.Expected == FileReadStatus::TooLarge);
    }
}

// The descriptor handed over reads as an ordinary one, in blocking mode.
TEST(RegularFile, OpenedDescriptorIsBlockingAndCloseOnExec) {
    TempFolder folder("cl_regular_");
    const std::string path = (folder.Path() / "f").string();
    ASSERT_TRUE(WriteBytes(path, 5));
    // Starts as something other than Ok, so the check below proves that the call sets it.
    FileReadStatus status = FileReadStatus::Unreadable;
    const int fd = OpenRegularFile(path, &status);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(status, FileReadStatus::Ok);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    // Larger than the file, so the 5 must come from reaching the end, not from the size asked for.
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(ReadUpTo(fd, buffer, sizeof buffer), 5);
    ::close(fd);
}

// Without permission to read: unreadable (root reads anything, so the test stands aside).
TEST(RegularFile, AFileWithoutReadPermissionIsUnreadable) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempFolder folder("cl_regular_");
    const std::string path = (folder.Path() / "f").string();
    ASSERT_TRUE(WriteBytes(path, 5));
    // Clean-up still works: deleting a file needs write permission on its folder, not on the file.
    fs::permissions(path, fs::perms::none);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(ReadRegularFile(path, kBound, bytes), FileReadStatus::Unreadable);
}

}  // namespace

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/AtomicFile.h"
#include "settings/support/TempFolder.h"

namespace fs = std::filesystem;

// ---- Watching the calls the write makes

// This program defines umask() and fsync() itself, so the write's calls land here first and
// go on to the kernel unchanged: the tests can see whether the write changes the process's
// mask and whether it flushes the folder once the new name is in place.
namespace {
std::atomic<int> gUmaskCalls{0};
std::string gWatchedFile;
struct FolderFlush {
    dev_t Device;
    ino_t Inode;
    std::string WatchedContent;  // what gWatchedFile held when the folder was flushed
};
std::vector<FolderFlush> gFolderFlushes;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
}  // namespace

extern "C" mode_t umask(mode_t mask) noexcept {
    ++gUmaskCalls;
    return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

extern "C" int fsync(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        gFolderFlushes.push_back(
            {st.st_dev, st.st_ino, gWatchedFile.empty() ? "" : ReadAll(gWatchedFile)});
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

mode_t RealUmask() {
    const auto mask = static_cast<mode_t>(::syscall(SYS_umask, 0));
    ::syscall(SYS_umask, mask);
    return mask;
}

// ---- Fixture

class AtomicFileTest : public ::testing::Test {
protected:
    ~AtomicFileTest() override {
        atomic_file_detail::gBeforeCommit = nullptr;
        atomic_file_detail::gNamedTempOnly = false;
        gWatchedFile.clear();
        gFolderFlushes.clear();
        // Read-only folders made by a test must not stop the clean-up (when not root).
        std::error_code ignored;
        for (const fs::path& p : {dir_, dir_ / "sub"}) {
            fs::permissions(p, fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    static bool Write(const fs::path& path, const std::string& text) {
        return WriteFileAtomically(path.string(), text.data(), text.size());
    }
    static void Put(const fs::path& path, const std::string& text, mode_t mode) {
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    }
    static mode_t Mode(const fs::path& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    }
    static ino_t Inode(const fs::path& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_ino;
    }
    static std::vector<std::string> Entries(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder_{"cl_atomic_"};
    const fs::path& dir_ = folder_.Path();
    const fs::path file_ = dir_ / "partie.CL";
    const std::string old_ = std::string(200, 'o');
    const std::string new_ = std::string(120, 'n');
};

const bool kTempKinds[] = {false, true};  // gNamedTempOnly: the unnamed file, then the named one

// ---- Permissions

TEST_F(AtomicFileTest, FileWithoutOwnerWriteBitIsAFailureAndStaysUntouched) {
    // Root may write anything; the owner's write bit still says what the player wants.
    for (const mode_t mode : {0444, 0400, 0500, 0464}) {
        SCOPED_TRACE(mode);
        Put(file_, old_, mode);
        EXPECT_FALSE(Write(file_, new_));
        EXPECT_EQ(ReadAll(file_), old_);
        EXPECT_EQ(Mode(file_), mode);
        EXPECT_EQ(Entries(dir_), std::vector<std::string>{"partie.CL"});
        ASSERT_EQ(::chmod(file_.c_str(), 0644), 0);
    }
}

TEST_F(AtomicFileTest, ReplacedFileKeepsItsMode) {
    for (const bool named : kTempKinds) {
        atomic_file_detail::gNamedTempOnly = named;
        for (const mode_t mode : {0600, 0640, 0604, 0664, 0700, 0755}) {
            SCOPED_TRACE(testing::Message() << "named " << named << " mode " << std::oct << mode);
            Put(file_, old_, mode);
            ASSERT_TRUE(Write(file_, new_));
            EXPECT_EQ(ReadAll(file_), new_);
            EXPECT_EQ(Mode(file_), mode);
        }
    }
}

// Runs in a child started with the mask 077 (see below) as well as on its own.
TEST_F(AtomicFileTest, NewFileGetsTheCreationMaskOfTheProcess) {
    const mode_t mask = RealUmask();
    EXPECT_EQ(ProcessUmask(), mask);
    for (const bool named : kTempKinds) {
        SCOPED_TRACE(named);
        atomic_file_detail::gNamedTempOnly = named;
        fs::remove(file_);
        ASSERT_TRUE(Write(file_, new_));
        EXPECT_EQ(Mode(file_), 0666 & ~mask);
    }
}

TEST_F(AtomicFileTest, NewFileModeFollowsAStartUpMaskOf077) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::syscall(SYS_umask, 077);
        ::execl("/proc/self/exe", "atomic_file_test",
                "--gtest_filter=AtomicFileTest.NewFileGetsTheCreationMaskOfTheProcess",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The mask is shared by every thread: changing it, even for a moment, would give a file
// created meanwhile by another thread the wrong mode.
TEST_F(AtomicFileTest, WritesNeverChangeTheProcessMask) {
    const int before = gUmaskCalls;
    for (const bool named : kTempKinds) {
        atomic_file_detail::gNamedTempOnly = named;
        fs::remove(file_);
        ASSERT_TRUE(Write(file_, old_));  // a new file
        ASSERT_TRUE(Write(file_, new_));  // a replaced one
    }
    EXPECT_EQ(gUmaskCalls - before, 0);
}

// ---- Read-only folders

TEST_F(AtomicFileTest, ReadOnlyFolderCreatesNothing) {
    const fs::path sub = dir_ / "sub";
    fs::create_directory(sub);
    Put(sub / "lecture.CL", old_, 0444);
    ASSERT_EQ(::chmod(sub.c_str(), 0555), 0);
    for (const bool named : kTempKinds) {
        SCOPED_TRACE(named);
        atomic_file_detail::gNamedTempOnly = named;
        EXPECT_FALSE(Write(sub / "nouveau.CL", new_));
        EXPECT_FALSE(Write(sub / "lecture.CL", new_));
        EXPECT_EQ(Entries(sub), std::vector<std::string>{"lecture.CL"});
        EXPECT_EQ(ReadAll(sub / "lecture.CL"), old_);
    }
}

TEST_F(AtomicFileTest, WritableFileInReadOnlyFolderIsRewrittenInPlace) {
    const fs::path sub = dir_ / "sub";
    fs::create_directory(sub);
    const fs::path file = sub / "partie.CL";
    Put(file, old_, 0640);  // longer than the new content: the rest must go
    const ino_t inode = Inode(file);
    ASSERT_EQ(::chmod(sub.c_str(), 0555), 0);
    ASSERT_TRUE(Write(file, new_));
    EXPECT_EQ(ReadAll(file), new_);
    EXPECT_EQ(Inode(file), inode);
    EXPECT_EQ(Mode(file), 0640);
    EXPECT_EQ(Entries(sub), std::vector<std::string>{"partie.CL"});
}

// ---- Durability and leftovers

TEST_F(AtomicFileTest, FolderIsFlushedOnceTheNewNameIsInPlace) {
    struct stat folder {};
    ASSERT_EQ(::stat(dir_.c_str(), &folder), 0);
    gWatchedFile = file_.string();
    for (const bool named : kTempKinds) {
        atomic_file_detail::gNamedTempOnly = named;
        for (const bool replacing : {false, true}) {
            SCOPED_TRACE(testing::Message() << "named " << named << " replacing " << replacing);
            fs::remove(file_);
            if (replacing) Put(file_, old_, 0644);
            gFolderFlushes.clear();
            ASSERT_TRUE(Write(file_, new_));
            const auto hit = std::find_if(
                gFolderFlushes.begin(), gFolderFlushes.end(), [&](const FolderFlush& f) {
                    return f.Device == folder.st_dev && f.Inode == folder.st_ino;
                });
            ASSERT_NE(hit, gFolderFlushes.end()) << "the folder was never flushed";
            EXPECT_EQ(hit->WatchedContent, new_);
        }
    }
}

// A save killed just before the new file takes its name leaves the old file alone, and
// nothing else once the next save has run.
TEST_F(AtomicFileTest, CrashBeforeCommitLeavesOnlyTheTarget) {
    for (const bool named : kTempKinds) {
        for (const bool existing : {true, false}) {
            SCOPED_TRACE(testing::Message() << "named " << named << " existing " << existing);
            fs::remove(file_);
            if (existing) Put(file_, old_, 0644);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                atomic_file_detail::gNamedTempOnly = named;
                atomic_file_detail::gBeforeCommit = [] { ::kill(::getpid(), SIGKILL); };
                Write(file_, new_);
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            const std::vector<std::string> onlyTarget =
                existing ? std::vector<std::string>{"partie.CL"} : std::vector<std::string>{};
            if (named) {
                // The named file stays until the next save sweeps it.
                EXPECT_EQ(Entries(dir_).size(), onlyTarget.size() + 1);
            } else {
                EXPECT_EQ(Entries(dir_), onlyTarget);
            }
            if (existing) {
                EXPECT_EQ(ReadAll(file_), old_);
            }

            atomic_file_detail::gNamedTempOnly = named;
            ASSERT_TRUE(Write(file_, new_));
            EXPECT_EQ(Entries(dir_), std::vector<std::string>{"partie.CL"});
            EXPECT_EQ(ReadAll(file_), new_);
        }
    }
}

// What saves killed before their rename left, whatever file they wrote, goes at the start-up
// sweep; a temporary file of a running process, and every other name, stays.
TEST_F(AtomicFileTest, StartUpSweepRemovesTheStaleTemporaryFilesOfEveryName) {
    atomic_file_detail::gNamedTempOnly = true;
    for (const char* name : {"partie.CL", "CL.CFG", "statistics.json"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            atomic_file_detail::gBeforeCommit = [] { ::kill(::getpid(), SIGKILL); };
            Write(dir_ / name, new_);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    ASSERT_EQ(Entries(dir_).size(), 3u);  // the three stale temporary files
    const std::string live = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    const std::vector<std::string> kept = {
        "autre.CL",
        "partie.CL.cltmp." + live + ".0",  // its process still runs
        "partie.CL.cltmp." + self + ".7",  // this one's
        "partie.CL.cltmp.x.0",             // not a process id
        "partie.CL.cltmp.12.",             // no count
        "partie.CL.cltmp.12.3.bak",        // another name
        ".cltmp.99999999.0",               // no file name before the mark
    };
    for (const auto& n : kept) Put(dir_ / n, "voisin", 0644);
    fs::create_directory(dir_ / "dossier.cltmp.99999999.0");  // only files are swept
    SweepStaleTemporaryFiles(dir_.string());
    std::vector<std::string> expected = kept;
    expected.push_back("dossier.cltmp.99999999.0");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(dir_), expected);
}

TEST_F(AtomicFileTest, HundredSavesLeaveOneFileAndSpareTheNeighbours) {
    const std::vector<std::string> neighbours = {"autre.CL", "partie.CL.Ab12Cd", "partie.CL.bak"};
    for (const auto& n : neighbours) Put(dir_ / n, "voisin", 0644);
    std::vector<std::string> expected = neighbours;
    expected.push_back("partie.CL");
    std::sort(expected.begin(), expected.end());
    for (const bool named : kTempKinds) {
        atomic_file_detail::gNamedTempOnly = named;
        for (int i = 0; i < 100; ++i) ASSERT_TRUE(Write(file_, new_ + std::to_string(i)));
        EXPECT_EQ(Entries(dir_), expected);
        EXPECT_EQ(ReadAll(file_), new_ + "99");
    }
    for (const auto& n : neighbours) EXPECT_EQ(ReadAll(dir_ / n), "voisin");
}

// ---- Symbolic links

TEST_F(AtomicFileTest, SymlinkWritesThroughToItsTarget) {
    const fs::path sub = dir_ / "sub";
    fs::create_directory(sub);
    struct Case {
        const char* Name;
        std::vector<std::pair<fs::path, fs::path>> Links;  // link, what it points at
        fs::path Target;
        bool TargetExists;
    };
    const Case cases[] = {
        {"relative, same folder", {{dir_ / "lien.CL", "vrai.CL"}}, dir_ / "vrai.CL", true},
        {"absolute, other folder", {{dir_ / "lien.CL", sub / "vrai.CL"}}, sub / "vrai.CL", true},
        {"relative, other folder", {{dir_ / "lien.CL", "sub/vrai.CL"}}, sub / "vrai.CL", true},
        {"chain of two",
         {{dir_ / "lien.CL", "sub/lien2.CL"}, {sub / "lien2.CL", "vrai.CL"}},
         sub / "vrai.CL",
         true},
        {"dangling", {{dir_ / "lien.CL", "sub/vrai.CL"}}, sub / "vrai.CL", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const fs::path& folder : {dir_, sub}) {
            for (const auto& e : fs::directory_iterator(folder)) {
                if (e.path() != sub) fs::remove(e.path());
            }
        }
        for (const auto& [link, to] : c.Links) fs::create_symlink(to, link);
        if (c.TargetExists) Put(c.Target, old_, 0640);

        ASSERT_TRUE(Write(dir_ / "lien.CL", new_));
        for (const auto& [link, to] : c.Links) {
            ASSERT_TRUE(fs::is_symlink(link)) << link;
            EXPECT_EQ(fs::read_symlink(link), to);
        }
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.Target)));
        EXPECT_EQ(ReadAll(c.Target), new_);
        if (c.TargetExists) {
            EXPECT_EQ(Mode(c.Target), 0640);
        }
        std::size_t files = 0;
        for (const fs::path& folder : {dir_, sub}) files += Entries(folder).size();
        EXPECT_EQ(files, 1 + c.Links.size() + 1);  // sub, the links, the target
    }
}

}  // namespace

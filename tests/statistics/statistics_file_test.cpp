// The statistics file: what goes in comes back, a damaged or foreign file is set aside, and a
// write that fails or dies half way leaves the old file whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>

#include "settings/AtomicFile.h"
#include "settings/RegularFile.h"
#include "settings/support/SpecialFiles.h"
#include "statistics/StatisticsFile.h"

namespace {

StatisticsBook SampleBook() {
    PlayerStatistics marie;
    CountFinishedGame(marie, GameTally{0xFEDCBA9876543210ull, 7, 4, 3, 260},
                      GameEndState{{120, -40, 900, 3020}, kSouth, 1766400000});
    CountFinishedGame(marie, GameTally{2, 12, 5, 1, 40},
                      GameEndState{{2500, 300, 1100, 100}, kWest, 1766486400});
    CountStoppedGame(marie, GameTally{3, 2, 1, 0, 0});
    RememberSave(marie, 0x0123456789ABCDEFull, GameTally{3, 2, 1, 0, 0});
    PlayerStatistics other;  // a name with accents, and a record with no finished game
    CountStoppedGame(other, GameTally{~0ull, 1, 0, 0, 0});
    return {{"Marie", marie}, {"Élodie Noël", other}, {"", PlayerStatistics{}}};
}

std::string ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

void WriteText(const QString& path, const std::string& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.data(), qint64(text.size()));
}

struct StatisticsFile : ::testing::Test {
    QTemporaryDir Dir;
    QString Path() const { return Dir.path() + "/corbelune/statistics.json"; }
    std::string PathText() const { return Path().toStdString(); }
};

TEST_F(StatisticsFile, RoundTripKeepsEveryFigure) {
    const StatisticsBook book = SampleBook();
    ASSERT_TRUE(WriteStatistics(PathText(), book));  // makes the missing folder too
    const StatisticsRead read = ReadStatistics(PathText());
    EXPECT_TRUE(read.Message.empty());
    EXPECT_TRUE(read.Writable);
    EXPECT_EQ(read.Book, book);
    ASSERT_EQ(read.Book.at("Marie").LastGames.size(), 2u);
    EXPECT_EQ(read.Book.at("Marie").LastGames[1].Points[kNorth], 300);

    const std::string text = ReadAll(Path());
    EXPECT_NE(text.find("\"version\": 1"), std::string::npos);
    EXPECT_NE(text.find("\"format\": \"corbelune-statistics\""), std::string::npos);
    EXPECT_NE(text.find("fedcba9876543210"), std::string::npos);  // 64 bits, exactly
    EXPECT_NE(text.find("2025-12-22T"), std::string::npos);
}

TEST_F(StatisticsFile, NoFileIsFreshStatisticsWithoutAMessage) {
    const StatisticsRead read = ReadStatistics(PathText());
    EXPECT_TRUE(read.Book.empty());
    EXPECT_TRUE(read.Message.empty());
    EXPECT_TRUE(read.Writable);
}

TEST_F(StatisticsFile, DamagedOrForeignFilesAreSetAside) {
    const std::string good = EncodeStatistics(SampleBook());
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string newer = replaced("\"version\": 1", "\"version\": 2");
    const std::string wrongType = replaced("\"gamesPlayed\": 3", "\"gamesPlayed\": \"3\"");
    const std::string negative = replaced("\"gamesPlayed\": 3", "\"gamesPlayed\": -3");
    const std::string fraction = replaced("\"gamesPlayed\": 3", "\"gamesPlayed\": 2.5");
    const std::string badSeat = replaced("\"winner\": 3", "\"winner\": 7");
    const std::string badId = replaced("fedcba9876543210", "fedcba98765432zz");
    // Moments whose UTC year has no ISO 8601 form: they would be written as an empty date.
    const std::string yearZero = replaced("2025-12-22T10:40:00+00:00", "0001-01-01T00:00:00+14:00");
    const std::string year10000 =
        replaced("2025-12-22T10:40:00+00:00", "9999-12-31T23:59:59-14:00");
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"not JSON", "CL.CFG\x01\x02\x03"},
        {"empty", ""},
        {"JSON of something else", R"({"name": "Marie", "score": 12})"},
        {"an array", "[1, 2, 3]"},
        {"a newer version", newer},
        {"a count as text", wrongType},
        {"a negative count", negative},
        {"a count with a fraction", fraction},
        {"a seat that does not exist", badSeat},
        {"an identity that is not hexadecimal", badId},
        {"a date before year 1 in UTC", yearZero},
        {"a date after year 9999 in UTC", year10000},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        QDir().mkpath(Dir.path() + "/corbelune");
        WriteText(Path(), text);
        const StatisticsRead read = ReadStatistics(PathText());
        EXPECT_TRUE(read.Book.empty());
        EXPECT_TRUE(read.Writable);
        EXPECT_EQ(read.Message,
                  "Le fichier des statistiques statistics.json est endommagé ou n'appartient pas "
                  "au Corbelune : il a été mis de côté sous le nom statistics.json.bad et de "
                  "nouvelles statistiques commencent.");
        EXPECT_FALSE(QFile::exists(Path()));
        EXPECT_EQ(ReadAll(Path() + ".bad"), text);  // kept as it was, for a look
        // The fresh statistics are written over nothing: the bad copy stays.
        EXPECT_TRUE(WriteStatistics(PathText(), SampleBook()));
        EXPECT_EQ(ReadAll(Path() + ".bad"), text);
        EXPECT_EQ(ReadStatistics(PathText()).Book, SampleBook());
        QFile::remove(Path());
        QFile::remove(Path() + ".bad");
    }
}

// Each damaged file set aside keeps its own copy, numbered after the first, and the message
// names the copy just made; a fifo in the file's place is set aside too, never waited on.
TEST_F(StatisticsFile, EveryDamagedFileSetAsideIsKeptUnderItsOwnName) {
    QDir().mkpath(Dir.path() + "/corbelune");
    const std::vector<std::pair<std::string, QString>> rounds = {
        {"premier", "statistics.json.bad"},
        {"deuxième", "statistics.json.bad.2"},
        {"", "statistics.json.bad.3"},  // a fifo
        {"quatrième", "statistics.json.bad.5"},
    };
    // A name taken by something else is passed over.
    WriteText(Path() + ".bad.4", "pas à nous");
    for (const auto& [text, copy] : rounds) {
        SCOPED_TRACE(copy.toStdString());
        if (text.empty()) {
            ASSERT_TRUE(MakeFifo(PathText()));
        } else {
            WriteText(Path(), text);
        }
        const auto read =
            ReadFifoWithWatchdog(PathText(), [this] { return ReadStatistics(PathText()); });
        EXPECT_FALSE(read.Blocked);
        EXPECT_TRUE(read.Result.Writable);
        EXPECT_EQ(read.Result.Message,
                  "Le fichier des statistiques statistics.json est endommagé ou n'appartient pas "
                  "au Corbelune : il a été mis de côté sous le nom " +
                      copy.toStdString() + " et de nouvelles statistiques commencent.");
        EXPECT_FALSE(QFileInfo::exists(Path()));
    }
    EXPECT_EQ(ReadAll(Path() + ".bad"), "premier");
    EXPECT_EQ(ReadAll(Path() + ".bad.2"), "deuxième");
    EXPECT_FALSE(IsRegularFile((Path() + ".bad.3").toStdString()));
    EXPECT_EQ(ReadAll(Path() + ".bad.4"), "pas à nous");
    EXPECT_EQ(ReadAll(Path() + ".bad.5"), "quatrième");
}

TEST_F(StatisticsFile, AFailedWriteLeavesTheOldFileWhole) {
    ASSERT_TRUE(WriteStatistics(PathText(), SampleBook()));
    const std::string before = ReadAll(Path());
    StatisticsBook more = SampleBook();
    CountStoppedGame(more["Marie"], GameTally{99, 4});

    // A file its owner may not write (root included) is refused, not replaced.
    ASSERT_EQ(::chmod(Path().toLocal8Bit().constData(), 0444), 0);
    EXPECT_FALSE(WriteStatistics(PathText(), more));
    EXPECT_EQ(ReadAll(Path()), before);
    ASSERT_EQ(::chmod(Path().toLocal8Bit().constData(), 0644), 0);

    // A process killed with the new data written but not yet named: the old file stays.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        atomic_file_detail::gBeforeCommit = [] { ::kill(::getpid(), SIGKILL); };
        WriteStatistics(PathText(), more);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadAll(Path()), before);
    EXPECT_EQ(ReadStatistics(PathText()).Book, SampleBook());
    // No half-written copy is left under a name of its own.
    EXPECT_EQ(QDir(Dir.path() + "/corbelune").entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A folder where the file should be: nothing is written, nothing is lost.
    const QString folderPath = Dir.path() + "/taken/statistics.json";
    ASSERT_TRUE(QDir().mkpath(folderPath));
    EXPECT_FALSE(WriteStatistics(folderPath.toStdString(), more));
    EXPECT_TRUE(QFileInfo(folderPath).isDir());
    // A folder path that runs through a file.
    EXPECT_FALSE(WriteStatistics((Path() + "/inside.json").toStdString(), more));
    EXPECT_EQ(ReadAll(Path()), before);

    // And then a write that works replaces it.
    EXPECT_TRUE(WriteStatistics(PathText(), more));
    EXPECT_EQ(ReadStatistics(PathText()).Book, more);
}

TEST(StatisticsPath, InTheUsersDataFolder) {
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
    EXPECT_EQ(DefaultStatisticsPath(),
              (dir.path() + "/corbelune/statistics/statistics.json").toStdString());
    if (previous.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", previous);
}

}  // namespace

/*
 * Turns the statistics book into JSON text and back, and keeps that text in a file. Decoding is
 * all or nothing: Reader notes a bad field in one flag, reading goes on with stand-by zeros, and
 * the flag then rejects the whole text. ReadStatistics moves a rejected file aside before anything
 * new is written, or forbids writing when it can't. The encoding and decoding halves share their
 * field names and ranges only by agreement, so a change to one needs the same change in the other.
 */
#include "statistics/StatisticsFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTimeZone>
#include <cmath>
#include <limits>
#include <vector>

#include "settings/AtomicFile.h"
#include "settings/RegularFile.h"

namespace {

// Ids are written as text because a double, the type numbers are read back as, can't hold every
// 64-bit value. The padding gives the fixed length that Reader::Id demands: 255 becomes
// 00000000000000ff.
QString Hex(std::uint64_t value) { return QString::number(value, 16).rightJustified(16, u'0'); }

QJsonObject TallyObject(const GameTally& t) {
    return QJsonObject{{"id", Hex(t.Id)},
                       {"rounds", t.Rounds},
                       {"roundsWonBySouth", t.RoundsWonBySouth},
                       {"compartmentsWonBySouth", t.CompartmentsWonBySouth},
                       {"compartmentPointsWonBySouth", double(t.CompartmentPointsWonBySouth)}};
}

// One number for each seat, in seat order; ReadPlayer refuses an array of any other length.
QJsonArray PointsArray(const std::array<std::int32_t, kSeatCount>& points) {
    QJsonArray a;
    for (std::int32_t p : points) a.append(p);
    return a;
}

QJsonObject PlayerObject(const std::string& name, const PlayerStatistics& s) {
    QJsonObject o{{"name", QString::fromStdString(name)},
                  {"gamesPlayed", s.GamesPlayed},
                  {"gamesFinished", s.GamesFinished},
                  {"gamesWonBySouth", s.GamesWonBySouth},
                  {"roundsPlayed", s.RoundsPlayed},
                  {"roundsWonBySouth", s.RoundsWonBySouth},
                  {"compartmentsWonBySouth", s.CompartmentsWonBySouth},
                  {"compartmentPointsWonBySouth", double(s.CompartmentPointsWonBySouth)},
                  {"longestGameRounds", s.LongestGameRounds},
                  {"currentStreak", s.CurrentStreak},
                  {"bestStreak", s.BestStreak}};
    // Without a value the key is left out, so that it can't be mistaken for a score of 0. Only
    // these two keys may be missing when the player is read.
    if (s.BestPoints) o["bestPoints"] = *s.BestPoints;
    if (s.WorstPoints) o["worstPoints"] = *s.WorstPoints;
    QJsonArray last;
    for (const FinishedGame& g : s.LastGames) {
        // The date is written in UTC to the second: 0 gives 1970-01-01T00:00:00Z.
        last.append(QJsonObject{
            {"date", QDateTime::fromSecsSinceEpoch(g.Date, QTimeZone::utc()).toString(Qt::ISODate)},
            {"rounds", g.Rounds},
            {"points", PointsArray(g.Points)},
            {"winner", int(g.Winner)}});
    }
    o["lastGames"] = last;
    QJsonArray counted;
    for (const CountedGame& c : s.Counted) {
        QJsonObject t = TallyObject(c.Counted);
        // The entry's own id takes the place of the one from its tally. Only one is stored, and
        // ReadPlayer gives it to both the entry and the tally.
        t["id"] = Hex(c.Id);
        t["finished"] = c.Finished;
        counted.append(t);
    }
    o["countedGames"] = counted;
    QJsonArray saves;
    for (const SaveLink& l : s.Saves) {
        QJsonObject t = TallyObject(l.Tally);
        // Unlike a counted game, a save keeps two numbers: its own key, by which it is linked, and
        // the id of the tally.
        t["key"] = Hex(l.Key);
        saves.append(t);
    }
    o["saves"] = saves;
    return o;
}

// Reads fields strictly: any field missing or of another type marks the whole file bad.
class Reader {
public:
    // Once false it stays false, so a caller may read many fields and test it once at the end.
    bool Ok = true;

    std::int64_t Int(const QJsonObject& o, const char* key, std::int64_t low, std::int64_t high) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isDouble()) return Fail();
        const double d = v.toDouble();
        // The range is tested before the cast, because casting a double that doesn't fit the
        // integer type is undefined. 3.0 is read as 3, while 3.5 fails.
        if (d != std::floor(d) || d < double(low) || d > double(high)) return Fail();
        return static_cast<std::int64_t>(d);
    }
    int Count(const QJsonObject& o, const char* key) {
        return static_cast<int>(Int(o, key, 0, std::numeric_limits<std::int32_t>::max()));
    }
    // Points, unlike counts, may be negative; the limits are -2147483647 and 2147483647.
    std::int32_t Points(const QJsonValue& v) {
        if (!v.isDouble() || v.toDouble() != std::floor(v.toDouble()) ||
            std::fabs(v.toDouble()) > double(std::numeric_limits<std::int32_t>::max()))
            return static_cast<std::int32_t>(Fail());
        return static_cast<std::int32_t>(v.toDouble());
    }
    std::uint64_t Id(const QJsonObject& o, const char* key) {
        const QJsonValue v = o.value(QLatin1String(key));
        // Stays false when the value isn't a string of 16 characters, as no conversion is then
        // tried; otherwise the conversion sets it.
        bool ok = false;
        const std::uint64_t id =
            v.isString() && v.toString().size() == 16 ? v.toString().toULongLong(&ok, 16) : 0;
        if (!ok) Fail();
        return id;
    }
    QJsonArray Array(const QJsonObject& o, const char* key) {
        const QJsonValue v = o.value(QLatin1String(key));
        // After a failure the returned array is empty, so a caller's loop over it does nothing.
        // Object below works the same way, and lookups in its empty object give undefined values
        // that fail in turn.
        if (!v.isArray()) Fail();
        return v.toArray();
    }
    QJsonObject Object(const QJsonValue& v) {
        if (!v.isObject()) Fail();
        return v.toObject();
    }
    GameTally Tally(const QJsonObject& o) {
        GameTally t;
        t.Id = Id(o, "id");
        t.Rounds = Count(o, "rounds");
        t.RoundsWonBySouth = Count(o, "roundsWonBySouth");
        t.CompartmentsWonBySouth = Count(o, "compartmentsWonBySouth");
        t.CompartmentPointsWonBySouth = Int(o, "compartmentPointsWonBySouth", 0, kMaxExact);
        return t;
    }
    // Returns the zero that Int and Points hand on in place of the bad value.
    std::int64_t Fail() {
        Ok = false;
        return 0;
    }
    static constexpr std::int64_t kMaxExact = std::int64_t{1} << 53;  // exact in a double
};

// Doesn't stop at a bad field but tests the flag at the end. The Reader is shared by all players
// of a text, so a failure noted before this call also makes it return nothing.
std::optional<PlayerStatistics> ReadPlayer(Reader& r, const QJsonObject& o) {
    PlayerStatistics s;
    s.GamesPlayed = r.Count(o, "gamesPlayed");
    s.GamesFinished = r.Count(o, "gamesFinished");
    s.GamesWonBySouth = r.Count(o, "gamesWonBySouth");
    s.RoundsPlayed = r.Count(o, "roundsPlayed");
    s.RoundsWonBySouth = r.Count(o, "roundsWonBySouth");
    s.CompartmentsWonBySouth = r.Count(o, "compartmentsWonBySouth");
    s.CompartmentPointsWonBySouth = r.Int(o, "compartmentPointsWonBySouth", 0, Reader::kMaxExact);
    s.LongestGameRounds = r.Count(o, "longestGameRounds");
    s.CurrentStreak = r.Count(o, "currentStreak");
    s.BestStreak = r.Count(o, "bestStreak");
    if (o.contains("bestPoints")) s.BestPoints = r.Points(o.value("bestPoints"));
    if (o.contains("worstPoints")) s.WorstPoints = r.Points(o.value("worstPoints"));
    for (const QJsonValue& v : r.Array(o, "lastGames")) {
        const QJsonObject g = r.Object(v);
        FinishedGame f;
        const QDateTime date = QDateTime::fromString(g.value("date").toString(), Qt::ISODate);
        // Written back in UTC, where ISO 8601 has only the years 1 to 9999.
        const int year = date.toUTC().date().year();
        // A missing date arrives here as an invalid one. The year counts in UTC:
        // 9999-12-31T23:30:00-01:00 falls in the year 10000 there and is refused.
        if (!date.isValid() || year < 1 || year > 9999) r.Fail();
        f.Date = date.toSecsSinceEpoch();
        f.Rounds = r.Count(g, "rounds");
        const QJsonArray points = r.Array(g, "points");
        if (points.size() != kSeatCount) r.Fail();
        // A wrong length has only set the flag so far, so the second bound is what keeps the loop
        // inside a short array.
        for (int i = 0; i < kSeatCount && i < points.size(); ++i)
            f.Points[static_cast<std::size_t>(i)] = r.Points(points[i]);
        // The range test comes before the cast, so no Seat is made from a number outside the
        // seats; a bad one becomes 0 and rejects the file.
        f.Winner = static_cast<Seat>(r.Int(g, "winner", 0, kSeatCount - 1));
        s.LastGames.push_back(f);
    }
    for (const QJsonValue& v : r.Array(o, "countedGames")) {
        const QJsonObject c = r.Object(v);
        const QJsonValue finished = c.value("finished");
        if (!finished.isBool()) r.Fail();
        const GameTally t = r.Tally(c);
        s.Counted.push_back({t.Id, t, finished.toBool()});
    }
    for (const QJsonValue& v : r.Array(o, "saves")) {
        const QJsonObject l = r.Object(v);
        s.Saves.push_back({r.Id(l, "key"), r.Tally(l)});
    }
    // A list longer than kLastGames is taken as damage and isn't trimmed.
    if (s.LastGames.size() > PlayerStatistics::kLastGames) r.Fail();
    if (!r.Ok) return std::nullopt;
    return s;
}

// A name that may be taken: anything there, even a dangling link, counts as taken.
bool NameTaken(const QString& path) {
    // exists() follows a link to its target and is false for a dangling one, hence the second
    // test.
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

// Moves a damaged file out of the way under the first free name of "<file>.bad",
// "<file>.bad.2", "<file>.bad.3"...: no earlier damaged copy is ever replaced. The new path,
// or empty when the file could not be moved.
QString SetAside(const QString& file) {
    // Bounds the search: with this many names taken, the file stays where it is and the result is
    // empty.
    constexpr int kMostCopies = 1000;
    for (int n = 1; n <= kMostCopies; ++n) {
        const QString bad =
            file + QStringLiteral(".bad") + (n == 1 ? QString() : QStringLiteral(".%1").arg(n));
        if (NameTaken(bad)) continue;
        // The rename never replaces a file: a name taken meanwhile means trying the next one.
        if (QFile::rename(file, bad)) return bad;
        // The rename failed though the name is still free, so the name isn't the cause; a folder
        // that can't be written, for instance, would refuse the next ones too.
        if (!NameTaken(bad)) return {};
    }
    return {};
}

}  // namespace

std::string DefaultStatisticsPath() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // An empty path makes GameRecorder::Open keep the statistics in memory only.
    if (data.isEmpty()) return {};
    // A folder of its own: the launcher starts the game in $XDG_DATA_HOME/corbelune, where
    // it keeps CL.CFG and the saves, and the statistics stay apart from what it writes.
    return (data + QStringLiteral("/corbelune/statistics/statistics.json")).toStdString();
}

std::string EncodeStatistics(const StatisticsBook& book) {
    QJsonArray players;
    for (const auto& [name, stats] : book) players.append(PlayerObject(name, stats));
    const QJsonObject root{{"format", QLatin1String(kStatisticsFormat)},
                           {"version", kStatisticsVersion},
                           {"players", players}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

std::optional<StatisticsBook> DecodeStatistics(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject root = doc.object();
    if (root.value("format").toString() != QLatin1String(kStatisticsFormat)) return std::nullopt;
    Reader r;
    // Any version but the current one is refused, newer ones included, and ReadStatistics then
    // treats the file like a damaged one. A missing or fractional number is read as 0 and fails
    // here too.
    if (r.Int(root, "version", 1, kStatisticsVersion) != kStatisticsVersion || !r.Ok)
        return std::nullopt;
    StatisticsBook book;
    for (const QJsonValue& v : r.Array(root, "players")) {
        const QJsonObject o = r.Object(v);
        const QJsonValue name = o.value("name");
        if (!name.isString()) return std::nullopt;
        auto stats = ReadPlayer(r, o);
        // Two entries with one name would leave open which of them holds, so a duplicate rejects
        // the whole text.
        if (!stats || book.count(name.toString().toStdString())) return std::nullopt;
        book.emplace(name.toString().toStdString(), std::move(*stats));
    }
    // Catches failures that no ReadPlayer call has seen: if players isn't an array, the loop above
    // runs zero times and only the flag tells.
    if (!r.Ok) return std::nullopt;
    return book;
}

StatisticsRead ReadStatistics(const std::string& path) {
    StatisticsRead read;
    const QString file = QString::fromStdString(path);
    std::optional<StatisticsBook> book;
    // A statistics file is a few tens of kilobytes; anything far larger is not ours.
    constexpr std::size_t kLargest = 16 * 1024 * 1024;
    std::vector<std::uint8_t> bytes;
    const FileReadStatus status = ReadRegularFile(path, kLargest, bytes);
    // A missing file isn't an error: the result keeps its initial values and carries no message.
    if (status == FileReadStatus::Missing) return read;
    // A file that exists but can't be read, or is larger than kLargest, leaves book without a
    // value and goes the same way as text that doesn't decode.
    if (status == FileReadStatus::Ok)
        book = DecodeStatistics(std::string(bytes.begin(), bytes.end()));
    if (book) {
        read.Book = std::move(*book);
        return read;
    }
    const QString name = QFileInfo(file).fileName();
    // This has to happen before the caller's next write to the same path, which would otherwise
    // replace the damaged file and what might still be recovered from it.
    const QString bad = SetAside(file);
    if (!bad.isEmpty()) {
        read.Message = "Le fichier des statistiques " + name.toStdString() +
                       " est endommagé ou n'appartient pas au Corbelune : il a été mis de côté "
                       "sous le nom " +
                       QFileInfo(bad).fileName().toStdString() +
                       " et de nouvelles statistiques commencent.";
    } else {
        // The damaged file is still at the path, and this flag keeps GameRecorder::Write from
        // replacing it.
        read.Writable = false;
        read.Message = "Le fichier des statistiques " + name.toStdString() +
                       " est endommagé ou n'appartient pas au Corbelune et n'a pas pu être mis "
                       "de côté : les statistiques de cette séance ne seront pas enregistrées.";
    }
    return read;
}

bool WriteStatistics(const std::string& path, const StatisticsBook& book) {
    const QString folder = QFileInfo(QString::fromStdString(path)).absolutePath();
    // mkpath creates the missing parents as well and succeeds if the folder is already there, so
    // the first write needs no preparation.
    if (!QDir().mkpath(folder)) return false;
    const std::string text = EncodeStatistics(book);
    return WriteFileAtomically(path, text.data(), text.size());
}

std::string StatisticsWriteError(const std::string& path) {
    return "Les statistiques n'ont pas pu être enregistrées dans " + path + ".";
}

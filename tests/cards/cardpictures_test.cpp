/*
 * Tests the reading of card picture files, directly and ahead of use, against whole files and
 * against cut, damaged, hand-built, oversized and special ones. Window stands for the components
 * that a load fills and starts with recognisable values, so that a refused file can be shown to
 * have left them as they were. Boundaries finds where the records of a whole file end, and the
 * damage is placed from there. The hand-built records come from OnePropertyRecord and Le32, and
 * WarningCounter catches what Qt logs meanwhile.
 */
#include "cards/CardPictures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "cards/CardLayout.h"
#include "cards/DisplayLG.h"
#include "cards/support/GameFiles.h"
#include "settings/support/SpecialFiles.h"

namespace {

// The window's components, with values that no card picture file holds.
struct Window {
    // One 1 x 1 image, where a loaded set has 53: the count alone tells them apart.
    std::vector<QImage> ListCard{QImage(1, 1, QImage::Format_RGB32)};
    QLabel Image1;
    std::array<TDisplayLG, 5> Counters;  // ScoreVT, ScoreDC, ScoreSC, ScoreDP, ScoreRC
    QLabel DisplayPlayer;
    QImage PanelBackground{2, 2, QImage::Format_RGB32};
    std::vector<QImage> BousList;

    Window() {
        Image1.setGeometry(1, 2, 3, 4);
        DisplayPlayer.setGeometry(5, 6, 7, 8);
        for (TDisplayLG& c : Counters) c.SetText(QStringLiteral("untouched"));
    }

    // The pointers lead into this object, so it has to outlive the load.
    CardPictureTargets Targets() {
        return {&ListCard,    &Image1,      &Counters[0],   &Counters[1],     &Counters[2],
                &Counters[3], &Counters[4], &DisplayPlayer, &PanelBackground, &BousList};
    }

    // Compares with the values set above. The card list is judged by its count and the panel by
    // its size, not by their pixels, and fonts and alignment are not looked at.
    bool Untouched() const {
        bool counters = true;
        for (const TDisplayLG& c : Counters)
            counters = counters && c.GetText() == QStringLiteral("untouched");
        return ListCard.size() == 1 && Image1.geometry() == QRect(1, 2, 3, 4) &&
               Image1.pixmap().isNull() && DisplayPlayer.geometry() == QRect(5, 6, 7, 8) &&
               counters && PanelBackground.size() == QSize(2, 2) && BousList.empty();
    }
};

// Record boundaries of a whole file: 0, the end of record 1, ..., the file size.
std::vector<qsizetype> Boundaries(const QByteArray& bytes) {
    // The reader moves the offset past each record it accepts. The walk stops at the first refused
    // one, so a caller has to check that the last entry is the file size.
    std::vector<qsizetype> ends{0};
    qsizetype offset = 0;
    while (offset < bytes.size() && ReadComponentRecord(bytes, offset, nullptr))
        ends.push_back(offset);
    return ends;
}

// One width for each of the two picture files: CL_86.DAT at 800, CL107_60.DAT at 1024.
const int kWidths[] = {800, 1024};

}  // namespace

TEST(LoadCardPictures, BothFilesFillEveryComponent) {
    for (int width : kWidths) {
        SCOPED_TRACE(width);
        Window w;
        QString error;
        ASSERT_TRUE(
            LoadCardPicturesFrom(GameFile(CardPictureFileFor(width)), width, w.Targets(), &error))
            << error.toStdString();
        const CardLayout& layout = CardLayoutFor(width);
        const ControlPlacement& place = PlacementFor(width);
        ASSERT_EQ(w.ListCard.size(), 53u);
        for (const QImage& card : w.ListCard)
            EXPECT_EQ(card.size(), QSize(layout.CardWidth, layout.CardHeight));
        ASSERT_EQ(w.BousList.size(), 5u);
        for (const QImage& compass : w.BousList) EXPECT_EQ(compass.size(), QSize(54, 55));
        EXPECT_EQ(w.PanelBackground.size(), place.CardPanel.size());
        EXPECT_FALSE(w.Image1.pixmap().isNull());
        EXPECT_EQ(w.Image1.pixmap().size(), w.Image1.size());

        // Nothing of the board overlaps the card panel, the compass panel or the talon.
        const QRect compass(place.CompassPanel, QSize(169, 137));
        // The picture goes first, since the loop further down compares the counters with board[0].
        std::vector<QRect> board{w.Image1.geometry()};
        for (const TDisplayLG& c : w.Counters) {
            EXPECT_EQ(c.GetText(), QStringLiteral("0"));
            EXPECT_EQ(c.GetColor(), QColor(248, 172, 88));
            EXPECT_EQ(c.GetJustify(), TDisplayLG::tjCenter);
            board.push_back(c.geometry());
        }
        for (const QRect& r : board) {
            EXPECT_FALSE(r.intersects(place.CardPanel));
            EXPECT_FALSE(r.intersects(compass));
            EXPECT_FALSE(r.intersects(place.TalonPanel));
            EXPECT_GE(r.left(), 0);
        }
        for (size_t i = 1; i < board.size(); ++i) EXPECT_FALSE(board[i].intersects(board[0]));
        // The player label sits just above the card panel, as wide.
        const QRect label = w.DisplayPlayer.geometry();
        EXPECT_LE(label.bottom(), place.CardPanel.top());
        EXPECT_EQ(label.left(), place.CardPanel.left());
        EXPECT_EQ(label.width(), place.CardPanel.width());
        EXPECT_EQ(w.DisplayPlayer.alignment(), Qt::AlignCenter);
        EXPECT_GT(w.DisplayPlayer.font().pixelSize(), 10);
    }
}

TEST(LoadCardPictures, AFileIsReadOnlyForItsOwnLayout) {
    // The small file's cards are 64 x 96: refused for a large screen.
    const std::optional<CardPictureSet> set = ReadCardPictureSet(ReadGameFile("CL_86.DAT"), 1024);
    EXPECT_FALSE(set);
}

TEST(LoadCardPictures, TruncatedFilesFailAtEveryRecordBoundary) {
    for (int width : kWidths) {
        const QByteArray bytes = ReadGameFile(CardPictureFileFor(width));
        const std::vector<qsizetype> ends = Boundaries(bytes);
        // Ten records give eleven boundaries, the leading 0 included.
        ASSERT_EQ(ends.size(), 11u);
        ASSERT_EQ(ends.back(), bytes.size());
        QTemporaryDir dir;
        // The last boundary starts no record, so the loop stops before it. For the first record
        // the cuts are an empty file, 3 bytes (inside the 4-byte signature), 40 bytes, and all but
        // its last byte.
        for (size_t k = 0; k + 1 < ends.size(); ++k) {
            // At the boundary, and a few bytes into the next record.
            for (qsizetype cut : {ends[k], ends[k] + 3, ends[k] + 40, ends[k + 1] - 1}) {
                SCOPED_TRACE(testing::Message() << width << " record " << k + 1 << " cut " << cut);
                const QString path = dir.filePath(QStringLiteral("cut.DAT"));
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(bytes.left(cut));
                file.close();
                Window w;
                QString error;
                EXPECT_FALSE(LoadCardPicturesFrom(path, width, w.Targets(), &error));
                EXPECT_FALSE(error.isEmpty());
                // All or nothing: with the cut in the tenth record, the nine good ones before it
                // must not have reached the window either.
                EXPECT_TRUE(w.Untouched());
            }
        }
        // Extra bytes after record 10 are refused too.
        EXPECT_FALSE(ReadCardPictureSet(bytes + QByteArray("x"), width));
    }
}

TEST(LoadCardPictures, ACorruptedByteInAnyRecordFailsCleanly) {
    // Byte offsets inside a record, from its start, and what they hit.
    struct Damage {
        const char* What;
        qsizetype Offset;
        char Value;
    };
    // A record starts with 4 bytes of signature and a 4-byte length, lowest byte first, so 0x7f at
    // offset 7 claims over two billion bytes. The class name's length follows at 8 and its first
    // letter at 10.
    const Damage damages[] = {
        {"signature", 0, 'X'},
        {"length, high byte", 7, char(0x7f)},
        {"class name length", 8, 0x7f},
        {"class name", 10, '#'},
    };
    for (int width : kWidths) {
        const QByteArray bytes = ReadGameFile(CardPictureFileFor(width));
        const std::vector<qsizetype> ends = Boundaries(bytes);
        ASSERT_EQ(ends.size(), 11u);
        for (size_t k = 0; k + 1 < ends.size(); ++k) {
            for (const Damage& d : damages) {
                SCOPED_TRACE(testing::Message() << width << " record " << k + 1 << " " << d.What);
                QByteArray bad = bytes;
                bad[ends[k] + d.Offset] = d.Value;
                QString error;
                EXPECT_FALSE(ReadCardPictureSet(bad, width, &error));
                EXPECT_FALSE(error.isEmpty());
            }
            // A flipped byte anywhere in the record: it may still be a valid file
            // (a colour changed), but then it is a complete one.
            for (qsizetype at = ends[k] + 8; at < ends[k + 1];
                 at += std::max<qsizetype>(1, (ends[k + 1] - ends[k]) / 7)) {
                // The step is a seventh of the record but at least one byte, so a long record is
                // probed at about seven places. The start at 8 leaves signature and length alone,
                // which the table above covers.
                QByteArray bad = bytes;
                // XOR with a value other than 0 changes the byte whatever it was.
                bad[at] = char(bad[at] ^ 0x5a);
                const std::optional<CardPictureSet> set = ReadCardPictureSet(bad, width);
                if (set) {
                    EXPECT_EQ(set->ListCard.size(), 53u);
                    EXPECT_EQ(set->BousList.size(), 5u);
                }
            }
        }
    }
}

namespace {

// One record "CLR1" of an unnamed component with a single property "p" holding `value`
// (a tag and its bytes).
QByteArray OnePropertyRecord(const QByteArray& value) {
    // The size 9 is given because the text holds zero bytes. In order: an empty class name, an
    // empty component name, one property, a name of one letter, each number 16 bits with the low
    // byte first.
    const QByteArray body = QByteArray("\0\0\0\0\1\0\1\0p", 9) + value;
    QByteArray record("CLR1");
    // The length counts the body alone, low byte first: a rectangle makes 9 + 1 + 16 = 26 bytes,
    // stored as 1A 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) record.append(char(body.size() >> shift));
    return record + body;
}

QByteArray Le32(qint32 v) {
    QByteArray out;
    // Unsigned before the shift, so that a negative number gives its two's complement bytes: -7
    // becomes F9 FF FF FF.
    for (int shift = 0; shift < 32; shift += 8) out.append(char(quint32(v) >> shift));
    return out;
}

// Counts Qt's warnings while it lives.
struct WarningCounter {
    // Shared by all objects, since Qt takes a plain function as handler; a new counter starts it
    // again from 0, so two must not live at once.
    static inline int Count = 0;
    QtMessageHandler Previous;
    WarningCounter() : Previous(qInstallMessageHandler(&Count_)) { Count = 0; }
    ~WarningCounter() { qInstallMessageHandler(Previous); }
    // Warnings, critical and fatal messages count; nothing is printed while this handler is in
    // place.
    static void Count_(QtMsgType type, const QMessageLogContext&, const QString&) {
        if (type != QtDebugMsg && type != QtInfoMsg) ++Count;
    }
};

}  // namespace

TEST(LoadCardPictures, OutOfRangeGeometryAndFontSizesAreRefusedQuietly) {
    constexpr qint32 kMin = std::numeric_limits<qint32>::min();
    constexpr qint32 kMax = std::numeric_limits<qint32>::max();
    // Tag 5 is followed by left, top, width and height, 4 bytes each. Tag 6 is followed by the
    // family with a 2-byte length, then the size in 4 bytes and 2 more bytes.
    const QByteArray kRect("\5"), kFont("\6\0\0", 3);  // the font: an empty family
    const struct {
        const char* What;
        QByteArray Bytes;
    } cases[] = {
        // A width of INT_MIN and the height cut off, as a fuzzer found it.
        {"width INT_MIN, truncated",
         QByteArray::fromBase64("Q0xSMRcAAAAAAAAAMAAAAAXZ////AAAAAAAAAIAvAA==")},
        {"left INT_MAX", OnePropertyRecord(kRect + Le32(kMax) + Le32(0) + Le32(2) + Le32(1))},
        {"top INT_MIN", OnePropertyRecord(kRect + Le32(0) + Le32(kMin) + Le32(1) + Le32(0))},
        {"negative height", OnePropertyRecord(kRect + Le32(0) + Le32(0) + Le32(1) + Le32(kMin))},
        {"font size 0", OnePropertyRecord(kFont + Le32(0) + QByteArray(2, '\0'))},
        {"font size -7", OnePropertyRecord(kFont + Le32(-7) + QByteArray(2, '\0'))},
        {"font size INT_MAX", OnePropertyRecord(kFont + Le32(kMax) + QByteArray(2, '\0'))},
        {"font size cut off", OnePropertyRecord(kFont + QByteArray(2, '\0'))},
    };
    // The same values in range make a valid record: the cases above fail on the value alone.
    for (const QByteArray& good :
         {OnePropertyRecord(kRect + Le32(-8192) + Le32(8192) + Le32(8192) + Le32(0)),
          OnePropertyRecord(kFont + Le32(200) + QByteArray(2, '\0'))}) {
        qsizetype offset = 0;
        EXPECT_TRUE(ReadComponentRecord(good, offset, nullptr));
        EXPECT_EQ(offset, good.size());
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        WarningCounter warnings;
        qsizetype offset = 0;
        QString error;
        EXPECT_FALSE(ReadComponentRecord(c.Bytes, offset, &error));
        EXPECT_FALSE(error.isEmpty());
        // A refused record leaves the offset at its start, so a caller does not go on from the
        // middle of it.
        EXPECT_EQ(offset, 0);
        for (int width : kWidths) EXPECT_FALSE(ReadCardPictureSet(c.Bytes, width));
        // QFont logs a warning when given a size of 0 or less, so silence means that such a value
        // was refused before it got there.
        EXPECT_EQ(WarningCounter::Count, 0);
    }
}

TEST(LoadCardPictures, AMissingFileFailsAndTouchesNothing) {
    Window w;
    QString error;
    // The tests run in a folder without card picture files.
    EXPECT_FALSE(LoadCardPictures(1024, w.Targets(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("CL107_60.DAT")));
    EXPECT_FALSE(LoadCardPicturesFrom(QStringLiteral("/nonexistent/CL_86.DAT"), 800, w.Targets()));
    EXPECT_TRUE(w.Untouched());
}

TEST(LoadCardPictures, AnOversizedFileIsRefusedWithoutReadingIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.DAT"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(kMaxCardPictureFileSize + 1));  // sparse
    file.close();
    Window w;
    QString error;
    EXPECT_FALSE(LoadCardPicturesFrom(path, 800, w.Targets(), &error));
    // A file of zeros would be refused for its contents too; the text shows that the size was the
    // reason.
    EXPECT_TRUE(error.contains(QStringLiteral("too large")));
    EXPECT_TRUE(w.Untouched());
}

TEST(LoadCardPictures, FatalErrorBox) {
    EXPECT_EQ(CardPicturesFatalErrorText(QStringLiteral("CL107_60.DAT")),
              QStringLiteral("Impossible de charger les ressources nécessaires\nCL107_60.DAT "
                             "manquant ou introuvable!"));
    QString caption, text;
    QStringList buttons;
    // Answers the box as soon as it shows.
    QTimer answer;
    // ShowCardPicturesFatalError below does not return until the box is answered, so this runs
    // from the box's own event loop.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            // The box may not be up yet, or another window may be listed; the timer then tries
            // again 10 ms later.
            if (!box || !box->isVisible()) continue;
            caption = box->windowTitle();
            text = box->text();
            for (QAbstractButton* b : box->buttons()) buttons << b->text();
            box->buttons().front()->click();
            answer.stop();
        }
    });
    answer.start(10);
    ShowCardPicturesFatalError(QStringLiteral("CL_86.DAT"));
    EXPECT_EQ(caption, QStringLiteral("Erreur"));
    EXPECT_EQ(text, CardPicturesFatalErrorText(QStringLiteral("CL_86.DAT")));
    EXPECT_EQ(buttons, QStringList{QStringLiteral("&Abandon")});
}

TEST(CardPictureReadAhead, GivesWhatADirectReadGivesAndRefusesTheSameFiles) {
    QTemporaryDir dir;
    for (int width : kWidths) {
        SCOPED_TRACE(width);
        const QString whole = GameFile(CardPictureFileFor(width));
        const QByteArray bytes = ReadGameFile(CardPictureFileFor(width));
        // A face's picture with a damaged byte in its middle (past the PNG header).
        const std::vector<qsizetype> ends = Boundaries(bytes);
        QByteArray damaged = bytes;
        // About the middle of the first record: signature, length and class name stay whole, so
        // the reader gets past them and has to find the damage in the picture data.
        const qsizetype middle = ends[0] + (ends[1] - ends[0]) / 2;
        for (qsizetype i = middle; i < middle + 64; ++i) damaged[i] = char(~damaged[i]);
        const QString damagedPath = dir.filePath(QStringLiteral("damaged.DAT"));
        {
            QFile file(damagedPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(damaged);
        }
        // The whole file, the damaged one and one that does not exist; just the first may give a
        // set.
        for (const QString& path : {whole, damagedPath, dir.filePath(QStringLiteral("none.DAT"))}) {
            SCOPED_TRACE(path.toStdString());
            QString directError;
            const std::optional<CardPictureSet> direct = ReadCardPictureFile(path, width, &directError);
            CardPictureReadAhead ahead(path, width);
            // Holds is asked before Take, with the right path and width, then with each of them
            // wrong.
            EXPECT_TRUE(ahead.Holds(path, width));
            EXPECT_FALSE(ahead.Holds(path, width == 800 ? 1024 : 800));
            EXPECT_FALSE(ahead.Holds(whole + QStringLiteral("x"), width));
            QString aheadError;
            const std::optional<CardPictureSet> taken = ahead.Take(&aheadError);
            EXPECT_FALSE(ahead.Holds(path, width));  // taken once only
            EXPECT_EQ(bool(direct), path == whole);
            ASSERT_EQ(bool(direct), bool(taken));
            // A refusal found ahead of time has to be reported in the same words as one found at
            // the time of loading.
            EXPECT_EQ(aheadError, directError);
            if (!direct) {
                EXPECT_FALSE(directError.isEmpty());
                continue;
            }
            ASSERT_EQ(taken->ListCard.size(), direct->ListCard.size());
            for (size_t i = 0; i < direct->ListCard.size(); ++i)
                EXPECT_EQ(taken->ListCard[i], direct->ListCard[i]) << i;
            EXPECT_EQ(taken->BousList, direct->BousList);
            EXPECT_EQ(taken->BoardPicture, direct->BoardPicture);
            EXPECT_EQ(taken->PanelBackground, direct->PanelBackground);
            EXPECT_EQ(taken->Counters, direct->Counters);
            EXPECT_EQ(taken->PlayerLabel, direct->PlayerLabel);
        }
    }
    // One never taken is waited for when it goes.
    { CardPictureReadAhead unused(GameFile(CardPictureFileFor(800)), 800); }
}

// A fifo or a device in the picture file's place is refused like a missing file, by the read
// ahead as by a direct read, and the start-up that waits for it is never held.
TEST(CardPictureReadAhead, ASpecialFileInPlaceOfThePicturesIsRefusedWithoutWaiting) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CL_86.DAT"));
    const std::string name = QFile::encodeName(path).toStdString();
    for (const auto& [what, make] : SpecialFilesAt(name)) {
        SCOPED_TRACE(what);
        // The kinds share one path, so the one before must go first; on the first round there is
        // nothing to remove.
        QFile::remove(path);
        ASSERT_TRUE(make());
        // Construction, Take and destruction all happen inside the watched call, as each could be
        // the one that waits for the file.
        const auto ahead = ReadFifoWithWatchdog(name, [&] {
            CardPictureReadAhead read(path, 800);
            QString error;
            return std::make_pair(read.Take(&error).has_value(), error);
        });
        EXPECT_FALSE(ahead.Blocked);
        EXPECT_FALSE(ahead.Result.first);
        EXPECT_EQ(ahead.Result.second, path + QStringLiteral(": not a regular file"));
        Window w;
        const auto direct = ReadFifoWithWatchdog(
            name, [&] { return LoadCardPicturesFrom(path, 800, w.Targets()); });
        EXPECT_FALSE(direct.Blocked);
        EXPECT_FALSE(direct.Result);
        EXPECT_TRUE(w.Untouched());
    }
}

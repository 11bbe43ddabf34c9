// The status line over the card panel ("Le tour de Sud", "Est mise" ...) shows every text
// the game writes there whole, at each layout and at the scaled table: the text fits, in a
// smaller face if need be, or it is cut after a whole word, the full text in its tooltip.
// Built for each screen (1024 x 768, 800 x 600, and 3840 x 2160 where the table is scaled).
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <vector>

#include "engine/BeginPlay_Thread_CL.h"
#include "engine/CardPanel.h"
#include "engine/EndThread.h"
#include "engine/Play_Thread.h"
#include "settings/Windows1252.h"
#include "window/BoardDisplay.h"
#include "window/StatusLine.h"
#include "window/TableScaler.h"
#include "window/support/WindowFixture.h"

namespace {

// The longest name a player can give: the setting's limit of the widest letter that the
// name's encoding holds, in the line's own face.
std::string WidestPlayerName(const QFont& font) {
    const QFontMetrics metrics(font);
    std::string widest = "W";
    int most = 0;
    for (int byte = 0x21; byte <= 0xFF; ++byte) {
        const std::string letter = Windows1252ToUtf8(std::string(1, static_cast<char>(byte)));
        const int width = metrics.horizontalAdvance(QString::fromStdString(letter));
        if (width > most) {
            most = width;
            widest = letter;
        }
    }
    std::string name;
    for (std::size_t i = 0; i < kMaxPlayerNameLength; ++i) name += widest;
    return name;
}

// Every text the workers and the card panel write on the line, for these seat names.
std::vector<std::string> EngineTexts(const std::vector<std::string>& names) {
    std::vector<std::string> texts;
    for (const std::string& name : names) {
        for (int kind = 0; kind <= 4; ++kind)
            texts.push_back(PlayStatusText(static_cast<PlayStatus>(kind), name));
        for (int kind = 1; kind <= 5; ++kind)
            texts.push_back(SetupStatusText(static_cast<SetupStatus>(kind), name));
        texts.push_back(CountStatusText(name));
    }
    for (const CardNo card : kMarkedCardList) {
        texts.push_back(UnclaimedMarkedText(card));
        texts.push_back(TakeAnnouncement(card));
    }
    for (int rank = -1; rank < kKing; ++rank) {
        texts.push_back(RunEndAnnouncement(rank, false));
        texts.push_back(RunEndAnnouncement(rank, true));
    }
    return texts;
}

// The columns of `area` in `image` where the line's yellow text has ink.
std::pair<int, int> InkColumns(const QImage& image, const QRect& area) {
    int first = -1, last = -1;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QColor c(image.pixel(x, y));
            if (c.red() > 110 && c.green() > 110 && c.blue() < 90) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// `shown` is the first whole words of `text` followed by an ellipsis.
void ExpectWholeWordsOf(const QString& text, const QString& shown) {
    ASSERT_TRUE(shown.endsWith(QStringLiteral("\u2026"))) << shown.toStdString();
    const QString words = shown.chopped(1);
    ASSERT_FALSE(words.trimmed().isEmpty());
    EXPECT_TRUE(text.startsWith(words)) << shown.toStdString();
    EXPECT_TRUE(text.size() > words.size() && text[words.size()] == QLatin1Char(' '))
        << "a word cut: " << shown.toStdString();
}

}  // namespace

// A line too narrow for its text even in the smallest face it may take: the first words
// that fit, the whole text in the tooltip; once a text fits again, no tooltip.
TEST(StatusLine, ATextTooLongForTheSmallestFaceEndsAfterAWholeWord) {
    TStatusLine line(nullptr);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(18);
    font.setBold(true);
    line.setFont(font);
    line.setAlignment(Qt::AlignCenter);
    line.setGeometry(0, 0, 240, 28);
    struct Case {
        const char* Text;
        bool Smaller, Shortened;
    };
    const Case cases[] = {
        {"Le tour de Nord", false, false},
        {"Le sept de carreau est posé sans prendre la case : clic droit pour la prendre", true,
         true},
        {"Décompte des points pour Ouest", true, false},
        {" Dame prenant !", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const QString text = QString::fromUtf8(c.Text);
        line.setText(text);
        line.grab();  // the line fits its text as it draws it
        const FittedText shown = line.Shown();
        EXPECT_EQ(shown.Shortened, c.Shortened);
        EXPECT_EQ(QFontInfo(shown.Font).pointSizeF() < QFontInfo(font).pointSizeF(), c.Smaller);
        EXPECT_LE(QFontMetrics(shown.Font).horizontalAdvance(shown.Text), line.width());
        if (c.Shortened) {
            ExpectWholeWordsOf(text, shown.Text);
            EXPECT_EQ(line.toolTip(), text);
        } else {
            EXPECT_EQ(shown.Text, text);
            EXPECT_TRUE(line.toolTip().isEmpty());
        }
    }
}

TEST_F(WindowTest, TheStatusLineShowsEveryTextItWritesWhole) {
    MakeWindow();
    // The table leaves the window's own children while it is scaled.
    auto* line = Window->TableSurface().findChild<TStatusLine*>(QStringLiteral("Display_Player"));
    ASSERT_NE(line, nullptr);
    Settings.PlayerName = WidestPlayerName(line->font());
    std::vector<std::string> names = {"Ouest", "Nord", "Est", Settings.PlayerName};

    // The texts of the workers and the card panel, then those the window composes itself.
    std::vector<QString> texts;
    for (const std::string& text : EngineTexts(names))
        texts.push_back(QString::fromStdString(text));
    for (const Seat seat : {kWest, kNorth, kEast, kSouth}) {
        Game.CurrentSeat = seat;
        for (const PlayerLabelMode mode : {PlayerLabelMode::Winner, PlayerLabelMode::SeatName}) {
            Window->Board().ShowPlayerLabel(mode);
            texts.push_back(line->text());
        }
    }
    const QFontMetrics metrics(line->font());
    const auto widest =
        std::max_element(texts.begin(), texts.end(), [&](const QString& a, const QString& b) {
            return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
        });
    ASSERT_GT(metrics.horizontalAdvance(*widest), line->contentsRect().width())
        << "the longest text fits as it is: nothing tried";

    for (const qreal factor : FactorsOf(*Window)) {
        SCOPED_TRACE(factor);
        ShowTableAt(*Window, factor);
        ASSERT_NEAR(Window->TableScale(), factor, 0.01);
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString());
            Window->Board().SetStatus(text.toStdString());
            ASSERT_EQ(line->text(), text);
            const QImage shot = Window->grab().toImage();
            if (const QByteArray out = qgetenv("CL_SCREENSHOT_DIR");
                !out.isEmpty() && text == *widest)
                shot.save(QStringLiteral("%1/status_line_%2_%3.png")
                              .arg(QString::fromUtf8(out))
                              .arg(Window->CurrentScreenWidth())
                              .arg(factor));
            const QRect inTable(line->mapTo(&Window->TableSurface(), QPoint()), line->size());
            const QRect onScreen = Window->Scaler().MapToWindow(inTable);
            // The view rounds the line's edges to whole pixels: its very edge columns blend
            // with the table around it.
            const int rim = factor == 1.0 ? 0 : 2;
            const QRect area = onScreen.adjusted(rim, 0, -rim, 0);
            const auto [first, last] = InkColumns(shot, area);
            if (text.trimmed().isEmpty()) {
                EXPECT_EQ(first, -1);
                continue;
            }
            ASSERT_GE(first, 0) << "nothing drawn";
            // Cut text runs into the line's edges.
            EXPECT_GT(first, area.left()) << "cut on the left";
            EXPECT_LT(last, area.right()) << "cut on the right";
            // What is drawn is the whole text, or whole words of it and the full text in the
            // tooltip, and no smaller than the line's limit.
            const FittedText shown = line->Shown();
            const int advance = QFontMetrics(shown.Font).horizontalAdvance(shown.Text.trimmed());
            EXPECT_NEAR(last - first + 1, advance * factor, 4 * factor);
            EXPECT_GE(QFontInfo(shown.Font).pointSizeF(),
                      kLeastFontShare * QFontInfo(line->font()).pointSizeF() - 0.05);
            if (shown.Shortened) {
                ExpectWholeWordsOf(text, shown.Text);
                EXPECT_EQ(line->toolTip(), text);
            } else {
                EXPECT_EQ(shown.Text, text);
                EXPECT_TRUE(line->toolTip().isEmpty());
            }
        }
    }
}

/*
 * Checks a small text counter by grabbing the widget and reading its pixels, and by going through
 * its setters, getters and named Qt properties. The helpers turn a grabbed image into the bounding
 * box of red text, which gives the text's position without comparing against a stored picture. The
 * repaint test instead uses a subclass that counts paint events inside a shown parent, where the
 * event loop has to run before a count means anything.
 */
#include "cards/DisplayLG.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPaintEvent>

#include "cards/support/Pixels.h"

namespace {

// Counts its paint events.
class CountingCounter : public TDisplayLG {
public:
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        ++Paints;
        // The base class still draws, so counting leaves the widget's look and behaviour as they
        // are.
        TDisplayLG::paintEvent(event);
    }
};

const QColor kRed(255, 0, 0);

// Accepts pixels that are mostly red text. A half-covered one on the default fill is about (183,
// 91, 127) and fails on blue; the fill itself and the black outline fail on red.
bool IsTextPixel(const QColor& c) { return c.red() > 160 && c.green() < 120 && c.blue() < 120; }

QImage Grab(TDisplayLG& counter) {
    // Keeps the alpha channel, which the corner checks need, with colours not premultiplied by it.
    return counter.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

int TextTop(const QFont& font) {
    // A quarter of the line height less one, in whole numbers: a height of 20 gives 4. Taken from
    // the font's metrics, so the test holds for whichever font is installed.
    return QFontMetrics(font).size(Qt::TextSingleLine, QStringLiteral("0")).height() / 4 - 1;
}

}  // namespace

TEST(DisplayLG, DefaultsOfANewCounter) {
    TDisplayLG counter;
    EXPECT_EQ(counter.size(), QSize(65, 25));
    EXPECT_EQ(counter.GetColor(), QColor(111, 183, 255));
    EXPECT_EQ(counter.GetFontColor(), QColor(255, 255, 255));
    EXPECT_EQ(counter.GetRound(), 25);
    EXPECT_EQ(counter.GetBorderColor(), QColor(0, 0, 0));
    EXPECT_EQ(counter.GetBorderWidth(), 0);
    EXPECT_EQ(counter.GetText(), QStringLiteral("Text"));
    EXPECT_EQ(counter.GetJustify(), TDisplayLG::tjLeft);
    // The corners outside the shape stay unpainted, so the widget must not promise Qt that it
    // covers its whole rectangle.
    EXPECT_FALSE(counter.testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_FALSE(counter.testAttribute(Qt::WA_NativeWindow));
}

TEST(DisplayLG, PaintsFillAndAThinBlackOutlineWhateverTheBorderProperties) {
    for (int borderWidth : {0, 10, 100}) {
        SCOPED_TRACE(borderWidth);
        TDisplayLG counter;
        // Without this the default text could cover the pixel sampled in the centre.
        counter.SetText(QString());
        counter.SetBorderWidth(borderWidth);
        counter.SetBorderColor(QColor(0, 0, 128));
        // The width is stored and read back, though the outline drawn stays one pixel wide for 0,
        // 10 and 100 alike.
        EXPECT_EQ(counter.GetBorderWidth(), borderWidth);
        const QImage image = Grab(counter);
        const int w = image.width(), h = image.height();
        // Outline one pixel wide, black, on all four sides.
        for (const QPoint p :
             {QPoint(w / 2, 0), QPoint(w / 2, h - 1), QPoint(0, h / 2), QPoint(w - 1, h / 2)}) {
            EXPECT_TRUE(SameRgb(image.pixelColor(p), Qt::black)) << p.x() << "," << p.y();
        }
        // One pixel in from each side the fill has already begun, which rules out a thicker
        // outline.
        for (const QPoint p : {QPoint(w / 2, 1), QPoint(w / 2, h - 2), QPoint(1, h / 2),
                               QPoint(w - 2, h / 2), QPoint(w / 2, h / 2)}) {
            EXPECT_TRUE(SameRgb(image.pixelColor(p), QColor(111, 183, 255)))
                << p.x() << "," << p.y();
        }
        // Outside the rounded corner nothing is painted.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(image.pixelColor(w - 1, h - 1).alpha(), 0);
    }
}

TEST(DisplayLG, RoundZeroGivesSquareCorners) {
    TDisplayLG counter;
    counter.SetRound(0);
    const QImage image = Grab(counter);
    EXPECT_TRUE(SameRgb(image.pixelColor(0, 0), Qt::black));
    // The last pixel of the default size, 65 by 25.
    EXPECT_TRUE(SameRgb(image.pixelColor(64, 24), Qt::black));
    EXPECT_TRUE(SameRgb(image.pixelColor(1, 1), QColor(111, 183, 255)));
}

TEST(DisplayLG, TextPlacementForBothJustifications) {
    TDisplayLG counter;
    counter.resize(120, 30);
    counter.SetFontColor(kRed);
    counter.SetText(QStringLiteral("0000"));
    const int top = TextTop(counter.font());

    const QRect left = PixelsWhere(Grab(counter), IsTextPixel);
    ASSERT_FALSE(left.isEmpty());
    // The text starts at x = 6; a glyph may begin up to two pixels later.
    EXPECT_GE(left.left(), 6);
    EXPECT_LE(left.left(), 8);  // the glyph's own left bearing
    EXPECT_GE(left.top(), top);

    counter.SetJustify(TDisplayLG::tjCenter);
    const QRect centred = PixelsWhere(Grab(counter), IsTextPixel);
    ASSERT_FALSE(centred.isEmpty());
    // Centred between x = 6 and the right edge: 3 pixels right of the widget's centre.
    EXPECT_NEAR((centred.left() + centred.right() + 1) / 2.0, (6 + 120) / 2.0, 1.5);
    // Justification moves the text sideways only, so its top and height must not change.
    EXPECT_EQ(centred.top(), left.top());
    EXPECT_NEAR(centred.width(), left.width(), 1);  // sub-pixel glyph placement
    EXPECT_EQ(centred.height(), left.height());
}

TEST(DisplayLG, AnEmptyTextPaintsOnlyTheShape) {
    TDisplayLG counter;
    // Neither the fill nor the outline counts as a text pixel, so any match here could come only
    // from a glyph.
    counter.SetFontColor(kRed);
    counter.SetText(QString());
    EXPECT_TRUE(PixelsWhere(Grab(counter), IsTextPixel).isEmpty());
}

TEST(DisplayLG, PropertiesApplyByName) {
    TDisplayLG counter;
    // setProperty returns true only for a declared property that accepts the value. For an unknown
    // name it adds a dynamic property and returns false, so each check also proves the name.
    EXPECT_TRUE(counter.setProperty("Color", QColor(248, 172, 88)));
    EXPECT_TRUE(counter.setProperty("FontColor", QColor(1, 2, 3)));
    EXPECT_TRUE(counter.setProperty("Round", 12));
    EXPECT_TRUE(counter.setProperty("BorderColor", QColor(0, 0, 128)));
    EXPECT_TRUE(counter.setProperty("BorderWidth", 100));
    EXPECT_TRUE(counter.setProperty("Text", QStringLiteral("0")));
    // Passed as a plain integer, as a form loader might do; 1 must read back as tjCenter.
    EXPECT_TRUE(counter.setProperty("Justify", 1));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(17);
    EXPECT_TRUE(counter.setProperty("Font", font));
    EXPECT_EQ(counter.GetColor(), QColor(248, 172, 88));
    EXPECT_EQ(counter.GetFontColor(), QColor(1, 2, 3));
    EXPECT_EQ(counter.GetRound(), 12);
    EXPECT_EQ(counter.GetBorderColor(), QColor(0, 0, 128));
    EXPECT_EQ(counter.GetBorderWidth(), 100);
    EXPECT_EQ(counter.GetText(), QStringLiteral("0"));
    EXPECT_EQ(counter.GetJustify(), TDisplayLG::tjCenter);
    EXPECT_EQ(counter.font().pixelSize(), 17);
    // The named property and the widget's own font must agree.
    EXPECT_EQ(counter.property("Font").value<QFont>().pixelSize(), 17);
}

TEST(DisplayLG, RepaintsOnlyWhenAValueChanges) {
    QWidget parent;
    parent.resize(200, 100);
    auto* counter = new CountingCounter;
    // The parent now owns the counter and deletes it, and showing the parent shows it as well.
    counter->setParent(&parent);
    parent.show();
    // The first paint comes from showing the window. Waiting for it keeps it out of the counts
    // that follow.
    ASSERT_TRUE(ProcessUntil([&] { return counter->Paints > 0; }));
    // Paint events that follow; waits the full time only when none comes.
    auto settle = [&] {
        // Gives the number of paints since the call. Qt may merge several updates into one paint
        // event, so the checks ask for none or for more than none, not for an exact number.
        const int before = counter->Paints;
        ProcessUntil([&] { return counter->Paints > before; }, 300);
        return counter->Paints - before;
    };

    counter->SetText(QStringLiteral("Text"));  // the text it already has
    counter->SetColor(QColor(111, 183, 255));
    counter->SetBorderWidth(0);
    // All three setters received the current value, so the whole wait must pass without a paint.
    EXPECT_EQ(settle(), 0);

    counter->SetText(QStringLiteral("0"));
    EXPECT_GT(settle(), 0);
    counter->SetText(QStringLiteral("0"));
    EXPECT_EQ(settle(), 0);
    counter->SetBorderWidth(100);  // stored only, but it repaints
    EXPECT_GT(settle(), 0);
    counter->SetBorderColor(QColor(0, 0, 128));
    EXPECT_GT(settle(), 0);
}

/*
 * Checks the binary form of component records by writing them to a byte array, reading them back
 * and damaging the bytes in between. One test sends a value of each supported type through writer
 * and reader; the next gives the writer input beyond its limits. The later tests go round the
 * writer: they patch single fields of a good record, or build an image record by hand, so that the
 * reader meets bytes the writer would not produce. Reading moves an offset past the record, which
 * lets records follow one another.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFont>
#include <QRect>
#include <QtEndian>

#include "cards/CardPictureFile.h"

namespace {

QImage Solid(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_ARGB32);
    // A QImage made from a size has uninitialised pixels, so the fill is what makes comparisons
    // repeatable.
    image.fill(colour);
    return image;
}

QByteArray Png(const QImage& image) {
    QByteArray bytes;
    // The buffer writes straight into bytes, and being declared later it is destroyed first, so
    // its pointer never dangles.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

std::optional<ComponentRecord> ReadOne(const QByteArray& bytes, QString* error = nullptr) {
    qsizetype offset = 0;
    return ReadComponentRecord(bytes, offset, error);
}

// One record holding a single image property, written by hand.
QByteArray ImageRecord(const QByteArray& png) {
    QByteArray body;
    // Low byte first, as the reader expects: 0x0106 is appended as 06 01.
    auto u16 = [&](quint16 v) { body.append(char(v & 0xff)).append(char(v >> 8)); };
    auto str = [&](const QByteArray& s) {
        u16(quint16(s.size()));
        body.append(s);
    };
    str("TImage");
    str("Image1");
    u16(1);
    str("Picture");
    // The type tag that makes the reader take what follows as an image: a u32 byte count, then the
    // PNG itself.
    body.append(char(7));
    char n[4];
    qToLittleEndian<quint32>(quint32(png.size()), n);
    body.append(n, 4).append(png);
    QByteArray out("CLR1");
    // The length covers the body alone, without the 8 bytes of signature and length, so it can be
    // taken once the body is complete.
    qToLittleEndian<quint32>(quint32(body.size()), n);
    return out.append(n, 4).append(body);
}

}  // namespace

TEST(CardPictureFile, EveryValueTypeRoundTrips) {
    QFont font(QStringLiteral("Liberation Sans"));
    // Set in pixels, not points: pixelSize() gives -1 for a font sized in points, so the record
    // has to keep which unit was used.
    font.setPixelSize(17);
    font.setBold(true);
    const ImageList list{Solid(3, 4, Qt::red), Solid(5, 6, Qt::blue)};
    const ComponentRecord written{"TDisplayLG",
                                  "ScoreDC",
                                  {{"Round", -25},
                                   {"Shown", true},
                                   {"Color", QColor(248, 172, 88, 200)},
                                   {"Text", QStringLiteral("Déjà 0")},
                                   {"geometry", QRect(-3, 4, 65, 25)},
                                   {"Font", font},
                                   {"Picture", Solid(7, 8, Qt::green)},
                                   {"Images", QVariant::fromValue(list)}}};
    QByteArray bytes;
    ASSERT_TRUE(WriteComponentRecord(bytes, written));
    // Four foreign bytes after the record: the reader must stop at the stored length and leave the
    // offset on them, not at the end of the array.
    bytes.append("next");
    qsizetype offset = 0;
    const std::optional<ComponentRecord> read = ReadComponentRecord(bytes, offset, nullptr);
    ASSERT_TRUE(read);
    EXPECT_EQ(offset, bytes.size() - 4);
    EXPECT_EQ(read->ClassName, "TDisplayLG");
    EXPECT_EQ(read->Name, "ScoreDC");
    ASSERT_EQ(read->Properties.size(), written.Properties.size());
    EXPECT_EQ(read->Find("Round")->toInt(), -25);
    EXPECT_EQ(read->Find("Shown")->toBool(), true);
    EXPECT_EQ(read->Find("Color")->value<QColor>(), QColor(248, 172, 88, 200));
    EXPECT_EQ(read->Find("Text")->toString(), QStringLiteral("Déjà 0"));
    EXPECT_EQ(read->Find("geometry")->toRect(), QRect(-3, 4, 65, 25));
    const QFont f = read->Find("Font")->value<QFont>();
    EXPECT_EQ(f.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(f.pixelSize(), 17);
    EXPECT_TRUE(f.bold());
    // (6, 7) is the last pixel of the 7 x 8 picture, so a cut-off image would show here.
    EXPECT_EQ(read->Find("Picture")->value<QImage>().pixelColor(6, 7), QColor(Qt::green));
    const ImageList images = read->Find("Images")->value<ImageList>();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[1].size(), QSize(5, 6));
    EXPECT_EQ(read->Find("Missing"), nullptr);
}

TEST(CardPictureFile, WriterRefusesWhatTheReaderWouldRefuse) {
    QByteArray bytes;
    EXPECT_FALSE(WriteComponentRecord(bytes, {"C", "N", {{"Bad", QVariant(3.5)}}}));
    // One pixel over the side limit, with a height of 1 to keep the image small.
    EXPECT_FALSE(
        WriteComponentRecord(bytes, {"C", "N", {{"Big", Solid(kMaxImageSide + 1, 1, Qt::red)}}}));
    EXPECT_FALSE(WriteComponentRecord(bytes, {QByteArray(kMaxStringBytes + 1, 'x'), "N", {}}));
}

TEST(CardPictureFile, ReaderRejectsMalformedRecords) {
    QByteArray good;
    ASSERT_TRUE(WriteComponentRecord(
        good, {"TLabel", "Display_Player", {{"alignment", 4}, {"Text", QStringLiteral("a")}}}));
    // Layout: "CLR1", u32 length, u16 6 "TLabel", u16 14 "Display_Player", u16 count,
    // u16 9 "alignment", tag, i32, u16 4 "Text", tag, u16 1 "a".
    const int count = 8 + 2 + 6 + 2 + 14;
    // The count sits at 8 + 2 + 6 + 2 + 14 = 32. Skipping it, the name's length and the 9 letters
    // of the name gives 32 + 2 + 2 + 9 = 45 for the tag, so the integer starts at 46.
    const int firstTag = count + 2 + 2 + 9;
    struct Case {
        const char* What;
        std::function<void(QByteArray&)> Damage;
    };
    const Case cases[] = {
        {"empty", [](QByteArray& b) { b.clear(); }},
        {"signature", [](QByteArray& b) { b[0] = 'X'; }},
        {"length beyond the file",
         [](QByteArray& b) { qToLittleEndian<quint32>(0xfffffff0u, b.data() + 4); }},
        {"length one short",
         [](QByteArray& b) { qToLittleEndian<quint32>(quint32(b.size() - 9), b.data() + 4); }},
        {"length one long",
         [](QByteArray& b) { qToLittleEndian<quint32>(quint32(b.size() - 7), b.data() + 4); }},
        {"truncated", [](QByteArray& b) { b.chop(1); }},
        {"name longer than the record",
         [](QByteArray& b) { qToLittleEndian<quint16>(0x7000, b.data() + 8); }},
        {"too many properties",
         [=](QByteArray& b) {
             // One over the limit, though the record still holds two properties.
             qToLittleEndian<quint16>(kMaxPropertiesPerRecord + 1, b.data() + count);
         }},
        {"property count too high",
         [=](QByteArray& b) { qToLittleEndian<quint16>(3, b.data() + count); }},
        {"unknown type", [=](QByteArray& b) { b[firstTag] = char(99); }},
        {"integer beyond 16 bits",
         [=](QByteArray& b) { qToLittleEndian<qint32>(70000, b.data() + firstTag + 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh copy for each case, so damage does not add up and good stays intact.
        QByteArray bytes = good;
        c.Damage(bytes);
        QString error;
        EXPECT_FALSE(ReadOne(bytes, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // The undamaged record still reads, which ties the refusals above to the damage done.
    EXPECT_TRUE(ReadOne(good));

    QByteArray twice;
    ASSERT_TRUE(WriteComponentRecord(
        twice, {"C", "N", {{"Text", QStringLiteral("a")}, {"Text", QStringLiteral("b")}}}));
    // The writer accepts a repeated property name; the reader is the side that refuses it.
    EXPECT_FALSE(ReadOne(twice));
}

TEST(CardPictureFile, ImagesAreCheckedBeforeTheyAreDecoded) {
    const QByteArray png = Png(Solid(4, 3, Qt::red));
    ASSERT_EQ(PngHeaderSize(png), QSize(4, 3));
    EXPECT_TRUE(ReadOne(ImageRecord(png)));

    QByteArray huge = png;  // claims 100000 x 3: refused without decoding
    // The width is at byte 16, after the 8-byte signature, the chunk length and the chunk type.
    // PNG numbers are big-endian, unlike those of the record.
    qToBigEndian<quint32>(100000, huge.data() + 16);
    EXPECT_FALSE(ReadOne(ImageRecord(huge)));
    QByteArray lying = png;  // claims 8 x 3 but holds 4 x 3
    qToBigEndian<quint32>(8, lying.data() + 16);
    EXPECT_FALSE(ReadOne(ImageRecord(lying)));
    EXPECT_FALSE(ReadOne(ImageRecord(QByteArray("BM not a png at all, really not"))));
    // 30 bytes still include the width and height, which end at byte 24, but no pixel data.
    EXPECT_FALSE(ReadOne(ImageRecord(png.left(30))));
    EXPECT_FALSE(PngHeaderSize(QByteArray("\x89PNG")));
}

/*
 * Writes and reads component records, each a named object with a list of typed properties, in a
 * little-endian binary form. A record is the signature, the body's length, then the body: class
 * name, name, property count, and for each property its name, a type tag and the value. Writing
 * builds the body apart and appends it only when complete. Reading goes through a Cursor that
 * remembers its first failure, so most steps can run on and be checked afterwards. Images are
 * stored as PNG data, and those in a list are decoded on several threads before being checked in
 * order.
 */
#include "cards/CardPictureFile.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QRect>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>
#include <vector>

namespace {

constexpr char kSignature[4] = {'C', 'L', 'R', '1'};

// These numbers are stored in the file, so changing one makes existing files unreadable. PutValue
// and ReadValue must handle the same set.
enum Tag : quint8 {
    kInt = 1,
    kBool = 2,
    kColour = 3,
    kString = 4,
    kRect = 5,
    kFont = 6,
    kImage = 7,
    kImageList = 8,
};

// Limits applied by ReadValue to rectangles and font sizes.
constexpr int kMaxCoordinate = 8192;
constexpr int kMaxFontPixels = 200;

// ---- writing ----

void PutU8(QByteArray& out, quint8 v) { out.append(char(v)); }
// Low byte first, whatever the machine's own order: 0x0123 is stored as 23 01. PutU32 builds on
// this, low half first.
void PutU16(QByteArray& out, quint16 v) {
    PutU8(out, v & 0xff);
    PutU8(out, v >> 8);
}
void PutU32(QByteArray& out, quint32 v) {
    PutU16(out, v & 0xffff);
    PutU16(out, v >> 16);
}
void PutI32(QByteArray& out, qint32 v) { PutU32(out, quint32(v)); }

// The length is counted in UTF-8 bytes, not characters. A string that is too long is refused
// before anything is appended.
bool PutString(QByteArray& out, const QByteArray& utf8) {
    if (utf8.size() > kMaxStringBytes) return false;
    PutU16(out, quint16(utf8.size()));
    out.append(utf8);
    return true;
}

// The PNG is made in memory first because its length has to stand before it in the output.
bool PutImage(QByteArray& out, const QImage& image) {
    if (image.isNull() || image.width() > kMaxImageSide || image.height() > kMaxImageSide) {
        return false;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return false;
    PutU32(out, quint32(png.size()));
    out.append(png);
    return true;
}

// On false, `out` may already hold the tag and part of the value, so the caller has to throw the
// buffer away. Types without a tag are refused.
bool PutValue(QByteArray& out, const QVariant& value) {
    switch (value.metaType().id()) {
        case QMetaType::Int:
            PutU8(out, kInt);
            PutI32(out, value.toInt());
            return true;
        case QMetaType::Bool:
            PutU8(out, kBool);
            PutU8(out, value.toBool() ? 1 : 0);
            return true;
        case QMetaType::QColor: {
            const QColor c = value.value<QColor>();
            PutU8(out, kColour);
            PutU8(out, c.red());
            PutU8(out, c.green());
            PutU8(out, c.blue());
            PutU8(out, c.alpha());
            return true;
        }
        case QMetaType::QString:
            PutU8(out, kString);
            return PutString(out, value.toString().toUtf8());
        case QMetaType::QRect: {
            const QRect r = value.toRect();
            PutU8(out, kRect);
            PutI32(out, r.x());
            PutI32(out, r.y());
            PutI32(out, r.width());
            PutI32(out, r.height());
            return true;
        }
        case QMetaType::QFont: {
            const QFont f = value.value<QFont>();
            PutU8(out, kFont);
            if (!PutString(out, f.family().toUtf8())) return false;
            // The font needs a size in pixels: QFont reports -1 for one sized in points, and
            // ReadValue accepts 1 to 200 only.
            PutI32(out, f.pixelSize());
            PutU8(out, f.bold() ? 1 : 0);
            PutU8(out, f.italic() ? 1 : 0);
            return true;
        }
        case QMetaType::QImage:
            PutU8(out, kImage);
            return PutImage(out, value.value<QImage>());
        default:
            break;
    }
    // ImageList is not one of Qt's built-in types, so its id is known only at run time and cannot
    // be a case label.
    if (value.metaType() == QMetaType::fromType<ImageList>()) {
        const ImageList list = value.value<ImageList>();
        if (list.size() > kMaxImagesPerList) return false;
        PutU8(out, kImageList);
        PutU16(out, quint16(list.size()));
        for (const QImage& image : list) {
            if (!PutImage(out, image)) return false;
        }
        return true;
    }
    return false;
}

// ---- reading ----

// A bounded view of the input; the first failure sticks and every later read fails.
class Cursor {
public:
    // Keeps a reference to `in`, which must outlive the cursor, and `end` must not lie beyond its
    // size.
    Cursor(const QByteArray& in, qsizetype pos, qsizetype end) : In(in), Pos(pos), End(end) {}

    bool Ok() const { return Error.isEmpty(); }
    const QString& Failure() const { return Error; }
    qsizetype Position() const { return Pos; }
    // Zero after a failure, so a length compared with it is refused as well.
    qsizetype Left() const { return Ok() ? End - Pos : 0; }

    void Fail(const QString& why) {
        // Only the first cause is kept, since later failures are just its consequences. The offset
        // is where the cursor stands, which is after the value when a value that was read is
        // rejected.
        if (Ok()) Error = QStringLiteral("%1 (offset %2)").arg(why).arg(Pos);
    }

    bool Take(qsizetype n, const char** data) {
        if (!Ok()) return false;
        // Compares with what is left and does not add n to Pos, so a huge length cannot overflow.
        // On failure neither the position nor `data` changes.
        if (n < 0 || n > End - Pos) {
            Fail(QStringLiteral("truncated data"));
            return false;
        }
        *data = In.constData() + Pos;
        Pos += n;
        return true;
    }

    // Gives 0 when the data runs out, as the wider readers do; a caller that must tell this from a
    // real 0 asks Ok().
    quint8 U8() {
        const char* d = nullptr;
        return Take(1, &d) ? quint8(d[0]) : 0;
    }
    quint16 U16() {
        const char* d = nullptr;
        return Take(2, &d) ? qFromLittleEndian<quint16>(d) : 0;
    }
    quint32 U32() {
        const char* d = nullptr;
        return Take(4, &d) ? qFromLittleEndian<quint32>(d) : 0;
    }
    qint32 I32() { return qint32(U32()); }

    QByteArray Bytes(qsizetype n) {
        const char* d = nullptr;
        return Take(n, &d) ? QByteArray(d, n) : QByteArray();
    }

    QByteArray String() {
        const quint16 n = U16();
        if (n > kMaxStringBytes) {
            Fail(QStringLiteral("string too long"));
            return {};
        }
        return Bytes(n);
    }

    // Returns the value even when it is out of range, so it must not be used before Ok() has been
    // checked.
    qint32 Bounded(qint32 low, qint32 high, const char* what) {
        const qint32 v = I32();
        if (Ok() && (v < low || v > high)) Fail(QStringLiteral("%1 out of range").arg(what));
        return v;
    }

private:
    const QByteArray& In;
    qsizetype Pos;
    qsizetype End;
    QString Error;
};

// Decodes the images of a list ahead of their reading, on a few threads: the
// card picture file's 53 faces are most of the start-up's work otherwise. The
// list is only looked over here; ReadImage still checks every image in order,
// and one that does not decode is null.
std::vector<QImage> DecodeAhead(Cursor c, int count) {
    std::vector<QByteArray> pngs;
    for (int i = 0; i < count; ++i) {
        const quint32 n = c.U32();
        if (!c.Ok() || n > quint32(c.Left())) break;
        const char* data = nullptr;
        if (!c.Take(qsizetype(n), &data)) break;
        // Points into the input without copying, which holds because the input outlives this call.
        pngs.push_back(QByteArray::fromRawData(data, qsizetype(n)));
    }
    // Sized before the threads start: each thread then writes only to its own elements, the vector
    // never moves, and no lock is needed.
    std::vector<QImage> images(pngs.size());
    const auto decode = [&pngs, &images](std::size_t i) {
        // The size is read from the header first, so an image with excessive dimensions is never
        // decoded.
        const std::optional<QSize> size = PngHeaderSize(pngs[i]);
        if (!size || size->width() < 1 || size->height() < 1 || size->width() > kMaxImageSide ||
            size->height() > kMaxImageSide) {
            return;  // ReadImage refuses it before any decoding
        }
        if (!images[i].loadFromData(pngs[i], "PNG")) images[i] = QImage();
    };
    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of 1.
    // With 16 cores this gives 4: three helpers and the calling thread.
    const unsigned threads = std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()), 4);
    // For fewer than eight images, or a single core, everything is decoded in the calling thread.
    if (threads < 2 || pngs.size() < 8) {
        for (std::size_t i = 0; i < pngs.size(); ++i) decode(i);
        return images;
    }
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // fetch_add hands out each index once, so a thread that gets small images takes more of
        // them. A thread stops at the first index past the end.
        for (std::size_t i; (i = next.fetch_add(1)) < pngs.size();) decode(i);
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    // The helpers use local variables by reference, so all must have finished before this function
    // returns.
    for (std::thread& helper : helpers) helper.join();
    return images;
}

// `decoded` has three cases: a null pointer means decode here, a null image means that decoding
// ahead failed, and any other image is taken as it is. The length and header checks run in every
// case, so errors come out in file order.
QImage ReadImage(Cursor& c, const QImage* decoded = nullptr) {
    const quint32 n = c.U32();
    if (!c.Ok()) return {};
    if (n > quint32(c.Left())) {
        c.Fail(QStringLiteral("image longer than its record"));
        return {};
    }
    const QByteArray png = c.Bytes(qsizetype(n));
    if (!c.Ok()) return {};
    const std::optional<QSize> size = PngHeaderSize(png);
    if (!size) {
        c.Fail(QStringLiteral("image is not a PNG"));
        return {};
    }
    if (size->width() < 1 || size->height() < 1 || size->width() > kMaxImageSide ||
        size->height() > kMaxImageSide) {
        c.Fail(QStringLiteral("image size out of range"));
        return {};
    }
    QImage image;
    const bool loaded = decoded ? !decoded->isNull() : image.loadFromData(png, "PNG");
    if (decoded) image = *decoded;
    // The decoded size must also agree with the header, since the range check was made on the
    // header's figures.
    if (!loaded || image.size() != *size) {
        c.Fail(QStringLiteral("image does not decode"));
        return {};
    }
    return image;
}

// After a failure the returned value means nothing; the caller must look at the cursor first.
QVariant ReadValue(Cursor& c) {
    const quint8 tag = c.U8();
    if (!c.Ok()) return {};
    switch (tag) {
        case kInt:
            // Integers take four bytes in the file, but only the signed 16-bit range is accepted:
            // 32767 passes, 32768 fails.
            return c.Bounded(std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(),
                             "integer");
        case kBool: {
            const quint8 b = c.U8();
            if (b > 1) c.Fail(QStringLiteral("bad boolean"));
            return b == 1;
        }
        case kColour: {
            // Separate declarations are evaluated from left to right. As arguments of one call the
            // four reads could happen in any order and mix up the channels.
            const int r = c.U8(), g = c.U8(), b = c.U8(), a = c.U8();
            return QColor(r, g, b, a);
        }
        case kString: {
            const QByteArray utf8 = c.String();
            const QString text = QString::fromUtf8(utf8);
            // Invalid bytes decode to a replacement character, which encodes to different bytes,
            // so converting back and comparing exposes them.
            if (c.Ok() && text.toUtf8() != utf8) c.Fail(QStringLiteral("string is not UTF-8"));
            return text;
        }
        case kRect: {
            const int x = c.Bounded(-kMaxCoordinate, kMaxCoordinate, "rectangle left");
            const int y = c.Bounded(-kMaxCoordinate, kMaxCoordinate, "rectangle top");
            const int w = c.Bounded(0, kMaxCoordinate, "rectangle width");
            const int h = c.Bounded(0, kMaxCoordinate, "rectangle height");
            // QRect computes its right and bottom edges: only values in range may reach it.
            if (!c.Ok()) return {};
            return QRect(x, y, w, h);
        }
        case kFont: {
            const QString family = QString::fromUtf8(c.String());
            const int pixels = c.Bounded(1, kMaxFontPixels, "font size");
            const quint8 bold = c.U8(), italic = c.U8();
            if (c.Ok() && (bold > 1 || italic > 1)) c.Fail(QStringLiteral("bad font style"));
            if (!c.Ok()) return {};
            QFont font(family);
            // Lets Qt choose a sans-serif face when the family is not installed.
            font.setStyleHint(QFont::SansSerif);
            font.setPixelSize(pixels);
            font.setBold(bold == 1);
            font.setItalic(italic == 1);
            return font;
        }
        case kImage:
            return ReadImage(c);
        case kImageList: {
            const quint16 count = c.U16();
            if (count > kMaxImagesPerList) {
                c.Fail(QStringLiteral("too many images"));
                return {};
            }
            const std::vector<QImage> decoded = DecodeAhead(c, count);
            ImageList list;
            for (int i = 0; i < count && c.Ok(); ++i) {
                const auto at = static_cast<std::size_t>(i);
                // Where decoding ahead stopped early there is no entry, and the null pointer makes
                // ReadImage read the image itself and report the exact error.
                list.push_back(ReadImage(c, at < decoded.size() ? &decoded[at] : nullptr));
            }
            return QVariant::fromValue(list);
        }
        default:
            c.Fail(QStringLiteral("unknown value type %1").arg(tag));
            return {};
    }
}

}  // namespace

// A linear search, as records are small. The pointer leads into Properties and becomes invalid
// when the list changes; null means no such property.
const QVariant* ComponentRecord::Find(const QByteArray& property) const {
    for (const auto& [name, value] : Properties) {
        if (name == property) return &value;
    }
    return nullptr;
}

// Returns false with `out` untouched when a count, string or value is refused, because the body is
// appended only once it is complete.
bool WriteComponentRecord(QByteArray& out, const ComponentRecord& record) {
    if (record.Properties.size() > kMaxPropertiesPerRecord) return false;
    QByteArray body;
    if (!PutString(body, record.ClassName) || !PutString(body, record.Name)) return false;
    PutU16(body, quint16(record.Properties.size()));
    for (const auto& [name, value] : record.Properties) {
        if (!PutString(body, name) || !PutValue(body, value)) return false;
    }
    out.append(kSignature, sizeof kSignature);
    PutU32(out, quint32(body.size()));
    out.append(body);
    return true;
}

// Moves `offset` past the record only on success, so records can be read one after another with
// the same variable, and after a failure it still marks the record's start. `error` may be null.
// With a body of 100 bytes at offset 0, the header takes 8 bytes and `offset` becomes 108.
std::optional<ComponentRecord> ReadComponentRecord(const QByteArray& in, qsizetype& offset,
                                                   QString* error) {
    auto fail = [&](const QString& why) -> std::optional<ComponentRecord> {
        if (error) *error = why;
        return std::nullopt;
    };
    // An offset equal to the size passes here and then fails as a missing record.
    if (offset < 0 || offset > in.size()) return fail(QStringLiteral("bad record offset"));
    Cursor head(in, offset, in.size());
    const QByteArray signature = head.Bytes(sizeof kSignature);
    if (!head.Ok()) return fail(QStringLiteral("record missing"));
    if (signature != QByteArray(kSignature, sizeof kSignature)) {
        return fail(QStringLiteral("bad record signature at offset %1").arg(offset));
    }
    const quint32 length = head.U32();
    if (!head.Ok()) return fail(head.Failure());
    if (length > quint32(head.Left())) {
        return fail(QStringLiteral("record at offset %1 longer than the file").arg(offset));
    }

    // A second cursor ends with this record's body, so a wrong length inside it cannot reach into
    // the next record.
    Cursor c(in, head.Position(), head.Position() + qsizetype(length));
    ComponentRecord record;
    record.ClassName = c.String();
    record.Name = c.String();
    const quint16 count = c.U16();
    if (c.Ok() && count > kMaxPropertiesPerRecord) c.Fail(QStringLiteral("too many properties"));
    for (int i = 0; i < count && c.Ok(); ++i) {
        QByteArray name = c.String();
        QVariant value = ReadValue(c);
        if (c.Ok() && name.isEmpty()) c.Fail(QStringLiteral("unnamed property"));
        // Find would return the first of two equal names and hide the second, so duplicates are
        // refused.
        if (c.Ok() && record.Find(name)) c.Fail(QStringLiteral("property given twice"));
        if (c.Ok()) record.Properties.emplace_back(std::move(name), std::move(value));
    }
    // The body must be used up exactly; together with the narrowed cursor this puts `offset` at
    // the next record's start.
    if (c.Ok() && c.Left() != 0) c.Fail(QStringLiteral("trailing bytes in record"));
    if (!c.Ok()) return fail(c.Failure());
    offset = c.Position();
    return record;
}

// Reads the dimensions without decoding anything. Zero sizes are passed on, so callers check the
// range themselves.
std::optional<QSize> PngHeaderSize(const QByteArray& png) {
    static const char kPng[] = "\x89PNG\r\n\x1a\n";
    // Signature (8), IHDR length (4) = 13, "IHDR" (4), width (4), height (4), big-endian.
    if (png.size() < 24 || !png.startsWith(QByteArray(kPng, 8))) return std::nullopt;
    const char* d = png.constData();
    if (qFromBigEndian<quint32>(d + 8) != 13 || QByteArray(d + 12, 4) != "IHDR") {
        return std::nullopt;
    }
    const quint32 w = qFromBigEndian<quint32>(d + 16);
    const quint32 h = qFromBigEndian<quint32>(d + 20);
    // QSize holds ints, and a larger unsigned value would turn negative in the conversion.
    if (w > quint32(std::numeric_limits<int>::max()) ||
        h > quint32(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return QSize(int(w), int(h));
}

#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

// The container of the card picture files: ten records one after the other,
// no file header. A record is
//   "CLR1", u32 body length, then the body:
//   class name, component name (u16 length + UTF-8 each), u16 property count,
//   each property: name (u16 + UTF-8), u8 type tag, value.
// All integers little-endian. Values: int (i32), bool (u8), colour (4 x u8
// r g b a), string (u16 + UTF-8), rect (4 x i32), font (family string, i32
// pixel size, u8 bold, u8 italic), image (u32 length + PNG bytes), image list
// (u16 count, then count images).
//
// The reader trusts nothing: every length is checked against what is left,
// counts and sizes have hard caps, and a PNG's header dimensions are checked
// before it is decoded.

using PropertyMap = std::vector<std::pair<QByteArray, QVariant>>;

struct ComponentRecord {
    QByteArray ClassName;
    QByteArray Name;
    PropertyMap Properties;

    const QVariant* Find(const QByteArray& property) const;
};

constexpr qint64 kMaxCardPictureFileSize = 32 * 1024 * 1024;
constexpr int kMaxImageSide = 2048;
constexpr int kMaxPropertiesPerRecord = 64;
constexpr int kMaxImagesPerList = 64;
constexpr int kMaxStringBytes = 1024;

// The images of an image list property travel as this type.
using ImageList = std::vector<QImage>;

// Appends one record. Supported values: int, bool, QColor, QString, QRect,
// QFont, QImage, ImageList (QVariant::fromValue). Returns false for any other.
bool WriteComponentRecord(QByteArray& out, const ComponentRecord& record);

// Reads one record at `offset`, moving it past the record.
std::optional<ComponentRecord> ReadComponentRecord(const QByteArray& in, qsizetype& offset,
                                                   QString* error);

// The width and height a PNG's header claims, without decoding it.
std::optional<QSize> PngHeaderSize(const QByteArray& png);

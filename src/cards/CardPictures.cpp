/*
 * Turns the bytes of a card picture file into a CardPictureSet and puts such a set onto the
 * window's widgets and picture lists. SetReader walks the records in one fixed order; its steps
 * share an offset and an error text, and the set comes out only if every step succeeded.
 * ReadCardPictureFile wraps this with opening the file and limiting its size, and
 * LoadCardPicturesFrom applies the set only afterwards. CardPictureReadAhead runs the same read on
 * its own thread, so its result may be touched only after the join.
 */
#include "cards/CardPictures.h"

#include <unistd.h>

#include <QFile>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <utility>

#include "cards/CardLayout.h"
#include "cards/DisplayLG.h"
#include "settings/RegularFile.h"

namespace {

// A property a record may carry, with the type it must have.
struct Allowed {
    const char* Name;
    QMetaType::Type Type;
};

// The names accepted here are later handed to setProperty as they stand, so this table also limits
// what a file can set on a counter.
const std::vector<Allowed> kCounterProperties{
    {"geometry", QMetaType::QRect},     {"Color", QMetaType::QColor},
    {"FontColor", QMetaType::QColor},   {"Round", QMetaType::Int},
    {"BorderColor", QMetaType::QColor}, {"BorderWidth", QMetaType::Int},
    {"Text", QMetaType::QString},       {"Justify", QMetaType::Int},
    {"Font", QMetaType::QFont},
};

// ApplyToLabel has a branch for each of these names. A name added here alone would pass the check
// and then be ignored. Case counts: the label has "font" where the counters have "Font".
const std::vector<Allowed> kLabelProperties{
    {"geometry", QMetaType::QRect}, {"font", QMetaType::QFont},       {"alignment", QMetaType::Int},
    {"Color", QMetaType::QColor},   {"FontColor", QMetaType::QColor},
};

// The position in this array is both the order of the records in the file and the index into
// CardPictureSet::Counters, which ApplyCardPictures pairs with its widgets by the same index.
const std::array<const char*, 5> kCounterNames{"ScoreVT", "ScoreDC", "ScoreSC", "ScoreDP",
                                               "ScoreRC"};

// Made for a single Read: the offset and the error are not reset afterwards. It keeps a reference
// to the bytes, which must therefore outlive it.
class SetReader {
public:
    SetReader(const QByteArray& bytes, int screenWidth)
        : Bytes(bytes), Layout(CardLayoutFor(screenWidth)) {}

    // The && chain stops at the first step that fails, so later records are not looked at and
    // Error keeps the reason of that step. The set is a local until the end, so a half-filled one
    // is dropped and the caller gets nullopt.
    std::optional<CardPictureSet> Read(QString* error) {
        CardPictureSet set;
        bool ok = ReadImages("TImageList", "ListCard", kCardPictureCount, Layout.CardWidth,
                             Layout.CardHeight, set.ListCard) &&
                  ReadBoard(set);
        for (int i = 0; ok && i < 5; ++i) ok = ReadCounter(kCounterNames[i], set.Counters[i]);
        ok = ok && ReadLabel(set.PlayerLabel) && ReadBackground(set) &&
             ReadImages("TImageList", "BousList", kCompassPictureCount, kCompassWidth,
                        kCompassHeight, set.BousList);
        // The records must use up the input exactly: a single byte after the tenth one refuses the
        // whole file.
        if (ok && Offset != Bytes.size()) ok = Fail(QStringLiteral("bytes after the last record"));
        if (!ok) {
            if (error) *error = Error;
            return std::nullopt;
        }
        return set;
    }

private:
    // Returns false so that a check can record its reason and leave in one return statement.
    bool Fail(const QString& why) {
        Error = why;
        return false;
    }

    // The next record, which must be of this class and name.
    std::optional<ComponentRecord> Next(const char* className, const char* name) {
        QString why;
        // A record that was read has moved Offset on even if its class or name then turns out
        // wrong. There is no way back to it, so a failure here has to end the whole read.
        std::optional<ComponentRecord> record = ReadComponentRecord(Bytes, Offset, &why);
        if (!record) {
            Fail(QStringLiteral("%1: %2").arg(QLatin1String(name), why));
            return std::nullopt;
        }
        if (record->ClassName != className || record->Name != name) {
            Fail(QStringLiteral("expected %1 %2, found %3 %4")
                     .arg(QLatin1String(className), QLatin1String(name),
                          QString::fromUtf8(record->ClassName), QString::fromUtf8(record->Name)));
            return std::nullopt;
        }
        return record;
    }

    // Compares the type id exactly and does not let QVariant convert: a bool where an int is due
    // counts as missing. The output is written only on success.
    bool Require(const ComponentRecord& r, const char* property, QMetaType::Type type,
                 QVariant* value) {
        const QVariant* found = r.Find(property);
        if (!found || found->metaType().id() != type) {
            return Fail(QStringLiteral("%1: %2 missing")
                            .arg(QString::fromUtf8(r.Name), QLatin1String(property)));
        }
        *value = *found;
        return true;
    }

    bool ReadImages(const char* className, const char* name, int count, int width, int height,
                    std::vector<QImage>& images) {
        const std::optional<ComponentRecord> r = Next(className, name);
        if (!r) return false;
        const QVariant* found = r->Find("Images");
        // ImageList is not one of Qt's built-in types and has no QMetaType::Type constant, so it
        // is compared through fromType instead of going through Require.
        if (!found || found->metaType() != QMetaType::fromType<ImageList>() ||
            r->Properties.size() != 1) {
            return Fail(QStringLiteral("%1: Images missing").arg(QLatin1String(name)));
        }
        images = found->value<ImageList>();
        if (int(images.size()) != count) {
            return Fail(QStringLiteral("%1: %2 pictures, %3 expected")
                            .arg(QLatin1String(name))
                            .arg(images.size())
                            .arg(count));
        }
        for (const QImage& image : images) {
            // The size must match exactly, with no scaling: a compass picture of 55 x 54 is
            // refused where 54 x 55 is due. Card pictures are held to the layout of the given
            // screen width, so a file made for another card size fails here.
            if (image.size() != QSize(width, height)) {
                return Fail(QStringLiteral("%1: a picture is not %2 x %3")
                                .arg(QLatin1String(name))
                                .arg(width)
                                .arg(height));
            }
        }
        return true;
    }

    bool ReadBoard(CardPictureSet& set) {
        const std::optional<ComponentRecord> r = Next("TImage", "Image1");
        QVariant picture, geometry;
        if (!r || !Require(*r, "Picture", QMetaType::QImage, &picture) ||
            !Require(*r, "geometry", QMetaType::QRect, &geometry) || r->Properties.size() != 2) {
            // Next and Require have already stored their reason when they fail. Error is still
            // empty only when both properties were found and the record carries something more, so
            // just that case needs a text. This relies on Read stopping at the first failure.
            return Error.isEmpty() ? Fail(QStringLiteral("Image1: unexpected property")) : false;
        }
        set.BoardPicture = picture.value<QImage>();
        set.BoardGeometry = geometry.toRect();
        return true;
    }

    // Refuses what is not in the table but demands nothing: a record with no properties passes,
    // and a property left out keeps whatever value the widget already has.
    bool CheckProperties(const ComponentRecord& r, const std::vector<Allowed>& allowed) {
        for (const auto& [name, value] : r.Properties) {
            bool known = false;
            for (const Allowed& a : allowed) {
                // Name and type must match in the same entry, so "Round" given as a bool is
                // refused although the name is known.
                if (name == a.Name && value.metaType().id() == a.Type) known = true;
            }
            if (!known) {
                return Fail(QStringLiteral("%1: unexpected property %2")
                                .arg(QString::fromUtf8(r.Name), QString::fromUtf8(name)));
            }
        }
        return true;
    }

    bool ReadCounter(const char* name, PropertyMap& properties) {
        const std::optional<ComponentRecord> r = Next("TDisplayLG", name);
        if (!r || !CheckProperties(*r, kCounterProperties)) return false;
        // CheckProperties has already made sure of the int type, so toInt only unwraps the value
        // here. A missing Justify is accepted.
        const QVariant* justify = r->Find("Justify");
        if (justify && justify->toInt() != TDisplayLG::tjLeft &&
            justify->toInt() != TDisplayLG::tjCenter) {
            return Fail(QStringLiteral("%1: bad Justify").arg(QLatin1String(name)));
        }
        properties = r->Properties;
        return true;
    }

    bool ReadLabel(PropertyMap& properties) {
        const std::optional<ComponentRecord> r = Next("TLabel", "Display_Player");
        if (!r || !CheckProperties(*r, kLabelProperties)) return false;
        properties = r->Properties;
        return true;
    }

    bool ReadBackground(CardPictureSet& set) {
        const std::optional<ComponentRecord> r = Next("TBitmap", "PanelBackground");
        QVariant picture;
        if (!r || !Require(*r, "Picture", QMetaType::QImage, &picture)) return false;
        // Require has found "Picture", so a count of one means that it is the only property.
        if (r->Properties.size() != 1)
            return Fail(QStringLiteral("PanelBackground: unexpected property"));
        set.PanelBackground = picture.value<QImage>();
        return true;
    }

    const QByteArray& Bytes;
    const CardLayout& Layout;
    // Start of the next record; only Next moves it.
    qsizetype Offset = 0;
    QString Error;
};

// Applies the properties in file order. Those not given leave the label as it was.
void ApplyToLabel(QLabel& label, const PropertyMap& properties) {
    for (const auto& [name, value] : properties) {
        if (name == "geometry") {
            label.setGeometry(value.toRect());
        } else if (name == "font") {
            label.setFont(value.value<QFont>());
        } else if (name == "alignment") {
            label.setAlignment(Qt::Alignment(value.toInt()));
        } else if (name == "Color" || name == "FontColor") {
            // The palette is fetched afresh for each colour, so that Color and FontColor add up,
            // whichever comes first, instead of the second one undoing the first.
            QPalette palette = label.palette();
            const QColor colour = value.value<QColor>();
            if (name == "Color") {
                palette.setColor(QPalette::Window, colour);
                // A fully transparent colour, such as r g b a = 0 0 0 0, turns the filling off, so
                // that what lies behind the label shows through.
                label.setAutoFillBackground(colour.alpha() != 0);
            } else {
                palette.setColor(QPalette::WindowText, colour);
            }
            label.setPalette(palette);
        }
    }
}

// Why a file could not be opened, for the error a reader reports.
QString FileReadProblem(FileReadStatus status) {
    switch (status) {
        case FileReadStatus::Missing:
            return QStringLiteral("no such file");
        case FileReadStatus::NotRegular:
            return QStringLiteral("not a regular file");
        case FileReadStatus::TooLarge:
            return QStringLiteral("file too large");
        // Also takes Ok, the value the status starts with, for a descriptor that was opened but
        // that QFile would not accept.
        default:
            return QStringLiteral("cannot be read");
    }
}

}  // namespace

std::optional<CardPictureSet> ReadCardPictureSet(const QByteArray& bytes, int screenWidth,
                                                 QString* error) {
    // Checked here as well as in ReadCardPictureFile, since bytes can be passed in directly. The
    // cap itself is allowed: 33554432 bytes pass, 33554433 do not.
    if (bytes.size() > kMaxCardPictureFileSize) {
        if (error) *error = QStringLiteral("file too large");
        return std::nullopt;
    }
    return SetReader(bytes, screenWidth).Read(error);
}

// Does no checking of its own and relies on a set that came from a successful read. It changes
// widgets and makes a pixmap, so it belongs on the GUI thread.
void ApplyCardPictures(const CardPictureSet& set, const CardPictureTargets& t) {
    if (t.ListCard) *t.ListCard = set.ListCard;
    if (t.Image1) {
        t.Image1->setPixmap(QPixmap::fromImage(set.BoardPicture));
        t.Image1->setGeometry(set.BoardGeometry);
    }
    // Same order as kCounterNames; swapping two entries would give one counter the look of
    // another.
    const std::array<TDisplayLG*, 5> counters{t.ScoreVT, t.ScoreDC, t.ScoreSC, t.ScoreDP,
                                              t.ScoreRC};
    for (int i = 0; i < 5; ++i) {
        if (!counters[i]) continue;
        for (const auto& [name, value] : set.Counters[i])
            counters[i]->setProperty(name.constData(), value);
    }
    if (t.DisplayPlayer) ApplyToLabel(*t.DisplayPlayer, set.PlayerLabel);
    if (t.PanelBackground) *t.PanelBackground = set.PanelBackground;
    if (t.BousList) *t.BousList = set.BousList;
}

std::optional<CardPictureSet> ReadCardPictureFile(const QString& path, int screenWidth,
                                                  QString* error) {
    // A fifo or a device in the file's place would hold this thread, and the start-up that
    // waits for it, forever: only a regular file is opened.
    FileReadStatus status = FileReadStatus::Ok;
    const int fd = OpenRegularFile(QFile::encodeName(path).toStdString(), &status);
    QFile file;
    // AutoCloseHandle hands the descriptor to QFile once open succeeds. If open fails, the
    // descriptor still belongs to this function and is closed by hand below.
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) ::close(fd);
        if (error) *error = QStringLiteral("%1: %2").arg(path, FileReadProblem(status));
        return std::nullopt;
    }
    // Refuses by the reported size first, before any memory is taken for the contents.
    if (file.size() > kMaxCardPictureFileSize) {
        if (error) *error = QStringLiteral("%1: file too large").arg(path);
        return std::nullopt;
    }
    // Read at most one byte past the cap, so that a file growing meanwhile is still refused.
    // The raw bytes go as soon as they are parsed: the decoded pictures share none of them.
    std::optional<CardPictureSet> set;
    QString why;
    {
        // If the file has grown to 40 MiB since the size check, this yields 33554433 bytes, and
        // ReadCardPictureSet refuses them.
        const QByteArray bytes = file.read(kMaxCardPictureFileSize + 1);
        file.close();
        set = ReadCardPictureSet(bytes, screenWidth, &why);
    }
    if (!set && error) *error = QStringLiteral("%1: %2").arg(path, why);
    return set;
}

bool LoadCardPicturesFrom(const QString& path, int screenWidth, const CardPictureTargets& targets,
                          QString* error) {
    const std::optional<CardPictureSet> set = ReadCardPictureFile(path, screenWidth, error);
    if (!set) return false;
    ApplyCardPictures(*set, targets);
    return true;
}

CardPictureReadAhead::CardPictureReadAhead(QString path, int screenWidth)
    : Path(std::move(path)), ScreenWidth(screenWidth) {
    // Started in the body and not in the initialiser list, so that all the members the thread uses
    // exist by then. The lambda holds this, so the object must stay where it is while the thread
    // runs.
    Reader = std::thread([this] { Result = ReadCardPictureFile(Path, ScreenWidth, &Error); });
}

CardPictureReadAhead::~CardPictureReadAhead() {
    // Destroying a std::thread that is still joinable ends the program, so a read that was never
    // taken is waited for here.
    if (Reader.joinable()) Reader.join();
}

// Does not wait for the thread and reads only members that the thread leaves unchanged. True says
// nothing about whether the read will succeed.
bool CardPictureReadAhead::Holds(const QString& path, int screenWidth) const {
    return !Taken && path == Path && screenWidth == ScreenWidth;
}

std::optional<CardPictureSet> CardPictureReadAhead::Take(QString* error) {
    if (Reader.joinable()) Reader.join();
    Taken = true;
    if (!Result && error) *error = Error;
    // Moving from an optional would leave it engaged with an emptied set; exchange makes it empty.
    // A second Take therefore returns nullopt, with an empty error if the first succeeded, so ask
    // Holds beforehand.
    return std::exchange(Result, std::nullopt);
}

bool LoadCardPictures(int screenWidth, const CardPictureTargets& targets, QString* error) {
    return LoadCardPicturesFrom(CardPictureFileFor(screenWidth), screenWidth, targets, error);
}

QString CardPicturesFatalErrorText(const QString& fileName) {
    return QStringLiteral("Impossible de charger les ressources nécessaires\n") + fileName +
           QStringLiteral(" manquant ou introuvable!");
}

void ShowCardPicturesFatalError(const QString& fileName) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Erreur"),
                    CardPicturesFatalErrorText(fileName));
    box.addButton(QStringLiteral("&Abandon"), QMessageBox::RejectRole);
    // Blocks until the box is closed. With a single button there is no answer to look at.
    box.exec();
}

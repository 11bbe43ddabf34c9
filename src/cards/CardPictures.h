#pragma once

#include <QImage>
#include <QLabel>
#include <QRect>
#include <QString>
#include <array>
#include <optional>
#include <thread>
#include <vector>

#include "cards/CardPictureFile.h"

class TDisplayLG;

constexpr int kCardPictureCount = 53;  // 52 faces by CardNo, then the back
constexpr int kCardBackPicture = 52;
constexpr int kCompassPictureCount = 5;  // by Seat, then the neutral compass
constexpr int kCompassWidth = 54;
constexpr int kCompassHeight = 55;

// The ten items of a card picture file, read and checked.
struct CardPictureSet {
    std::vector<QImage> ListCard;  // 53 pictures CardWidth x CardHeight
    QImage BoardPicture;           // Image1
    QRect BoardGeometry;
    // Counter properties in file order: ScoreVT, ScoreDC, ScoreSC, ScoreDP, ScoreRC.
    std::array<PropertyMap, 5> Counters;
    PropertyMap PlayerLabel;       // geometry, font, alignment, Color, FontColor
    QImage PanelBackground;        // the card panel's background
    std::vector<QImage> BousList;  // 5 compass pictures 54 x 55
};

// What the window hands over to be filled. Null pointers are skipped.
struct CardPictureTargets {
    std::vector<QImage>* ListCard = nullptr;
    QLabel* Image1 = nullptr;
    TDisplayLG* ScoreVT = nullptr;
    TDisplayLG* ScoreDC = nullptr;
    TDisplayLG* ScoreSC = nullptr;
    TDisplayLG* ScoreDP = nullptr;
    TDisplayLG* ScoreRC = nullptr;
    QLabel* DisplayPlayer = nullptr;
    QImage* PanelBackground = nullptr;
    std::vector<QImage>* BousList = nullptr;
};

// Parses and checks a whole file image for the layout of screenWidth.
std::optional<CardPictureSet> ReadCardPictureSet(const QByteArray& bytes, int screenWidth,
                                                 QString* error = nullptr);

// Reads CardPictureFileFor(screenWidth) from the working directory into the
// targets. Nothing is applied unless the whole file was read and checked; on
// failure the targets are untouched and false is returned. The caller refreshes
// the counters from the compartments afterwards (the file set their texts).
bool LoadCardPictures(int screenWidth, const CardPictureTargets& targets, QString* error = nullptr);
// Same, from a given path (tests, tools).
bool LoadCardPicturesFrom(const QString& path, int screenWidth, const CardPictureTargets& targets,
                          QString* error = nullptr);

// Reads and checks a whole file; on failure the error says what and where, as
// LoadCardPicturesFrom reports it.
std::optional<CardPictureSet> ReadCardPictureFile(const QString& path, int screenWidth,
                                                  QString* error = nullptr);

void ApplyCardPictures(const CardPictureSet& set, const CardPictureTargets& targets);

// ReadCardPictureFile on a thread of its own, started at construction, so that
// the reading and decoding overlap the rest of the start-up. Take() waits for
// the thread and hands over the same result a direct read would give; the
// destructor waits for it too, so no thread outlives the object.
class CardPictureReadAhead {
public:
    CardPictureReadAhead(QString path, int screenWidth);
    ~CardPictureReadAhead();
    CardPictureReadAhead(const CardPictureReadAhead&) = delete;
    CardPictureReadAhead& operator=(const CardPictureReadAhead&) = delete;

    // Whether this read is the one for that file and layout, and still untaken.
    bool Holds(const QString& path, int screenWidth) const;
    // The result, once.
    std::optional<CardPictureSet> Take(QString* error = nullptr);

private:
    const QString Path;
    const int ScreenWidth;
    bool Taken = false;
    // Written by the thread only, read once it has been joined.
    std::optional<CardPictureSet> Result;
    QString Error;
    std::thread Reader;
};

// The fatal error box for a missing or unreadable card picture file; the
// caller ends the program once it returns.
void ShowCardPicturesFatalError(const QString& fileName);
// Its text, exactly as shown.
QString CardPicturesFatalErrorText(const QString& fileName);

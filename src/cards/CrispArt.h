#pragma once

#include <QImage>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <deque>
#include <optional>
#include <vector>

#include "cards/ArtWorker.h"
#include "cards/CardLayout.h"
#include "cards/DeckCatalog.h"

class SvgDeck;
struct CardPictureSet;

// Which art: a deck of the catalogue, a layout, and how many device pixels each pixel of
// the table takes (the table's scale times the screen's device pixel ratio: 1.5, 2, 2.8 ...).
struct ArtKey {
    QString Deck = QString::fromLatin1(DeckCatalog::kDefaultDeck);
    LayoutClass Layout = LayoutClass::Large;
    qreal Ratio = 1;

    bool operator==(const ArtKey&) const = default;
    // A ratio of kMinArtRatio to kMaxArtRatio.
    bool Valid() const;
};
Q_DECLARE_METATYPE(ArtKey)

constexpr qreal kMinArtRatio = 0.25;

// The table's pictures of one key, as a card picture file holds them but drawn from vectors
// at the key's ratio: every image has that device pixel ratio, and a logical size (its pixels
// divided by the ratio) of the file's picture, to within a pixel's rounding at the ratio. Draw
// them into their logical rectangles; a widget that does is sharp under a painter scaled by
// the ratio, or on a screen of that device pixel ratio. At ratio 1 they are the file's sizes
// exactly.
struct ArtSet {
    ArtKey Key;
    std::vector<QImage> ListCard;  // 53: faces by CardNo, back 52; CardWidth x CardHeight
    QImage BoardPicture;           // Image1's picture
    QImage PanelBackground;        // the card panel's background
    std::vector<QImage> BousList;  // 5 compass pictures 54 x 55

    // The memory of its pixels.
    qsizetype Bytes() const;
};

// The whole set drawn on the calling thread from an open deck; nullopt when `stop` rose
// (checked between pictures) or the deck lacks a picture (the message in `error`).
std::optional<ArtSet> RenderArtSet(const ArtKey& key, SvgDeck& deck, QString* error,
                                   const std::atomic<bool>* stop = nullptr);
// The same, opening the key's deck of the catalogue.
std::optional<ArtSet> RenderArtSet(const ArtKey& key, const DeckCatalog& catalog, QString* error,
                                   const std::atomic<bool>* stop = nullptr);

// The set's pictures in place of those of a card picture set; its counters, label and
// geometry stay.
void ApplyArtSet(const ArtSet& art, CardPictureSet& pictures);

// The art of the table at any resolution and with any deck of the catalogue, drawn from the
// SVG decks on a thread of its own and kept for the last few keys. GUI thread only.
//
//   Find(key, &set)  the set when it is ready (and keeps it among the newest);
//   Request(key)     starts drawing it, once: nothing happens for a key that is ready,
//                    being drawn or waiting. At most kMaxWaiting requests wait behind the
//                    one being drawn: a newer request drops the oldest waiting one (a
//                    window being resized asks for many sizes, and only the last matters).
//   Ready(key)       the set was drawn and can be found (GUI thread);
//   Failed(key, why) it could not be (a deck not in the catalogue or not installed, an
//                    unreadable one, a ratio out of range); a later request tries again.
//
// The cards of a set are drawn by the worker's thread and a few more of a pool of its own
// (the machine's cores less two, at most three), each with an open deck of its own.
// The destructor drops the waiting requests, stops the running one and waits for it.
class CrispArt final : public QObject {
    Q_OBJECT

public:
    static constexpr int kDefaultCapacity = 3;
    static constexpr int kMaxWaiting = 2;
    static constexpr int kMaxHelpers = 3;

    explicit CrispArt(QObject* parent = nullptr, DeckCatalog catalog = DeckCatalog(),
                      int capacity = kDefaultCapacity);
    ~CrispArt() override;

    bool Find(const ArtKey& key, ArtSet* out);
    void Request(const ArtKey& key);
    // Requested, and neither delivered, failed nor dropped yet.
    bool Pending(const ArtKey& key) const;
    const DeckCatalog& Catalog() const { return catalog_; }

signals:
    void Ready(const ArtKey& key);
    void Failed(const ArtKey& key, const QString& error);

private:
    void Deliver(const ArtKey& key, std::optional<ArtSet> set, const QString& error);
    void FailLater(const ArtKey& key, const QString& error);

    const DeckCatalog catalog_;
    const int capacity_;
    std::deque<ArtSet> cache_;  // the most recently drawn or found first
    struct Requested {
        ArtKey Key;
        ArtWorker::JobId Job;
    };
    std::deque<Requested> pending_;  // in the order requested
    // Threads that draw cards beside the worker's, each with its own open deck; the worker's
    // job waits for them before it ends.
    QThreadPool helpers_;
    bool useHelpers_ = false;
    // Last: destroyed, its thread joined, before anything its jobs could reach.
    ArtWorker worker_;
};

/*
 * Draws whole sets of card art for a layout, deck and device pixel ratio, and keeps the latest
 * ones in memory. Request posts a job to the worker; the job draws through DrawSet, with pool
 * threads helping where there are cores to spare, and queues Deliver back to the object's own
 * thread, which stores the set and emits Ready or Failed. The cache and the pending list are not
 * touched by the job, so they need no lock as long as callers stay on that thread. RenderArtSet
 * does the same drawing at once on the calling thread, without the pool.
 */
#include "cards/CrispArt.h"

#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <memory>
#include <utility>

#include "cards/BoardArt.h"
#include "cards/CardPictures.h"
#include "cards/DeckArt.h"
#include "cards/Textures.h"

// Both bounds are allowed. A NaN ratio fails both comparisons and so counts as invalid.
bool ArtKey::Valid() const { return Ratio >= kMinArtRatio && Ratio <= kMaxArtRatio; }

// Counts the pixel memory of each image in full, even where its pixels are shared with a copy
// elsewhere.
qsizetype ArtSet::Bytes() const {
    qsizetype bytes = BoardPicture.sizeInBytes() + PanelBackground.sizeInBytes();
    for (const QImage& image : ListCard) bytes += image.sizeInBytes();
    for (const QImage& image : BousList) bytes += image.sizeInBytes();
    return bytes;
}

namespace {

// The set drawn by this thread with `deck` and, when `helpers` is given, by the threads of
// that pool too, each with a deck of its own opened from `path` (a renderer serves one
// thread; each is made and destroyed by the thread that uses it): each thread takes the next
// card still to draw, and this one draws the board, the background and the compasses first.
std::optional<ArtSet> DrawSet(const ArtKey& key, SvgDeck& deck, QString* error,
                              const std::atomic<bool>* stop, QThreadPool* helpers,
                              const QString& path) {
    auto stopped = [stop] { return stop && stop->load(); };
    if (!key.Valid()) {
        if (error) *error = QStringLiteral("device pixel ratio %1 out of range").arg(key.Ratio);
        return std::nullopt;
    }
    if (!deck.HasEveryPicture(error)) return std::nullopt;
    const CardLayout& cards = CardLayoutOf(key.Layout);
    ArtSet set;
    set.Key = key;
    // Sized before any helper starts: each thread then writes only to elements of its own, which
    // needs no lock as long as the vector is not resized meanwhile.
    set.ListCard.resize(kCardPictureCount);
    std::atomic<int> next{0};
    auto drawCards = [&](SvgDeck& with) {
        // The atomic next++ gives each index to one thread only. Every thread ends by drawing a
        // number past the last card, so with four threads the counter finishes at 57, not 53. A
        // stop is noticed between cards; the one being drawn is completed.
        for (int picture = next++; picture < kCardPictureCount && !stopped(); picture = next++)
            set.ListCard[std::size_t(picture)] = with.Render(
                picture, cards.CardWidth, cards.CardHeight, cards.CornerSize, key.Ratio);
    };
    if (helpers) {
        for (int i = 0; i < helpers->maxThreadCount(); ++i)
            helpers->start([&] {
                QString ignored;  // a helper that cannot open the deck leaves its share
                if (const std::unique_ptr<SvgDeck> own = SvgDeck::Open(path, &ignored))
                    drawCards(*own);
            });
        set.BoardPicture = BoardPicture(key.Layout, deck, key.Ratio);
        set.PanelBackground = PanelBackgroundPicture(key.Layout, key.Ratio);
        for (int i = 0; i < kCompassPictureCount; ++i)
            set.BousList.push_back(CompassPicture(i, key.Ratio));
        // Cards are not shared out in advance, so this thread also draws those that a helper
        // without a deck never took.
        drawCards(deck);
        // The helpers hold references to locals of this function, so it must not return, even when
        // stopped, before they are done.
        helpers->waitForDone();
    } else {
        drawCards(deck);
        if (!stopped()) {
            set.BoardPicture = BoardPicture(key.Layout, deck, key.Ratio);
            set.PanelBackground = PanelBackgroundPicture(key.Layout, key.Ratio);
            for (int i = 0; i < kCompassPictureCount; ++i)
                set.BousList.push_back(CompassPicture(i, key.Ratio));
        }
    }
    // A stopped set may have null pictures in it, so it is dropped as a whole.
    if (stopped()) {
        if (error) *error = QStringLiteral("stopped");
        return std::nullopt;
    }
    return set;
}

}  // namespace

std::optional<ArtSet> RenderArtSet(const ArtKey& key, SvgDeck& deck, QString* error,
                                   const std::atomic<bool>* stop) {
    // Without a pool, DrawSet uses only the deck it is given and does not look at the path.
    return DrawSet(key, deck, error, stop, nullptr, QString());
}

std::optional<ArtSet> RenderArtSet(const ArtKey& key, const DeckCatalog& catalog, QString* error,
                                   const std::atomic<bool>* stop) {
    const QString path = catalog.PathOf(key.Deck);
    if (path.isEmpty()) {
        if (error) *error = QStringLiteral("no deck %1 in the catalogue").arg(key.Deck);
        return std::nullopt;
    }
    QString why;
    const std::unique_ptr<SvgDeck> deck = SvgDeck::Open(path, &why);
    if (!deck) {
        if (error) *error = why;
        return std::nullopt;
    }
    return RenderArtSet(key, *deck, error, stop);
}

// Replaces the pictures only: the board geometry and the counter and label properties stay as the
// file set them.
void ApplyArtSet(const ArtSet& art, CardPictureSet& pictures) {
    pictures.ListCard = art.ListCard;
    pictures.BoardPicture = art.BoardPicture;
    pictures.PanelBackground = art.PanelBackground;
    pictures.BousList = art.BousList;
}

// The capacity is at least one, or Deliver would throw a new set away before announcing it.
CrispArt::CrispArt(QObject* parent, DeckCatalog catalog, int capacity)
    : QObject(parent), catalog_(std::move(catalog)), capacity_(std::max(1, capacity)) {
    // Lets queued signal connections carry an ArtKey.
    qRegisterMetaType<ArtKey>();
    // Beside the thread that draws, up to three more, leaving a core to the GUI thread.
    const int helpers = std::min(QThread::idealThreadCount() - 2, kMaxHelpers);
    // With 4 cores there are 2 helpers beside the worker; with 2 cores the result is 0 and the
    // worker draws alone.
    useHelpers_ = helpers > 0;
    if (useHelpers_) helpers_.setMaxThreadCount(helpers);
}

CrispArt::~CrispArt() = default;

// A hit moves to the front, so the back is the set unused for longest: finding C in A, B, C leaves
// C, A, B.
bool CrispArt::Find(const ArtKey& key, ArtSet* out) {
    const auto at = std::find_if(cache_.begin(), cache_.end(),
                                 [&](const ArtSet& set) { return set.Key == key; });
    if (at == cache_.end()) return false;
    if (at != cache_.begin()) {
        ArtSet found = std::move(*at);
        cache_.erase(at);
        cache_.push_front(std::move(found));
    }
    if (out) *out = cache_.front();
    return true;
}

bool CrispArt::Pending(const ArtKey& key) const {
    return std::any_of(pending_.begin(), pending_.end(),
                       [&](const Requested& request) { return request.Key == key; });
}

void CrispArt::FailLater(const ArtKey& key, const QString& error) {
    // Queued, so that Failed is not emitted from within Request, while its caller may not yet
    // expect an answer.
    QMetaObject::invokeMethod(
        this, [this, key, error] { emit Failed(key, error); }, Qt::QueuedConnection);
}

// A key already pending or cached is ignored, and for a cached one no Ready follows; callers
// should try Find first.
void CrispArt::Request(const ArtKey& key) {
    if (Pending(key)) return;
    if (std::any_of(cache_.begin(), cache_.end(),
                    [&](const ArtSet& set) { return set.Key == key; }))
        return;
    if (!key.Valid()) {
        FailLater(key, QStringLiteral("device pixel ratio %1 out of range").arg(key.Ratio));
        return;
    }
    // Only a deck of the catalogue gives a path.
    const DeckEntry* deck = catalog_.Find(key.Deck);
    if (!deck || !catalog_.Installed(*deck)) {
        FailLater(key, deck ? QStringLiteral("the deck %1 is not installed").arg(key.Deck)
                            : QStringLiteral("no deck %1 in the catalogue").arg(key.Deck));
        return;
    }
    const QString path = catalog_.PathOf(*deck);
    const ArtWorker::JobId job = worker_.Post([this, key, path](const std::atomic<bool>& stop) {
        QString error;
        std::optional<ArtSet> set;
        if (const std::unique_ptr<SvgDeck> svg = SvgDeck::Open(path, &error)) {
            set = DrawSet(key, *svg, &error, &stop, useHelpers_ ? &helpers_ : nullptr, path);
        }
        // A stopped job reports nothing, so whoever cancels it must also remove its pending entry.
        if (stop) return;
        QMetaObject::invokeMethod(
            this,
            [this, key, set = std::move(set), error]() mutable {
                Deliver(key, std::move(set), error);
            },
            Qt::QueuedConnection);
    });
    // The job may finish before this line runs, but its Deliver is queued to this thread and
    // cannot run until Request has returned, so it will find the entry.
    pending_.push_back({key, job});
    // Beyond the one being drawn, only the newest few wait.
    for (auto at = pending_.begin();
         pending_.size() > std::size_t(kMaxWaiting) + 1 && at != pending_.end() - 1;) {
        // Goes from the oldest on and passes over jobs that cannot be cancelled; the loop stops
        // short of the request just added. A cancelled request gets neither Ready nor Failed.
        if (worker_.Cancel(at->Job))
            at = pending_.erase(at);
        else
            ++at;
    }
}

void CrispArt::Deliver(const ArtKey& key, std::optional<ArtSet> set, const QString& error) {
    const auto at = std::find_if(pending_.begin(), pending_.end(),
                                 [&](const Requested& request) { return request.Key == key; });
    // Removed before any signal, so that a slot can request the same key again at once.
    if (at != pending_.end()) pending_.erase(at);
    if (!set) {
        emit Failed(key, error);
        return;
    }
    cache_.push_front(std::move(*set));
    while (cache_.size() > std::size_t(capacity_)) cache_.pop_back();
    // Emitted last, when the set is already at the front of the cache and a slot calling Find will
    // get it.
    emit Ready(key);
}

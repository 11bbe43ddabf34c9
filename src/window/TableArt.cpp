#include "window/TableArt.h"

#include <algorithm>
#include <cmath>

#include "cards/Textures.h"

namespace {
// Ratios as the drawing is keyed: to a thousandth, so that a size met again finds its set.
qreal KeyRatio(qreal ratio) { return std::round(ratio * 1000.0) / 1000.0; }
}  // namespace

TableArt::TableArt(QObject* parent, Show show) : QObject(parent), show_(std::move(show)) {}

bool TableArt::FileServes(const ArtKey& key) const {
    return haveFile_ && key.Ratio == 1 && key.Layout == fileLayout_ &&
           key.Deck == QLatin1String(DeckCatalog::kDefaultDeck);
}

void TableArt::SetFilePictures(TablePictures pictures, LayoutClass layout) {
    file_ = std::move(pictures);
    fileLayout_ = layout;
    haveFile_ = true;
    // The file was just applied by its reader: it is what the table shows now.
    shown_ = ArtKey{QString::fromLatin1(DeckCatalog::kDefaultDeck), layout, 1};
    if (!(wanted_ == shown_) && wanted_.Layout == layout) Want(wanted_.Deck, layout, wanted_.Ratio);
}

void TableArt::Want(const QString& deck, LayoutClass layout, qreal ratio) {
    ArtKey key{catalog_.Resolve(deck), layout, KeyRatio(ratio)};
    if (!key.Valid()) key.Ratio = std::clamp(key.Ratio, kMinArtRatio, kMaxArtRatio);
    wanted_ = key;
    if (key == shown_) return;
    if (FileServes(key)) {
        shown_ = key;
        show_(file_);
        return;
    }
    if (!drawer_) {
        drawer_ = new CrispArt(this, catalog_);
        connect(drawer_, &CrispArt::Ready, this, &TableArt::Ready);
    }
    ArtSet set;
    if (drawer_->Find(key, &set)) {
        shown_ = key;
        show_(TablePictures{set.ListCard, set.BoardPicture, set.PanelBackground, set.BousList});
        return;
    }
    drawer_->Request(key);
}

void TableArt::Ready(const ArtKey& key) {
    // Only the last size asked for is shown; the others stay in the drawer's cache.
    if (key == wanted_ && !(key == shown_)) Want(key.Deck, key.Layout, key.Ratio);
}

#pragma once

#include <QImage>
#include <QObject>
#include <functional>
#include <vector>

#include "cards/CrispArt.h"

// The pictures the table shows, as one set.
struct TablePictures {
    std::vector<QImage> ListCard;  // faces by CardNo, back 52
    QImage BoardPicture;
    QImage PanelBackground;
    std::vector<QImage> BousList;  // the compass
};

// Chooses the table's pictures: those of the card picture file where they are drawn at their
// own size with the deck they were made from, otherwise the same pictures drawn from the
// chosen SVG deck at the table's resolution (its scale times the screen's device pixels per
// pixel). Those are drawn off the GUI thread; until they are ready the table keeps what it
// shows, drawn larger.
class TableArt final : public QObject {
public:
    using Show = std::function<void(const TablePictures&)>;
    TableArt(QObject* parent, Show show);

    // The card picture file's pictures, after each read of the file (a new layout): shown
    // at once where they are the ones wanted.
    void SetFilePictures(TablePictures pictures, LayoutClass layout);
    // The deck (any id: an unknown one is the default deck), layout and resolution wanted.
    void Want(const QString& deck, LayoutClass layout, qreal ratio);
    // What is shown: the key of the drawn set, or the file's (default deck, ratio 1).
    const ArtKey& Shown() const { return shown_; }
    const ArtKey& Wanted() const { return wanted_; }
    // The drawing, made at the first set that is not the file's (tests wait on its signals).
    CrispArt* Drawer() const { return drawer_; }

private:
    bool FileServes(const ArtKey& key) const;
    void Ready(const ArtKey& key);

    Show show_;
    DeckCatalog catalog_;
    CrispArt* drawer_ = nullptr;
    TablePictures file_;
    LayoutClass fileLayout_ = LayoutClass::Large;
    bool haveFile_ = false;
    ArtKey wanted_;
    ArtKey shown_;
};

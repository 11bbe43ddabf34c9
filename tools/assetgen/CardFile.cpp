/*
 * Gathers everything one layout needs into a list of named component records and serialises them,
 * in list order, into a single byte array. Card faces come from the deck, the other pictures from
 * the board drawing functions, and positions and font sizes from the layout's plan. All records
 * are built before the first is written.
 */
#include "CardFile.h"

#include <QColor>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "cards/BoardArt.h"
#include "cards/CardPictureFile.h"
#include "cards/CardPictures.h"
#include "cards/DeckArt.h"
#include "cards/DisplayLG.h"

// Returns an empty array on failure, which callers must test for. The message then comes from the
// deck if the cards could not be rendered, or from the write loop below.
QByteArray BuildCardPictureFile(LayoutClass layout, SvgDeck& deck, QString* error) {
    const CardLayout& cards = CardLayoutOf(layout);
    const BoardPlan& plan = BoardPlanOf(layout);
    const std::optional<std::vector<QImage>> faces =
        deck.RenderAll(cards.CardWidth, cards.CardHeight, cards.CornerSize, error);
    if (!faces) return {};

    // Pictures are added by index, so the position in the list is the compass direction that
    // readers look up.
    ImageList compass;
    for (int i = 0; i < kCompassPictureCount; ++i) compass.push_back(CompassPicture(i));

    // File order of the counters, and their PotIndex.
    const std::array<std::pair<const char*, int>, 5> counters{
        {{"ScoreVT", 1}, {"ScoreDC", 0}, {"ScoreSC", 4}, {"ScoreDP", 2}, {"ScoreRC", 3}}};

    std::vector<ComponentRecord> records;
    records.push_back({"TImageList", "ListCard", {{"Images", QVariant::fromValue(*faces)}}});
    records.push_back(
        {"TImage", "Image1", {{"geometry", plan.Image1}, {"Picture", BoardPicture(layout, deck)}}});
    for (const auto& [name, pot] : counters) {
        // The record takes its name from the pair but its rectangle from the pot index, because
        // the two orders differ: "ScoreVT" is written first yet uses Counters[1], and "ScoreSC" is
        // third and uses Counters[4]. Changing one half of a pair alone would put a counter in
        // another's place.
        records.push_back({"TDisplayLG",
                           name,
                           {{"geometry", plan.Counters[pot]},
                            {"Color", QColor(248, 172, 88)},
                            {"FontColor", QColor(255, 255, 255)},
                            {"Round", plan.CounterRound},
                            {"BorderColor", QColor(0, 0, 0)},
                            {"BorderWidth", 0},
                            {"Text", QStringLiteral("0")},
                            {"Justify", int(TDisplayLG::tjCenter)},
                            {"Font", ArtFont("Liberation Sans", plan.CounterFontPixels, true)}}});
    }
    records.push_back({"TLabel",
                       "Display_Player",
                       {{"geometry", plan.PlayerLabel},
                        {"font", ArtFont("Liberation Sans", plan.LabelFontPixels, true)},
                        {"alignment", int(Qt::AlignCenter)},
                        {"Color", QColor(16, 44, 16)},
                        {"FontColor", QColor(255, 255, 0)}}});
    records.push_back(
        {"TBitmap", "PanelBackground", {{"Picture", PanelBackgroundPicture(layout)}}});
    records.push_back({"TImageList", "BousList", {{"Images", QVariant::fromValue(compass)}}});

    // The records are appended one after another to the same array. If one cannot be written, the
    // bytes so far are dropped, so a caller never gets a partial file.
    QByteArray file;
    for (const ComponentRecord& record : records) {
        if (!WriteComponentRecord(file, record)) {
            *error = QStringLiteral("cannot write record %1").arg(QString::fromUtf8(record.Name));
            return {};
        }
    }
    return file;
}

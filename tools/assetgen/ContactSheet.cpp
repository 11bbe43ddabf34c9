/*
 * Builds one tall picture for checking the generated files by eye. DrawContactSheet reads both
 * card picture files back from the game folder, so they must have been written before it is
 * called. It then stacks the sections from top to bottom: a mock table per layout, the card and
 * compass lists, the textures and the program art. MockTable fills real label and counter widgets
 * through ApplyCardPictures and renders them without showing them, which requires a running
 * QApplication.
 */
#include "ContactSheet.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "cards/CardDrawing.h"
#include "cards/CardLayout.h"
#include "cards/CardPictures.h"
#include "cards/DisplayLG.h"
#include "cards/Textures.h"
#include "settings/Settings_CL.h"

namespace {

constexpr int kSheetWidth = 1100;

// y is the text's baseline, not its top. Callers pass the section's top plus 16, the font's pixel
// size, and start the pictures 24 below the top.
void Caption(QPainter& p, int x, int y, const QString& text) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(30, 30, 30));
    p.drawText(x, y, text);
}

// The window's table as it will look: texture, board, counters, label, card
// panel with a hand, compass panel and talon, placed by the layout tables.
QImage MockTable(LayoutClass layout, const CardPictureSet& set, int texture) {
    const QSize client = layout == LayoutClass::Large ? QSize(1032, 700) : QSize(800, 540);
    QImage image(client, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    const QImage tile = TextureImage(texture);
    // The image is not cleared first, so the tiles have to cover it: 12 steps of 125 and 16 of 59
    // reach 1500 x 944, beyond the larger client area of 1032 x 700.
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 16; ++j) p.drawImage(125 * i, 59 * j, tile);

    QLabel board;
    CardPictureTargets targets;
    targets.Image1 = &board;
    // This order also decides which sample text goes where: ScoreVT shows 20, ScoreSC 150 and
    // ScoreDP 60, while ScoreDC and ScoreRC stay at 0.
    std::array<TDisplayLG, 5> counters;
    targets.ScoreVT = &counters[0];
    targets.ScoreDC = &counters[1];
    targets.ScoreSC = &counters[2];
    targets.ScoreDP = &counters[3];
    targets.ScoreRC = &counters[4];
    QLabel label;
    targets.DisplayPlayer = &label;
    ApplyCardPictures(set, targets);
    // The widgets have no common parent, so each is rendered at its own position. DrawChildren
    // alone leaves out the window background, which would otherwise be painted over the texture.
    board.render(&p, board.pos(), QRegion(), QWidget::DrawChildren);
    const char* texts[5] = {"20", "0", "150", "60", "0"};
    for (int i = 0; i < 5; ++i) {
        counters[i].SetText(QString::fromLatin1(texts[i]));
        if (counters[i].GetText() != QLatin1String("0"))
            counters[i].SetColor(QColor(111, 183, 255));
        counters[i].render(&p, counters[i].pos(), QRegion(), QWidget::DrawChildren);
    }
    label.setText(QStringLiteral("Sud  Dix de carreau prenant !"));
    label.render(&p, label.pos());

    const ControlPlacement& place = PlacementOf(layout);
    const CardLayout& cards = CardLayoutOf(layout);
    // Card panel, clipped to its rounded outline, with a sample hand.
    p.save();
    // The corner size is the full width of the rounding, hence the halving to get a radius.
    QPainterPath clip;
    clip.addRoundedRect(place.CardPanel, kCardPanelCornerSize / 2.0, kCardPanelCornerSize / 2.0);
    p.setClipPath(clip);
    p.drawImage(place.CardPanel.topLeft(), set.PanelBackground);
    // Each pair is a picture number and how many cards lie in that slot. Adding 13 gives the same
    // rank in the next suit, and the remainder wraps round after the last: {31, 3} shows 31, 44
    // and 57 % 52 = 5.
    const int hand[12][2] = {{0, 1}, {14, 1}, {28, 2}, {3, 1},  {17, 1}, {31, 3},
                             {6, 1}, {46, 1}, {8, 1},  {22, 2}, {36, 1}, {51, 1}};
    QImage work;
    for (int slot = 0; slot < 12; ++slot) {
        for (int d = 0; d < hand[slot][1]; ++d) {
            const int card = (hand[slot][0] + 13 * d) % 52;
            DrawCardWithCorners(card, set.ListCard, kCardPanelCornerColor, cards, work);
            // Slot 4 is drawn highlighted, so that this state can be checked as well.
            const QImage shown = slot == 4 ? BlendHighlight(work) : work;
            p.drawImage(place.CardPanel.left() + cards.SlotLeft[slot],
                        place.CardPanel.top() + cards.SlotTop[slot] + cards.StackOffset[d], shown);
        }
    }
    // Drops the clip; otherwise the compass panel, talon and button below would be cut off at the
    // card panel's outline.
    p.restore();

    // Compass panel: 169 x 137, rounded 40, compass at (58, 47).
    const QRect compassPanel(place.CompassPanel, QSize(169, 137));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(212, 208, 200));
    p.drawRoundedRect(compassPanel, 20, 20);
    p.drawImage(compassPanel.topLeft() + QPoint(58, 47), set.BousList[1]);
    // Talon with the back, corners in the texture's colour.
    const Rgb colour = TextureColorOf(texture);
    DrawCardWithCorners(kCardBackPicture, set.ListCard, QColor(colour.R, colour.G, colour.B), cards,
                        work);
    p.drawImage(place.TalonPanel.topLeft(), work);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(212, 208, 200));
    p.drawRect(QRect(place.ValidButton, QSize(75, 25)));
    p.drawText(QRect(place.ValidButton, QSize(75, 25)), Qt::AlignCenter, QStringLiteral("Valider"));
    return image;
}

}  // namespace

// Returns a null image and sets *error if either file cannot be opened or read. The art is passed
// in and drawn from memory, unlike the card pictures.
QImage DrawContactSheet(const QString& gameDir, const std::vector<std::pair<QString, QImage>>& art,
                        QString* error) {
    std::vector<std::pair<LayoutClass, CardPictureSet>> sets;
    for (LayoutClass layout : {LayoutClass::Large, LayoutClass::Small}) {
        QFile file(QDir(gameDir).filePath(CardPictureFileOf(layout)));
        const int width = layout == LayoutClass::Large ? 1024 : 800;
        if (!file.open(QIODevice::ReadOnly)) {
            *error = file.fileName() + QStringLiteral(": cannot open");
            return {};
        }
        std::optional<CardPictureSet> set = ReadCardPictureSet(file.readAll(), width, error);
        if (!set) return {};
        sets.emplace_back(layout, std::move(*set));
    }

    // The height is only an upper limit; the unused rest is cut off at the end. Sections added
    // here must still fit into it, as painting below the edge is lost.
    QImage sheet(kSheetWidth, 3300, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(236, 236, 232));
    QPainter p(&sheet);
    // Top of the next section. After the large table it is 10 + 24 + 700 + 14 = 748, and after the
    // small one 748 + 24 + 540 + 14 = 1326.
    int y = 10;
    const int textures[2] = {2, 3};
    // Textures are paired with sets by index, so the large table gets texture 2 and the small one
    // 3.
    for (int i = 0; i < 2; ++i) {
        const auto& [layout, set] = sets[i];
        Caption(p, 10, y + 16,
                QStringLiteral("%1 (%2), texture %3")
                    .arg(CardPictureFileOf(layout), layout == LayoutClass::Large
                                                        ? QStringLiteral("large")
                                                        : QStringLiteral("small"))
                    .arg(textures[i]));
        const QImage table = MockTable(layout, set, textures[i]);
        p.drawImage(10, y + 24, table);
        y += 24 + table.height() + 14;
    }
    for (const auto& [layout, set] : sets) {
        Caption(p, 10, y + 16,
                CardPictureFileOf(layout) + QStringLiteral(": ListCard and BousList"));
        y += 24;
        const QSize card = set.ListCard[0].size();
        // Thirteen to a row, so picture 52 lands in column 0 of the fifth row. The compass
        // pictures share that row and start one card further right.
        for (int i = 0; i < kCardPictureCount; ++i) {
            p.drawImage(10 + (i % 13) * (card.width() + 2), y + (i / 13) * (card.height() + 2),
                        set.ListCard[i]);
        }
        for (int i = 0; i < kCompassPictureCount; ++i) {
            p.drawImage(10 + (card.width() + 2) + i * 60, y + 4 * (card.height() + 2) + 20,
                        set.BousList[i]);
        }
        y += 5 * (card.height() + 2) + 10;
    }
    Caption(p, 10, y + 16, QStringLiteral("Textures 0-5, each tiled 3 x 2"));
    y += 24;
    for (int t = 0; t < kTextureCount; ++t) {
        const QImage tile = TextureImage(t);
        // Three textures to a row: texture 4 is in column 1 of row 1, at x = 395 and 130 below the
        // first row. Two tiles are 118 high, which leaves a gap of 12.
        const int x0 = 10 + (t % 3) * 385, y0 = y + (t / 3) * 130;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j) p.drawImage(x0 + 125 * i, y0 + 59 * j, tile);
    }
    y += 2 * 130 + 10;
    Caption(p, 10, y + 16, QStringLiteral("Program art"));
    y += 24;
    int x = 10, rowHeight = 0;
    for (const auto& [name, image] : art) {
        // Starts a new row when the picture would pass the right margin. The row just finished is
        // as high as its tallest picture, so rowHeight has to be reset for the next one.
        if (x + image.width() > kSheetWidth - 10) {
            x = 10;
            y += rowHeight + 10;
            rowHeight = 0;
        }
        p.drawImage(x, y, image);
        x += image.width() + 14;
        rowHeight = std::max(rowHeight, image.height());
    }
    // Adds the last row, which the loop never closes, so that the cut below does not go through
    // it.
    y += rowHeight + 10;
    p.end();
    return sheet.copy(0, 0, kSheetWidth, y);
}

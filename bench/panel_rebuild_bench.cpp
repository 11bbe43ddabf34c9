// One ShowHandFaceUp rebuild of a twelve-card hand in the card panel widget:
// the model, the twelve slot pictures placed and given their composed picture,
// then (second benchmark) the paint of the whole panel, and the first rebuild
// after a layout change, which composes the pictures again.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLabel>
#include <optional>

#include "cards/DisplayCard_CL.h"
#include "headless/HeadlessTable.h"

namespace {

struct Panel {
    explicit Panel(int screenWidth) : layout(CardLayoutFor(screenWidth)) {
        for (int n = 0; n < kCardPictureCount; ++n) {
            QImage image(layout.CardWidth, layout.CardHeight, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor::fromHsv(n * 6, 120, 230));
            pictures.push_back(image);
        }
        background = QImage(483, 363, QImage::Format_RGB32);
        background.fill(QColor(0, 128, 0));
        display.emplace(nullptr, table.Panel(), pictures, &label, screenWidth);
        display->SetPanelBackground(background);
        display->resize(background.size());
        display->show();
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
        // Two hands of twelve cards over several ranks, stacked columns and single
        // cards, shown in turn so that every rebuild changes every slot.
        for (CardNo c : {0, 13, 1, 27, 3, 16, 29, 42, 19, 22, 10, 37}) hands[0].Add(c);
        for (CardNo c : {39, 40, 2, 15, 30, 44, 6, 32, 8, 47, 51, 12}) hands[1].Add(c);
        game.CurrentSeat = kSouth;
    }
    void ShowNext() {
        game.Seats[kSouth].Hand = hands[next];
        next ^= 1;
        table.Panel().ShowHandFaceUp();
    }
    std::array<CardSet, 2> hands;
    int next = 0;
    TGameState game;
    TSettings settings;
    SilentSound sound;
    HeadlessTable table{game, settings, sound};
    const CardLayout& layout;
    std::vector<QImage> pictures;
    QImage background;
    QLabel label;
    std::optional<TCardDisplay> display;
};

void RebuildBench(benchmark::State& state) {
    Panel panel(int(state.range(0)));
    panel.ShowNext();  // composes the pictures once
    panel.ShowNext();
    for (auto _ : state) {
        panel.ShowNext();
        benchmark::DoNotOptimize(panel.display->SlotPicture(11));
    }
}
BENCHMARK(RebuildBench)->Arg(800)->Arg(1024)->Unit(benchmark::kMicrosecond);

void RebuildAndPaintBench(benchmark::State& state) {
    Panel panel(int(state.range(0)));
    panel.ShowNext();
    panel.ShowNext();
    for (auto _ : state) {
        panel.ShowNext();
        benchmark::DoNotOptimize(panel.display->grab());  // the panel and its twelve cards
    }
}
BENCHMARK(RebuildAndPaintBench)->Arg(800)->Arg(1024)->Unit(benchmark::kMicrosecond);

// After a layout change every picture is composed again (corners, highlight).
void FirstRebuildAfterALayoutChangeBench(benchmark::State& state) {
    Panel panel(int(state.range(0)));
    for (auto _ : state) {
        panel.display->PicturesChanged();
        panel.ShowNext();
    }
}
BENCHMARK(FirstRebuildAfterALayoutChangeBench)->Arg(800)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace

// Time to read and apply each card picture file, and to draw one card with its corners.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <array>

#include "cards/CardDrawing.h"
#include "cards/CardLayout.h"
#include "cards/CardPictures.h"
#include "cards/DisplayLG.h"
#include "cards/Textures.h"

namespace {

// CL_GAME_DIR, or the game folder beside this program's folder (build/bench -> build/game).
QString GameDir() {
    if (qEnvironmentVariableIsSet("CL_GAME_DIR")) return qEnvironmentVariable("CL_GAME_DIR");
    // Dropping the last two parts of the path removes the program's name and its folder:
    // /x/build/bench/prog becomes /x/build, and the result is /x/build/game.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -3) +
           QStringLiteral("/game");
}

// The same targets are passed on every iteration, so from the second one on the load meets
// pictures that are already in place.
void LoadCardPicturesBench(benchmark::State& state) {
    const int width = int(state.range(0));
    const QString path = QDir(GameDir()).filePath(CardPictureFileFor(width));
    std::vector<QImage> cards, compass;
    QLabel board, label;
    std::array<TDisplayLG, 5> counters;
    QImage background;
    // Holds plain pointers to the locals above, which must therefore outlive every load.
    const CardPictureTargets targets{&cards,       &board,       &counters[0], &counters[1],
                                     &counters[2], &counters[3], &counters[4], &label,
                                     &background,  &compass};
    QString error;
    for (auto _ : state) {
        if (!LoadCardPicturesFrom(path, width, targets, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    state.SetLabel(CardPictureFileFor(width).toStdString());
}
BENCHMARK(LoadCardPicturesBench)->Arg(800)->Arg(1024)->Unit(benchmark::kMillisecond);

void DrawCardWithCornersBench(benchmark::State& state) {
    const int width = int(state.range(0));
    const CardLayout& layout = CardLayoutFor(width);
    std::vector<QImage> cards;
    // Blank white cards of the layout's size take the place of a picture file, so this benchmark
    // needs no game folder.
    for (int i = 0; i < 53; ++i) {
        cards.emplace_back(layout.CardWidth, layout.CardHeight,
                           QImage::Format_ARGB32_Premultiplied);
        cards.back().fill(Qt::white);
    }
    QImage work;
    int card = 0;
    for (auto _ : state) {
        // The work image is kept between calls, so its reuse is part of what is measured. The
        // index runs from 0 to 52 and wraps to 0, staying within the 53 pictures.
        DrawCardWithCorners(card, cards, QColor(0, 128, 0), layout, work);
        card = (card + 1) % 53;
        benchmark::DoNotOptimize(work.constBits());
    }
}
BENCHMARK(DrawCardWithCornersBench)->Arg(800)->Arg(1024);

}  // namespace

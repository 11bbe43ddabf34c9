// The art drawn from the SVG decks: one card at three sizes, a deck opened, a deck's preview,
// and whole sets of the large layout at the ratios of a scaled table (2; a 3840 x 2160 table,
// min(3840 / 1032, 2160 / 768) = 2.8125, at a device pixel ratio of 1 and of 2). Each set's
// pixels are reported as the counter SetMiB; the process's resident memory with the last
// three sets of a CrispArt held, as RssMiB.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <cmath>
#include <memory>

#include "cards/CrispArt.h"
#include "cards/DeckArt.h"
#include "cards/DeckCatalog.h"

namespace {

std::unique_ptr<SvgDeck> Open(const QString& id) {
    QString error;
    return SvgDeck::Open(DeckCatalog().PathOf(id), &error);
}

// Resident set size of the process in MiB (Linux).
double RssMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

constexpr double kWideTable = 3840.0 / 1032 < 2160.0 / 768 ? 3840.0 / 1032 : 2160.0 / 768;

// One card (the king of hearts) of the large layout, at 82 x 123 times the argument / 2.
void RenderOneCard(benchmark::State& state) {
    const auto deck = Open(QStringLiteral("ancient_french"));
    const qreal ratio = state.range(0) / 2.0;
    for (auto _ : state) {
        const QImage card = deck->Render(51, 82, 123, 10, ratio);
        benchmark::DoNotOptimize(card.constBits());
    }
    state.SetLabel(
        QStringLiteral("%1x%2").arg(qRound(82 * ratio)).arg(qRound(123 * ratio)).toStdString());
}
BENCHMARK(RenderOneCard)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void OpenDeck(benchmark::State& state) {
    const QString id = DeckCatalog().Decks()[std::size_t(state.range(0))].Id;
    for (auto _ : state) benchmark::DoNotOptimize(Open(id).get());
    state.SetLabel(id.toStdString());
}
BENCHMARK(OpenDeck)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void DeckPreview(benchmark::State& state) {
    const auto deck = Open(DeckCatalog().Decks()[std::size_t(state.range(0))].Id);
    for (auto _ : state) benchmark::DoNotOptimize(DeckPreviewPicture(*deck, 1).constBits());
}
BENCHMARK(DeckPreview)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// 53 cards, the board, the panel background and the five compasses, the large layout.
void RenderWholeSet(benchmark::State& state, qreal ratio) {
    const auto deck = Open(QStringLiteral("ancient_french"));
    qsizetype bytes = 0;
    for (auto _ : state) {
        QString error;
        const std::optional<ArtSet> set = RenderArtSet(
            ArtKey{QStringLiteral("ancient_french"), LayoutClass::Large, ratio}, *deck, &error);
        bytes = set ? set->Bytes() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["SetMiB"] = double(bytes) / (1024 * 1024);
}
BENCHMARK_CAPTURE(RenderWholeSet, ratio_2, 2.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderWholeSet, table_3840x2160, kWideTable)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderWholeSet, table_3840x2160_dpr2, 2 * kWideTable)
    ->Unit(benchmark::kMillisecond);

// Request to Ready through CrispArt, its thread and the event loop; the resident memory once
// three sets of the ratio are held.
void CrispArtRequest(benchmark::State& state) {
    const qreal ratio = state.range(0) == 0 ? 2.0 : state.range(0) * kWideTable;
    const double before = RssMiB();
    CrispArt art;
    const char* const decks[] = {"ancient_french", "paris", "bellot"};
    int n = 0;
    for (auto _ : state) {
        const ArtKey key{QString::fromLatin1(decks[n++ % 3]), LayoutClass::Large, ratio};
        art.Request(key);
        while (!art.Find(key, nullptr))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    state.counters["RssMiB"] = RssMiB();
    state.counters["RssGrowthMiB"] = RssMiB() - before;
}
BENCHMARK(CrispArtRequest)->Arg(0)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

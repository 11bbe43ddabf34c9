// libFuzzer target for the statistics file: any text is refused or read, never a crash; a book
// that reads is written back as a text that reads again to the same book, so that what one
// session accepted the next one never sets aside as damaged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "statistics/StatisticsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<StatisticsBook> book =
        DecodeStatistics(std::string(reinterpret_cast<const char*>(data), size));
    if (!book) return 0;
    for (const auto& [name, stats] : *book) {
        if (stats.LastGames.size() > PlayerStatistics::kLastGames) std::abort();
        for (const FinishedGame& game : stats.LastGames)
            if (game.Winner < kWest || game.Winner > kSouth) std::abort();
    }
    const std::optional<StatisticsBook> again = DecodeStatistics(EncodeStatistics(*book));
    if (!again || *again != *book) std::abort();
    return 0;
}

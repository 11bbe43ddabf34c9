// Plays whole games headless, checks the game's invariants after every turn and
// settlement, and prints what happened and how fast.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "headless/HeadlessGame.h"

namespace {

// Does not return: exit status 2 ends the process, so main carries on only with options that
// ParseOptions accepted.
void Usage() {
    std::fprintf(stderr,
                 "usage: cl_selfplay [--games N] [--seed S] [--multiplier 1|2|4] [--start 0-3]\n"
                 "                   [--unclaimed P] [--look P] [--no-checks]\n"
                 "  --no-checks  play without the invariant checks (their cost shows in the speed)\n");
    std::exit(2);
}

// Overwrites fields of `o` as it reads, so options not given keep their defaults and a repeated
// option takes its last value. After false, `o` may be partly changed.
bool ParseOptions(int argc, char** argv, HeadlessGameOptions& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-checks") {
            o.Checks = false;
            continue;
        }
        // Every option other than --no-checks needs a value, so a name in last place is rejected
        // before argv is read past its end.
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        char* end = nullptr;
        if (arg == "--games") {
            o.Games = static_cast<int>(std::strtol(value, &end, 10));
        } else if (arg == "--seed") {
            o.Seed = static_cast<std::uint32_t>(std::strtoul(value, &end, 10));
        } else if (arg == "--multiplier") {
            o.StakeMultiplier = static_cast<int>(std::strtol(value, &end, 10));
        } else if (arg == "--start") {
            o.StartPointsChoice = static_cast<int>(std::strtol(value, &end, 10));
        } else if (arg == "--unclaimed") {
            o.UnclaimedChance = std::strtod(value, &end);
        } else if (arg == "--look") {
            o.LookChance = std::strtod(value, &end);
        } else {
            return false;
        }
        // `end == value` means no number was read, as with "abc" or an empty argument; a non-zero
        // `*end` means text was left over, as in "10k".
        if (end == value || *end != '\0') return false;
    }
    // Tested after the loop, on the final values, so the order of the options does not matter. At
    // least one game is required because the report divides by the totals and reads the first
    // entry of RoundsPerGame.
    const bool multiplierOk =
        o.StakeMultiplier == 1 || o.StakeMultiplier == 2 || o.StakeMultiplier == 4;
    return o.Games > 0 && multiplierOk && o.StartPointsChoice >= 0 && o.StartPointsChoice <= 3;
}

}  // namespace

int main(int argc, char** argv) {
    HeadlessGameOptions options;
    if (!ParseOptions(argc, argv, options)) Usage();

    HeadlessGame play(options);
    // A turn that never ends shows as no progress at all for a long time.
    std::atomic<bool> done = false;
    // Runs beside PlayGame and captures `play` and `done` by reference, so it must be joined
    // before either goes out of scope.
    std::thread watchdog([&] {
        long last = -1;
        int still = 0;
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const long now = play.Progress();
            // Counts unchanged samples in a row; any change in Progress resets it to 0. At 100 ms
            // a sample, 300 of them make the 30 s in the message.
            still = now == last ? still + 1 : 0;
            last = now;
            if (still >= 300) {
                std::fprintf(stderr, "selfplay: no turn has ended for 30 s\n");
                std::abort();
            }
        }
    });

    const auto start = std::chrono::steady_clock::now();
    for (int g = 0; g < options.Games; ++g) play.PlayGame();
    // Taken before the join, which can wait out the watchdog's current 100 ms sleep and would
    // distort the speed of short runs.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Must come before the join, since the watchdog loop ends only once it sees this flag.
    done = true;
    watchdog.join();

    const HeadlessGameTotals& t = play.Totals();
    // Indexed by seat number, in step with GameWins and RoundWins.
    const char* names[] = {"Ouest", "Nord", "Est", "Sud"};
    std::printf("games %d, rounds %ld, seed %u, multiplier %d, start points %d\n", t.Games,
                t.Rounds, options.Seed, options.StakeMultiplier, options.StartPointsChoice);
    // Relies on RoundsPerGame being ordered by round count: its first key is the minimum and its
    // last the maximum.
    std::printf("rounds per game: mean %.2f, min %d, max %d\n",
                static_cast<double>(t.Rounds) / t.Games, t.RoundsPerGame.begin()->first,
                t.RoundsPerGame.rbegin()->first);
    std::printf("distribution (rounds: games):");
    int column = 0;
    for (const auto& [rounds, games] : t.RoundsPerGame) {
        // Starts a new line at entries 0, 8, 16 and so on, giving eight pairs a row.
        if (column++ % 8 == 0) std::printf("\n ");
        std::printf(" %4d: %-6d", rounds, games);
    }
    std::printf("\ngames won:  ");
    for (int s = 0; s < kSeatCount; ++s)
        std::printf(" %s %d", names[s], t.GameWins[static_cast<std::size_t>(s)]);
    std::printf("\nrounds won: ");
    for (int s = 0; s < kSeatCount; ++s)
        std::printf(" %s %ld", names[s], t.RoundWins[static_cast<std::size_t>(s)]);
    std::printf("\nmean turns per round %.2f, cancelled settlements %ld\n",
                static_cast<double>(t.Turns) / static_cast<double>(t.Rounds),
                t.CancelledSettlements);
    std::printf("time %.3f s: %.0f rounds/s, %.1f games/s (one thread)\n", seconds,
                t.Rounds / seconds, t.Games / seconds);
    std::printf(options.Checks ? "invariants held after every turn and settlement\n"
                               : "invariant checks off\n");
    return 0;
}

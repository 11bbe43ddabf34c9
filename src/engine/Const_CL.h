#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "settings/RelaxedAtomic.h"
#include "settings/Settings_CL.h"

// ---- Cards ---------------------------------------------------------------
// A card is suit * 13 + rank; suits 0 clubs, 1 diamonds, 2 spades, 3 hearts;
// ranks 0 ace .. 12 king. 52 stands for "no card" on the table picture (the
// back is drawn), -1 for an empty slot in a card list.
using CardNo = std::int16_t;
inline constexpr CardNo kNoCard = 52;
inline constexpr CardNo kEmptySlot = -1;
inline constexpr int kCardCount = 52;
inline constexpr int kHandSlots = 12;
inline constexpr int kKing = 12;

constexpr int SuitOf(CardNo card) { return card / 13; }
constexpr int RankOf(CardNo card) { return card % 13; }
constexpr CardNo MakeCard(int suit, int rank) { return static_cast<CardNo>(suit * 13 + rank); }

// 52 bits, card n at bit n; stored (saved games, hashes) as 7 bytes: card n is
// bit n mod 8 of byte n div 8.
class CardSet {
public:
    static constexpr std::size_t kBytes = 7;
    static constexpr std::uint64_t kAll = (std::uint64_t{1} << kCardCount) - 1;

    bool Contains(int card) const { return InRange(card) && (bits_ >> card) & 1; }
    void Add(int card) {
        if (InRange(card)) bits_ |= Bit(card);
    }
    void Remove(int card) {
        if (InRange(card)) bits_ &= ~Bit(card);
    }
    bool Empty() const { return bits_ == 0; }
    void Clear() { bits_ = 0; }
    int Count() const;

    // The set as one word, card n at bit n, and back (bits 52-63 are dropped).
    std::uint64_t Mask() const { return bits_; }
    static CardSet FromMask(std::uint64_t mask) {
        CardSet set;
        set.bits_ = mask & kAll;
        return set;
    }

    std::array<std::uint8_t, kBytes> Bytes() const;
    // Takes a stored image; the four unused bits of the last byte are dropped.
    static CardSet FromBytes(const std::array<std::uint8_t, kBytes>& bytes);

    friend bool operator==(const CardSet&, const CardSet&) = default;

private:
    static bool InRange(int card) { return card >= 0 && card < kCardCount; }
    static std::uint64_t Bit(int card) { return std::uint64_t{1} << card; }
    std::uint64_t bits_ = 0;
};

// ---- Seats ---------------------------------------------------------------
using Seat = std::uint8_t;
inline constexpr Seat kWest = 0, kNorth = 1, kEast = 2, kSouth = 3;
inline constexpr Seat kNoSeat = 30;  // LastPlayer before anyone has played
inline constexpr int kSeatCount = 4;

constexpr Seat NextSeat(Seat seat) { return static_cast<Seat>((seat + 1) % 4); }

// ---- Compartments ----------------------------------------------------------
// PotIndex 0..4: ten of diamonds, jack of clubs, queen of spades, king of
// hearts, seven of diamonds. A marked-card set is a byte with bit PotIndex set.
using PotIndex = int;
using MarkedSet = std::uint8_t;
inline constexpr int kPotCount = 5;
inline constexpr std::array<CardNo, kPotCount> kMarkedCardOfPot = {22, 10, 37, 51, 19};
inline constexpr std::array<int, kPotCount> kBaseStakes = {10, 20, 30, 40, 50};
// The marked cards in the order the card panel tests them.
inline constexpr std::array<CardNo, kPotCount> kMarkedCardList = {19, 22, 10, 37, 51};
inline constexpr std::array<int, 4> kStartingAmounts = {1000, 2000, 4000, 8000};

// Rank names, each with its leading blank, then the two words of the table
// announcements (index 13 " prenant !", 14 " sans").
inline constexpr std::array<const char*, 15> kRankNames = {
    " As",   " Deux", " Trois", " Quatre", " Cinq",  " Six",      " Sept", " Huit",
    " Neuf", " Dix",  " Valet", " Dame",   " Roi",   " prenant !", " sans"};
inline constexpr int kTakingWord = 13;
inline constexpr int kWithoutWord = 14;

// ---- Game state ------------------------------------------------------------
struct TSeatState {
    CardSet Hand;
    std::int32_t Points = 0;
    MarkedSet MarkedHeld = 0;
};

// The whole game. Written by one thread at a time: the worker while it runs,
// the window thread while the worker is blocked or suspended. The flags that
// the window reads on its own (keys, menus, close) are relaxed atomics.
struct TGameState {
    // Pack, talon, board.
    std::array<TSeatState, kSeatCount> Seats{};
    std::array<CardNo, kCardCount> Deck{};
    std::array<CardNo, 4> Talon{};
    std::array<std::int32_t, kPotCount> Pots{};
    CardNo TableCard = kNoCard;

    // Turn and sequence.
    Seat CurrentSeat = kSouth;
    Seat Dealer = kWest;
    std::int16_t ExpectedRank = 0;
    bool FreeStart = true;
    bool SequenceClosed = false;
    bool HumanKingPlayed = false;
    bool FreeStartTaken = false;
    std::uint8_t LastPlayer = kNoSeat;
    std::uint8_t LastPlayerShown = kSouth;
    bool LastPlayerKnown = false;
    MarkedSet PlayedMarked = 0;
    bool AnnouncementChained = false;
    bool AnnouncementsOn = true;
    bool RoundOver = false;
    Seat RoundWinner = kWest;

    // The shown hand, filled whenever a hand is shown.
    std::array<CardNo, kHandSlots> ShownCards{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::array<std::int16_t, kHandSlots> ShownRanks{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::int16_t PlayIndex = 0;
    CardNo LastSelectedCard = kEmptySlot;

    // Phase and control flags.
    RelaxedAtomic<bool> NewGame = true;
    RelaxedAtomic<bool> SetupPending = false;
    RelaxedAtomic<bool> Dealt = false;
    RelaxedAtomic<bool> GameOpen = false;
    RelaxedAtomic<bool> GameOver = false;
    RelaxedAtomic<bool> StopRequested = false;
    RelaxedAtomic<bool> WaitingForHuman = false;
    RelaxedAtomic<bool> PanelReady = false;

    // Settlement exchange between the round-end worker and the gains dialog.
    std::int16_t LoserNumber = 1;
    Seat CountedSeat = kWest;
    CardNo ChargedCard = kEmptySlot;
    std::int16_t CounterIndex = 1;
    std::int32_t CounterValue = 0;

    // What South has taken from the compartments since this state was made: it only rises,
    // and whoever keeps statistics reads its changes from one round end to the next.
    std::int32_t SouthCompartmentsTaken = 0;
    std::int64_t SouthCompartmentPointsTaken = 0;
};

// ---- Operations ------------------------------------------------------------
int StakeOf(const TSettings& settings, PotIndex pot);
// Ace 1 .. nine 9, the ten and the court cards 10.
constexpr int CardPoints(int rank) { return rank <= 8 ? rank + 1 : 10; }
std::optional<PotIndex> MarkedIndex(int card);
constexpr bool IsMarkedCard(int card) {
    // The five marked cards as bits of a card set.
    constexpr std::uint64_t kMarked = std::uint64_t{1} << 22 | std::uint64_t{1} << 10 |
                                      std::uint64_t{1} << 37 | std::uint64_t{1} << 51 |
                                      std::uint64_t{1} << 19;
    return card >= 0 && card < kCardCount && (kMarked >> card & 1) != 0;
}
int StartingAmount(const TSettings& settings);
// value + change, held at the ends of the 32-bit range instead of wrapping: points and
// compartments read from a file may be far from anything a game reaches.
std::int32_t AddClamped(std::int32_t value, std::int64_t change);

void ResetSeatPoints(TGameState& game, const TSettings& settings);
void ClearMarkedHeld(TGameState& game);
void ClearPlayedMarked(TGameState& game);
void ClearPots(TGameState& game);
void RecomputeMarkedHeld(TGameState& game);
// Gives the compartments of PlayedMarked to CurrentSeat and empties them.
void SettlePlayedMarked(TGameState& game);

// "Ouest", "Nord", "Est", or the player's name.
std::string SeatName(const TSettings& settings, Seat seat);

#include "savedgame/SavedGame_CL.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "engine/StateRules.h"
#include "settings/AtomicFile.h"
#include "settings/LittleEndian.h"
#include "settings/RegularFile.h"
#include "settings/Windows1252.h"

const char* const kGameWriteError =
    "Erreur d'écriture\n !Impossible de sauvegarder la partie actuelle!!";
const char* const kInvalidGamePrefix = "Le fichier ";
const char* const kInvalidGameSuffix = " n'est pas une partie sauvegardée valide.";

std::string InvalidGameMessage(const std::string& fileName) {
    return kInvalidGamePrefix + fileName + kInvalidGameSuffix;
}

namespace {

// File offsets.
constexpr std::size_t kOffSound = 0, kOffStake = 2, kOffStartPoints = 4, kOffCardDelay = 6,
                      kOffPlayerDelay = 8, kOffTexture = 10, kOffName = 12, kOffCurrentSeat = 32,
                      kOffDealer = 33, kOffNewGame = 34, kOffGameOver = 35, kOffPoints = 36,
                      kOffHands = 44, kOffMarkedHeld = 72, kOffTalon = 76, kOffFreeStart = 84,
                      kOffTableCard = 86, kOffSetupPending = 88, kOffExpectedRank = 90,
                      kOffLastPlayer = 92, kOffShowOpponents = 93, kOffConfirmSave = 94,
                      kOffPots = 96, kOffAutoPass = 116;

// A stored flag is 0 or 1; anything else is not a byte the program writes.
std::optional<bool> GetFlag(std::uint8_t byte) {
    if (byte > 1) return std::nullopt;
    return byte == 1;
}

constexpr MarkedSet kMarkedBits = 0x1F;

// A compartment doubles at most once per round end, by what its holder pays into it, and
// before that doubling it held less than the four starting amounts (every seat keeps a
// point after the stakes); so it never reaches twice the four starting amounts.
constexpr std::int64_t kCompartmentTimesStarts = 2;

// Whether the stored points, of which the file keeps only the low 16 bits, can be those of a
// real game: some seats' points may have passed the 16 bits' range (a seat holding more than
// 32767 points, in a game of 8000 each), so each stored value stands for itself or for itself
// plus or minus 65536, within what a seat can hold (it owes at most a compartment's content
// to each of its doublings, and can hold at most the rest); one of those readings must give a
// total the game can hold.
bool PointsAddUp(const TSavedGame& s, std::int64_t fourStarts, std::int64_t pots) {
    constexpr std::int64_t kWrap = 65536;
    const std::int64_t most = fourStarts + MostCancelledCredit(s.StakeMultiplier);
    const std::int64_t lowest = -kCompartmentTimesStarts * fourStarts;
    const std::int64_t highest = most - lowest;
    for (int readings = 0; readings < 81; ++readings) {  // three readings for each of four seats
        std::int64_t total = pots;
        bool plausible = true;
        for (int seat = 0, rest = readings; seat < kSeatCount; ++seat, rest /= 3) {
            const std::int64_t points =
                s.Points[static_cast<std::size_t>(seat)] + (rest % 3 - 1) * kWrap;
            plausible = plausible && points >= lowest && points <= highest;
            total += points;
        }
        if (plausible && TotalPossible(total, fourStarts, s.StakeMultiplier)) return true;
    }
    return false;
}

// Whether the hands can be those of a moment a real game saves. A round is played until one
// seat has put down its last card, so South to play without a card is South having just put
// down its last one. Every hand is empty only between two rounds (the next deal to come), at
// the game's end, and at the round end once the three paying seats are counted: the count
// then turns to South's marked cards, then settles with the last paying seat (East when South
// won, the last player being the round's winner). The game over and a new game never go with
// dealt cards: the end comes once the count has emptied the hands, and a new game is dealt
// after it starts. A computer seat claims every marked card it puts down (MarkedIn).
bool HandsPossible(const TSavedGame& s) {
    bool allEmpty = true;
    for (Seat seat = 0; seat < kSeatCount; ++seat) {
        const CardSet& hand = s.Hands[seat];
        allEmpty = allEmpty && hand.Empty();
        if (seat != kSouth && (s.MarkedHeld[seat] & ~MarkedIn(hand)) != 0) return false;
    }
    if ((s.GameOver || s.NewGame) && !allEmpty) return false;
    if (allEmpty) {
        const bool countEnd =
            s.LastPlayer < kSeatCount &&
            (s.CurrentSeat == kSouth || (s.CurrentSeat == kEast && s.LastPlayer == kSouth));
        return s.SetupPending || s.GameOver || countEnd;
    }
    return !s.Hands[kSouth].Empty() || s.CurrentSeat != kSouth || s.LastPlayer == kSouth;
}

// True when some seat can put a card down from this position: a free start, a last player
// to whom the turn comes back, or a hand holding the rank expected. A deal still to come
// replaces the hands, so only the first two count then.
bool SomeSeatCanPlay(const TSavedGame& s) {
    if (s.FreeStart || s.LastPlayer != kNoSeat) return true;
    if (s.SetupPending) return false;
    for (const CardSet& hand : s.Hands) {
        for (int suit = 0; suit < 4; ++suit) {
            if (hand.Contains(MakeCard(suit, s.ExpectedRank))) return true;
        }
    }
    return false;
}

}  // namespace

TSavedGame CaptureSavedGame(const TGameState& game, const TSettings& settings) {
    TSavedGame s;
    s.SoundOn = settings.SoundOn;
    s.StakeMultiplier = settings.StakeMultiplier;
    s.StartPointsChoice = settings.StartPointsChoice;
    s.CardDelay = settings.CardDelay;
    s.PlayerDelay = settings.PlayerDelay;
    s.TextureIndex = settings.TextureIndex;
    s.PlayerName = settings.PlayerName;
    s.CurrentSeat = game.CurrentSeat;
    s.Dealer = game.Dealer;
    s.NewGame = game.NewGame;
    s.GameOver = game.GameOver;
    for (int seat = 0; seat < kSeatCount; ++seat) {
        const TSeatState& st = game.Seats[static_cast<std::size_t>(seat)];
        // Only the low 16 bits of the points are kept.
        s.Points[static_cast<std::size_t>(seat)] = static_cast<std::int16_t>(st.Points);
        s.Hands[static_cast<std::size_t>(seat)] = st.Hand;
        s.MarkedHeld[static_cast<std::size_t>(seat)] = st.MarkedHeld;
    }
    s.Talon = game.Talon;
    s.FreeStart = game.FreeStart;
    s.TableCard = game.TableCard;
    s.SetupPending = game.SetupPending;
    s.ExpectedRank = game.ExpectedRank;
    s.LastPlayer = game.LastPlayer;
    s.ShowOpponentCards = settings.ShowOpponentCards;
    s.ConfirmSaveOnStop = settings.ConfirmSaveOnStop;
    s.Pots = game.Pots;
    s.AutoPass = settings.AutoPass;
    return s;
}

SavedGameBytes EncodeSavedGame(const TSavedGame& s) {
    SavedGameBytes b{};  // reserved bytes and the name's padding stay zero
    b[kOffSound] = s.SoundOn ? 1 : 0;
    PutInt16(&b[kOffStake], s.StakeMultiplier);
    PutInt16(&b[kOffStartPoints], s.StartPointsChoice);
    PutInt16(&b[kOffCardDelay], s.CardDelay);
    PutInt16(&b[kOffPlayerDelay], s.PlayerDelay);
    PutInt16(&b[kOffTexture], s.TextureIndex);
    const std::string name = Utf8ToWindows1252(s.PlayerName);
    // At most 19 bytes, so the field always keeps its terminating zero.
    for (std::size_t i = 0; i < name.size() && i < kMaxPlayerNameLength && name[i] != '\0'; ++i) {
        b[kOffName + i] = static_cast<std::uint8_t>(name[i]);
    }
    b[kOffCurrentSeat] = s.CurrentSeat;
    b[kOffDealer] = s.Dealer;
    b[kOffNewGame] = s.NewGame ? 1 : 0;
    b[kOffGameOver] = s.GameOver ? 1 : 0;
    for (std::size_t seat = 0; seat < kSeatCount; ++seat) {
        PutInt16(&b[kOffPoints + 2 * seat], s.Points[seat]);
        const auto& hand = s.Hands[seat].Bytes();
        for (std::size_t i = 0; i < CardSet::kBytes; ++i) {
            b[kOffHands + CardSet::kBytes * seat + i] = hand[i];
        }
        b[kOffMarkedHeld + seat] = s.MarkedHeld[seat];
        PutInt16(&b[kOffTalon + 2 * seat], s.Talon[seat]);
    }
    b[kOffFreeStart] = s.FreeStart ? 1 : 0;
    PutInt16(&b[kOffTableCard], s.TableCard);
    b[kOffSetupPending] = s.SetupPending ? 1 : 0;
    PutInt16(&b[kOffExpectedRank], s.ExpectedRank);
    b[kOffLastPlayer] = s.LastPlayer;
    b[kOffShowOpponents] = s.ShowOpponentCards ? 1 : 0;
    b[kOffConfirmSave] = s.ConfirmSaveOnStop ? 1 : 0;
    for (std::size_t pot = 0; pot < kPotCount; ++pot) PutInt32(&b[kOffPots + 4 * pot], s.Pots[pot]);
    b[kOffAutoPass] = s.AutoPass ? 1 : 0;
    return b;
}

// The file has no signature, so its size and the ranges of its values are the only
// signs of a foreign or damaged file. Rejected: any size but 120; a setting out of its
// range; a flag byte other than 0 or 1; a seat above 3; LastPlayer neither a seat nor 30;
// ExpectedRank outside 0..12; a talon card outside 0..51; TableCard outside 0..52; a hand
// with bits beyond card 51 or more than 12 cards; a card in two hands or in a hand and the
// talon; a name of 20 bytes without its terminating zero, or with a control character; a
// MarkedHeld bit above 4; a compartment below 0 or from twice the four starting amounts up;
// points (read past their 16 bits where they may have been) and compartments that add up to
// no total a game holds (PointsAddUp); hands no moment of a real game leaves (HandsPossible);
// no free start, no last player and no hand holding ExpectedRank (or a deal to come), where
// no seat could ever play.
// Accepted on purpose: a MarkedHeld bit for a card the seat no longer holds (a marked card
// played without its compartment being claimed keeps its bit), a marked card held without its
// bit and a table card still in a hand (the count clears both before it takes the hand away),
// negative points (a charge at the round end can take a seat below zero), and whatever lies
// in the reserved bytes and after the name's terminating zero.
std::optional<TSavedGame> ParseSavedGame(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size != kSavedGameSize) return std::nullopt;
    const std::uint8_t* b = data;
    TSavedGame s;

    const auto sound = GetFlag(b[kOffSound]);
    const auto newGame = GetFlag(b[kOffNewGame]);
    const auto gameOver = GetFlag(b[kOffGameOver]);
    const auto freeStart = GetFlag(b[kOffFreeStart]);
    const auto setupPending = GetFlag(b[kOffSetupPending]);
    const auto showOpponents = GetFlag(b[kOffShowOpponents]);
    const auto confirmSave = GetFlag(b[kOffConfirmSave]);
    const auto autoPass = GetFlag(b[kOffAutoPass]);
    if (!sound || !newGame || !gameOver || !freeStart || !setupPending || !showOpponents ||
        !confirmSave || !autoPass) {
        return std::nullopt;
    }
    s.SoundOn = *sound;
    s.NewGame = *newGame;
    s.GameOver = *gameOver;
    s.FreeStart = *freeStart;
    s.SetupPending = *setupPending;
    s.ShowOpponentCards = *showOpponents;
    s.ConfirmSaveOnStop = *confirmSave;
    s.AutoPass = *autoPass;

    s.StakeMultiplier = GetInt16(&b[kOffStake]);
    s.StartPointsChoice = GetInt16(&b[kOffStartPoints]);
    s.CardDelay = GetInt16(&b[kOffCardDelay]);
    s.PlayerDelay = GetInt16(&b[kOffPlayerDelay]);
    s.TextureIndex = GetInt16(&b[kOffTexture]);
    if (s.StakeMultiplier != 1 && s.StakeMultiplier != 2 && s.StakeMultiplier != 4) {
        return std::nullopt;
    }
    if (s.StartPointsChoice < 0 || s.StartPointsChoice > 3) return std::nullopt;
    if (s.CardDelay < 1 || s.CardDelay > 15) return std::nullopt;
    if (s.PlayerDelay < 1 || s.PlayerDelay > 15) return std::nullopt;
    if (s.TextureIndex < 0 || s.TextureIndex > 5) return std::nullopt;

    std::string rawName;
    std::size_t i = 0;
    for (; i < kPlayerNameBytes && b[kOffName + i] != 0; ++i) {
        rawName += static_cast<char>(b[kOffName + i]);
    }
    if (i == kPlayerNameBytes) return std::nullopt;  // no terminating zero: 20 characters
    s.PlayerName = Windows1252ToUtf8(rawName);
    if (!PlainPlayerName(s.PlayerName)) return std::nullopt;  // a control character

    s.CurrentSeat = b[kOffCurrentSeat];
    s.Dealer = b[kOffDealer];
    s.LastPlayer = b[kOffLastPlayer];
    if (s.CurrentSeat >= kSeatCount || s.Dealer >= kSeatCount) return std::nullopt;
    if (s.LastPlayer >= kSeatCount && s.LastPlayer != kNoSeat) return std::nullopt;

    s.ExpectedRank = GetInt16(&b[kOffExpectedRank]);
    if (s.ExpectedRank < 0 || s.ExpectedRank > kKing) return std::nullopt;
    s.TableCard = GetInt16(&b[kOffTableCard]);
    if (s.TableCard < 0 || s.TableCard > kNoCard) return std::nullopt;

    CardSet seen;  // the cards of every hand so far, then the talon
    for (std::size_t seat = 0; seat < kSeatCount; ++seat) {
        s.Points[seat] = GetInt16(&b[kOffPoints + 2 * seat]);

        std::array<std::uint8_t, CardSet::kBytes> raw{};
        for (std::size_t k = 0; k < CardSet::kBytes; ++k) {
            raw[k] = b[kOffHands + CardSet::kBytes * seat + k];
        }
        if ((raw[CardSet::kBytes - 1] & 0xF0) != 0) return std::nullopt;  // cards 52..55
        const CardSet hand = CardSet::FromBytes(raw);
        if (hand.Count() > kHandSlots) return std::nullopt;
        for (int card = 0; card < kCardCount; ++card) {
            if (!hand.Contains(card)) continue;
            if (seen.Contains(card)) return std::nullopt;
            seen.Add(card);
        }
        s.Hands[seat] = hand;

        s.MarkedHeld[seat] = b[kOffMarkedHeld + seat];
        if ((s.MarkedHeld[seat] & ~kMarkedBits) != 0) return std::nullopt;
    }
    for (std::size_t k = 0; k < s.Talon.size(); ++k) {
        const CardNo card = GetInt16(&b[kOffTalon + 2 * k]);
        if (card < 0 || card >= kCardCount) return std::nullopt;
        if (seen.Contains(card)) return std::nullopt;  // also in a hand
        s.Talon[k] = card;
    }
    const std::int64_t starts =
        kSeatCount * std::int64_t{kStartingAmounts[static_cast<std::size_t>(s.StartPointsChoice)]};
    std::int64_t pots = 0;
    for (std::size_t pot = 0; pot < kPotCount; ++pot) {
        s.Pots[pot] = GetInt32(&b[kOffPots + 4 * pot]);
        if (s.Pots[pot] < 0 || s.Pots[pot] >= kCompartmentTimesStarts * starts) return std::nullopt;
        pots += s.Pots[pot];
    }
    if (!PointsAddUp(s, starts, pots)) return std::nullopt;
    if (!HandsPossible(s) || !SomeSeatCanPlay(s)) return std::nullopt;
    return s;
}

void ApplySavedGame(const TSavedGame& s, TGameState& game, TSettings& settings) {
    settings.SoundOn = s.SoundOn;
    settings.StakeMultiplier = s.StakeMultiplier;
    settings.StartPointsChoice = s.StartPointsChoice;
    settings.CardDelay = s.CardDelay;
    settings.PlayerDelay = s.PlayerDelay;
    settings.TextureIndex = s.TextureIndex;
    settings.PlayerName = s.PlayerName;
    settings.ShowOpponentCards = s.ShowOpponentCards;
    settings.ConfirmSaveOnStop = s.ConfirmSaveOnStop;
    settings.AutoPass = s.AutoPass;

    game.CurrentSeat = s.CurrentSeat;
    game.Dealer = s.Dealer;
    game.NewGame = s.NewGame;
    game.GameOver = s.GameOver;
    for (std::size_t seat = 0; seat < kSeatCount; ++seat) {
        game.Seats[seat].Points = s.Points[seat];  // sign-extended
        game.Seats[seat].Hand = s.Hands[seat];
        game.Seats[seat].MarkedHeld = s.MarkedHeld[seat];
    }
    game.Talon = s.Talon;
    game.FreeStart = s.FreeStart;
    game.TableCard = s.TableCard;
    game.SetupPending = s.SetupPending;
    game.ExpectedRank = s.ExpectedRank;
    game.LastPlayer = s.LastPlayer;
    game.Pots = s.Pots;
}

bool SaveGame(const std::string& fileName, const TGameState& game, const TSettings& settings,
              const ErrorSink& onError) {
    const SavedGameBytes bytes = EncodeSavedGame(CaptureSavedGame(game, settings));
    if (WriteFileAtomically(fileName, bytes.data(), bytes.size())) return true;
    if (onError) onError(kGameWriteError);
    return false;
}

LoadResult LoadGame(const std::string& fileName, TGameState& game, TSettings& settings,
                    const ErrorSink& onError, MissingFile missing) {
    // Non-blocking, so that a FIFO given as a name cannot hang the window.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            if (missing == MissingFile::Refuse) return LoadResult::Missing;
            settings.GameFileName = fileName;
            SaveGame(fileName, game, settings, onError);
            return LoadResult::Missing;
        }
        // It exists but cannot be opened: never replaced.
        if (onError) onError(InvalidGameMessage(fileName));
        return LoadResult::Rejected;
    }
    // Only a regular file of at most a saved game's size is read at all.
    std::vector<std::uint8_t> bytes;
    const bool readable = ReadRegularFd(fd, kSavedGameSize, bytes) == FileReadStatus::Ok;
    ::close(fd);

    const std::optional<TSavedGame> saved =
        readable ? ParseSavedGame(bytes.data(), bytes.size()) : std::nullopt;
    if (!saved) {
        if (onError) onError(InvalidGameMessage(fileName));
        return LoadResult::Rejected;
    }
    ApplySavedGame(*saved, game, settings);
    settings.GameFileName = fileName;
    return LoadResult::Loaded;
}

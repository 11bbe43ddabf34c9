#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A mono buffer of floating samples at kSoundRate.
class Track {
public:
    explicit Track(double seconds) : samples_(static_cast<std::size_t>(seconds * kSoundRate)) {}

    std::size_t Size() const { return samples_.size(); }
    double& operator[](std::size_t i) { return samples_[i]; }

    // A struck partial: a short linear attack, then an exponential decay of time constant tau.
    void Partial(double start, double freq, double amp, double tau, double attack = 0.002,
                 double vibratoDepth = 0.0) {
        const auto first = static_cast<std::size_t>(start * kSoundRate);
        double phase = 0.0;
        for (std::size_t i = first; i < samples_.size(); ++i) {
            const double t = double(i - first) / kSoundRate;
            const double env = std::min(1.0, t / attack) * std::exp(-t / tau);
            if (env < 1e-5 && t > attack) break;
            const double vibrato = 1.0 + vibratoDepth * std::sin(2 * kPi * 5.5 * t);
            phase += 2 * kPi * freq * vibrato / kSoundRate;
            samples_[i] += amp * env * std::sin(phase);
        }
    }

    // A bell or chime: partials at the given frequency ratios, the higher ones dying sooner.
    void Bell(double start, double freq, double amp, double tau,
              std::initializer_list<double> ratios) {
        int k = 0;
        for (double r : ratios) {
            const double weight = 1.0 / (1.0 + 0.8 * k);
            Partial(start, freq * r, amp * weight, tau / (1.0 + 0.6 * k));
            ++k;
        }
    }

    // A held note of a brass-like tone: harmonics falling off with their order, a soft attack,
    // a sustain and a release of `release` seconds at the end of `length`.
    void Note(double start, double length, double freq, double amp, int harmonics, double rolloff,
              double vibratoDepth = 0.0) {
        const auto first = static_cast<std::size_t>(start * kSoundRate);
        const auto count = static_cast<std::size_t>((length + 0.06) * kSoundRate);
        const double attack = 0.02, release = 0.06;
        double phase = 0.0;
        for (std::size_t n = 0; n < count && first + n < samples_.size(); ++n) {
            const double t = double(n) / kSoundRate;
            double env = std::min(1.0, t / attack) * (0.85 + 0.15 * std::exp(-t / 0.08));
            if (t > length) env *= std::max(0.0, 1.0 - (t - length) / release);
            const double vibrato =
                1.0 + vibratoDepth * std::min(1.0, t / 0.15) * std::sin(2 * kPi * 5.0 * t);
            phase += 2 * kPi * freq * vibrato / kSoundRate;
            double v = 0.0;
            for (int h = 1; h <= harmonics; ++h) v += std::sin(h * phase) / std::pow(h, rolloff);
            samples_[first + n] += amp * env * v;
        }
    }

    // Band-limited noise (two one-pole filters) with a fast attack and exponential decay.
    void Noise(double start, double length, double amp, double tau, double lowCut, double highCut,
               std::uint32_t seed) {
        const auto first = static_cast<std::size_t>(start * kSoundRate);
        const auto count = static_cast<std::size_t>(length * kSoundRate);
        const double aLow = std::exp(-2 * kPi * highCut / kSoundRate);
        const double aHigh = std::exp(-2 * kPi * lowCut / kSoundRate);
        double low = 0.0, lowOfLow = 0.0;
        for (std::size_t n = 0; n < count && first + n < samples_.size(); ++n) {
            seed = seed * 1664525u + 1013904223u;  // a fixed generator: the same noise every run
            const double white = double(seed >> 8) / double(1u << 24) * 2.0 - 1.0;
            low = (1 - aLow) * white + aLow * low;            // cut above highCut
            lowOfLow = (1 - aHigh) * low + aHigh * lowOfLow;  // what lies below lowCut
            const double t = double(n) / kSoundRate;
            const double env = std::min(1.0, t / 0.0015) * std::exp(-t / tau);
            samples_[first + n] += amp * env * (low - lowOfLow);
        }
    }

    // Scales to `peak`, fades the ends (no click at either end) and rounds to 16 bits.
    std::vector<std::int16_t> Finish(double peak) const {
        double max = 1e-9;
        for (double v : samples_) max = std::max(max, std::abs(v));
        const std::size_t n = samples_.size();
        const std::size_t fadeIn = kSoundRate / 400, fadeOut = kSoundRate / 40;  // 2.5, 25 ms
        std::vector<std::int16_t> out(n);
        for (std::size_t i = 0; i < n; ++i) {
            double gain = peak / max;
            if (i < fadeIn) gain *= double(i) / fadeIn;
            if (i + fadeOut > n) gain *= double(n - i - 1) / fadeOut;
            const double v = std::clamp(samples_[i] * gain, -1.0, 1.0);
            out[i] = static_cast<std::int16_t>(std::lround(v * 32767.0));
        }
        return out;
    }

private:
    std::vector<double> samples_;
};

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// 0: the turn is settled: a soft card slap, a little noise over a low thump.
std::vector<std::int16_t> CardSlap() {
    Track t(0.12);
    t.Noise(0.0, 0.12, 1.0, 0.016, 500, 3500, 17);
    t.Partial(0.0, 150, 0.6, 0.025, 0.001);
    return t.Finish(0.40);
}

// 4: never asked for by the game; a quiet tick so that every slot up to 10 is filled.
std::vector<std::int16_t> QuietTick() {
    Track t(0.06);
    t.Noise(0.0, 0.06, 1.0, 0.006, 1500, 6000, 4);
    return t.Finish(0.15);
}

// 1: the game is won: a rising fanfare C5 E5 G5 and a held C6.
std::vector<std::int16_t> Fanfare() {
    Track t(1.35);
    const int notes[] = {3, 7, 10, 15};  // C5, E5, G5, C6 from A4
    const double starts[] = {0.0, 0.13, 0.26, 0.42};
    const double lengths[] = {0.11, 0.11, 0.14, 0.75};
    for (int i = 0; i < 4; ++i)
        t.Note(starts[i], lengths[i], Note(notes[i]), 1.0, 7, 1.3, i == 3 ? 0.004 : 0.0);
    t.Note(0.42, 0.75, Note(10), 0.45, 5, 1.5);  // G5 under the last note
    return t.Finish(0.40);
}

// 2: a marked card doubles its compartment: a falling "penalty" motif in a dark tone.
std::vector<std::int16_t> Penalty() {
    Track t(1.30);
    const int notes[] = {-2, -3, -4, -5};  // G4 F#4 F4 E4
    const double starts[] = {0.0, 0.22, 0.44, 0.66};
    const double lengths[] = {0.16, 0.16, 0.16, 0.50};
    for (int i = 0; i < 4; ++i)
        t.Note(starts[i], lengths[i], Note(notes[i]) / 2, 1.0, 10, 1.0, i == 3 ? 0.012 : 0.0);
    return t.Finish(0.40);
}

// 5: compartments won: a handful of coins falling on the table.
std::vector<std::int16_t> Coins() {
    Track t(0.75);
    const double starts[] = {0.0, 0.06, 0.11, 0.19, 0.26, 0.36, 0.47};
    std::uint32_t seed = 2024;
    for (int i = 0; i < 7; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double base = 2600.0 + double(seed >> 20) / 4096.0 * 1400.0;
        const double amp = 1.0 - 0.1 * i;
        for (double r : {1.0, 1.47, 2.09, 2.56})
            t.Partial(starts[i], base * r, amp / r, 0.07 / r, 0.0008);
        t.Noise(starts[i], 0.02, 0.5 * amp, 0.004, 3000, 9000, seed);
    }
    return t.Finish(0.45);
}

// 3, 6, 7, 8, 9: one chime per marked card, each with its own notes and timbre.
std::vector<std::int16_t> SevenOfDiamonds() {
    Track t(0.80);
    t.Bell(0.0, Note(19), 1.0, 0.22, {1.0, 2.76, 5.40});   // E6, glockenspiel-like
    t.Bell(0.12, Note(14), 1.0, 0.28, {1.0, 2.76, 5.40});  // B5
    return t.Finish(0.45);
}

std::vector<std::int16_t> QueenOfSpades() {
    Track t(0.90);
    const int notes[] = {12, 16, 19};  // A5 C#6 E6, marimba-like
    for (int i = 0; i < 3; ++i) t.Bell(0.08 * i, Note(notes[i]), 1.0, 0.25, {1.0, 3.93, 9.2});
    return t.Finish(0.45);
}

std::vector<std::int16_t> KingOfHearts() {
    Track t(1.10);
    const int notes[] = {10, 14, 17, 22};  // G5 B5 D6 G6, a bright rising arpeggio
    for (int i = 0; i < 4; ++i) t.Bell(0.07 * i, Note(notes[i]), 1.0, 0.32, {1.0, 2.0, 3.01});
    return t.Finish(0.45);
}

std::vector<std::int16_t> JackOfClubs() {
    Track t(0.70);
    t.Noise(0.0, 0.03, 0.4, 0.006, 800, 2500, 10);       // a wooden knock first
    t.Bell(0.0, Note(17), 1.0, 0.18, {1.0, 2.0, 4.1});   // D6
    t.Bell(0.11, Note(17), 0.8, 0.24, {1.0, 2.0, 4.1});  // and again
    return t.Finish(0.45);
}

std::vector<std::int16_t> TenOfDiamonds() {
    Track t(0.85);
    t.Bell(0.0, Note(15), 0.8, 0.25, {1.0, 2.0, 3.0});   // C6
    t.Bell(0.0, Note(19), 0.7, 0.25, {1.0, 2.0, 3.0});   // with E6
    t.Bell(0.15, Note(22), 1.0, 0.30, {1.0, 2.0, 3.0});  // then G6
    return t.Finish(0.45);
}

// 10: the round ends: a low bell with the slightly out-of-tune partials of a cast bell.
std::vector<std::int16_t> Gong() {
    Track t(1.45);
    const double f = 196.0;  // G3
    const double ratios[] = {0.5, 1.0, 1.19, 1.5, 2.0, 2.5, 3.0, 4.2};
    const double taus[] = {0.60, 0.45, 0.35, 0.30, 0.25, 0.18, 0.14, 0.10};
    for (int i = 0; i < 8; ++i) {
        t.Partial(0.0, f * ratios[i], 1.0 / (1 + 0.4 * i), taus[i], 0.004);
        t.Partial(0.0, f * ratios[i] * 1.003, 0.3 / (1 + 0.4 * i), taus[i], 0.004);  // a slow beat
    }
    return t.Finish(0.55);
}

}  // namespace

std::vector<std::int16_t> SynthesiseSound(int number) {
    switch (number) {
        case 0:
            return CardSlap();
        case 1:
            return Fanfare();
        case 2:
            return Penalty();
        case 3:
            return SevenOfDiamonds();
        case 4:
            return QuietTick();
        case 5:
            return Coins();
        case 6:
            return QueenOfSpades();
        case 7:
            return KingOfHearts();
        case 8:
            return JackOfClubs();
        case 9:
            return TenOfDiamonds();
        case 10:
            return Gong();
        default:
            return {};
    }
}

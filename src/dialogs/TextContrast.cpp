#include "dialogs/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace {

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// `colour` moved `t` (0 to 1) of the way to white.
QColor TowardWhite(const QColor& colour, double t) {
    const auto mix = [t](int c) { return static_cast<int>(std::lround(c + (255 - c) * t)); };
    return QColor(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
}

}  // namespace

double RelativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.red()) + 0.7152 * Linear(rgb.green()) + 0.0722 * Linear(rgb.blue());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& designed, const QColor& ground) {
    if (ContrastRatio(designed, ground) >= kReadableContrast) return designed;
    // Light ground: black reads better than white on it.
    if (ContrastRatio(Qt::white, ground) < ContrastRatio(Qt::black, ground)) return designed;
    // White reads at 4.5 or more on any ground dark in that sense, so the search ends.
    constexpr int kSteps = 64;
    for (int step = 1; step < kSteps; ++step) {
        const QColor lighter = TowardWhite(designed, double(step) / kSteps);
        if (ContrastRatio(lighter, ground) >= kReadableContrast) return lighter;
    }
    return Qt::white;
}

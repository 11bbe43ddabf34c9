#pragma once

#include <QColor>

// How well a text colour reads on its ground, by the relative luminance of the web's
// accessibility guidelines (WCAG 2): 1 for equal colours, 21 for black on white.
double RelativeLuminance(const QColor& colour);
double ContrastRatio(const QColor& a, const QColor& b);

// The least ratio at which body text reads for most eyes.
inline constexpr double kReadableContrast = 4.5;

// The designed colour where it reads on `ground`; on a dark ground (a dark desktop palette)
// the same hue lightened just enough to read. A light ground keeps the designed colour
// whatever its ratio: the colours were chosen for the light look.
QColor ReadableOn(const QColor& designed, const QColor& ground);

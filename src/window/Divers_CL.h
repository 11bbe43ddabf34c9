#pragma once

#include <array>
#include <cstdint>
#include <string>

class QFileDialog;
class QLabel;
class QRegion;
class QSize;
struct TGameState;

// The four seat names on the compass panel, indexed by Seat.
using SeatLabelArray = std::array<QLabel*, 4>;

// The "seat" that highlights no label.
inline constexpr int kNoSeatHighlighted = 10;

// Seat 0-3: that seat's label highlighted (yellow, bold), the three others
// normal (black, regular); kNoSeatHighlighted: all four normal. (SeatDisplay,
// which asks for the looks, lowers PanelReady.)
void ShowSeatLabels(const SeatLabelArray& labels, int seat);
void SetSeatLabelLook(QLabel& label, bool highlight);

// Left edge of South's label: 85 - 7 * (characters of the name div 2).
std::int16_t SouthLabelLeft(const std::string& playerNameUtf8);

// The saved-game file dialog: the save dialog (open false) or the open dialog.
// Shows it modally; on confirmation gameFileName := the chosen file and the
// answer is true, on cancel gameFileName is left alone and the answer is false.
bool ChooseGameFile(bool open, QFileDialog& dialog, std::string& gameFileName);
// The dialog's settings for the mode, made anew before every use.
void PrepareGameFileDialog(bool open, QFileDialog& dialog, const std::string& gameFileName);

inline constexpr char kGameFileFilter[] = "Sauvegarde partie Corbelune (*.CL)";
inline constexpr char kSaveGameTitle[] = "Sauvegarder la partie";
inline constexpr char kLoadGameTitle[] = "Charger une partie";

// The region of a rounded rectangle of `size` whose corners are ellipses of
// ellipse x ellipse pixels (the clipping of the compass and card panels).
QRegion RoundedRegion(const QSize& size, int ellipse);

#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <string>

class QFileDialog;
class QLabel;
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
// It starts in lastFolder when that is a folder, else in the file's own; its
// sidebar offers the player's saves folder, the working directory.
bool ChooseGameFile(bool open, QFileDialog& dialog, std::string& gameFileName,
                    const QString& lastFolder = {});
// Fits the detail columns of a file dialog to their texts once its folder is read,
// widening the dialog for them within the screen.
void FitFileColumns(QFileDialog& dialog);
// The dialog's settings for the mode, made anew before every use.
void PrepareGameFileDialog(bool open, QFileDialog& dialog, const std::string& gameFileName,
                           const QString& lastFolder = {});

inline constexpr char kGameFileFilter[] = "Sauvegarde partie Corbelune (*.CL)";
inline constexpr char kSaveGameTitle[] = "Sauvegarder la partie";
inline constexpr char kLoadGameTitle[] = "Charger une partie";


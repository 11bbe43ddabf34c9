#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/Statistics.h"

// The statistics of every player of this account, by player name (UTF-8, as the settings
// hold it).
using StatisticsBook = std::map<std::string, PlayerStatistics>;

// The file's format: a JSON object {"format": "corbelune-statistics", "version": 1,
// "players": [...]}; 64-bit identities are written as 16 hexadecimal digits, dates as
// ISO 8601 UTC text.
inline constexpr int kStatisticsVersion = 1;
inline constexpr char kStatisticsFormat[] = "corbelune-statistics";

// $XDG_DATA_HOME/corbelune/statistics/statistics.json (the user's data folder, in a folder
// of its own, never beside the game's CL.CFG);
// empty when the system names no data folder.
std::string DefaultStatisticsPath();

std::string EncodeStatistics(const StatisticsBook& book);
// Nothing unless the text is a statistics file of this format and of a version this
// program reads, every field of the type it should have.
std::optional<StatisticsBook> DecodeStatistics(const std::string& text);

struct StatisticsRead {
    StatisticsBook Book;
    // Empty when all is well (no file yet is well); otherwise the French message to show.
    std::string Message;
    // False when a bad file could not be set aside: writing would destroy it.
    bool Writable = true;
};
// Reads the file. A damaged or foreign one (or anything but a regular file) is renamed to
// "<path>.bad", or "<path>.bad.2", ".bad.3"... when earlier damaged copies are kept there, and
// the statistics start afresh; the message names the copy.
StatisticsRead ReadStatistics(const std::string& path);

// Writes the whole book through the atomic file write, making the folder if needed: the
// old file stays whole on any failure. False when nothing was written.
bool WriteStatistics(const std::string& path, const StatisticsBook& book);

// "Les statistiques n'ont pas pu être enregistrées dans " + path + "."
std::string StatisticsWriteError(const std::string& path);

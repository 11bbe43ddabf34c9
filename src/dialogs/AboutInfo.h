#pragma once

// Who made the game and how to reach them, as the about box and the splash
// screen show it. Kept in one place so that a fork changes only this file.
namespace AboutInfo {
inline constexpr char kAuthor[] = "L'équipe du Corbelune";
inline constexpr char kAddressLine[] = "Projet libre pour Linux";
inline constexpr char kDistributionLine[] = "Distribution libre et gratuite";
inline constexpr char kContactAddress[] = "corbelune@example.org";
inline constexpr char kDevelopmentTool[] = "C++20 et Qt 6";
}  // namespace AboutInfo

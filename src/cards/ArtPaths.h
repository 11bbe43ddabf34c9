#pragma once

// Pictures of the program, built by tools/assetgen into the Qt resources of
// the cl_art library (link it to use them).
namespace ArtPaths {
inline constexpr char kLogo[] = ":/art/logo.png";             // 90 x 101, about box and splash
inline constexpr char kTitle[] = ":/art/title.png";           // 212 x 37, "Jeu du Corbelune"
inline constexpr char kMenuNewGame[] = ":/art/menu-new.png";  // menu pictures, 16 x 16
inline constexpr char kMenuStop[] = ":/art/menu-stop.png";
inline constexpr char kMenuLoad[] = ":/art/menu-load.png";
inline constexpr char kMenuSave[] = ":/art/menu-save.png";
inline constexpr char kMenuSettings[] = ":/art/menu-settings.png";
inline constexpr char kMenuHelp[] = ":/art/menu-help.png";
inline constexpr char kIcon48[] = ":/art/icon-48.png";  // application icon
inline constexpr char kIcon128[] = ":/art/icon-128.png";
inline constexpr char kIcon256[] = ":/art/icon-256.png";
inline constexpr char kIconSvg[] = ":/art/icon.svg";
}  // namespace ArtPaths

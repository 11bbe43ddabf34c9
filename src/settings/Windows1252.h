#pragma once

#include <string>
#include <string_view>

// Text stored in the game's files is Windows-1252; in memory it is UTF-8.

// Converts Windows-1252 bytes to UTF-8. Bytes without a character (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become U+FFFD.
std::string Windows1252ToUtf8(std::string_view bytes);

// Converts UTF-8 to Windows-1252. A character with no Windows-1252 form, or an
// invalid UTF-8 sequence, becomes '?'.
std::string Utf8ToWindows1252(std::string_view utf8);

// Number of characters (code points) in a UTF-8 text.
std::size_t Utf8Length(std::string_view utf8);

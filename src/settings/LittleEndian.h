/*
 * Splits signed integers into bytes and rebuilds them by shifts, so the pointer needs no
 * alignment, only 2 or 4 accessible bytes.
 */
#pragma once

#include <cstdint>

// The game's files hold their numbers little-endian, whatever the machine.

inline void PutInt16(std::uint8_t* at, std::int16_t value) {
    // Unsigned, so the shift brings in zeros: -2 becomes 0xFFFE, stored as FE FF.
    const auto u = static_cast<std::uint16_t>(value);
    at[0] = static_cast<std::uint8_t>(u & 0xFF);
    at[1] = static_cast<std::uint8_t>(u >> 8);
}

inline std::int16_t GetInt16(const std::uint8_t* at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}

inline void PutInt32(std::uint8_t* at, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

inline std::int32_t GetInt32(const std::uint8_t* at) {
    std::uint32_t u = 0;
    // Widened before the shift, since 0x80 << 24 does not fit in a 32-bit int.
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

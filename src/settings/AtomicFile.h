#pragma once

#include <cstddef>
#include <string>

// Writes `bytes` to `path` through a temporary file in the same folder, renamed over the
// old file only once everything is written and flushed. Returns false on any failure.
bool WriteFileAtomically(const std::string& path, const void* bytes, std::size_t size);

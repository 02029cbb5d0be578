// Little-endian byte building for the .xls writer: every integer in BIFF8 and in the
// compound file is little-endian, whatever the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lorvane::xls {

void AppendU8(std::string& out, uint8_t value);
void AppendU16(std::string& out, uint16_t value);
void AppendU32(std::string& out, uint32_t value);
void AppendZeros(std::string& out, size_t count);

// Overwrites bytes already appended, for fields whose value is known only later (a
// sheet's stream offset, for one). Throws std::out_of_range past the end of `out`.
void PatchU16(std::string& out, size_t offset, uint16_t value);
void PatchU32(std::string& out, size_t offset, uint32_t value);

}  // namespace lorvane::xls

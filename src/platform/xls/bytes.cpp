/*
 * Appends integers to a byte string low byte first and overwrites them in place; the 32-bit forms
 * are built from two 16-bit ones, low half first.
 */
#include "platform/xls/bytes.h"

#include <stdexcept>

namespace lorvane::xls {

void AppendU8(std::string& out, uint8_t value) { out.push_back(static_cast<char>(value)); }

void AppendU16(std::string& out, uint16_t value) {
  AppendU8(out, static_cast<uint8_t>(value & 0xFF));
  AppendU8(out, static_cast<uint8_t>(value >> 8));
}

void AppendU32(std::string& out, uint32_t value) {
  AppendU16(out, static_cast<uint16_t>(value & 0xFFFF));
  AppendU16(out, static_cast<uint16_t>(value >> 16));
}

void AppendZeros(std::string& out, size_t count) { out.append(count, '\0'); }

void PatchU16(std::string& out, size_t offset, uint16_t value) {
  // Testing the offset first keeps the unsigned subtraction from wrapping. With size 10, offset 8
  // passes and offset 9 throws.
  if (offset > out.size() || out.size() - offset < 2) throw std::out_of_range("PatchU16");
  out[offset] = static_cast<char>(value & 0xFF);
  out[offset + 1] = static_cast<char>(value >> 8);
}

void PatchU32(std::string& out, size_t offset, uint32_t value) {
  // All four bytes are checked before the first is written, so a throw leaves the string
  // unchanged.
  if (offset > out.size() || out.size() - offset < 4) throw std::out_of_range("PatchU32");
  PatchU16(out, offset, static_cast<uint16_t>(value & 0xFFFF));
  PatchU16(out, offset + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace lorvane::xls

// The shared string table: SST followed by as many CONTINUE records as the strings need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lorvane::xls {

// Excel's limit on the text of one cell, in UTF-16 code units.
inline constexpr size_t kMaxStringLength = 32767;

// `total_references`: how many LABELSST cells point into the table (cstTotal).
// Record boundaries never fall inside a string's header or before its first character,
// and a string continued in the next record starts that record with its option byte.
// Throws std::length_error for a string beyond kMaxStringLength.
std::string SstRecords(uint32_t total_references, const std::vector<std::u16string>& strings);

}  // namespace lorvane::xls

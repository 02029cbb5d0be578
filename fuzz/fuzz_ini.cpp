// IniLookup and IniUpdate on arbitrary file bytes: no crash, no undefined behaviour, and a key
// written into any file reads back as written whenever the line can represent it.
//
// Input: FILE \0 SECTION \0 KEY \0 VALUE, split at the last three NUL bytes, so the file may
// hold NULs and the names never do. An input with fewer NULs is all file, edited under names
// taken from a fixed list (a plain INI file is thus a useful seed as it is).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ini.h"
#include "platform/text.h"

namespace {

using lorvane::IniLookup;
using lorvane::IniUpdate;

struct Names {
  std::string_view section, key, value;
};

// GBK: 系数 / 同城量系数, a section ending in the trail byte 0x5D, a key with the trail 0x5C.
constexpr Names kFixedNames[] = {
    {"\xCF\xB5\xCA\xFD", "\xCD\xAC\xB3\xC7\xC1\xBF\xCF\xB5\xCA\xFD", "0.29"},
    {"\xCF\xB5\xCA\xFD\x89\x5D", "\x81\x5C", "9e-005"},
    {"s", "k", ""},
    {"App1", "KEY1", "string1"},
};

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && lorvane::IsIniBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && lorvane::IsIniBlank(text.back())) text.remove_suffix(1);
  return text;
}

// True when the text, walked as GBK on its own, ends in a lead byte without a trail: written
// before "]" that lead byte would take the bracket as its trail.
bool EndsInLoneLeadByte(std::string_view text) {
  bool lone = false;
  for (size_t i = 0; i < text.size();) {
    const size_t length = lorvane::GbkCharLength(text, i);
    lone = length == 1 && lorvane::IsGbkLeadByte(static_cast<unsigned char>(text[i]));
    i += length;
  }
  return lone;
}

// When a `key=value` line under `[section]` reads back exactly as written.
bool RoundTrips(const Names& n) {
  std::string_view section = Trim(n.section);
  std::string_view key = Trim(n.key);
  if (section.empty() || key.empty()) return false;
  if (HasLineBreak(n.section) || HasLineBreak(n.key) || HasLineBreak(n.value)) return false;
  if (EndsInLoneLeadByte(n.section)) return false;
  if (key.front() == '[' || key.front() == ';' || key.find('=') != key.npos) return false;
  std::string_view v = n.value;
  if (!v.empty() && (lorvane::IsIniBlank(v.front()) || lorvane::IsIniBlank(v.back()))) return false;
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view file = input;
  Names names = kFixedNames[size % std::size(kFixedNames)];
  size_t third = input.rfind('\0');
  size_t second = third == 0 || third == input.npos ? input.npos : input.rfind('\0', third - 1);
  size_t first = second == 0 || second == input.npos ? input.npos : input.rfind('\0', second - 1);
  if (first != input.npos) {
    file = input.substr(0, first);
    names = {input.substr(first + 1, second - first - 1),
             input.substr(second + 1, third - second - 1), input.substr(third + 1)};
  }

  std::string before;
  IniLookup(file, names.section, names.key, &before);
  std::string updated = IniUpdate(file, names.section, names.key, names.value);
  if (!RoundTrips(names)) return 0;

  std::string after;
  if (!IniLookup(updated, names.section, names.key, &after) || after != names.value) abort();
  // Written once, the value is there: a second write changes nothing.
  if (IniUpdate(updated, names.section, names.key, names.value) != updated) abort();
  return 0;
}

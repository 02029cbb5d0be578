// INI profile functions over GBK files, with the Windows profile functions' behaviour.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace lorvane {

// The value of key in section, or `fallback` when the file, the section or the key is missing,
// or the file cannot be read (see ReadFileBytes).
// Leading bytes 1..32 of file, section and key are skipped; when one of them is then empty the
// result is the fallback and nothing is read. At most 10239 bytes of a value come back, cut on
// a character boundary.
std::string ReadIniItem(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view fallback = {});

// Sets key in section to value, creating the key, the section and (in an existing directory)
// the file when missing; every other byte of the file is kept. The file is replaced atomically
// (see ReplaceFileAtomically). False, leaving the file as it was, when the directory is missing,
// the file is read-only, cannot be read (see ReadFileBytes) or would grow past kMaxReadBytes.
bool WriteIniItem(const std::string& file, std::string_view section, std::string_view key,
                  std::string_view value);

// Several keys of one section set in one replace of the file: the new bytes are those that
// WriteIniItem for each item in turn would leave. An item that one such write would refuse
// (an empty key, a file grown past kMaxReadBytes) is left out and the result is false; the
// others are still written.
struct IniItem {
  std::string_view key;
  std::string_view value;
};
bool WriteIniItems(const std::string& file, std::string_view section,
                   std::span<const IniItem> items);

// The buffer-level halves of the two functions above, for any GBK INI text.
// IniLookup returns false when the section or the key is missing.
bool IniLookup(std::string_view buffer, std::string_view section, std::string_view key,
               std::string* value);
// The blanks an INI line is trimmed of: the text rules' blanks, and 0x1A, the DOS end-of-file
// mark that old files still carry. None of them can be a GBK trail byte.
inline constexpr char kDosEndOfFile = 0x1A;
bool IsIniBlank(char c);

std::string IniUpdate(std::string_view buffer, std::string_view section, std::string_view key,
                      std::string_view value);

}  // namespace lorvane

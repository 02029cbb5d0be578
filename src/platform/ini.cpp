// The profile functions edit the file's text in place rather than re-serialising it, so that
// every byte the program did not mean to change (comments, blank lines, foreign sections, odd
// line ends) survives a write. All parsing is FindItem over a byte buffer; the two file
// functions only add reading and replacing the file.
#include "platform/ini.h"

#include <cstddef>
#include <new>
#include <optional>

#include "platform/files.h"
#include "platform/text.h"

namespace lorvane {
namespace {

constexpr size_t kNone = std::string_view::npos;

// The reader hands back what a 10240-byte buffer with its terminating NUL can hold.
constexpr size_t kValueLimit = 10239;

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsIniBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsIniBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

// The callers' names may begin with any control character or blank.
std::string_view SkipLeadingControls(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) >= 1 &&
         static_cast<unsigned char>(text.front()) <= 32) {
    text.remove_prefix(1);
  }
  return text;
}

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Case-insensitive on ASCII letters only, and only on single-byte characters: the trail
// bytes 0x41 and 0x61 make two different Chinese characters.
bool SameName(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    size_t length = GbkCharLength(a, i);
    if (length != GbkCharLength(b, j)) return false;
    if (length == 2) {
      if (a.substr(i, 2) != b.substr(j, 2)) return false;
    } else if (FoldAscii(a[i]) != FoldAscii(b[j])) {
      return false;
    }
    i += length;
    j += length;
  }
  return i == a.size() && j == b.size();
}

// Position of the first single-byte character c, or kNone.
size_t FindChar(std::string_view text, char c) {
  for (size_t i = 0; i < text.size(); i += GbkCharLength(text, i)) {
    if (text[i] == c) return i;
  }
  return kNone;
}

// Position of the last single-byte character c, or kNone.
size_t FindLastChar(std::string_view text, char c) {
  size_t last = kNone;
  for (size_t i = 0; i < text.size(); i += GbkCharLength(text, i)) {
    if (text[i] == c) last = i;
  }
  return last;
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

struct ItemPosition {
  bool section_found = false;
  bool key_found = false;
  // When the key is found: its line without the line end, its name as spelt in the file and
  // its value as written (trimmed, quotes not yet removed).
  size_t line_begin = 0;
  size_t line_end = 0;
  std::string_view file_key;
  std::string_view value;
  // When only the section is found: where a new key line goes (after the section's last key
  // line, or after its header when it has none), and whether that line lacks a line end.
  size_t insert_at = 0;
  bool needs_line_end = false;
};

// The first section named `section` and in it the first key named `key`.
ItemPosition FindItem(std::string_view buffer, std::string_view section, std::string_view key) {
  section = Trim(section);
  key = Trim(key);
  ItemPosition found;
  bool in_section = false;  // lines before the first header belong to no section
  size_t next = 0;
  while (next < buffer.size()) {
    const size_t begin = next;
    // CR and LF are never trail bytes, so lines can be cut byte by byte.
    size_t end = buffer.find_first_of("\r\n", begin);
    if (end == kNone) end = buffer.size();
    next = end;
    if (next < buffer.size()) {
      bool crlf = buffer[next] == '\r' && next + 1 < buffer.size() && buffer[next + 1] == '\n';
      next += crlf ? 2 : 1;
    }
    auto mark_insert_after_line = [&] {
      found.insert_at = next;
      found.needs_line_end = next == end;
    };

    std::string_view line = Trim(buffer.substr(begin, end - begin));
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      size_t close = FindLastChar(line, ']');
      if (close != kNone) {
        if (in_section) return found;
        if (SameName(Trim(line.substr(1, close - 1)), section)) {
          in_section = true;
          found.section_found = true;
          mark_insert_after_line();
        }
        continue;
      }
      // Without a closing bracket the line is an ordinary one.
    }
    if (!in_section) continue;
    size_t equals = FindChar(line, '=');
    if (equals == kNone) continue;
    std::string_view name = TrimRight(line.substr(0, equals));
    if (SameName(name, key)) {
      found.key_found = true;
      found.line_begin = begin;
      found.line_end = end;
      found.file_key = name;
      found.value = TrimLeft(line.substr(equals + 1));
      return found;
    }
    mark_insert_after_line();
  }
  return found;
}

// Never leaves a lead byte without its trail at the end.
std::string CutOnCharacter(std::string text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = 0;
  while (end < text.size()) {
    size_t length = GbkCharLength(text, end);
    if (end + length > limit) break;
    end += length;
  }
  text.resize(end);
  return text;
}

}  // namespace

bool IsIniBlank(char c) { return IsBlank(c) || c == kDosEndOfFile; }

bool IniLookup(std::string_view buffer, std::string_view section, std::string_view key,
               std::string* value) {
  ItemPosition found = FindItem(buffer, section, key);
  if (!found.key_found) return false;
  if (value != nullptr) value->assign(Unquote(found.value));
  return true;
}

std::string IniUpdate(std::string_view buffer, std::string_view section, std::string_view key,
                      std::string_view value) {
  ItemPosition found = FindItem(buffer, section, key);
  std::string out;
  out.reserve(buffer.size() + section.size() + key.size() + value.size() + 8);
  if (found.key_found) {
    if (Unquote(found.value) == value) return std::string(buffer);
    out.append(buffer.substr(0, found.line_begin));
    out.append(found.file_key);
    out += '=';
    out.append(value);
    out.append(buffer.substr(found.line_end));
  } else if (found.section_found) {
    out.append(buffer.substr(0, found.insert_at));
    if (found.needs_line_end) out += "\r\n";
    out.append(key);
    out += '=';
    out.append(value);
    out += "\r\n";
    out.append(buffer.substr(found.insert_at));
  } else {
    out.append(buffer);
    if (!buffer.empty() && buffer.back() != '\r' && buffer.back() != '\n') out += "\r\n";
    out += '[';
    out.append(section);
    out += "]\r\n";
    out.append(key);
    out += '=';
    out.append(value);
    out += "\r\n";
  }
  return out;
}

std::string ReadIniItem(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view fallback) {
  std::string path(SkipLeadingControls(file));
  section = SkipLeadingControls(section);
  key = SkipLeadingControls(key);
  if (path.empty() || section.empty() || key.empty()) return std::string(fallback);
  try {
    std::optional<std::string> bytes = ReadFileBytes(path);
    std::string value;
    if (!bytes || !IniLookup(*bytes, section, key, &value)) return std::string(fallback);
    return CutOnCharacter(std::move(value), kValueLimit);
  } catch (const std::bad_alloc&) {
    return std::string();  // copying the fallback could fail the same way
  }
}

bool WriteIniItem(const std::string& file, std::string_view section, std::string_view key,
                  std::string_view value) {
  const IniItem item{key, value};
  return WriteIniItems(file, section, std::span<const IniItem>(&item, 1));
}

bool WriteIniItems(const std::string& file, std::string_view section,
                   std::span<const IniItem> items) {
  std::string path(SkipLeadingControls(file));
  section = SkipLeadingControls(section);
  if (path.empty() || section.empty()) return false;
  try {
    std::string old;
    if (std::optional<std::string> bytes = ReadFileBytes(path)) {
      old = std::move(*bytes);
    } else if (FileExists(path)) {
      // A directory, a FIFO, a file too large or one we may not read: replacing it would lose
      // what it holds.
      return false;
    }
    // Each item sees the text the one before it left, as one write after another would.
    std::string updated = old;
    bool every_item = true;
    for (const IniItem& item : items) {
      const std::string_view key = SkipLeadingControls(item.key);
      std::string next = key.empty() ? updated : IniUpdate(updated, section, key, item.value);
      // An item that is refused, or would make a file no read takes, is left out.
      if (key.empty() || next.size() > kMaxReadBytes) {
        every_item = false;
        continue;
      }
      updated = std::move(next);
    }
    if (updated == old) return every_item;  // every value is already there
    return ReplaceFileAtomically(path, updated) && every_item;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace lorvane

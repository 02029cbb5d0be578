/*
 * Runs the Python reader script through the shell and parses the text it prints into sheets and
 * cells. ReadXls takes the output line by line: a sheet line opens a new sheet, a cell line goes
 * into the sheet opened last, and other lines collect as errors. Because stderr is merged into the
 * same output, a logged complaint also ends up there and makes the result not ok. EscapeForReader
 * and Unescape are the two directions of one text encoding.
 */
#include "xls_reader.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/gbk.h"
#include "test_support.h"

namespace lorvane::testing {
namespace {

// read_xls.py writes every code unit outside printable ASCII as \uXXXX.
std::string Unescape(const std::string& escaped) {
  // Gathered as UTF-16 before converting, because a character above U+FFFF arrives as two escapes
  // that make one UTF-8 sequence only when converted together.
  std::u16string units;
  for (size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == '\\' && i + 5 < escaped.size() && escaped[i + 1] == 'u') {
      units.push_back(static_cast<char16_t>(std::stoul(escaped.substr(i + 2, 4), nullptr, 16)));
      i += 5;
    } else {
      units.push_back(static_cast<char16_t>(static_cast<unsigned char>(escaped[i])));
    }
  }
  return Utf16ToUtf8(units);
}

}  // namespace

std::string ReadBackSheet::Cell(int row, int column) const {
  auto it = cells.find({row, column});
  return it == cells.end() ? std::string() : it->second.value;
}

std::string ReadBackSheet::Type(int row, int column) const {
  auto it = cells.find({row, column});
  return it == cells.end() ? std::string() : it->second.type;
}

std::optional<double> ReadBackSheet::Number(int row, int column) const {
  auto it = cells.find({row, column});
  return it == cells.end() ? std::nullopt : it->second.number;
}

ReaderRun RunXlsReader(const std::string& arguments) {
  ReaderRun run;
  const std::string command =
      "/usr/bin/python3 '" LORVANE_SOURCE_DIR "/tests/read_xls.py' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    run.output = "cannot run " + command;
    return run;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  // pclose gives the wait status, 0 only after a normal exit with code 0. A missing interpreter
  // makes the shell exit with 127, so it counts as a failure too.
  run.succeeded = pclose(pipe) == 0;
  return run;
}

bool XlrdAvailable() {
  return std::system("/usr/bin/python3 -c 'import xlrd' >/dev/null 2>&1") == 0;
}

std::string EscapeForReader(std::u16string_view text) {
  std::string out;
  char buffer[8];
  for (char16_t unit : text) {
    if (unit >= 0x20 && unit <= 0x7E && unit != u'\\') {
      out.push_back(static_cast<char>(unit));
    } else {
      std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(unit));
      out += buffer;
    }
  }
  return out;
}

XlsContents ReadXls(const std::string& path) {
  XlsContents contents;
  const ReaderRun run = RunXlsReader("'" + path + "'");
  if (!run.succeeded) {
    contents.error = "reader failed: " + run.output;
    return contents;
  }
  std::istringstream lines(run.output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "sheet") {
      ReadBackSheet sheet;
      std::string name;
      words >> name >> sheet.rows >> sheet.columns;
      sheet.name = Unescape(name);
      contents.sheets.push_back(sheet);
    } else if (kind == "cell" && !contents.sheets.empty()) {
      int row = 0, column = 0;
      XlsCell cell;
      words >> row >> column >> cell.type;
      std::string rest;
      std::getline(words, rest);
      // getline starts right behind the type, so the separating space is still there. Just that
      // one goes, since further spaces belong to the text.
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      cell.value = Unescape(rest);
      if (cell.type == "number") {
        // from_chars, unlike strtod, ignores the locale a Qt application sets.
        double number = 0;
        const auto [end, error] =
            std::from_chars(cell.value.data(), cell.value.data() + cell.value.size(), number);
        // A number followed by anything else also counts as unreadable. The cell is still stored,
        // with its text but without a number.
        if (error == std::errc() && end == cell.value.data() + cell.value.size()) {
          cell.number = number;
        } else {
          contents.error += "unreadable number: " + line + "\n";
        }
      }
      contents.sheets.back().cells[{row, column}] = cell;
    } else {
      contents.error += line + "\n";
    }
  }
  contents.ok = contents.error.empty();
  return contents;
}

}  // namespace lorvane::testing

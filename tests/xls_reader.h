// Reads a saved workbook back through an independent reader (Debian's python3-xlrd), by way
// of tests/read_xls.py, the one runner of that reader.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lorvane::testing {

struct XlsCell {
  std::string type;   // xlrd's cell type: "text", "number", ...
  std::string value;  // UTF-8; for a number, Python's shortest text that reads back exactly
  std::optional<double> number;  // the number of a number cell, every bit as xlrd read it
};

// A sheet as the reader read it back from the file.
struct ReadBackSheet {
  std::string name;
  int rows = 0;
  int columns = 0;
  std::map<std::pair<int, int>, XlsCell> cells;
  // The cell's text, "" for a cell xlrd reads as empty.
  std::string Cell(int row, int column) const;
  // xlrd's type of the cell, "" for an empty one.
  std::string Type(int row, int column) const;
  // The number of a number cell; none for any other cell.
  std::optional<double> Number(int row, int column) const;
};

struct XlsContents {
  bool ok = false;
  std::string error;  // what went wrong, or what the reader logged
  std::vector<ReadBackSheet> sheets;
};

// Fails (ok false) when the reader is missing, cannot read the file, or logs a complaint.
XlsContents ReadXls(const std::string& path);

// Runs read_xls.py with `arguments` (already quoted for the shell): its output and stderr,
// and whether it exited with status 0.
struct ReaderRun {
  std::string output;
  bool succeeded = false;
};
ReaderRun RunXlsReader(const std::string& arguments);
// Whether /usr/bin/python3 can import xlrd.
bool XlrdAvailable();

// Texts as read_xls.py writes them: printable ASCII other than the backslash stands for
// itself, every other UTF-16 code unit is \uXXXX (lower-case hex).
std::string EscapeForReader(std::u16string_view text);

}  // namespace lorvane::testing

namespace lorvane {
using testing::ReadBackSheet;
using testing::ReadXls;
using testing::XlsContents;
}  // namespace lorvane

// Reads a saved workbook back through an independent reader (Debian's python3-xlrd).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lorvane::testing {

struct XlsCell {
  std::string type;   // xlrd's cell type: "text", "number", ...
  std::string value;  // UTF-8
};

struct XlsSheet {
  std::string name;
  int rows = 0;
  int columns = 0;
  std::map<std::pair<int, int>, XlsCell> cells;
  // The cell's text, "" for a cell xlrd reads as empty.
  std::string Cell(int row, int column) const;
  bool AllText() const;  // every non-empty cell is a text cell
};

struct XlsContents {
  bool ok = false;
  std::string error;  // what went wrong, or what the reader logged
  std::vector<XlsSheet> sheets;
};

// Fails (ok false) when the reader is missing, cannot read the file, or logs a complaint.
XlsContents ReadXls(const std::string& path);

}  // namespace lorvane::testing

namespace lorvane {
using testing::ReadXls;
using testing::XlsContents;
using testing::XlsSheet;
}  // namespace lorvane

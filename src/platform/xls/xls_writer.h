// Excel 97-2003 workbook files (.xls): a BIFF8 Workbook stream inside a compound file.
//   BuildXlsFile({{u"", {{{0, 0}, u"序列"}}}})  -> the bytes of a one-sheet file, "Sheet1"!A1
#pragma once

#include <string>
#include <vector>

#include "platform/xls/workbook_stream.h"

namespace lorvane::xls {

// The file's bytes; throws as BuildWorkbookStream and BuildCompoundFile do.
std::string BuildXlsFile(const std::vector<XlsSheet>& sheets);

}  // namespace lorvane::xls

/*
 * Wraps the finished workbook stream in a compound file; exceptions pass through.
 */
#include "platform/xls/xls_writer.h"

#include "platform/xls/compound_file.h"

namespace lorvane::xls {

std::string BuildXlsFile(const std::vector<XlsSheet>& sheets) {
  return BuildCompoundFile(BuildWorkbookStream(sheets));
}

}  // namespace lorvane::xls

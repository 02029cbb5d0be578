// The common dialog component (通用对话框): here only its save-file use.
#pragma once

#include <string>

namespace lorvane {

class CommonDlg {
 public:
  virtual ~CommonDlg() = default;

  // Properties, written and read by the program. Texts are GBK; FileName is a native path.
  int dialog_type = 0;            // 1: save file
  std::string filter;             // "label|pattern", e.g. "EXCEL文件|*.XLS"
  std::string default_extension;  // ".xls"
  std::string file_name;          // proposed when shown; the chosen path after a confirmation

  // Shows the dialog modally; true only when the user confirmed a file name, which is then
  // in file_name. Cancelling leaves file_name as it was.
  virtual bool ShowCommonDialog() = 0;
};

}  // namespace lorvane

#include "export/export_grid.h"

#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/text.h"

namespace lorvane {
namespace {

constexpr int32_t kSaveFileDialog = 1;

// Each group of 26 columns after the first puts an upper-case prefix before a lower-case
// letter; the offsets map the column number onto 'a' to 'z'.
struct LetterGroup {
  int32_t last_column;
  const char* prefix;
  int32_t code_offset;
};
constexpr LetterGroup kLetterGroups[] = {
    {26, "", 96},   {52, "A", 70},   {78, "B", 44},   {104, "C", 18},
    {130, "D", -8}, {156, "E", -34}, {182, "F", -60},
};

// The reason in the user's words, GBK; the system's own text for the causes a user rarely meets.
std::string FailureReason(const FileFailure& why) {
  switch (why.error) {
    case FileError::kNoPermission: return Gbk("没有写入权限");
    case FileError::kReadOnlyFileSystem: return Gbk("文件系统为只读");
    case FileError::kDiskFull: return Gbk("磁盘空间不足");
    case FileError::kIsDirectory: return Gbk("已有同名文件夹");
    case FileError::kNotRegularFile: return Gbk("不是普通文件");
    case FileError::kNameTooLong: return Gbk("文件名太长");
    case FileError::kNoDirectory: return Gbk("文件夹不存在");
    case FileError::kForeignLink: return Gbk("共享文件夹中的链接属于其他用户");
    case FileError::kForeignFile: return Gbk("共享文件夹中的同名文件属于其他用户");
    case FileError::kAccessNotKept: return Gbk("无法保留原文件的访问权限");
    case FileError::kNone:
    case FileError::kOther: break;
  }
  return Utf8ToGbk(why.system_text);
}

void ReportFailedSave(const std::string& path, const FileFailure& why) {
  ShowMessageBox(Gbk("文件“") + Utf8ToGbk(path) + Gbk("”无法保存：") + FailureReason(why),
                 kMbIconExclamation | kMbOk, DefaultMessageBoxCaption());
}

}  // namespace

std::string ColumnLetters(int32_t column) {
  if (column < 1) return std::string();
  for (const LetterGroup& group : kLetterGroups) {
    if (column <= group.last_column) {
      return std::string(group.prefix) + CharFromCode(column + group.code_offset);
    }
  }
  return std::string();
}

std::string CellReference(int32_t row, int32_t column) {
  return ColumnLetters(column) + ToText(row);
}

void ExportGridToExcel(EGrid& grid, ExcelApp& app, ExcelWorkbooks& workbooks, CommonDlg& dialog) {
  dialog.dialog_type = kSaveFileDialog;
  dialog.filter = Gbk("EXCEL文件|*.XLS");
  dialog.default_extension = ".xls";
  if (!dialog.ShowCommonDialog()) return;
  const std::string file_name = dialog.file_name;

  app.CreateExcelApp();
  workbooks.AddWorkbook(app);
  workbooks.SetCurrentSheet(1);
  // Activating the workbook's window has no effect here: the engine has no window.

  const int32_t rows = grid.RowCount();
  for (int32_t i = 1; i <= rows; ++i) {
    const int32_t columns = grid.ColumnCount();
    for (int32_t j = 1; j <= columns; ++j) {
      const std::string reference = CellReference(i, j);
      workbooks.SetRangeStart(reference);
      workbooks.SetRangeEnd(reference);
      workbooks.SetRangeValue(grid.GetCellData(i - 1, j - 1));
    }
  }

  // Only a workbook that exists can fail to save; without the application nothing is written
  // and nothing is said.
  const bool had_workbook = workbooks.HoldsWorkbook();
  const bool saved = workbooks.SaveSheetAs(file_name);
  const FileFailure why = workbooks.LastError();

  workbooks.CloseWorkbooks();
  app.QuitExcelApp();
  workbooks.ReleaseWorkbook();
  app.ReleaseExcelApp();

  if (had_workbook && !saved) ReportFailedSave(file_name, why);
}

}  // namespace lorvane

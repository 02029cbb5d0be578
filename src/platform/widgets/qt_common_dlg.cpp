#include "platform/widgets/qt_common_dlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <utility>

#include "platform/widgets/text_conversion.h"

namespace lorvane {
namespace {

std::function<void(QFileDialog*)>& DialogOpenedHook() {
  static std::function<void(QFileDialog*)> hook;
  return hook;
}

// "label|pattern|label|pattern" -> {"label (pattern)", ...}; several patterns of one entry are
// separated by ";" there and by blanks for Qt.
QStringList NameFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList entries;
  for (qsizetype index = 0; index + 1 < parts.size(); index += 2) {
    QString patterns = parts[index + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    entries.append(parts[index] + QLatin1String(" (") + patterns.simplified() + QLatin1Char(')'));
  }
  return entries;
}

// Qt's dialog accepts a name in a folder that does not exist, which the program's save
// dialog must refuse while it is still open.
class SaveFileDialog : public QFileDialog {
 public:
  explicit SaveFileDialog(QWidget* owner) : QFileDialog(owner) {}

  void accept() override {
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
      const QFileInfo chosen(files.first());
      if (!chosen.isDir() && !QFileInfo(chosen.absolutePath()).isDir()) {
        // Qt's own words for it, so that its translation applies.
        QMessageBox::warning(
            this, windowTitle(),
            QCoreApplication::translate("QFileDialog",
                                        "%1\nDirectory not found.\nPlease verify the "
                                        "correct directory name was given.")
                .arg(QDir::toNativeSeparators(chosen.absolutePath())));
        return;
      }
    }
    QFileDialog::accept();
  }
};

}  // namespace

void QtCommonDlg::SetDialogOpenedHookForTesting(std::function<void(QFileDialog*)> hook) {
  DialogOpenedHook() = std::move(hook);
}

bool QtCommonDlg::ShowCommonDialog() {
  if (dialog_type != 1) return false;
  SaveFileDialog dialog(owner_);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The filter entry shows its label alone.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The pattern is written in capitals; files are named in any case. Qt's default, stated.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  const QStringList filters = NameFilters(ToQString(filter));
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
  }
  QString suffix = ToQString(default_extension);
  if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  // file_name is a path in the file system's own encoding, not a GBK text.
  if (!file_name.empty()) dialog.selectFile(QFile::decodeName(file_name.c_str()));
  dialog.setWindowModality(owner_ ? Qt::WindowModal : Qt::ApplicationModal);

  if (const auto& hook = DialogOpenedHook()) {
    QTimer::singleShot(0, &dialog, [&dialog, hook] { hook(&dialog); });
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  file_name = QFile::encodeName(QDir::toNativeSeparators(chosen.first())).toStdString();
  return true;
}

}  // namespace lorvane

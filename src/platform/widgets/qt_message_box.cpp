/*
 * Shows one GBK text in a modal Qt box and returns once the user has closed it.
 */
#include "platform/widgets/qt_message_box.h"

#include <QMessageBox>

#include "platform/message_box.h"
#include "platform/widgets/text_conversion.h"

namespace lorvane {

int ShowQtMessageBox(const std::string& content, int flags, const std::string& caption) {
  // Only bits 4 to 7 choose the icon, so other flag bits cannot disturb the comparison.
  const QMessageBox::Icon icon =
      (flags & 0xF0) == kMbIconExclamation ? QMessageBox::Warning : QMessageBox::NoIcon;
  QMessageBox box(icon, ToQString(caption), ToQString(content), QMessageBox::Ok, nullptr);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  return 0;
}

}  // namespace lorvane

#include "platform/widgets/qt_message_box.h"

#include <QList>
#include <QMessageBox>
#include <QPushButton>

#include "platform/widgets/text_conversion.h"

namespace lorvane {
namespace {

QList<QMessageBox::StandardButton> ButtonsFor(int flags) {
  using B = QMessageBox::StandardButton;
  switch (flags & 0x0F) {
    case 1: return {B::Ok, B::Cancel};
    case 2: return {B::Abort, B::Retry, B::Ignore};
    case 3: return {B::Yes, B::No, B::Cancel};
    case 4: return {B::Yes, B::No};
    case 5: return {B::Retry, B::Cancel};
    default: return {B::Ok};
  }
}

QMessageBox::Icon IconFor(int flags) {
  switch (flags & 0xF0) {
    case 0x10: return QMessageBox::Critical;
    case 0x20: return QMessageBox::Question;
    case 0x30: return QMessageBox::Warning;
    case 0x40: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

int ShowQtMessageBox(const std::string& content, int flags, const std::string& caption) {
  QMessageBox box(IconFor(flags), ToQString(caption), ToQString(content), QMessageBox::NoButton,
                  nullptr);
  box.setWindowModality(Qt::ApplicationModal);
  const QList<QMessageBox::StandardButton> kinds = ButtonsFor(flags);
  QList<QAbstractButton*> buttons;
  for (QMessageBox::StandardButton kind : kinds) buttons.append(box.addButton(kind));
  box.setDefaultButton(static_cast<QPushButton*>(buttons.first()));
  box.exec();
  const qsizetype pressed = buttons.indexOf(box.clickedButton());
  return pressed < 0 ? 0 : static_cast<int>(pressed);
}

}  // namespace lorvane

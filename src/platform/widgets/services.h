// The Qt side of the platform's services: what the core library reaches through its hooks.
#pragma once

#include <QRect>

class QWidget;

namespace lorvane {

// Installs the UI dispatcher (work from other threads runs on the QApplication's thread, the
// caller waiting; once the QApplication's destruction has begun, work is dropped and the caller
// released), the message box handler, the fonts, Qt's own Chinese words (qtbase_zh_CN
// from Qt's translations directory, when it is there), dialog buttons without icons and the
// rule that the program ends with its last window. Call once, after the QApplication exists.
void InstallWidgetServices();

// Gives a component its name (UTF-8, as spelled in the source) and its rectangle in the parent.
void PlaceComponent(QWidget* component, const char* name, const QRect& rect);

}  // namespace lorvane

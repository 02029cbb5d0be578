// The Qt side of the platform: services the core library reaches through its hooks, the
// program's fonts and colours, and the GBK conversions every widget uses.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <string>

class QWidget;

namespace lorvane {

// Installs the UI dispatcher (work from other threads runs on the QApplication's thread, the
// caller waiting), the message box handler, the application font and the rule that the
// program ends with its last window. Call once, after the QApplication exists.
void InstallWidgetServices();

QFont DefaultGuiFont();  // the system's default GUI font: a CJK sans, 12 pixels high
QFont MessageFont();     // the system's message font (the grid's cells): 12 pixels high
// 宋体 (a Song/Ming face) at the given character height, normal weight.
QFont SongFont(int pixel_height);

QString Qs(const std::string& gbk);
std::string FromQs(const QString& text);

QColor ButtonFaceColor();  // the 3-D face colour, the colour of buttons

// Gives a component its name (UTF-8, as spelled in the source) and its rectangle in the parent.
void PlaceComponent(QWidget* component, const char* name, const QRect& rect);

}  // namespace lorvane

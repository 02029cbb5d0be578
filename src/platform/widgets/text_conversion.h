// GBK texts of the program to and from the Qt strings that widgets show.
#pragma once

#include <QString>
#include <string>

namespace lorvane {

QString ToQString(const std::string& gbk);
std::string FromQString(const QString& text);

}  // namespace lorvane

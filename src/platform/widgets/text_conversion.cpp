/*
 * Converts between GBK and QString, through UTF-16 on the way in and UTF-8 on the way out.
 */
#include "platform/widgets/text_conversion.h"

#include "platform/gbk.h"

namespace lorvane {

QString ToQString(const std::string& gbk) { return QString::fromStdU16String(GbkToUtf16(gbk)); }

std::string FromQString(const QString& text) { return Utf8ToGbk(text.toStdString()); }

}  // namespace lorvane

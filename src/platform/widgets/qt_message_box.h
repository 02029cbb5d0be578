// The message box of the core library, drawn by Qt.
#pragma once

#include <string>

namespace lorvane {

// Shows content under caption (both GBK) in a box with no parent that blocks every window of
// the program until it closes, with the one button OK. kMbIconExclamation in flags draws the
// warning icon; the program asks for nothing else. Returns 0, the index of OK, however the box
// was closed. Call on the UI thread.
int ShowQtMessageBox(const std::string& content, int flags, const std::string& caption);

}  // namespace lorvane

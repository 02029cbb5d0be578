// The message box of the core library, drawn by Qt.
#pragma once

#include <string>

namespace lorvane {

// Shows content under caption (both GBK) in a box with no parent that blocks every window of
// the program until it closes. The low four bits of flags choose the buttons as the Windows
// MB_ flags do (0 OK, 1 OK Cancel, 2 Abort Retry Ignore, 3 Yes No Cancel, 4 Yes No,
// 5 Retry Cancel), the next four the icon (0x10 error, 0x20 question, 0x30 exclamation,
// 0x40 information). Returns the index of the pressed button in that order; closing the box
// counts as its escape button. Call on the UI thread.
int ShowQtMessageBox(const std::string& content, int flags, const std::string& caption);

}  // namespace lorvane

// The core library's message box.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace lorvane {

inline constexpr int kMbOk = 0x00;
inline constexpr int kMbIconExclamation = 0x30;

// The caption used when none is given: "信息：" (GBK).
std::string DefaultMessageBoxCaption();

// Shows content (GBK) under caption (GBK; the default caption when left out), modal over
// every window of the program; returns the index of the button pressed. The widget layer
// installs the real box; tests may install their own.
using MessageBoxHandler =
    std::function<int(const std::string& content, int flags, const std::string& caption)>;
void InstallMessageBoxHandler(MessageBoxHandler handler);
int ShowMessageBox(const std::string& content, int flags,
                   const std::optional<std::string>& caption = std::nullopt);

}  // namespace lorvane

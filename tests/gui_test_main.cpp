// Runs the widget tests inside one QApplication on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/widgets/services.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  lorvane::InstallWidgetServices();
  return RUN_ALL_TESTS();
}

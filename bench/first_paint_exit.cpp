#include "first_paint_exit.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace lorvane::bench {
namespace {

class FirstPaintExit : public QObject {
 public:
  explicit FirstPaintExit(const char* class_name) : class_name_(class_name) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow() && watched->inherits(class_name_)) {
      seen_ = true;
      // The window's paint runs first, its children's next, then the frame goes to the window
      // system in the same pass; the zero timer fires once that pass is over.
      QTimer::singleShot(0, [] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        _exit(0);
      });
    }
    return false;
  }

 private:
  const char* class_name_;
  bool seen_ = false;
};

}  // namespace

void ExitOnFirstPaintOf(const char* class_name) {
  QCoreApplication::instance()->installEventFilter(
      new FirstPaintExit(class_name));  // lives until the process ends
}

}  // namespace lorvane::bench

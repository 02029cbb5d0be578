// Helpers for the widget tests: input delivered as the window system delivers it, waits that
// end by a deadline, a window with one component of each focusable kind, and the real
// MainWindow's start-up layout.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QSignalSpy>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/egrid.h"
#include "platform/widgets/button.h"
#include "platform/widgets/edit_box.h"
#include "platform/widgets/egrid_view.h"
#include "platform/widgets/form_window.h"
#include "platform/widgets/spin.h"

class QWidget;

namespace lorvane::testing {

// Runs the event loop until the condition holds; false once the deadline has passed without it.
bool WaitFor(const std::function<bool()>& condition, int deadline_ms = 2000);

// Input goes to the top-level QWindow, as the window system delivers it, so that a press moves
// the focus first and shortcuts see a key before the focused widget does. Positions are in the
// widget's own coordinates.
void Press(QWidget* widget, QPoint position);
void MoveHeld(QWidget* widget, QPoint position);
void Release(QWidget* widget, QPoint position);
void Click(QWidget* widget, QPoint position);
void Click(QWidget* widget);  // at its centre
void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Type(QWidget* window, const char* text);  // one key a character

// Shows the window centred and fails the test unless it becomes the active window.
void ShowActive(FormWindow* window);

// Runs `answer` on the next message box that opens, from inside its own event loop.
void AnswerNextModal(std::function<void(QWidget*)> answer);

QString U(const char* utf8);

// A window of the main window's size with one component of each focusable kind, laid out as
// there; each click and the box's focus-out are logged. Deleted with the fixture unless it has
// closed itself.
struct Form {
  Form();
  ~Form();

  EGrid grid;
  QPointer<FormWindow> window;
  EditBox* box;
  EditBox* disabled_box;
  Spin* spin;
  Button* other;
  Button* default_button;
  EGridView* grid_view;
  std::vector<std::string> log;
};

// Waits until the start-up layout has reached the window's grid; false after the deadline.
inline bool WaitForGridLaidOut(MainWindow& window, int deadline_ms = 10000) {
  if (window.IsGridLaidOut()) return true;
  QSignalSpy laid_out(&window, &MainWindow::GridLaidOut);
  return laid_out.wait(deadline_ms) || window.IsGridLaidOut();
}

}  // namespace lorvane::testing

/*
 * Sends test input to the top-level QWindow and builds the sample form that the widget tests
 * share. Each input helper finds the window's handle and translates widget positions into window
 * coordinates before calling QTest. A window must therefore have been shown, as ShowActive does,
 * before it can receive input.
 */
#include "gui_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "platform/gbk.h"

namespace lorvane::testing {
namespace {

// The handle is null until the native window has been created.
QWindow* HandleOf(QWidget* widget) { return widget->window()->windowHandle(); }

QPoint InWindow(QWidget* widget, QPoint position) {
  return widget->mapTo(widget->window(), position);
}

}  // namespace

bool WaitFor(const std::function<bool()>& condition, int deadline_ms) {
  return QTest::qWaitFor(condition, deadline_ms);
}

void Press(QWidget* widget, QPoint position) {
  QTest::mousePress(HandleOf(widget), Qt::LeftButton, Qt::NoModifier, InWindow(widget, position));
}

// No button is named here, so a drag needs Press before it and Release after it.
void MoveHeld(QWidget* widget, QPoint position) {
  QTest::mouseMove(HandleOf(widget), InWindow(widget, position));
}

void Release(QWidget* widget, QPoint position) {
  QTest::mouseRelease(HandleOf(widget), Qt::LeftButton, Qt::NoModifier, InWindow(widget, position));
}

void Click(QWidget* widget, QPoint position) {
  QTest::mouseClick(HandleOf(widget), Qt::LeftButton, Qt::NoModifier, InWindow(widget, position));
}

void Click(QWidget* widget) { Click(widget, widget->rect().center()); }

void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(HandleOf(window), key, modifiers);
}

// Each byte becomes one key, so the text has to be ASCII: a multi-byte UTF-8 character would be
// split up.
void Type(QWidget* window, const char* text) {
  for (const char* c = text; *c != 0; ++c) QTest::keyClick(HandleOf(window), *c);
}

void ShowActive(FormWindow* window) {
  window->ShowCentred();
  // A failed ASSERT returns from this helper only, and the calling test goes on.
  ASSERT_TRUE(WaitFor([window] { return QApplication::activeWindow() == window; }));
}

// Call it before the action that opens the box, since a modal box blocks the caller until it is
// answered.
void AnswerNextModal(std::function<void(QWidget*)> answer) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (qobject_cast<QMessageBox*>(modal) == nullptr) return;
    // Stopped before the answer runs, because the answer may spin the event loop and would
    // otherwise be called again.
    poll->stop();
    poll->deleteLater();
    answer(modal);
  });
  poll->start(10);
}

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The callbacks capture this, so a Form must stay where it was built.
Form::Form() {
  window = new FormWindow(Gbk("系数关系设置"), QSize(749, 335), true);
  box = new EditBox(window, "编辑框_揽收", QRect(232, 87, 104, 20));
  disabled_box = new EditBox(window, "编辑框_年", QRect(11, 85, 57, 22));
  disabled_box->SetEnabled(false);
  spin = new Spin(window, "调节器1", QRect(47, 86, 20, 20));
  other = new Button(window, "按钮3", QRect(355, 84, 88, 23));
  default_button = new Button(window, "按钮1", QRect(538, 84, 88, 23));
  grid_view = new EGridView(window, "高级表格1", QRect(10, 114, 720, 153), &grid);
  other->on_clicked = [this] { log.push_back("other"); };
  default_button->on_clicked = [this] { log.push_back("default"); };
  box->on_focus_out = [this] { log.push_back("focus out"); };
}

// Runs before the members are destroyed, so the grid and the log outlive the view and the
// callbacks that use them. After the window has closed itself the pointer is null and the delete
// does nothing.
Form::~Form() { delete window.data(); }

}  // namespace lorvane::testing

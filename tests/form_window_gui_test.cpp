// FormWindow, driven as a user drives a window: through the window system's input path, so
// that shortcuts see a key before the focused component does.
#include "platform/widgets/form_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <string>
#include <vector>

#include "gui_support.h"
#include "platform/gbk.h"
#include "platform/widgets/fonts.h"

namespace lorvane {
namespace {

using namespace lorvane::testing;

// The outer size loses 6 pixels of width and 32 of height to the frame: 749 x 335 leaves 743 x
// 303, and 468 x 401 leaves 462 x 369. In the 32 are a border of 3 at top and bottom and a caption
// of 26.
TEST(FormWindowTest, ClientAreaIsFixedOuterSizeLessFrameAndNeverMaximises) {
  struct Case {
    QSize outer;
    bool minimise;
    QSize client;
  };
  for (const Case& c : {Case{{749, 335}, true, {743, 303}}, Case{{468, 401}, false, {462, 369}}}) {
    FormWindow window(Gbk("系数关系设置"), c.outer, c.minimise);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window.size(), c.client);
    EXPECT_EQ(window.minimumSize(), c.client);
    EXPECT_EQ(window.maximumSize(), c.client);
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), c.minimise);
    EXPECT_EQ(window.windowTitle(), U("系数关系设置"));
    // With this attribute Qt deletes the window when it closes. The one here is a local variable,
    // so the test must not close it.
    EXPECT_TRUE(window.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(window.palette().color(QPalette::Window), ButtonFaceColor());
  }
}

TEST(FormWindowTest, ShowCentredPutsTheRealOuterFrameInTheScreenCentreAndActivates) {
  Form form;
  ShowActive(form.window);
  // The offscreen platform reports a frame of 2 pixels, not the 3 + 26 the design assumes.
  const QRect frame = form.window->frameGeometry();
  // 747 x 307 is the client area of 743 x 303 plus 2 pixels on each side. It is asserted before
  // the position because the expected corner is worked out from these numbers.
  ASSERT_EQ(frame.size(), QSize(747, 307));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(frame.topLeft(), QPoint((screen.width() - 747) / 2, (screen.height() - 307) / 2));
  EXPECT_TRUE(form.window->isActiveWindow());
}

TEST(FormWindowTest, EscClosesAndDeletesTheWindowWhereverTheFocusIs) {
  for (const char* focus : {"box", "button", "grid"}) {
    SCOPED_TRACE(focus);
    // Esc destroys the window, so each focus target needs a new form.
    Form form;
    ShowActive(form.window);
    // The edit box is focused through its inner editor. The cast gives both arms of the inner
    // conditional one pointer type, since Button* and EGridView* do not convert to each other.
    QWidget* target = std::string(focus) == "box"      ? form.box->Editor()
                      : std::string(focus) == "button" ? static_cast<QWidget*>(form.other)
                                                       : form.grid_view;
    target->setFocus();
    ASSERT_TRUE(target->hasFocus());
    Key(form.window, Qt::Key_Escape);
    // Deletion on close is only posted as an event, so it is delivered here at once. The QPointer
    // then turns null, and the form's destructor has nothing left to delete.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.window.isNull());
  }
}

TEST(FormWindowTest, EnterClicksTheDefaultButtonWithoutMovingTheFocus) {
  for (const char* focus : {"box", "button", "grid"}) {
    SCOPED_TRACE(focus);
    Form form;
    form.window->SetDefaultButton(form.default_button);
    ShowActive(form.window);
    QWidget* target = std::string(focus) == "box"      ? form.box->Editor()
                      : std::string(focus) == "button" ? static_cast<QWidget*>(form.other)
                                                       : form.grid_view;
    target->setFocus();
    // Moving the focus off the box may already have logged "focus out". Cleared here, the log also
    // proves that the two keys below cause no focus change on the box.
    form.log.clear();
    Key(form.window, Qt::Key_Return);
    // Return on the main block and Enter on the keypad are different key codes in Qt, and both
    // have to click.
    Key(form.window, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form.log, (std::vector<std::string>{"default", "default"}));
    EXPECT_TRUE(target->hasFocus());
    EXPECT_TRUE(form.default_button->isDefault());
  }
}

TEST(FormWindowTest, WithoutADefaultButtonEnterClicksNothingAndSpaceClicksTheFocusedButton) {
  Form form;
  ShowActive(form.window);
  // The focused button is the one Return must leave alone: only a default button answers to it,
  // while Space goes to whichever button has the focus.
  form.other->setFocus();
  form.log.clear();
  Key(form.window, Qt::Key_Return);
  EXPECT_TRUE(form.log.empty());
  Key(form.window, Qt::Key_Space);
  EXPECT_EQ(form.log, (std::vector<std::string>{"other"}));
}

TEST(FormWindowTest, TabVisitsTheEnabledBoxButtonsAndGridButNeverTheSpinOrADisabledBox) {
  Form form;
  ShowActive(form.window);
  form.box->setFocus();
  std::vector<QWidget*> visited;
  // Four steps make one full round, so the last one has to land back in the box where the focus
  // began.
  for (int step = 0; step < 4; ++step) {
    Key(form.window, Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(visited, (std::vector<QWidget*>{form.other, form.default_button, form.grid_view,
                                            form.box->Editor()}));
  Click(form.spin);
  // The box counts as focused while its inner editor holds the focus.
  EXPECT_TRUE(form.box->hasFocus());
  Click(form.disabled_box);
  EXPECT_TRUE(form.box->hasFocus());
}

TEST(FormWindowTest, BringToFrontRestoresAMinimisedWindow) {
  Form form;
  ShowActive(form.window);
  form.window->showMinimized();
  // The state change arrives through the event loop. Without this wait BringToFront could run on a
  // window that is not minimised yet.
  ASSERT_TRUE(WaitFor([&] { return form.window->isMinimized(); }));
  form.window->BringToFront();
  EXPECT_TRUE(
      WaitFor([&] { return !form.window->isMinimized() && form.window->isActiveWindow(); }));
}

TEST(FormWindowTest, AnImmovableWindowGoesBackOnceMovedAndAMovableOneStays) {
  Form movable, immovable;
  immovable.window->SetMovable(false);
  ShowActive(movable.window);
  ShowActive(immovable.window);
  // The positions are read after showing, because ShowCentred is what places the windows.
  const QPoint movable_at = movable.window->pos(), immovable_at = immovable.window->pos();
  const QPoint offset(40, 30);
  // The movable window is moved first: by the time the immovable one is back, the movable one
  // has had longer to go back, had it been going to.
  movable.window->move(movable_at + offset);
  immovable.window->move(immovable_at + offset);
  // The move takes effect first and is undone later from the event loop. This assertion keeps the
  // wait below from passing on a window that never moved.
  ASSERT_EQ(immovable.window->pos(), immovable_at + offset);
  EXPECT_TRUE(WaitFor([&] { return immovable.window->pos() == immovable_at; }));
  EXPECT_EQ(movable.window->pos(), movable_at + offset);
}

}  // namespace
}  // namespace lorvane

// The widget components, driven through Qt's window-system input path as a user would drive
// them: mouse presses move the focus, shortcuts see keys before the focused widget does.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/egrid.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/ui_dispatch.h"
#include "platform/widgets/button.h"
#include "platform/widgets/edit_box.h"
#include "platform/widgets/egrid_view.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/form_window.h"
#include "platform/widgets/label.h"
#include "platform/widgets/pic_box.h"
#include "platform/widgets/qt_common_dlg.h"
#include "platform/widgets/spin.h"
#include "platform/widgets/status_bar.h"
#include "platform/widgets/text_conversion.h"
#include "platform/widgets/trans_label.h"
#include "test_support.h"

namespace lorvane {
namespace {

// --- user input -------------------------------------------------------------------------------

// Input goes to the top-level QWindow, as the window system delivers it, so that a press moves the
// focus first and shortcuts see a key before the focused widget does.
QWindow* HandleOf(QWidget* widget) { return widget->window()->windowHandle(); }
// Events are sent to the top-level window, so a position given in a widget's own coordinates has
// to be moved into the window's coordinates first.
QPoint InWindow(QWidget* widget, QPoint position) {
  return widget->mapTo(widget->window(), position);
}

// Unlike a plain sleep, this keeps processing events, so timers, repaints and posted events still
// run while a test waits.
void Wait(int milliseconds) { QTest::qWait(milliseconds); }

// Runs the event loop until the condition holds or two seconds have passed.
bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 2000); }

// Leaves the left button down. A test that holds a button pairs this with Release, and may call
// MoveHeld in between.
void Press(QWidget* widget, QPoint position) {
  QTest::mousePress(HandleOf(widget), Qt::LeftButton, Qt::NoModifier, InWindow(widget, position));
}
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

// The window argument only selects the top-level window. Which widget ends up with the key depends
// on the shortcuts and on the current focus.
void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(HandleOf(window), key, mods);
}

// Sends a press and a release for each byte, so the text must be plain ASCII. Chinese text enters
// the tests through SetText or the clipboard instead.
void Type(QWidget* window, const char* text) {
  for (const char* c = text; *c != 0; ++c) QTest::keyClick(HandleOf(window), *c);
}

// Waits for activation as well as for showing, because keyboard focus and window shortcuts work
// only in the active window. Keys sent earlier could go nowhere.
void ShowActive(FormWindow* window) {
  window->ShowCentred();
  ASSERT_TRUE(WaitFor([window] { return QApplication::activeWindow() == window; }));
}

// Runs `answer` on the next modal box that opens, from inside its own event loop.
void AnswerNextModal(std::function<void(QWidget*)> answer) {
  // Must be called before the code that opens the box, since that call blocks in the box's own
  // event loop. The timer goes on firing inside that loop and so can reach the box. The answer is
  // captured by copy because this function has returned by then.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
    QWidget* modal = QApplication::activeModalWidget();
    // With no modal widget, or with a file dialog in front, the cast gives null and polling goes
    // on. A confirmation box opened on top of a file dialog is therefore found as soon as it
    // becomes the active modal widget.
    if (qobject_cast<QMessageBox*>(modal) == nullptr) return;
    // Stopping before the answer runs keeps one call to one box, even if the answer spins the
    // event loop again. The timer is deleted later because its own slot is still running.
    poll->stop();
    poll->deleteLater();
    answer(modal);
  });
  poll->start(10);
}

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// --- a window with one component of each focusable kind
// -------------------------------------------

struct Form {
  // Builds the window that most tests share. The handlers append to one log, so a test can check
  // which events happened and also their order. The creation order of the children is also their
  // default Tab order, which the Tab test relies on.
  Form() {
    window = new FormWindow(Gbk("系数关系设置"), QSize(749, 335), true);
    box = new EditBox(window, "编辑框_揽收", QRect(232, 87, 104, 20));
    disabled_box = new EditBox(window, "编辑框_年", QRect(11, 85, 57, 22));
    // Disabled from the start, so the Tab and click tests can show that this box is passed over.
    disabled_box->SetEnabled(false);
    spin = new Spin(window, "调节器1", QRect(47, 86, 20, 20));
    other = new Button(window, "按钮3", QRect(355, 84, 88, 23));
    default_button = new Button(window, "按钮1", QRect(538, 84, 88, 23));
    grid_view = new EGridView(window, "高级表格1", QRect(10, 114, 720, 153), &grid);
    other->on_clicked = [this] { log.push_back("other"); };
    default_button->on_clicked = [this] { log.push_back("default"); };
    box->on_focus_out = [this] { log.push_back("focus out"); };
  }
  // Deleting through the guarded pointer does nothing if the window has already closed and deleted
  // itself. This body runs before the members are destroyed, so the grid and the log still exist
  // while the view and the boxes are torn down.
  ~Form() { delete window.data(); }

  EGrid grid;
  // Becomes null when the window is deleted, which is how the Esc test sees that the window is
  // really gone.
  QPointer<FormWindow> window;
  EditBox* box;
  EditBox* disabled_box;
  Spin* spin;
  Button* other;
  Button* default_button;
  EGridView* grid_view;
  std::vector<std::string> log;
};

// --- FormWindow ---------------------------------------------------------------------------------

TEST(FormWindowTest, ClientAreaIsFixedOuterSizeLessFrameAndNeverMaximises) {
  struct Case {
    QSize outer;
    bool minimise;
    QSize client;
  };
  // The client area is the outer size less 6 in width and 32 in height: 749 x 335 gives 743 x 303,
  // and 468 x 401 gives 462 x 369. The second case also leaves out the minimise button.
  for (const Case& c : {Case{{749, 335}, true, {743, 303}}, Case{{468, 401}, false, {462, 369}}}) {
    FormWindow window(Gbk("系数关系设置"), c.outer, c.minimise);
    EXPECT_EQ(window.size(), c.client);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window.minimumSize(), c.client);
    EXPECT_EQ(window.maximumSize(), c.client);
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), c.minimise);
    EXPECT_EQ(window.windowTitle(), U("系数关系设置"));
    // This window lives on the stack and is neither shown nor closed here, so only the presence of
    // the attribute is checked. Closing it would make Qt delete an object it must not delete.
    EXPECT_TRUE(window.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(window.palette().color(QPalette::Window), ButtonFaceColor());
  }
}

TEST(FormWindowTest, ShowCentredPutsTheRealOuterFrameInTheScreenCentreAndActivates) {
  Form form;
  ShowActive(form.window);
  // The offscreen platform reports a frame of 2 pixels, not the 3 + 26 the design assumes.
  const QRect frame = form.window->frameGeometry();
  // The 743 x 303 client area plus 2 pixels on each side gives 747 x 307.
  ASSERT_EQ(frame.size(), QSize(747, 307));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Centring uses the outer frame and the whole screen, not the client area or the space left by
  // task bars. Centring the client area would put the frame 2 pixels too far up and left here.
  EXPECT_EQ(frame.topLeft(), QPoint((screen.width() - 747) / 2, (screen.height() - 307) / 2));
  EXPECT_TRUE(form.window->isActiveWindow());
}

TEST(FormWindowTest, EscClosesAndDeletesTheWindowWhereverTheFocusIs) {
  // Each kind of widget treats keys in its own way, so Esc is tried from a text editor, a button
  // and the grid. A fresh form is needed for each, because the key destroys the window.
  for (const char* focus : {"box", "button", "grid"}) {
    SCOPED_TRACE(focus);
    Form form;
    ShowActive(form.window);
    QWidget* target = std::string(focus) == "box"      ? form.box->Editor()
                      : std::string(focus) == "button" ? static_cast<QWidget*>(form.other)
                                                       : form.grid_view;
    target->setFocus();
    ASSERT_TRUE(target->hasFocus());
    Key(form.window, Qt::Key_Escape);
    // A window with delete-on-close is deleted through a posted event. Flushing that event type
    // here makes the deletion happen now, so that the pointer can be checked on the next line.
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
    // Moving the focus during setup may have logged "focus out". Clearing the log leaves just what
    // the two Enter keys cause.
    form.log.clear();
    Key(form.window, Qt::Key_Return);
    // The main Enter key and the keypad one are different Qt keys, and the keypad one also carries
    // its own modifier, so both are tried.
    Key(form.window, Qt::Key_Enter, Qt::KeypadModifier);
    // Two keys give exactly two entries. An "other" would mean that the focused button took the
    // key, and a "focus out" would mean that the click moved the focus away from the box.
    EXPECT_EQ(form.log, (std::vector<std::string>{"default", "default"}));
    EXPECT_TRUE(target->hasFocus());
    EXPECT_TRUE(form.default_button->isDefault());
  }
}

TEST(FormWindowTest, WithoutADefaultButtonEnterClicksNothingAndSpaceClicksTheFocusedButton) {
  Form form;
  ShowActive(form.window);
  form.other->setFocus();
  form.log.clear();
  // A Qt push button in a dialog can react to Enter merely because it has the focus. Here the log
  // must stay empty until Space, which does click the focused button.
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
  // Four steps close the circle: from the box to the two buttons, then the grid, then back to the
  // box. The spin and the disabled box were created between these widgets, so they would show up
  // here if Tab stopped at them.
  for (int step = 0; step < 4; ++step) {
    Key(form.window, Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(visited, (std::vector<QWidget*>{form.other, form.default_button, form.grid_view,
                                            form.box->Editor()}));
  // The mouse must not move the focus to either of them. The box reports the focus although the
  // widget holding it is the inner editor, as the last entry of the Tab walk shows.
  Click(form.spin);
  EXPECT_TRUE(form.box->hasFocus());
  Click(form.disabled_box);
  EXPECT_TRUE(form.box->hasFocus());
}

TEST(FormWindowTest, BringToFrontRestoresAMinimisedWindow) {
  Form form;
  ShowActive(form.window);
  // Minimising may take effect only after events are processed, so the test waits for it.
  // Otherwise BringToFront could run on a window that is not minimised yet.
  form.window->showMinimized();
  ASSERT_TRUE(WaitFor([&] { return form.window->isMinimized(); }));
  form.window->BringToFront();
  EXPECT_TRUE(
      WaitFor([&] { return !form.window->isMinimized() && form.window->isActiveWindow(); }));
}

TEST(FormWindowTest, AnImmovableWindowGoesBackOnceMovedAndAMovableOneStays) {
  for (bool movable : {false, true}) {
    SCOPED_TRACE(movable);
    Form form;
    form.window->SetMovable(movable);
    ShowActive(form.window);
    const QPoint placed = form.window->pos();
    form.window->move(placed + QPoint(40, 30));
    // Gives the window time to move itself back. In the movable run the same wait shows that no
    // such correction comes, and the window stays 40 right and 30 down.
    Wait(700);
    EXPECT_EQ(form.window->pos(), movable ? placed + QPoint(40, 30) : placed);
  }
}

// --- EditBox ------------------------------------------------------------------------------------

TEST(EditBoxTest, TypingFilterDropsRejectedCharactersButNotControlKeysOrPaste) {
  Form form;
  form.box->SetTypingFilter([](char32_t c) { return (c >= U'0' && c <= U'9') || c == U'-'; });
  ShowActive(form.window);
  form.box->setFocus();
  // The filter drops a, the point, the plus, the space and x, so "1a2.+ -3x" leaves "12-3".
  // Dropped characters do not stop the ones after them.
  Type(form.window, "1a2.+ -3x");
  EXPECT_EQ(form.box->Text(), "12-3");
  // The filter above would refuse a backspace character, yet the key still deletes the 3, so
  // control keys do not depend on what the filter answers.
  Key(form.window, Qt::Key_Backspace);
  EXPECT_EQ(form.box->Text(), "12-");
  QGuiApplication::clipboard()->setText(U("  42kg"));
  // The paste goes in at the cursor, after "12-", with its blanks and letters untouched. Code that
  // reads the box can therefore meet text that could not have been typed, and must cope with it.
  Key(form.window, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form.box->Text(), "12-  42kg");
  form.box->SetText(Gbk("中文abc"));
  EXPECT_EQ(form.box->Text(), Gbk("中文abc"));
}

TEST(EditBoxTest, TypingLimitStopsTypingButNeverShortensTheProgramsText) {
  Form form;
  // The limit counts typed characters: of "123456" the first four stay and the rest are dropped.
  form.box->SetTypingLimit(4);
  ShowActive(form.window);
  form.box->setFocus();
  Type(form.window, "123456");
  EXPECT_EQ(form.box->Text(), "1234");
  Key(form.window, Qt::Key_A, Qt::ControlModifier);  // select all: typing replaces it
  Type(form.window, "9");
  EXPECT_EQ(form.box->Text(), "9");
  form.box->SetText("1234567");
  EXPECT_EQ(form.box->Text(), "1234567");
  // 40000 characters are more than a QLineEdit holds by default, which is 32767. Without a raised
  // maximum length, the editor would cut the text short.
  const std::string long_text(40000, '7');
  form.box->SetText(long_text);
  EXPECT_EQ(form.box->Text(), long_text);
}

TEST(EditBoxTest, FocusOutRunsBeforeTheClickedButtonsHandler) {
  Form form;
  // Replaces the handler that Form installed. The press moves the focus and so runs this handler,
  // while the button's click comes with the release. "007" is thus already "7" when the click
  // handler reads the box.
  form.box->on_focus_out = [&] {
    form.log.push_back("focus out");
    form.box->SetText("7");  // what the handler writes is what the click sees
  };
  form.other->on_clicked = [&] { form.log.push_back("click sees " + form.box->Text()); };
  ShowActive(form.window);
  form.box->setFocus();
  Type(form.window, "007");
  Click(form.other);
  EXPECT_EQ(form.log, (std::vector<std::string>{"focus out", "click sees 7"}));
  EXPECT_TRUE(form.other->hasFocus());
}

TEST(EditBoxTest, SeveralLinesKeepCrLfWrapAtTheWidthAndRefuseTypingWhenReadOnly) {
  Form form;
  // The window passed in as parent owns the box, so the test does not delete it.
  auto* note = new EditBox(form.window, "编辑框1", QRect(11, 234, 440, 60), EditBox::kMultiLine);
  note->SetReadOnly(true);
  const std::string text =
      Gbk("系数关系备注：\r\n总揽件量×同城量系数=同城总量\r\n") + std::string(200, 'x');
  note->SetText(text);
  ShowActive(form.window);
  // The editor stores lines as separate blocks, so the CR LF pairs have to survive the way in and
  // out. The text must come back byte for byte.
  EXPECT_EQ(note->Text(), text);
  auto* editor = qobject_cast<QTextEdit*>(note->Editor());
  ASSERT_NE(editor, nullptr);
  // The last block is the run of x's, which has no blanks to break at. More than one layout line
  // shows that even such a run wraps, and this is also why no horizontal scroll bar is needed.
  EXPECT_GT(editor->document()->lastBlock().layout()->lineCount(), 1);  // 200 x's do not fit 440 px
  EXPECT_FALSE(editor->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(editor->verticalScrollBar()->isVisible());
  // A read-only box can still be given the focus, so the keys do reach it and must leave the text
  // alone. Selecting with the mouse stays possible, for example to copy the note.
  note->setFocus();
  Type(form.window, "abc");
  EXPECT_EQ(note->Text(), text);
  EXPECT_TRUE(editor->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST(EditBoxTest, ADropIsRefusedAndChangesNothing) {
  Form form;
  auto* note = new EditBox(form.window, "编辑框1", QRect(11, 234, 440, 60), EditBox::kMultiLine);
  ShowActive(form.window);
  const struct {
    const char* name;
    EditBox* box;
    QWidget* target;  // where the window system delivers a drop
  } cases[] = {
      {"one line", form.box, form.box->Editor()},
      {"several lines", note, qobject_cast<QTextEdit*>(note->Editor())->viewport()},
  };
  for (const auto& c : cases) {
    c.box->SetText("500");
    EXPECT_FALSE(c.target->acceptDrops()) << c.name;
    QMimeData dropped;
    dropped.setText(U("1e3kg"));
    const QPointF centre = QRectF(c.target->rect()).center();
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction | Qt::MoveAction, &dropped,
                          Qt::LeftButton, Qt::NoModifier);
    // Sent through the application, which offers a drag to the parents when the target takes no
    // drops. The refusal therefore covers the surrounding widgets as well.
    QApplication::sendEvent(c.target, &enter);
    EXPECT_FALSE(enter.isAccepted()) << c.name;
    QDropEvent drop(centre, Qt::CopyAction | Qt::MoveAction, &dropped, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(c.target, &drop);
    EXPECT_FALSE(drop.isAccepted()) << c.name;
    // The drop offers "1e3kg", so any insertion would change "500" visibly.
    EXPECT_EQ(c.box->Text(), "500") << c.name;
  }
}

TEST(EditBoxTest, ASetTextShowsFromItsFirstCharacter) {
  Form form;
  ShowActive(form.window);
  form.box->setFocus();
  // Typing leaves the cursor at 2, so the zero expected below has to come from SetText. With the
  // cursor left at the end of the long text, the box would scroll and hide its beginning.
  Type(form.window, "12");
  form.box->SetText("0.123456789012345678901234567890");
  EXPECT_EQ(form.box->CursorPosition(), 0);
  EXPECT_EQ(qobject_cast<QLineEdit*>(form.box->Editor())->cursorPosition(), 0);
}

TEST(EditBoxTest, ADisabledBoxDrawsGreyTextOnTheFaceUnlessItsColoursAreSet) {
  Form form;
  auto* coloured = new EditBox(form.window, "编辑框9", QRect(10, 60, 120, 20));
  coloured->SetTextColor(Qt::black);
  coloured->SetBackgroundColor(Qt::white);
  // Both boxes are disabled after their colours are settled. Colours that were set explicitly must
  // win in the disabled state too, where the plain box falls back to the grey text and the face
  // colour.
  for (EditBox* box : {form.box, coloured}) {
    box->SetText("2026");
    box->SetEnabled(false);
  }
  ShowActive(form.window);
  const QPalette plain = form.box->Editor()->palette();
  EXPECT_EQ(plain.color(QPalette::Disabled, QPalette::Text), QColor(109, 109, 109));
  EXPECT_EQ(plain.color(QPalette::Disabled, QPalette::Base), ButtonFaceColor());
  const QPalette set = coloured->Editor()->palette();
  EXPECT_EQ(set.color(QPalette::Disabled, QPalette::Text), QColor(Qt::black));
  EXPECT_EQ(set.color(QPalette::Disabled, QPalette::Base), QColor(Qt::white));
  // What is drawn: the darkest pixel of the plain box's text is the disabled-text grey.
  const QImage drawn = form.box->grab().toImage();
  // The palette only says what should be used, so the pixels are checked as well. Starting at 255,
  // the loop keeps the lowest grey value and leaves out two columns at each side, so that the
  // box's edges are not taken for text there.
  int darkest = 255;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 2; x < drawn.width() - 2; ++x)
      darkest = std::min(darkest, qGray(drawn.pixel(x, y)));
  }
  // The text colour 109, 109, 109 has a grey value of 109, inside the range 100 to 120. Black text
  // would fall well below it.
  EXPECT_LE(darkest, 120);
  EXPECT_GE(darkest, 100);
}

// --- Spin ---------------------------------------------------------------------------------------

TEST(SpinTest, EachClickRaisesOnePressWithoutTakingTheFocus) {
  Form form;
  std::vector<int> presses;
  form.spin->on_spin = [&](int v) { presses.push_back(v); };
  ShowActive(form.window);
  form.box->setFocus();
  // In the 20 pixel high spin, y = 4 lies on the upper arrow and y = 16 on the lower one. They
  // report 1 and -1, and two clicks on the same arrow count as two presses.
  Click(form.spin, QPoint(10, 4));
  Click(form.spin, QPoint(10, 4));
  Click(form.spin, QPoint(10, 16));
  EXPECT_EQ(presses, (std::vector<int>{1, 1, -1}));
  EXPECT_TRUE(form.box->hasFocus());
}

TEST(SpinTest, HoldingAnArrowRepeatsUntilReleasedAndPausesOffTheArrow) {
  Form form;
  std::vector<int> presses;
  form.spin->on_spin = [&](int v) { presses.push_back(v); };
  ShowActive(form.window);
  const QPoint down(10, 16);
  Press(form.spin, down);
  ASSERT_EQ(presses, std::vector<int>{-1});  // at once, on the press
  // Four presses mean that at least three repeats came from the held button alone, since no
  // further input is sent meanwhile.
  ASSERT_TRUE(WaitFor([&] { return presses.size() >= 4; }));
  MoveHeld(form.spin, QPoint(10, 4));  // onto the other arrow: no repeats
  // Lets the move take effect, along with a repeat that may already be due, before the count is
  // taken. Without this pause a late repeat could look like one raised off the arrow.
  Wait(50);
  const size_t paused = presses.size();
  Wait(700);
  EXPECT_EQ(presses.size(), paused);
  MoveHeld(form.spin, down);
  // Returning to the arrow with the button still down resumes the repeats. Asking for at least two
  // new presses shows that repeating goes on, rather than one press being raised on re-entry.
  ASSERT_TRUE(WaitFor([&] { return presses.size() > paused + 1; }));
  Release(form.spin, down);
  const size_t released = presses.size();
  Wait(700);
  EXPECT_EQ(presses.size(), released);
  // Every press is -1, so passing over the upper arrow with the button held did not raise a 1
  // either.
  EXPECT_EQ(presses, std::vector<int>(presses.size(), -1));
}

// --- EGridView ----------------------------------------------------------------------------------

int DarkPixels(const QImage& image, const QRect& area) {
  // Counts pixels with a grey value below 100. A QRect's bottom and right are its last pixels, not
  // one past them, hence the inclusive loops.
  int dark = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) dark += qGray(image.pixel(x, y)) < 100;
  }
  return dark;
}

TEST(EGridViewTest, TellsTheModelItsWidthAndDrawsFixedAndPlainCells) {
  Form form;
  // Checked before the window is shown: attaching the view is enough to give the model its width
  // of 720, with no layout or paint needed.
  EXPECT_EQ(form.grid.Width(), 720);
  ShowActive(form.window);
  const QImage image = form.grid_view->viewport()->grab().toImage();
  // CellRect takes the row first and answers in viewport coordinates, so it can index an image of
  // the viewport directly. Row 0 and column 0 are the fixed cells and have the face colour; the
  // others are white.
  EXPECT_EQ(QColor(image.pixel(form.grid_view->CellRect(0, 1).center())), ButtonFaceColor());
  EXPECT_EQ(QColor(image.pixel(form.grid_view->CellRect(1, 0).center())), ButtonFaceColor());
  EXPECT_EQ(QColor(image.pixel(form.grid_view->CellRect(1, 1).center())), QColor(Qt::white));
  // With columns 60 wide and rows 24 high, row 2 and column 3 start at x = 3 * 60 = 180 and y = 2
  // * 24 = 48.
  EXPECT_EQ(form.grid_view->CellRect(2, 3), QRect(180, 48, 60, 24));  // default widths and heights
}

TEST(EGridViewTest, RepaintsWithTheNewTextWhenTheModelChanges) {
  Form form;
  ShowActive(form.window);
  int paints = 0;
  struct PaintCounter : QObject {
    int* count;
    explicit PaintCounter(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++*count;
      // Returning false passes the event on, so the viewport still paints itself while being
      // counted.
      return false;
    }
  } counter(&paints);
  form.grid_view->viewport()->installEventFilter(&counter);
  const QRect cell = form.grid_view->CellRect(1, 1);
  // The cell's edge pixels are left out, so that a line drawn there is not counted as text. An
  // empty cell must give zero, or the count after the change would prove nothing.
  EXPECT_EQ(DarkPixels(form.grid_view->viewport()->grab().toImage(), cell.adjusted(1, 1, -2, -2)),
            0);

  // The test changes only the model and makes no call on the view, so new strokes in the cell show
  // that the view draws from the model's current data.
  form.grid.SetCellData(1, 1, EGrid::kTextCell, Gbk("统计"));
  EXPECT_TRUE(WaitFor([&] { return paints > 0; }));
  EXPECT_GT(DarkPixels(form.grid_view->viewport()->grab().toImage(), cell.adjusted(1, 1, -2, -2)),
            10);
}

TEST(EGridViewTest, ScrollsHorizontallyWhenColumnsAreWiderKeepingTheFixedColumn) {
  Form form;
  ShowActive(form.window);
  EXPECT_FALSE(form.grid_view->horizontalScrollBar()->isVisible());  // 5 x 60 fits in 720

  form.grid.SetColumnCount(15);
  // The columns now need 50 + 14 * 93 = 1352 pixels, far more than the 720 of the view, so a
  // scroll bar has to appear.
  for (int column = 1; column < 15; ++column) form.grid.SetColumnWidth(column, 93);
  form.grid.SetColumnWidth(0, 50);
  ASSERT_TRUE(WaitFor([&] { return form.grid_view->horizontalScrollBar()->isVisible(); }));
  QScrollBar* bar = form.grid_view->horizontalScrollBar();
  // The bar counts in pixels, and its maximum is the part of the 1352 that does not fit in the
  // viewport. At that value the last column ends at the right edge.
  EXPECT_EQ(bar->maximum(), 50 + 14 * 93 - form.grid_view->viewport()->width());
  // Column 2 starts at 50 + 93 = 143. After scrolling by 60 it starts at 83, while the fixed
  // column 0 stays at 0. CellRect therefore gives the place where a cell is drawn now, not its
  // place in the whole table.
  const int before = form.grid_view->CellRect(0, 2).left();
  bar->setValue(60);
  EXPECT_EQ(form.grid_view->CellRect(0, 0).left(), 0);
  EXPECT_EQ(form.grid_view->CellRect(0, 2).left(), before - 60);
}

TEST(EGridViewTest, OutlivingModelIgnoresChangesOnceTheViewIsGone) {
  // Declared outside the inner block, so the model lives longer than the view attached to it. The
  // view has to detach itself when destroyed, or the change below would notify an object that no
  // longer exists.
  EGrid grid;
  {
    EGridView view(nullptr, "高级表格1", QRect(0, 0, 200, 100));
    view.SetModel(&grid);
  }
  EXPECT_TRUE(
      grid.SetCellData(1, 1, EGrid::kTextCell, std::string("x")));  // must not reach the dead view
}

// --- Labels, picture box and status bar ----------------------------------------------------------

TEST(PaintTest, GradientLabelRunsFromStartThroughWhiteToEnd) {
  Form form;
  auto* strip = new Label(form.window, "标签3", QRect(0, 58, 744, 16));
  strip->SetGradient(QColor(0, 64, 0), QColor(128, 224, 0));
  ShowActive(form.window);
  const QImage image = strip->grab().toImage();
  // A pixel's centre does not fall exactly on a colour stop, so a small difference is allowed. Red
  // climbs from 0 to 255 over 372 pixels, about 0.7 a pixel, so 3 levels allow for an offset of a
  // few pixels there.
  const auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
  };
  EXPECT_TRUE(near(image.pixel(0, 8), QColor(0, 64, 0)));
  // 372 is half of the 744 pixel width, where the run to white ends and the run to the second
  // colour begins.
  EXPECT_TRUE(near(image.pixel(372, 8), Qt::white));
  EXPECT_TRUE(near(image.pixel(743, 8), QColor(128, 224, 0)));
}

TEST(PaintTest, PicBoxDrawsTheImageTopLeftAndTheFillBehindATransparentLabel) {
  Form form;
  auto* banner = new PicBox(form.window, "图片框1", QRect(0, 0, 744, 66));
  // A picture 4 wide and 3 high with three bytes a pixel, 36 bytes in all. Setting the first byte
  // of each of the 12 pixels to 255 makes them pure red.
  RgbImage red{4, 3, std::vector<uint8_t>(4 * 3 * 3, 0)};
  for (size_t pixel = 0; pixel < 12; ++pixel) red.rgb[pixel * 3] = 255;
  banner->SetPicture(red);
  banner->SetFillColor(QColor(0, 128, 0));
  // The label is a child of the picture box, so grabbing the banner draws both, and what shows
  // through the label is the banner's own fill.
  auto* title = new TransLabel(banner, "透明标签3", QRect(255, 17, 440, 30));
  title->SetText(Gbk("物流寄递企业统计月报表"));
  title->SetFont(SongFont(24));
  title->SetTextColor(Qt::white);
  ShowActive(form.window);
  const QImage image = banner->grab().toImage();
  // (3, 2) is the picture's last pixel, and (4, 2) lies just right of it. Red followed by the fill
  // shows that the picture is neither stretched nor repeated.
  EXPECT_EQ(QColor(image.pixel(3, 2)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(image.pixel(4, 2)), QColor(0, 128, 0));
  EXPECT_EQ(QColor(image.pixel(690, 18)), QColor(0, 128, 0));  // inside the label, no text there
  int whitish = 0;  // the title's strokes; the fill has no red at all
  for (int y = 17; y < 47; ++y) {
    // The loops cover exactly the label's area. With no red in the fill, a red value above 160 can
    // only come from the white text, and the threshold also takes in many of its softened edges.
    for (int x = 255; x < 695; ++x) whitish += qRed(image.pixel(x, y)) > 160;
  }
  EXPECT_GT(whitish, 200);
}

TEST(PaintTest, StatusBarPanesEndAtTheirEdgesAndTheLastAtTheBar) {
  Form form;
  auto* bar = new StatusBar(form.window, "状态条1", QRect(0, 283, 743, 20));
  // Three edges but two texts: the third pane exists and stays empty. The numbers are right edges
  // measured from the bar's left, not widths.
  bar->SetPanes({300, 600, 800}, {Gbk("欢迎使用 Lorvane"), "second"});
  // There is no pane 3, so the call must change nothing, and reading that pane gives an empty
  // text.
  bar->SetPaneText(3, "ignored");
  EXPECT_EQ(bar->PaneRect(0), QRect(0, 0, 300, 20));
  // A QRect's right is its last pixel, so the edge 600 gives 599. The edge 800 lies beyond the 743
  // pixel bar, so the last pane is cut off at 742.
  EXPECT_EQ(bar->PaneRect(1).right(), 599);
  EXPECT_EQ(bar->PaneRect(2).right(), 742);
  EXPECT_EQ(bar->PaneText(0), Gbk("欢迎使用 Lorvane"));
  EXPECT_EQ(bar->PaneText(1), "second");
  EXPECT_EQ(bar->PaneText(2), "");
  EXPECT_EQ(bar->PaneText(3), "");
}

// --- fonts and texts ----------------------------------------------------------------------------

TEST(ApplicationTest, FontsResolveToTheInstalledCjkFacesAtTheirPixelHeights) {
  EXPECT_EQ(QApplication::font(), DefaultGuiFont());
  // QFontInfo reports the face that Qt really picked, while a QFont only holds what was asked for.
  // These checks therefore need both Chinese fonts installed on the machine that runs them.
  EXPECT_EQ(QFontInfo(DefaultGuiFont()).family(), U("WenQuanYi Micro Hei"));
  EXPECT_EQ(QFontInfo(DefaultGuiFont()).pixelSize(), 12);
  EXPECT_EQ(QFontInfo(MessageFont()).pixelSize(), 12);
  const QFontInfo song(SongFont(24));
  EXPECT_EQ(song.family(), U("AR PL UMing CN"));
  EXPECT_EQ(song.pixelSize(), 24);
  // A font requested by the Chinese name must end up at the same installed face as SongFont, even
  // when it is created without that helper.
  EXPECT_EQ(QFontInfo(QFont(U("宋体"))).family(), U("AR PL UMing CN"));
  // Small Song text is drawn in solid strokes; the large titles stay anti-aliased.
  for (int height : {12, 16})
    EXPECT_TRUE(SongFont(height).styleStrategy() & QFont::NoAntialias) << height;
  for (int height : {19, 24})
    EXPECT_FALSE(SongFont(height).styleStrategy() & QFont::NoAntialias) << height;
  EXPECT_EQ(ToQString(Gbk("中文")), U("中文"));
  EXPECT_EQ(FromQString(U("系数×")), Gbk("系数×"));
}

TEST(ApplicationTest, WorkFromAnotherThreadRunsOnTheUiThreadWhileTheCallerWaits) {
  // Tells the UI thread that the worker is finished. It is atomic because both threads use it at
  // the same time; the worker's other result is read only after the join.
  std::atomic<bool> done = false;
  QThread* ran_on = nullptr;
  bool finished_before_return = false;
  std::thread worker([&] {
    bool finished = false;
    // Capturing the worker's local by reference works only because the call does not return until
    // the function has run.
    RunOnUiThread([&] {
      ran_on = QThread::currentThread();
      finished = true;
    });
    finished_before_return = finished;
    done = true;
  });
  // This thread has to keep its event loop running, because the posted work can run nowhere else.
  // Joining first would leave both threads waiting for each other.
  EXPECT_TRUE(WaitFor([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(ran_on, qApp->thread());
  EXPECT_TRUE(finished_before_return);
}

TEST(ApplicationTest, MessageBoxIsAnApplicationModalWarningWithOneOkButton) {
  QString title, text;
  // The starting values differ from the expected ones, so the checks below also fail if the answer
  // never runs.
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  Qt::WindowModality modality = Qt::NonModal;
  qsizetype buttons = 0;
  bool has_parent = true;
  AnswerNextModal([&](QWidget* modal) {
    // The properties are copied out while the box is open, since it may be gone once
    // ShowMessageBox returns. The click ends the box's event loop and lets that call go on.
    auto* box = static_cast<QMessageBox*>(modal);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    modality = box->windowModality();
    buttons = box->buttons().size();
    has_parent = box->parentWidget() != nullptr;
    box->button(QMessageBox::Ok)->click();
  });
  // The call blocks until the box is answered, so the answer had to be arranged first.
  EXPECT_EQ(ShowMessageBox(Gbk("请输入揽收总量"), kMbIconExclamation, Gbk("提示")), 0);
  EXPECT_EQ(title, U("提示"));
  EXPECT_EQ(text, U("请输入揽收总量"));
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(modality, Qt::ApplicationModal);
  EXPECT_EQ(buttons, 1);
  EXPECT_FALSE(has_parent);
}

// Qt's own words come from its Chinese translation, and the buttons carry no icons.
TEST(ApplicationTest, SaveDialogAndMessageBoxSpeakChineseWithoutButtonIcons) {
  QString save_text, cancel_text, ok_text;
  bool icons = true;
  // The hook is called with the dialog while it is open. It must end the dialog itself, here with
  // reject, or ShowCommonDialog would not return.
  QtCommonDlg::SetDialogOpenedHookForTesting([&](QFileDialog* file_dialog) {
    // "buttonBox" is the object name that Qt's own, non-native file dialog gives to its button
    // row.
    auto* buttons = file_dialog->findChild<QDialogButtonBox*>(U("buttonBox"));
    save_text = buttons->button(QDialogButtonBox::Save)->text();
    cancel_text = buttons->button(QDialogButtonBox::Cancel)->text();
    icons = !buttons->button(QDialogButtonBox::Save)->icon().isNull() ||
            !buttons->button(QDialogButtonBox::Cancel)->icon().isNull();
    file_dialog->reject();
  });
  QtCommonDlg save;
  save.dialog_type = 1;
  save.filter = Gbk("EXCEL文件|*.XLS");
  EXPECT_FALSE(save.ShowCommonDialog());
  // The hook is static and holds references to this test's locals, so it has to be cleared before
  // they go out of scope.
  QtCommonDlg::SetDialogOpenedHookForTesting(nullptr);
  EXPECT_EQ(save_text, U("保存(&S)"));  // drawn 保存(S), its access key after the word
  EXPECT_EQ(cancel_text, U("取消"));
  EXPECT_FALSE(icons);

  bool ok_icon = true;
  QMessageBox::Icon box_icon = QMessageBox::NoIcon;
  AnswerNextModal([&](QWidget* modal) {
    auto* box = static_cast<QMessageBox*>(modal);
    ok_text = box->button(QMessageBox::Ok)->text();
    ok_icon = !box->button(QMessageBox::Ok)->icon().isNull();
    box_icon = box->icon();
    box->button(QMessageBox::Ok)->click();
  });
  ShowMessageBox(Gbk("请输入揽收总量"), kMbIconExclamation, Gbk("提示"));
  EXPECT_EQ(ok_text, U("确定"));
  EXPECT_FALSE(ok_icon);
  EXPECT_EQ(box_icon, QMessageBox::Warning);  // the box keeps its own icon
}

// --- QtCommonDlg --------------------------------------------------------------------------------

class CommonDlgTest : public ::testing::Test {
 protected:
  CommonDlgTest() {
    dialog.dialog_type = 1;
    dialog.filter = Gbk("EXCEL文件|*.XLS");
    dialog.default_extension = ".xls";
  }
  // Runs even when an assertion ends a test early. The hook is shared by all dialogs and refers to
  // locals of the finished test, so leaving it in place could let a later dialog call into dead
  // variables.
  ~CommonDlgTest() override { QtCommonDlg::SetDialogOpenedHookForTesting(nullptr); }

  // Types `name` into the open dialog and presses its Save button.
  static void TypeAndAccept(QFileDialog* file_dialog, const QString& name) {
    // Both children are found by the names Qt gives them in its own dialog. The checks stop here
    // if either is absent, rather than using a null pointer.
    auto* name_edit = file_dialog->findChild<QLineEdit*>(U("fileNameEdit"));
    auto* buttons = file_dialog->findChild<QDialogButtonBox*>(U("buttonBox"));
    ASSERT_NE(name_edit, nullptr);
    ASSERT_NE(buttons, nullptr);
    name_edit->setText(name);
    QPushButton* save = buttons->button(QDialogButtonBox::Save);
    ASSERT_NE(save, nullptr);
    // Clicking a disabled button does nothing, so this would otherwise show up later as a dialog
    // that never closes.
    ASSERT_TRUE(save->isEnabled());
    // Can block: if Qt asks a question or shows a warning, the click returns only after that box
    // is answered. A caller that expects one must arrange AnswerNextModal beforehand.
    save->click();
  }

  // Declared before the folder, which is initialised from its path; members are initialised in the
  // order of their declaration.
  testing::ScratchDirectory scratch{false};
  QString folder = QString::fromStdString(scratch.path());
  QtCommonDlg dialog;
};

TEST_F(CommonDlgTest, ANameTypedWithoutExtensionGetsXlsUnderTheOneSelectedFilter) {
  QStringList filters;
  QString selected, title;
  QtCommonDlg::SetDialogOpenedHookForTesting([&](QFileDialog* file_dialog) {
    filters = file_dialog->nameFilters();
    selected = file_dialog->selectedNameFilter();
    title = file_dialog->windowTitle();
    EXPECT_TRUE(file_dialog->isVisible());
    EXPECT_TRUE(file_dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_TRUE(file_dialog->testOption(QFileDialog::HideNameFilterDetails));
    auto* types = file_dialog->findChild<QComboBox*>(U("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    // The pattern is hidden, so the list shows just the label, although the filter itself still
    // holds "(*.XLS)".
    EXPECT_EQ(types->currentText(), U("EXCEL文件"));
    EXPECT_EQ(file_dialog->acceptMode(), QFileDialog::AcceptSave);
    TypeAndAccept(file_dialog, folder + U("/report"));
  });
  ASSERT_TRUE(dialog.ShowCommonDialog());
  // The typed name has no extension, so the default ".xls" is added in lower case. The upper-case
  // pattern of the filter does not decide the ending.
  EXPECT_EQ(dialog.file_name, scratch.Join("report.xls"));
  EXPECT_EQ(filters, QStringList{U("EXCEL文件 (*.XLS)")});
  EXPECT_EQ(selected, U("EXCEL文件"));  // the entry shows its label alone
  EXPECT_NE(title, U(""));              // Qt's own default, not one of ours
}

TEST_F(CommonDlgTest, FileNameIsAFileSystemPathNotAGbkText) {
  // A Chinese name must reach the file system in its own encoding (UTF-8 here), both ways.
  QtCommonDlg::SetDialogOpenedHookForTesting(
      [&](QFileDialog* file_dialog) { TypeAndAccept(file_dialog, folder + U("/月报")); });
  ASSERT_TRUE(dialog.ShowCommonDialog());
  EXPECT_EQ(dialog.file_name, scratch.Join("月报.xls"));

  // The second dialog starts from the file_name left by the first, a full path, and shows only its
  // last part. A wrong encoding on the way back in would garble that name.
  QString proposed;
  QtCommonDlg::SetDialogOpenedHookForTesting([&](QFileDialog* file_dialog) {
    proposed = file_dialog->findChild<QLineEdit*>(U("fileNameEdit"))->text();
    file_dialog->reject();
  });
  EXPECT_FALSE(dialog.ShowCommonDialog());
  EXPECT_EQ(proposed, U("月报.xls"));
}

TEST_F(CommonDlgTest, CancelReturnsFalseAndKeepsTheProposedName) {
  dialog.file_name = scratch.Join("last.xls");
  QString proposed;
  QtCommonDlg::SetDialogOpenedHookForTesting([&](QFileDialog* file_dialog) {
    proposed = file_dialog->findChild<QLineEdit*>(U("fileNameEdit"))->text();
    file_dialog->reject();
  });
  EXPECT_FALSE(dialog.ShowCommonDialog());
  EXPECT_EQ(proposed, U("last.xls"));
  // Cancelling must leave the field alone, so that the next dialog can propose the same name
  // again.
  EXPECT_EQ(dialog.file_name, scratch.Join("last.xls"));
}

TEST_F(CommonDlgTest, AnExistingFileIsReplacedOnlyAfterConfirmation) {
  testing::WriteAll(scratch.Join("old.xls"), "x");
  // "No" runs first: the file dialog stays open and has to be rejected, which gives false. "Yes"
  // closes it and gives true. In both runs the typed "old" has to gain its extension first, or it
  // would not match the existing old.xls.
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    bool still_open = false;
    QtCommonDlg::SetDialogOpenedHookForTesting([&](QFileDialog* file_dialog) {
      // Arranged before the click, which blocks in the question. The file dialog is itself modal
      // but not a message box, so the poll passes over it and waits for the question.
      AnswerNextModal([confirm](QWidget* box) {
        static_cast<QMessageBox*>(box)
            ->button(confirm ? QMessageBox::Yes : QMessageBox::No)
            ->click();
      });
      TypeAndAccept(file_dialog, folder + U("/old"));
      still_open = file_dialog->isVisible();
      if (still_open) file_dialog->reject();
    });
    EXPECT_EQ(dialog.ShowCommonDialog(), confirm);
    EXPECT_EQ(still_open, !confirm);
  }
  EXPECT_EQ(dialog.file_name, scratch.Join("old.xls"));
}

TEST_F(CommonDlgTest, ANameInAFolderThatDoesNotExistIsRefused) {
  bool still_open = false;
  QString warning;
  QtCommonDlg::SetDialogOpenedHookForTesting([&](QFileDialog* file_dialog) {
    AnswerNextModal([&](QWidget* box) {
      warning = static_cast<QMessageBox*>(box)->text();
      // Closes the warning only. The file dialog behind it is still open, and the reject further
      // down is what lets ShowCommonDialog return.
      static_cast<QMessageBox*>(box)->accept();
    });
    TypeAndAccept(file_dialog, folder + U("/missing/report"));
    still_open = file_dialog->isVisible();
    file_dialog->reject();
  });
  EXPECT_FALSE(dialog.ShowCommonDialog());
  EXPECT_TRUE(still_open);
  // The warning has to mention the typed path, so an unrelated box would not satisfy the test.
  EXPECT_TRUE(warning.contains(U("missing")));
}

TEST_F(CommonDlgTest, ThePatternMatchesFilesInAnyLetterCase) {
  for (const char* name : {"a.xls", "b.XLS", "c.Xls", "d.txt"})
    testing::WriteAll(scratch.Join(name), "x");
  QStringList shown;
  QtCommonDlg::SetDialogOpenedHookForTesting([&](QFileDialog* file_dialog) {
    // No file name is proposed in this test, so the dialog has to be sent to the scratch folder
    // explicitly.
    file_dialog->setDirectory(folder);
    auto* list = file_dialog->findChild<QListView*>(U("listView"));
    ASSERT_NE(list, nullptr);
    // Qt's file system model reads a folder in the background, so the rows arrive some time after
    // the directory is set.
    WaitFor([&] { return list->model()->rowCount(list->rootIndex()) >= 3; });
    Wait(100);  // let the folder finish loading, d.txt included if it were to show
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
      const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
      // A file system model can also keep filtered-out files as greyed rows. Only rows that are
      // both visible and enabled count as offered to the user.
      if (!list->isRowHidden(row) && (list->model()->flags(index) & Qt::ItemIsEnabled)) {
        shown.append(index.data().toString());
      }
    }
    file_dialog->reject();
  });
  dialog.ShowCommonDialog();
  // Sorted so that the comparison does not depend on the order in which the dialog lists the
  // files.
  shown.sort();
  EXPECT_EQ(shown, (QStringList{U("a.xls"), U("b.XLS"), U("c.Xls")}));
}

TEST_F(CommonDlgTest, AnyOtherDialogTypeShowsNothing) {
  bool opened = false;
  QtCommonDlg::SetDialogOpenedHookForTesting([&](QFileDialog* file_dialog) {
    opened = true;
    // Not expected to run. If a dialog did open, rejecting it lets the test fail on the flag
    // instead of hanging.
    file_dialog->reject();
  });
  dialog.dialog_type = 0;
  EXPECT_FALSE(dialog.ShowCommonDialog());
  EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace lorvane

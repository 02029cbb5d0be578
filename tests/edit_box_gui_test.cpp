// EditBox: typing, its filter and limit, the focus-out report, several lines, drops and colours.
#include "platform/widgets/edit_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>
#include <string>
#include <vector>

#include "gui_support.h"
#include "platform/gbk.h"
#include "platform/widgets/fonts.h"

namespace lorvane {
namespace {

using namespace lorvane::testing;

TEST(EditBoxTest, TypingFilterDropsRejectedCharactersButNotControlKeysOrPaste) {
  Form form;
  // Digits and the minus sign pass, so of "1a2.+ -3x" only "12-3" remains.
  form.box->SetTypingFilter([](char32_t c) { return (c >= U'0' && c <= U'9') || c == U'-'; });
  ShowActive(form.window);
  form.box->setFocus();
  Type(form.window, "1a2.+ -3x");
  EXPECT_EQ(form.box->Text(), "12-3");
  // Backspace arrives with a control character as its text, which the filter function would
  // reject; it has to work all the same.
  Key(form.window, Qt::Key_Backspace);
  EXPECT_EQ(form.box->Text(), "12-");
  // Puts the cursor before the "1", so that Delete turns "12-" into "2-".
  Key(form.window, Qt::Key_Home);
  // Delete comes from X11 with the text DEL, a control character like Backspace's.
  QTest::sendKeyEvent(QTest::Click, form.window->windowHandle(), Qt::Key_Delete, U("\x7f"),
                      Qt::NoModifier);
  EXPECT_EQ(form.box->Text(), "2-");
  Key(form.window, Qt::Key_End);
  // Blanks and letters that typing would drop: a paste goes in whole, at the end where the cursor
  // stands.
  QGuiApplication::clipboard()->setText(U("  42kg"));
  Key(form.window, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form.box->Text(), "2-  42kg");
  // Text set by the program does not pass through the filter either.
  form.box->SetText(Gbk("中文abc"));
  EXPECT_EQ(form.box->Text(), Gbk("中文abc"));
}

TEST(EditBoxTest, TypingLimitStopsTypingButNeverShortensTheProgramsText) {
  Form form;
  // The limit holds for what the user enters; SetText below goes past it twice.
  form.box->SetTypingLimit(4);
  ShowActive(form.window);
  form.box->setFocus();
  Type(form.window, "123456");
  EXPECT_EQ(form.box->Text(), "1234");
  Key(form.window, Qt::Key_A, Qt::ControlModifier);  // select all: typing replaces it
  Type(form.window, "9");
  EXPECT_EQ(form.box->Text(), "9");
  QInputMethodEvent commit;  // several characters at once: as many as fit
  commit.setCommitString(U("5678"));
  // The box holds "9" and has room for three more, so "567" is taken and the "8" dropped; the
  // commit is not refused as a whole.
  QApplication::sendEvent(form.box->Editor(), &commit);
  EXPECT_EQ(form.box->Text(), "9567");
  form.box->SetText("1234567");
  EXPECT_EQ(form.box->Text(), "1234567");
  // Longer than the 32767 characters a QLineEdit allows by default, so the box must not leave that
  // default to cut the text.
  const std::string long_text(40000, '7');
  form.box->SetText(long_text);
  EXPECT_EQ(form.box->Text(), long_text);
}

// Both handlers write to one log, which gives their order as well as what the click finds in the
// box.
TEST(EditBoxTest, FocusOutRunsBeforeTheClickedButtonsHandler) {
  Form form;
  form.box->on_focus_out = [&] {
    form.log.push_back("focus out");
    form.box->SetText("7");  // what the handler writes is what the click sees
  };
  form.other->on_clicked = [&] { form.log.push_back("click sees " + form.box->Text()); };
  ShowActive(form.window);
  form.box->setFocus();
  Type(form.window, "007");
  // Taking the focus from the box runs on_focus_out, which turns "007" into "7"; only then does
  // the click handler read the text.
  Click(form.other);
  EXPECT_EQ(form.log, (std::vector<std::string>{"focus out", "click sees 7"}));
  // The button has to take the focus when clicked, or the box would not lose it and its handler
  // would not run.
  EXPECT_TRUE(form.other->hasFocus());
}

TEST(EditBoxTest, SeveralLinesKeepCrLfWrapAtTheWidthAndRefuseTypingWhenReadOnly) {
  Form form;
  auto* note = new EditBox(form.window, "编辑框1", QRect(11, 234, 440, 60), EditBox::kMultiLine);
  note->SetReadOnly(true);
  // The line ends must come back as CR LF, although a QTextDocument keeps its lines as blocks
  // without them. The x's have no blank among them, so wrapping has to break inside the word.
  const std::string text =
      Gbk("系数关系备注：\r\n总揽件量×同城量系数=同城总量\r\n") + std::string(200, 'x');
  note->SetText(text);
  // Shown before the checks below, because the line count and the scroll bars depend on a finished
  // layout.
  ShowActive(form.window);
  EXPECT_EQ(note->Text(), text);
  auto* editor = qobject_cast<QTextEdit*>(note->Editor());
  ASSERT_NE(editor, nullptr);
  // The last block is the run of x's; more than one line in it means that it was wrapped.
  EXPECT_GT(editor->document()->lastBlock().layout()->lineCount(), 1);  // 200 x's do not fit 440 px
  EXPECT_FALSE(editor->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(editor->verticalScrollBar()->isVisible());
  note->setFocus();
  Type(form.window, "abc");
  EXPECT_EQ(note->Text(), text);
  // Read-only still leaves the text open to selection with the mouse.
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
    // Entering and dropping are sent separately, both offering copy and move, so that a refusal is
    // checked at each stage and the text after both.
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction | Qt::MoveAction, &dropped,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c.target, &enter);
    EXPECT_FALSE(enter.isAccepted()) << c.name;
    QDropEvent drop(centre, Qt::CopyAction | Qt::MoveAction, &dropped, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(c.target, &drop);
    EXPECT_FALSE(drop.isAccepted()) << c.name;
    EXPECT_EQ(c.box->Text(), "500") << c.name;
  }
}

TEST(EditBoxTest, ASetTextShowsFromItsFirstCharacter) {
  Form form;
  ShowActive(form.window);
  form.box->setFocus();
  // Leaves the cursor at 2, so the 0 below can only come from SetText.
  Type(form.window, "12");
  // A line edit scrolls to keep its cursor in view, so a long text shows its beginning only with
  // the cursor at the front.
  form.box->SetText("0.123456789012345678901234567890");
  EXPECT_EQ(form.box->CursorPosition(), 0);
  // Asks the Qt editor as well, in case the box's own answer and the real cursor differ.
  EXPECT_EQ(qobject_cast<QLineEdit*>(form.box->Editor())->cursorPosition(), 0);
}

TEST(EditBoxTest, ADisabledBoxDrawsGreyTextOnTheFaceUnlessItsColoursAreSet) {
  Form form;
  auto* coloured = new EditBox(form.window, "编辑框9", QRect(10, 60, 120, 20));
  // The colours are set before the box is disabled and must outlast that: disabling may not put
  // the greys over them.
  coloured->SetTextColor(Qt::black);
  coloured->SetBackgroundColor(Qt::white);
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
  int darkest = 255;
  for (int y = 0; y < drawn.height(); ++y) {
    // Two columns at each side are left out, so the box's left and right edges do not count as
    // text.
    for (int x = 2; x < drawn.width() - 2; ++x)
      darkest = std::min(darkest, qGray(drawn.pixel(x, y)));
  }
  // The bounds enclose the grey of 109. Above 120 the text would be missing or too pale; below 100
  // it would be drawn darker than disabled text, as in the black of an enabled box.
  EXPECT_LE(darkest, 120);
  EXPECT_GE(darkest, 100);
}

}  // namespace
}  // namespace lorvane

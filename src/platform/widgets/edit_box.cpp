#include "platform/widgets/edit_box.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QResizeEvent>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QTextOption>
#include <limits>

#include "platform/widgets/fonts.h"
#include "platform/widgets/services.h"
#include "platform/widgets/text_conversion.h"

namespace lorvane {
namespace {

const QColor kDisabledTextColor(109, 109, 109);

qsizetype CodePoints(const QString& text) { return text.toUcs4().size(); }

// Ctrl, Alt or Meta with a key is a command (copy, paste, a mnemonic), never a typed character,
// whatever text the window system attaches to it.
bool IsChord(const QKeyEvent& event) {
  return (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
}

}  // namespace

// The typing rules and the focus-out report, the same for both kinds of editor; each kind
// says how long its text would be without the selection a typed character replaces.
// A drop is refused: dropped text would arrive without the focus, so no focus-out rewrite
// would follow it. Text reaches the box only by typing, by pasting into the focused box, or
// from the program.
template <typename Editor>
class EditBox::TypingEditor : public Editor {
 public:
  explicit TypingEditor(EditBox* box) : Editor(box), box_(box) { this->setAcceptDrops(false); }

 protected:
  virtual qsizetype LengthWithoutSelection() const = 0;

  // A key is taken with its text whole, or dropped.
  void keyPressEvent(QKeyEvent* event) override {
    if (!this->isReadOnly() && !IsChord(*event) &&
        box_->TakenOfTyped(event->text(), LengthWithoutSelection()) != event->text()) {
      event->accept();
      return;
    }
    Editor::keyPressEvent(event);
  }
  // An input method commits several characters at once, a phrase or a composed sequence: the
  // box takes those of them it would take typed one by one, and the caret ends after them. The
  // composition itself goes on.
  void inputMethodEvent(QInputMethodEvent* event) override {
    if (!this->isReadOnly()) {
      const QString taken = box_->TakenOfTyped(event->commitString(), LengthWithoutSelection());
      if (taken != event->commitString()) {
        event->setCommitString(taken, event->replacementStart(), event->replacementLength());
      }
    }
    Editor::inputMethodEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    Editor::focusOutEvent(event);
    box_->FocusLost(event->reason());
  }
  void dragEnterEvent(QDragEnterEvent* event) override { event->ignore(); }
  void dragMoveEvent(QDragMoveEvent* event) override { event->ignore(); }
  void dropEvent(QDropEvent* event) override { event->ignore(); }

 private:
  EditBox* box_;
};

class EditBox::LineEditor : public EditBox::TypingEditor<QLineEdit> {
 public:
  explicit LineEditor(EditBox* box) : TypingEditor(box) {
    // The default of 32767 would cut a longer text that the program writes.
    setMaxLength(std::numeric_limits<int>::max());
  }

 protected:
  qsizetype LengthWithoutSelection() const override {
    return CodePoints(text()) - CodePoints(selectedText());
  }
};

class EditBox::NoteEditor : public EditBox::TypingEditor<QTextEdit> {
 public:
  explicit NoteEditor(EditBox* box) : TypingEditor(box) {
    setLineWrapMode(QTextEdit::WidgetWidth);
    setAcceptRichText(false);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setTabChangesFocus(true);
    viewport()->setAcceptDrops(false);
    // Ten lines at the font's height fill a 122-pixel note: no margin above or below them.
    document()->setDocumentMargin(0);
    QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    frame.setLeftMargin(2);
    frame.setRightMargin(2);
    document()->rootFrame()->setFrameFormat(frame);
  }

 protected:
  qsizetype LengthWithoutSelection() const override {
    return CodePoints(toPlainText()) - CodePoints(textCursor().selectedText());
  }
};

EditBox::EditBox(QWidget* parent, const char* name, const QRect& rect, Lines lines)
    : QWidget(parent) {
  PlaceComponent(this, name, rect);
  QWidget* editor = nullptr;
  if (lines == kOneLine) {
    line_ = new LineEditor(this);
    editor = line_;
  } else {
    note_ = new NoteEditor(this);
    editor = note_;
  }
  editor->setGeometry(0, 0, rect.width(), rect.height());
  editor->setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(editor);
  // A disabled box shows its text in the disabled-text colour on the face colour.
  QPalette colours = editor->palette();
  colours.setColor(QPalette::Disabled, QPalette::Text, kDisabledTextColor);
  colours.setColor(QPalette::Disabled, QPalette::Base, ButtonFaceColor());
  editor->setPalette(colours);
}

void EditBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Editor()->setGeometry(rect());
}

std::string EditBox::Text() const {
  if (line_) return FromQString(line_->text());
  QString text = note_->toPlainText();
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return FromQString(text);
}

void EditBox::SetText(const std::string& gbk) {
  if (line_) {
    line_->setText(ToQString(gbk));
    // The box shows a newly set text from its first character.
    line_->setCursorPosition(0);
    return;
  }
  QString text = ToQString(gbk);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  note_->setPlainText(text);
  // The platform's edit control spaces its lines by the font's character height; Qt's
  // default leading would push the last lines of a note out of its box.
  QTextBlockFormat spacing;
  spacing.setLineHeight(QFontInfo(note_->font()).pixelSize(), QTextBlockFormat::FixedHeight);
  QTextCursor all(note_->document());
  all.select(QTextCursor::Document);
  all.mergeBlockFormat(spacing);
}

void EditBox::SetReadOnly(bool read_only) {
  if (line_) {
    line_->setReadOnly(read_only);
    return;
  }
  note_->setReadOnly(read_only);
  // Read-only still lets the user select and copy the text.
  if (read_only) {
    note_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  }
}

bool EditBox::IsReadOnly() const { return line_ ? line_->isReadOnly() : note_->isReadOnly(); }

int EditBox::CursorPosition() const {
  return line_ ? line_->cursorPosition() : note_->textCursor().position();
}

void EditBox::SetCursorPosition(int position) {
  if (line_) {
    line_->setCursorPosition(position);
    return;
  }
  QTextCursor cursor = note_->textCursor();
  cursor.setPosition(qBound(0, position, note_->document()->characterCount() - 1));
  note_->setTextCursor(cursor);
}

void EditBox::SetEditorColor(int role, const QColor& color) {
  QWidget* editor = Editor();
  QPalette palette = editor->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, static_cast<QPalette::ColorRole>(role), color);
  }
  editor->setPalette(palette);
}

void EditBox::SetTextColor(const QColor& color) { SetEditorColor(QPalette::Text, color); }

void EditBox::SetBackgroundColor(const QColor& color) { SetEditorColor(QPalette::Base, color); }

QWidget* EditBox::Editor() const {
  if (line_) return line_;
  return note_;
}

QString EditBox::TakenOfTyped(const QString& typed, qsizetype length_without_selection) const {
  QString taken;
  qsizetype length = length_without_selection;
  for (const char32_t character : typed.toUcs4()) {
    // Backspace and the like, and DEL, X11's text for the Delete key: neither filtered nor counted.
    const bool control = character < 32 || character == 0x7F;
    if (!control) {
      if (typing_filter_ && !typing_filter_(character)) continue;
      if (typing_limit_ > 0 && length >= typing_limit_) break;
      ++length;
    }
    taken += QStringView(QChar::fromUcs4(character));
  }
  return taken;
}

void EditBox::FocusLost(Qt::FocusReason reason) {
  // A context menu takes the focus only while it is open; the box has not been left.
  if (reason == Qt::PopupFocusReason) return;
  if (on_focus_out) on_focus_out();
}

}  // namespace lorvane

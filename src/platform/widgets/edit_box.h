// The edit box component: one line of input, or a read-only note of several lines.
#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>

class QLineEdit;
class QTextEdit;

namespace lorvane {

class EditBox : public QWidget {
  Q_OBJECT

 public:
  // kMultiLine: lines broken at the box's width, no scroll bars, a thin sunken edge; meant for
  // read-only notes (the text stays selectable).
  enum Lines { kOneLine, kMultiLine };

  EditBox(QWidget* parent, const char* name, const QRect& rect, Lines lines = kOneLine);

  // GBK. Several lines are joined by CR LF, as the text was written. The program's own text is
  // never shortened, whatever the typing limit. A one-line box shows a text set here from its
  // first character, the cursor at 0.
  std::string Text() const;
  void SetText(const std::string& gbk);

  void SetEnabled(bool enabled) { setEnabled(enabled); }
  void SetReadOnly(bool read_only);
  bool IsReadOnly() const;

  // The most characters the user may bring the text to by typing; 0: no limit. Pasting and
  // SetText are not limited.
  void SetTypingLimit(int characters) { typing_limit_ = characters; }
  // A typed character of code 32 or more is taken only when the filter accepts it; otherwise it
  // is dropped silently. Of an input method's commit, each character is filtered so. Control
  // keys (Backspace, Delete, Ctrl+C/X/V) and pasted text pass unfiltered: pasting needs the
  // focus, so on_focus_out follows it. Drag and drop is refused.
  void SetTypingFilter(std::function<bool(char32_t)> filter) { typing_filter_ = std::move(filter); }

  int CursorPosition() const;  // in characters from the start
  void SetCursorPosition(int position);

  // Explicit colours hold in every state, disabled included. Without them a disabled box
  // draws its text in the disabled-text colour (109, 109, 109) on the face colour.
  void SetTextColor(const QColor& color);
  void SetBackgroundColor(const QColor& color);

  // The inner widget that takes the keyboard focus for the box.
  QWidget* Editor() const;

  // Runs once the box has lost the keyboard focus: before a click on a button is delivered,
  // since the press moves the focus first. Not for a context menu opening over the box.
  std::function<void()> on_focus_out;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  template <typename Editor>
  class TypingEditor;
  class LineEditor;
  class NoteEditor;

  // What of a typed text the box takes, character by character: each of code 32 or more that
  // the filter accepts, while the typing limit leaves room; every control character (below 32,
  // and DEL).
  QString TakenOfTyped(const QString& typed, qsizetype length_without_selection) const;
  void FocusLost(Qt::FocusReason reason);
  void SetEditorColor(int role, const QColor& color);

  QLineEdit* line_ = nullptr;
  QTextEdit* note_ = nullptr;
  int typing_limit_ = 0;
  std::function<bool(char32_t)> typing_filter_;
};

}  // namespace lorvane

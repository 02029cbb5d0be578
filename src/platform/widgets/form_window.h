// A top-level window of the program: fixed client area, Esc closes it, Enter clicks its default
// button, shown centred on the primary screen.
#pragma once

#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <string>

class QShortcut;

namespace lorvane {

class Button;

class FormWindow : public QWidget {
  Q_OBJECT

 public:
  // The outer sizes the windows are designed with include a 3-pixel frame on each side and a
  // 26-pixel title bar; the client area is what is left.
  static constexpr int kFrameAndTitleWidth = 6;
  static constexpr int kFrameAndTitleHeight = 32;
  static QSize ClientSizeFor(QSize outer_size);

  // A hidden window with the system menu and the close box, never a maximise box, and the
  // minimise box when asked. It is deleted when closed.
  FormWindow(const std::string& caption_gbk, QSize outer_size, bool minimise_box);

  // Enter and Return anywhere in the window click this button, without moving the focus.
  // Null: Enter does nothing of the window's own.
  void SetDefaultButton(Button* button);
  Button* DefaultButton() const { return default_button_; }

  // Shows the window with its outer frame centred on the whole primary screen and activates
  // it. Until the window system reports the real frame, the designed outer size is assumed.
  void ShowCentred();
  // Restores a minimised window, else raises it; activates it either way.
  void BringToFront();

  // X11 and Wayland give a program no way to forbid moving a window that has a title bar, so
  // an immovable window puts itself back where it was placed once the user has stopped
  // dragging it (never during the drag).
  void SetMovable(bool movable);
  bool IsMovable() const { return movable_; }

  void SetIcon(const QIcon& icon) { setWindowIcon(icon); }

 protected:
  void moveEvent(QMoveEvent* event) override;

 private:
  void PlaceCentred();
  bool FrameKnown() const;
  void ClickDefaultButton();

  QSize outer_size_;
  QPointer<Button> default_button_;
  QShortcut* return_shortcut_ = nullptr;
  QShortcut* enter_shortcut_ = nullptr;
  bool movable_ = true;
  bool centring_pending_ = false;  // shown, but the frame's real size not yet taken into account
  QPoint placed_at_;
  QTimer snap_back_;
};

}  // namespace lorvane

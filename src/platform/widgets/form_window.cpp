/*
 * Builds a fixed-size top-level window, centres it, and puts it back in place when it may not be
 * moved. ShowCentred places it by the best outer size known; while the frame is unreported,
 * centring_pending_ stays set, and whichever of moveEvent or a zero-delay timer first finds the
 * frame known clears it and centres again. placed_at_ links centring, SetMovable and the snap-back
 * timer: it is where an immovable window returns.
 */
#include "platform/widgets/form_window.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QMargins>
#include <QMoveEvent>
#include <QPalette>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

#include "platform/widgets/button.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/text_conversion.h"

namespace lorvane {
namespace {

// Long enough that a drag with pauses is not interrupted, short enough to read as a refusal.
constexpr int kSnapBackDelayMs = 400;

Qt::WindowFlags TitleBarFlags(bool minimise_box) {
  // CustomizeWindowHint drops the default title bar controls, so only the ones named here are
  // asked for.
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (minimise_box) flags |= Qt::WindowMinimizeButtonHint;
  return flags;
}

}  // namespace

QSize FormWindow::ClientSizeFor(QSize outer_size) {
  // An outer size of 400 x 300 leaves a client area of 394 x 268.
  return outer_size - QSize(kFrameAndTitleWidth, kFrameAndTitleHeight);
}

FormWindow::FormWindow(const std::string& caption_gbk, QSize outer_size, bool minimise_box)
    : QWidget(nullptr, TitleBarFlags(minimise_box)), outer_size_(outer_size) {
  // Closing deletes the object, so it must be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(ToQString(caption_gbk));
  setFixedSize(ClientSizeFor(outer_size));
  QPalette face = palette();
  face.setColor(QPalette::Window, ButtonFaceColor());
  setPalette(face);
  setAutoFillBackground(true);

  // Window shortcuts reach the window before the focused component, whichever it is.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
  return_shortcut_ = new QShortcut(QKeySequence(Qt::Key_Return), this);
  enter_shortcut_ = new QShortcut(QKeySequence(Qt::Key_Enter), this);
  // Return is the main key, Enter the keypad's. Both start disabled, because an enabled shortcut
  // would take the key from the focused component.
  for (QShortcut* shortcut : {return_shortcut_, enter_shortcut_}) {
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setEnabled(false);
    connect(shortcut, &QShortcut::activated, this, &FormWindow::ClickDefaultButton);
  }

  snap_back_.setSingleShot(true);
  snap_back_.setInterval(kSnapBackDelayMs);
  connect(&snap_back_, &QTimer::timeout, this, [this] {
    if (!movable_ && pos() != placed_at_) move(placed_at_);
  });
}

void FormWindow::SetDefaultButton(Button* button) {
  if (default_button_) default_button_->setDefault(false);
  default_button_ = button;
  if (button) button->setDefault(true);
  return_shortcut_->setEnabled(button != nullptr);
  enter_shortcut_->setEnabled(button != nullptr);
}

void FormWindow::ClickDefaultButton() {
  // click() runs the handler as a mouse click would, and leaves the focus where it is.
  if (default_button_ && default_button_->isEnabled() && default_button_->isVisible()) {
    default_button_->click();
  }
}

bool FormWindow::FrameKnown() const {
  const QWindow* window = windowHandle();
  return window != nullptr && !window->frameMargins().isNull();
}

void FormWindow::PlaceCentred() {
  const QSize outer = FrameKnown() ? frameGeometry().size() : outer_size_;
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  placed_at_ = QPoint(screen.x() + (screen.width() - outer.width()) / 2,
                      screen.y() + (screen.height() - outer.height()) / 2);
  move(placed_at_);  // a top-level's position is its frame's
}

void FormWindow::ShowCentred() {
  PlaceCentred();
  // Set before show(), which may itself deliver the move event that centres again.
  centring_pending_ = !FrameKnown();
  show();
  raise();
  activateWindow();
  if (centring_pending_) {
    // Covers a frame that is reported without a further move. With this as context, the call is
    // dropped if the window is deleted first.
    QTimer::singleShot(0, this, [this] {
      if (centring_pending_ && FrameKnown()) {
        centring_pending_ = false;
        PlaceCentred();
      }
    });
  }
}

void FormWindow::BringToFront() {
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void FormWindow::SetMovable(bool movable) {
  movable_ = movable;
  if (movable) {
    snap_back_.stop();
  } else if (isVisible()) {
    // A visible window is held where it now stands; a hidden one gets its place from ShowCentred.
    placed_at_ = pos();
  }
}

void FormWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (centring_pending_ && FrameKnown()) {
    // The frame arrived with the window manager's first placement: centre once more with it.
    centring_pending_ = false;
    PlaceCentred();
    return;
  }
  // Each move restarts the timer, so it fires only after 400 ms without one.
  if (!movable_ && isVisible() && pos() != placed_at_) snap_back_.start();
}

}  // namespace lorvane

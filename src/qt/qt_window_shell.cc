#include "qt/qt_window_shell.h"

#include <algorithm>

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "qt/qt_text.h"

namespace lexivo {
namespace {

TBounds BoundsOf(const QRect& r) { return TBounds{r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

// --- Frame ---

// The bounds are those of the client area: what is stored is what is restored, whether
// or not the window manager has framed the window yet (a frame counted in the size would
// make the window grow by the frame at every start).
TBounds TQtWindowShell::WindowBounds() const {
  QWidget* w = W.Window;
  if (w->isMaximized() || w->isFullScreen()) {
    const QRect normal = w->normalGeometry();
    if (normal.isValid()) return BoundsOf(normal);
  }
  return BoundsOf(w->geometry());
}

void TQtWindowShell::SetWindowBounds(const TBounds& bounds) {
  // setGeometry() places the client area; the window manager puts its frame around it.
  W.Window->setGeometry(bounds.Left, bounds.Top, std::max(1, bounds.Width), std::max(1, bounds.Height));
}

bool TQtWindowShell::Maximized() const { return W.Window->isMaximized(); }

void TQtWindowShell::SetMaximized(bool maximized) {
  Qt::WindowStates state = W.Window->windowState();
  W.Window->setWindowState(maximized ? state | Qt::WindowMaximized : state & ~Qt::WindowMaximized);
}

void TQtWindowShell::SetStayOnTop(bool on_top) {
  FOnTop = on_top;
  QWidget* w = W.Window;
  if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on_top) return;
  // Changing the flags hides a shown window; show it again where it was.
  const bool visible = w->isVisible();
  w->setWindowFlag(Qt::WindowStaysOnTopHint, on_top);
  if (visible) w->show();
}

void TQtWindowShell::SetMinimumSize(int width, int height) { W.Window->setMinimumSize(width, height); }

TBounds TQtWindowShell::ScreenBounds() const {
  const QScreen* screen = W.Window->screen();
  return screen ? BoundsOf(screen->geometry()) : TBounds{};
}

TBounds TQtWindowShell::WorkArea() const {
  const QWidget* w = W.Window;
  const QScreen* screen = w->screen();
  if (!screen) return TBounds{};
  // The client area must leave room for the frame (title bar included) inside the area.
  QRect area = screen->availableGeometry();
  const QRect frame = w->frameGeometry(), client = w->geometry();
  area.adjust(client.left() - frame.left(), client.top() - frame.top(), client.right() - frame.right(),
              client.bottom() - frame.bottom());
  return BoundsOf(area);
}

TBounds TQtWindowShell::DesktopBounds() const {
  const QScreen* screen = W.Window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? BoundsOf(screen->virtualGeometry()) : TBounds{};
}

// --- Panels ---

int TQtWindowShell::DefPanelHeight() const {
  const QList<int> sizes = W.Splitter->sizes();
  return sizes.isEmpty() ? 0 : sizes.front();
}

void TQtWindowShell::SetDefPanelHeight(int height) {
  QList<int> sizes = W.Splitter->sizes();
  if (sizes.size() < 2) return;
  const int total = sizes[0] + sizes[1];
  // Before the window is laid out the splitter has no size yet: it keeps the ratio.
  if (total <= 0) {
    W.Splitter->setSizes({height, std::max(1, MainPageHeight() - height)});
    return;
  }
  sizes[0] = std::clamp(height, 0, total);
  sizes[1] = total - sizes[0];
  W.Splitter->setSizes(sizes);
}

void TQtWindowShell::SetDefPanelMinimumHeight(int height) {
  if (QWidget* pane = W.Splitter->widget(0)) pane->setMinimumHeight(height);
}

int TQtWindowShell::MainPageHeight() const {
  const int h = W.Splitter->height();
  return h > 0 ? h : W.Splitter->sizeHint().height();
}

int TQtWindowShell::CopyButtonWidth() const { return W.CopyButton->sizeHint().width(); }

int TQtWindowShell::CopyButtonHeight() const { return W.CopyButton->sizeHint().height(); }

// --- Dialogs, clipboard, messages ---

void TQtWindowShell::SetCaption(std::u16string_view caption) { W.Window->setWindowTitle(ToQ(caption)); }

TMessageAnswer TQtWindowShell::ShowMessage(std::u16string_view text, TMessageIcon icon, TMessageButtons buttons) {
  if (OnShowMessage) return OnShowMessage(text, buttons);
  QMessageBox box(W.Window);
  box.setWindowTitle(QStringLiteral("Lexivo"));
  box.setText(ToQ(text));
  box.setIcon(icon == TMessageIcon::Error         ? QMessageBox::Critical
              : icon == TMessageIcon::Information ? QMessageBox::Information
                                                  : QMessageBox::Question);
  if (buttons == TMessageButtons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  const int answer = box.exec();
  if (buttons == TMessageButtons::YesNo) return answer == QMessageBox::Yes ? TMessageAnswer::Yes : TMessageAnswer::No;
  return TMessageAnswer::Ok;
}

std::optional<std::u16string> TQtWindowShell::ChooseDatabaseFile(std::u16string_view start_folder) {
  // The dialog accepts only a file that exists.
  const QString file = QFileDialog::getOpenFileName(W.Window, QStringLiteral("Lexivo"), ToQ(start_folder),
                                                    QStringLiteral("Lexivo Database (*.lx6)"));
  if (file.isEmpty()) return std::nullopt;
  return file.toStdU16String();
}

std::u16string TQtWindowShell::ClipboardText() const {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard ? clipboard->text().toStdU16String() : std::u16string();
}

void TQtWindowShell::PostMessageLater(uint32_t msg) {
  // Queued behind the paint that is running; dropped when the window has gone by then.
  QPointer<QWidget> window(W.Window);
  QTimer::singleShot(0, W.Window, [this, window, msg] {
    if (window && OnMessage) OnMessage(msg);
  });
}

}  // namespace lexivo

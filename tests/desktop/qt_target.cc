// A Qt 6 program with known text for the desktop tests: a multi-line text edit and a
// one-line line edit in 24 px monospace. It prints "VIEW:<text>" and "ENTRY:<text>" (line
// breaks as \n) on every change, "READY" once its window is shown, and obeys one command a
// line on stdin:
//   point view|entry N     prints "POINT <x> <y>", the screen point at the middle of character N
//   caret view|entry N     focuses the widget with the caret at N, nothing selected; prints "OK"
//   select view|entry A B  focuses the widget and selects [A, B); prints "OK"
//   quit
#include <unistd.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <string>

namespace {

class TLineEdit : public QLineEdit {
 public:
  using QLineEdit::cursorRect;
  using QLineEdit::QLineEdit;
};

void Print(const char* tag, QString text) {
  text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
  std::printf("%s:%s\n", tag, text.toUtf8().constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("lexivo qt target"));
  QFont font(QStringLiteral("monospace"));
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(24);
  auto* view = new QTextEdit(&window);
  auto* entry = new TLineEdit(&window);
  view->setFont(font);
  entry->setFont(font);
  view->setPlainText(QStringLiteral("The quick brown fox jumps over the lazy dog\nSphinx of black quartz, judge my vow"));
  entry->setText(QStringLiteral("Pack my box with five dozen liquor jugs"));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(view);
  layout->addWidget(entry);
  window.resize(800, 260);
  QObject::connect(view, &QTextEdit::textChanged, [view] { Print("VIEW", view->toPlainText()); });
  QObject::connect(entry, &QLineEdit::textChanged, [](const QString& text) { Print("ENTRY", text); });

  auto point = [&](bool in_view, int n) {
    QPoint p;
    if (in_view) {
      QTextCursor c(view->document());
      c.setPosition(n);
      const QRect r = view->cursorRect(c);
      const QChar ch = view->document()->characterAt(n);
      p = view->viewport()->mapToGlobal(QPoint(r.x() + QFontMetrics(font).horizontalAdvance(ch) / 2, r.center().y()));
    } else {
      const int keep = entry->cursorPosition();
      entry->setCursorPosition(n);
      const QRect r = entry->cursorRect();
      entry->setCursorPosition(keep);
      const QChar ch = entry->text().at(n);
      p = entry->mapToGlobal(QPoint(r.center().x() + QFontMetrics(font).horizontalAdvance(ch) / 2, r.center().y()));
    }
    std::printf("POINT %d %d\n", p.x(), p.y());
    std::fflush(stdout);
  };
  auto select = [&](bool in_view, int a, int b) {
    window.raise();
    window.activateWindow();
    if (in_view) {
      view->setFocus();
      QTextCursor c(view->document());
      c.setPosition(a);
      c.setPosition(b, QTextCursor::KeepAnchor);
      view->setTextCursor(c);
    } else {
      entry->setFocus();
      if (a == b)
        entry->setCursorPosition(a);
      else
        entry->setSelection(a, b - a);
    }
    std::printf("OK\n");
    std::fflush(stdout);
  };

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[256];
    static std::string pending;
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      app.quit();
      return;
    }
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, nl);
      pending.erase(0, nl + 1);
      char what[16] = "", target[16] = "";
      int a = 0, b = 0;
      const int got = std::sscanf(line.c_str(), "%15s %15s %d %d", what, target, &a, &b);
      const bool in_view = std::string(target) == "view";
      if (std::string(what) == "quit")
        app.quit();
      else if (got >= 3 && std::string(what) == "point")
        point(in_view, a);
      else if (got >= 3 && std::string(what) == "caret")
        select(in_view, a, a);
      else if (got >= 4 && std::string(what) == "select")
        select(in_view, a, b);
      else {
        std::printf("ERROR %s\n", line.c_str());
        std::fflush(stdout);
      }
    }
  });

  window.show();
  QTimer::singleShot(100, [] {
    std::printf("READY\n");
    std::fflush(stdout);
  });
  return app.exec();
}

// TLxWebBrowser: the HTML view of the window's further pages (add-on dictionary entries,
// web references). It shows HTML given as UTF-8 text or a web address, scrolls to a
// sense, reports its own back/forward history, and never navigates by itself: every
// link a page asks to follow is reported to OnLink and cancelled, except http(s) links
// on a page that follows web links. Until the first load has finished no navigation
// other than that load is allowed at all, so a page cannot go anywhere while loading.
//
// The view runs on Qt WebEngine, which is large: it lives in a module of its own
// (lexivo_html.so) that CreateWebBrowser loads on the first page that needs a view, so
// that the window starts without it.
//
// GUI thread only.
#ifndef LEXIVO_QT_WEB_BROWSER_H_
#define LEXIVO_QT_WEB_BROWSER_H_

#include <functional>
#include <string>

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWidget>

namespace lexivo {

class TLxWebBrowser : public QWidget {
 public:
  using QWidget::QWidget;

  // Shows `html` (UTF-8). Links are reported to OnLink only once it has loaded.
  virtual void LoadHTML(const std::string& html) = 0;
  // Shows a web page (http or https only; anything else is refused and gives false).
  virtual bool Navigate(const QUrl& address) = 0;
  // Whether http(s) links are followed inside the view (web-reference pages) rather than
  // reported.
  virtual void SetFollowWebLinks(bool follow) = 0;
  // Scrolls the element "sense<n>" to the top of the view.
  virtual void ScrollToSense(int n) = 0;
  virtual bool CanBack() const = 0;
  virtual bool CanForward() const = 0;
  virtual void Back() = 0;
  virtual void Forward() = 0;
  // The selected text.
  virtual QString SelectedText() const = 0;

  // A link the page asked to follow, as the page wrote it (percent-escaped UTF-8).
  std::function<void(const QByteArray& address)> OnLink;
  // A load finished (false: it failed), and the history changed.
  std::function<void(bool ok)> OnLoadFinished;
  std::function<void()> OnHistoryChanged;

  // The page this view belongs to, and the address last requested for it.
  int Index = 0;
  QString LastURL;
};

// Makes a view, loading the HTML module on the first call. Nothing when the module is
// missing or cannot be loaded; `error` then says why.
TLxWebBrowser* CreateWebBrowser(QWidget* parent, QString* error);

}  // namespace lexivo

#endif  // LEXIVO_QT_WEB_BROWSER_H_

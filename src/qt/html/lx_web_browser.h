// TWebEngineBrowser: TLxWebBrowser on Qt WebEngine, with its own page that filters every
// navigation. Built into the module lexivo_html.so, which exports only the factory
// LexivoCreateWebBrowser.
//
// GUI thread only.
#ifndef LEXIVO_QT_HTML_LX_WEB_BROWSER_H_
#define LEXIVO_QT_HTML_LX_WEB_BROWSER_H_

#include <string>

#include <QWebEnginePage>
#include <QWebEngineView>

#include "qt/web_browser.h"

namespace lexivo {

class TFilteringPage : public QWebEnginePage {
 public:
  explicit TFilteringPage(QObject* parent);

  // The next main-frame navigation is our own load (HTML or an address we chose).
  void ExpectOwnLoad() { FOwnLoadPending = true; }
  void ClearOwnLoad() { FOwnLoadPending = false; }
  // Web pages run their scripts and follow http(s) links inside the view.
  void SetFollowWebLinks(bool follow);
  // Called once a load has finished: from then on links are reported.
  void SetLoaded(bool loaded) { FLoaded = loaded; }

  std::function<void(const QByteArray& address)> OnLink;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
  // Pages never open dialogs or other windows.
  void javaScriptAlert(const QUrl&, const QString&) override {}
  bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
  bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

 private:
  bool FOwnLoadPending = false;
  bool FLoaded = false;
  bool FFollowWebLinks = false;
};

class TWebEngineBrowser : public TLxWebBrowser {
 public:
  explicit TWebEngineBrowser(QWidget* parent);
  ~TWebEngineBrowser() override;

  void LoadHTML(const std::string& html) override;
  bool Navigate(const QUrl& address) override;
  void SetFollowWebLinks(bool follow) override;
  void ScrollToSense(int n) override;
  bool CanBack() const override;
  bool CanForward() const override;
  void Back() override;
  void Forward() override;
  QString SelectedText() const override;

  QWebEngineView* View() const { return FView; }

 private:
  QWebEngineView* FView;
  TFilteringPage* FPage;
  QString FPagePath;  // where the page scheme serves this view's HTML
};

}  // namespace lexivo

#endif  // LEXIVO_QT_HTML_LX_WEB_BROWSER_H_

#include "qt/html/lx_web_browser.h"

#include <QAction>
#include <QBuffer>
#include <QHash>
#include <QContextMenuEvent>
#include <QMenu>
#include <QVBoxLayout>
#include <QCoreApplication>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

namespace lexivo {

namespace {

bool IsWebScheme(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

// The view's own context menu offers only Copy and Select all: no "open in new window",
// no "save page", nothing that navigates.
class TQuietView : public QWebEngineView {
 public:
  using QWebEngineView::QWebEngineView;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    QMenu menu(this);
    menu.addAction(pageAction(QWebEnginePage::Copy));
    menu.addAction(pageAction(QWebEnginePage::SelectAll));
    menu.exec(event->globalPos());
  }
};

// The scheme our own pages are served from ("lxpage:/<view>/<load>"): HTML of any size,
// as UTF-8, from memory. The link schemes ("lx:", "pron:", "lnk:", "soundfile:") are
// never loaded: the page's filter refuses them first. They have this handler only so
// that WebEngine lets a page ask for them at all (it blocks a registered scheme that
// nobody handles).
constexpr const char kPageScheme[] = "lxpage";
constexpr const char* kLinkSchemes[] = {"lx", "pron", "lnk", "soundfile"};

class TPageSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

  void Put(const QString& path, QByteArray html) { FPages.insert(path, std::move(html)); }
  void Remove(const QString& path) { FPages.remove(path); }

  void requestStarted(QWebEngineUrlRequestJob* job) override {
    const QUrl url = job->requestUrl();
    const auto page = FPages.constFind(url.path());
    if (url.scheme() != QLatin1String(kPageScheme) || page == FPages.constEnd()) {
      job->fail(QWebEngineUrlRequestJob::RequestDenied);
      return;
    }
    auto* body = new QBuffer(job);
    body->setData(*page);
    job->reply("text/html;charset=utf-8", body);
  }

 private:
  QHash<QString, QByteArray> FPages;
};

TPageSchemeHandler* PageHandler();

// One profile for all our views, off the record (nothing is stored on disk) and apart
// from any profile of a host program.
QWebEngineProfile* LexivoProfile() {
  static QWebEngineProfile* profile = [] {
    auto* p = new QWebEngineProfile(QCoreApplication::instance());
    p->installUrlSchemeHandler(kPageScheme, PageHandler());
    for (const char* name : kLinkSchemes) p->installUrlSchemeHandler(name, PageHandler());
    return p;
  }();
  return profile;
}

TPageSchemeHandler* PageHandler() {
  static auto* handler = new TPageSchemeHandler(QCoreApplication::instance());
  return handler;
}

}  // namespace

TFilteringPage::TFilteringPage(QObject* parent) : QWebEnginePage(LexivoProfile(), parent) {
  QWebEngineSettings* s = settings();
  // Entries and reference pages are read, not run: nothing of the local machine is
  // reachable from them.
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  // Our own entries need no script of their own; web pages get it back (SetFollowWebLinks).
  s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  // A link of a scheme nobody registered is never handed to the desktop to open.
  s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

void TFilteringPage::SetFollowWebLinks(bool follow) {
  FFollowWebLinks = follow;
  settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, follow);
}

bool TFilteringPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) {
  if (is_main_frame && FOwnLoadPending) {
    FOwnLoadPending = false;
    return true;
  }
  // The view's own history holds only what was allowed before.
  if (is_main_frame && type == NavigationTypeBackForward) return true;
  // A page on a web reference browses on inside the view, by http(s) only.
  if (FFollowWebLinks && IsWebScheme(url) && (FLoaded || type == NavigationTypeRedirect)) return true;
  // Frames and scripts get nowhere; a link the user clicked is reported once the page
  // has loaded, and never followed here.
  if (FLoaded && is_main_frame && type == NavigationTypeLinkClicked && OnLink) {
    // A relative link on one of our pages ("take[2]") resolves inside our page scheme;
    // it is the word, as "lx:take[2]" would be.
    if (url.scheme() == QLatin1String(kPageScheme))
      OnLink("lx:" + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveQuery).split('/').last());
    else
      OnLink(url.toEncoded());
  }
  return false;
}

TWebEngineBrowser::TWebEngineBrowser(QWidget* parent) : TLxWebBrowser(parent) {
  FView = new TQuietView(this);
  FPage = new TFilteringPage(FView);
  FView->setPage(FPage);
  FView->setAcceptDrops(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FView);

  FPage->OnLink = [this](const QByteArray& address) {
    if (OnLink) OnLink(address);
  };
  // HTML given as text loads without a navigation request: once any load has started,
  // the next request is no longer ours.
  connect(FPage, &QWebEnginePage::loadStarted, this, [this] {
    FPage->SetLoaded(false);
    FPage->ClearOwnLoad();
  });
  connect(FPage, &QWebEnginePage::loadFinished, this, [this](bool ok) {
    FPage->SetLoaded(true);
    if (OnLoadFinished) OnLoadFinished(ok);
    if (OnHistoryChanged) OnHistoryChanged();
  });
  connect(FPage, &QWebEnginePage::urlChanged, this, [this] {
    if (OnHistoryChanged) OnHistoryChanged();
  });
}

void TWebEngineBrowser::LoadHTML(const std::string& html) {
  static quint64 serial = 0;
  if (!FPagePath.isEmpty()) PageHandler()->Remove(FPagePath);
  FPagePath = QStringLiteral("/%1/%2").arg(reinterpret_cast<quintptr>(this)).arg(++serial);
  PageHandler()->Put(FPagePath, QByteArray(html.data(), static_cast<qsizetype>(html.size())));
  FPage->SetLoaded(false);
  FPage->ExpectOwnLoad();
  FView->load(QUrl(QString::fromLatin1(kPageScheme) + QLatin1Char(':') + FPagePath));
  LastURL.clear();
}

TWebEngineBrowser::~TWebEngineBrowser() {
  if (!FPagePath.isEmpty()) PageHandler()->Remove(FPagePath);
}

bool TWebEngineBrowser::Navigate(const QUrl& address) {
  if (!IsWebScheme(address)) return false;
  FPage->SetLoaded(false);
  FPage->ExpectOwnLoad();
  FView->load(address);
  LastURL = address.toString();
  return true;
}

void TWebEngineBrowser::SetFollowWebLinks(bool follow) { FPage->SetFollowWebLinks(follow); }

void TWebEngineBrowser::ScrollToSense(int n) {
  // Our own script world: it runs when the page's scripts are off.
  FPage->runJavaScript(
      QStringLiteral("(function(){var e=document.getElementById('sense%1');if(e)e.scrollIntoView(true);})()").arg(n),
      QWebEngineScript::ApplicationWorld);
}

bool TWebEngineBrowser::CanBack() const { return FView->history()->canGoBack(); }
bool TWebEngineBrowser::CanForward() const { return FView->history()->canGoForward(); }

void TWebEngineBrowser::Back() { FView->back(); }
void TWebEngineBrowser::Forward() { FView->forward(); }

QString TWebEngineBrowser::SelectedText() const { return FView->selectedText(); }

}  // namespace lexivo

namespace lexivo {

namespace {

// The schemes of the links our pages use to talk back to the window. Registered, they
// reach the page's navigation filter like any link; unregistered, WebEngine would hand
// them to the desktop. This must happen before WebEngine starts, which is when the
// first view is made, so the module does it when asked for its first view.
void RegisterLinkSchemes() {
  static bool done = false;
  if (done) return;
  done = true;
  QWebEngineUrlScheme page(kPageScheme);
  page.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  page.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
  QWebEngineUrlScheme::registerScheme(page);
  for (const char* name : kLinkSchemes) {
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
  }
}

}  // namespace

}  // namespace lexivo

extern "C" __attribute__((visibility("default"))) lexivo::TLxWebBrowser* LexivoCreateWebBrowser(QWidget* parent) {
  lexivo::RegisterLinkSchemes();
  return new lexivo::TWebEngineBrowser(parent);
}

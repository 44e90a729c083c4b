// The HTML view as the window uses it: loaded through its module, given an entry with
// links of every kind, clicked. Needs a display that Qt WebEngine can draw on (Xvfb);
// skipped without one.
#include <QApplication>
#include <QTest>
#include <QWebEngineScript>

#include <memory>

#include <gtest/gtest.h>

#include "qt/html/lx_web_browser.h"
#include "qt/web_browser.h"

namespace lexivo {
namespace {

class WebBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display (xvfb-run)";
    QString error;
    Browser.reset(CreateWebBrowser(nullptr, &error));
    ASSERT_TRUE(Browser) << error.toStdString();
    Browser->resize(400, 300);
    Browser->show();
    Browser->OnLink = [this](const QByteArray& address) { Links << address; };
    Browser->OnLoadFinished = [this](bool ok) { Loaded = ok; };
  }

  void Load(const char* html) {
    Loaded = false;
    Browser->LoadHTML(html);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Loaded; }, 20000));
  }

  // Clicks the element `id` as a user would, from our own script world (the page's
  // scripts are off).
  void Click(const char* id) {
    auto* view = static_cast<TWebEngineBrowser*>(Browser.get())->View();
    view->page()->runJavaScript(QStringLiteral("document.getElementById('%1').click()").arg(id),
                                QWebEngineScript::ApplicationWorld);
    QTest::qWait(300);
  }

  std::unique_ptr<TLxWebBrowser> Browser;
  QList<QByteArray> Links;
  bool Loaded = false;
};

TEST_F(WebBrowserTest, EveryInternalLinkIsReportedAndNotFollowed) {
  Load("<p><a id=w href='lx:take[2]'>take</a> <a id=r href='take'>take</a> "
       "<a id=p href='pron:%CB%88h%C3%A6pi'>pron</a> <a id=n href='lnk:/123/'>n</a> "
       "<a id=s href='soundfile:40/'>s</a> <a id=h href='https://example.org/x'>web</a></p>");
  for (const char* id : {"w", "r", "p", "n", "s", "h"}) Click(id);
  const QList<QByteArray> expected = {"lx:take[2]", "lx:take", "pron:%CB%88h%C3%A6pi", "lnk:/123/", "soundfile:40/",
                                      "https://example.org/x"};
  EXPECT_EQ(Links, expected);
  // The view stayed on the entry.
  EXPECT_FALSE(Browser->CanBack());
}

TEST_F(WebBrowserTest, HostileLinksAndScriptsGetNowhere) {
  Load("<title>entry</title><p><a id=j href='javascript:document.title=\"pwned\"'>j</a> "
       "<a id=f href='file:///etc/passwd'>f</a> <a id=d href='data:text/html,<b>x</b>'>d</a></p>"
       "<script>document.title='script ran'</script>"
       "<iframe src='file:///etc/passwd'></iframe>");
  for (const char* id : {"j", "f", "d"}) Click(id);
  auto* view = static_cast<TWebEngineBrowser*>(Browser.get())->View();
  EXPECT_EQ(view->page()->title(), QStringLiteral("entry"));
  // file: and data: are reported as the page wrote them, for the window to refuse;
  // javascript: never leaves the page and is not run either.
  for (const QByteArray& link : Links) EXPECT_FALSE(link.startsWith("javascript:")) << link.constData();
  EXPECT_FALSE(Browser->CanBack());
  EXPECT_FALSE(Browser->Navigate(QUrl(QStringLiteral("file:///etc/passwd"))));
  EXPECT_FALSE(Browser->Navigate(QUrl(QStringLiteral("javascript:alert(1)"))));
}

}  // namespace
}  // namespace lexivo

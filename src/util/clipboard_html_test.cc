#include "util/clipboard_html.h"

#include <gtest/gtest.h>

#include <string>

#include "util/html_text.h"
#include "util/text.h"

namespace lexivo {
namespace {

// Copying an add-on entry's selection: its links are removed, the rest goes out as it is.
TEST(ClipboardHTMLTest, CarriesTextAndTheFragmentBehindItsCharset) {
  const std::string selection = "<b>caf\xC3\xA9</b> <a href=\"lexivo:w\">cr\xC3\xA8me</a>";
  const TClipboardContent content =
      MakeClipboardHTML(u"caf\u00E9 cr\u00E8me", StripElements(selection, "a", false));
  EXPECT_EQ(content.Text, u"caf\u00E9 cr\u00E8me");
  EXPECT_EQ(content.Html,
            "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">"
            "<b>caf\xC3\xA9</b> cr\xC3\xA8me");
}

TEST(ClipboardHTMLTest, RepairsMalformedUtf8AndOmitsEmptyHtml) {
  const TClipboardContent content = MakeClipboardHTML(u"x", "a\xFF\xC3");
  EXPECT_EQ(content.Html, std::string(kClipboardHtmlPrefix) + "a\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(MakeClipboardHTML(u"plain", "").Html, "");
}

}  // namespace
}  // namespace lexivo

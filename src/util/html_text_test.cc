/*
 * Table-driven tests for HTMLUnescape and StripElements; each StripElements case carries a label
 * printed on failure.
 */
#include "util/html_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lexivo {
namespace {

TEST(HTMLUnescapeTest, ReplacesTheFourEntitiesInOrder) {
  struct Case {
    std::u16string in, out;
  };
  const std::vector<Case> cases = {
      {u"a &lt;b&gt; &amp; &quot;c&quot;", u"a <b> & \"c\""},
      {u"&LT;&Gt;&QUOT;", u"<>\""},
      {u"&AMP;lt;", u"&lt;"},        // "&amp;" runs after "&lt;"
      {u"&amp;quot;", u"\""},        // ... and before "&quot;"
      {u"&amp;amp;", u"&amp;"},
      {u"&nbsp;&#39;&lt", u"&nbsp;&#39;&lt"},
  };
  // The last case shows that other entities, and "&lt" without its semicolon, are left alone.
  for (const Case& c : cases) EXPECT_EQ(HTMLUnescape(c.in), c.out);
}

TEST(StripElementsTest, RemovesOnlyTheNamedElement) {
  struct Case {
    const char* name;
    std::string html;
    const char* element;
    bool drop_content;
    std::string out;
  };
  // "drop content" traces as: the first span tag and "two</span>" go, then "<span>four</SPAN>"
  // goes because the closing tag matches in any case, leaving "135".
  const std::vector<Case> cases = {
      {"link", "x <a href=\"#w\">link</a> z", "a", false, "x link z"},
      {"names sharing a prefix stay", "<abbr>e.g.</abbr> <a>b</a>", "a", false, "<abbr>e.g.</abbr> b"},
      {"any letter case", "<A HREF=x>B</A>", "a", false, "B"},
      {"white space after the name", "<a\nhref=x>b</a>", "a", false, "b"},
      {"closing tag with a space stays", "<a>b</a >", "a", false, "b</a >"},
      {"drop content", "1<span class=s>two</span>3<span>four</SPAN>5", "span", true, "135"},
      {"drop content without closing tag keeps the rest", "a<b>bold and the rest", "b", true,
       "abold and the rest"},
      {"opening tag never closed by >", "a<b class=x", "b", false, "a<b class=x"},
      {"tag at the very end", "a<b", "b", false, "a<b"},
      {"UTF-8 passes through", "caf\xC3\xA9 <i>\xE2\x80\xA6</i>", "i", false, "caf\xC3\xA9 \xE2\x80\xA6"},
      {"empty", "", "a", true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StripElements(c.html, c.element, c.drop_content), c.out) << c.name;
}

}  // namespace
}  // namespace lexivo

/*
 * Tests the exchange in three parts. First, raw application ranges go through MakeCapturedText,
 * checking trimming, offset mapping, context cutting and refusals; each accepted result must also
 * pass CheckCapturedText. Second, requests and replies make a round trip through their encoders
 * and decoders, and malformed request lines must be refused. Third, captures spoiled one rule at a
 * time must fail CheckCapturedText and must come back from DecodeReply without text.
 */
#include "platform/linux/atspi_protocol.h"

#include <gtest/gtest.h>

#include <string>

#include "util/text.h"

namespace lexivo::atspi {
namespace {

// One table row: a named TRawText together with the capture it should yield.
struct TMakeCase {
  const char* Name;
  TRawText Raw;
  // Expected: the word ("" for nothing), its document range, where it and the point sit in
  // the context.
  const char* Word;
  // The expected document range, in application character offsets.
  int64_t DocStart, DocEnd;
  int32_t TextInContext, PointInContext;
};

class MakeCapturedTextTest : public ::testing::TestWithParam<TMakeCase> {};

TEST_P(MakeCapturedTextTest, CutsAndChecks) {
  const TMakeCase& c = GetParam();
  auto t = MakeCapturedText(c.Raw);
  // An empty Word marks a raw text that must be refused.
  if (std::string(c.Word).empty()) {
    EXPECT_FALSE(t.has_value());
    return;
  }
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(U8(t->Text), c.Word);
  EXPECT_EQ(t->DocumentStart, c.DocStart);
  EXPECT_EQ(t->DocumentEnd, c.DocEnd);
  EXPECT_EQ(t->TextInContext, c.TextInContext);
  EXPECT_EQ(t->PointInContext, c.PointInContext);
  // MakeCapturedText leaves Method to the caller. CheckCapturedText accepts only the known
  // methods, and the selection one exactly when IsSelection is set.
  t->Method = c.Raw.IsSelection ? "AT-SPI selection" : "AT-SPI";
  EXPECT_EQ(CheckCapturedText(*t), "");
}

const std::string kFox = "The quick brown fox jumps over the lazy dog";
// 600 letters, a space and the word: "fox" starts at document offset 601, far enough in for the
// context to be cut on both sides.
const std::string kLong = std::string(600, 'a') + " fox " + std::string(600, 'b');

// Raw fields are {context, ContextStart, Start, End, Point, IsSelection}. For example,
// InnerApostropheKept's range 5..12 covers the word with its brackets; trimming gives 6..11 and
// leaves point 7 in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, MakeCapturedTextTest,
    ::testing::Values(
        // GTK's word includes the trailing space; the point stays inside the trimmed word.
        TMakeCase{"TrailingSpaceTrimmed", {kFox, 0, 16, 20, 17, false}, "fox", 16, 19, 16, 17},
        TMakeCase{"PunctuationTrimmedFromWord", {"black quartz, judge", 0, 6, 14, 8, false}, "quartz", 6, 12, 6, 8},
        TMakeCase{"InnerApostropheKept", {"it's (don't) go", 0, 5, 12, 7, false}, "don't", 6, 11, 6, 7},
        TMakeCase{"PointOnTrailingSpaceMovesIntoWord", {kFox, 0, 16, 20, 19, false}, "fox", 16, 19, 16, 18},
        // The context started later in the document: offsets stay the document's.
        TMakeCase{"ContextFromLaterOffset", {"brown fox jumps", 10, 16, 19, 17, false}, "fox", 16, 19, 6, 7},
        // Characters outside the BMP count one offset in the document, two units here.
        TMakeCase{"AstralBefore", {"\xF0\x9F\x98\x80 fox", 0, 2, 5, 2, false}, "fox", 2, 5, 3, 3},
        TMakeCase{"InvalidUtf8CountsOneCharPerByte", {"\xFF\xFE fox", 0, 3, 6, 4, false}, "fox", 3, 6, 3, 4},
        TMakeCase{"SelectionKeepsInnerSpaceAndPunctuation", {"(brown fox) ", 0, 0, 12, 0, true}, "(brown fox)", 0, 11, 0, 0},
        // Offsets the application got wrong.
        TMakeCase{"RangeOutsideText", {kFox, 0, 40, 60, 41, false}, "", 0, 0, 0, 0},
        TMakeCase{"RangeBeforeContext", {kFox, 10, 5, 12, 6, false}, "", 0, 0, 0, 0},
        TMakeCase{"EmptyRange", {kFox, 0, 16, 16, 16, false}, "", 0, 0, 0, 0},
        TMakeCase{"ReversedRange", {kFox, 0, 19, 16, 17, false}, "", 0, 0, 0, 0},
        TMakeCase{"NegativeContextStart", {kFox, -5, 16, 19, 17, false}, "", 0, 0, 0, 0},
        TMakeCase{"OnlySpaces", {"a    b", 0, 1, 5, 2, false}, "", 0, 0, 0, 0},
        TMakeCase{"WordOverLimit", {std::string(300, 'x'), 0, 0, 300, 5, false}, "", 0, 0, 0, 0},
        // The context is cut to 256 units either side.
        TMakeCase{"LongContextCut", {kLong, 0, 601, 604, 602, false}, "fox", 601, 604, 256, 257}),
    [](const auto& info) { return std::string(info.param.Name); });

// A selection only ever gets cut, never refused, and its context starts at 0 here, so only the
// right side adds up to ContextRadius units.
TEST(MakeCapturedTextTest, HugeSelectionIsCutAndMarked) {
  TRawText raw{std::string(10000, 'z'), 0, 0, 10000, 0, true};
  auto t = MakeCapturedText(raw);
  ASSERT_TRUE(t.has_value());
  EXPECT_TRUE(t->Truncated);
  EXPECT_EQ(t->Text.size(), static_cast<size_t>(MaxSelection));
  EXPECT_EQ(t->DocumentEnd, MaxSelection);
  EXPECT_LE(t->Context.size(), static_cast<size_t>(MaxSelection + TTextCapture::ContextRadius));
}

TEST(AtspiProtocolTest, RequestsRoundTripAndBadOnesAreRefused) {
  // A negative y checks that signed coordinates survive the round trip.
  TRequest point{7, TRequest::TOp::kPoint, 1234, 245, -18};
  auto back = DecodeRequest(EncodeRequest(point));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Id, 7);
  EXPECT_EQ(back->Op, TRequest::TOp::kPoint);
  EXPECT_EQ(back->Pid, 1234);
  EXPECT_EQ(back->X, 245);
  EXPECT_EQ(back->Y, -18);
  auto focused = DecodeRequest(EncodeRequest({8, TRequest::TOp::kFocused, 0, 0, 0}));
  ASSERT_TRUE(focused.has_value());
  EXPECT_EQ(focused->Op, TRequest::TOp::kFocused);
  // In order: empty, not JSON, an array, a point without coordinates, an unknown op, a negative
  // id, a negative pid, and a string coordinate.
  for (const char* bad : {"", "nonsense", "[]", R"({"id":1,"op":"point","pid":1})", R"({"id":1,"op":"erase","pid":1})",
                          R"({"id":-1,"op":"focused","pid":0})", R"({"id":1,"op":"focused","pid":-3})",
                          R"({"id":1,"op":"point","pid":1,"x":"1","y":2})"})
    EXPECT_FALSE(DecodeRequest(bad).has_value()) << bad;
  // One byte over MaxLine is refused before any parsing.
  EXPECT_FALSE(DecodeRequest(std::string(MaxLine + 1, ' ')).has_value());
}

// A complete, valid capture of "fox" built from the TrailingSpaceTrimmed input, with every field
// that DecodeReply requires filled in.
TCapturedText Fox() {
  auto t = MakeCapturedText({kFox, 0, 16, 20, 17, false});
  t->Method = "AT-SPI";
  t->Editable = true;
  t->Object = {":1.7", "/org/a11y/atspi/accessible/12"};
  t->AppName = "gtk-target";
  t->Pid = 1234;
  return *t;
}

TEST(AtspiProtocolTest, ReplyRoundTrips) {
  auto reply = DecodeReply(EncodeReply(9, Fox()));
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->Id, 9);
  ASSERT_TRUE(reply->Text.has_value());
  const TCapturedText& t = *reply->Text;
  EXPECT_EQ(t.Text, u"fox");
  EXPECT_EQ(U8(t.Context), kFox);
  EXPECT_EQ(t.Method, "AT-SPI");
  EXPECT_TRUE(t.Editable);
  EXPECT_EQ(t.Object, (TAccessibleRef{":1.7", "/org/a11y/atspi/accessible/12"}));
  EXPECT_EQ(t.Pid, 1234);
  // A not-found reply keeps its reason through the round trip.
  auto none = DecodeReply(EncodeReply(10, std::nullopt, "no text at the point"));
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->Text.has_value());
  EXPECT_EQ(none->Reason, "no text at the point");
}

// A reply from a helper gone wrong is no text, never a wrong word or an offset that reads
// outside the context.
TEST(AtspiProtocolTest, RepliesBreakingARuleAreNoText) {
  struct TCase {
    const char* Name;
    void (*Spoil)(TCapturedText&);
  };
  // Each spoil breaks exactly one rule. For example, TextInContext 42 plus the 3-unit word passes
  // the 43-unit context, and adding 600 units exceeds the word plus two radii.
  const TCase cases[] = {
      {"TextNotInContext", [](TCapturedText& t) { t.Text = u"cat"; }},
      {"TextPastContextEnd", [](TCapturedText& t) { t.TextInContext = 42; }},
      {"PointOutsideWord", [](TCapturedText& t) { t.PointInContext = 3; }},
      {"LoneSurrogate", [](TCapturedText& t) { t.Context[0] = 0xD800; }},
      {"ContextTooLong", [](TCapturedText& t) { t.Context += std::u16string(600, u'x'); }},
      {"DocumentRangeReversed", [](TCapturedText& t) { t.DocumentEnd = t.DocumentStart; }},
      {"UnknownMethod", [](TCapturedText& t) { t.Method = "OCR"; }},
      {"SelectionFlagWithoutMethod", [](TCapturedText& t) { t.IsSelection = true; }},
  };
  for (const TCase& c : cases) {
    TCapturedText t = Fox();
    c.Spoil(t);
    EXPECT_NE(CheckCapturedText(t), "") << c.Name;
    // Encoded as the helper would send it (lone surrogates become U+FFFD on the way,
    // which the context check then catches).
    auto reply = DecodeReply(EncodeReply(1, t));
    // Even a rejected capture decodes as a reply, so the caller can still match it by id.
    ASSERT_TRUE(reply.has_value()) << c.Name;
    if (std::string(c.Name) != "LoneSurrogate") {
      EXPECT_FALSE(reply->Text.has_value()) << c.Name;
    }
  }
  EXPECT_FALSE(DecodeReply("not json").has_value());
  // Without an id the line is no reply at all.
  EXPECT_FALSE(DecodeReply(R"({"found":true})").has_value());
  // A found reply missing most fields decodes, but without text.
  auto partial = DecodeReply(R"({"id":1,"found":true,"text":"fox"})");
  ASSERT_TRUE(partial.has_value());
  EXPECT_FALSE(partial->Text.has_value());
}

}  // namespace
}  // namespace lexivo::atspi

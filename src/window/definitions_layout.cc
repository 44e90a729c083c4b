/*
 * Turns the current word lookup into positioned TDefItem boxes for the definitions panel.
 * TDefinitionsBuilder walks the result's synsets in order. It adds a heading, with sound buttons,
 * pronunciation and usage line, whenever the headword or part of speech changes, then a numbered
 * definition and examples block for each sense, and a "Derived:" block after each headword's
 * senses. All Add methods share the running top Y and append to Out.Items, so the order of calls
 * sets the vertical order. Separate functions build the sounds-like info line and the not-found
 * page.
 */
#include "window/definitions_layout.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/synset.h"
#include "lexical/index_key.h"
#include "morph/pronunciation_notation.h"
#include "morph/usage_labels.h"
#include "morph/word_morpher.h"
#include "suggest/sounds_like.h"
#include "util/text.h"

namespace lexivo {

namespace {

// Superscript digits indexed by their value. DisplayHeadword maps "[n]" to index n, and
// StoredHeadword maps a superscript back to "[n]".
constexpr std::u16string_view kSuperscripts = u"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079";
constexpr std::u16string_view kAmericanMark = kNorthAmericanMark;

// The headword without a trailing bracketed number ("bank[2]" -> "bank").
std::u16string_view ShownWord(std::u16string_view headword) { return headword.substr(0, headword.find(u'[')); }

// Splits `text` into lines no wider than `width`: at line breaks, else at the last blank
// that fits, else (a single word too wide) after as many characters as fit, at least one.
std::vector<std::u16string> WrapText(std::u16string_view text, const TTextStyle& style, int width,
                                     const TFontMetrics& metrics) {
  std::vector<std::u16string> lines;
  for (const std::u16string& paragraph : SplitLines(text)) {
    std::u16string_view rest = paragraph;
    // An empty paragraph still yields an empty line, so blank lines keep their height.
    if (rest.empty()) lines.emplace_back();
    while (!rest.empty()) {
      if (metrics.TextWidth(rest, style) <= width) {
        lines.emplace_back(rest);
        break;
      }
      // The longest prefix that fits, found by bisection (widths grow with length).
      size_t lo = 1, hi = rest.size();
      // Because lo starts at 1, at least one character is always taken; the rounded-up mid makes
      // each step shrink the range. Example: 10 characters of which 6 fit gives mid 6 (fits,
      // lo=6), then mid 8 (hi=7), then mid 7 (hi=6), and stops at 6.
      while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (metrics.TextWidth(rest.substr(0, mid), style) <= width)
          lo = mid;
        else
          hi = mid - 1;
      }
      size_t cut = lo;
      // Never between the two halves of a surrogate pair.
      if (cut > 1 && cut < rest.size() && rest[cut] >= 0xDC00 && rest[cut] <= 0xDFFF) --cut;
      // The search covers lo+1 characters, so a blank right after the fitting prefix still counts.
      // The condition blank > 0 keeps a leading blank from producing an empty line.
      const size_t blank = rest.substr(0, lo + 1).find_last_of(u' ');
      if (blank != std::u16string_view::npos && blank > 0) cut = blank;
      lines.emplace_back(rest.substr(0, cut));
      // The blanks at the cut are dropped, so a continued line does not start with a space.
      rest = rest.substr(cut);
      while (!rest.empty() && rest.front() == u' ') rest.remove_prefix(1);
    }
  }
  // Guarantees at least one line, so a box always gets the height of one line.
  if (lines.empty()) lines.emplace_back();
  return lines;
}

// Whether `word` occurs in `text` with no letter or digit on either side; both upper case.
bool ContainsWholeWord(std::u16string_view text, std::u16string_view word) {
  // An empty word would match at every position, so it is rejected.
  if (word.empty()) return false;
  // The search resumes at p+1, so later matches are tried when earlier ones fail the boundary
  // test. "CAT" in "CATCAT CAT" fails twice and then matches at 7.
  for (size_t p = text.find(word); p != std::u16string_view::npos; p = text.find(word, p + 1)) {
    const size_t end = p + word.size();
    if ((p == 0 || !IsIndexLetterOrDigit(text[p - 1])) && (end >= text.size() || !IsIndexLetterOrDigit(text[end])))
      return true;
  }
  return false;
}

// A one-line item of `text` at (left, top), measured with `m`.
TDefItem MakeText(const TFontMetrics& m, TDefItemKind kind, std::u16string text, TTextStyle style, int left, int top) {
  TDefItem item;
  item.Kind = kind;
  item.Style = style;
  item.Left = left;
  item.Top = top;
  item.Width = m.TextWidth(text, style);
  item.Height = m.LineHeight(style);
  // The text is copied into Lines before it is moved into Text; reversing the two steps would
  // leave Lines holding a moved-from string.
  item.Lines = {text};
  item.Text = std::move(text);
  return item;
}

// Lays out one panel; the state of ShowDefinitions and AddSenseEntry between calls.
class TPanelBuilder {
 public:
  // Records the client width in the layout as soon as building starts.
  TPanelBuilder(const TFontMetrics& metrics, int client_width, TDefinitionsLayout& out)
      : M(metrics), Out(out), ClientWidth(client_width) {
    Out.ClientWidth = client_width;
  }

  // A one-line item of `text` at (left, top).
  TDefItem& AddLabel(TDefItemKind kind, std::u16string text, TTextStyle style, int left, int top,
                     TColorRole color = TColorRole::WindowText) {
    TDefItem item = MakeText(M, kind, std::move(text), style, left, top);
    item.Color = color;
    Out.Items.push_back(std::move(item));
    // The reference points into Out.Items and is invalidated by the next Add. Callers therefore
    // copy what they need first, as AddSenseEntry does with label_right.
    return Out.Items.back();
  }

  // A text wrapped within `width` at (left, top).
  TDefItem& AddBox(TDefItemKind kind, std::u16string text, TTextStyle style, int left, int top, int width,
                   TColorRole color) {
    TDefItem item;
    item.Kind = kind;
    item.Style = style;
    item.Color = color;
    item.Left = left;
    item.Top = top;
    item.Width = width;
    item.Lines = WrapText(text, style, width, M);
    // The height is the line count times the style's line height; for example, 3 lines at 16 px
    // give 48.
    item.Height = static_cast<int>(item.Lines.size()) * M.LineHeight(style);
    item.Text = std::move(text);
    Out.Items.push_back(std::move(item));
    return Out.Items.back();
  }

  const TFontMetrics& M;
  TDefinitionsLayout& Out;
  const int ClientWidth;
};

// Builds the whole panel. Build must be called once; the helpers depend on the widths it sets.
class TDefinitionsBuilder : TPanelBuilder {
 public:
  TDefinitionsBuilder(TLxDatabase& db, std::u16string_view lookup_text, const TDefinitionsOptions& options,
                      const TFontMetrics& metrics, TDefinitionsLayout& out)
      : TPanelBuilder(metrics, options.ClientWidth, out),
        Db(db),
        Result(db.WordLookup()),
        Morpher(db.Morpher()),
        LookupText(lookup_text),
        Opt(options),
        Language(options.Filter.EnglishLanguage()) {}

  void Build() {
    // With no lookup text the layout keeps only ClientWidth.
    if (LookupText.empty()) return;
    const int w = ClientWidth - Opt.ScrollBarWidth - 2;
    // N is the width of the sense-number column. The boxes start a fifth of N further right: N=21
    // gives BoxLeft 21+4 = 25.
    N = M.TextWidth(u"99.", {}) + 1;
    Out.NumberWidth = N;
    BoxLeft = N + N / 5;
    // Kept at least 1, so WrapText always gets a positive width on a very narrow panel.
    BoxWidth = std::max(1, w - BoxLeft);
    LineHeight = M.LineHeight({});
    Out.Info = BuildSoundsLikeInfo(Db, LookupText, M);

    const TSynset* previous = nullptr;
    int counter = 0;
    for (int i = 0; i < Result.Count(); ++i) {
      TSynset& s = Result.SynSet(i);
      const bool same_head = previous && previous->KeyWord() == s.KeyWord();
      // A new heading starts when the headword changes, or when the same headword changes part of
      // speech or type string. The derived block is added only on a headword change, so it follows
      // all of that headword's headings. The counter restarts, so numbering begins again at 1 for
      // each heading.
      if (!same_head || previous->WordType != s.WordType || previous->GetWordTypeStr() != s.GetWordTypeStr()) {
        if (previous && !same_head) AddDerivedBlock(previous->KeyWord());
        counter = 0;
        AddSenseEntry(s.KeyWord(), s.WordType, AddHeading(s, previous));
      }
      AddSense(i, s, counter);
      previous = &s;
    }
    // The last headword's derived block, which the loop never reaches.
    if (previous) AddDerivedBlock(previous->KeyWord());
    Out.Height = Y;
  }

 private:
  // The record of `headword` among the result's root words, or null.
  TWordRootInfo* RootInfo(std::u16string_view headword) const {
    // A linear search for the exact stored headword, including any "[n]".
    for (int i = 0; i < Result.RootCount(); ++i)
      if (Result.RootWord(i) == headword) return &Result.RootInfo(i);
    return nullptr;
  }

  int AddHeading(const TSynset& s, const TSynset* previous) {
    // A 3 px gap between headings, but none above the first.
    if (Y > 0) Y += 3;
    Forms.clear();
    // Forms is the upper-case headword, the lookup text when it differs, and the derived forms.
    // ExamplesText uses it to keep only examples that mention the word. It stays empty when
    // examples are off.
    if (Opt.ShowExamples) {
      Forms.push_back(UpperCase(s.KeyWord()));
      if (LookupText != s.KeyWord()) Forms.push_back(UpperCase(LookupText));
      std::vector<std::pair<std::u16string, TDerivedForm>> derived;
      // PluralCompounds is forced on for this one call and then restored, so the morpher's own
      // setting is left as it was.
      const bool saved = Morpher.PluralCompounds;
      Morpher.PluralCompounds = true;
      Morpher.GetDerivedForms(s.KeyWord(), s.WordType, derived);
      Morpher.PluralCompounds = saved;
      for (const auto& d : derived) Forms.push_back(UpperCase(d.first));
    }
    std::u16string type = s.GetWordTypeStr();
    // Only type strings that contain "_noexport" are cleaned; then every "_noexport" and "Glossary
    // - " is removed. The search restarts at the erase point, so back-to-back repeats are caught.
    if (type.find(u"_noexport") != std::u16string::npos) {
      for (std::u16string_view cut : {std::u16string_view(u"_noexport"), std::u16string_view(u"Glossary - ")})
        for (size_t p = type.find(cut); p != std::u16string::npos; p = type.find(cut, p)) type.erase(p, cut.size());
    }
    std::u16string caption = type + u": " + DisplayHeadword(s.KeyWord());
    const std::u16string irregular = Morpher.GetIrregForms(s.KeyWord(), s.WordType);
    if (!irregular.empty()) caption += u" (" + irregular + u")";

    const TTextStyle bold{.Bold = true};
    // The caption is wrapped across the full width only when it is too wide for one line;
    // otherwise it is a single label.
    TDefItem& h = M.TextWidth(caption, bold) > ClientWidth
                      ? AddBox(TDefItemKind::Heading, caption, bold, 0, Y, ClientWidth, TColorRole::WindowText)
                      : AddLabel(TDefItemKind::Heading, caption, bold, 0, Y);
    h.HeadWord = s.KeyWord();
    h.LinkTarget = s.KeyWord();
    h.Click = TClickAction::LookUpOnDoubleClick;
    h.WordType = s.WordType;
    const auto t = static_cast<size_t>(s.WordType);
    // Records the top of the first heading of each part of speech. It is set only when the part of
    // speech differs from the previous synset's and no top was stored yet.
    if ((!previous || previous->WordType != s.WordType) && Out.TypeLabelTops[t] == 0) Out.TypeLabelTops[t] = Y;
    Y += h.Height + 2;
    // Returns an index rather than a reference, because AddSenseEntry adds items before it reads
    // the heading again.
    return static_cast<int>(Out.Items.size()) - 1;
  }

  // The pronunciation line of `pron` for part of speech `t`: the first line marked for
  // it ("[n] ..."), else the first line marked for no part of speech.
  static std::u16string ChoosePronunciation(std::u16string_view pron, TWordType t) {
    // A tagged line is matched by its second character. "[n] text" for the matching letter gives
    // "text"; lines tagged for other parts of speech are skipped. The first untagged line is the
    // fallback, and a tagged line of three characters or fewer gives an empty string.
    const char16_t letter = WordTypeLetters[static_cast<size_t>(t)];
    std::optional<std::u16string> first;
    for (const std::u16string& line : SplitLines(pron)) {
      if (!line.empty() && line[0] == u'[') {
        if (line.size() < 2 || line[1] != letter) continue;
        return line.size() > 3 ? line.substr(3) : std::u16string();
      }
      if (!first) first = line;
    }
    return first.value_or(std::u16string());
  }

  void AddSenseEntry(const std::u16string& headword, TWordType t, int heading_index) {
    TWordRootInfo* root = RootInfo(headword);
    std::u16string pron;
    std::vector<int32_t> sounds;
    // Without a root record there is no pronunciation and no sound buttons, and the usage line is
    // skipped below.
    if (root) {
      const TWordRootTypeInfo* info = root->InfoOfType(t, false);
      pron = info->FPron;
      sounds = Db.FilterPronSound(info->FPronSound, Language);
    }
    const int heading_top = Out.Items[static_cast<size_t>(heading_index)].Top;
    int x =
        Out.Items[static_cast<size_t>(heading_index)].Left + Out.Items[static_cast<size_t>(heading_index)].Width + 4;
    for (auto it = sounds.rbegin(); it != sounds.rend(); ++it) {
      std::u16string caption = u"\u266B";
      // With several sounds each button is labelled: ids below PronSoundEnds[0] are [US], the rest
      // [UK]. A single sound shows only the note sign.
      if (sounds.size() > 1) caption += *it < Db.DataFileData.PronSoundEnds[0] ? u" [US]" : u" [UK]";
      TDefItem& b = AddLabel(TDefItemKind::SoundButton, caption, {}, x, heading_top, TColorRole::Pron);
      b.HandCursor = true;
      b.Click = TClickAction::PlaySound;
      b.PronSound = *it;
      b.HeadWord = headword;
      x += b.Width + 3;
      // Keeps the index of the first sound button in the whole layout.
      if (Out.TopSoundButton < 0) Out.TopSoundButton = static_cast<int>(Out.Items.size()) - 1;
    }

    // The pronunciation starts where the last button ended.
    if (!pron.empty() && Opt.ShowPron) AddPronunciation(headword, t, pron, x, heading_top);

    if (!root) return;
    const TWordUsages u = root->UsageOfType(t);
    // Stored even when no label follows; AddDerivedBlock compares each derived word's usage
    // against it.
    Out.LastHeadUsage = u;
    if ((u & ~BaseVocabUsage) == 0 || !ShouldLabelUsage(Opt.Filter, u)) return;
    const TWordUsages locales = u & LocaleUsages;
    TDefItem& label =
        AddLabel(TDefItemKind::UsageLabel, u"Usage: " + UsageLabel(u, false), {}, N, Y, TColorRole::Usage);
    label.HeadWord = headword;
    if (locales) label.Hint = u"The word/spelling \"" + headword + u"\" is used in " + UsageLabel(locales, true) + u".";
    // Copied before the variant label is added, because that push can invalidate `label`.
    const int label_right = label.Left + label.Width;
    const int label_height = label.Height;
    const std::u16string equiv = root->InfoOfType(t, false)->FEquiv;
    if (!equiv.empty()) {
      using enum TWordUsage;
      std::u16string_view prefix = u"=";
      // Locales of US only (CA ignored) give "elsewhere: ", UK with CA gives "US: ", and UK alone
      // gives "N. Amer: "; anything else keeps "=". For example, US|CA masked of CA equals US,
      // which gives "elsewhere: ".
      if ((locales & ~UsageBit(EngCA)) == UsageBit(EngUS))
        prefix = u"elsewhere: ";
      else if (locales == (UsageBit(EngUK) | UsageBit(EngCA)))
        prefix = u"US: ";
      else if (locales == UsageBit(EngUK))
        prefix = u"N. Amer: ";
      TDefItem& v = AddLabel(TDefItemKind::VariantLabel, u" (" + std::u16string(prefix) + equiv + u") ",
                             {.Italic = true}, label_right, Y, TColorRole::Usage);
      v.HandCursor = true;
      v.Click = TClickAction::LookUp;
      v.LinkTarget = equiv;
      v.HeadWord = headword;
      if (locales) v.Hint = u"The equivalent elsewhere is \"" + equiv + u"\".";
    }
    // Only the usage label's height moves Y, since the variant label sits on the same line.
    Y += label_height + 2;
  }

  void AddPronunciation(const std::u16string& headword, TWordType t, std::u16string_view pron, int x, int heading_top) {
    const std::u16string code = SelectPronunciationVariant(ChoosePronunciation(pron, t), Language);
    if (code.empty()) return;
    const TPronunciationText text = FormatPronunciation(code, Language, false);
    const TTextStyle style{.Font = TFontRole::Pronunciation};
    const int limit = ClientWidth - Opt.ScrollBarWidth;
    auto add = [&](std::u16string caption, int left, int top) -> TDefItem& {
      TDefItem& p = AddLabel(TDefItemKind::Pronunciation, std::move(caption), style, left, top, TColorRole::Pron);
      p.Hint = text.Hint + u"  ";
      p.HeadWord = headword;
      if (Opt.PronHelp) {
        p.HandCursor = true;
        p.Click = TClickAction::ShowPronHelp;
        p.LinkTarget = headword;
      }
      return p;
    };
    const int width = M.TextWidth(text.Pron, style);
    // When the text fits right of the buttons it goes on the heading line and Y is unchanged.
    if (width + x < limit) {
      add(text.Pron, x, heading_top);
      return;
    }
    const size_t bar = text.Pron.find(kAmericanMark);
    // When even a line of its own at BoxLeft is too narrow and a North American form is present,
    // the text is split into two lines; otherwise the whole text gets one line below the heading.
    if (bar != std::u16string::npos && BoxLeft + width >= limit) {
      // " [N. Amer]; " ends the North American form; the British one follows.
      const TDefItem& first = add(text.Pron.substr(0, bar + kAmericanMark.size() - 2), BoxLeft, Y);
      Y += first.Height + 2;
      const TDefItem& second = add(text.Pron.substr(bar + kAmericanMark.size()), BoxLeft, Y);
      Y += second.Height + 2;
      return;
    }
    const TDefItem& own = add(text.Pron, BoxLeft, Y);
    Y += own.Height + 2;
  }

  // The definition as shown: respelled for the user, capitalised, with the sense's usage
  // in brackets when it differs from its headword's.
  std::u16string DefinitionText(const TSynset& s) {
    // US English definitions are used as stored; other languages are respelled by the morpher.
    std::u16string text =
        Language == TWordUsage::EngUS ? s.Definition : Morpher.TranslateEnglish(s.Definition, Language);
    if (text.empty()) return text;
    // Only an ASCII lower-case first letter is capitalised.
    if (text[0] >= u'a' && text[0] <= u'z') text[0] = static_cast<char16_t>(text[0] - u'a' + u'A');
    const TWordUsages locale = s.WordLocale & ~BaseVocabUsage;
    if (locale != 0 && ShouldLabelUsage(Opt.Filter, s.WordLocale)) {
      // The bracket is added only when the sense's locale differs from the headword's usage, so a
      // UK sense under a UK-marked headword gets none.
      if (TWordRootInfo* root = RootInfo(s.KeyWord());
          root && (root->UsageOfType(s.WordType) & ~BaseVocabUsage) != locale)
        text = u"[" + UsageLabel(s.WordLocale, false) + u"] " + text;
    }
    return text;
  }

  std::u16string ExamplesText(const TSynset& s) {
    if (!Opt.ShowExamples || s.Examples.empty()) return {};
    const std::u16string_view shown = ShownWord(s.KeyWord());
    std::u16string out;
    // With fewer than two unmapped words, all examples are joined as "a"; "b" and respelled
    // together. Every '^' becomes the shown headword, and the search resumes past the inserted
    // word. Examples "a ^ b" and "c" for "bank[2]" give "\"a bank b\"; \"c\"".
    if (s.UnMappedWords.size() < 2) {
      for (const std::u16string& e : s.Examples) out += (out.empty() ? u"" : u"\"; \"") + e;
      out = RespellExample(out, Morpher, Language, Forms);
      for (size_t p = out.find(u'^'); p != std::u16string::npos; p = out.find(u'^', p + shown.size()))
        out.replace(p, 1, shown);
      return u"\"" + out + u"\"";
    }
    const bool one_word = s.KeyWord().find(u' ') == std::u16string::npos;
    std::u16string last;
    bool any = false;
    for (const std::u16string& stored : s.Examples) {
      std::u16string e = RespellExample(stored, Morpher, Language, Forms);
      const size_t caret = e.find(u'^');
      // With no caret, an example is kept only if it contains one of Forms as a whole word. With a
      // caret, only the first caret is replaced.
      if (caret == std::u16string::npos) {
        const std::u16string upper = UpperCase(e);
        if (std::none_of(Forms.begin(), Forms.end(),
                         [&](const std::u16string& f) { return ContainsWholeWord(upper, f); }))
          continue;
      } else {
        e.replace(caret, 1, shown);
      }
      // For a one-word headword, an example whose first 8 UTF-16 units match the previous kept
      // example's is dropped.
      if (one_word && any && std::u16string_view(e).substr(0, 8) == std::u16string_view(last).substr(0, 8)) continue;
      out += u"\"" + e + u"\"; ";
      last = std::move(e);
      any = true;
    }
    // Removes the trailing "; " left by the last example.
    if (out.size() >= 2) out.resize(out.size() - 2);
    return out;
  }

  void AddSense(int i, const TSynset& s, int& counter) {
    const std::u16string definition = DefinitionText(s);
    const std::u16string examples = ExamplesText(s);
    // A sense with nothing to show adds no items, and its number is not used.
    if (definition.empty() && examples.empty()) return;
    int box_top = Y;
    int lines = 0;
    int height = 0;
    std::vector<size_t> boxes;
    if (!definition.empty()) {
      // Only a definition advances the counter, so an examples-only sense shows the previous
      // number.
      ++counter;
      TDefItem& d =
          AddBox(TDefItemKind::Definition, definition, {}, BoxLeft, box_top, BoxWidth, TColorRole::WindowText);
      lines += static_cast<int>(d.Lines.size());
      height += d.Height;
      box_top += d.Height;
      boxes.push_back(Out.Items.size() - 1);
      if (Out.FirstDefinition < 0) Out.FirstDefinition = static_cast<int>(boxes.back());
      Out.LastDefinition = static_cast<int>(boxes.back());
    }
    if (!examples.empty()) {
      TDefItem& e = AddBox(TDefItemKind::Examples, examples, {}, BoxLeft, box_top, BoxWidth, TColorRole::Example);
      lines += static_cast<int>(e.Lines.size());
      height += e.Height;
      boxes.push_back(Out.Items.size() - 1);
    }
    // A custom row is marked with a star, for example "*3.".
    std::u16string number = std::u16string(s.CustomRowId != 0 ? u"*" : u"") + U16(std::to_string(counter)) + u".";
    const bool bold = HasUsage(s.WordLocale, TWordUsage::BaseVocab) && Opt.BoldBasicWords;
    TDefItem& label = AddLabel(TDefItemKind::SenseNumber, std::move(number), {.Bold = bold}, 0, Y,
                               s.CustomRowId != 0 && !s.IsGlossary ? TColorRole::Maroon : TColorRole::WindowText);
    // The number fills the column of width N and spans the height of both boxes, right-aligned.
    label.Width = N;
    label.Height = height;
    label.RightAligned = true;
    label.HandCursor = true;
    label.Click = TClickAction::SelectSense;
    label.Sense = i;
    label.WordType = s.WordType;
    label.HeadWord = s.KeyWord();
    // The hint lists the filter's text for each of the sense's words, one per line.
    for (const TTaggedWord& w : s.Words)
      if (std::optional<std::u16string> item = Opt.Filter.ListItemText(w.Word, w.Usage))
        label.Hint += (label.Hint.empty() ? u"" : u"\n") + *item;
    // The boxes carry the sense index so that clicks on them reach the same sense as the number.
    for (size_t b : boxes) {
      Out.Items[b].Sense = i;
      Out.Items[b].HeadWord = s.KeyWord();
      Out.Items[b].WordType = s.WordType;
    }
    // Y moves by the default line height per wrapped line plus 2, with one line as the minimum: 3
    // lines at 16 px give 50.
    Y += lines < 2 ? LineHeight + 2 : lines * LineHeight + 2;
  }

  void AddDerivedBlock(const std::u16string& headword) {
    if (!Opt.ShowDerived) return;
    const TWordRootInfo* root = RootInfo(headword);
    // Entry 0 of SeeAlso is never listed (the loop starts at 1), so at least two entries are
    // needed.
    if (!root || root->SeeAlso.size() < 2) return;
    bool started = false;
    const int right = ClientWidth - Opt.ScrollBarWidth;
    // One group per part of speech, in enum order up to Phrase; a group appears only when it has a
    // visible word.
    for (int t = 0; t <= static_cast<int>(TWordType::Phrase); ++t) {
      const char16_t letter = WordTypeLetters[static_cast<size_t>(t)];
      int type_label = -1;
      int start = 0, x = 0, row_top = 0, row_bottom = 0;
      for (size_t j = 1; j < root->SeeAlso.size(); ++j) {
        const TSeeAlsoInfo* info = root->GetSeeAlsoInfo(static_cast<int>(j));
        const TSeeAlsoInfo plain;
        // A missing info record counts as a default TSeeAlsoInfo.
        if (!info) info = &plain;
        if (info->Kind == TSeeAlsoWordKind::SeeAlsoFragment) continue;
        const std::u16string& line = root->SeeAlso[j];
        const size_t colon = line.find(u':');
        // Each entry reads "word:letters"; a word is listed under every part of speech whose
        // letter appears after the colon.
        if (colon == std::u16string::npos || line.find(letter, colon + 1) == std::u16string::npos) continue;
        const std::u16string word = line.substr(0, colon);
        if (!Opt.Filter.WordVisible(info->Usage) || Result.HasRootWord(word)) continue;
        // The title is added lazily, so "Derived:" never appears without a word under it.
        if (!started) {
          Y += 6;
          const TDefItem& title = AddLabel(TDefItemKind::DerivedTitle, u"Derived:", {}, 0, Y);
          Y += title.Height + 4;
          started = true;
        }
        if (type_label < 0) {
          const TDefItem& l = AddLabel(TDefItemKind::DerivedWordType, WordTypeNames[t], {}, 30, Y, TColorRole::Navy);
          type_label = static_cast<int>(Out.Items.size()) - 1;
          start = x = l.Left + l.Width + 4;
          row_top = Y;
          row_bottom = Y + l.Height;
        }
        const bool link = info->Kind == TSeeAlsoWordKind::SeeAlsoLink;
        const std::u16string caption = DisplayHeadword(word);
        const TTextStyle style{.Underline = link};
        const int width = M.TextWidth(caption, style);
        // A word that would pass the right edge starts a new row at `start`, unless it is already
        // first in its row.
        if (x > start && x + width > right) {
          Y += LineHeight;
          row_top = Y;
          row_bottom += LineHeight;
          x = start;
        }
        TDefItem& w = AddLabel(TDefItemKind::DerivedWord, caption, style, x, row_top, TColorRole::HotLight);
        // Bottom-aligns the word with the row, so the small-font usage tag beside it lines up.
        w.Top = row_bottom - w.Height;
        w.HandCursor = link;
        w.Click = link ? TClickAction::LookUp : TClickAction::LookUpOnDoubleClick;
        w.LinkTarget = StoredHeadword(caption);
        w.HeadWord = headword;
        w.WordType = static_cast<TWordType>(t);
        x += w.Width;
        // A usage tag is shown only for usages that the filter flags and the headword's own usage
        // does not already carry.
        if (info->Usage & Opt.Filter.FlagUsages() & ~Out.LastHeadUsage) {
          const std::u16string label = UsageLabel(info->Usage, false);
          if (!label.empty()) {
            TDefItem& u = AddLabel(TDefItemKind::DerivedUsage, u"[" + label + u"]", {.Font = TFontRole::Small}, x,
                                   row_top, TColorRole::WindowText);
            u.Top = row_bottom - u.Height;
            x += u.Width;
          }
        }
        x += 5;
      }
      // After a group's last row, Y moves down one type-label line plus 2.
      if (type_label >= 0) Y += Out.Items[static_cast<size_t>(type_label)].Height + 2;
    }
    if (started) Y += 6;
  }

  TLxDatabase& Db;
  TWordLookup& Result;
  TWordMorpher& Morpher;
  const std::u16string LookupText;
  const TDefinitionsOptions& Opt;
  const TWordUsage Language;
  // The running top of the next item; each Add method moves it down past what it placed.
  int Y = 0;
  int N = 0;
  int BoxLeft = 0;
  int BoxWidth = 0;
  int LineHeight = 0;
  std::vector<std::u16string> Forms;  // the heading's word forms, upper case, for the examples
};

// An underlined one-line item that looks up `word` on a single click.
TDefItem MakeLink(const TFontMetrics& m, std::u16string word, int left, int top) {
  TDefItem link;
  link.Kind = TDefItemKind::Link;
  link.Style = {.Underline = true};
  link.Color = TColorRole::HotLight;
  link.Left = left;
  link.Top = top;
  link.Width = m.TextWidth(word, link.Style);
  link.Height = m.LineHeight(link.Style);
  link.HandCursor = true;
  link.Click = TClickAction::LookUp;
  link.LinkTarget = word;
  link.Lines = {word};
  link.Text = std::move(word);
  return link;
}

}  // namespace

bool ShouldLabelUsage(const TUsageFilter& filter, TWordUsages u) {
  const TWordUsage language = filter.EnglishLanguage();
  // International English always labels. Otherwise a usage is labelled when it lacks the chosen
  // language and its locales are all flagged or all hidden; failing that, only strong usages are
  // labelled.
  if (language == TWordUsage::EngInt) return true;
  const TWordUsages l = UsageLocales(u);
  if (!HasUsage(u, language) && ((l & ~filter.FlagUsages()) == 0 || (l & ~filter.HideUsages()) == 0)) return true;
  return (u & StrongUsages) != 0;
}

std::u16string DisplayHeadword(std::u16string_view stored) {
  const size_t open = stored.rfind(u'[');
  // Text without a trailing "[...]" is returned as stored.
  if (stored.empty() || stored.back() != u']' || open == std::u16string_view::npos) return std::u16string(stored);
  const std::u16string_view inside = stored.substr(open + 1, stored.size() - open - 2);
  std::u16string out(stored.substr(0, open));
  // "bank[2]" gives "bank²"; bracket contents other than a single digit give superscript 2, so
  // "x[12]" gives "x²".
  if (inside.size() == 1 && inside[0] >= u'0' && inside[0] <= u'9')
    out += kSuperscripts[static_cast<size_t>(inside[0] - u'0')];
  else
    out += kSuperscripts[2];
  return out;
}

std::u16string StoredHeadword(std::u16string_view shown) {
  std::u16string out;
  out.reserve(shown.size());
  for (char16_t c : shown) {
    // Each superscript digit becomes "[d]", so "bank²" gives "bank[2]"; other characters are
    // copied.
    const size_t digit = kSuperscripts.find(c);
    if (digit == std::u16string_view::npos) {
      out += c;
    } else {
      out += u'[';
      out += static_cast<char16_t>(u'0' + digit);
      out += u']';
    }
  }
  return out;
}

TDefinitionsLayout BuildDefinitionsLayout(TLxDatabase& db, std::u16string_view lookup_text,
                                          const TDefinitionsOptions& options, const TFontMetrics& metrics) {
  TDefinitionsLayout out;
  TDefinitionsBuilder(db, lookup_text, options, metrics, out).Build();
  return out;
}

TInfoLine BuildSoundsLikeInfo(TLxDatabase& db, std::u16string_view word, const TFontMetrics& metrics) {
  TInfoLine line;
  TWordLookup& result = db.WordLookup();
  // An empty list that outlives the call, used as the confused-words list when the lookup has no
  // root words.
  static const std::vector<std::u16string> kNone;
  const TSoundsLikeInfo info =
      SoundsLikeInfo(db.Morpher().Homonyms, word, result.RootCount() > 0 ? result.RootInfo(0).Confused : kNone);
  // An empty result leaves the line invisible, with no items.
  if (info.Empty()) return line;
  line.Visible = true;
  const TTextStyle bold{.Bold = true};
  int x = 3;
  auto caption = [&](std::u16string text) {
    TDefItem c = MakeText(metrics, TDefItemKind::Text, std::move(text), bold, x, 3);
    // The line's height follows the last caption plus 4 px of padding.
    line.Height = c.Height + 4;
    x = c.Left + c.Width;
    line.Items.push_back(std::move(c));
  };
  auto links = [&](const std::vector<std::u16string>& words) {
    for (const std::u16string& w : words) {
      if (w.empty()) continue;
      line.Items.push_back(MakeLink(metrics, w, x, 3));
      x += line.Items.back().Width + 5;
    }
  };
  if (!info.Groups.empty()) {
    caption(u"Sounds like: ");
    for (size_t g = 0; g < info.Groups.size(); ++g) {
      if (g > 0) {
        // " or " is pulled 4 px back into the gap after the previous link; x then moves past it
        // plus 1 px.
        line.Items.push_back(MakeText(metrics, TDefItemKind::Text, u" or ", {}, x - 4, 3));
        x += line.Items.back().Width + 1;
      }
      links(info.Groups[g]);
    }
  }
  if (!info.Confused.empty()) {
    caption(u"Sometimes confused with: ");
    links(info.Confused);
  }
  return line;
}

TDefinitionsLayout BuildNotFoundLayout(std::u16string_view word, const TNotFoundHelp& help,
                                       const TFontMetrics& metrics) {
  TDefinitionsLayout out;
  auto& items = out.Items;
  // A very long word is shown cut, with an ellipsis, so that the heading fits a line.
  constexpr size_t kShownWordMax = 60;
  std::u16string shown_word(word);
  if (shown_word.size() > kShownWordMax) {
    size_t n = kShownWordMax;
    if (shown_word[n] >= 0xDC00 && shown_word[n] <= 0xDFFF) --n;  // not between a surrogate pair
    shown_word = shown_word.substr(0, n) + u"\u2026";
  }
  items.push_back(MakeText(metrics, TDefItemKind::NotFoundHeading, u"Word not found: " + shown_word, {.Bold = true},
                           0, 0));
  int line_top = 0;
  std::vector<std::u16string> shown;
  if (!help.DerivedFrom.empty()) {
    // The derived-from line sits 10 px below the heading.
    line_top = items.front().Height + 10;
    items.push_back(MakeText(metrics, TDefItemKind::Text, u"May be derived from ", {}, 5, line_top));
    int x = 5 + items.back().Width;
    for (const TBaseWord& b : help.DerivedFrom) {
      items.push_back(MakeLink(metrics, b.Word, x, line_top));
      x += items.back().Width + 5;
      // Base words are remembered so that a correction repeating one is not listed again.
      shown.push_back(b.Word);
    }
  }
  int x = 0;
  for (const std::u16string& c : help.Corrections) {
    if (std::find(shown.begin(), shown.end(), c) != shown.end()) continue;
    // The first correction opens a new line one line height plus 10 px below the previous line. It
    // reads "Try", or "Also try" when base words were shown.
    if (x == 0) {
      line_top += metrics.LineHeight({}) + 10;
      items.push_back(MakeText(metrics, TDefItemKind::Text, shown.empty() ? u"Try " : u"Also try ", {}, 5, line_top));
      x = 5 + items.back().Width;
    }
    items.push_back(MakeLink(metrics, c, x, line_top));
    x += items.back().Width + 5;
  }
  // The height is the bottom of the lowest item.
  for (const TDefItem& i : items) out.Height = std::max(out.Height, i.Top + i.Height);
  return out;
}

}  // namespace lexivo

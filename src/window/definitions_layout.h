// The definitions panel as a layout model: what the upper pane of the dictionary window
// shows for the last lookup (headings, pronunciations, recorded-sound buttons, usage
// and spelling-variant labels, numbered senses with their definitions and examples,
// the "Derived:" block), the not-found page, and the information line under the pane
// ("Sounds like: ", "Sometimes confused with: "). Every item carries its text, style,
// colour role, pixel box and what a click on it does, so that any renderer can draw it
// and route clicks back to the window; nothing here creates widgets.
//
// The builders are pure functions of their inputs, except that they read the database's
// last lookup and may build its spelling translator. Not safe for concurrent use of one
// database; separate databases may be laid out on separate threads.
#ifndef LEXIVO_WINDOW_DEFINITIONS_LAYOUT_H_
#define LEXIVO_WINDOW_DEFINITIONS_LAYOUT_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lexical/lexical_types.h"
#include "engine/lx_database.h"
#include "morph/usage_filter.h"
#include "platform/font_metrics.h"
#include "suggest/suggestion_flow.h"

namespace lexivo {

enum class TDefItemKind : uint8_t {
  Heading,          // part of speech, headword and irregular forms
  Pronunciation,    // respelled pronunciation
  SoundButton,      // "♫": plays a recorded pronunciation
  UsageLabel,       // "Usage: Brit"
  VariantLabel,     // " (N. Amer: color) "
  SenseNumber,      // "1."
  Definition,       // the definition text box
  Examples,         // the examples text box under a definition
  DerivedTitle,     // "Derived:"
  DerivedWordType,  // the part-of-speech name of a row of derived words
  DerivedWord,      // a derived word
  DerivedUsage,     // the small "[label]" after a derived word
  NotFoundHeading,  // "Word not found: ..."
  Text,             // plain text: "May be derived from ", "Try ", " or ", info-line captions
  Link,             // a word that is looked up on click (not-found page, information line)
};

// Colours by meaning; the renderer maps them to the user's colour settings and the
// desktop theme.
enum class TColorRole : uint8_t {
  WindowText,  // the panel's font colour
  Usage,       // usage labels (default blue)
  Example,     // examples (default navy)
  Pron,        // pronunciations and sound buttons (default maroon)
  HotLight,    // links and derived words (the theme's link colour)
  Navy,        // part-of-speech names of the derived block
  Maroon,      // numbers of senses the user added
};

enum class TClickAction : uint8_t {
  None,
  LookUp,               // a single click looks LinkTarget up
  LookUpOnDoubleClick,  // a double click looks LinkTarget up
  SelectSense,          // selects or unselects sense Sense
  PlaySound,            // plays recorded sound PronSound
  ShowPronHelp,         // shows the pronunciation help for LinkTarget (the headword)
};

struct TDefItem {
  TDefItemKind Kind = TDefItemKind::Text;
  std::u16string Text;                // the caption or the whole text of a box
  std::vector<std::u16string> Lines;  // Text as wrapped within Width (one line when it fits)
  TTextStyle Style;
  TColorRole Color = TColorRole::WindowText;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool RightAligned = false;
  bool HandCursor = false;
  TClickAction Click = TClickAction::None;
  std::u16string LinkTarget;             // the word a click looks up (the headword for ShowPronHelp)
  std::u16string Hint;                   // tooltip text; empty for none
  std::u16string HeadWord;               // the stored headword of the entry the item belongs to
  int Sense = -1;                        // index of the sense in the lookup result (numbers and boxes)
  TWordType WordType = TWordType::Noun;  // the heading's part of speech (sense numbers)
  int32_t PronSound = -1;                // the recorded sound of a sound button
  // Drawn in the selection colour: the number and text boxes of the sense the user chose.
  bool Selected = false;
  // Drawn cyan with red text: a sense number whose sense holds the word chosen in the
  // synonyms list.
  bool Highlighted = false;
};

// The information line under the panel.
struct TInfoLine {
  bool Visible = false;
  int Height = 0;  // client height of the line
  std::vector<TDefItem> Items;
};

struct TDefinitionsLayout {
  std::vector<TDefItem> Items;
  int Height = 0;       // the height of everything laid out
  int ClientWidth = 0;  // the panel width the layout was made for
  int NumberWidth = 0;  // the width of the sense-number column
  // The top of the first heading of each part of speech, 0 when none.
  std::array<int, kWordTypeCount> TypeLabelTops{};
  int FirstDefinition = -1;       // item index of the first sense's definition box, -1 when none
  int LastDefinition = -1;        // item index of the last sense's definition box, -1 when none
  int TopSoundButton = -1;        // item index of the entry's first sound button, -1 when none
  TWordUsages LastHeadUsage = 0;  // the usage set of the last heading laid out
  int FirstHighlighted = -1;      // item index of the first highlighted sense number, to scroll into view
  TInfoLine Info;
};

struct TDefinitionsOptions {
  TUsageFilter Filter;  // the user's English variety and locale and vulgar options
  bool ShowExamples = true;
  bool ShowDerived = true;
  bool ShowPron = true;
  bool BoldBasicWords = false;
  bool PronHelp = true;     // the window offers pronunciation help on a click
  int ClientWidth = 0;      // the panel's client width in pixels
  int ScrollBarWidth = 16;  // the width of a vertical scroll bar
};

// Whether a usage label is shown for usage set `u` under the user's locale settings:
// always for International English; for a set that does not name the user's variety,
// when all its locales are flagged or all hidden; otherwise only for the strong
// registers (vulgar, offensive, archaic, non-standard, dialect).
bool ShouldLabelUsage(const TUsageFilter& filter, TWordUsages u);

// The headword as shown: a trailing "[3]" becomes "³", "[n]" for another single digit the
// superscript of n, and any other bracketed suffix "²". "bass[2]" -> "bass²".
std::u16string DisplayHeadword(std::u16string_view stored);
// The inverse for shown text: every superscript digit d becomes "[d]".
std::u16string StoredHeadword(std::u16string_view shown);

// The panel for the database's last lookup, whose trimmed input was `lookup_text`: every
// sense of the result with its heading, pronunciation, labels, definition and examples,
// respelled for the user's variety, and the information line. An empty `lookup_text`
// gives an empty layout. REQUIRES: options.ClientWidth > 0.
TDefinitionsLayout BuildDefinitionsLayout(TLxDatabase& db, std::u16string_view lookup_text,
                                          const TDefinitionsOptions& options, const TFontMetrics& metrics);

// The information line for `word` from the database's homophone groups and the
// confusables of the last lookup's first root word; hidden when there is nothing to say.
TInfoLine BuildSoundsLikeInfo(TLxDatabase& db, std::u16string_view word, const TFontMetrics& metrics);

// The not-found page: the bold heading "Word not found: " + word, then, from `help`,
// the line "May be derived from " with its links and the "Try " / "Also try " line of
// corrections (corrections already on the derived line are not repeated). Pass an
// empty `help` for the heading alone.
TDefinitionsLayout BuildNotFoundLayout(std::u16string_view word, const TNotFoundHelp& help,
                                       const TFontMetrics& metrics);

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_DEFINITIONS_LAYOUT_H_

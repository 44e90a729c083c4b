/*
 * Builds a small dictionary file from a fixed table of synset drafts through TLxDatabaseWriter,
 * and keeps beside it, in SyntheticDb, the synsets and headword records the file should read back
 * as. MakeSynset turns a draft into a TSynset twice. First, link targets are draft numbers for the
 * writer; after Write, they are the file offsets the writer reports. FillRecord adds the same
 * per-headword extras to the writer's records and to the expected ones. TempDir and
 * SharedSyntheticDbPath give one such file per process in a temporary folder that is removed when
 * the folder object is destroyed.
 */
#include "tests/synthetic_db.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "lexical/lexical_types.h"
#include "util/text.h"

namespace lexivo::testing {

namespace {

// A link to another draft, named by its `name`. from and to pass straight into the TSynset link
// and are 0 unless a draft gives them, as the Antonym and Derived links do with 1, 1.
struct LinkDraft {
  TSynType kind;
  const char* target;
  uint8_t from = 0;
  uint8_t to = 0;
};

// name keys the draft for links and for SyntheticDb::offset. Each word in `words` may carry a "^"
// followed by usage letters, which MakeSynset splits off.
struct SynsetDraft {
  const char* name;
  TWordType pos;
  const char* words;  // tagged words joined by ";"
  const char* label;  // custom part-of-speech label, or ""
  const char* definition;
  std::vector<const char*> examples;
  std::vector<LinkDraft> links;
};

using enum TWordType;
using enum TSynType;

// A function-local static built once. A draft's index in this vector is its number in the first
// build and its index into the writer's offsets.
const std::vector<SynsetDraft>& Synsets() {
  static const std::vector<SynsetDraft> drafts = {
      // Deliberately not in part-of-speech order: the writer sorts the runs.
      {"good.a", Adj, "good", "", "having desirable or positive qualities", {"good news from the hospital"},
       {{Antonym, "bad.a", 1, 1}, {Similar, "fine.a"}}},
      {"dog.n", Noun, "dog;domestic dog;Canis familiaris", "",
       "a member of the genus Canis that has been domesticated by man since prehistoric times",
       {"the dog barked all night", "^s are loyal companions"},
       {{TypeOf, "canine.n"}, {TypeOf, "domestic_animal.n"}, {Parts, "flag.n"}, {Derived, "dog.v", 1, 1}}},
      {"canine.n", Noun, "canine;canid", "", "any of various fissiped mammals with nonretractile claws", {},
       {{Types, "dog.n"}, {TypeOf, "carnivore.n"}}},
      {"carnivore.n", Noun, "carnivore", "", "a terrestrial or aquatic flesh-eating mammal", {},
       {{Types, "canine.n"}}},
      {"domestic_animal.n", Noun, "domestic animal;domesticated animal", "",
       "any of various animals that have been tamed and made fit for a human environment", {},
       {{Types, "dog.n"}}},
      {"flag.n", Noun, "flag", "", "a conspicuously marked or shaped tail", {}, {{PartOf, "dog.n"}}},
      {"mouse.n1", Noun, "mouse", "", "any of numerous small rodents typically resembling diminutive rats", {},
       {{TypeOf, "rodent.n"}}},
      {"rodent.n", Noun, "rodent;gnawer", "", "relatively small placental mammals having a single pair of incisors",
       {}, {{Types, "mouse.n1"}}},
      {"mouse.n2", Noun, "mouse;computer mouse", "", "a hand-operated electronic device that controls the cursor",
       {"the mouse had a wire"}, {}},
      {"colour.n", Noun, "colour^B;color^A;coloring^A;colouring^B", "",
       "a visual attribute of things that results from the light they emit or transmit or reflect",
       {"a white color is made up of many different wavelengths of light"}, {}},
      {"set.n1", Noun, "set;circle;band;lot", "", "an unofficial association of people or groups",
       {"the smart set goes there"}, {}},
      {"set.n2", Noun, "set", "", "a group of things of the same kind that belong together", {"a set of books"}, {}},
      {"set.n3", Noun, "set;exercise set", "", "several exercises intended to be done in series", {}, {}},
      {"set.n4", Noun, "set;stage set", "", "representation consisting of the scenery and other properties", {}, {}},
      {"house.n", Noun, "house", "", "a dwelling that serves as living quarters for one or more families",
       {"he has a house on Cape Cod"}, {}},
      {"cafe.n", Noun, "café;coffee shop;coffeehouse", "", "a small restaurant where drinks and snacks are sold", {},
       {}},
      {"rnr.n", Noun, "rock 'n' roll;rock'n'roll;rock-and-roll", "", "a genre of popular music", {}, {}},
      {"polish.n", Noun, "polish;gloss;glossiness", "", "the property of being smooth and shiny", {}, {}},
      {"Polish.n", Noun, "Polish", "", "the Slavic language of Poland", {}, {}},
      {"city.n", Noun, "city;metropolis;urban center", "", "a large and densely populated urban area", {}, {}},
      {"box.n", Noun, "box", "", "a (usually rectangular) container; may have a lid", {}, {}},
      {"happiness.n", Noun, "happiness;felicity", "", "state of well-being characterized by emotions", {},
       {{Attribute, "happy.a"}}},
      {"aesop.n", Noun, "Æsop", "", "Greek author of fables", {}, {}},
      {"set.v1", Verb, "set;put;place;pose;position;lay", "", "put into a certain place or abstract location",
       {"set the tray down", "set the dogs on the scent"}, {}},
      {"set.v2", Verb, "set;fix;specify;determine", "", "decide upon or fix definitely", {"fix the variables"}, {}},
      {"set.v3", Verb, "set;go down;go under", "", "disappear beyond the horizon", {"the sun sets early these days"},
       {}},
      {"set.v4", Verb, "set", "", "fix in a border", {"the goldsmith set the diamond"}, {}},
      {"set.v5", Verb, "set;lay out", "", "put into a certain state; cause to be in a certain state", {}, {}},
      {"walk.v", Verb, "walk", "", "use one's feet to advance; advance by steps", {"we walked instead of driving"},
       {}},
      {"stop.v", Verb, "stop;halt", "", "come to a halt, stop moving", {"the car stopped"}, {}},
      {"dog.v", Verb, "dog;chase;chase after;trail;tail", "", "go after with the intent to catch", {},
       {{Derived, "dog.n", 1, 1}}},
      {"hope.v", Verb, "hope", "", "expect and wish", {"I hope she understands"}, {}},
      {"bad.a", Adj, "bad", "", "having undesirable or negative qualities", {"a bad report card"},
       {{Antonym, "good.a", 1, 1}, {Similar, "awful.a"}}},
      {"fine.a", Adj, "fine;all right;ok^i", "", "superior to the average", {}, {{Similar, "good.a"}}},
      {"awful.a", Adj, "awful;dreadful;terrible", "", "exceptionally bad or displeasing", {}, {{Similar, "bad.a"}}},
      {"happy.a", Adj, "happy;glad^i", "", "enjoying or showing or marked by joy or pleasure", {},
       {{Attribute, "happiness.n"}}},
      {"quickly.r", Adv, "quickly;rapidly;speedily;chop-chop^i", "", "with rapid movements", {}, {}},
      {"well.r", Adv, "well;good^i", "", "in a good or proper or satisfactory manner", {"the baby can walk well"}, {}},
      {"of.p", Preposition, "of", "", "belonging to or associated with", {}, {}},
      {"because.c", Conjunction, "because;since", "", "for the reason that", {}, {}},
      {"she.o", Pronoun, "she", "", "the female person previously mentioned", {}, {}},
      {"its.o", Pronoun, "it's", "", "it is, or it has", {}, {}},
      {"hello.i", Interjection, "hello;hi^i;hullo^B", "", "an expression of greeting", {}, {}},
      {"tv.b", Abbreviation, "TV;television", "", "a telecommunication system that transmits images", {}, {}},
      {"un.f", Prefix, "un-", "", "not; the opposite of", {}, {}},
      {"logy.C", CombiningForm, "-logy", "", "the study of", {}, {}},
      {"setinstone.P", Phrase, "set in stone", "", "fixed and unchangeable", {}, {}},
      {"set.o1", Other, "set", "Idiom", "be set on something: be determined to do it", {}, {}},
      {"set.o2", Other, "set", "Proverb", "set a thief to catch a thief", {}, {}},
      {"set.o3", Other, "set", "Idiom", "set the world on fire: be very successful", {}, {}},
  };
  return drafts;
}

// The synset of a draft; `target` turns a link's synset name into its Point.
std::unique_ptr<TSynset> MakeSynset(const SynsetDraft& d, const std::function<int32_t(const char*)>& target) {
  auto synset = std::make_unique<TSynset>();
  synset->WordType = d.pos;
  synset->CustomTypeStr = U16(d.label);
  synset->Definition = U16(d.definition);
  for (const char* e : d.examples) synset->Examples.push_back(U16(e));
  // "colour^B" gives the word "colour" with LettersToUsages(u"B"). "dog" has no caret: substr(0,
  // npos) keeps the whole word and the usage is 0.
  for (const std::u16string& tagged : SplitAt(U16(d.words), u';')) {
    size_t caret = tagged.find(u'^');
    synset->UnMappedWords.push_back(
        {tagged.substr(0, caret), caret == std::u16string::npos ? 0 : LettersToUsages(tagged.substr(caret + 1))});
  }
  // Words starts as a copy of UnMappedWords; the builder does not map any words itself.
  synset->Words = synset->UnMappedWords;
  // The callback decides what a link points at: the draft number for the writer, or the file
  // offset for the expected copy.
  for (const LinkDraft& l : d.links) synset->Links.push_back({l.kind, target(l.target), l.from, l.to});
  return synset;
}

// Extra root-record content per headword.
void FillRecord(const std::u16string& word, TWordRootInfo& rec) {
  using enum TSeeAlsoWordKind;
  // Only the headwords named here get extras; every other headword's record is left as the writer
  // made it.
  if (word == u"dog") {
    rec.FPron = u"d0g";
    rec.FPronSound = {3, 40};
    rec.Confused = {u"dig", u"dug"};
    rec.SeeAlso = {u"dog", u"doggy:n", u"dogged:a", u"doglike:a"};
    // SeeAlsoInfos runs parallel to SeeAlso, one entry per word (four and four here, three and
    // three for "set"), and the first entry is empty for the word itself.
    rec.SeeAlsoInfos = {{}, {SeeAlsoRoot, TDerivedKind::DerivedOther, UsageBit(TWordUsage::Informal)},
                        {SeeAlsoLink, TDerivedKind::DerivedOther, 0}, {SeeAlsoFragment, TDerivedKind::DerivedOther, 0}};
    // Passing true lets the record hand back the verb's per-type info, which is then written
    // through the pointer.
    TWordRootTypeInfo* verb = rec.InfoOfType(TWordType::Verb, true);
    verb->FPron = u"d0g1";
    verb->FWordUsage = UsageBit(TWordUsage::Informal);
  } else if (word == u"set") {
    rec.FPron = u"s1t";
    rec.SeeAlso = {u"set", u"setting:n", u"setter:n"};
    rec.SeeAlsoInfos = {{}, {SeeAlsoForm, TDerivedKind::DerivedOther, 0}, {SeeAlsoRoot, TDerivedKind::DerivedOther, 0}};
  } else if (word == u"colour") {
    rec.FWordUsage = UsageBit(TWordUsage::EngUK);
    rec.FEquiv = u"color";
    rec.FPron = u"k^l@";
  } else if (word == u"color") {
    rec.FWordUsage = UsageBit(TWordUsage::EngUS);
    rec.FEquiv = u"colour";
  } else if (word == u"house") {
    rec.FPron = u"haUs";
    rec.FPronSound = {7};
    // An override whose usage is empty while the record's is not must survive.
    rec.FWordUsage = UsageBit(TWordUsage::Formal);
    rec.InfoOfType(TWordType::Noun, true)->FWordUsage = 0;
  } else if (word == u"café") {
    rec.FPron = u"kaf1";
    rec.FEquiv = u"cafe";
  }
}

}  // namespace

SyntheticDb BuildSyntheticDb(const std::string& path, int entries_per_bucket) {
  SyntheticDb out;
  out.path = path;
  TLxDatabaseWriter writer;
  // Taken from the caller. SharedSyntheticDbPath passes only the path, so the declaration's
  // default applies there.
  writer.EntriesPerBucket = entries_per_bucket;
  writer.Compressor().SetFromText("5\n128:the \n129:ing\n130: of \n131:al\n132:tion\n");
  TWordMorpher& m = writer.Morpher();
  m.Irregulars[0] = "\nmouse,mice\nman,men\n";
  m.Irregulars[1] = "\nbe,was,been,being,is,were\nset,set,set,setting,sets\n";
  m.Irregulars[2] = "\ngood,better,best\nbad,worse,worst\n";
  m.AdjEnds = "\nHAPPI\nFIN\nQUICK\n";
  m.DoubleLetterVerbs = "\nSTOP\nSET\n";
  m.DoubleLetterVerbsUK = "\nTRAVEL\n";
  m.SetEnglishTranslations("color=colour\ncoloring=colouring\n");
  m.Homonyms = ",,dog,dogg,,bare,bear,,";
  writer.Trailer().MinLxVersion = 821;
  writer.Trailer().PronSoundEnds = {30, 0};

  // Maps each draft name to its index.
  std::map<std::string, int> number;
  const auto& drafts = Synsets();
  for (size_t i = 0; i < drafts.size(); ++i) number[drafts[i].name] = static_cast<int>(i);
  // An unknown link target throws logic_error, so a misspelt name in the table stops the build
  // instead of producing a wrong link.
  auto number_of = [&](const char* name) {
    auto it = number.find(name);
    if (it == number.end()) throw std::logic_error(std::string("no synset ") + name);
    return it->second;
  };

  // Headwords in order of first appearance; each points at the synsets holding it.
  std::vector<std::u16string> headwords;
  std::map<std::u16string, std::vector<int>> senses;
  for (size_t i = 0; i < drafts.size(); ++i) {
    auto synset = MakeSynset(drafts[i], number_of);
    for (const TTaggedWord& w : synset->UnMappedWords) {
      // Only the first occurrence of a word sets its headword order and entry usage. "good" first
      // appears untagged in good.a, so its entry usage is 0; the later "good^i" in well.r adds
      // only a sense.
      if (!senses.count(w.Word)) {
        headwords.push_back(w.Word);
        out.entry_usage[w.Word] = w.Usage;
      }
      // Sense numbers are appended in draft order, with one entry per occurrence.
      senses[w.Word].push_back(static_cast<int>(i));
    }
    // Synsets are added in draft order; the code later reads offsets[i] as the offset of
    // drafts[i].
    writer.AddSynset(std::move(synset));
  }
  // The senses of a headword in part-of-speech order, as the file holds them.
  for (const std::u16string& w : headwords) {
    std::vector<int>& s = senses[w];
    // Sorts by part of speech only. A stable sort keeps ties in draft order, so set.n1 to set.n4
    // stay in sequence among the nouns, and likewise for the verbs and the Other senses.
    std::stable_sort(s.begin(), s.end(), [&](int a, int b) { return drafts[a].pos < drafts[b].pos; });
    // Each headword is added after its senses are sorted, so its pointers go in the file's order.
    // FillRecord runs after the pointers are added.
    TWordRootInfo& rec = writer.AddHeadword(w, out.entry_usage[w]);
    for (int n : s) rec.AddPointer(n);
    FillRecord(w, rec);
  }
  // "better" is filed as a form of "good".
  TWordRootInfo& better = writer.AddHeadword(u"better", 0);
  better.RootWord = u"good";
  better.IsDerivedForm = true;
  better.SeeAlso = {u"good"};
  better.SeeAlsoInfos = {{}};
  better.AddPointer(number["good.a"]);
  out.entry_usage[u"better"] = 0;
  headwords.push_back(u"better");

  // SynsetOffsets is read only after Write, which is where the offsets are known.
  out.summary = writer.Write(path);

  // Keep what was written, with offsets in place of numbers, for the round-trip checks.
  const std::vector<int32_t>& offsets = writer.SynsetOffsets();
  for (size_t i = 0; i < drafts.size(); ++i) out.offset[drafts[i].name] = offsets[i];
  for (size_t i = 0; i < drafts.size(); ++i) {
    // The expected synsets are built again from the same drafts, with every link target turned
    // into the written offset and ID set to the synset's own offset, so they compare directly with
    // what a reader returns.
    auto s = MakeSynset(drafts[i], [&](const char* name) { return offsets[static_cast<size_t>(number_of(name))]; });
    s->ID = offsets[i];
    out.synsets.push_back(std::move(s));
  }
  for (const std::u16string& w : headwords) {
    auto rec = std::make_unique<TWordRootInfo>();
    // The expected "better" record carries only SeeAlso, SeeAlsoInfos and a pointer to good.a's
    // offset.
    if (w == u"better") {
      rec->SeeAlso = {u"good"};
      rec->SeeAlsoInfos = {{}};
      rec->Pointers = {offsets[static_cast<size_t>(number["good.a"])]};
    } else {
      // senses[w] was sorted above, so the expected pointers follow the same part-of-speech order
      // as the file. Entry usage is not set here; it is kept in entry_usage.
      for (int n : senses[w]) rec->Pointers.push_back(offsets[static_cast<size_t>(n)]);
      FillRecord(w, *rec);
    }
    out.records[w] = std::move(rec);
  }
  return out;
}

// mkdtemp replaces the XXXXXX in place, which is why tmpl must be a writable string. Failure
// throws runtime_error.
TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "lexivo-test-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary folder");
  dir_ = tmpl;
}

// The error_code form keeps the destructor from throwing; a folder that cannot be removed is left
// in place.
TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

// A missing, unreadable or empty file gives "".
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Parent folders are created first. The temporary ofstream flushes and closes at the end of the
// statement.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Both statics are built on the first call only. dir is built first and destroyed last, so the
// shared file exists until the program exits and is then removed with its folder.
const std::string& SharedSyntheticDbPath() {
  static const TempDir dir;
  static const std::string path = [] {
    std::string p = dir.File("shared.lx6");
    // Only the file is needed here; the returned SyntheticDb is discarded.
    BuildSyntheticDb(p);
    return p;
  }();
  return path;
}

}  // namespace lexivo::testing

#include "engine/root_words.h"

#include <algorithm>

#include "lexical/errors.h"
#include "util/text.h"

namespace lexivo {

namespace {

// The fields shared by a record and its overrides (usage, pronunciation, equivalent,
// recorded pronunciations), each present when its bit is in `flags`.
void ReadTypeFields(TByteReader& s, uint16_t flags, TWordRootTypeInfo& info) {
  if (flags & kRootHasUsage) info.FWordUsage = s.ReadU32() & kAllUsagesMask;
  if (flags & kRootHasPron) info.FPron = s.ReadShortAnsi();
  if (flags & kRootHasEquiv) info.FEquiv = s.ReadShortUTF8();
  if (flags & kRootHasPronSound) {
    size_t n = s.ReadByte();
    info.FPronSound.clear();
    info.FPronSound.reserve(n);
    for (size_t i = 0; i < n; ++i) info.FPronSound.push_back(s.ReadI32());
  }
}

void WriteTypeFields(TByteWriter& w, uint16_t flags, const TWordRootTypeInfo& info) {
  if (flags & kRootHasUsage) w.WriteU32(info.FWordUsage);
  if (flags & kRootHasPron) w.WriteShortAnsi(info.FPron);
  if (flags & kRootHasEquiv) w.WriteShortUTF8(info.FEquiv);
  if (flags & kRootHasPronSound) {
    w.WriteCount8(info.FPronSound.size(), "recorded pronunciations");
    for (int32_t p : info.FPronSound) w.WriteI32(p);
  }
}

bool HasLineBreak(std::u16string_view s) { return s.find_first_of(u"\r\n") != std::u16string_view::npos; }

}  // namespace

void TWordRootInfo::ClearContent() {
  Flags = 0;
  FWordUsage = 0;
  FPron.clear();
  FEquiv.clear();
  FPronSound.clear();
  WordTypes.clear();
  RootWord.clear();
  IsDerivedForm = false;
  Pointers.clear();
  Confused.clear();
  SeeAlso.clear();
  SeeAlsoInfos.clear();
}

void TWordRootInfo::LoadFromStream(TByteReader& s) {
  ClearContent();
  try {
    size_t n = s.ReadByte();
    Pointers.reserve(n);
    for (size_t i = 0; i < n; ++i) Pointers.push_back(s.Read3Byte());

    Flags = s.ReadU16();
    ReadTypeFields(s, Flags, *this);

    if (Flags & kRootHasConfused) Confused = SplitLines(s.ReadShortUTF8());

    if (Flags & kRootHasSeeAlso) {
      SeeAlso = SplitLines(s.ReadWordUTF8());
      SeeAlsoInfos.resize(SeeAlso.size());
      for (size_t i = 1; i < SeeAlso.size(); ++i) {
        std::u16string& line = SeeAlso[i];
        size_t caret = line.find(u'^');
        if (caret != std::u16string::npos) {
          SeeAlsoInfos[i].Usage = LettersToUsages(std::u16string_view(line).substr(caret + 1)) & kAllUsagesMask;
          line.resize(caret);
        }
        uint8_t kind = s.ReadByte();
        if (!ValidSeeAlsoKind(kind)) s.Fail("see-also kind " + std::to_string(kind) + " out of range");
        SeeAlsoInfos[i].Kind = static_cast<TSeeAlsoWordKind>(kind);
      }
      // A see-also text with no lines names no root; the index then uses the headword.
      if (!SeeAlso.empty()) RootWord = SeeAlso[0];
    }

    if (Flags & kRootHasTypes) {
      size_t count = s.ReadByte();
      for (size_t i = 0; i < count; ++i) {
        uint8_t t = s.ReadByte();
        if (!ValidWordType(t)) s.Fail("override part of speech " + std::to_string(t) + " out of range");
        auto info = std::make_unique<TWordRootTypeInfo>();
        info->Parent = this;
        info->FWordType = static_cast<TWordType>(t);
        // Fields the override does not carry are the record's.
        info->FWordUsage = FWordUsage;
        info->FPron = FPron;
        info->FEquiv = FEquiv;
        info->FPronSound = FPronSound;
        info->Flags = s.ReadU16();
        ReadTypeFields(s, info->Flags, *info);
        WordTypes.push_back(std::move(info));
      }
    }
  } catch (...) {
    ClearContent();
    throw;
  }
}

void TWordRootInfo::SaveToStream(TByteWriter& s) const {
  // Written aside first so that a refused record leaves `s` as it was.
  TByteWriter w("root-word record \"" + Utf16ToUtf8(RootWord) + "\"");

  w.WriteCount8(Pointers.size(), "synset pointers");
  for (int32_t p : Pointers) w.Write3Byte(p);

  // Line 0 of the stored see-also list is always the root word.
  std::vector<std::u16string_view> lines;
  std::vector<TSeeAlsoInfo> infos;
  bool keep_root = IsDerivedForm && !RootWord.empty();
  if (!SeeAlso.empty() || keep_root) {
    // An empty line 0 names no root: the root word takes its place. Any other line 0
    // that is not the root word is a related word, and the root word goes before it.
    size_t first = 0;
    if (SeeAlso.empty() || SeeAlso[0] != RootWord) {
      lines.push_back(RootWord);
      infos.emplace_back();
      if (!SeeAlso.empty() && SeeAlso[0].empty()) first = 1;
    }
    for (size_t i = first; i < SeeAlso.size(); ++i) {
      lines.push_back(SeeAlso[i]);
      infos.push_back(i < SeeAlsoInfos.size() ? SeeAlsoInfos[i] : TSeeAlsoInfo{});
    }
    // A lone empty root says nothing; it would read back as no lines at all.
    if (lines.size() == 1 && lines[0].empty()) lines.clear();
  }

  uint16_t flags = 0;
  if (FWordUsage != 0) flags |= kRootHasUsage;
  if (!FPron.empty()) flags |= kRootHasPron;
  if (!FEquiv.empty()) flags |= kRootHasEquiv;
  if (!FPronSound.empty()) flags |= kRootHasPronSound;
  if (IsDerivedForm) flags |= kRootIsDerived;
  if (!Confused.empty()) flags |= kRootHasConfused;
  if (!lines.empty()) flags |= kRootHasSeeAlso;
  if (!WordTypes.empty()) flags |= kRootHasTypes;
  w.WriteU16(flags);
  WriteTypeFields(w, flags, *this);

  if (flags & kRootHasConfused) {
    std::u16string text;
    for (const std::u16string& c : Confused) {
      if (HasLineBreak(c)) w.Fail("confused word with a line break");
      text += c;
      text += u"\r\n";
    }
    w.WriteShortUTF8(text);
  }

  if (flags & kRootHasSeeAlso) {
    // The reader splits lines at CR and LF, drops an empty last line and cuts lines
    // after the first at their first "^": anything else would misalign the kind bytes
    // or change the words.
    if (lines.size() > 1 && lines.back().empty()) w.Fail("empty last see-also line");
    std::u16string text;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (HasLineBreak(lines[i])) w.Fail("see-also line with a line break");
      if (i > 0) {
        if (lines[i].find(u'^') != std::u16string_view::npos) w.Fail("see-also word with a \"^\"");
        if (!ValidSeeAlsoKind(static_cast<uint8_t>(infos[i].Kind))) w.Fail("see-also kind out of range");
        text += u'\n';
      }
      text += lines[i];
      if (i > 0 && infos[i].Usage != 0) {
        text += u'^';
        text += UsagesToLetters(infos[i].Usage);
      }
    }
    w.WriteWordUTF8(text);
    for (size_t i = 1; i < infos.size(); ++i) w.WriteByte(static_cast<uint8_t>(infos[i].Kind));
  }

  if (flags & kRootHasTypes) {
    w.WriteCount8(WordTypes.size(), "part-of-speech overrides");
    for (const auto& info : WordTypes) {
      uint8_t t = static_cast<uint8_t>(info->FWordType);
      if (!ValidWordType(t)) w.Fail("override part of speech out of range");
      w.WriteByte(t);
      // A field equal to the record's is inherited on reading; any other value, empty
      // included, is written so that it reads back as it was.
      uint16_t tf = 0;
      if (info->FWordUsage != FWordUsage) tf |= kRootHasUsage;
      if (info->FPron != FPron) tf |= kRootHasPron;
      if (info->FEquiv != FEquiv) tf |= kRootHasEquiv;
      if (info->FPronSound != FPronSound) tf |= kRootHasPronSound;
      w.WriteU16(tf);
      WriteTypeFields(w, tf, *info);
    }
  }

  s.WriteBytes(w.Data());
}

TWordRootTypeInfo* TWordRootInfo::InfoOfType(TWordType t, bool create_new) {
  for (const auto& info : WordTypes)
    if (info->FWordType == t) return info.get();
  if (!create_new) return this;
  auto info = std::make_unique<TWordRootTypeInfo>();
  info->Parent = this;
  info->FWordType = t;
  info->FPron = FPron;
  info->FEquiv = FEquiv;
  info->FPronSound = FPronSound;
  WordTypes.push_back(std::move(info));
  return WordTypes.back().get();
}

TWordUsages TWordRootInfo::UsageOfType(TWordType t) { return InfoOfType(t, false)->FWordUsage; }

void TWordRootInfo::DeletePointer(int i) {
  if (i < 0 || i >= NumPs()) throw ELxError("Invalid synset pointer number " + std::to_string(i));
  Pointers.erase(Pointers.begin() + i);
}

bool TWordRootInfo::HasPointerTo(int32_t p) const {
  return std::find(Pointers.begin(), Pointers.end(), p) != Pointers.end();
}

const TSeeAlsoInfo* TWordRootInfo::GetSeeAlsoInfo(int i) const {
  if (i < 1 || static_cast<size_t>(i) >= SeeAlsoInfos.size() || static_cast<size_t>(i) >= SeeAlso.size())
    return nullptr;
  return &SeeAlsoInfos[static_cast<size_t>(i)];
}

}  // namespace lexivo

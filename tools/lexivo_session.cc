/*
 * Builds the session's database, filter and suggestion flow, and creates the spell checker only
 * when the flow first asks for it.
 */
#include "lexivo_session.h"

#include "lookup_command.h"
#include "platform/linux/hunspell_spell_checker.h"

namespace lexivo {

TLexivoSession::TLexivoSession(const std::string& path, TWordUsage english, bool try_derived_forms) {
  // Before the first lookup, so no lookup is repeated by the change.
  Db.SetTryDerivedForms(try_derived_forms);
  OpenDatabase(Db, path);
  // International English flags words of other locales; a national variety hides them.
  Filter.SetShowOpt(english == TWordUsage::EngInt ? TLocaleShowOpt::FlagOtherLocales
                                                  : TLocaleShowOpt::HideOtherLocales);
  Filter.SetEnglishLanguage(english);
  Filter.ApplyToMorpher(Db.Morpher());
  // The lambda captures this, so the flow must not outlive the session.
  Flow.SetSpellChecker([this] { return SpellChecker(); });
}

TSpellChecker* TLexivoSession::SpellChecker() {
  // The flag stops a failed creation, which leaves a null pointer, from being retried on every
  // call.
  if (!FSpellCheckerTried) {
    FSpellCheckerTried = true;
    FSpellChecker = CreateSpellChecker(Filter.EnglishLanguage() == TWordUsage::EngUS);
  }
  return FSpellChecker.get();
}

}  // namespace lexivo

/*
 * Records each message shown and answers No to yes/no questions and Ok to anything else. Dialog
 * answers are taken from DialogAnswers in call order.
 */
#include "platform/testing/fake_window_shell.h"

namespace lexivo::testing {

TMessageAnswer TFakeWindowShell::ShowMessage(std::u16string_view text, TMessageIcon icon, TMessageButtons buttons) {
  Messages.push_back({std::u16string(text), icon});
  return buttons == TMessageButtons::YesNo ? TMessageAnswer::No : TMessageAnswer::Ok;
}

std::optional<std::u16string> TFakeWindowShell::ChooseDatabaseFile(std::u16string_view /*start_folder*/) {
  const size_t call = static_cast<size_t>(DialogCalls++);
  // Once the answers run out, the user cancels; for example, a third call with two answers gives
  // nothing.
  return call < DialogAnswers.size() ? DialogAnswers[call] : std::nullopt;
}

}  // namespace lexivo::testing

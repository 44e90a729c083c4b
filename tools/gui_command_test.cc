// `lexivo gui`: faults in the command line are usage errors, found before any window
// or program is started.
#include "tools/gui_command.h"

#include <gtest/gtest.h>

#include "tools/tool_status.h"

namespace lexivo {
namespace {

TEST(GuiCommand, AWordThatCannotBeLookedUpIsAUsageError) {
  for (const char* word : {"", "   ", "do\x01g"}) {
    TGuiOptions options;
    options.Words = {word};
    EXPECT_THROW(RunGui(options, "", ""), EUsageError) << '"' << word << '"';
  }
}

}  // namespace
}  // namespace lexivo

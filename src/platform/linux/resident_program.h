// Starting the desktop-lookup resident as a program of its own: `lexivo resident …`,
// detached, from an argument vector (never a shell). Used where no resident runs yet (the
// command line's show, a host program's Show) and to restart a resident that failed.
#ifndef LEXIVO_PLATFORM_LINUX_RESIDENT_PROGRAM_H_
#define LEXIVO_PLATFORM_LINUX_RESIDENT_PROGRAM_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexivo {

// The lexivo program: the one beside the running Lexivo program or library (a build tree,
// another prefix), else the installed one. Never a host program's own file.
std::string ResidentProgram();

// Starts `lexivo resident <arguments>` in a session of its own and returns without
// waiting; false when it could not be started.
bool StartResident(const std::vector<std::string>& arguments);

// A failed resident starts `lexivo resident --restart`, at most kMaxRestarts times in
// kRestartWindow seconds; past that it stops, so a fault that recurs at each start
// does not restart for ever. The recent restart times travel to the new process in
// $LEXIVO_RESIDENT_RESTARTS. Returns false, with the reason in `why`, when it does not
// restart.
inline constexpr int kMaxRestarts = 3;
inline constexpr int64_t kRestartWindow = 60;
bool RestartResident(std::string& why);

// The restart rule: `history` holds the earlier restarts' times in seconds, separated
// by commas (anything unreadable is ignored). Returns whether one more restart at `now`
// is allowed, and in `next` the history to pass on.
bool MayRestart(std::string_view history, int64_t now, std::string& next);

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_LINUX_RESIDENT_PROGRAM_H_

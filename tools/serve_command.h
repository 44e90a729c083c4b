// `lexivo serve [--listen ADDR:PORT]`: a DICT server (RFC 2229) over the dictionary, for
// any DICT client (dict, GNOME Dictionary, Emacs, GoldenDict). It listens on
// 127.0.0.1:2628 unless told otherwise, or on the socket systemd hands over
// (LISTEN_FDS), and runs until SIGINT or SIGTERM, with a thread for each processor (at
// most four), each with the dictionary opened for itself.
#ifndef LEXIVO_TOOLS_SERVE_COMMAND_H_
#define LEXIVO_TOOLS_SERVE_COMMAND_H_

#include <ostream>
#include <string>

#include <CLI/CLI.hpp>

#include "morph/usage_filter.h"
#include "window/database_locator.h"

namespace lexivo {

struct TServeOptions {
  std::string Listen;  // "ADDR:PORT"; empty for 127.0.0.1:2628
};

CLI::App* AddServeCommand(CLI::App& app, TServeOptions& options);

// Opens the database, listens, writes "Listening on ADDR:PORT" to `out` and serves until
// a signal ends it; kExitOk then. Throws EUsageError for a bad --listen, ELxError for a
// database that cannot be read or an address that cannot be listened on.
int RunServe(const TServeOptions& options, const TDatabaseSearch& database, TWordUsage english, std::ostream& out);

}  // namespace lexivo

#endif  // LEXIVO_TOOLS_SERVE_COMMAND_H_

/*
 * Registers the serve subcommand and runs a DICT server over the located database. RunServe takes
 * the listen address from --listen, and takes a socket systemd handed over if there is one. It
 * opens one session per worker, wraps each in a backend, and gives the server plain pointers to
 * those backends. It then prints where it listens and blocks in Run. The vectors that own the
 * sessions and backends are declared before the server, so they outlive it.
 */
#include "tools/serve_command.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>
#include <string>

#include "tools/dict_lexivo_backend.h"
#include "tools/dict_server.h"
#include "tools/lexivo_session.h"
#include "tools/tool_status.h"

namespace lexivo {

namespace {

constexpr unsigned kMaxWorkers = 4;

// The first socket systemd handed this process (socket activation), or -1.
int ActivatedSocket() {
  const char* pid = std::getenv("LISTEN_PID");
  const char* fds = std::getenv("LISTEN_FDS");
  // All three tests must pass: both variables are set, at least one descriptor is passed, and the
  // pid is this process's own. Otherwise the result is -1 and the server opens its own socket.
  // With LISTEN_FDS=2 only the first descriptor, 3, is used.
  if (!pid || !fds || std::atoi(fds) < 1 || std::atol(pid) != static_cast<long>(::getpid())) return -1;
  // Children (none here) must not take it for theirs.
  ::unsetenv("LISTEN_PID");
  ::unsetenv("LISTEN_FDS");
  ::unsetenv("LISTEN_FDNAMES");
  // Passed sockets start at descriptor 3.
  return 3;  // SD_LISTEN_FDS_START
}

}  // namespace

CLI::App* AddServeCommand(CLI::App& app, TServeOptions& options) {
  CLI::App* serve = app.add_subcommand(
      "serve", "A DICT server (RFC 2229) for DICT clients: dict, GNOME Dictionary, Emacs, GoldenDict");
  serve->add_option("--listen", options.Listen,
                    "The address and port to listen on (default 127.0.0.1:2628; another address\n"
                    "lets other machines in)");
  serve->fallthrough();
  return serve;
}

int RunServe(const TServeOptions& options, const TDatabaseSearch& database, TWordUsage english, std::ostream& out) {
  TDictServerOptions server_options;
  if (!options.Listen.empty()) ParseListenAddress(options.Listen, server_options);
  // This holds -1 unless the process was activated; the branch below chooses what to print from
  // this value.
  server_options.ListeningFd = ActivatedSocket();
  // A worker a processor (a lookup is work for one), each with the dictionary opened
  // for itself: the sessions share nothing.
  const std::string path = LocateDatabase(database);
  // hardware_concurrency may report 0, so the count is clamped to the range 1 to 4: for example, 0
  // gives 1 and 8 gives 4.
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers);
  std::vector<std::unique_ptr<TLexivoSession>> sessions;
  std::vector<std::unique_ptr<TLexivoDictBackend>> backends;
  // These are non-owning pointers into backends, which must stay alive while the server runs.
  std::vector<TDictBackend*> served;
  for (unsigned i = 0; i < workers; ++i) {
    sessions.push_back(std::make_unique<TLexivoSession>(path, english));
    // The backend keeps a reference to its session; because each session sits behind a unique_ptr,
    // its address stays stable when the vector grows.
    backends.push_back(std::make_unique<TLexivoDictBackend>(*sessions.back()));
    served.push_back(backends.back().get());
  }
  TDictServer server(served, server_options);
  if (server_options.ListeningFd >= 0)
    out << "Listening on the socket handed over, port " << server.Port() << std::endl;
  else
    out << "Listening on " << server_options.Address << ":" << server.Port() << std::endl;
  server.Run(true);
  return kExitOk;
}

}  // namespace lexivo

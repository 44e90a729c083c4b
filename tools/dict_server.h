// TDictServer: serves a dictionary over TCP by the DICT protocol (RFC 2229) with Asio.
// Each backend given has a thread of its own (a worker), which serves the connections
// handed to it without blocking: a new connection goes to the worker with the fewest.
// Each connection holds at most a command line and one answer; a client gets
// IdleTimeout to send each command and WriteTimeout for each answer to be taken, else it
// is dropped; beyond MaxClients connections a client is told "420" and dropped. Not
// thread-safe, except Stop().
#ifndef LEXIVO_TOOLS_DICT_SERVER_H_
#define LEXIVO_TOOLS_DICT_SERVER_H_

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dict/dict_backend.h"

namespace lexivo {

struct TDictServerOptions {
  std::string Address = "127.0.0.1";  // numeric, IPv4 or IPv6
  uint16_t Port = 2628;               // 0: any free port (see Port())
  int ListeningFd = -1;               // a listening socket handed over (socket activation)
  size_t MaxClients = 256;
  std::chrono::milliseconds IdleTimeout = std::chrono::minutes(5);
  std::chrono::milliseconds WriteTimeout = std::chrono::seconds(30);
};

class TDictServer {
 public:
  // Listens at once; one worker for each of `backends` (at least one), which are used
  // only on their worker's thread. Throws ELxError when the address cannot be listened
  // on, EUsageError for an address that is not one.
  TDictServer(std::vector<TDictBackend*> backends, const TDictServerOptions& options);
  ~TDictServer();
  TDictServer(const TDictServer&) = delete;
  TDictServer& operator=(const TDictServer&) = delete;

  // The port listened on.
  uint16_t Port() const;
  // Serves until Stop() or SIGINT / SIGTERM (when `signals`); the first worker runs on the
  // calling thread.
  void Run(bool signals = false);
  // Ends Run() soon; from any thread.
  void Stop();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
};

// "ADDR:PORT" ("127.0.0.1:2628", "[::1]:2628", ":2628" for 127.0.0.1) into the options'
// address and port. Throws EUsageError for anything else.
void ParseListenAddress(const std::string& text, TDictServerOptions& options);

}  // namespace lexivo

#endif  // LEXIVO_TOOLS_DICT_SERVER_H_

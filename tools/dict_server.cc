#include "tools/dict_server.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include <asio.hpp>

#include "dict/dict_line_reader.h"
#include "dict/dict_session.h"
#include "lexical/errors.h"
#include "tools/tool_status.h"

namespace lexivo {

namespace {

using asio::ip::tcp;

// What every worker shares: the limits and the counts.
struct TShared {
  TDictServerOptions Options;
  std::atomic<size_t> Open{0};  // connections now
  std::atomic<uint64_t> Connections{0};
  std::atomic<uint64_t> Commands{0};
};

// A thread's part: its context, its backend, its connections' count.
struct TWorker {
  explicit TWorker(TDictBackend& backend) : Backend(backend) {}
  TDictBackend& Backend;
  std::atomic<size_t> Open{0};
  TDictCounters Counters;  // this worker's copy of the shared counts, for STATUS
  // Last, so that the connections it still holds at its end find the rest.
  asio::io_context Io{1};
};

class TConnection : public std::enable_shared_from_this<TConnection> {
 public:
  TConnection(tcp::socket socket, TShared& shared, TWorker& worker, uint64_t number)
      : FSocket(std::move(socket)),
        FTimer(FSocket.get_executor()),
        FShared(shared),
        FWorker(worker),
        FSession(worker.Backend, std::to_string(::getpid()) + "." + std::to_string(number) + "@lexivo",
                 &worker.Counters) {}
  ~TConnection() {
    --FWorker.Open;
    --FShared.Open;
  }

  void Start() { Send(FSession.Banner(), false); }

 private:
  // Answers the lines already read, one at a time; reads more when none is whole.
  void Serve() {
    TDictLineReader::TItem item = FReader.Next();
    if (item.Kind == TDictLineReader::TKind::Line) {
      FWorker.Counters.Commands = ++FShared.Commands;
      FWorker.Counters.Connections = FShared.Connections;
      TDictSession::TAnswer answer = FSession.Answer(item.Line);
      Send(std::move(answer.Text), answer.Close);
    } else if (item.Kind == TDictLineReader::TKind::TooLong) {
      Send(TDictSession::LineTooLong().Text, false);
    } else {
      if (!FAwaitingCommand) {
        // The client has this long for the whole of its next command, however it trickles in.
        FAwaitingCommand = true;
        Arm(FShared.Options.IdleTimeout);
      }
      Read();
    }
  }

  void Read() {
    auto self = shared_from_this();
    FSocket.async_read_some(asio::buffer(FInput), [self](const asio::error_code& ec, size_t n) {
      if (ec) return self->Close();
      self->FReader.Feed(std::string_view(self->FInput.data(), n));
      self->Serve();
    });
  }

  void Send(std::string text, bool close_after) {
    FOutput = std::move(text);
    FAwaitingCommand = false;
    Arm(FShared.Options.WriteTimeout);
    auto self = shared_from_this();
    asio::async_write(FSocket, asio::buffer(FOutput), [self, close_after](const asio::error_code& ec, size_t) {
      if (ec || close_after) return self->Close();
      self->FOutput.clear();
      self->FOutput.shrink_to_fit();  // a long answer's memory goes back while the client thinks
      self->Serve();
    });
  }

  // Drops the connection when `limit` passes before the timer is armed again.
  void Arm(std::chrono::milliseconds limit) {
    FTimer.expires_after(limit);
    std::weak_ptr<TConnection> weak = shared_from_this();
    FTimer.async_wait([weak](const asio::error_code& ec) {
      if (ec) return;
      if (auto self = weak.lock()) self->Close();
    });
  }

  void Close() {
    asio::error_code ignored;
    FTimer.cancel();
    FSocket.shutdown(tcp::socket::shutdown_both, ignored);
    FSocket.close(ignored);
  }

  tcp::socket FSocket;
  asio::steady_timer FTimer;
  TShared& FShared;
  TWorker& FWorker;
  TDictSession FSession;
  TDictLineReader FReader;
  std::array<char, 4096> FInput;
  std::string FOutput;
  bool FAwaitingCommand = false;
};

}  // namespace

struct TDictServer::TImpl {
  TImpl(const std::vector<TDictBackend*>& backends, const TDictServerOptions& options)
      : Acceptor(Main), Retry(Main) {
    Shared.Options = options;
    for (TDictBackend* backend : backends) Workers.push_back(std::make_unique<TWorker>(*backend));
  }

  // The worker with the fewest connections.
  TWorker& Quietest() {
    TWorker* best = Workers.front().get();
    for (const auto& w : Workers)
      if (w->Open < best->Open) best = w.get();
    return *best;
  }

  void Accept() {
    TWorker& worker = Quietest();
    // The connection's socket belongs to the worker's context from the start.
    Acceptor.async_accept(worker.Io, [this, &worker](const asio::error_code& ec, tcp::socket socket) {
      if (ec == asio::error::operation_aborted) return;
      if (ec) {
        // Out of descriptors (thousands of clients) or a connection gone before it was
        // taken: wait a little, as the refused clients do, and take the next.
        Retry.expires_after(std::chrono::milliseconds(50));
        Retry.async_wait([this](const asio::error_code& e) {
          if (!e) Accept();
        });
        return;
      }
      const uint64_t number = ++Shared.Connections;
      if (Shared.Open >= Shared.Options.MaxClients) {
        // Told without waiting for the client: a client that does not read loses the line.
        static constexpr char kBusy[] = "420 server temporarily unavailable (too many connections)\r\n";
        asio::error_code ignored;
        socket.non_blocking(true, ignored);
        socket.write_some(asio::buffer(kBusy, sizeof kBusy - 1), ignored);
        socket.close(ignored);
      } else {
        ++Shared.Open;
        ++worker.Open;
        auto connection = std::make_shared<TConnection>(std::move(socket), Shared, worker, number);
        asio::post(worker.Io, [connection] { connection->Start(); });
      }
      Accept();
    });
  }

  // Shared and the workers outlive the contexts, whose end destroys the connections
  // still waiting; the acceptor's context (Main) ends first.
  TShared Shared;
  std::vector<std::unique_ptr<TWorker>> Workers;
  asio::io_context Main{1};
  tcp::acceptor Acceptor;
  asio::steady_timer Retry;
};

TDictServer::TDictServer(std::vector<TDictBackend*> backends, const TDictServerOptions& options)
    : F(std::make_unique<TImpl>(backends, options)) {
  if (backends.empty()) throw ELxError("a DICT server needs a dictionary");
  asio::error_code ec;
  if (options.ListeningFd >= 0) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(options.ListeningFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw ELxError("the socket handed over (descriptor " + std::to_string(options.ListeningFd) + ") is not a socket");
    F->Acceptor.assign(address.ss_family == AF_INET6 ? tcp::v6() : tcp::v4(), options.ListeningFd, ec);
    if (ec) throw ELxError("cannot use the socket handed over: " + ec.message());
  } else {
    const asio::ip::address address = asio::ip::make_address(options.Address, ec);
    if (ec) throw EUsageError("\"" + options.Address + "\" is not an IP address");
    const tcp::endpoint endpoint(address, options.Port);
    F->Acceptor.open(endpoint.protocol(), ec);
    if (!ec) F->Acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) F->Acceptor.bind(endpoint, ec);
    if (!ec) F->Acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
      throw ELxError("cannot listen on " + options.Address + ":" + std::to_string(options.Port) + ": " + ec.message());
  }
  F->Accept();
}

TDictServer::~TDictServer() = default;

uint16_t TDictServer::Port() const {
  asio::error_code ec;
  return F->Acceptor.local_endpoint(ec).port();
}

void TDictServer::Run(bool signals) {
  std::optional<asio::signal_set> stop;
  if (signals) {
    stop.emplace(F->Main, SIGINT, SIGTERM);
    stop->async_wait([this](const asio::error_code& ec, int) {
      if (!ec) Stop();
    });
  }
  // The workers run until stopped, with or without connections.
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> busy;
  std::vector<std::thread> threads;
  for (auto& w : F->Workers) {
    busy.push_back(asio::make_work_guard(w->Io));
    threads.emplace_back([&io = w->Io] { io.run(); });
  }
  F->Main.run();
  for (auto& w : F->Workers) w->Io.stop();
  for (auto& t : threads) t.join();
}

void TDictServer::Stop() { asio::post(F->Main, [this] { F->Main.stop(); }); }

void ParseListenAddress(const std::string& text, TDictServerOptions& options) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) throw EUsageError("--listen " + text + ": give ADDRESS:PORT (127.0.0.1:2628)");
  std::string address = text.substr(0, colon);
  const std::string port = text.substr(colon + 1);
  if (address.size() >= 2 && address.front() == '[' && address.back() == ']') address = address.substr(1, address.size() - 2);
  if (address.empty()) address = "127.0.0.1";
  asio::error_code ec;
  asio::ip::make_address(address, ec);
  if (ec) throw EUsageError("--listen " + text + ": \"" + address + "\" is not an IP address");
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(port) > 65535)
    throw EUsageError("--listen " + text + ": the port is a number from 0 to 65535");
  options.Address = address;
  options.Port = static_cast<uint16_t>(std::stoi(port));
}

}  // namespace lexivo

#include "tools/dict_server.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

#include <asio.hpp>

#include "dict/dict_line_reader.h"
#include "dict/dict_session.h"
#include "lexical/errors.h"
#include "tools/tool_status.h"

namespace lexivo {

namespace {

using asio::ip::tcp;

// What the connections share: the backend, the limits, the counts.
struct TShared {
  TDictBackend& Backend;
  TDictServerOptions Options;
  TDictCounters Counters;
  size_t Open = 0;  // connections now
};

class TConnection : public std::enable_shared_from_this<TConnection> {
 public:
  TConnection(tcp::socket socket, TShared& shared)
      : FSocket(std::move(socket)),
        FTimer(FSocket.get_executor()),
        FShared(shared),
        FSession(shared.Backend,
                 std::to_string(::getpid()) + "." + std::to_string(shared.Counters.Connections) + "@lexivo",
                 &shared.Counters) {
    ++FShared.Open;
  }
  ~TConnection() { --FShared.Open; }

  void Start() { Send(FSession.Banner(), false); }

 private:
  // Answers the lines already read, one at a time; reads more when none is whole.
  void Serve() {
    TDictLineReader::TItem item = FReader.Next();
    if (item.Kind == TDictLineReader::TKind::Line) {
      ++FShared.Counters.Commands;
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
  TDictSession FSession;
  TDictLineReader FReader;
  std::array<char, 4096> FInput;
  std::string FOutput;
  bool FAwaitingCommand = false;
};

}  // namespace

struct TDictServer::TImpl {
  TImpl(TDictBackend& backend, const TDictServerOptions& options)
      : Shared{backend, options, {}, 0}, Acceptor(Io), Retry(Io) {}
  // Shared outlives the context, whose end destroys the connections still waiting.

  void Accept() {
    Acceptor.async_accept([this](const asio::error_code& ec, tcp::socket socket) {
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
      ++Shared.Counters.Connections;
      if (Shared.Open >= Shared.Options.MaxClients) {
        // Told without waiting for the client: a client that does not read loses the line.
        static constexpr char kBusy[] = "420 server temporarily unavailable (too many connections)\r\n";
        asio::error_code ignored;
        socket.non_blocking(true, ignored);
        socket.write_some(asio::buffer(kBusy, sizeof kBusy - 1), ignored);
        socket.close(ignored);
      } else {
        std::make_shared<TConnection>(std::move(socket), Shared)->Start();
      }
      Accept();
    });
  }

  TShared Shared;
  asio::io_context Io{1};
  tcp::acceptor Acceptor;
  asio::steady_timer Retry;
};

TDictServer::TDictServer(TDictBackend& backend, const TDictServerOptions& options)
    : F(std::make_unique<TImpl>(backend, options)) {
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
    stop.emplace(F->Io, SIGINT, SIGTERM);
    stop->async_wait([this](const asio::error_code& ec, int) {
      if (!ec) F->Io.stop();
    });
  }
  F->Io.run();
}

void TDictServer::Stop() { asio::post(F->Io, [this] { F->Io.stop(); }); }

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

// The DICT server over the synthetic dictionary, through real sockets: answers, bad
// input, the limits on clients and time, and clients that do not read.
#include "tools/dict_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "tests/synthetic_db.h"
#include "tools/dict_lexivo_backend.h"
#include "tools/lexivo_session.h"
#include "tools/tool_status.h"

namespace lexivo {
namespace {

using namespace std::chrono_literals;

// A blocking client; reads give up after two seconds.
class TClient {
 public:
  // Passing receive_buffer > 0 shrinks SO_RCVBUF, so the server's writes stall after fewer unread
  // bytes. The 2-second receive and send timeouts make every recv and send return rather than hang
  // a test when the server goes quiet. Connected records only whether connect succeeded; the
  // socket is made either way and closed by the destructor.
  explicit TClient(uint16_t port, int receive_buffer = 0) {
    FFd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receive_buffer > 0) ::setsockopt(FFd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    timeval limit{2, 0};
    ::setsockopt(FFd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(FFd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Connected = ::connect(FFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~TClient() { ::close(FFd); }

  bool Send(const std::string& bytes) {
    // MSG_NOSIGNAL makes a send on a connection the server has reset return an error instead of
    // raising SIGPIPE, which would end the test process. A partial send also counts as failure.
    return ::send(FFd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // What arrives until `end` has arrived, the server closes or two seconds pass.
  std::string ReadUntil(const std::string& end) {
    // Bytes past `end` stay in FBuffer for the next call, so answers that arrive together in one
    // chunk are still handed out one at a time. For example, with "250 ok\r\n221 bye\r\n" buffered
    // and end "\r\n", take is 8: the call returns "250 ok\r\n" and leaves "221 bye\r\n".
    while (FBuffer.find(end) == std::string::npos) {
      char chunk[4096];
      const ssize_t n = ::recv(FFd, chunk, sizeof chunk, 0);
      // A value of 0 means the server closed; a negative value is an error or the 2-second
      // timeout. In every case the loop stops and returns whatever is buffered.
      if (n <= 0) break;
      FBuffer.append(chunk, static_cast<size_t>(n));
    }
    const size_t at = FBuffer.find(end);
    // When `end` never arrived, the whole buffer is returned and emptied.
    const size_t take = at == std::string::npos ? FBuffer.size() : at + end.size();
    std::string out = FBuffer.substr(0, take);
    FBuffer.erase(0, take);
    return out;
  }
  // Whether the server has closed the connection (after what it sent, or at once when
  // it dropped commands not yet read).
  bool Closed() {
    char chunk[4096];
    ssize_t n;
    while ((n = ::recv(FFd, chunk, sizeof chunk, 0)) > 0) {
    }
    // errno is read only when recv returned a negative value. A reset counts as closed, but a
    // timeout (any other errno) means the connection is still open, so the result is false.
    return n == 0 || errno == ECONNRESET;
  }

  bool Connected = false;

 private:
  int FFd;
  std::string FBuffer;
};

class DictServerTest : public ::testing::Test {
 protected:
  // The port is forced to 0, so each test listens on a free port, which is read back through
  // Port(). Run() goes on its own thread so that the test body can act as the clients. Port() is
  // usable only after Start().
  void Start(TDictServerOptions options = {}, std::vector<TDictBackend*> backends = {}) {
    options.Port = 0;
    if (backends.empty()) backends = {&backend_};
    server_ = std::make_unique<TDictServer>(backends, options);
    thread_ = std::thread([this] { server_->Run(); });
  }
  void TearDown() override { StopServer(); }
  // Stop() comes before join because Run() returns only after Stop(). The reset comes after the
  // join, so the server is not destroyed while Run() is still executing. A second call, from
  // TearDown after an explicit call, finds nothing to do.
  void StopServer() {
    if (server_) server_->Stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
  }
  uint16_t Port() const { return server_->Port(); }

  // Declared before backend_, which is built from it, so the session is constructed first.
  TLexivoSession session_{testing::SharedSyntheticDbPath(), TWordUsage::EngInt};
  TLexivoDictBackend backend_{session_};
  std::unique_ptr<TDictServer> server_;
  std::thread thread_;
};

TEST_F(DictServerTest, AnswersPipelinedCommandsInOrderAndQuitCloses) {
  Start();
  TClient client(Port());
  ASSERT_TRUE(client.Connected);
  EXPECT_EQ(client.ReadUntil("\r\n").substr(0, 4), "220 ");
  // All seven commands go out in one write; the answers must come back one per command, in the
  // order sent.
  client.Send("CLIENT test\r\nDEFINE lexivo dog\r\nMATCH lexivo prefix col\r\nMATCH lexivo morph better\r\n"
              "MATCH lexivo exact DOG\r\nDEFINE lexivo xyzzy\r\nQUIT\r\n");
  EXPECT_EQ(client.ReadUntil("\r\n"), "250 ok\r\n");
  const std::string define = client.ReadUntil("\r\n250 ok\r\n");
  EXPECT_TRUE(define.starts_with("150 1 definitions retrieved\r\n151 \"dog\" lexivo \"Lexivo English dictionary and "
                                 "thesaurus\"\r\ndog [d0g]\r\n"))
      << define;
  // The prefix strategy finds four headwords beginning with "col", in the order shown.
  EXPECT_EQ(client.ReadUntil("250 ok\r\n"),
            "152 4 matches found\r\nlexivo \"color\"\r\nlexivo \"coloring\"\r\nlexivo \"colour\"\r\n"
            "lexivo \"colouring\"\r\n.\r\n250 ok\r\n");
  // The morph strategy answers "better" with "good", and the exact strategy matches "DOG" to "dog"
  // regardless of case.
  EXPECT_EQ(client.ReadUntil("250 ok\r\n"), "152 1 matches found\r\nlexivo \"good\"\r\n.\r\n250 ok\r\n");
  EXPECT_EQ(client.ReadUntil("250 ok\r\n"), "152 1 matches found\r\nlexivo \"dog\"\r\n.\r\n250 ok\r\n");
  // A word that is not found gets 552 alone, with no "250 ok" after it.
  EXPECT_EQ(client.ReadUntil("\r\n"), "552 no match\r\n");
  EXPECT_EQ(client.ReadUntil("\r\n"), "221 bye\r\n");
  EXPECT_TRUE(client.Closed());
}

TEST_F(DictServerTest, BadLinesAreAnsweredAndTheConnectionGoesOn) {
  Start();
  TClient client(Port());
  client.ReadUntil("\r\n");
  // A 5000-byte line is refused with 500, and the connection is kept.
  client.Send(std::string(5000, 'x') + "\r\n");
  EXPECT_EQ(client.ReadUntil("\r\n").substr(0, 4), "500 ");
  // These four lines go in one send. The line with a non-ASCII byte and the line of control bytes
  // each get 500, the unmatched quote gets 501, and the 300-letter word is parsed and simply not
  // found.
  client.Send(std::string("DEFINE lexivo caf\xE9\r\n") + std::string("\0\x01\x02\xFF\r\n", 6) + "DEFINE lexivo \"\r\n" +
              "DEFINE lexivo " + std::string(300, 'a') + "\r\n");
  EXPECT_EQ(client.ReadUntil("\r\n").substr(0, 4), "500 ");
  EXPECT_EQ(client.ReadUntil("\r\n").substr(0, 4), "500 ");
  EXPECT_EQ(client.ReadUntil("\r\n").substr(0, 4), "501 ");
  EXPECT_EQ(client.ReadUntil("\r\n"), "552 no match\r\n") << "a word longer than any headword";
  client.Send("STATUS\r\n");
  EXPECT_EQ(client.ReadUntil("\r\n").substr(0, 4), "210 ");
}

TEST_F(DictServerTest, ClientsBeyondTheCapAreToldAndDropped) {
  TDictServerOptions options;
  options.MaxClients = 2;
  Start(options);
  TClient a(Port()), b(Port());
  EXPECT_EQ(a.ReadUntil("\r\n").substr(0, 4), "220 ");
  EXPECT_EQ(b.ReadUntil("\r\n").substr(0, 4), "220 ");
  // With both places taken, the third client gets 420 and is closed.
  TClient c(Port());
  EXPECT_EQ(c.ReadUntil("\r\n").substr(0, 4), "420 ");
  EXPECT_TRUE(c.Closed());
  // A place freed is taken again.
  a.Send("QUIT\r\n");
  EXPECT_TRUE(a.Closed());
  // Closed() on `a` shows only that its socket was closed; the pause gives the server time to free
  // a's place before d connects.
  std::this_thread::sleep_for(50ms);
  TClient d(Port());
  EXPECT_EQ(d.ReadUntil("\r\n").substr(0, 4), "220 ");
}

TEST_F(DictServerTest, SilentAndTricklingClientsAreDroppedAfterTheIdleTime) {
  TDictServerOptions options;
  options.IdleTimeout = 300ms;
  Start(options);
  TClient silent(Port()), trickling(Port());
  silent.ReadUntil("\r\n");
  trickling.ReadUntil("\r\n");
  // A byte every 50 ms never completes a command in time.
  const auto start = std::chrono::steady_clock::now();
  // Twenty bytes at 50 ms intervals take about a second and never end a line, so the 300 ms idle
  // limit covers a whole command, not each byte. A failed send ends the loop early once the server
  // has reset the connection.
  bool sent = true;
  for (int i = 0; i < 20 && sent; ++i) {
    sent = trickling.Send("D");
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(silent.Closed());
  EXPECT_TRUE(trickling.Closed());
  // Both drops must be seen well within the 2-second read timeout that Closed() would otherwise
  // wait out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST_F(DictServerTest, AClientThatNeverReadsBlocksNoOneAndIsDropped) {
  TDictServerOptions options;
  options.WriteTimeout = 300ms;
  Start(options);
  TClient hog(Port(), 4096);
  hog.ReadUntil("\r\n");
  // More answers than the socket buffers hold (some megabytes): the server's writes stall.
  std::string commands;
  // Each command is 19 bytes, so about 950,000 bytes are sent. The result of Send is ignored
  // because it may time out part way.
  for (int i = 0; i < 50000; ++i) commands += "DEFINE lexivo dog\r\n";
  hog.Send(commands);

  // The second client being answered while the hog's writes stall shows that the worker serving
  // both does not block on one connection.
  TClient other(Port());
  EXPECT_EQ(other.ReadUntil("\r\n").substr(0, 4), "220 ");
  other.Send("DEFINE lexivo dog\r\n");
  EXPECT_EQ(other.ReadUntil("250 ok\r\n").substr(0, 4), "150 ");
  // Dropped once an answer waited longer than the write time (with commands unread: the
  // connection is reset, and sending fails).
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  bool dropped = false;
  // Sending STATUS every 100 ms until a send fails detects the reset, with 10 s as the upper
  // bound.
  while (!dropped && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
    dropped = !hog.Send("STATUS\r\n");
  }
  EXPECT_TRUE(dropped);
}

TEST_F(DictServerTest, WorkersServeClientsAtOnceEachWithItsOwnDictionary) {
  TLexivoSession second_session(testing::SharedSyntheticDbPath(), TWordUsage::EngInt);
  TLexivoDictBackend second(second_session);
  // Two backends give two workers.
  Start({}, {&backend_, &second});
  std::string expected;
  {
    TClient client(Port());
    client.ReadUntil("\r\n");
    client.Send("DEFINE lexivo dog\r\n");
    // The answer is captured once, so every concurrent answer can be compared with it byte for
    // byte.
    expected = client.ReadUntil("250 ok\r\n");
  }
  ASSERT_TRUE(expected.starts_with("150 "));
  // Atomic because the eight client threads count into it at once.
  std::atomic<int> wrong{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < 8; ++c) {
    clients.emplace_back([&] {
      TClient client(Port());
      client.ReadUntil("\r\n");
      for (int i = 0; i < 20; ++i) {
        // On even rounds, MATCH and DEFINE go in one send and both answers are checked in order.
        client.Send(i % 2 ? "DEFINE lexivo dog\r\n" : "MATCH lexivo prefix col\r\nDEFINE lexivo dog\r\n");
        if (i % 2 == 0 && !client.ReadUntil("250 ok\r\n").starts_with("152 4 ")) ++wrong;
        if (client.ReadUntil("250 ok\r\n") != expected) ++wrong;
      }
    });
  }
  for (auto& t : clients) t.join();
  EXPECT_EQ(wrong, 0);
  // second and second_session are locals destroyed at the end of the body, before TearDown, so the
  // server must stop while they still exist.
  StopServer();  // before the second dictionary goes
}

TEST(DictServerListenTest, ListenAddressesAreAddressAndPort) {
  TDictServerOptions options;
  ParseListenAddress("0.0.0.0:2629", options);
  EXPECT_EQ(options.Address, "0.0.0.0");
  EXPECT_EQ(options.Port, 2629);
  // Brackets around an IPv6 address are removed, and port 0 is accepted.
  ParseListenAddress("[::1]:0", options);
  EXPECT_EQ(options.Address, "::1");
  EXPECT_EQ(options.Port, 0);
  ParseListenAddress(":2628", options);
  EXPECT_EQ(options.Address, "127.0.0.1");
  // Rejected: no colon, a host name, an empty port, a port above 65535, a negative port, and a
  // port that is not a number.
  for (const char* bad : {"2628", "localhost:2628", "127.0.0.1:", "127.0.0.1:65536", "127.0.0.1:-1", "1.2.3.4:x"})
    EXPECT_THROW(ParseListenAddress(bad, options), EUsageError) << bad;
}

}  // namespace
}  // namespace lexivo

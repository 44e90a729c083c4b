// Load on a DICT server: CLIENTS connections at once, each sending REQUESTS "DEFINE DB
// word" one after another (words taken in turn from WORDS, one a line) and waiting for
// each answer. Prints the latency of the answers (p50, p99, max), the answers per second
// and the errors: connections refused or dropped and answers other than 150 or 552.
//
//   dict_load HOST PORT DB WORDS [CLIENTS=100] [REQUESTS=100]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One client connection to the DICT server: the constructor connects and sets Ok, Line hands out
// CR LF-terminated lines from a receive buffer, and Answer reads one whole DEFINE reply through
// Line.
class TConnection {
 public:
  // The host is parsed only as a dotted IPv4 address.
  TConnection(const char* host, int port) {
    FFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, host, &address.sin_addr);
    // After 10 seconds without data, recv fails and Line returns false, so a stalled server counts
    // as an error instead of hanging the thread.
    timeval limit{10, 0};
    ::setsockopt(FFd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    // Sends each short command at once instead of holding it back to coalesce, which would inflate
    // the measured latency.
    int one = 1;
    ::setsockopt(FFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    Ok = ::connect(FFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~TConnection() { ::close(FFd); }

  // The next line without CR LF; false when the connection ends first.
  bool Line(std::string& line) {
    while (true) {
      // The search starts at FAt, the first unread byte, so lines already handed out stay in
      // FBuffer until compaction.
      const size_t end = FBuffer.find("\r\n", FAt);
      if (end != std::string::npos) {
        line.assign(FBuffer, FAt, end - FAt);
        FAt = end + 2;
        // Drops the consumed prefix only after more than 64 KiB of it, so the buffer stays bounded
        // without an erase on every line.
        if (FAt > 65536) FBuffer.erase(0, FAt), FAt = 0;
        return true;
      }
      char chunk[16384];
      const ssize_t n = ::recv(FFd, chunk, sizeof chunk, 0);
      // Zero means the server closed the connection; negative means an error or the receive
      // timeout.
      if (n <= 0) return false;
      FBuffer.append(chunk, static_cast<size_t>(n));
    }
  }
  bool Send(const std::string& text) {
    // MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE; a partial send
    // also counts as failure.
    return ::send(FFd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
  }
  // Reads one DEFINE answer; whether it was 150 (with its texts and 250) or 552.
  bool Answer() {
    std::string line;
    if (!Line(line)) return false;
    // 552 (no match) is a valid answer, not an error.
    if (line.starts_with("552")) return true;
    if (!line.starts_with("150")) return false;
    // Each 151 line starts one definition, whose text runs up to a lone "."; 250 ends the answer,
    // and any other line fails it.
    while (Line(line)) {
      if (line.starts_with("250")) return true;
      if (!line.starts_with("151")) return false;
      while (Line(line) && line != ".") {
      }
    }
    return false;
  }

  // True only when connect succeeded.
  bool Ok = false;

 private:
  int FFd;
  std::string FBuffer;
  size_t FAt = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: dict_load HOST PORT DB WORDS [CLIENTS=100] [REQUESTS=100]\n");
    return 2;
  }
  const char* host = argv[1];
  const int port = std::atoi(argv[2]);
  const std::string db = argv[3];
  std::vector<std::string> words;
  std::ifstream in(argv[4]);
  for (std::string w; std::getline(in, w);)
    if (!w.empty()) words.push_back(w);
  const int clients = argc > 5 ? std::atoi(argv[5]) : 100;
  const int requests = argc > 6 ? std::atoi(argv[6]) : 100;
  if (words.empty() || clients < 1 || requests < 1) {
    std::fprintf(stderr, "dict_load: no words, or no clients or requests\n");
    return 2;
  }

  std::mutex mutex;
  std::vector<double> latencies;  // ms
  std::atomic<int> errors{0};
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      std::vector<double> mine;
      TConnection connection(host, port);
      std::string banner;
      const bool open = connection.Ok && connection.Line(banner) && banner.starts_with("220");
      // The ready count lets main start its clock only once every thread has connected and read
      // its banner.
      ++ready;
      while (!go) std::this_thread::yield();
      if (!open) {
        // A connection that did not open counts all of its requests as errors.
        errors += requests;
        return;
      }
      for (int r = 0; r < requests; ++r) {
        // Clients start at different points in the list: with 100 requests, client 2's request 5
        // takes word 205 modulo the list size.
        const std::string& word = words[static_cast<size_t>(c * requests + r) % words.size()];
        const auto start = Clock::now();
        if (!connection.Send("DEFINE " + db + " \"" + word + "\"\r\n") || !connection.Answer()) {
          // Counts this request and every one not yet sent (a failure at r = 3 of 100 counts 97),
          // then stops using this connection.
          errors += requests - r;
          break;
        }
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
      connection.Send("QUIT\r\n");
      std::lock_guard lock(mutex);
      latencies.insert(latencies.end(), mine.begin(), mine.end());
    });
  }
  while (ready < clients) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Starting the clock after all connections are up keeps connect time out of the answers per
  // second.
  const auto start = Clock::now();
  go = true;
  for (auto& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  std::sort(latencies.begin(), latencies.end());
  // Takes the value at floor(q × n), clamped to the last one: with 200 latencies, p99 is element
  // 198.
  auto at = [&](double q) {
    return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, static_cast<size_t>(q * latencies.size()))];
  };
  std::printf("%d clients x %d DEFINE: %zu answers, %d errors, %.0f answers/s, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
              clients, requests, latencies.size(), errors.load(), latencies.size() / seconds, at(0.50), at(0.99),
              latencies.empty() ? 0.0 : latencies.back());
  return errors > 0 ? 1 : 0;
}

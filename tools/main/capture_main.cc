// lexivo-capture: reads the text of other programs over the accessibility bus for the
// resident, in a process of its own (platform/linux/atspi_protocol.h describes the
// lines). It answers one request line on stdin with one reply line on stdout, and ends at
// the end of its input or when the process that started it ends. When the accessibility
// bus cannot be reached it answers the first request "not found" with the reason, marked
// final, and ends; the client starts a fresh helper for a later capture.
//
//   lexivo-capture            serve requests
//   lexivo-capture --trace    also write each request and its time to stderr
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "platform/linux/atspi_protocol.h"
#include "platform/linux/atspi_reader.h"

namespace {

using lexivo::atspi::TRequest;

void Reply(const std::string& line) {
  // A client gone away ends the helper.
  if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fflush(stdout) != 0) std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  const bool trace = argc > 1 && std::strcmp(argv[1], "--trace") == 0;
  // The input ends when the process that started us ends (its end of the socket closes
  // with it), whichever of its threads started us: then we end too.
  signal(SIGPIPE, SIG_IGN);

  std::string why_not;
  const bool reachable = lexivo::atspi::AccessibilityBusReachable(&why_not);
  std::unique_ptr<lexivo::atspi::TAtspiReader> reader;
  if (reachable) reader = std::make_unique<lexivo::atspi::TAtspiReader>();

  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.size() >= lexivo::atspi::MaxLine) {
      Reply(lexivo::atspi::EncodeReply(0, std::nullopt, "request too long"));
      continue;
    }
    auto request = lexivo::atspi::DecodeRequest(line);
    if (!request) {
      Reply(lexivo::atspi::EncodeReply(0, std::nullopt, "malformed request"));
      continue;
    }
    const auto start = std::chrono::steady_clock::now();
    std::string reason = why_not;
    std::optional<lexivo::TCapturedText> text;
    if (reader) {
      text = request->Op == TRequest::TOp::kPoint ? reader->AtPoint(request->Pid, request->X, request->Y, &reason)
                                                  : reader->Focused(request->Pid, &reason);
    }
    std::string reply = lexivo::atspi::EncodeReply(request->Id, text, reason, !reader);
    if (reply.size() > lexivo::atspi::MaxLine)
      reply = lexivo::atspi::EncodeReply(request->Id, std::nullopt, "reply too long");
    if (trace) {
      const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      std::fprintf(stderr, "lexivo-capture: %s %.1f ms %s", line.c_str(), ms, reply.c_str());
    }
    Reply(reply);
    if (!reader) break;
  }
  return 0;
}

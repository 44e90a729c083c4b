/*
 * Runs the build-db command: it checks the output path, makes the output's folder, runs
 * BuildDatabase and prints the summary that BuildSummary formats. When stderr is a terminal, a
 * TProgressLine is passed to the build as its progress callback. It remembers the last stage, the
 * time of the last draw and the width drawn, so that it can limit redraws and overwrite its own
 * line with carriage returns. Clear blanks that line, and it runs on success and on failure before
 * anything else is printed. Grouped formats every count in both outputs.
 */
#include "build_command.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "lexical/errors.h"
#include "window/database_locator.h"
#include "tool_status.h"

namespace lexivo {

namespace {

namespace fs = std::filesystem;

// 1234567 -> "1,234,567".
std::string Grouped(int64_t n) {
  // Works on the digits without the sign. A comma goes before each digit whose count of digits
  // after it is a multiple of three. For 1234567 (seven digits), commas go before index 1 (six
  // digits follow) and index 4 (three follow), which gives "1,234,567".
  std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

// "\r<stage> done/total" on stderr, at most ten times a second and on every new stage.
class TProgressLine {
 public:
  void Show(std::string_view stage, int64_t done, int64_t total) {
    const auto now = std::chrono::steady_clock::now();
    // A new stage is always drawn. The same stage is redrawn at most every 100 ms, but never
    // skipped when done equals total, so the final count always shows.
    if (stage == stage_ && now - last_ < std::chrono::milliseconds(100) && done != total) return;
    stage_ = stage;
    last_ = now;
    std::string line(stage);
    line += ' ' + Grouped(done);
    if (total > 0) line += '/' + Grouped(total);
    // The line is padded to the previous width so that a shorter line hides what is left of a
    // longer one. For example, "index 7" after "parse 1,000/2,000" gets ten spaces. width_ keeps
    // the unpadded length for the next call.
    const size_t shown = line.size();
    if (line.size() < width_) line.append(width_ - line.size(), ' ');
    width_ = shown;
    std::fprintf(stderr, "\r%s", line.c_str());
    std::fflush(stderr);
  }
  void Clear() {
    // Nothing has been drawn since the last Clear, so there is nothing to erase. Setting width_ to
    // 0 makes a second Clear do nothing.
    if (width_ == 0) return;
    std::fprintf(stderr, "\r%s\r", std::string(width_, ' ').c_str());
    std::fflush(stderr);
    width_ = 0;
  }

 private:
  std::string stage_;
  std::chrono::steady_clock::time_point last_{};
  size_t width_ = 0;
};

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

}  // namespace

std::string DefaultDataDir() {
  const std::string exe = ExecutableDir();
  if (!exe.empty()) {
    // A build tree links data/ beside its programs; a copy installed under another
    // prefix has its lists in that prefix.
    for (const char* relative : {"/data", "/../share/lexivo/data"}) {
      std::error_code ec;
      // weakly_canonical resolves the ".." even when the path does not fully exist. An error on
      // either call skips that candidate.
      fs::path candidate = fs::weakly_canonical(exe + relative, ec);
      // Only a folder that holds our lists.
      if (!ec && fs::exists(candidate / "closed_class.txt", ec)) return candidate.string();
    }
  }
  // This is reached when the executable's folder is unknown or neither candidate holds
  // closed_class.txt.
  return kInstalledDataDir;
}

std::string BuildSummary(const std::string& out_file, const TBuildReport& report) {
  const auto& s = report.Summary;
  char seconds[32];
  // One decimal, so 29.96 s prints as "30.0".
  std::snprintf(seconds, sizeof seconds, "%.1f", report.Seconds);
  std::string text = "Wrote " + out_file + ": " + Grouped(s.FileBytes) + " bytes in " + seconds + " s\n";
  text += "  records  " + Grouped(s.Synsets) + " synsets, " + Grouped(s.Headwords) + " headwords, " +
          Grouped(s.Buckets) + " index buckets\n";
  text += "  bytes    synsets " + Grouped(s.SynsetBytes) + ", index " + Grouped(s.BucketBytes) + ", root words " +
          Grouped(s.RootBytes) + ", tables " + Grouped(s.DataBytes) + "\n";
  // One item a line: the lists are long.
  const std::string indent = "\n           ";
  std::string counts;
  // The first item follows the label. Each later item starts a new line, indented to the column
  // where the first one began.
  for (const auto& [what, n] : report.Counts) counts += (counts.empty() ? "" : indent) + what + " " + Grouped(n);
  // The sources line is left out when there are no counts. The capped line is always printed, with
  // "none" when nothing was capped.
  if (!counts.empty()) text += "  sources  " + counts + "\n";
  std::string capped;
  for (const auto& [rule, n] : report.Capped) capped += (capped.empty() ? "" : indent) + rule + ": " + Grouped(n);
  text += "  capped   " + (capped.empty() ? std::string("none") : capped) + "\n";
  return text;
}

int RunBuildDb(const TBuildOptions& options, std::ostream& out) {
  if (options.OutFile.empty()) throw EUsageError("no output file: give --out FILE");
  if (IsDirectory(options.OutFile))
    throw EUsageError("--out " + options.OutFile + " is a folder; give the database file's name");
  const fs::path folder = fs::path(options.OutFile).parent_path();
  std::error_code ec;
  // A bare file name has an empty parent path and is written in the current folder.
  if (!folder.empty() && !fs::exists(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) throw ELxError("cannot create the folder " + folder.string() + ": " + ec.message());
  }

  TProgressLine line;
  TBuildProgress progress;
  // Off a terminal, progress stays default-constructed and no line is ever drawn.
  if (::isatty(STDERR_FILENO))
    progress = [&line](std::string_view stage, int64_t done, int64_t total) { line.Show(stage, done, total); };
  TBuildReport report;
  try {
    report = BuildDatabase(options, progress);
  } catch (...) {
    line.Clear();
    throw;
  }
  line.Clear();
  out << BuildSummary(options.OutFile, report);
  return kExitOk;
}

}  // namespace lexivo

// The closing summary of a database build.
#include "tools/build_command.h"

#include <gtest/gtest.h>

namespace lexivo {
namespace {

TEST(BuildSummary, ListsRecordsAreasSourcesAndCappedCases) {
  TBuildReport report;
  // The braced values fill the summary's fields in declaration order. Read against the expected
  // text, they are synsets, headwords, buckets, synset bytes, index bytes, root-word bytes, table
  // bytes and file bytes.
  report.Summary = {117920, 148876, 2326, 8115988, 999, 1000, 0, 14096612};
  // "WordNet synsets" is given second but expected first. The summary prints Counts in the order
  // the report iterates them.
  report.Counts = {{"pronunciations", 138357}, {"WordNet synsets", 117659}};
  report.Seconds = 29.96;
  const std::string head =
      "Wrote out.lx6: 14,096,612 bytes in 30.0 s\n"
      "  records  117,920 synsets, 148,876 headwords, 2,326 index buckets\n"
      "  bytes    synsets 8,115,988, index 999, root words 1,000, tables 0\n"
      "  sources  WordNet synsets 117,659\n"
      "           pronunciations 138,357\n";
  // With no capped rules, the capped line reads "none".
  EXPECT_EQ(BuildSummary("out.lx6", report), head + "  capped   none\n");
  // Each capped rule gets its own line, indented like the sources.
  report.Capped = {{"synset over 4096 bytes (links dropped)", 3}, {"word number above 27", 12}};
  EXPECT_EQ(BuildSummary("out.lx6", report), head +
                                                 "  capped   synset over 4096 bytes (links dropped): 3\n"
                                                 "           word number above 27: 12\n");
}

}  // namespace
}  // namespace lexivo

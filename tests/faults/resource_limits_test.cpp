// Inputs built to exhaust a merge: one comment, CDATA section, processing instruction, text or
// attribute value of tens of megabytes, a run of blanks as long, and nesting without end. The
// command runs in a child limited to 64 MiB of address space, as a small machine would give
// it: it either merges such an input into a file a few times its size, or refuses it with
// the reason, and never runs out of memory.
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace geoplait {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // a sanitizer reserves far more address space than this
#else
constexpr bool kSanitized = false;
#endif

constexpr long kAddressSpaceKiB = 64 * 1024;
constexpr std::size_t kMegabytes = 40;

struct Ran {
  int status = -1;
  std::string err;
};

Ran RunLimited(const std::string& input, const std::string& output, const std::string& err) {
  const std::string command = "ulimit -v " + std::to_string(kAddressSpaceKiB) + "; exec '" +
                              GEOPLAIT_MERGE_PROGRAM + "' -q -o '" + output + "' '" + input +
                              "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(err)};
}

long long SizeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// Writes head, then filler() repeated to about kMegabytes, then tail: the file is never held.
std::string WriteLarge(const TempDir& dir, const std::string& name, const std::string& head,
                       const std::string& filler, const std::string& tail) {
  const std::string path = dir.File(name);
  std::ofstream file(path, std::ios::binary);
  file << "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" "
          "version=\"1.1\" creator=\"t\">\n<wpt lat=\"1\" lon=\"2\"/>\n"
       << head;
  for (std::size_t written = 0; written < kMegabytes * 1000 * 1000; written += filler.size()) {
    file << filler;
  }
  file << tail << "\n</gpx>\n";
  return path;
}

TEST(ResourceLimits, OneHugeTokenMergesInBoundedMemoryIntoAFileAFewTimesItsSize) {
  if (kSanitized) {
    GTEST_SKIP() << "the sanitizers need more address space than the limit";
  }
  struct Case {
    const char* name;
    std::string head, filler, tail;
  } cases[] = {
      {"CommentOverShortLines", "<!--\n", "      <trkpt lat=\"46.1\" lon=\"7.1\"/>\n", "-->"},
      {"CommentOnOneLine", "<!--", "commented out ", "-->"},
      {"CData", "<wpt lat=\"3\" lon=\"4\"><desc><![CDATA[", "<b>bold</b> ", "]]></desc></wpt>"},
      {"ProcessingInstruction", "<?app ", "data data ", "?>"},
      {"Text", "<wpt lat=\"3\" lon=\"4\"><desc>", "words and more ", "</desc></wpt>"},
      {"BlanksBeforeATag", "", "          ", "<wpt lat=\"3\" lon=\"4\"/>"},
      {"BlanksInALeaf", "<wpt lat=\"3\" lon=\"4\"><name>", "  \t  ", "</name></wpt>"},
      {"BlanksBetweenATagAndItsChild", "<wpt lat=\"3\" lon=\"4\">", "          ",
       "<name>n</name></wpt>"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input =
        WriteLarge(dir, std::string(c.name) + ".gpx", c.head, c.filler, c.tail);
    const std::string output = dir.File("merged.gpx");
    const Ran ran = RunLimited(input, output, dir.File("err.txt"));
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_LE(SizeOf(output), 2 * SizeOf(input) + 4096);
    EXPECT_EQ(std::system(("xmllint --noout --huge '" + output + "'").c_str()), 0);
    std::remove(input.c_str());
    std::remove(output.c_str());
  }
}

TEST(ResourceLimits, MarkupTooLargeToHoldIsRefusedWithItsLineAndLimit) {
  if (kSanitized) {
    GTEST_SKIP() << "the sanitizers need more address space than the limit";
  }
  struct Case {
    const char* name;
    std::string head, filler, tail;
    std::string message;
  } cases[] = {
      {"AttributeValue", "<wpt lat=\"3\" lon=\"4\" note=\"", "long value ", "\"/>",
       "Line 4 of this file holds a tag longer than 65536 bytes, more than the merge takes."},
      {"Nesting", "<wpt lat=\"3\" lon=\"4\"><extensions>", "<a>", "",
       "Line 4 of this file nests elements more than 4096 deep, more than the merge takes."},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input =
        WriteLarge(dir, std::string(c.name) + ".gpx", c.head, c.filler, c.tail);
    const std::string output = dir.File("merged.gpx");
    const Ran ran = RunLimited(input, output, dir.File("err.txt"));
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, input + ":\n" + c.message + "\nSorry, I cannot merge these files.\n");
    EXPECT_EQ(SizeOf(output), -1);
    std::remove(input.c_str());
  }
}

TEST(ResourceLimits, DeepNestingWithinTheLimitStaysAFewTimesTheInput) {
  TempDir dir;
  std::string nested;
  for (int i = 0; i < 4000; ++i) {
    nested += "<a>";
  }
  for (int i = 0; i < 4000; ++i) {
    nested += "</a>";
  }
  const std::string input =
      dir.Write("deep.gpx",
                "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">"
                "<wpt lat=\"1\" lon=\"2\"><extensions>" +
                    nested + "</extensions></wpt></gpx>");
  const std::string output = dir.File("merged.gpx");
  const int status = std::system(
      ("'" + std::string(GEOPLAIT_MERGE_PROGRAM) + "' -q -o '" + output + "' '" + input + "'")
          .c_str());
  ASSERT_EQ(status, 0);
  // Indentation stops growing at a few levels: every level adds two short lines.
  EXPECT_LE(SizeOf(output), 8 * SizeOf(input));
  EXPECT_EQ(std::system(("xmllint --noout --huge '" + output + "'").c_str()), 0);
}

}  // namespace
}  // namespace geoplait

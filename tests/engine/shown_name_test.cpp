/*
 * Checks how ShownName escapes file names, first on a table of byte strings and then through whole
 * merges. Each merge runs MergeEngine against a RecordingHost, with input and output files placed
 * in a TempDir. The test then compares every recorded message and warning, in order, with expected
 * texts in which the TempDir's path has been put in for "@". The file names carry control bytes or
 * bytes that are not UTF-8. They show up in messages for unreadable inputs, malformed XML, missing
 * fields, outputs that cannot be created, created outputs and a version warning.
 */
#include "error_text.h"
#include "merge_engine.h"
#include "recording_host.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace geoplait {
namespace {

using testing::RecordedMessage;
using testing::RecordingHost;
using testing::TempDir;

// Every byte that could drive a terminal, or that is not UTF-8, is escaped; every other byte
// stays, so that ordinary names, in any script, read as they are.
TEST(ShownName, EscapesControlsAndBytesThatAreNotUtf8) {
  // Each case pairs raw bytes with their expected shown form. An escaped byte becomes backslash, x
  // and two upper-case hex digits, while LF, tab and CR become \n, \t and \r. A backslash already
  // in the name is kept as it is, as the "backslash" case shows.
  const struct {
    const char* name;
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain", "tracks/2024 walk (1)~.gpx", "tracks/2024 walk (1)~.gpx"},
      {"backslash", "a\\x1B.gpx", "a\\x1B.gpx"},
      {"utf-8", "Z\xC3\xBCrich \xE5\x8C\x97\xE4\xBA\xAC \xF0\x9F\x9A\xB6.gpx",
       "Z\xC3\xBCrich \xE5\x8C\x97\xE4\xBA\xAC \xF0\x9F\x9A\xB6.gpx"},
      {"no-break space, the first after the C1 controls",
       "a\xC2\xA0"
       "b",
       "a\xC2\xA0"
       "b"},
      {"largest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"line ends and tab", "a\nb\tc\rd", "a\\nb\\tc\\rd"},
      {"terminal title", "\x1B]0;owned\x07.gpx", "\\x1B]0;owned\\x07.gpx"},
      {"first and last C0", std::string("\x01\x1F", 2), "\\x01\\x1F"},
      {"delete", "a\x7F", "a\\x7F"},
      {"C1 CSI",
       "a\xC2\x9B"
       "31m",
       "a\\xC2\\x9B31m"},
      {"first and last C1", "\xC2\x80\xC2\x9F", "\\xC2\\x80\\xC2\\x9F"},
      {"Latin-1", "caf\xE9.gpx", "caf\\xE9.gpx"},
      {"stray continuation",
       "\x80"
       "a",
       "\\x80a"},
      {"cut at the end", "a\xE2\x82", "a\\xE2\\x82"},
      {"cut before a character",
       "\xE2\x82"
       "a\xC3\xBC",
       "\\xE2\\x82a\xC3\xBC"},
      {"overlong two bytes", "\xC0\xAF", "\\xC0\\xAF"},
      {"overlong three bytes", "\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
      {"overlong four bytes", "\xF0\x80\x80\xAF", "\\xF0\\x80\\x80\\xAF"},
      {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"no lead byte", "\xF5\xFF", "\\xF5\\xFF"},
  };
  for (const auto& c : cases) {
    // The case's name is attached to any failure inside this loop turn, so a failing row can be
    // told apart from the others.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShownName(c.text), c.shown);
  }
}

// Every message and warning of a run that names a file shows the name escaped. "@" stands for
// the folder of the files.
struct NamedFileCase {
  const char* name;
  // Each input is a file name with its content. The content is written into the folder; when it is
  // absent, the name only gives a path to a file that does not exist.
  std::vector<std::pair<std::string, std::optional<std::string>>> inputs;  // nothing: missing
  std::string output;
  // The exact texts of the host's messages, in order, with "@" still unreplaced.
  std::vector<std::string> messages;
  // The host's warnings, compared in the same way as the messages.
  std::vector<std::string> warnings;
};

// gtest prints the case by its name alone instead of dumping the struct's bytes.
void PrintTo(const NamedFileCase& c, std::ostream* os) {
  *os << c.name;
}

// Replaces every "@" with folder. The search resumes just past the inserted text, so an "@" inside
// the folder path itself is never replaced again. For example, "@/a.gpx" with folder "/tmp/d"
// becomes "/tmp/d/a.gpx".
std::string InFolder(std::string text, const std::string& folder) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
    text.replace(at, 1, folder);
    at += folder.size();
  }
  return text;
}

// A minimal well-formed GPX 1.1 input holding one waypoint. The output cases use it so that the
// merge reaches the output file.
const std::string kGood =
    "<?xml version=\"1.0\"?>\n"
    "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
    "<wpt lat=\"1\" lon=\"2\"></wpt>\n</gpx>\n";
// A GPX 1.0 input. Merged after kGood, it draws the version warning.
const std::string kGpx10 =
    "<?xml version=\"1.0\"?>\n"
    "<gpx version=\"1.0\" xmlns=\"http://www.topografix.com/GPX/1/0\">\n"
    "<wpt lat=\"3\" lon=\"4\"></wpt>\n</gpx>\n";

class NamedFileTest : public ::testing::TestWithParam<NamedFileCase> {};

TEST_P(NamedFileTest, ShowsTheNameEscaped) {
  const NamedFileCase& c = GetParam();
  TempDir dir;
  RecordingHost host;
  for (const auto& [name, content] : c.inputs) {
    // dir.Write creates the file and returns its path. dir.File only forms the path, so the
    // "missing" case fails when the engine opens it.
    host.entries.push_back(content ? dir.Write(name, *content) : dir.File(name));
  }
  host.output_path = dir.File(c.output);

  // The merge's return value is ignored. The test judges only what the host recorded.
  MergeEngine(host).CmMergeFiles();

  std::vector<std::string> texts;
  for (const RecordedMessage& message : host.messages) {
    texts.push_back(message.text);
  }
  std::vector<std::string> messages;
  for (const std::string& text : c.messages) {
    messages.push_back(InFolder(text, dir.path()));
  }
  std::vector<std::string> warnings;
  for (const std::string& text : c.warnings) {
    warnings.push_back(InFolder(text, dir.path()));
  }
  // Comparing whole vectors checks the count and order of the messages as well as their text.
  EXPECT_EQ(texts, messages);
  EXPECT_EQ(host.warnings, warnings);
}

// The cases that fail on an input add the closing "Sorry" message after the file's own message.
// The output that cannot be created gets only its one message.
INSTANTIATE_TEST_SUITE_P(
    Messages, NamedFileTest,
    ::testing::Values(
        NamedFileCase{
            "InputThatCannotBeOpened",
            {{"in\x1B[2J.gpx", std::nullopt}},
            "out.gpx",
            {"@/in\\x1B[2J.gpx: No such file or directory\n", "Sorry, I cannot merge these files."},
            {}},
        NamedFileCase{"InputThatIsNotWellFormed",
                      {{"bad\n.gpx",
                        "<?xml version=\"1.0\"?>\n<gpx>\n<wpt lat=\"1\" "
                        "lon=\"2\"></trk>\n</gpx>\n"}},
                      "out.gpx",
                      {"@/bad\\n.gpx:\nLine 3 of this file is not well-formed XML: the end tag "
                       "</trk> closes <wpt>.",
                       "Sorry, I cannot merge these files."},
                      {}},
        NamedFileCase{"InputWithAMissingField",
                      {{"b\x9B.gpx",
                        "<?xml version=\"1.0\"?>\n<gpx>\n<metadata>\n<bounds "
                        "maxlat=\"1\" maxlon=\"2\" minlat=\"0\"/>\n</metadata>\n"
                        "</gpx>\n"}},
                      "out.gpx",
                      {"@/b\\x9B.gpx:\nA line in this file is missing the minlon=\" field.",
                       "Sorry, I cannot merge these files."},
                      {}},
        NamedFileCase{"OutputThatCannotBeCreated",
                      {{"a.gpx", kGood}},
                      "no\tfolder/out.gpx",
                      {"@/no\\tfolder/out.gpx: No such file or directory\n"},
                      {}},
        NamedFileCase{"OutputCreated",
                      {{"a.gpx", kGood}},
                      "Z\xC3\xBCrich\xC2\x85.gpx",
                      {"@/Z\xC3\xBCrich\\xC2\\x85.gpx created successfully."},
                      {}},
        NamedFileCase{"InputOfAnotherVersion",
                      {{"a.gpx", kGood}, {"v\x1B[0m.gpx", kGpx10}},
                      "out.gpx",
                      {"@/out.gpx created successfully."},
                      {"GPX 1.0 merged into a GPX 1.1 file, the version of the first input: "
                       "@/v\\x1B[0m.gpx"}}),
    [](const ::testing::TestParamInfo<NamedFileCase>& info) {
      // Case names become test names, so each must be a valid gtest identifier: letters and digits
      // with no spaces.
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace geoplait

// geoplait-merge run on folders and on lists of inputs: what it merges, and in which order.

#include "cli_runner.h"
#include "fault_fixtures.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace geoplait {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::CliResult;
using testing::GarminInput;
using testing::RunMergeWithStdinFrom;
using testing::TempDir;

// The names of the merged file's waypoints, in order: each input gives "<tag>-1", "<tag>-2".
std::vector<std::string> WaypointNames(const std::string& merged) {
  // Finds each "<wpt " and takes the text between the next "<name>" (6 characters long) and
  // "</name>". Searching on from at + 1 keeps the same match from being found again.
  std::vector<std::string> names;
  for (std::size_t at = merged.find("<wpt "); at != std::string::npos;
       at = merged.find("<wpt ", at + 1)) {
    const std::size_t start = merged.find("<name>", at) + 6;
    names.push_back(merged.substr(start, merged.find("</name>", start) - start));
  }
  return names;
}

// The waypoint names that the inputs tagged so give, in this order.
std::vector<std::string> WaypointsOf(const std::vector<std::string>& tags) {
  std::vector<std::string> names;
  for (const std::string& tag : tags) {
    names.push_back(tag + "-1");
    names.push_back(tag + "-2");
  }
  return names;
}

// Arguments as a case writes them: "{list}" stands for the list's path, and every other word
// that is not an option is a path in the test's folder.
std::vector<std::string> Arguments(const std::vector<std::string>& words, const TempDir& dir,
                                   const std::string& list) {
  std::vector<std::string> arguments;
  for (std::string word : words) {
    // 6 is the length of "{list}". The placeholder may sit inside a word, as in
    // "--files-from={list}".
    if (const std::size_t at = word.find("{list}"); at != std::string::npos) {
      arguments.push_back(word.replace(at, 6, list));
    } else if (word.front() == '-') {
      arguments.push_back(word);
    } else {
      // Every other word becomes a path in the test's folder through dir.File.
      arguments.push_back(dir.File(word));
    }
  }
  return arguments;
}

// Inputs in a folder, in sub-folders, and with names that are hard to pass on: blanks, a line
// break, bytes that are not UTF-8. Each is tagged by its file's name.
void WriteInputs(const TempDir& dir) {
  // tracks holds three inputs whose names differ in case, and one more in sub/. A plain listing
  // gives B, a and c; a recursive one adds d.
  fs::create_directories(dir.File("tracks/sub"));
  fs::create_directories(dir.File("odd"));
  const std::vector<std::pair<std::string, std::string>> inputs = {
      {"first.gpx", "first"},          {"last.gpx", "last"},
      {"tracks/B.GPX", "B"},           {"tracks/a.Gpx", "a"},
      {"tracks/c.gpx", "c"},           {"tracks/sub/d.gpx", "d"},
      {"odd/with space.gpx", "space"}, {"odd/new\nline.gpx", "newline"},
      {"odd/\xFF\xFE.gpx", "latin"},
  };
  for (const auto& [name, tag] : inputs) {
    dir.Write(name, GarminInput(tag));
  }
  // A non-GPX file in tracks that every folder listing must skip.
  dir.Write("tracks/notes.txt", "not GPX");
}

// One run of the command: words and list form the arguments, and tags give the expected merge
// order.
struct InputsCase {
  const char* name;
  std::vector<std::string> words;  // see Arguments()
  std::vector<std::string> list;   // names in the test's folder, written into the list
  bool nul_ended;                  // the list's names end in NUL bytes, not line breaks
  bool on_standard_input;          // the list is standard input, else a file
  std::vector<std::string> tags;   // the inputs merged, in order
};

void PrintTo(const InputsCase& c, std::ostream* os) {
  *os << c.name;
}

class InputsTest : public ::testing::TestWithParam<InputsCase> {};

TEST_P(InputsTest, MergesWhatTheyStandForInOrder) {
  const InputsCase& c = GetParam();
  TempDir dir;
  WriteInputs(dir);
  std::string list_bytes;
  for (const std::string& name : c.list) {
    // Each name becomes a path in the test folder, ended by a NUL byte or a line break. A name
    // containing a line break therefore needs nul_ended.
    list_bytes += dir.File(name) + (c.nul_ended ? '\0' : '\n');
  }
  // Both files are written in every case. The unused one is empty, so the run gets a standard
  // input either way.
  const std::string list = dir.Write("list", c.on_standard_input ? "" : list_bytes);
  const std::string stdin_file = dir.Write("stdin", c.on_standard_input ? list_bytes : "");
  std::vector<std::string> arguments = {"-q", "-o", dir.File("out.gpx")};
  // A list on standard input is named "-", and the {list} placeholder becomes that.
  for (const std::string& argument : Arguments(c.words, dir, c.on_standard_input ? "-" : list)) {
    arguments.push_back(argument);
  }

  const CliResult result = RunMergeWithStdinFrom(stdin_file, arguments, dir.path());

  EXPECT_EQ(result.err, "");
  // An assertion here, so a failed run does not go on to read a missing output.
  ASSERT_EQ(result.exit_status, 0);
  // Each tag yields two waypoint names, so the names show which inputs were merged and in what
  // order.
  EXPECT_EQ(WaypointNames(testing::ReadFileBytes(dir.File("out.gpx"))), WaypointsOf(c.tags));
}

// A folder's files come in byte order (B, a, c) where the folder stands. -r anywhere makes every
// folder recursive, which adds d. A list's names, folders included, stand where its --files-from
// stands. In FolderWithOddNames, the line-break name comes before the blank one because "n" sorts
// below "w", and the 0xFF name comes last. tracks/sub listed without -r still gives d, its only
// file.
INSTANTIATE_TEST_SUITE_P(
    Inputs, InputsTest,
    ::testing::Values(
        InputsCase{"FolderInItsPlace",
                   {"first.gpx", "tracks", "last.gpx"},
                   {},
                   false,
                   false,
                   {"first", "B", "a", "c", "last"}},
        InputsCase{"RecursiveFolder",
                   {"first.gpx", "tracks", "-r", "last.gpx"},
                   {},
                   false,
                   false,
                   {"first", "B", "a", "c", "d", "last"}},
        InputsCase{"RecursiveLongOption",
                   {"--recursive", "tracks"},
                   {},
                   false,
                   false,
                   {"B", "a", "c", "d"}},
        InputsCase{"FolderWithOddNames", {"odd"}, {}, false, false, {"newline", "space", "latin"}},
        InputsCase{"ListOfLines",
                   {"--files-from", "{list}"},
                   {"odd/with space.gpx", "odd/\xFF\xFE.gpx", "tracks", "first.gpx"},
                   false,
                   false,
                   {"space", "latin", "B", "a", "c", "first"}},
        InputsCase{"ListInItsPlace",
                   {"first.gpx", "--files-from={list}", "last.gpx", "-r"},
                   {"odd/with space.gpx", "tracks"},
                   false,
                   false,
                   {"first", "space", "B", "a", "c", "d", "last"}},
        InputsCase{"NulEndedList",
                   {"-0", "--files-from", "{list}"},
                   {"odd/new\nline.gpx", "odd/with space.gpx"},
                   true,
                   false,
                   {"newline", "space"}},
        InputsCase{"ListOnStandardInput",
                   {"last.gpx", "--files-from", "{list}"},
                   {"odd/\xFF\xFE.gpx", "first.gpx"},
                   false,
                   true,
                   {"last", "latin", "first"}},
        InputsCase{"NulEndedListOnStandardInput",
                   {"--files-from", "{list}", "--null"},
                   {"odd/new\nline.gpx", "tracks/sub"},
                   true,
                   true,
                   {"newline", "d"}}),
    [](const ::testing::TestParamInfo<InputsCase>& info) { return std::string(info.param.name); });

// Problems with folders and lists end the command before any merge: each named on a line of its
// own, the status 1, nothing written.
struct ProblemCase {
  const char* name;
  // make writes the case's own files before the run; first.gpx is already there.
  std::function<void(const TempDir&)> make;
  std::vector<std::string> words;  // see Arguments(); "{list}" is the file "list"
  std::string standard_input;
  std::vector<std::string> problems;  // each after "geoplait-merge: "; "{dir}" is the folder
};

void PrintTo(const ProblemCase& c, std::ostream* os) {
  *os << c.name;
}

class ProblemTest : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(ProblemTest, NamesEachAndMergesNothing) {
  const ProblemCase& c = GetParam();
  TempDir dir;
  // first.gpx exists in every case, so each problem comes from the folder or list under test and
  // not from a missing plain input.
  dir.Write("first.gpx", GarminInput("first"));
  c.make(dir);
  const std::string stdin_file = dir.Write("stdin", c.standard_input);
  std::vector<std::string> arguments = {"-o", dir.File("out.gpx")};
  // In these cases {list} always stands for the file "list", even where a case never writes it.
  for (const std::string& argument : Arguments(c.words, dir, dir.File("list"))) {
    arguments.push_back(argument);
  }

  const CliResult result = RunMergeWithStdinFrom(stdin_file, arguments, dir.path());

  std::string expected;
  for (std::string problem : c.problems) {
    // Only the first "{dir}" is replaced; each expected problem holds at most one.
    if (const std::size_t at = problem.find("{dir}"); at != std::string::npos) {
      problem.replace(at, 5, dir.path());
    }
    expected += "geoplait-merge: " + problem + "\n";
  }
  EXPECT_EQ(result.err, expected);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "");
  // Not even an empty output file may be left behind.
  EXPECT_FALSE(fs::exists(dir.File("out.gpx")));
}

// The folder's only GPX file is in a sub-folder, so a listing without -r finds none. The ESC byte
// in the folder's name must show escaped in the problem.
const auto kEmptyFolder = [](const TempDir& dir) {
  fs::create_directories(dir.File("empty\x1B/sub"));
  dir.Write("empty\x1B/sub/a.gpx", GarminInput("a"));
};

// EmptyList shows that blank lines name nothing. The "s" suffix in NulInAListOfLines keeps the NUL
// bytes inside the string. EveryProblemInOrder shows that every problem is reported in argument
// order, a list's own entries included, and that checking does not stop at the first problem.
INSTANTIATE_TEST_SUITE_P(
    Problems, ProblemTest,
    ::testing::Values(
        ProblemCase{"FolderWithoutGpxFile",
                    kEmptyFolder,
                    {"first.gpx", "empty\x1B"},
                    "",
                    {"{dir}/empty\\x1B: no GPX file in this folder"}},
        ProblemCase{"RecursiveFolderWithoutGpxFile",
                    [](const TempDir& dir) { fs::create_directories(dir.File("empty/sub")); },
                    {"-r", "empty"},
                    "",
                    {"{dir}/empty: no GPX file in this folder or its sub-folders"}},
        ProblemCase{"ListThatCannotBeRead",
                    [](const TempDir&) {},
                    {"first.gpx", "--files-from", "{list}"},
                    "",
                    {"{dir}/list: No such file or directory"}},
        ProblemCase{"EmptyList",
                    [](const TempDir& dir) { dir.Write("list", "\n\n"); },
                    {"first.gpx", "--files-from", "{list}"},
                    "",
                    {"{dir}/list: names no input file"}},
        ProblemCase{"EmptyStandardInput",
                    [](const TempDir&) {},
                    {"-0", "--files-from", "-"},
                    "",
                    {"standard input: names no input file"}},
        ProblemCase{"StandardInputInAList",
                    [](const TempDir& dir) { dir.Write("list", "-\n"); },
                    {"--files-from", "{list}"},
                    "",
                    {"{dir}/list: cannot merge standard input ('-'): every input is read more "
                     "than once, so each must be a file"}},
        ProblemCase{"NulInAListOfLines",
                    [](const TempDir&) {},
                    {"--files-from", "-"},
                    "first.gpx\0first.gpx\0"s,
                    {"standard input: a name holds a NUL byte; names that end in NUL bytes are "
                     "read with -0"}},
        ProblemCase{"EveryProblemInOrder",
                    [](const TempDir& dir) {
                      kEmptyFolder(dir);
                      // The list's last name has no final line break and is still read as a name.
                      dir.Write("list", dir.File("empty\x1B") + "\n" + dir.File("first.gpx"));
                    },
                    {"--files-from", "{list}", "first.gpx", "--files-from", "missing"},
                    "",
                    {"{dir}/empty\\x1B: no GPX file in this folder",
                     "{dir}/missing: No such file or directory"}}),
    [](const ::testing::TestParamInfo<ProblemCase>& info) { return std::string(info.param.name); });

// A folder of 2000 inputs merges in one run, in name order. %04d zero-pads the tags so that byte
// order matches numeric order.
TEST(ManyInputs, TwoThousandInAFolderMergeInOneRun) {
  constexpr int kInputs = 2000;
  TempDir dir;
  fs::create_directory(dir.File("many"));
  std::vector<std::string> tags;
  for (int i = 0; i < kInputs; ++i) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "p%04d", i);
    tags.emplace_back(tag);
    dir.Write("many/" + tags.back() + ".gpx", GarminInput(tags.back()));
  }
  const std::string stdin_file = dir.Write("stdin", "");

  const CliResult result = RunMergeWithStdinFrom(
      stdin_file, {"-q", "-o", dir.File("out.gpx"), dir.File("many")}, dir.path());

  EXPECT_EQ(result.err, "");
  ASSERT_EQ(result.exit_status, 0);
  const std::string merged = testing::ReadFileBytes(dir.File("out.gpx"));
  EXPECT_EQ(WaypointNames(merged), WaypointsOf(tags));
  // The 2000th unnamed track's name is expected in the output, which the message ties to every
  // input's track being kept.
  EXPECT_NE(merged.find("<name>UnnamedTrk002000</name>"), std::string::npos)
      << "every input's track";
}

}  // namespace
}  // namespace geoplait

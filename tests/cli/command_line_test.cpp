/*
 * Tests ParseCommandLine of geoplait-merge: which CommandLine alternative each argument list gives
 * (merge request, usage error, help or version), and the settings and input order that a merge
 * request carries. Parse prepends the program name and builds a null-ended argv like the one a
 * real main receives. Further tests cover the relayout and track-shaping options, the messages for
 * their wrong values, and ParseSourceDateEpoch.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace geoplait {

// In the namespace of InputSource, where GoogleTest looks for it.
void PrintTo(const InputSource& source, std::ostream* os) {
  *os << (source.kind == InputSource::Kind::kPath ? "path " : "list ") << source.name;
}

namespace {

// args is taken by value so that argv can point into its strings, which stay alive until
// ParseCommandLine returns.
CommandLine Parse(std::vector<std::string> args) {
  // argv[0] is the program name, as a real process gets it.
  args.insert(args.begin(), "geoplait-merge");
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  // The trailing null matches argv[argc] of a real main and is not counted in argc.
  argv.push_back(nullptr);
  return ParseCommandLine(static_cast<int>(args.size()), argv.data());
}

// Path and NameList let expectations read as Path("a.gpx") or NameList("l"), with the kind set by
// brace initialisation.
InputSource Path(const char* name) {
  return {InputSource::Kind::kPath, name};
}

InputSource NameList(const char* name) {
  return {InputSource::Kind::kNameList, name};
}

// Options may stand before, between and after inputs, and the inputs keep their command-line
// order. After "--", "-c.gpx" is an input and not an option.
TEST(ParseCommandLine, MergeRequestKeepsTheInputsInOrder) {
  const CommandLine command =
      Parse({"b.gpx", "-q", "-o", "out.gpx", "a.gpx", "--force", "--", "-c.gpx"});
  const auto* request = std::get_if<MergeRequest>(&command);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->settings.output, "out.gpx");
  EXPECT_EQ(request->input_sources,
            (std::vector<InputSource>{Path("b.gpx"), Path("a.gpx"), Path("-c.gpx")}));
  EXPECT_TRUE(request->settings.force);
  EXPECT_TRUE(request->settings.quiet);
}

TEST(ParseCommandLine, LongOutputOption) {
  // --output=VALUE is the long form of -o. force stays off when --force is absent.
  const CommandLine command = Parse({"--output=out.gpx", "a.gpx"});
  ASSERT_TRUE(std::holds_alternative<MergeRequest>(command));
  EXPECT_EQ(std::get<MergeRequest>(command).settings.output, "out.gpx");
  EXPECT_FALSE(std::get<MergeRequest>(command).settings.force);
}

// Each list must be refused. The cases cover: no arguments, no output, no input, -o without a
// value, unknown short and long options, an empty output name, "-" as an input even after "--",
// --files-from without a name, -0 with no list, standard input named as a list twice, and "-" as
// an input beside a list.
TEST(ParseCommandLine, UsageErrors) {
  for (const auto& args :
       std::vector<std::vector<std::string>>{{},
                                             {"a.gpx"},
                                             {"-o", "out.gpx"},
                                             {"-o"},
                                             {"-x", "-o", "o", "a"},
                                             {"--bogus", "-o", "o", "a"},
                                             {"-o", "", "a.gpx"},
                                             {"-o", "o", "a.gpx", "-"},
                                             {"-o", "o", "--", "-"},
                                             {"-o", "o", "--files-from"},
                                             {"-o", "o", "--files-from="},
                                             {"-0", "-o", "o", "a.gpx"},
                                             {"-o", "o", "--files-from", "-", "--files-from=-"},
                                             {"-o", "o", "--files-from", "l", "-"}}) {
    // The loop runs every case in one test, so the trace prints the arguments of the case that
    // failed.
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_TRUE(std::holds_alternative<UsageError>(Parse(args)));
  }
}

TEST(ParseCommandLine, StandardInputIsRefusedWithTheReason) {
  const CommandLine command = Parse({"-o", "out.gpx", "a.gpx", "-"});
  ASSERT_TRUE(std::holds_alternative<UsageError>(command));
  EXPECT_EQ(std::get<UsageError>(command).problem,
            "cannot merge standard input ('-'): every input is read more than once, so each must "
            "be a file");
}

TEST(ParseCommandLine, DashAsOutputIsStandardOutput) {
  // Only the exact argument "-" means standard output. "./-" names a file called "-".
  const CommandLine command = Parse({"-o", "-", "a.gpx"});
  ASSERT_TRUE(std::holds_alternative<MergeRequest>(command));
  EXPECT_TRUE(std::get<MergeRequest>(command).settings.ToStandardOutput());
  EXPECT_FALSE(std::get<MergeRequest>(Parse({"-o", "./-", "a.gpx"})).settings.ToStandardOutput());
}

// The names of a --files-from list stand where the option stands among the inputs.
struct InputSourcesCase {
  // args goes to Parse; sources and options are what the resulting request must hold.
  std::vector<std::string> args;
  std::vector<InputSource> sources;
  InputListOptions options;
};

TEST(ParseCommandLine, InputSourcesInTheirPlaces) {
  const InputListOptions lines;
  // Aggregate order is recursive first, then name_end.
  const InputListOptions nul_ended{false, NameEnd::kNul};
  const InputListOptions recursive{true, NameEnd::kLineBreak};
  // -0 and --null make every list's names NUL-ended, wherever they stand. "-ro" bundles -r with
  // -o, which takes the next argument. "--files-from=-" reads the list from standard input. After
  // "--", even "--files-from" is a plain path.
  for (const InputSourcesCase& c : std::vector<InputSourcesCase>{
           {{"-o", "o", "a.gpx", "--files-from", "l", "b.gpx"},
            {Path("a.gpx"), NameList("l"), Path("b.gpx")},
            lines},
           {{"--files-from=-", "-o", "o"}, {NameList("-")}, lines},
           {{"--files-from", "l", "-0", "-o", "o", "a", "--files-from=m"},
            {NameList("l"), Path("a"), NameList("m")},
            nul_ended},
           {{"--null", "--files-from", "-", "-o", "o"}, {NameList("-")}, nul_ended},
           {{"-ro", "o", "tracks"}, {Path("tracks")}, recursive},
           {{"--recursive", "-o", "o", "tracks", "--", "--files-from"},
            {Path("tracks"), Path("--files-from")},
            recursive},
       }) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine command = Parse(c.args);
    const auto* request = std::get_if<MergeRequest>(&command);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->input_sources, c.sources);
    EXPECT_EQ(request->input_list.recursive, c.options.recursive);
    EXPECT_EQ(request->input_list.name_end, c.options.name_end);
  }
}

// Under POSIXLY_CORRECT the options end at the first input, as getopt itself would have it.
TEST(ParseCommandLine, PosixlyCorrectEndsTheOptionsAtTheFirstInput) {
  ASSERT_EQ(setenv("POSIXLY_CORRECT", "1", 1), 0);
  const CommandLine command = Parse({"-o", "o", "a.gpx", "-q", "--files-from", "l"});
  // Unset before any assertion, so that a failing check cannot leave the variable set for later
  // tests.
  unsetenv("POSIXLY_CORRECT");
  const auto* request = std::get_if<MergeRequest>(&command);
  ASSERT_NE(request, nullptr);
  // Every argument after a.gpx is an input, "-q" and "--files-from" included, so quiet stays off.
  EXPECT_EQ(request->input_sources,
            (std::vector<InputSource>{Path("a.gpx"), Path("-q"), Path("--files-from"), Path("l")}));
  EXPECT_FALSE(request->settings.quiet);
}

TEST(ParseCommandLine, HelpAndVersion) {
  EXPECT_TRUE(std::holds_alternative<HelpRequest>(Parse({"--help"})));
  // --version is answered even after options that would form a merge request.
  EXPECT_TRUE(std::holds_alternative<VersionRequest>(Parse({"-o", "x", "--version"})));
}

// Relayout is on by default. --no-relayout turns it off and takes no argument, so a.gpx stays an
// input.
TEST(NoRelayoutOption, TurnsTheRelayoutOff) {
  const CommandLine plain = Parse({"-o", "out.gpx", "a.gpx"});
  ASSERT_TRUE(std::holds_alternative<MergeRequest>(plain));
  EXPECT_TRUE(std::get<MergeRequest>(plain).relayout);

  const CommandLine off = Parse({"--no-relayout", "-o", "out.gpx", "a.gpx"});
  ASSERT_TRUE(std::holds_alternative<MergeRequest>(off));
  EXPECT_FALSE(std::get<MergeRequest>(off).relayout);
  EXPECT_EQ(std::get<MergeRequest>(off).input_sources, std::vector<InputSource>{Path("a.gpx")});
}

TEST(NoRelayoutOption, IsInTheHelp) {
  // The search includes the help text's indent and padding, so the option must appear as an option
  // line and not merely be mentioned.
  EXPECT_NE(HelpText().find("      --no-relayout    "), std::string::npos);
}

// The defaults are kKeep and kGiven. A track name with non-ASCII letters, "&" and "<" is kept
// exactly as given.
TEST(MergeShapeOptions, TakeTheirValues) {
  const CommandLine plain = Parse({"-o", "o", "a.gpx"});
  ASSERT_TRUE(std::holds_alternative<MergeRequest>(plain));
  EXPECT_EQ(std::get<MergeRequest>(plain).tracks, TrackJoin::kKeep);
  EXPECT_EQ(std::get<MergeRequest>(plain).order, InputOrder::kGiven);

  const CommandLine joined = Parse({"--tracks=one-segment", "--track-name", "Día 3 & <4>",
                                    "--order", "time", "-o", "o", "a.gpx"});
  ASSERT_TRUE(std::holds_alternative<MergeRequest>(joined));
  const auto& request = std::get<MergeRequest>(joined);
  EXPECT_EQ(request.tracks, TrackJoin::kOneSegment);
  EXPECT_EQ(request.track_name, "Día 3 & <4>");
  EXPECT_EQ(request.order, InputOrder::kTime);
  // --tracks also takes its value as a separate argument.
  EXPECT_EQ(std::get<MergeRequest>(Parse({"--tracks", "one", "-o", "o", "a"})).tracks,
            TrackJoin::kOne);
}

// Each case gets "-o o a.gpx" appended, so the option under test is the only thing wrong.
// --track-name needs a single-track mode. The name must be non-empty UTF-8 without control
// characters: an empty name, a line break, a malformed byte sequence and a well-formed sequence
// that is still refused all fail. --order and --tracks conflict with --no-relayout.
TEST(MergeShapeOptions, WrongValuesAreUsageErrors) {
  const struct {
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{"--tracks=two"}, "invalid value 'two' for --tracks: choose keep, one or one-segment"},
      {{"--tracks="}, "invalid value '' for --tracks: choose keep, one or one-segment"},
      {{"--order=name"}, "invalid value 'name' for --order: choose given or time"},
      {{"--track-name=x"},
       "--track-name names the one track of --tracks=one or --tracks=one-segment"},
      {{"--tracks=one", "--track-name="},
       "the track name must be UTF-8 text without control characters"},
      {{"--tracks=one", "--track-name=a\nb"},
       "the track name must be UTF-8 text without control characters"},
      {{"--tracks=one", "--track-name=\xC3("},
       "the track name must be UTF-8 text without control characters"},
      {{"--tracks=one", "--track-name=\xEF\xBF\xBE"},
       "the track name must be UTF-8 text without control characters"},
      {{"--order=time", "--no-relayout"},
       "--tracks and --order need the inputs read by structure, which --no-relayout turns off"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "o", "a.gpx"});
    SCOPED_TRACE(::testing::PrintToString(args));
    const CommandLine command = Parse(args);
    ASSERT_TRUE(std::holds_alternative<UsageError>(command));
    EXPECT_EQ(std::get<UsageError>(command).problem, c.problem);
  }
}

// Only plain decimal digits pass. A sign, a letter, a leading blank, an exponent, the two large
// values listed and a null pointer all give nullopt.
TEST(ParseSourceDateEpoch, AcceptsDecimalSecondsOnly) {
  EXPECT_EQ(ParseSourceDateEpoch("1204880702"), std::optional<std::time_t>(1204880702));
  EXPECT_EQ(ParseSourceDateEpoch("0"), std::optional<std::time_t>(0));
  for (const char* bad :
       {"", "-1", "12a", " 12", "1e9", "253402300800", "99999999999999999999999"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ParseSourceDateEpoch(bad), std::nullopt);
  }
  EXPECT_EQ(ParseSourceDateEpoch(nullptr), std::nullopt);
}

}  // namespace
}  // namespace geoplait

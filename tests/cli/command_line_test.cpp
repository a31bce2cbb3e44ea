#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace geoplait {
namespace {

CommandLine Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "geoplait-merge");
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  return ParseCommandLine(static_cast<int>(args.size()), argv.data());
}

TEST(ParseCommandLine, MergeRequestKeepsTheInputsInOrder) {
  const CommandLine command =
      Parse({"b.gpx", "-q", "-o", "out.gpx", "a.gpx", "--force", "--", "-c.gpx"});
  const auto* request = std::get_if<MergeRequest>(&command);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->settings.output, "out.gpx");
  EXPECT_EQ(request->settings.inputs, (std::vector<std::string>{"b.gpx", "a.gpx", "-c.gpx"}));
  EXPECT_TRUE(request->settings.force);
  EXPECT_TRUE(request->settings.quiet);
}

TEST(ParseCommandLine, LongOutputOption) {
  const CommandLine command = Parse({"--output=out.gpx", "a.gpx"});
  ASSERT_TRUE(std::holds_alternative<MergeRequest>(command));
  EXPECT_EQ(std::get<MergeRequest>(command).settings.output, "out.gpx");
  EXPECT_FALSE(std::get<MergeRequest>(command).settings.force);
}

TEST(ParseCommandLine, UsageErrors) {
  for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                {"a.gpx"},
                                                                {"-o", "out.gpx"},
                                                                {"-o"},
                                                                {"-x", "-o", "o", "a"},
                                                                {"--bogus", "-o", "o", "a"},
                                                                {"-o", "", "a.gpx"},
                                                                {"-o", "o", "a.gpx", "-"},
                                                                {"-o", "o", "--", "-"}}) {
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
  const CommandLine command = Parse({"-o", "-", "a.gpx"});
  ASSERT_TRUE(std::holds_alternative<MergeRequest>(command));
  EXPECT_TRUE(std::get<MergeRequest>(command).settings.ToStandardOutput());
  EXPECT_FALSE(std::get<MergeRequest>(Parse({"-o", "./-", "a.gpx"})).settings.ToStandardOutput());
}

TEST(ParseCommandLine, HelpAndVersion) {
  EXPECT_TRUE(std::holds_alternative<HelpRequest>(Parse({"--help"})));
  EXPECT_TRUE(std::holds_alternative<VersionRequest>(Parse({"-o", "x", "--version"})));
}

TEST(NoRelayoutOption, TurnsTheRelayoutOff) {
  const CommandLine plain = Parse({"-o", "out.gpx", "a.gpx"});
  ASSERT_TRUE(std::holds_alternative<MergeRequest>(plain));
  EXPECT_TRUE(std::get<MergeRequest>(plain).relayout);

  const CommandLine off = Parse({"--no-relayout", "-o", "out.gpx", "a.gpx"});
  ASSERT_TRUE(std::holds_alternative<MergeRequest>(off));
  EXPECT_FALSE(std::get<MergeRequest>(off).relayout);
  EXPECT_EQ(std::get<MergeRequest>(off).settings.inputs, std::vector<std::string>{"a.gpx"});
}

TEST(NoRelayoutOption, IsInTheHelp) {
  EXPECT_NE(HelpText().find("      --no-relayout    "), std::string::npos);
}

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
  EXPECT_EQ(std::get<MergeRequest>(Parse({"--tracks", "one", "-o", "o", "a"})).tracks,
            TrackJoin::kOne);
}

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

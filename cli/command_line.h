#pragma once

#include "console_host.h"
#include "input_list.h"
#include "merge_engine.h"

#include <string>
#include <variant>
#include <vector>

namespace geoplait {

// The name that the command's messages begin with, whatever it was started as.
inline constexpr char kProgramName[] = "geoplait-merge";

// What the arguments of geoplait-merge ask for.
struct MergeRequest {
  ConsoleHost::Settings settings;  // its inputs are left to ListInputs(), from input_sources
  std::vector<InputSource> input_sources;
  InputListOptions input_list;
  bool relayout = true;  // off: every input is merged line by line as it stands
  TrackJoin tracks = TrackJoin::kKeep;
  std::string track_name;  // UTF-8 text; empty: the first track's own
  InputOrder order = InputOrder::kGiven;
};
struct HelpRequest {};
struct VersionRequest {};
struct UsageError {
  std::string problem;  // empty when getopt has already said it
};

using CommandLine = std::variant<MergeRequest, HelpRequest, VersionRequest, UsageError>;

CommandLine ParseCommandLine(int argc, char** argv);

// The help that --help prints: the usage line, what the command does, and every option.
std::string HelpText();

// What follows the problem of every usage error: the usage line and where to read more.
std::string UsageErrorHint();

}  // namespace geoplait

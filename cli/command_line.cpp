#include "command_line.h"

#include <getopt.h>
#include <vector>

namespace geoplait {
namespace {

constexpr char kUsageLine[] =
    "Usage: geoplait-merge [--no-relayout] [-f|--force] [-q|--quiet] -o OUTPUT INPUT...\n";

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  enum { kHelp = 256, kVersion, kNoRelayout };
  static const option kOptions[] = {
      {"output", required_argument, nullptr, 'o'},
      {"force", no_argument, nullptr, 'f'},
      {"quiet", no_argument, nullptr, 'q'},
      {"help", no_argument, nullptr, kHelp},
      {"version", no_argument, nullptr, kVersion},
      {"no-relayout", no_argument, nullptr, kNoRelayout},
      {nullptr, 0, nullptr, 0},
  };
  // getopt names the program by argv[0] in its messages; it gets the name that every other
  // message uses. It also reorders the arguments, which is done to the copy.
  std::vector<char*> args(argv, argv + argc);
  std::string name = kProgramName;
  if (!args.empty()) {
    args[0] = name.data();
  }
  args.push_back(nullptr);
  argv = args.data();
  MergeRequest request;
  bool have_output = false;
  optind = 0;  // 0, not 1: GNU getopt then also forgets a half-parsed earlier call
  int c;
  while ((c = getopt_long(argc, argv, "o:fq", kOptions, nullptr)) != -1) {
    switch (c) {
      case 'o':
        request.settings.output = optarg;
        have_output = true;
        break;
      case 'f':
        request.settings.force = true;
        break;
      case 'q':
        request.settings.quiet = true;
        break;
      case kNoRelayout:
        request.relayout = false;
        break;
      case kHelp:
        return HelpRequest{};
      case kVersion:
        return VersionRequest{};
      default:
        return UsageError{};
    }
  }
  for (int i = optind; i < argc; ++i) {
    if (argv[i] == std::string_view(kStandardStream)) {
      return UsageError{
          "cannot merge standard input ('-'): every input is read more than once, so each "
          "must be a file"};
    }
    request.settings.inputs.emplace_back(argv[i]);
  }
  if (!have_output) {
    return UsageError{"no output file given (-o OUTPUT)"};
  }
  if (request.settings.output.empty()) {
    return UsageError{"the output file name is empty"};
  }
  if (request.settings.inputs.empty()) {
    return UsageError{"no input files given"};
  }
  return request;
}

std::string HelpText() {
  return std::string(kUsageLine) +
         "Merges GPX files into OUTPUT: the first input's header lines, the overall bounds,\n"
         "then the waypoints, the routes, the tracks and the extensions of the inputs, each\n"
         "in the order given. Tracks named \"ACTIVE LOG\" are renamed UnnamedTrk000001 and\n"
         "up. Every input is read laid out one element per line, in the first input's\n"
         "encoding, with namespace prefixes that clash with an earlier input's renamed.\n"
         "The merged file is of the first input's GPX version.\n"
         "\n"
         "  -o, --output OUTPUT  the merged file to write; - writes it to standard output\n"
         "  -f, --force          replace OUTPUT if it exists\n"
         "  -q, --quiet          do not report success\n"
         "      --no-relayout    read every input line by line as it stands\n"
         "      --help           show this help and exit\n"
         "      --version        show the version and exit\n"
         "\n"
         "Every input is read more than once, so none can be standard input.\n"
         "SOURCE_DATE_EPOCH, when set to decimal seconds since 1970-01-01T00:00:00Z, gives\n"
         "the merged file's time stamp, so that the same inputs give the same bytes.\n"
         "Exit status: 0 when OUTPUT was created, 1 when the merge failed, 2 for bad usage.\n"
         "The manual page geoplait-merge(1) tells more.\n";
}

std::string UsageErrorHint() {
  return std::string(kUsageLine) + "Try 'geoplait-merge --help' for more information.\n";
}

}  // namespace geoplait

/*
 * Turns geoplait-merge's arguments into a merge request, a help or version request, or a usage
 * error. ParseCommandLine runs GNU getopt_long over a copy of argv, gathering inputs and
 * --files-from lists in the order they stand, and only after every argument is read checks how the
 * options combine, in a fixed order, so the first rule broken decides the message. IsNameText and
 * ChosenValue back the checks of --track-name and of the options with named values; HelpText and
 * UsageErrorHint give the texts for --help and for a usage error.
 */
#include "command_line.h"

#include "utf8.h"

#include <cstdint>
#include <cstdlib>
#include <getopt.h>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace geoplait {
namespace {

// Shared by the help and by the hint after a usage error, so both show the same usage line.
constexpr char kUsageLine[] = "Usage: geoplait-merge [OPTION]... -o OUTPUT INPUT...\n";

// Whether text is UTF-8 with no control character: what a track's name may hold.
bool IsNameText(std::string_view text) {
  // Goes one character at a time; a length of 0 marks bytes that form no character and is refused
  // before any decoding, which also keeps i from standing still.
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = Utf8CharLength(text, i);
    // On the lead byte, which for a one-byte character is the character itself: C0 controls and
    // DEL.
    if (length == 0 || c < 0x20 || c == 0x7F) {
      return false;
    }
    // Nor a C1 control, nor what XML does not allow.
    const std::uint32_t code = Utf8CodePoint(text, i, length);
    // U+0085, for one, is the bytes C2 85: its lead byte passes the test above, and its code point
    // is caught here.
    if ((code >= 0x80 && code <= 0x9F) || code == 0xFFFE || code == 0xFFFF) {
      return false;
    }
    i += length;
  }
  return true;
}

// The value that text names among choices, an option's; none, with the problem, for a name
// that is none of them.
template <typename Value>
std::optional<Value> ChosenValue(std::string_view option, std::string_view text,
                                 std::initializer_list<std::pair<std::string_view, Value>> choices,
                                 std::string& problem) {
  std::string names;
  std::size_t i = 0;
  for (const auto& [name, value] : choices) {
    if (name == text) {
      return value;
    }
    // Joins the names seen so far; with choices keep, one and one-segment and the text "two", the
    // problem ends "choose keep, one or one-segment". The list is complete, and used, only when
    // nothing matched.
    names += i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ";
    names += name;
    ++i;
  }
  // Handed back through the out parameter, which ParseCommandLine returns as the UsageError.
  problem =
      "invalid value '" + std::string(text) + "' for " + std::string(option) + ": choose " + names;
  return std::nullopt;
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  // Long-only options get codes from 256 up, past every value a short option's character can have,
  // so the switch below cannot mistake one for the other.
  enum { kHelp = 256, kVersion, kNoRelayout, kFilesFrom, kTracks, kTrackName, kOrder };
  static const option kOptions[] = {
      {"output", required_argument, nullptr, 'o'},
      {"force", no_argument, nullptr, 'f'},
      {"quiet", no_argument, nullptr, 'q'},
      {"recursive", no_argument, nullptr, 'r'},
      {"files-from", required_argument, nullptr, kFilesFrom},
      {"null", no_argument, nullptr, '0'},
      {"help", no_argument, nullptr, kHelp},
      {"version", no_argument, nullptr, kVersion},
      {"no-relayout", no_argument, nullptr, kNoRelayout},
      {"tracks", required_argument, nullptr, kTracks},
      {"track-name", required_argument, nullptr, kTrackName},
      {"order", required_argument, nullptr, kOrder},
      {nullptr, 0, nullptr, 0},
  };
  // getopt names the program by argv[0] in its messages; it gets the name that every other
  // message uses. It also reorders the arguments, which is done to the copy.
  std::vector<char*> args(argv, argv + argc);
  // A modifiable copy, since args holds char*; it lives until the function returns, past every
  // getopt call that may print args[0].
  std::string name = kProgramName;
  if (!args.empty()) {
    args[0] = name.data();
  }
  // The null that ends argv; argc is left as it was, so getopt never reads it as an argument.
  args.push_back(nullptr);
  argv = args.data();
  MergeRequest request;
  bool have_output = false;
  bool have_track_name = false;
  bool joins_or_orders = false;
  std::string problem;
  bool null_separated = false;
  // Counted for the checks after parsing: -0 needs a list, and standard input can feed at most
  // one.
  int lists = 0;
  int lists_from_standard_input = 0;
  // The leading "-" has getopt hand over each input in its place, as option 1, so that the
  // names of a --files-from list stand among the inputs where it is given. It would also
  // override POSIXLY_CORRECT, under which getopt takes every argument from the first input on
  // as an input: that is done here instead.
  const bool options_end_at_first_input = std::getenv("POSIXLY_CORRECT") != nullptr;
  bool options_ended = false;
  optind = 0;  // 0, not 1: GNU getopt then also forgets a half-parsed earlier call
  int c;
  // Once options_ended is set the loop stops before calling getopt again, so optind points at the
  // next argument and the loop below takes it and all after it as inputs.
  while (!options_ended && (c = getopt_long(argc, argv, "-o:fqr0", kOptions, nullptr)) != -1) {
    switch (c) {
      // optarg is the argument itself; a lone "-" arrives here as well and is refused only after
      // parsing.
      case 1:
        request.input_sources.push_back({InputSource::Kind::kPath, optarg});
        options_ended = options_end_at_first_input;
        break;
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
      case 'r':
        request.input_list.recursive = true;
        break;
      case kFilesFrom:
        ++lists;
        // A list named "-" is read from standard input, which is allowed once.
        if (optarg == std::string_view(kStandardStream)) {
          ++lists_from_standard_input;
        }
        request.input_sources.push_back({InputSource::Kind::kNameList, optarg});
        break;
      case '0':
        null_separated = true;
        break;
      case kNoRelayout:
        request.relayout = false;
        break;
      case kTracks: {
        const std::optional<TrackJoin> tracks =
            ChosenValue<TrackJoin>("--tracks", optarg,
                                   {{"keep", TrackJoin::kKeep},
                                    {"one", TrackJoin::kOne},
                                    {"one-segment", TrackJoin::kOneSegment}},
                                   problem);
        if (!tracks) {
          // Returns at once; options after a bad value are never looked at.
          return UsageError{problem};
        }
        request.tracks = *tracks;
        // Remembers whether anything asked for needs the inputs read by structure; checked against
        // --no-relayout only at the end, whatever the order of the options.
        joins_or_orders = joins_or_orders || request.tracks != TrackJoin::kKeep;
        break;
      }
      case kTrackName:
        request.track_name = optarg;
        have_track_name = true;
        break;
      case kOrder: {
        const std::optional<InputOrder> order = ChosenValue<InputOrder>(
            "--order", optarg, {{"given", InputOrder::kGiven}, {"time", InputOrder::kTime}},
            problem);
        if (!order) {
          return UsageError{problem};
        }
        request.order = *order;
        joins_or_orders = joins_or_orders || request.order == InputOrder::kTime;
        break;
      }
      case kHelp:
        return HelpRequest{};
      case kVersion:
        return VersionRequest{};
      // '?' for an unknown option or a missing argument, after getopt has printed its own message,
      // hence no problem text.
      default:
        return UsageError{};
    }
  }
  // What getopt left: the arguments after "--", or after the first input under POSIXLY_CORRECT,
  // taken as paths even when they begin with "-".
  for (int i = optind; i < argc; ++i) {
    request.input_sources.push_back({InputSource::Kind::kPath, argv[i]});
  }
  // "-" as an input path is refused wherever it stands, while a --files-from list of "-" passes.
  for (const InputSource& source : request.input_sources) {
    if (source.kind == InputSource::Kind::kPath && source.name == kStandardStream) {
      return UsageError{kStandardInputRefusal};
    }
  }
  // From here each check returns its own message, so their order decides which problem is reported
  // when several apply.
  if (!have_output) {
    return UsageError{"no output file given (-o OUTPUT)"};
  }
  // -o given with an empty argument, as distinct from no -o at all.
  if (request.settings.output.empty()) {
    return UsageError{"the output file name is empty"};
  }
  for (const InputSource& source : request.input_sources) {
    if (source.kind == InputSource::Kind::kNameList && source.name.empty()) {
      return UsageError{"the --files-from file name is empty"};
    }
  }
  if (lists_from_standard_input > 1) {
    return UsageError{"standard input can be read by one --files-from only"};
  }
  if (null_separated) {
    if (lists == 0) {
      return UsageError{"-0 (--null) is for the lists of --files-from, and none is given"};
    }
    // One setting for every list, whichever --files-from the -0 stood near.
    request.input_list.name_end = NameEnd::kNul;
  }
  // A --files-from list counts as a source here, so a list alone passes; whether it names any file
  // is not checked at this point.
  if (request.input_sources.empty()) {
    return UsageError{"no input files given"};
  }
  if (have_track_name && request.tracks == TrackJoin::kKeep) {
    return UsageError{"--track-name names the one track of --tracks=one or --tracks=one-segment"};
  }
  // Emptiness is tested apart, since IsNameText accepts the empty string.
  if (have_track_name && (request.track_name.empty() || !IsNameText(request.track_name))) {
    return UsageError{"the track name must be UTF-8 text without control characters"};
  }
  // Only --tracks values other than keep and --order=time count, and a --track-name, which already
  // needs one of those tracks values.
  if (!request.relayout && (joins_or_orders || have_track_name)) {
    return UsageError{
        "--tracks and --order need the inputs read by structure, which --no-relayout turns off"};
  }
  return request;
}

// Begins with the same usage line as UsageErrorHint, then a second form for --files-from.
std::string HelpText() {
  return std::string(kUsageLine) +
         "  or:  geoplait-merge [OPTION]... -o OUTPUT --files-from LIST [INPUT]...\n"
         "Merges GPX files into OUTPUT: the first input's header lines, the overall bounds,\n"
         "then the waypoints, the routes, the tracks and the extensions of the inputs, each\n"
         "in the order given. Tracks named \"ACTIVE LOG\" are renamed UnnamedTrk000001 and\n"
         "up. Every input is read laid out one element per line, in the first input's\n"
         "encoding, with namespace prefixes that clash with an earlier input's renamed.\n"
         "The merged file is of the first input's GPX version.\n"
         "\n"
         "  -o, --output OUTPUT  the merged file to write; - writes it to standard output\n"
         "  -f, --force          replace OUTPUT if it exists\n"
         "  -q, --quiet          report neither success nor what was merged\n"
         "      --tracks=HOW     keep (the default): every track as it stands;\n"
         "                       one: one track, of the first track's start and children\n"
         "                       (name, description, links, extensions...) and then every\n"
         "                       track's segments; the other tracks' own children are\n"
         "                       left out;\n"
         "                       one-segment: as one, with every track point in one\n"
         "                       segment; segment boundaries and the segments' extensions\n"
         "                       are left out\n"
         "      --track-name=NAME\n"
         "                       the name of the one track of --tracks=one or one-segment\n"
         "      --order=HOW      given (the default), or time: the inputs in the order of\n"
         "                       their first timed track point (else route point, else\n"
         "                       waypoint); inputs without a time last, in the order given\n"
         "  -r, --recursive      let a folder stand for the GPX files of its sub-folders too\n"
         "      --files-from LIST\n"
         "                       merge the files that LIST names, one a line, where the\n"
         "                       option stands among the INPUTs; - reads standard input\n"
         "  -0, --null           the names in LIST end in NUL bytes, as find -print0\n"
         "                       writes them, instead of line breaks\n"
         "      --no-relayout    read every input line by line as it stands\n"
         "      --help           show this help and exit\n"
         "      --version        show the version and exit\n"
         "\n"
         "An INPUT that is a folder stands for the files in it whose names end in .gpx in\n"
         "any case, hidden ones left out, in byte order of their names; with -r, also for\n"
         "those in its sub-folders, in byte order of their paths below it. Links to\n"
         "folders inside it are not followed.\n"
         "Every input is read more than once, so none can be standard input.\n"
         "SOURCE_DATE_EPOCH, when set to decimal seconds since 1970-01-01T00:00:00Z, gives\n"
         "the merged file's time stamp, so that the same inputs give the same bytes.\n"
         "Exit status: 0 when OUTPUT was created, 1 when the merge failed, 2 for bad usage.\n"
         "The manual page geoplait-merge(1) tells more.\n";
}

// Follows the problem of every usage error; it carries no problem text of its own.
std::string UsageErrorHint() {
  return std::string(kUsageLine) + "Try 'geoplait-merge --help' for more information.\n";
}

}  // namespace geoplait

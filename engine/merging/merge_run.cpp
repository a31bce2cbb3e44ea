#include "error_text.h"
#include "merge_engine.h"
#include "span_line_source.h"
#include "temporary_output.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>

namespace geoplait {
namespace {

constexpr std::string_view kEmptyListMessage =
    "You must add some files to the list\nbefore they can be merged.";
constexpr std::string_view kCannotMergeMessage = "Sorry, I cannot merge these files.";
constexpr std::string_view kOutputIsInputMessage =
    "Oops: that is one of the input files!\nChoose a different file for the output.";

std::string& CurrentInputNameBuffer() {
  static std::string name;
  return name;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

const std::string& CurrentInputName() {
  return CurrentInputNameBuffer();
}

MergeEngine::MergeEngine(MergeHost& host, MergeOptions options)
    : host_(host),
      options_(options),
      inputs_(options.input_opener ? *options.input_opener : file_opener_) {}

bool MergeEngine::CmMergeFiles() {
  try {
    return Run();
  } catch (const std::bad_alloc&) {
    // Unwinding has closed the output, and removed a temporary one.
    output_ = nullptr;
    TellOutOfMemory();
    return false;
  }
}

void MergeEngine::TellOutOfMemory() {
  std::string message;
  try {
    message = file_in_hand_.empty() ? ErrorText(ENOMEM) + "\n"
                                    : FileFailureMessage(file_in_hand_, ENOMEM);
  } catch (const std::bad_alloc&) {
    // Too little even for the message: it goes without the name.
    Tell("Not enough memory\n", kStyleStop);
    return;
  }
  Tell(message, kStyleStop);
}

bool MergeEngine::Run() {
  inputs_.Clear();
  file_in_hand_.clear();
  counts_ = {};
  order_.clear();
  ordering_times_.clear();
  pass_times_.clear();
  times_in_hand_ = nullptr;
  if (host_.EntryCount() <= 0) {
    Tell(kEmptyListMessage, kStyleStop);
    return false;
  }
  counts_.files = InputCount();
  if (options_.relayout && options_.order == InputOrder::kTime && !OrderInputsByTime()) {
    Tell(kCannotMergeMessage, kStyleNoIcon);
    return false;
  }
  // The bounds are read before anyone is asked for an output file, so that inputs that
  // cannot be merged never get that far.
  double maxlat = 0, maxlon = 0, minlat = 0, minlon = 0;
  if (!ScanBounds(maxlat, maxlon, minlat, minlon)) {
    Tell(kCannotMergeMessage, kStyleNoIcon);
    return false;
  }
  if (options_.relayout) {
    WarnOfOtherVersions();
  }
  const std::optional<std::string> output_path = host_.AskOutputPath();
  if (!output_path) {
    return false;
  }
  if (IsOneOfTheInputs(*output_path)) {
    Tell(kOutputIsInputMessage, kStyleStop);
    return false;
  }
  file_in_hand_ = *output_path;
  TemporaryOutput temporary;
  int fd = -1;
  if (options_.replace_when_whole && options_.output_descriptor < 0) {
    fd = temporary.Create(*output_path);
  }
  if (fd < 0) {
    fd = OpenOutput(*output_path);
  }
  if (fd < 0) {
    Tell(FileFailureMessage(*output_path, errno), kStyleStop);
    return false;
  }
  OutputSink out(fd, options_.output_policy);
  output_ = &out;
  output_path_ = *output_path;
  write_failure_reported_ = false;
  at_line_start_ = true;

  host_.PumpWaitingMessages();

  bool complete = WriteHeaderAndWaypoints(out, maxlat, maxlon, minlat, minlon);
  if (options_.relayout) {
    // Each section of every input in turn, in the order that GPX requires.
    complete = complete && WriteSection(out, Section::kRoutes) &&
               (options_.tracks == TrackJoin::kKeep ? WriteSection(out, Section::kTracks)
                                                    : WriteJoinedTracks(out)) &&
               WriteSection(out, Section::kExtensions) && Emit(out, "</gpx>");
  } else {
    complete = complete && WriteTracks(out);
  }
  file_in_hand_ = *output_path;
  times_in_hand_ = nullptr;
  if (complete && !pass_times_.empty()) {
    WarnOfOverlappingTimes();
  }
  // The file is closed before success is told: a failed close means a file that may not be
  // whole, and that must not be reported as created.
  if (complete) {
    complete = out.Close();
  }
  if (out.Failed()) {
    ReportWriteFailure();
  }
  output_ = nullptr;
  if (complete && temporary.Created() && !temporary.Replace()) {
    Tell(FileFailureMessage(*output_path, errno), kStyleStop);
    complete = false;
  }
  if (complete) {
    Tell(ShownName(*output_path) + " created successfully.", kStyleInformation);
  }
  out.Close();
  return complete;
}

void MergeEngine::WarnOfOtherVersions() {
  const GpxVersion merged = MergedVersion();
  if (merged == GpxVersion::kUnknown) {
    return;
  }
  std::string others;
  GpxVersion other = GpxVersion::kUnknown;
  for (std::size_t i = 1; i < versions_.size(); ++i) {
    if (versions_[i] != GpxVersion::kUnknown && versions_[i] != merged) {
      others += others.empty() ? "" : ", ";
      others += ShownName(InputPath(static_cast<int>(i)));
      other = versions_[i];
    }
  }
  if (!others.empty()) {
    host_.Warn("GPX " + std::string(VersionNumber(other)) + " merged into a GPX " +
               std::string(VersionNumber(merged)) +
               " file, the version of the first input: " + others);
  }
}

int MergeEngine::OpenOutput(const std::string& output_path) const {
  if (options_.output_descriptor >= 0) {
    // A copy: the sink closes what it writes to, and the descriptor is the caller's.
    return fcntl(options_.output_descriptor, F_DUPFD_CLOEXEC, 0);
  }
  return open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
}

bool MergeEngine::IsOneOfTheInputs(const std::string& output_path) {
  const int count = host_.EntryCount();
  struct stat output {};
  if (options_.output_descriptor >= 0) {
    // Standard output redirected to an input ("-o - a.gpx >> a.gpx") would grow that input
    // while the writing passes read it.
    if (fstat(options_.output_descriptor, &output) != 0) {
      return false;
    }
  } else {
    for (int i = 0; i < count; ++i) {
      if (host_.EntryText(i) == output_path) {
        return true;
      }
    }
    // Another spelling of an input (a link, "./a.gpx" beside "a.gpx") would be emptied when
    // the output is created, before the writing passes read it.
    if (stat(output_path.c_str(), &output) != 0) {
      return false;
    }
  }
  for (int i = 0; i < count; ++i) {
    struct stat input {};
    if (stat(host_.EntryText(i).c_str(), &input) == 0 && SameFile(input, output)) {
      return true;
    }
  }
  return false;
}

std::unique_ptr<LineSource> MergeEngine::OpenInput(int index, const std::string& path,
                                                   bool mark_segment_children) {
  ReadingOptions reading;
  reading.relayout = options_.relayout;
  reading.mark_segment_children = mark_segment_children;
  // The bounds scan finds the merged file's encoding in the first input, and the renames.
  reading.merged_encoding = index == 0 && merged_encoding_.empty() ? "" : merged_encoding_;
  reading.renames = namespaces_.RenamesOf(static_cast<std::size_t>(index));
  reading.first = index == 0;
  OpenedInput opened = OpenInputAs(path, reading);
  if (!opened.lines) {
    return nullptr;
  }
  if (index == 0 && merged_encoding_.empty()) {
    merged_encoding_ = opened.merged_encoding;
  }
  opened_gpx_start_tag_ = std::move(opened.gpx_start_tag);
  return std::move(opened.lines);
}

OpenedInput MergeEngine::OpenInputAs(const std::string& path, const ReadingOptions& reading) {
  int error = 0;
  file_in_hand_ = path;
  OpenedInput opened = OpenInputLines(inputs_, path, reading, error);
  if (!opened.lines) {
    Tell(InputFailureMessage(path, error), kStyleStop);
    return opened;
  }
  CurrentInputNameBuffer() = ShownName(path);
  return opened;
}

std::unique_ptr<SpanLineSource> MergeEngine::OpenInputSpan(const std::string& path,
                                                           const StandingSpan& span) {
  int error = 0;
  file_in_hand_ = path;
  std::unique_ptr<ByteSource> bytes = inputs_.Open(path, error);
  if (!bytes) {
    Tell(InputFailureMessage(path, error), kStyleStop);
    return nullptr;
  }
  CurrentInputNameBuffer() = ShownName(path);
  return std::make_unique<SpanLineSource>(std::move(bytes), span.begin, span.end);
}

bool MergeEngine::InputFailed(const LineSource& input, const std::string& path) {
  if (input.Error() == 0) {
    return false;
  }
  const std::string detail = input.ErrorDetail();
  Tell(detail.empty() ? InputFailureMessage(path, input.Error()) : ShownName(path) + ":\n" + detail,
       kStyleStop);
  return true;
}

void MergeEngine::EndSection(OutputSink& out) {
  // A section that stops inside a long line still ends that line, so that what comes next
  // does not join it.
  if (!at_line_start_) {
    Emit(out, "");
  }
}

void MergeEngine::Tell(std::string_view text, int style) {
  // What was written before a message is in the file while the user reads it.
  if (output_ != nullptr && !output_->Flush()) {
    ReportWriteFailure();
  }
  host_.ShowMessage(text, kMessageCaption, style);
}

void MergeEngine::ReportWriteFailure() {
  if (write_failure_reported_ || output_ == nullptr || !output_->Failed()) {
    return;
  }
  write_failure_reported_ = true;
  host_.ShowMessage(FileFailureMessage(output_path_, output_->Error()), kMessageCaption,
                    kStyleStop);
}

}  // namespace geoplait

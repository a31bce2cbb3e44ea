#include "command_line.h"
#include "error_text.h"
#include "input_list.h"
#include "merge_engine.h"
#include "merge_summary.h"
#include "project_rc_version.h"
#include "temporary_output.h"

#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <new>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

// The signals that end the command from outside: a merge they end leaves no temporary file.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGTERM};

// Then the signal ends the command as it would have, so that the exit status tells it.
extern "C" void EndBySignal(int number) {
  geoplait::RemoveTemporaryOutput();
  std::signal(number, SIG_DFL);
  std::raise(number);
}

void RemoveTemporaryOutputOnSignals() {
  struct sigaction action {};
  action.sa_handler = EndBySignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : kEndingSignals) {
    sigaddset(&action.sa_mask, signal);
  }
  for (const int signal : kEndingSignals) {
    struct sigaction before {};
    // A signal ignored by whoever started the command (nohup, a background job) stays so.
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
      sigaction(signal, &action, nullptr);
    }
  }
}

// Output to stdout that could not be written (a full disk, a closed pipe) fails the command.
int FinishStdout(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("geoplait-merge: error writing to standard output\n", stderr);
    return status == 0 ? 1 : status;
  }
  return status;
}

int Main(int argc, char** argv) {
  // Every pass opens the inputs anew, so their block buffers come and go. With a fixed
  // threshold they are always mapped and unmapped, instead of staying in the heap once glibc
  // has raised its threshold after the first was freed: the merge keeps its small footprint.
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
  const std::string program = geoplait::kProgramName;
  const geoplait::CommandLine command = geoplait::ParseCommandLine(argc, argv);
  if (std::holds_alternative<geoplait::HelpRequest>(command)) {
    std::fputs(geoplait::HelpText().c_str(), stdout);
    return FinishStdout(0);
  }
  if (std::holds_alternative<geoplait::VersionRequest>(command)) {
    const geoplait::TProjectRCVersion version(geoplait::RunningExecutableFile());
    const char* name = nullptr;
    const char* number = nullptr;
    if (version.GetProductName(&name) && version.GetProductVersion(&number)) {
      std::printf("%s (%s) %s\n", program.c_str(), name, number);
    } else {
      std::printf("%s\n", program.c_str());
    }
    // What the About box shows below the version.
    const char* copyright = nullptr;
    if (version.GetLegalCopyright(&copyright)) {
      std::printf("%s\n", copyright);
    }
    const char* special_build = nullptr;
    if (version.GetSpecialBuild(&special_build)) {
      std::printf("%s\n", special_build);
    }
    return FinishStdout(0);
  }
  if (const auto* error = std::get_if<geoplait::UsageError>(&command)) {
    if (!error->problem.empty()) {
      std::fprintf(stderr, "%s: %s\n", program.c_str(), error->problem.c_str());
    }
    std::fputs(geoplait::UsageErrorHint().c_str(), stderr);
    return kExitUsage;
  }
  const auto& request = std::get<geoplait::MergeRequest>(command);
  geoplait::InputList inputs =
      geoplait::ListInputs(request.input_sources, request.input_list, STDIN_FILENO);
  if (!inputs.problems.empty()) {
    for (const std::string& problem : inputs.problems) {
      std::fprintf(stderr, "%s: %s\n", program.c_str(), problem.c_str());
    }
    return kExitFailure;
  }
  geoplait::ConsoleHost::Settings settings = request.settings;
  settings.inputs = std::move(inputs.files);
  geoplait::ConsoleHost host(std::move(settings), stdout, stderr);
  geoplait::MergeOptions options;
  options.output_policy = geoplait::OutputSink::Policy::kBuffered;
  options.relayout = request.relayout;
  options.tracks = request.tracks;
  options.track_name = request.track_name;
  options.order = request.order;
  if (request.settings.ToStandardOutput()) {
    options.output_descriptor = STDOUT_FILENO;
  } else {
    options.replace_when_whole = true;
    RemoveTemporaryOutputOnSignals();
  }
  geoplait::MergeEngine engine(host, options);
  if (!engine.CmMergeFiles()) {
    return FinishStdout(kExitFailure);
  }
  // Without re-layout the passes do not know the structure that the counts are of.
  if (!request.settings.quiet && request.relayout) {
    const std::string output = request.settings.ToStandardOutput()
                                   ? std::string(geoplait::kStandardOutputName)
                                   : geoplait::ShownName(request.settings.output);
    std::fprintf(stderr, "%s: %s\n", program.c_str(),
                 geoplait::SummaryText(engine.Counts(), output).c_str());
  }
  return FinishStdout(0);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    // The merge tells its own; this is for what comes before or after it. No allocation here.
    std::fputs("geoplait-merge: Not enough memory\n", stderr);
    return kExitFailure;
  }
}

#pragma once

#include "merge_host.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace geoplait {

// The file name that stands for a standard stream: for OUTPUT, standard output.
inline constexpr char kStandardStream[] = "-";
// How messages name standard output as the output.
inline constexpr char kStandardOutputName[] = "standard output";

// The command line's side of a merge run: the inputs in the order given, OUTPUT in place of
// the save dialog, messages on the terminal.
class ConsoleHost final : public MergeHost {
 public:
  struct Settings {
    std::vector<std::string> inputs;
    std::string output;
    bool force = false;  // replace an existing OUTPUT
    bool quiet = false;  // no success message

    // The merged file goes to standard output, which then carries nothing else.
    bool ToStandardOutput() const { return output == kStandardStream; }
  };

  // Success is told on out, or on err when the merged file goes to standard output; every
  // failure on err.
  ConsoleHost(Settings settings, std::FILE* out, std::FILE* err);

  int EntryCount() const override;
  std::string EntryText(int index) const override;
  void ShowMessage(std::string_view text, std::string_view caption, int style) override;
  std::optional<std::string> AskOutputPath() override;
  void PumpWaitingMessages() override {}
  std::time_t Now() const override;
  void Warn(std::string_view text) override;

 private:
  Settings settings_;
  std::FILE* out_;
  std::FILE* err_;
};

// The time of SOURCE_DATE_EPOCH when it holds decimal seconds of a year up to 9999.
std::optional<std::time_t> ParseSourceDateEpoch(const char* text);

}  // namespace geoplait

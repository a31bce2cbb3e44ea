#pragma once

#include <string>

namespace geoplait {

// The merged file of a run that replaces its output only once the merge is whole: a hidden
// temporary file beside the output (".out.gpx.Ab12Cd"), renamed over it at the end. A run that
// fails, or a process that a signal ends (see RemoveTemporaryOutput()), leaves an existing output
// as it was and no temporary file. One at a time in a process.
class TemporaryOutput {
 public:
  TemporaryOutput() = default;
  // Removes the temporary file unless it has taken the output's place.
  ~TemporaryOutput();
  TemporaryOutput(const TemporaryOutput&) = delete;
  TemporaryOutput& operator=(const TemporaryOutput&) = delete;

  // Creates the temporary file for output_path, with the permission bits (and where it can, the
  // owner) of the file it is to replace. -1 when the output cannot be replaced so and is to be
  // written in place: a device, a FIFO, a file that cannot be written, a folder where no file
  // can be created.
  int Create(const std::string& output_path);
  bool Created() const { return !temporary_.empty(); }

  // Renames the temporary file, written and closed, over the output. False, with errno set and
  // the temporary file removed, when it cannot be.
  bool Replace();

 private:
  void Remove();

  std::string target_;     // the file replaced: the output, or where its symbolic links lead
  std::string temporary_;  // empty when there is none
};

// Removes the temporary file of the run in progress, if there is one. Async-signal-safe: for a
// handler of the signals that end the process.
void RemoveTemporaryOutput();

}  // namespace geoplait

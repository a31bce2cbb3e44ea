#pragma once

#include "byte_source.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace geoplait {

// Opens the inputs of a merge. Each pass opens every input anew through it.
class InputOpener {
 public:
  virtual ~InputOpener() = default;

  // The input's bytes from its start, or null with error set to an errno value.
  virtual std::unique_ptr<ByteSource> Open(const std::string& path, int& error) = 0;
};

// Opens files. Refuses what cannot be read three times over, as every merge must: a directory
// ("Is a directory"), and anything else that is not a regular file (a pipe, a socket, a
// device).
class FileInputOpener final : public InputOpener {
 public:
  std::unique_ptr<ByteSource> Open(const std::string& path, int& error) override;
};

// Opens the inputs of one merge through another opener, and refuses an input, with
// kInputChanged, that is not what the first open of its path found: another file renamed over
// it, or the same file grown, cut or rewritten between passes.
class UnchangedInputOpener final : public InputOpener {
 public:
  explicit UnchangedInputOpener(InputOpener& inputs) : inputs_(inputs) {}

  std::unique_ptr<ByteSource> Open(const std::string& path, int& error) override;

  // Forgets what the opens found, for the next merge.
  void Clear() { first_seen_.clear(); }

 private:
  InputOpener& inputs_;
  std::unordered_map<std::string, InputIdentity> first_seen_;
};

// Opens a file for reading as a merge input does; -1 with error set on failure.
int OpenInputFile(const std::string& path, int& error);

}  // namespace geoplait

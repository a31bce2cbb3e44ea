#pragma once

#include "input_opener.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace geoplait::testing {

// Opens inputs as files, except that chosen opens fail with a chosen error, that the inputs of
// chosen opens stop with a read error, or run out of memory, after some bytes, and that inputs
// change at chosen opens. Opens are counted from 1 across the whole run, so that a fault can be
// put into one pass: with two inputs, opens 1-2 are the bounds scan, 3-4 the waypoints and 5-6
// the tracks.
class FaultyOpener final : public InputOpener {
 public:
  struct OpenFault {
    int open_number;
    int error;
  };
  struct ReadFault {
    int open_number;
    std::size_t bytes_before_error;  // delivered before the read that fails
    int error;
  };

  // Reading throws std::bad_alloc once the bytes before it have been delivered.
  struct AllocationFault {
    int open_number;
    std::size_t bytes_before_failure;
  };
  // Done to the input's file just before the open.
  struct Change {
    int open_number;
    std::function<void(const std::string& path)> change;
  };
  // Appended to the input's file once the open's first block has been read.
  struct Growth {
    int open_number;
    std::string appended;
  };

  std::vector<OpenFault> open_faults;
  std::vector<ReadFault> read_faults;
  std::vector<AllocationFault> allocation_faults;
  std::vector<Change> changes;
  std::vector<Growth> growths;
  std::vector<std::string> opened;  // every path asked for, in order

  std::unique_ptr<ByteSource> Open(const std::string& path, int& error) override;

 private:
  FileInputOpener files_;
};

// The bytes of text's first lines, line ends included: where a read fault put there stops.
std::size_t BytesOfLines(std::string_view text, int lines);

}  // namespace geoplait::testing

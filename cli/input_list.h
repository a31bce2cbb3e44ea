#pragma once

#include "name_list.h"

#include <string>
#include <vector>

namespace geoplait {

// Why an input of "-", given or listed, is refused.
inline constexpr char kStandardInputRefusal[] =
    "cannot merge standard input ('-'): every input is read more than once, so each must be a "
    "file";

// A place that the command line takes inputs from, in the order that it names them.
struct InputSource {
  enum class Kind {
    kPath,      // a file to merge, or a folder that stands for its GPX files
    kNameList,  // a file that names inputs (--files-from); "-" is standard input
  };
  Kind kind = Kind::kPath;
  std::string name;

  bool operator==(const InputSource&) const = default;
};

struct InputListOptions {
  bool recursive = false;                  // folders stand for the GPX files below them too
  NameEnd name_end = NameEnd::kLineBreak;  // how the names in the lists end
};

// The files to merge, in order, or every problem that keeps them from being listed: each one
// line that names the file or folder, without the program's name.
struct InputList {
  std::vector<std::string> files;
  std::vector<std::string> problems;
};

// The files that sources stand for: a path that is a folder (or a link to one) stands for its
// GPX files (see ListGpxFolder), any other path for itself, so that the merge reports a missing
// one; a list stands for the paths it names, which are taken as if given in its place. A list
// that names no input, and one that names standard input, are problems: every input is read
// more than once. standard_input is the descriptor that a list named "-" is read from.
InputList ListInputs(const std::vector<InputSource>& sources, const InputListOptions& options,
                     int standard_input);

}  // namespace geoplait

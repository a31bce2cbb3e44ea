/*
 * Turns the command line's sources into the ordered list of files to merge. ListInputs takes the
 * sources in order: a path goes to AddPath, which expands a folder through ListGpxFolder and
 * passes any other path on unchanged, and a name list goes to AddNameList, which sends each listed
 * name to AddPath as if given in the list's place. Problems from every source are gathered rather
 * than stopping at the first.
 */
#include "input_list.h"

#include "console_host.h"
#include "error_text.h"
#include "gpx_folder.h"

#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

namespace geoplait {
namespace {

// A failed test, such as for a missing path, counts as not a folder, so the path is kept and the
// merge reports it.
bool IsFolder(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_directory(path, ignored);
}

// Adds what one path stands for to inputs.
void AddPath(const std::string& path, const InputListOptions& options, InputList& inputs) {
  if (!IsFolder(path)) {
    inputs.files.push_back(path);
    return;
  }
  GpxFolderListing listing = ListGpxFolder(path, options.recursive);
  if (!listing.problem.empty()) {
    inputs.problems.push_back(std::move(listing.problem));
    return;
  }
  inputs.files.insert(inputs.files.end(), std::make_move_iterator(listing.files.begin()),
                      std::make_move_iterator(listing.files.end()));
}

void AddNameList(const std::string& path, const InputListOptions& options, int standard_input,
                 InputList& inputs) {
  const NameList list = ReadNameList(path, options.name_end, standard_input);
  if (!list.problem.empty()) {
    inputs.problems.push_back(list.problem);
    return;
  }
  const std::string shown_list = ShownName(NameListName(path));
  if (list.names.empty()) {
    inputs.problems.push_back(shown_list + ": names no input file");
    return;
  }
  for (const std::string& name : list.names) {
    // A listed "-" is refused, but the names after it are still handled, so each refusal adds its
    // own problem.
    if (name == kStandardStream) {
      inputs.problems.push_back(shown_list + ": " + kStandardInputRefusal);
      continue;
    }
    AddPath(name, options, inputs);
  }
}

}  // namespace

InputList ListInputs(const std::vector<InputSource>& sources, const InputListOptions& options,
                     int standard_input) {
  InputList inputs;
  for (const InputSource& source : sources) {
    if (source.kind == InputSource::Kind::kNameList) {
      AddNameList(source.name, options, standard_input, inputs);
    } else {
      AddPath(source.name, options, inputs);
    }
  }
  // Any problem drops every file gathered, so the caller gets either files or problems, never
  // both.
  if (!inputs.problems.empty()) {
    inputs.files.clear();
  }
  return inputs;
}

}  // namespace geoplait

/*
 * Builds the records that the system open and save dialogs fill, and turns their results into the
 * record's fields. TData splits its filter text into pairs of shown text and pattern.
 * AnyCasePattern widens patterns so they match names in either case. Each Execute hands waiting
 * input to its windows before the modal dialog opens. StoreChosenFiles splits several chosen paths
 * into their common folder and the names after it, using FolderOf and CommonFolder.
 */
#include "open_save_dialog.h"

#include "input_hold.h"
#include "system_dialogs.h"
#include "window.h"

#include <algorithm>

namespace geoplait::toolkit {
namespace {

QWidget* OwnerOf(TWindow* parent) {
  return parent != nullptr ? parent->GetHandle() : nullptr;
}

// The folder part of path: everything before its last "/", or "/" for a file in the root.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // A path with no slash has no folder part, so the result is empty.
  if (slash == std::string::npos) {
    return {};
  }
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The longest folder that holds both: compared a whole path component at a time.
std::string CommonFolder(const std::string& a, const std::string& b) {
  std::size_t common = 0;
  const std::size_t limit = std::min(a.size(), b.size());
  // i runs up to limit inclusive, so the end of the shorter path counts as a component boundary.
  // For "/a/b" and "/a/bc", both have "/" at 2, so common is 2; at 4 "/a/b" ends but the other has
  // "c", so the result is "/a".
  for (std::size_t i = 0; i <= limit; ++i) {
    const bool a_ends = i == a.size() || a[i] == '/';
    const bool b_ends = i == b.size() || b[i] == '/';
    if (a_ends && b_ends) {
      common = i;
    }
    if (i == limit || a[i] != b[i]) {
      break;
    }
  }
  if (common == 0) {
    // Only the leading "/" is shared, or nothing: "/x" and "/y" give "/".
    return (!a.empty() && a[0] == '/') ? std::string("/") : std::string();
  }
  return a.substr(0, common);
}

}  // namespace

TOpenSaveDialog::TData::TData(std::uint32_t flags, std::string_view filter,
                              std::string_view initial_dir, std::string_view default_ext,
                              int filter_index)
    : Flags(flags), FilterIndex(filter_index), InitialDir(initial_dir), DefExt(default_ext) {
  while (!filter.empty()) {
    const std::size_t bar = filter.find('|');
    const std::string_view shown = filter.substr(0, bar);
    // A missing bar leaves nothing after it, ending the loop: "Text" alone yields the pair
    // ("Text", "").
    filter = bar == std::string_view::npos ? std::string_view() : filter.substr(bar + 1);
    const std::size_t end = filter.find('|');
    const std::string_view pattern = filter.substr(0, end);
    filter = end == std::string_view::npos ? std::string_view() : filter.substr(end + 1);
    Filter.emplace_back(shown, pattern);
  }
}

std::string AnyCasePattern(std::string_view patterns) {
  std::string any_case;
  bool in_set = false;
  for (const char c : patterns) {
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (!in_set && lower >= 'a' && lower <= 'z') {
      // Letters inside a "[...]" set are copied as they are: "*.Gpx" becomes "*.[gG][pP][xX]".
      any_case += {'[', lower, static_cast<char>(lower - 'a' + 'A'), ']'};
      continue;
    }
    any_case += c;
    if (c == '[') {
      in_set = true;
    } else if (c == ']') {
      in_set = false;
    }
  }
  return any_case;
}

int TFileOpenDialog::Execute() {
  TInputHold::TakeWaitingInput();
  return SystemDialogs().GetOpenFileName(OwnerOf(parent_), data_) ? IDOK : IDCANCEL;
}

int TFileSaveDialog::Execute() {
  TInputHold::TakeWaitingInput();
  return SystemDialogs().GetSaveFileName(OwnerOf(parent_), data_) ? IDOK : IDCANCEL;
}

void StoreChosenFiles(TOpenSaveDialog::TData& data, const std::vector<std::string>& paths) {
  data.FileName.clear();
  data.FileTitles.clear();
  if (paths.size() == 1) {
    data.FileName = paths.front();
    return;
  }
  if (paths.empty()) {
    return;
  }
  std::string folder = FolderOf(paths.front());
  for (const std::string& path : paths) {
    folder = CommonFolder(folder, FolderOf(path));
  }
  // Drops the folder and the slash after it: "/d/a.gpx" and "/d/b.gpx" give FileName "/d" with
  // titles "a.gpx" and "b.gpx". For the root folder only the "/" is dropped, and with no common
  // folder each path stays whole.
  const std::size_t skip = folder.empty() ? 0 : (folder == "/" ? 1 : folder.size() + 1);
  data.FileName = folder;
  for (const std::string& path : paths) {
    data.FileTitles.push_back(path.substr(skip));
  }
}

}  // namespace geoplait::toolkit

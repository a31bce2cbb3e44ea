#include "gpx_folder.h"

#include "error_text.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace geoplait {
namespace {

namespace fs = std::filesystem;

bool HasGpxExtension(std::string_view name) {
  constexpr std::string_view kExtension = ".gpx";
  if (name.size() < kExtension.size()) {
    return false;
  }
  const std::string_view end = name.substr(name.size() - kExtension.size());
  return std::equal(end.begin(), end.end(), kExtension.begin(), [](char c, char lower) {
    return (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == lower;
  });
}

std::string FolderProblem(const std::string& folder, const std::error_code& error) {
  return ShownName(folder) + ": " + ErrorText(error.value());
}

}  // namespace

GpxFolderListing ListGpxFolder(const std::string& folder, bool recursive) {
  GpxFolderListing listing;
  // Folders still to be read; one is open at a time, however deep the tree.
  std::vector<fs::path> unread = {fs::path(folder)};
  while (!unread.empty()) {
    const fs::path current = std::move(unread.back());
    unread.pop_back();
    std::error_code error;
    fs::directory_iterator entry(current, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
      const std::string name = entry->path().filename().native();
      if (name.front() == '.') {
        continue;
      }
      std::error_code ignored;
      // A folder itself, not a link to one: the walk never follows links to folders.
      if (fs::is_directory(entry->symlink_status(ignored))) {
        if (recursive) {
          unread.push_back(entry->path());
        }
        continue;
      }
      // A link that leads to a folder is passed over; one that leads nowhere is listed, so
      // that the merge names it as it names any missing input.
      if (HasGpxExtension(name) && !entry->is_directory(ignored)) {
        listing.files.push_back(entry->path().native());
      }
    }
    if (error) {
      listing.files.clear();
      listing.problem = FolderProblem(current.native(), error);
      return listing;
    }
  }
  if (listing.files.empty()) {
    listing.problem =
        ShownName(folder) + (recursive ? ": no GPX file in this folder or its sub-folders"
                                       : ": no GPX file in this folder");
    return listing;
  }
  // Every path begins with the folder as given, so this is the byte order of what follows it.
  std::sort(listing.files.begin(), listing.files.end());
  return listing;
}

}  // namespace geoplait

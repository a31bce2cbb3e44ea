#pragma once

#include <string>
#include <vector>

namespace geoplait {

// The GPX files that a folder given as an input stands for.
struct GpxFolderListing {
  std::vector<std::string> files;  // each the folder's path, a slash and the path below it
  std::string problem;             // why there are none, naming the folder; empty when listed
};

// The files of folder whose names end in ".gpx" in any case, in byte order of their names.
// With recursive, also those of its sub-folders, all in byte order of their paths below folder.
// Hidden files and folders (names that begin with ".") are passed over, as the shell's *.gpx
// passes them over. A symbolic link to a file counts as the file; links to folders are never
// followed, so that a link to a folder above cannot make the walk endless. A folder that holds
// no GPX file is a problem, as is one that cannot be read.
GpxFolderListing ListGpxFolder(const std::string& folder, bool recursive);

}  // namespace geoplait

/*
 * Tests ListGpxFolder: which entries of a folder count as GPX files, the byte order they come in,
 * how a recursive listing walks sub-folders, and the problem text for a folder with no GPX file or
 * one that cannot be read. GpxFolderTest builds one fixture folder holding every case a listing
 * must tell apart. Listed checks that each path starts with the folder, then strips that prefix so
 * the expectations stay short.
 */
#include "gpx_folder.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace geoplait {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A folder of everything that a listing must tell apart, below tracks/.
class GpxFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // folder.gpx and .hidden-folder are folders whose names alone would not rule them out.
    fs::create_directories(dir_.File("tracks/sub/deeper"));
    fs::create_directories(dir_.File("tracks/folder.gpx"));
    fs::create_directories(dir_.File("tracks/.hidden-folder"));
    // The names vary the extension's case and include blanks, a line break and non-UTF-8 bytes.
    // Some names only resemble GPX names, some files are hidden, and some sit in sub-folders.
    for (const char* name :
         {"b.gpx", "A.GPX", "c.Gpx", "Z.gpx", "with space.gpx", "new\nline.gpx", "\xFF\xFE.gpx",
          "sub.gpx", "notes.txt", "gpx", "track.gpx.bak", ".hidden.gpx", "sub/d.gpx",
          "sub/deeper/e.GPX", "sub/notes.txt", "folder.gpx/g.gpx", ".hidden-folder/h.gpx"}) {
      dir_.Write(std::string("tracks/") + name, "x");
    }
    // Both the link to a file and the dangling link are expected in the listing, so a link is not
    // checked for a target.
    fs::create_symlink("b.gpx", dir_.File("tracks/link-to-file.gpx"));
    fs::create_symlink("missing.gpx", dir_.File("tracks/dangling.gpx"));
    // Links to folders, one of them to the folder itself, which a walk that followed it would
    // enter without end.
    fs::create_symlink("sub", dir_.File("tracks/linked-folder.gpx"));
    fs::create_symlink(".", dir_.File("tracks/loop"));
  }

  std::string Tracks() const { return dir_.File("tracks"); }

  // The files listed, each as the path below tracks/.
  std::vector<std::string> Listed(bool recursive) const {
    const GpxFolderListing listing = ListGpxFolder(Tracks(), recursive);
    EXPECT_EQ(listing.problem, "");
    std::vector<std::string> below;
    for (const std::string& file : listing.files) {
      // rfind at position 0 tests that the path starts with the folder and a slash.
      EXPECT_EQ(file.rfind(Tracks() + "/", 0), 0u) << file;
      below.push_back(file.substr(Tracks().size() + 1));
    }
    return below;
  }

  TempDir dir_;
};

// Kept are non-hidden entries named with a .gpx extension in any case that are not folders. Upper
// case sorts before lower case, and the name starting with byte 0xFF comes last. "gpx",
// "track.gpx.bak", ".hidden.gpx", "notes.txt" and folder.gpx are left out.
TEST_F(GpxFolderTest, ListsTheGpxFilesOfTheFolderInByteOrder) {
  EXPECT_EQ(Listed(false),
            (std::vector<std::string>{"A.GPX", "Z.gpx", "b.gpx", "c.Gpx", "dangling.gpx",
                                      "link-to-file.gpx", "new\nline.gpx", "sub.gpx",
                                      "with space.gpx", "\xFF\xFE.gpx"}));
}

// folder.gpx is entered even though its name ends in .gpx. Nothing under .hidden-folder,
// linked-folder.gpx or loop appears, so hidden folders and links to folders are not walked.
TEST_F(GpxFolderTest, RecursiveListsTheSubFoldersByPathBelowTheFolder) {
  // "sub.gpx" before "sub/d.gpx": "." is below "/" in byte order.
  EXPECT_EQ(Listed(true), (std::vector<std::string>{
                              "A.GPX", "Z.gpx", "b.gpx", "c.Gpx", "dangling.gpx",
                              "folder.gpx/g.gpx", "link-to-file.gpx", "new\nline.gpx", "sub.gpx",
                              "sub/d.gpx", "sub/deeper/e.GPX", "with space.gpx", "\xFF\xFE.gpx"}));
}

TEST_F(GpxFolderTest, AFolderGivenWithASlashGetsNoSecondOne) {
  const GpxFolderListing listing = ListGpxFolder(Tracks() + "/", false);
  ASSERT_FALSE(listing.files.empty());
  EXPECT_EQ(listing.files.front(), Tracks() + "/A.GPX");
}

// name labels the instantiated test. files are written below the folder, which also holds an empty
// sub-folder in every case.
struct EmptyFolderCase {
  const char* name;
  std::vector<std::string> files;  // below the folder
  bool recursive;
  const char* problem;  // after the folder's path
};

void PrintTo(const EmptyFolderCase& c, std::ostream* os) {
  *os << c.name;
}

class EmptyFolderTest : public ::testing::TestWithParam<EmptyFolderCase> {};

TEST_P(EmptyFolderTest, IsAProblemThatNamesTheFolder) {
  TempDir dir;
  // A control character in the folder's name is shown as an escape.
  const std::string folder = dir.File("empty\x1B");
  // sub exists in every case, so a folder entry alone never counts as a GPX file.
  fs::create_directories(folder + "/sub");
  for (const std::string& file : GetParam().files) {
    dir.Write("empty\x1B/" + file, "x");
  }
  const GpxFolderListing listing = ListGpxFolder(folder, GetParam().recursive);
  EXPECT_EQ(listing.files, std::vector<std::string>{});
  EXPECT_EQ(listing.problem, dir.path() + "/empty\\x1B" + GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, EmptyFolderTest,
    ::testing::Values(
        EmptyFolderCase{"Empty", {}, false, ": no GPX file in this folder"},
        EmptyFolderCase{"OtherFilesOnly",
                        {"notes.txt", "gpx", "a.gpx.bak"},
                        false,
                        ": no GPX file in this folder"},
        EmptyFolderCase{"HiddenOnly", {".a.gpx"}, false, ": no GPX file in this folder"},
        EmptyFolderCase{"GpxInSubFolderOnly", {"sub/a.gpx"}, false, ": no GPX file in this folder"},
        EmptyFolderCase{"RecursiveEmpty",
                        {"sub/a.txt"},
                        true,
                        ": no GPX file in this folder or its sub-folders"}),
    [](const ::testing::TestParamInfo<EmptyFolderCase>& info) {
      // The case name becomes the test's name suffix, so it must be unique and made of letters,
      // digits or underscores.
      return std::string(info.param.name);
    });

TEST(GpxFolder, AFolderThatCannotBeReadIsAProblem) {
  TempDir dir;
  const GpxFolderListing listing = ListGpxFolder(dir.File("missing"), false);
  EXPECT_EQ(listing.files, std::vector<std::string>{});
  // The problem ends with the system's error text for a missing path.
  EXPECT_EQ(listing.problem, dir.File("missing") + ": No such file or directory");
}

}  // namespace
}  // namespace geoplait

/*
 * Tests the helpers behind the open and save dialogs. StoreChosenFiles splits the chosen paths
 * into a file name and titles, TData reads its filter text as pairs of shown text and pattern, and
 * AnyCasePattern rewrites patterns so that fnmatch matches any letter case.
 */
#include "open_save_dialog.h"

#include <gtest/gtest.h>

#include <fnmatch.h>
#include <string>
#include <vector>

namespace geoplait::toolkit {
namespace {

using Names = std::vector<std::string>;

// One path stays whole with no titles. Several paths become their deepest common folder plus paths
// relative to it. For example "/home/ux/a.gpx" and "/home/u/b.gpx" share "/home", not "/home/u",
// because the common part has to end at a folder boundary.
TEST(StoreChosenFiles, GivesOnePathWholeAndSeveralAsTheirFolderAndTheRest) {
  struct Case {
    Names paths;
    std::string file_name;
    Names file_titles;
  };
  const Case cases[] = {
      {{"/home/u/a.gpx"}, "/home/u/a.gpx", {}},
      {{"/home/u/a.gpx", "/home/u/b.gpx"}, "/home/u", {"a.gpx", "b.gpx"}},
      {{"/a.gpx", "/b.gpx"}, "/", {"a.gpx", "b.gpx"}},
      // Typed names can reach into other folders; the common one holds them all.
      {{"/home/u/x/a.gpx", "/home/u/y/b.gpx"}, "/home/u", {"x/a.gpx", "y/b.gpx"}},
      {{"/home/ux/a.gpx", "/home/u/b.gpx"}, "/home", {"ux/a.gpx", "u/b.gpx"}},
      {{"/x/a.gpx", "/y/b.gpx"}, "/", {"x/a.gpx", "y/b.gpx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paths.front());
    TOpenSaveDialog::TData data;
    StoreChosenFiles(data, c.paths);
    EXPECT_EQ(data.FileName, c.file_name);
    EXPECT_EQ(data.FileTitles, c.file_titles);
  }
}

TEST(OpenSaveData, ReadsTheFilterAsPairsOfShownTextAndPattern) {
  // A trailing '|' adds no empty pair; in each pair the first part is the shown text and the
  // second the pattern.
  const TOpenSaveDialog::TData gpx(kOfnHideReadOnly, "*.gpx|*.gpx|", {}, "gpx");
  EXPECT_EQ(gpx.Filter, (std::vector<std::pair<std::string, std::string>>{{"*.gpx", "*.gpx"}}));
  EXPECT_TRUE(gpx.FileName.empty());

  const TOpenSaveDialog::TData two(0, "GPX files|*.gpx|All files|*");
  EXPECT_EQ(two.Filter, (std::vector<std::pair<std::string, std::string>>{{"GPX files", "*.gpx"},
                                                                          {"All files", "*"}}));
}

// The GTK dialog matches patterns as fnmatch does, letter case included.
TEST(AnyCasePattern, MatchesNamesWhateverTheCaseOfTheirLetters) {
  struct Case {
    std::string pattern;
    Names matching;
    Names other;
  };
  const Case cases[] = {
      {"*.gpx", {"a.gpx", "TRACK.GPX", "Walk.Gpx", ".gpx"}, {"a.gpx.bak", "a.gpz", "gpx", "a_gpx"}},
      {"*.[ch]", {"a.c", "B.h"}, {"a.C", "a.x"}},
      {"track-??.gpx", {"TRACK-01.GPX", "track-ab.gpx"}, {"track-1.gpx"}},
      {"*", {"anything", "ANY.GPX"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const std::string any_case = AnyCasePattern(c.pattern);
    for (const std::string& name : c.matching) {
      EXPECT_EQ(fnmatch(any_case.c_str(), name.c_str(), 0), 0) << name;
    }
    for (const std::string& name : c.other) {
      EXPECT_NE(fnmatch(any_case.c_str(), name.c_str(), 0), 0) << name;
    }
  }
  // Several patterns stay apart.
  EXPECT_EQ(AnyCasePattern("*.gpx;*.xml"), "*.[gG][pP][xX];*.[xX][mM][lL]");
}

}  // namespace
}  // namespace geoplait::toolkit

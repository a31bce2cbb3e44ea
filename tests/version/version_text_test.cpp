#include "version_text.h"

#include <gtest/gtest.h>

#include <string>

namespace geoplait {
namespace {

TEST(VersionTextTest, NamesTheProgramAndAddsTheLinesTheDataHolds) {
  const struct {
    const char* name;
    const char* file;
    std::string expected;
  } cases[] = {
      {"the programs' own data", GEOPLAIT_MERGE,
       "geoplait (Geoplait) 1.0\nCopyright (C) 2026 Geoplait\n"},
      {"a special build", FIXTURE_WITH_BUILD_NOTE,
       "geoplait (Geoplait) 1.1\nCopyright (C) 2026 Geoplait\nTest build\n"},
      {"no ProductVersion", FIXTURE_NO_PRODUCT_VERSION, "geoplait\nCopyright (C) 2026 Geoplait\n"},
      {"no translation entry", FIXTURE_NO_TRANSLATION, "geoplait\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VersionText("geoplait", TProjectRCVersion(c.file)), c.expected);
  }
}

}  // namespace
}  // namespace geoplait

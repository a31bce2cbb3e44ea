#include "line_tests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace geoplait {
namespace {

// FindText reads lines in windows of sixteen; every length around a window and every place of
// the text in it must give what a plain search gives.
TEST(FindText, AgreesWithPlainSearchAtEveryLengthAndPlace) {
  const std::vector<std::string> texts = {"<",     "<w",      "<wpt",     "<wpt ",
                                          "<trk>", "<trkpt ", "<bounds ", "<name>ACTIVE LOG"};
  // Fillers full of near misses: the first characters of the texts without the rest.
  const std::vector<std::string> fillers = {"x", "<", "<n", "<name>ACTIVE LO", "<trk"};
  for (const std::string& text : texts) {
    for (const std::string& filler : fillers) {
      for (std::size_t length = 0; length <= 48; ++length) {
        std::string base;
        while (base.size() < length) {
          base += filler;
        }
        base.resize(length);
        SCOPED_TRACE("text \"" + text + "\" in \"" + base + "\"");
        EXPECT_EQ(FindText(base, text), std::string_view(base).find(text));
        for (std::size_t at = 0; at + text.size() <= length; ++at) {
          std::string line = base;
          line.replace(at, text.size(), text);
          EXPECT_EQ(FindText(line, text), std::string_view(line).find(text)) << "at " << at;
          // Cut short by one character, it must not be found where it was.
          const std::string_view cut(line.data(), at + text.size() - 1);
          EXPECT_EQ(FindText(cut, text), cut.find(text)) << "cut at " << at;
        }
      }
    }
  }
}

// The point test of the bounds scan: one look for any of the tags must tell what a search for
// each tells, wherever the tag stands and however the line is cut.
TEST(ContainsTagOf, AgreesWithASearchForEachTag) {
  static constexpr std::string_view kNames[] = {"trkpt ", "wpt ", "rtept "};
  const std::vector<std::string> tags = {"<trkpt ", "<wpt ", "<rtept "};
  const std::vector<std::string> fillers = {"x", "<", "<trkpt", "<wp", "< wpt ", "<rtept>"};
  for (const std::string& tag : tags) {
    for (const std::string& filler : fillers) {
      for (std::size_t length = 0; length <= 40; ++length) {
        std::string base;
        while (base.size() < length) {
          base += filler;
        }
        base.resize(length);
        for (std::size_t at = 0; at + tag.size() <= length + tag.size(); ++at) {
          std::string line = base;
          if (at + tag.size() <= length) {
            line.replace(at, tag.size(), tag);
          }
          for (std::size_t end = 0; end <= line.size(); ++end) {
            const std::string_view cut(line.data(), end);
            const bool expected = cut.find("<trkpt ") != std::string_view::npos ||
                                  cut.find("<wpt ") != std::string_view::npos ||
                                  cut.find("<rtept ") != std::string_view::npos;
            ASSERT_EQ(ContainsTagOf(cut, kNames), expected) << "\"" << cut << "\"";
          }
        }
      }
    }
  }
}

TEST(FirstTagIsOf, LooksAtTheFirstTagOfTheLineOnly) {
  static constexpr std::string_view kNames[] = {"trkpt ", "wpt ", "rtept "};
  const std::string indent(20, ' ');  // the tag past the first window of sixteen
  for (const std::string& blanks : {std::string(), std::string("  \t"), indent}) {
    SCOPED_TRACE("after \"" + blanks + "\"");
    EXPECT_TRUE(FirstTagIsOf(blanks + "<trkpt lat=\"1\" lon=\"2\">", kNames));
    EXPECT_TRUE(FirstTagIsOf(blanks + "<wpt lat=\"1\" lon=\"2\"/>", kNames));
    EXPECT_TRUE(FirstTagIsOf(blanks + "<rtept ", kNames));
    EXPECT_FALSE(FirstTagIsOf(blanks + "<rtept", kNames));
    EXPECT_FALSE(FirstTagIsOf(blanks + "<trkpt>", kNames));
    EXPECT_FALSE(FirstTagIsOf(blanks + "</trkpt>", kNames));
    EXPECT_FALSE(FirstTagIsOf(blanks + "<wptx a=\"1\">", kNames));
    EXPECT_FALSE(FirstTagIsOf(blanks + "<time>1</time>", kNames));
    EXPECT_FALSE(FirstTagIsOf(blanks + "text", kNames));
    EXPECT_TRUE(FirstTagIsOf(blanks + "text <trkpt lat=\"1\" lon=\"2\">", kNames));
    EXPECT_FALSE(FirstTagIsOf(blanks + "text </a><trkpt lat=\"1\" lon=\"2\">", kNames));
    EXPECT_FALSE(FirstTagIsOf(blanks + "<", kNames));
    EXPECT_FALSE(FirstTagIsOf(blanks, kNames));
  }
}

// Lines put together from pieces that hold the keys, parts of them and near misses, cut at
// every length: FindLatLon() finds each key where FindText() finds it.
TEST(FindLatLon, FindsEachKeyWhereASearchForItFindsIt) {
  const std::vector<std::string> pieces = {"lat=\"", "lon=\"", "la",   "lo",    "l",
                                           "x=\"",   " ",      "lat=", "lon\"", "llat=\""};
  std::vector<std::string> lines = {""};
  for (int round = 0; round < 4; ++round) {
    const std::vector<std::string> shorter = lines;
    for (const std::string& line : shorter) {
      for (const std::string& piece : pieces) {
        lines.push_back(line + piece);
      }
    }
  }
  for (const std::string& whole : lines) {
    for (std::size_t end = 0; end <= whole.size(); ++end) {
      const std::string_view line(whole.data(), end);
      std::size_t lat = 0;
      std::size_t lon = 0;
      FindLatLon(line, lat, lon);
      ASSERT_EQ(lat, FindText(line, "lat=\"")) << "\"" << line << "\"";
      ASSERT_EQ(lon, FindText(line, "lon=\"")) << "\"" << line << "\"";
    }
  }
}

TEST(FindText, EmptyTextIsFoundAtTheStart) {
  EXPECT_EQ(FindText("abc", ""), 0u);
  EXPECT_EQ(FindText("", ""), 0u);
  EXPECT_EQ(FindText("", "<wpt"), std::string_view::npos);
}

}  // namespace
}  // namespace geoplait

// The table of byte classes against the definitions it stands for, on every byte value.
#include "byte_classes.h"

#include "byte_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace geoplait {
namespace {

TEST(ByteClasses, EveryByteIsClassedAsItsDefinitionSays) {
  for (int value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    const char c = static_cast<char>(value);
    // XML 1.0, production S.
    const bool xml_space = value == 0x20 || value == 0x09 || value == 0x0D || value == 0x0A;
    EXPECT_EQ(IsXmlSpace(c), xml_space);
    EXPECT_EQ(IsLineBlank(c), value == 0x20 || value == 0x09);
    // The C locale's isspace(), which the number reading passes over as strtod() would.
    EXPECT_EQ(IsCSpace(c), std::isspace(value) != 0);
    // XML's names stop at white space, and in a tag at the markup that follows them.
    const bool ends_name = xml_space || c == '/' || c == '>';
    EXPECT_EQ(IsOfClass(c, kEndsName), ends_name);
    EXPECT_EQ(IsOfClass(c, kEndsAttributeName), ends_name || c == '=');
    EXPECT_EQ(IsQuickNameByte(c),
              !ends_name && std::string_view("?!<\"'=&").find(c) == std::string_view::npos);
  }
}

TEST(ByteClasses, NameEndStopsAtTheFirstByteOfItsClass) {
  struct Case {
    std::string_view text;
    std::size_t from;
    ByteClass ends;
    std::size_t end;
  };
  for (const Case& c :
       {Case{"<trkpt lat=\"1\">", 1, kEndsName, 6}, Case{"<br/>", 1, kEndsName, 3},
        Case{"<a\tb>", 1, kEndsName, 2}, Case{"<a:b>", 1, kEndsName, 4},
        Case{"<x a=\"1\"/>", 3, kEndsName, 8}, Case{"<x a=\"1\"/>", 3, kEndsAttributeName, 4},
        Case{"<unended", 1, kEndsName, 8}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NameEnd(c.text, c.from, c.ends), c.end);
  }
}

TEST(ByteSearch, LeadingBlanks16CountsTheIndentationOfSixteenBytes) {
  struct Case {
    std::string text;
    int blanks;
  };
  for (const Case& c : {Case{"<a>", 0}, Case{"    <trkpt>", 4}, Case{"\t \t<b/>", 3},
                        Case{std::string(15, ' ') + "x", 15}, Case{std::string(16, ' '), 16},
                        Case{std::string(20, '\t') + "<c>", 16}, Case{"\n  ", 0}}) {
    SCOPED_TRACE(c.text);
    std::string padded = c.text;
    padded.resize(std::max<std::size_t>(padded.size(), 16), 'x');
    EXPECT_EQ(LeadingBlanks16(padded.data()), c.blanks);
  }
}

// Every text of up to 40 bytes of CRs, LFs and others in a few patterns, at every offset of a
// vector window: the answer of a plain look at each LF.
TEST(ByteSearch, EveryLineFeedFollowsACarriageReturnAtEveryPlace) {
  const std::string patterns[] = {"a\r\n", "\r\n", "a\n", "\n", "\r", "a", "\r\r\n"};
  for (std::size_t length = 0; length <= 40; ++length) {
    for (const std::string& first : patterns) {
      for (const std::string& second : patterns) {
        for (std::size_t cut = 0; cut <= length; ++cut) {
          std::string text;
          while (text.size() < cut) {
            text += first;
          }
          text.resize(cut);
          while (text.size() < length) {
            text += second;
          }
          text.resize(length);
          bool expected = true;
          for (std::size_t i = 0; i < text.size(); ++i) {
            expected = expected && (text[i] != '\n' || (i > 0 && text[i - 1] == '\r'));
          }
          ASSERT_EQ(EveryLineFeedFollowsACarriageReturn(text), expected)
              << ::testing::PrintToString(text);
        }
      }
    }
  }
}

}  // namespace
}  // namespace geoplait

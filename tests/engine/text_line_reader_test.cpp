/*
 * Checks TextLineReader over real files read through FileByteSource. Each test collects every
 * piece the reader hands out, together with whether that piece ends a physical line. The table
 * covers LF and CRLF ends, CRs dropped anywhere in a line, Ctrl-Z ending the input, NUL cutting
 * off the rest of a line, and long lines split into pieces of at most 5119 characters. Separate
 * tests cover lines that cross the source's blocks and a read that fails.
 */
#include "text_line_reader.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <vector>

namespace geoplait {
namespace {

using geoplait::testing::TempDir;

struct Piece {
  std::string text;
  bool ends_line;
  // Defaulted equality lets EXPECT_EQ compare whole vectors of pieces.
  bool operator==(const Piece&) const = default;
};

// Prints the length and only the first 40 characters, so that failures on pieces thousands of
// characters long stay readable.
void PrintTo(const Piece& piece, std::ostream* os) {
  *os << "{" << piece.text.size() << " chars \"" << piece.text.substr(0, 40) << "\", "
      << (piece.ends_line ? "ends" : "goes on") << "}";
}

// Besides collecting the pieces, this checks what the reader does once it reaches the end: no
// error, an empty line and further reads that fail.
std::vector<Piece> ReadAll(const std::string& bytes) {
  TempDir dir;
  const std::string path = dir.Write("input", bytes);
  TextLineReader reader(std::make_unique<FileByteSource>(open(path.c_str(), O_RDONLY)));
  std::vector<Piece> pieces;
  while (reader.ReadLine()) {
    pieces.push_back({std::string(reader.Line()), reader.EndsPhysicalLine()});
  }
  EXPECT_EQ(reader.Error(), 0);
  EXPECT_TRUE(reader.Line().empty()) << "a failed read delivers an empty line";
  EXPECT_FALSE(reader.ReadLine()) << "every read after the end fails too";
  return pieces;
}

struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<Piece> pieces;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

std::string Chars(std::size_t n, char c = 'x') {
  return std::string(n, c);
}

class TextLineReaderTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TextLineReaderTest, DeliversPieces) {
  EXPECT_EQ(ReadAll(GetParam().bytes), GetParam().pieces);
}

// A piece holds at most 5119 characters. A line of exactly 5119 is handed out unended, and its LF
// then yields an empty ending piece. In Line12000, 12000 = 5119 + 5119 + 1762. In
// CrsAreNotCounted, the 300 dropped CRs take up no room, so the first piece is 5000 x's plus 119
// y's, and the other 81 y's follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLineReaderTest,
    ::testing::Values(
        ReadCase{"Empty", "", {}}, ReadCase{"LfEnds", "a\nbc\n", {{"a", true}, {"bc", true}}},
        ReadCase{"CrLfEnds", "a\r\nbc\r\n", {{"a", true}, {"bc", true}}},
        ReadCase{"LastLineWithoutLineFeed", "a\nlast", {{"a", true}, {"last", true}}},
        ReadCase{"EmptyLines", "\n\n", {{"", true}, {"", true}}},
        ReadCase{"CrInsideLineIsDropped", "a\rb\r\r\nc", {{"ab", true}, {"c", true}}},
        ReadCase{"CrOnlyEndsMakeOneLine", "one\rtwo\rthree\r", {{"onetwothree", true}}},
        ReadCase{"CtrlZEndsInput",
                 "a\nb\x1a"
                 "c\nd\n",
                 {{"a", true}, {"b", true}}},
        ReadCase{"CtrlZFirst",
                 "\x1a"
                 "a\n",
                 {}},
        ReadCase{"CtrlZAtLineStart", "a\n\x1a\n", {{"a", true}}},
        ReadCase{"NulCutsWhatIsSeen", std::string("ab\0cd\nx", 7), {{"ab", true}, {"x", true}}},
        ReadCase{"Line5118", Chars(5118) + "\n", {{Chars(5118), true}}},
        ReadCase{"Line5119IsFollowedByEmptyLine",
                 Chars(5119) + "\nz\n",
                 {{Chars(5119), false}, {"", true}, {"z", true}}},
        ReadCase{"Line5119CrLf", Chars(5119) + "\r\n", {{Chars(5119), false}, {"", true}}},
        ReadCase{"Line5119AtEndOfInput", Chars(5119), {{Chars(5119), true}}},
        ReadCase{"Line5119BeforeCtrlZ", Chars(5119) + "\r\x1a\n", {{Chars(5119), true}}},
        ReadCase{"Line12000",
                 Chars(12000) + "\n",
                 {{Chars(5119), false}, {Chars(5119), false}, {Chars(1762), true}}},
        ReadCase{"CrsAreNotCounted",
                 Chars(5000) + std::string(300, '\r') + Chars(200, 'y') + "\n",
                 {{Chars(5000) + Chars(119, 'y'), false}, {Chars(81, 'y'), true}}},
        ReadCase{
            "CrOnlyLongInput",
            [] {
              // 1100 nine-letter lines ended by CR alone join into 9900 characters. These come out
              // as one piece of 5119 and one of 4781.
              std::string s;
              for (int i = 0; i < 1100; ++i)
                s += "abcdefghi\r";
              return s;
            }(),
            [] {
              std::string all;
              for (int i = 0; i < 1100; ++i)
                all += "abcdefghi";
              return std::vector<Piece>{{all.substr(0, 5119), false}, {all.substr(5119), true}};
            }()}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Lines that cross the reader's blocks must come out the same as any other.
TEST(TextLineReaderBlocks, LinesAcrossBlockBoundariesAreWhole) {
  std::string bytes;
  std::vector<Piece> expected;
  // Lines keep being added until the input spans more than three blocks. Their lengths vary with i
  // % 97, and every third line ends in CRLF, so block boundaries fall at many places within lines
  // and between CR and LF.
  for (int i = 0; bytes.size() < 3 * FileByteSource::kBlockSize; ++i) {
    std::string line = "<trkpt lat=\"" + std::to_string(i) + "\" lon=\"7.5\">";
    line.append(static_cast<std::size_t>(i % 97), 'p');
    bytes += line + (i % 3 == 0 ? "\r\n" : "\n");
    expected.push_back({line, true});
  }
  EXPECT_EQ(ReadAll(bytes), expected);
}

// Opening a directory succeeds, so the failure only comes from the read inside ReadLine.
TEST(TextLineReaderErrors, ReadErrorIsReportedAndEndsTheInput) {
  TempDir dir;
  // A directory opens for reading on Linux; reading it fails with EISDIR.
  TextLineReader reader(
      std::make_unique<FileByteSource>(open(dir.path().c_str(), O_RDONLY | O_DIRECTORY)));
  EXPECT_FALSE(reader.ReadLine());
  EXPECT_EQ(reader.Error(), EISDIR);
  // Once an error ends the input, later reads keep failing.
  EXPECT_FALSE(reader.ReadLine());
}

}  // namespace
}  // namespace geoplait

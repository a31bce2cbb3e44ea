/*
 * Checks how SplitNameList cuts a byte buffer into names, and how ReadNameList reads such a list
 * from a file or from standard input. Both report failure in a problem string rather than in
 * names. The split cases run as one parameterised suite, each giving the bytes, the kind of name
 * end and the exact names expected. The other tests cover a NUL byte found in line mode and lists
 * that cannot be read.
 */
#include "name_list.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace geoplait {
namespace {

using namespace std::string_literals;
using testing::TempDir;

// One split case: name labels the generated test, bytes are split with end, and names is the exact
// result expected along with an empty problem.
struct SplitCase {
  const char* name;
  std::string bytes;
  NameEnd end;
  std::vector<std::string> names;
};

// Lets gtest print a failing case by its label instead of its bytes, some of which are not UTF-8
// or hold NUL bytes.
void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << c.name;
}

class SplitNameListTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitNameListTest, GivesEveryNameAsWritten) {
  const NameList list = SplitNameList(GetParam().bytes, GetParam().end, "list.txt");
  EXPECT_EQ(list.problem, "");
  EXPECT_EQ(list.names, GetParam().names);
}

// Bytes holding NULs use the s literal so the std::string keeps everything past the first NUL; a
// plain literal would stop there. The last argument turns each case's label into its test name.
INSTANTIATE_TEST_SUITE_P(
    Lists, SplitNameListTest,
    ::testing::Values(
        SplitCase{"Lines", "a.gpx\nb/c.gpx\n", NameEnd::kLineBreak, {"a.gpx", "b/c.gpx"}},
        SplitCase{"LastLineWithoutBreak", "a.gpx\nb.gpx", NameEnd::kLineBreak, {"a.gpx", "b.gpx"}},
        SplitCase{"EmptyLinesSkipped",
                  "\n\na.gpx\n\n\nb.gpx\n\n",
                  NameEnd::kLineBreak,
                  {"a.gpx", "b.gpx"}},
        SplitCase{
            "BlanksKept", " a b.gpx \n\t.gpx\n", NameEnd::kLineBreak, {" a b.gpx ", "\t.gpx"}},
        SplitCase{"CarriageReturnKept", "a.gpx\r\n", NameEnd::kLineBreak, {"a.gpx\r"}},
        SplitCase{"NotUtf8",
                  "\xFF\xFE.gpx\n\xC3(.gpx\n",
                  NameEnd::kLineBreak,
                  {"\xFF\xFE.gpx", "\xC3(.gpx"}},
        SplitCase{"Nothing", "", NameEnd::kLineBreak, {}},
        SplitCase{
            "NulEnded", "new\nline.gpx\0./b.gpx\0"s, NameEnd::kNul, {"new\nline.gpx", "./b.gpx"}},
        SplitCase{"NulEmptyNamesSkipped", "\0a.gpx\0\0b.gpx"s, NameEnd::kNul, {"a.gpx", "b.gpx"}},
        SplitCase{"NulLineBreaksKept", "a.gpx\n\0\n"s, NameEnd::kNul, {"a.gpx\n", "\n"}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// In line mode any NUL rejects the whole list: no names come back, and the problem names the list
// with its control byte printed as \x1B, followed by a hint to use -0.
TEST(SplitNameList, ANulByteBetweenLinesPointsToNulEndedNames) {
  const NameList list = SplitNameList("a.gpx\0b.gpx\0"s, NameEnd::kLineBreak, "list\x1B.txt");
  EXPECT_EQ(list.names, std::vector<std::string>{});
  EXPECT_EQ(list.problem,
            "list\\x1B.txt: a name holds a NUL byte; names that end in NUL bytes are read with -0");
}

TEST(ReadNameList, ReadsTheFile) {
  TempDir dir;
  const std::string list = dir.Write("list.txt", "a.gpx\nb.gpx\n");
  const NameList names = ReadNameList(list, NameEnd::kLineBreak, -1);
  EXPECT_EQ(names.problem, "");
  EXPECT_EQ(names.names, (std::vector<std::string>{"a.gpx", "b.gpx"}));
}

// A failure is reported as the path, a colon and the system's error text; "-" stands for standard
// input, which the message calls by that name.
TEST(ReadNameList, AListThatCannotBeReadIsAProblemThatNamesIt) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("folder"));
  EXPECT_EQ(ReadNameList(dir.File("missing"), NameEnd::kLineBreak, -1).problem,
            dir.File("missing") + ": No such file or directory");
  EXPECT_EQ(ReadNameList(dir.File("folder"), NameEnd::kNul, -1).problem,
            dir.File("folder") + ": Is a directory");
  // Standard input, closed here, is named so.
  EXPECT_EQ(ReadNameList("-", NameEnd::kLineBreak, -1).problem, "standard input: Bad file number");
}

}  // namespace
}  // namespace geoplait

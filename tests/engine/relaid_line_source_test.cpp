/*
 * Tests a line source that takes GPX bytes through an InputDecoder and hands them on as lines.
 * Lines already laid out keep their bytes, and lines such as those holding several elements are
 * laid out again. Ill-formed or non-GPX input is refused with EBADMSG and a detail naming the
 * physical line. ReadRelaid chains a StringByteSource, an InputDecoder and a RelaidLineSource, and
 * ReadAll drains that chain, joining the pieces of each physical line. Most tests feed the same
 * bytes in several block sizes, down to one byte, so that blocks end at many offsets, and require
 * the same lines or the same first problem each time.
 */
#include "relaid_line_source.h"

#include "input_decoder.h"
#include "string_byte_source.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace geoplait {
namespace {

using geoplait::testing::StringByteSource;
using Lines = std::vector<std::string>;

// What draining a source yields: the joined lines, and the error code and detail the source
// reports once ReadLine has returned false.
struct Read {
  Lines lines;  // the pieces of each physical line joined
  // 0 when the whole input passed; in these tests EBADMSG for refused input and EIO for a failed
  // read.
  int error = 0;
  std::string detail;
};

// Drains the source and checks each piece against the piece contract: at most kMaxPieceLength
// bytes and no '\n'. A physical line longer than a piece comes as several pieces, all but the last
// with EndsPhysicalLine false, and they are appended to one entry. A 12000-byte desc line thus
// becomes a single string, which the test of long lines relies on.
Read ReadAll(LineSource& input) {
  Read read;
  // True before the first piece, so the first piece always opens an entry and back() below never
  // runs on an empty vector.
  bool new_line = true;
  while (input.ReadLine()) {
    EXPECT_LE(input.Line().size(), kMaxPieceLength);
    EXPECT_EQ(input.Line().find('\n'), std::string_view::npos);
    if (new_line) {
      read.lines.emplace_back();
    }
    read.lines.back() += input.Line();
    // Decides whether the next piece opens a new entry or is appended to this one.
    new_line = input.EndsPhysicalLine();
  }
  // Error and detail are read only after ReadLine has returned false, when the source has finished
  // or given up.
  read.error = input.Error();
  read.detail = input.ErrorDetail();
  return read;
}

// The lines that a pass reads from an input with these bytes, handed over in blocks of the
// given size.
Read ReadRelaid(const std::string& bytes, std::size_t block_size = 128 * 1024,
                PrefixRenames renames = {}, bool first = true) {
  // Each call builds a fresh chain, so no state carries over from one block size to the next. With
  // the default block of 128 KiB, every input here comes in one block. first tells the source
  // whether it reads the first input of a merge, which decides whether entities from a file's own
  // document type are usable (see the entity test). renames maps old prefixes to new ones.
  RelaidLineSource relaid(
      std::make_unique<InputDecoder>(std::make_unique<StringByteSource>(bytes, block_size), ""),
      std::move(renames), first);
  return ReadAll(relaid);
}

// Whatever the size of the blocks the input comes in, the lines are the same.
void ExpectLines(const std::string& bytes, const Lines& expected) {
  // Blocks of 1 and 7 bytes cut units at many offsets, 64 cuts less often, and 128 KiB holds every
  // input here whole; SCOPED_TRACE names the size in any failure.
  for (const std::size_t block_size :
       {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{128 * 1024}}) {
    SCOPED_TRACE("blocks of " + std::to_string(block_size));
    const Read read = ReadRelaid(bytes, block_size);
    // The detail is streamed into the failure message, so an unexpected refusal shows its reason.
    EXPECT_EQ(read.error, 0) << read.detail;
    EXPECT_EQ(read.lines, expected);
  }
}

// The declaration used throughout; where a file has none, the source puts this one first (see the
// NoDeclaration case below).
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// A comment long enough to take what follows it past the decoder's look at an input's head,
// which hands the head on whole: after it, read blocks may end anywhere.
const std::string kPastTheHead = "<!--" + std::string(1100, 'c') + "-->";

// Nothing is laid out here, so every unit gets a line of its own. The declaration and the gpx
// start tag stand at column 0, and children go two spaces deeper per level. An element holding
// only text stays on one line with its end tag, and so does the empty trkpt pair. The root end tag
// returns to column 0.
TEST(Relayout, AWholeFileOnOneLine) {
  ExpectLines(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?><gpx version=\"1.1\" "
      "creator=\"eTrex\"><metadata><time>2020-01-01T00:00:00Z</time></metadata>"
      "<wpt lat=\"1.5\" lon=\"2.5\"><name>A</name><sym/></wpt><trk><name>ACTIVE LOG</name>"
      "<trkseg><trkpt lat=\"1\" lon=\"2\"><ele>3</ele><time>t</time></trkpt>"
      "<trkpt lat=\"4\" lon=\"5\"></trkpt></trkseg></trk></gpx>",
      {
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>",
          "<gpx version=\"1.1\" creator=\"eTrex\">",
          "  <metadata>",
          "    <time>2020-01-01T00:00:00Z</time>",
          "  </metadata>",
          "  <wpt lat=\"1.5\" lon=\"2.5\">",
          "    <name>A</name>",
          "    <sym/>",
          "  </wpt>",
          "  <trk>",
          "    <name>ACTIVE LOG</name>",
          "    <trkseg>",
          "      <trkpt lat=\"1\" lon=\"2\">",
          "        <ele>3</ele>",
          "        <time>t</time>",
          "      </trkpt>",
          "      <trkpt lat=\"4\" lon=\"5\"></trkpt>",
          "    </trkseg>",
          "  </trk>",
          "</gpx>",
      });
}

// From the expected lines: CR LF endings are dropped and the empty line stays empty. Lines with
// one unit, such as "<trkseg>" and "\t</wpt>   ", keep odd indentation and trailing blanks, and a
// text over two lines passes as is. Lines with two units are split and indented by depth. The
// trkpt tag split over two lines is joined, its line break turned into one space before the kept
// blanks. The root end tag loses its blanks.
TEST(Relayout, OnlyTheLinesNotLaidOutChange) {
  // Laid-out lines keep their bytes, indentation and all; the others are laid out again.
  ExpectLines(std::string(kDeclaration) +
                  "\r\n"
                  "<gpx creator=\"x\">\r\n"
                  "\r\n"
                  "\t<wpt lat=\"1\" lon=\"2\">\r\n"
                  "\t\t<name>A</name><sym>B</sym>\r\n"
                  "   <desc>one\r\n"
                  "two</desc>\r\n"
                  "\t</wpt>   \r\n"
                  "\t<trk><name>T</name>\r\n"
                  "<trkseg>\r\n"
                  "  <trkpt lat=\"3\"\r\n"
                  "         lon=\"4\"/>\r\n"
                  "  <!-- a note -->\r\n"
                  "</trkseg></trk>\r\n"
                  "  </gpx>  \r\n",
              {
                  kDeclaration,
                  "<gpx creator=\"x\">",
                  "",
                  "\t<wpt lat=\"1\" lon=\"2\">",
                  "    <name>A</name>",
                  "    <sym>B</sym>",
                  "   <desc>one",
                  "two</desc>",
                  "\t</wpt>   ",
                  "  <trk>",
                  "    <name>T</name>",
                  "<trkseg>",
                  "      <trkpt lat=\"3\"          lon=\"4\"/>",
                  "  <!-- a note -->",
                  "    </trkseg>",
                  "  </trk>",
                  "</gpx>",
              });
}

TEST(Relayout, TextAfterAUnitKeepsTheBlanksBeforeItWhereverABlockEnds) {
  // Blanks between units are layout, but before text they are the text's own, even where
  // a block ends between the blanks and the text. (A rename keeps every line re-laid out.)
  const std::string bytes = std::string(kDeclaration) + "\n<gpx>\n" + kPastTheHead +
                            "\n<wpt lat=\"1\" lon=\"2\">\n<name>A</name>  more > text</wpt></gpx>";
  // The two blanks before "more" stay at the head of the text's line rather than being dropped as
  // layout between units.
  const Lines expected = {kDeclaration,
                          "<gpx>",
                          kPastTheHead,
                          "<wpt lat=\"1\" lon=\"2\">",
                          "    <name>A</name>",
                          "  more > text</wpt>",
                          "</gpx>"};
  // Every block size from 1 to the whole length, so that a block ends at every offset, among them
  // between the two blanks and between the blanks and "more".
  for (std::size_t block_size = 1; block_size <= bytes.size(); ++block_size) {
    SCOPED_TRACE("blocks of " + std::to_string(block_size));
    // No name in this input has the prefix "a", so the rename changes no bytes of its own.
    const Read read = ReadRelaid(bytes, block_size, {{"a", "b"}});
    EXPECT_EQ(read.error, 0) << read.detail;
    EXPECT_EQ(read.lines, expected);
  }
}

TEST(Relayout, ReferencesAndBracketsPassAsTheyStandWhereverABlockEnds) {
  // A '&' outside comments and CDATA must begin a reference, and "]]>" ends only CDATA; the
  // comment takes the blocks past the decoder's look at the head, so that they may end inside
  // one.
  const std::string comment = "<!-- " + std::string(1100, 'c') + " & -->";
  // Each body line holds one unit and is already laid out, so it must pass byte for byte. The
  // lines hold predefined and numeric references up to "&#x1F600;", an escaped '&' inside a URL
  // and a raw '&' inside CDATA. "]]>" stands in an attribute value, and brackets in a text come
  // close to it without forming it. The ' & ' in the comment above must likewise not be refused.
  const Lines body = {
      "<wpt lat=\"1\" lon=\"2\">",
      "  <name>A &amp; B &#x3C;&#60; &lt;&gt;&quot;&apos; &#x1F600;</name>",
      "  <link href=\"x?a=1&amp;b=2\"/>",
      "  <desc><![CDATA[a & b]]></desc>",
      "  <cmt>[a] ]] ]>]</cmt>",
      "  <link href=\"x]]>\"/>",
      "</wpt>",
  };
  // bytes and expected are built side by side: each body line goes into bytes with "\n" and into
  // expected without it, so the expected lines are the input's own.
  std::string bytes = std::string(kDeclaration) + "\n<gpx>\n" + comment + "\n";
  Lines expected = {kDeclaration, "<gpx>", comment};
  for (const std::string& line : body) {
    bytes += line + "\n";
    expected.push_back(line);
  }
  bytes += "</gpx>\n";
  expected.push_back("</gpx>");
  // Every block size from 1 up, so that a block ends inside each reference, inside the CDATA and
  // inside the "]]>" of the attribute.
  for (std::size_t block_size = 1; block_size <= bytes.size(); ++block_size) {
    SCOPED_TRACE("blocks of " + std::to_string(block_size));
    const Read read = ReadRelaid(bytes, block_size);
    EXPECT_EQ(read.error, 0) << read.detail;
    EXPECT_EQ(read.lines, expected);
  }
  // Entities that a DOCTYPE declares are the file's own.
  ExpectLines(
      "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [<!ENTITY co \"Acme\">]>\n<gpx>\n"
      "<wpt lat=\"1\" lon=\"2\"><name>&co;</name></wpt>\n</gpx>\n",
      {"<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY co \"Acme\">]>", "<gpx>",
       "  <wpt lat=\"1\" lon=\"2\">", "    <name>&co;</name>", "  </wpt>", "</gpx>"});
}

// Everything before the gpx start tag is gathered into the first line; the DOCTYPE case above
// shows the same. Line breaks inside a unit become spaces, and breaks between units are dropped.
// The gpx start tag takes the next line and is joined the same way when split. A byte order mark
// stays at the front, and a missing declaration is supplied. An empty root "<gpx .../>" becomes a
// start tag and an end tag.
TEST(Relayout, TheHeadIsTheDeclarationThenTheGpxStartTag) {
  // name labels the case in SCOPED_TRACE; lines are all the lines expected, not only the head.
  struct Case {
    const char* name;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"NoDeclaration",
       "<gpx version=\"1.1\">\n<trk>\n</trk>\n</gpx>\n",
       {kDeclaration, "<gpx version=\"1.1\">", "<trk>", "</trk>", "</gpx>"}},
      {"DeclarationAndStartTagShareALineAndACommentFollows",
       "\xEF\xBB\xBF<?xml version=\"1.0\"?><gpx>\n<!-- <wpt> -->\n<wpt lat=\"1\" lon=\"2\"/>\n"
       "</gpx>",
       {"\xEF\xBB\xBF<?xml version=\"1.0\"?>", "<gpx>", "<!-- <wpt> -->",
        "<wpt lat=\"1\" lon=\"2\"/>", "</gpx>"}},
      {"StartTagOverSeveralLinesAfterAComment",
       "<?xml version=\"1.0\"?>\n<!-- made\nby hand -->\n<gpx\n  version=\"1.0\"\n"
       "  creator=\"GPSBabel\">\n<wpt lat=\"1\" lon=\"2\"/>\n</gpx>\n",
       {"<?xml version=\"1.0\"?><!-- made by hand -->",
        "<gpx   version=\"1.0\"   creator=\"GPSBabel\">", "<wpt lat=\"1\" lon=\"2\"/>", "</gpx>"}},
      {"EmptyRoot",
       "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"/>\n",
       {"<?xml version=\"1.0\"?>", "<gpx version=\"1.1\">", "</gpx>"}},
  };
  // Each case runs through all the block sizes that ExpectLines tries.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectLines(c.bytes, c.lines);
  }
}

// Whatever shares the root end tag's line or follows it, the lines end with "</gpx>" alone. End
// tags before it move to their own lines, and blanks and empty lines after it go. A missing final
// line end is accepted. NULs after a line end or after a lone CR are dropped, and so is a comment
// after the root.
TEST(Relayout, TheRootEndTagStandsAlone) {
  struct Case {
    const char* name;
    std::string bytes;
    Lines tail;  // the last lines
  } cases[] = {
      {"SharedWithOtherEndTags",
       "<trk><trkseg><trkpt lat=\"1\" lon=\"2\">\n</trkpt></trkseg></trk></gpx>",
       {"    </trkseg>", "  </trk>", "</gpx>"}},
      {"BlanksAround", "<rte/>\n  </gpx>  \n\n", {"<rte/>", "</gpx>"}},
      {"NoLineEnd", "<rte/>\n</gpx>", {"<rte/>", "</gpx>"}},
      {"NulsAfterIt", "<rte/>\n</gpx>\n" + std::string(20, '\0'), {"<rte/>", "</gpx>"}},
      {"NulsAfterALoneCr", "<rte/>\n</gpx>\r" + std::string(5, '\0') + "\n", {"<rte/>", "</gpx>"}},
      {"CommentAfterIt", "<rte/>\n</gpx><!-- end -->\n", {"<rte/>", "</gpx>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts inside an open gpx element after a laid-out head, so its bytes need only
    // close it.
    const std::string bytes = std::string(kDeclaration) + "\n<gpx>\n" + c.bytes;
    // Sizes 3 and 7 make blocks end inside "</gpx>", inside the trailing blanks and among the
    // NULs.
    for (const std::size_t block_size : {std::size_t{3}, std::size_t{7}, std::size_t{128 * 1024}}) {
      const Read read = ReadRelaid(bytes, block_size);
      EXPECT_EQ(read.error, 0) << read.detail;
      // ASSERT stops the case before the iterator arithmetic below could step before begin().
      ASSERT_GE(read.lines.size(), c.tail.size());
      // Compares only the last c.tail.size() lines, the ones each case is about.
      EXPECT_EQ(
          Lines(read.lines.end() - static_cast<std::ptrdiff_t>(c.tail.size()), read.lines.end()),
          c.tail);
    }
  }
}

// The start tags of bounds, wpt, rtept and trkpt have their attributes rewritten into one form.
// Each value goes into double quotes, with one blank between attributes and none around '='. A '"'
// inside a single-quoted value is written "&quot;", as in maxlon. The tag inside extensions keeps
// its single quotes, and the text "it's" is untouched.
TEST(Relayout, PointAndBoundsTagsGetTheirValuesAsTheBoundsScanReadsThem) {
  ExpectLines(std::string(kDeclaration) +
                  "\n<gpx>\n"
                  "<metadata><bounds minlat='1' minlon = \"2\"\tmaxlat='3' maxlon='4\"5'/>"
                  "</metadata>\n"
                  "<wpt\tlat='1' lon='2'><name>it's</name></wpt>\n"
                  "<rte><rtept lat = \"5\" lon=\"6\"/></rte>\n"
                  "<trk><trkseg><trkpt lat=\"7\" lon='8'/></trkseg></trk>\n"
                  "<extensions><x:a xmlns:x='urn:x' b='c'/></extensions>\n"
                  "</gpx>\n",
              {
                  kDeclaration,
                  "<gpx>",
                  "  <metadata>",
                  "    <bounds minlat=\"1\" minlon=\"2\" maxlat=\"3\" maxlon=\"4&quot;5\"/>",
                  "  </metadata>",
                  "  <wpt lat=\"1\" lon=\"2\">",
                  "    <name>it's</name>",
                  "  </wpt>",
                  "  <rte>",
                  "    <rtept lat=\"5\" lon=\"6\"/>",
                  "  </rte>",
                  "  <trk>",
                  "    <trkseg>",
                  "      <trkpt lat=\"7\" lon=\"8\"/>",
                  "    </trkseg>",
                  "  </trk>",
                  "  <extensions>",
                  "    <x:a xmlns:x='urn:x' b='c'/>",
                  "  </extensions>",
                  "</gpx>",
              });
}

// Each of CR LF, a lone CR and CR CR LF ends exactly one line, so "a\r\r\nb" gives "<desc>a" then
// "b" with no empty line between them. Line ends are not part of what is handed on.
TEST(Relayout, LineEndsOfEveryKind) {
  // CR LF, a CR alone (old Macintosh files), and the CR CR LF that some writers put in texts.
  ExpectLines(std::string(kDeclaration) +
                  "\r<gpx>\r<wpt lat=\"1\" lon=\"2\">\r<desc>a\r\r\nb\rc</desc>\r</wpt>\r\n"
                  "<trk>\r\n</trk>\r</gpx>\r",
              {kDeclaration, "<gpx>", "<wpt lat=\"1\" lon=\"2\">", "<desc>a", "b", "c</desc>",
               "</wpt>", "<trk>", "</trk>", "</gpx>"});
}

// The '>' in an attribute value and in CDATA ends no tag. The comment and the processing
// instruction get lines of their own with their bytes, and the desc text keeps its line break.
// Only the CDATA holding "<wpt lat=..." is split after its '<' into two sections that carry the
// same character data. "<wpt>" without attributes and "<trk>" in the comment stay whole.
TEST(Relayout, CommentsAndCDataKeepTheirBytesButForWhatLooksLikeAPoint) {
  ExpectLines(std::string(kDeclaration) +
                  "<gpx creator=\"a > b\"><metadata><name><![CDATA[x < y > z]]></name>"
                  "<desc>line one\nline two &amp; <![CDATA[<b>]]></desc></metadata>\n"
                  "<!-- <trk> is no track --><wpt lat=\"1\" lon=\"2\"><?pi x?>"
                  "<name><![CDATA[<wpt>]]></name><cmt><![CDATA[<wpt lat=\"3\">]]></cmt></wpt>"
                  "</gpx>\n",
              {
                  kDeclaration,
                  "<gpx creator=\"a > b\">",
                  "  <metadata>",
                  "    <name><![CDATA[x < y > z]]></name>",
                  "    <desc>line one",
                  "line two &amp; <![CDATA[<b>]]></desc>",
                  "  </metadata>",
                  "  <!-- <trk> is no track -->",
                  "  <wpt lat=\"1\" lon=\"2\">",
                  "    <?pi x?>",
                  "    <name><![CDATA[<wpt>]]></name>",
                  "    <cmt><![CDATA[<]]><![CDATA[wpt lat=\"3\">]]></cmt>",
                  "  </wpt>",
                  "</gpx>",
              });
}

// Read in blocks of 64 bytes, with the prefix tp renamed to tp2. The prefix changes in element
// names, in attribute names and in the xmlns:tp declaration inside the body. Blanks, quotes and
// indentation on those lines stay. tpx, which only begins with "tp", is left alone, and the
// declaration on the gpx start tag keeps its name.
TEST(Relayout, RenamedPrefixesChangeOnlyTheirNames) {
  const Read read =
      ReadRelaid(std::string(kDeclaration) +
                     "\n<gpx xmlns:tp=\"http://v2\">\n"
                     "  <trkpt lat=\"1\" lon=\"2\"><extensions>"
                     "<tp:TrackPointExtension><tp:hr>90</tp:hr>"
                     "</tp:TrackPointExtension></extensions></trkpt>\n"
                     "    <tp:cad  tp:unit='rpm'>80</tp:cad>\n"
                     "    <tpx:cad xmlns:tpx=\"urn:x\" xmlns:tp=\"http://v2\">80</tpx:cad>\n"
                     "</gpx>\n",
                 64, {{"tp", "tp2"}});
  EXPECT_EQ(read.error, 0) << read.detail;
  EXPECT_EQ(read.lines, (Lines{
                            kDeclaration,
                            "<gpx xmlns:tp=\"http://v2\">",
                            "  <trkpt lat=\"1\" lon=\"2\">",
                            "    <extensions>",
                            "      <tp2:TrackPointExtension>",
                            "        <tp2:hr>90</tp2:hr>",
                            "      </tp2:TrackPointExtension>",
                            "    </extensions>",
                            "  </trkpt>",
                            "    <tp2:cad  tp2:unit='rpm'>80</tp2:cad>",
                            "    <tpx:cad xmlns:tpx=\"urn:x\" xmlns:tp2=\"http://v2\">80</tpx:cad>",
                            "</gpx>",
                        }));
}

// As generic XML libraries write GPX: the elements with a prefix of the GPX namespace, which the
// passes would not know.
TEST(Relayout, PrefixesOfTheGpxNamespaceAreDroppedFromElementNames) {
  // For a root prefixed with the GPX namespace, the prefix is dropped from each element in that
  // namespace. A default declaration of that namespace is put first on the gpx start tag, and the
  // declarations already there stay. Elements of another namespace (ns1) keep their prefix, and
  // "<ns0:trk >" keeps its blank. In the second case the "<g:wpt .../>" line loses only its prefix
  // and stays at column 0 as a laid-out line.
  struct Case {
    const char* name;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"PrefixedRoot",
       std::string(kDeclaration) +
           "\n<ns0:gpx xmlns:ns0=\"http://www.topografix.com/GPX/1/1\" "
           "xmlns:ns1=\"http://x\"><ns0:trk ><ns0:trkseg><ns0:trkpt lat='1' lon=\"2\">"
           "<ns1:hr ns1:u=\"b\">9</ns1:hr></ns0:trkpt></ns0:trkseg></ns0:trk></ns0:gpx>",
       {kDeclaration,
        "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" "
        "xmlns:ns0=\"http://www.topografix.com/GPX/1/1\" xmlns:ns1=\"http://x\">",
        "  <trk >", "    <trkseg>", "      <trkpt lat=\"1\" lon=\"2\">",
        "        <ns1:hr ns1:u=\"b\">9</ns1:hr>", "      </trkpt>", "    </trkseg>", "  </trk>",
        "</gpx>"}},
      {"SecondPrefixBesideTheDefault",
       std::string(kDeclaration) +
           "\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" "
           "xmlns:g=\"http://www.topografix.com/GPX/1/1\">\n<g:wpt lat=\"1\" lon=\"2\"/>\n"
           "<wpt lat=\"3\" lon=\"4\"><g:name>a</g:name></wpt>\n</gpx>\n",
       {kDeclaration,
        "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" "
        "xmlns:g=\"http://www.topografix.com/GPX/1/1\">",
        "<wpt lat=\"1\" lon=\"2\"/>", "  <wpt lat=\"3\" lon=\"4\">", "    <name>a</name>",
        "  </wpt>", "</gpx>"}},
  };
  // Each case runs through all the block sizes that ExpectLines tries.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectLines(c.bytes, c.lines);
  }
}

// A 12000-byte text inside one desc element; the whole file is a single line, so the source must
// hand that element's line on in pieces.
TEST(Relayout, ALineLongerThanAPieceComesInPieces) {
  const std::string desc(12000, 'd');
  const Read read = ReadRelaid(std::string(kDeclaration) + "<gpx><wpt lat=\"1\" lon=\"2\"><desc>" +
                               desc + "</desc></wpt></gpx>");
  // The declaration, gpx, wpt, desc, the wpt end tag and the gpx end tag; desc, the fourth entry,
  // must come back whole once ReadAll joins its pieces, indented for depth 2.
  ASSERT_EQ(read.lines.size(), 6u);
  EXPECT_EQ(read.lines[3], "    <desc>" + desc + "</desc>");
}

TEST(Relayout, RefusesWhatIsNotWellFormedOrNotGpx) {
  const std::string head = std::string(kDeclaration) + "<gpx>";
  struct Case {
    std::string bytes;
    std::string detail;
  } cases[] = {
      {head + "<trk>\n<trkseg>\n",
       "Line 2 of this file is not well-formed XML: the file ends before the <trkseg> element is "
       "closed."},
      {head + "\n<trk>\n  <trkseg>\n</trk>\n",
       "Line 4 of this file is not well-formed XML: the end tag </trk> closes <trkseg>."},
      {head + "<trk></trkseg></gpx>",
       "Line 1 of this file is not well-formed XML: the end tag </trkseg> closes <trk>."},
      {head + "</gpx>\n\nmore",
       "Line 3 of this file is not well-formed XML: something stands after the end of the <gpx> "
       "element."},
      {std::string(kDeclaration) + "\n x<gpx><a/><b/></gpx>",
       "Line 2 of this file is not well-formed XML: text stands before the first element."},
      {head + "<trk>\n<!-- open\n",
       "Line 2 of this file is not well-formed XML: the file ends inside markup."},
      {head + "\n<wpt lat=\"1\" lon=\"2\">\n<name>a\x0b</name>\n</wpt></gpx>",
       "Line 3 of this file holds the control character U+000B, which XML does not allow."},
      {head + "\n<name>a" + std::string(1, '\0') + "</name>\n</gpx>",
       "Line 2 of this file holds the control character U+0000, which XML does not allow."},
      {head + "\n<trkpt lat=\"1\" lon=\"<2\"/>\n</gpx>",
       "Line 2 of this file is not well-formed XML: a '<' stands in an attribute value."},
      {head + "</gpx>\n<!-- a\r" + std::string(4, '\0') + " -->",
       "Line 3 of this file holds the control character U+0000, which XML does not allow."},
      {head + "\n<!-- a -- b -->\n</gpx>",
       "Line 2 of this file is not well-formed XML: a comment holds \"--\" before its end."},
      {head + "\n<!-- ---->\n</gpx>",
       "Line 2 of this file is not well-formed XML: a comment holds \"--\" before its end."},
      // Before an end that never comes.
      {head + "\n<!-- a -- b\n",
       "Line 2 of this file is not well-formed XML: a comment holds \"--\" before its end."},
      {head + "\n<wpt lat=\"1\" lon=\"2\"><name>Fish & Chips</name></wpt>\n</gpx>",
       "Line 2 of this file is not well-formed XML: a \"&\" does not begin a reference that XML "
       "knows, such as \"&amp;\"."},
      {head + "\n<wpt lat=\"1\" lon=\"2\">\n<desc>caf&eacute;</desc>\n</wpt>\n</gpx>",
       "Line 3 of this file is not well-formed XML: a \"&\" does not begin a reference that XML "
       "knows, such as \"&amp;\"."},
      {head + "\n<wpt lat=\"1\" lon=\"2\">\n<link href=\"x?a=1&b=2\"/>\n</wpt>\n</gpx>",
       "Line 3 of this file is not well-formed XML: a \"&\" does not begin a reference that XML "
       "knows, such as \"&amp;\"."},
      {head + "\n<wpt lat=\"1\" lon=\"2\"><name>&#1;&#x110000;</name></wpt>\n</gpx>",
       "Line 2 of this file is not well-formed XML: a \"&\" does not begin a reference that XML "
       "knows, such as \"&amp;\"."},
      {head + "<?" + std::string(1100, 'p') + " x?></gpx>",
       "Line 1 of this file holds a processing instruction whose name is longer than 1024 "
       "bytes, more than the merge takes."},
      {head + "<?" + std::string(1100, 'p') + "<x\n?></gpx>",
       "Line 1 of this file holds a processing instruction whose name is longer than 1024 "
       "bytes, more than the merge takes."},
      {head + "\n<?a=b " + std::string(5000, 'p') + "\n?></gpx>",
       "Line 2 of this file is not well-formed XML: a processing instruction does not begin "
       "with a name."},
      {head + "<?<wpt?></gpx>",
       "Line 1 of this file is not well-formed XML: a processing instruction does not begin "
       "with a name."},
      {head + "\n<trk>\n<gpx>\n</gpx>\n</trk>\n</gpx>\n",
       "Line 3 of this file holds a gpx element inside the gpx element, which a GPX file cannot "
       "have."},
      {std::string(kDeclaration) + "\n<kml><Document/></kml>",
       "This file is not a GPX file: its root element is <kml>, not <gpx>."},
      // Unprefixed, its elements would be in the other namespace.
      {std::string(kDeclaration) +
           "\n<g:gpx xmlns:g=\"http://www.topografix.com/GPX/1/1\" xmlns=\"urn:x\"></g:gpx>",
       "This file is not a GPX file: its root element is <g:gpx>, not <gpx>."},
      {"", "Line 1 of this file is not well-formed XML: the file holds no element."},
      // What a reader of namespaces refuses, laid out or not.
      {head + "\n<wpt lat=\"1\" lat=\"2\" lon=\"3\"/>\n</gpx>",
       "Line 2 of this file is not well-formed XML: the attribute lat stands twice in <wpt>."},
      {head + "<wpt lat=\"1\" lon=\"2\" lat=\"3\"/></gpx>",
       "Line 1 of this file is not well-formed XML: the attribute lat stands twice in <wpt>."},
      {head + "\n<wpt lat=\"1\" lon=\"2\">\n<q:x/>\n</wpt>\n</gpx>",
       "Line 3 of this file is not well-formed XML: the prefix \"q\" of <q:x> is bound to no "
       "namespace."},
      {head + "\n<wpt lat=\"1\" lon=\"2\">\n<x q:a=\"1\"/>\n</wpt>\n</gpx>",
       "Line 3 of this file is not well-formed XML: the prefix \"q\" of the attribute q:a is "
       "bound to no namespace."},
      {head + "<wpt lat=\"1\" lon=\"2\"><x xmlns:a=\"urn:u\" xmlns:b=\"urn:u\" a:k=\"1\" "
              "b:k=\"2\"/></wpt></gpx>",
       "Line 1 of this file is not well-formed XML: two attributes of <x> are k of \"urn:u\"."},
      {head + "<wpt lat=\"1\" lon=\"2\"><x xmlns:p=\"\"/></wpt></gpx>",
       "Line 1 of this file is not well-formed XML: the prefix \"p\" is declared with no "
       "namespace."},
      {head + "<wpt lat=\"1\" lon=\"2\"><x xmlns:xml=\"urn:u\"/></wpt></gpx>",
       "Line 1 of this file is not well-formed XML: the prefix \"xml\" is declared for "
       "\"urn:u\", which XML reserves otherwise."},
      // Out of the scope of the element that declared it, a prefix is bound no more, also
      // on lines of a shape seen while it was.
      {head +
           "\n<wpt lat=\"1\" lon=\"2\">\n  <extensions xmlns:p=\"urn:p\">\n    <p:x>1</p:x>\n"
           "    <p:x>2</p:x>\n  </extensions>\n  <extensions>\n    <p:x>3</p:x>\n" +
           std::string(200, '\n'),
       "Line 8 of this file is not well-formed XML: the prefix \"p\" of <p:x> is bound to no "
       "namespace."},
      {head +
           "\n<wpt lat=\"1\" lon=\"2\">\n  <extensions xmlns:p=\"urn:p\">\n    <x p:a=\"1\"/>\n"
           "    <x p:a=\"2\"/>\n  </extensions>\n  <extensions>\n    <x p:a=\"2\"/>\n" +
           std::string(200, '\n'),
       "Line 8 of this file is not well-formed XML: the prefix \"p\" of the attribute p:a is "
       "bound to no namespace."},
      {head +
           "\n<wpt lat=\"1\" lon=\"2\">\n  <extensions xmlns:p=\"urn:p\" xmlns:q=\"urn:q\">\n"
           "    <x p:a=\"1\" q:a=\"2\"/>\n    <x p:a=\"1\" q:a=\"2\"/>\n    <y xmlns:q=\"urn:p\">\n"
           "    <x p:a=\"1\" q:a=\"2\"/>\n" +
           std::string(200, '\n'),
       "Line 7 of this file is not well-formed XML: two attributes of <x> are a of \"urn:p\"."},
      // The declaration that the merged file takes from its first input, as readers read it.
      {"<?xml encoding=\"UTF-8\" version=\"1.0\"?>\n<gpx/>",
       "Line 1 of this file is not well-formed XML: the XML declaration does not give a "
       "version, an encoding name and a standalone flag as XML writes them."},
      {"<?xml version=\"1.0\" encoding=\"\" standalone=\"maybe\"?>\n<gpx/>",
       "Line 1 of this file is not well-formed XML: the XML declaration does not give a "
       "version, an encoding name and a standalone flag as XML writes them."},
      // Long content comes in pieces, and is judged alike in each of them.
      {head + "\n<!--" + std::string(5000, 'c') + "\n" + std::string(5000, 'c') + " -- -->",
       "Line 3 of this file is not well-formed XML: a comment holds \"--\" before its end."},
      // What is held whole, and the stack of open elements, have a limit.
      {head + "\n<wpt lat=\"1\" lon=\"2\" x=\"" + std::string(70000, 'x') + "\"/>\n</gpx>",
       "Line 2 of this file holds a tag longer than 65536 bytes, more than the merge takes."},
      {std::string(kDeclaration) + "\n<!DOCTYPE gpx [" + std::string(70000, ' ') + "]><gpx/>",
       "Line 2 of this file holds a document type longer than 65536 bytes, more than the merge "
       "takes."},
      {std::string(kDeclaration) + "\n<!-- " + std::string(300000, 'c') + " --><gpx/>",
       "Line 2 of this file holds more than 262144 bytes before the gpx element, more than the "
       "merge takes."},
      {head + "\n" +
           [] {
             // Builds 5000 nested "<a>" start tags on one line, beyond the depth of 4096 that the
             // detail names.
             std::string deep;
             for (int i = 0; i < 5000; ++i) {
               deep += "<a>";
             }
             return deep;
           }(),
       "Line 2 of this file nests elements more than 4096 deep, more than the merge takes."},
      {head + "\n<" + std::string(40000, 'a') + ">\n<" + std::string(30000, 'b') + ">",
       "Line 3 of this file has elements open whose long names take more than 65536 bytes, more "
       "than the merge takes."},
      {head + "\n<extensions xmlns:a=\"urn:" + std::string(300, 'a') + "\"></extensions></gpx>",
       "Line 2 of this file declares namespaces in more than 256 bytes on the extensions of the "
       "gpx element, which each of their children would have to repeat in the merged file."},
  };
  // SCOPED_TRACE shows the input bytes, since the cases carry no names.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    // Blocks of 5 bytes cut every case many times; the whole block checks the same refusal with
    // nothing cut.
    for (const std::size_t block_size : {std::size_t{5}, std::size_t{128 * 1024}}) {
      const Read read = ReadRelaid(c.bytes, block_size);
      // Each case is refused with EBADMSG and exactly its detail, whose line number counts
      // physical lines from 1.
      EXPECT_EQ(read.error, EBADMSG);
      EXPECT_EQ(read.detail, c.detail);
    }
  }
}

// Each of the four contents runs past 9000 bytes. The comment holds "<bounds x", a text that looks
// like the start of a bounds tag, and in the expected line the guard has turned its '<' into
// "&lt;".
TEST(Relayout, LongCommentsCDataInstructionsAndTextsPassInPiecesWhereverABlockEnds) {
  // Each holds what a piece must not cut: a text that the guard breaks up, and a closer.
  const std::string comment = std::string(4090, 'c') + "<bounds x" + std::string(5000, 'd');
  // "]]]" comes close to the closer "]]>" without being it, so the section must not end there.
  const std::string cdata = std::string(4094, 'e') + "]]]" + std::string(5000, 'f');
  const std::string instruction = std::string(4094, 'p') + "??" + std::string(5000, 'q');
  // A plain text of 12000 bytes, longer than one piece as the test of long lines shows.
  const std::string text = std::string(12000, 't');
  // Apart from the guarded comment, each line passes byte for byte at column 0, and through
  // ExpectLines at every block size.
  ExpectLines(
      std::string(kDeclaration) + "\n<gpx>\n<wpt lat=\"1\" lon=\"2\">\n<!--" + comment +
          "-->\n<desc><![CDATA[" + cdata + "]]></desc>\n<?app " + instruction + "?>\n<cmt>" + text +
          "</cmt>\n</wpt>\n</gpx>\n",
      {
          kDeclaration,
          "<gpx>",
          "<wpt lat=\"1\" lon=\"2\">",
          // Changed by the guard, it is indented as made.
          "    <!--" + std::string(4090, 'c') + "&lt;bounds x" + std::string(5000, 'd') + "-->",
          "<desc><![CDATA[" + cdata + "]]></desc>",
          "<?app " + instruction + "?>",
          "<cmt>" + text + "</cmt>",
          "</wpt>",
          "</gpx>",
      });
}

// Delivers one block, then fails as a read of a damaged medium does.
class FailingByteSource final : public ByteSource {
 public:
  // The first call hands over the first 38 bytes of block_; every later call hands over an empty
  // span.
  std::span<char> Read() override {
    if (reads_++ == 0) {
      return {block_.data(), 38};
    }
    return {};
  }
  // EIO appears only once a second Read has come back empty, so the source meets a failed read
  // rather than an end of input.
  int Error() const override { return reads_ > 1 ? EIO : 0; }

 private:
  int reads_ = 0;
  // The 38 bytes delivered leave two trk elements open, so the input would also be refused as XML;
  // the last test shows that the read error is what gets told.
  std::string block_ = "<?xml version=\"1.0\"?><gpx><trk>\n<trk>" + std::string(64, ' ');
};

// In each case the first problem stands before a later one in the same text, comment or line, and
// the detail must name the first one at every block size.
TEST(Relayout, TheFirstProblemIsToldAlikeWhereverABlockEnds) {
  const struct {
    std::string bytes;
    std::string detail;
  } cases[] = {
      {std::string(kDeclaration) + "\n<gpx>" + kPastTheHead +
           "\n<wpt lat=\"1\" lon=\"2\">\n"
           "<name>ab  &bogus; cd</name>\n</wpt>\n</gpx>\n",
       "Line 4 of this file is not well-formed XML: a \"&\" does not begin a reference that XML "
       "knows, such as \"&amp;\"."},
      // The first problem counts, though the decoder may see the later one first.
      {std::string(kDeclaration) + "\n<gpx>" + kPastTheHead +
           "\n<wpt lat=\"1\" lon=\"2\">\n"
           "<name>  &  x\xFF</name>\n</wpt>\n</gpx>\n",
       "Line 4 of this file is not well-formed XML: a \"&\" does not begin a reference that XML "
       "knows, such as \"&amp;\"."},
      {std::string(kDeclaration) + "\n<gpx>" + kPastTheHead +
           "\n<wpt lat=\"1\" lon=\"2\">\n"
           "<name>a ] ]]]> b</name>\n</wpt>\n</gpx>\n",
       "Line 4 of this file is not well-formed XML: a text holds \"]]>\", which ends no CDATA "
       "section."},
      // Of a "]]>" and a bad "&" in one text, the first.
      {std::string(kDeclaration) + "\n<gpx>" + kPastTheHead +
           "\n<wpt lat=\"1\" lon=\"2\">\n"
           "<name>a ]]> b & c</name>\n</wpt>\n</gpx>\n",
       "Line 4 of this file is not well-formed XML: a text holds \"]]>\", which ends no CDATA "
       "section."},
      {std::string(kDeclaration) + "\n<gpx>" + kPastTheHead +
           "\n<wpt lat=\"1\" lon=\"2\">\n"
           "<name>a & b ]]> c</name>\n</wpt>\n</gpx>\n",
       "Line 4 of this file is not well-formed XML: a \"&\" does not begin a reference that XML "
       "knows, such as \"&amp;\"."},
      // A comment is checked in pieces: the part held is checked before what follows it.
      {std::string(kDeclaration) + "\n<gpx>" + kPastTheHead +
           "\n<wpt lat=\"1\" lon=\"2\">\n<!-- a -- b\n\x01 -->\n</wpt>\n</gpx>\n",
       "Line 4 of this file is not well-formed XML: a comment holds \"--\" before its end."},
      {std::string(kDeclaration) + "\n<gpx>" + kPastTheHead +
           "\n<wpt lat=\"1\" lon=\"2\">\n<!-- a -- b\n\xFF -->\n</wpt>\n</gpx>\n",
       "Line 4 of this file is not well-formed XML: a comment holds \"--\" before its end."},
      // Text before the root is refused for itself, before its reference is looked at.
      {std::string(kDeclaration) + kPastTheHead + "\n  ab &x; <gpx/>\n",
       "Line 2 of this file is not well-formed XML: text stands before the first element."},
  };
  for (const auto& c : cases) {
    // Block sizes 1, 4, 7 and so on up to the whole input, stepping by 3, so that blocks end at
    // many offsets without trying every size.
    for (std::size_t block_size = 1; block_size <= c.bytes.size(); block_size += 3) {
      SCOPED_TRACE("blocks of " + std::to_string(block_size));
      const Read read = ReadRelaid(c.bytes, block_size);
      EXPECT_EQ(read.error, EBADMSG);
      EXPECT_EQ(read.detail, c.detail);
    }
  }
}

TEST(Relayout, EntitiesAreUsedOnlyWhereTheMergedFileCarriesTheirPlainDeclarations) {
  const auto file = [](const std::string& subset, const std::string& body) {
    return std::string(kDeclaration) + "\n" + kPastTheHead + "\n<!DOCTYPE gpx" + subset +
           ">\n<gpx>\n<wpt lat=\"1\" lon=\"2\">\n" + body + "\n</wpt>\n</gpx>\n";
  };
  // The common start of the details that name the body's line.
  const std::string by_line_6 = "Line 6 of this file ";
  const struct {
    std::string bytes;
    // Whether the file is read as the first input; in these cases entities from its own document
    // type are accepted only then.
    bool first;
    std::string detail;  // empty where the file is read
  } cases[] = {
      {file(" [<!ENTITY co \"Acme &amp; Co &#169;\"><!ENTITY by \"&co; GPS\">]",
            "<name>&by;</name><link href=\"x?&co;\"/>"),
       true, ""},
      // Quotes, brackets and '>' in comments, instructions and values end nothing.
      {file(" [\n<!-- it's ]> -->\n<?note a ]>?>\n<!ENTITY q \"]>\">\n<!ATTLIST wpt k CDATA "
            "#IMPLIED>\n]",
            "<name>&q;</name>"),
       true, ""},
      // An external subset may declare what the file uses, and goes into the merged file.
      {file(" SYSTEM \"gpx.dtd\"", "<name>&co;</name>"), true, ""},
      {file(" [<!ENTITY co \"Acme\">]", "<name>&co;</name>"), false,
       by_line_6 + "uses the entity \"co\", which its document type declares: the merged file "
                   "carries the document type of the first file alone."},
      {file(" SYSTEM \"gpx.dtd\"", "<name>&co;</name>"), false,
       by_line_6 + "uses the entity \"co\", which its document type declares: the merged file "
                   "carries the document type of the first file alone."},
      {file(" [<!ENTITY co \"Acme\">]", "<name>&cp;</name>"), true,
       by_line_6 + "is not well-formed XML: the entity \"cp\" is used but its document type "
                   "does not declare it."},
      {file(" [<!ENTITY lt2 \"&#60;\">]", "<link href=\"&lt2;\"/>"), true,
       by_line_6 + "uses the entity \"lt2\", whose text holds markup, which the merge does not "
                   "read."},
      {file(" [<!ENTITY b \"<b>x</b>\"><!ENTITY c \"&b;\">]", "<name>&c;</name>"), true,
       by_line_6 + "uses the entity \"c\", whose text holds markup, which the merge does not "
                   "read."},
      {file(" [<!ENTITY f SYSTEM \"f.xml\">]", "<name>&f;</name>"), true,
       by_line_6 + "uses the external entity \"f\", a file of its own, which the merged file "
                   "could not find."},
      {file(" [<!NOTATION png SYSTEM \"png\"><!ENTITY i SYSTEM \"i.png\" NDATA png>]",
            "<name>&i;</name>"),
       true, by_line_6 + "is not well-formed XML: the unparsed entity \"i\" is used as text."},
      {file(" [<!ATTLIST wpt sym CDATA \"Flag\">]", "<name>a</name>"), false,
       "Line 3 of this file gives attributes values of their own in its document type, which "
       "the merged file would lose: it carries the document type of the first file alone."},
      // What no XML reader takes in a document type.
      {file(" [\n<!ENTITY e \"a%b;\">]", "<name>a</name>"), true,
       "Line 4 of this file is not well-formed XML: a parameter entity is referenced inside a "
       "declaration in the internal subset."},
      {file(" [<!ELEMENT gpx ANY> gpx]", "<name>a</name>"), true,
       "Line 3 of this file is not well-formed XML: the internal subset of the document type "
       "holds something that is no declaration."},
      {file(" [<!ENTITY e \"&bogus\">]", "<name>a</name>"), true,
       "Line 3 of this file is not well-formed XML: an entity value holds a \"&\" that begins "
       "no reference."},
      {file(" [<!-- a -- b -->]", "<name>a</name>"), true,
       "Line 3 of this file is not well-formed XML: a comment holds \"--\" before its end."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    for (const std::size_t block_size : {std::size_t{5}, std::size_t{128 * 1024}}) {
      // Passes no renames and the case's first flag.
      const Read read = ReadRelaid(c.bytes, block_size, {}, c.first);
      // 0 for the cases that are read through, EBADMSG for the others.
      EXPECT_EQ(read.error, c.detail.empty() ? 0 : EBADMSG);
      EXPECT_EQ(read.detail, c.detail);
    }
  }
}

// The input ends with two blanks after "<trk>\n", which make a fourth line of their own, and the
// detail names that line. Blocks of 1 to 3 bytes end among those blanks.
TEST(Relayout, BlanksThatEndTheFileCountAsItsLastLineWhereverABlockEnds) {
  const std::string bytes = "<?xml version=\"1.0\"?>\n<gpx>" + kPastTheHead + "\n<trk>\n  ";
  for (const std::size_t block_size :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{128 * 1024}}) {
    SCOPED_TRACE("blocks of " + std::to_string(block_size));
    const Read read = ReadRelaid(bytes, block_size);
    EXPECT_EQ(read.error, EBADMSG);
    EXPECT_EQ(read.detail,
              "Line 4 of this file is not well-formed XML: the file ends before the <trk> "
              "element is closed.");
  }
}

// Built with no renames over FailingByteSource. The failed read surfaces as EIO with an empty
// detail, not as EBADMSG for the elements left open.
TEST(Relayout, AReadErrorIsToldAsSuchNotAsBadXml) {
  RelaidLineSource relaid(std::make_unique<InputDecoder>(std::make_unique<FailingByteSource>(), ""),
                          {});
  const Read read = ReadAll(relaid);
  EXPECT_EQ(read.error, EIO);
  EXPECT_EQ(read.detail, "");
}

}  // namespace
}  // namespace geoplait

// Merges of inputs in other layouts than one element per line, checked with a real XML
// parser (xmllint).
#include "line_source.h"
#include "merge_engine.h"
#include "recording_host.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace geoplait {
namespace {

using geoplait::testing::Box;
using geoplait::testing::ReadFileBytes;
using geoplait::testing::RecordedMessage;
using geoplait::testing::RecordingHost;
using geoplait::testing::TempDir;

// What a command prints on stdout and stderr, and whether it exited with 0.
struct Ran {
  // True only when pclose reports a zero status, that is, when the shell command ran and exited
  // with code 0.
  bool ok;
  std::string output;
};

// Runs the command through the shell and reads the whole pipe until fread returns 0. ok comes from
// the exit status. If popen fails, a non-fatal gtest failure is recorded and the result stays
// {false, ""}.
Ran Run(const std::string& command) {
  Ran ran{false, ""};
  // Appending " 2>&1" folds stderr into the captured text, so xmllint's diagnostics end up in
  // output, where IsWellFormed and the failure messages can see them.
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return ran;
  }
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    ran.output.append(buffer, n);
  }
  // pclose gives the child's wait status, which is zero only for a normal exit with code 0.
  ran.ok = pclose(pipe) == 0;
  return ran;
}

// Well-formed and namespace-well-formed: xmllint exits with 0 and has nothing to say.
::testing::AssertionResult IsWellFormed(const std::string& path) {
  // --noout stops xmllint from echoing the document, so any text left in the output is a
  // complaint.
  const Ran ran = Run("xmllint --noout '" + path + "'");
  // A non-zero exit or any printed diagnostic counts as a failure. The diagnostic text becomes the
  // assertion message.
  if (ran.ok && ran.output.empty()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << ran.output;
}

// Counts by local-name() so prefixed and unprefixed elements count alike: ns0:trk and trk both
// count as "trk". The XPath count() result is printed as a bare number and parsed with std::stoi.
// When xmllint fails, an EXPECT has already recorded the output, and -1 is returned.
int CountElements(const std::string& path, const std::string& local_name) {
  const Ran ran =
      Run("xmllint --xpath 'count(//*[local-name()=\"" + local_name + "\"])' '" + path + "'");
  EXPECT_TRUE(ran.ok) << ran.output;
  // Examples: xmllint printing "3" yields 3, and a failed run yields -1 without parsing.
  return ran.ok ? std::stoi(ran.output) : -1;
}

// One merge's outcome. bytes is filled only when the merge completed. messages holds what the
// recording host was asked to show.
struct Merged {
  bool complete;
  std::string bytes;
  std::vector<RecordedMessage> messages;
  std::string path;
};

// Every call writes to the same merged.gpx in dir, so a caller keeps the returned bytes and reads
// the file through path before the next Merge overwrites it.
Merged Merge(const TempDir& dir, std::vector<std::string> inputs, bool relayout = true) {
  RecordingHost host;
  host.entries = std::move(inputs);
  host.output_path = dir.File("merged.gpx");
  // Clears the result of an earlier call, so a failed merge cannot leave old bytes at path. The
  // call's result is ignored, since the file may not exist yet.
  std::remove(host.output_path->c_str());
  MergeOptions options;
  options.relayout = relayout;
  MergeEngine engine(host, options);
  Merged merged;
  // The engine's return value is taken as whether the merged file was completed.
  merged.complete = engine.CmMergeFiles();
  merged.messages = host.messages;
  merged.path = *host.output_path;
  if (merged.complete) {
    merged.bytes = ReadFileBytes(merged.path);
  }
  return merged;
}

// The layout the passes rely on, as MapSource writes it.
constexpr const char* kMapSource =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\r\n"
    "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" creator=\"MapSource 6.16.3\" "
    "version=\"1.1\" "
    "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n"
    "\r\n"
    "  <metadata>\r\n"
    "    <bounds maxlat=\"47.5\" maxlon=\"8.25\" minlat=\"46.75\" minlon=\"7.5\"/>\r\n"
    "  </metadata>\r\n"
    "\r\n"
    "  <wpt lat=\"47.0\" lon=\"8.0\">\r\n"
    "    <name>HOME</name>\r\n"
    "  </wpt>\r\n"
    "  <wpt lat=\"47.1\" lon=\"8.1\">\r\n"
    "    <name>WORK</name>\r\n"
    "  </wpt>\r\n"
    "\r\n"
    "  <trk>\r\n"
    "    <name>ACTIVE LOG</name>\r\n"
    "    <trkseg>\r\n"
    "      <trkpt lat=\"47.2\" lon=\"8.2\">\r\n"
    "        <ele>500.0</ele>\r\n"
    "        <extensions>\r\n"
    "          <gpxtpx:TrackPointExtension>\r\n"
    "            <gpxtpx:hr>90</gpxtpx:hr>\r\n"
    "          </gpxtpx:TrackPointExtension>\r\n"
    "        </extensions>\r\n"
    "      </trkpt>\r\n"
    "      <trkpt lat=\"47.3\" lon=\"8.2\"/>\r\n"
    "    </trkseg>\r\n"
    "  </trk>\r\n"
    "\r\n"
    "</gpx>\r\n";

// A named input for the first test. check runs on the merged bytes for both input orders and by
// default checks nothing more.
struct Cause {
  const char* name;
  std::string bytes;
  // What else a merge with it, first or second, must show.
  std::function<void(const std::string& merged)> check = [](const std::string&) {};
};

// Elements that a merge must keep, every one of them.
constexpr const char* kKept[] = {"wpt", "rte", "rtept", "trk", "trkseg", "trkpt"};

// Inputs from the layouts, encodings and namespaces that real writers use, one or two for each
// cause of a broken or incomplete merge: small fixtures of those that were seen.
std::vector<Cause> Causes() {
  // Causes without a check rely only on the shared checks: completion, well-formedness and kept
  // element counts.
  return {
      {"NoDeclaration",
       "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"app\">\n"
       "<wpt lat=\"46.1\" lon=\"7.1\"><name>A</name></wpt>\n"
       "</gpx>\n",
       [](const std::string& merged) {
         // The one-line wpt must come out in the MapSource layout, with CRLF endings, two spaces
         // of indent per level and its child on its own line.
         EXPECT_NE(merged.find("\r\n  <wpt lat=\"46.1\" lon=\"7.1\">\r\n    <name>A</name>"),
                   std::string::npos);
       }},
      {"DeclarationAndStartTagOnLineOneCommentOnLineTwo",
       "<?xml version=\"1.0\"?><gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\">\n"
       "<!-- exported -->\n"
       "<wpt lat=\"46.2\" lon=\"7.2\"/>\n"
       "</gpx>\n"},
      {"RootEndTagSharesItsLine",
       "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
       "<trk><trkseg><trkpt lat=\"46.3\" lon=\"7.3\">\n"
       "<ele>1</ele></trkpt></trkseg></trk></gpx>"},
      {"BlanksAroundTheRootEndTag",
       "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
       "  <trk>\n  </trk>\n   </gpx>   \n"},
      {"TagsOverSeveralLinesAndSingleQuotes",
       "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
       "<metadata><bounds minlat='46.4' minlon='7.4'\n maxlat='46.5' maxlon='7.5'/></metadata>\n"
       "<trk><trkseg>\n<trkpt lat=\"46.45\"\n lon=\"7.45\"/>\n</trkseg></trk>\n</gpx>\n",
       [](const std::string& merged) {
         // The line break inside the start tag becomes a space. "\"\n lon" thus turns into "\"
         // lon", with the break's space plus the one already there.
         EXPECT_NE(merged.find("<trkpt lat=\"46.45\"  lon=\"7.45\"/>"), std::string::npos);
       }},
      {"TrackStartTagsWithBlanksAttributesOrEmptyInATracksOnlyFile",
       "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
       "  <trk >\n    <trkseg>\n      <trkpt lat=\"46.55\" lon=\"7.55\"/>\n    </trkseg>\n"
       "  </trk>\n  <trk\n  >\n    <trkseg/>\n  </trk>\n  <trk />\n  <trk/>\n  <trk ></trk>\n"
       "  <trk id=\"7\">\n    <trkseg/>\n  </trk>\n</gpx>\n",
       [](const std::string& merged) {
         // Found by structure, every track keeps its start tag as it stands, but for one that
         // goes over lines.
         EXPECT_NE(merged.find("\r\n  <trk >\r\n    <trkseg>\r\n      <trkpt lat=\"46.55\""),
                   std::string::npos);
         // "<trk\n  >" becomes "<trk   >": the break turns into a space ahead of the two spaces
         // that stood before ">". Single-line start tags stay byte for byte.
         EXPECT_NE(merged.find("\r\n  <trk   >\r\n    <trkseg/>\r\n  </trk>\r\n  <trk />\r\n"
                               "  <trk/>\r\n  <trk ></trk>\r\n  <trk id=\"7\">\r\n"),
                   std::string::npos);
       }},
      {"TrackStartTagsDeclaringNamespacesInATracksOnlyFile",
       "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
       "  <trk xmlns:x=\"urn:x\" xmlns:y=\"urn:y\">\n    <x:n y:a=\"1\">t</x:n>\n"
       "    <trkseg xmlns:y=\"urn:other\">\n      <trkpt lat=\"46.58\" lon=\"7.58\"/>\n"
       "    </trkseg>\n  </trk>\n  <trk xmlns:x=\"urn:x\"/>\n</gpx>\n",
       [](const std::string& merged) {
         // The namespace declarations stay on the trk and trkseg start tags where the input put
         // them, so the x and y prefixes stay bound.
         EXPECT_NE(
             merged.find("\r\n  <trk xmlns:x=\"urn:x\" xmlns:y=\"urn:y\">\r\n"
                         "    <x:n y:a=\"1\">t</x:n>\r\n    <trkseg xmlns:y=\"urn:other\">\r\n"
                         "      <trkpt lat=\"46.58\""),
             std::string::npos);
       }},
      {"GpxElementsWithAPrefixAsXmlLibrariesWriteThem",
       "<?xml version='1.0' encoding='UTF-8'?>\n"
       "<ns0:gpx xmlns:ns0=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\">\n"
       "<ns0:wpt lat=\"46.56\" lon=\"7.56\"><ns0:name>P</ns0:name></ns0:wpt>\n"
       "<ns0:trk><ns0:trkseg><ns0:trkpt lat=\"46.57\" lon=\"7.57\" /></ns0:trkseg></ns0:trk>"
       "</ns0:gpx>",
       [](const std::string& merged) {
         // Here the ns0 prefix is dropped: ns0:trk, ns0:trkseg and ns0:trkpt are written
         // unprefixed, in the layout's indentation.
         EXPECT_NE(merged.find("\r\n  <trk>\r\n    <trkseg>\r\n      <trkpt lat=\"46.57\""),
                   std::string::npos);
       }},
      {"PrefixBoundToAnotherNamespace",
       "<?xml version=\"1.0\"?>\n"
       "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" "
       "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v2\">"
       "<trk><trkseg><trkpt lat=\"46.6\" lon=\"7.6\"><extensions><gpxtpx:TrackPointExtension>"
       "<gpxtpx:hr>120</gpxtpx:hr></gpxtpx:TrackPointExtension></extensions></trkpt></trkseg>"
       "</trk></gpx>",
       [](const std::string& merged) {
         // The MapSource file binds the prefix to version 1, first or second.
         EXPECT_NE(merged.find("xmlns:gpxtpx2=\"http://www.garmin.com/xmlschemas/"
                               "TrackPointExtension/v"),
                   std::string::npos);
       }},
      {"Latin1WithBytesThatAreNotUtf8",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
       "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
       "<wpt lat=\"46.7\" lon=\"7.7\"><name>Z\xfcrich \xe9t\xe9</name></wpt>\n</gpx>\n",
       [](const std::string& merged) {
         // The merged file takes the first input's declaration. When the Latin-1 input leads, its
         // name bytes stand unchanged; otherwise they must appear in their two-byte UTF-8 form.
         const bool latin1_first = merged.find("ISO-8859-1\"?>\r\n") != std::string::npos;
         EXPECT_NE(
             merged.find(latin1_first ? "Z\xfcrich \xe9t\xe9" : "Z\xc3\xbcrich \xc3\xa9t\xc3\xa9"),
             std::string::npos);
       }},
      {"RoutesOnly",
       "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
       "  <rte>\n    <name>R</name>\n    <rtept lat=\"10.5\" lon=\"20.5\"/>\n"
       "    <rtept lat=\"10.6\" lon=\"20.6\"/>\n  </rte>\n</gpx>\n",
       [](const std::string& merged) {
         // The route points count for the bounds.
         EXPECT_NE(merged.find("minlat=\"10.500000000000000\""), std::string::npos);
       }},
      {"RouteBeforeTheFirstTrackWithoutWaypoints",
       "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
       "  <rte>\n    <rtept lat=\"46.8\" lon=\"7.8\"/>\n  </rte>\n"
       "  <trk>\n    <trkseg>\n      <trkpt lat=\"46.9\" lon=\"7.9\"/>\n    </trkseg>\n  </trk>\n"
       "</gpx>\n"},
  };
}

// Each cause is merged with the MapSource fixture in both orders. Each merge must complete, pass
// xmllint, keep every element of kKept, and pass the cause's own check. For example, NoDeclaration
// has one wpt and MapSource two, so the merged file must count three.
TEST(RelayoutMerge, EveryCauseMergesWellFormedFirstAndSecondKeepingEverything) {
  TempDir dir;
  const std::string garmin = dir.Write("mapsource.gpx", kMapSource);
  for (const Cause& cause : Causes()) {
    // Both traces label any failure with the cause and the order, since one loop body covers every
    // case.
    SCOPED_TRACE(cause.name);
    const std::string input = dir.Write(std::string(cause.name) + ".gpx", cause.bytes);
    for (const bool cause_first : {true, false}) {
      SCOPED_TRACE(cause_first ? "first" : "second");
      const Merged merged = cause_first ? Merge(dir, {input, garmin}) : Merge(dir, {garmin, input});
      // On an incomplete merge, the recorded messages are printed to show why it stopped.
      ASSERT_TRUE(merged.complete) << ::testing::PrintToString(merged.messages);
      EXPECT_TRUE(IsWellFormed(merged.path));
      for (const char* element : kKept) {
        // The inputs are counted by the same parser, so an input's own count fixes what the merged
        // file must hold of that element.
        EXPECT_EQ(CountElements(merged.path, element),
                  CountElements(input, element) + CountElements(garmin, element))
            << element;
      }
      // The check gets the bytes read right after this merge, before the next one overwrites the
      // file.
      cause.check(merged.bytes);
    }
  }
}

// Inputs already in the MapSource layout give the same bytes with and without the re-layout.
TEST(RelayoutMerge, InputsInTheLayoutMergeByteForByteAsBefore) {
  TempDir dir;
  std::string second = kMapSource;
  // "HOME" becomes "HUT ", four bytes for four, so the two inputs differ only in content.
  second.replace(second.find("HOME"), 4, "HUT ");
  const std::string a = dir.Write("a.gpx", kMapSource);
  const std::string b = dir.Write("b.gpx", second);
  const Merged relaid = Merge(dir, {a, b});
  const Merged as_before = Merge(dir, {a, b}, /*relayout=*/false);
  ASSERT_TRUE(relaid.complete);
  ASSERT_TRUE(as_before.complete);
  EXPECT_EQ(relaid.bytes, as_before.bytes);
}

TEST(RelayoutMerge, AnOddLineDeepInAFileIsLaidOutAndTheRestStaysAsItStands) {
  TempDir dir;
  std::string odd = kMapSource;
  // The ten bytes "  </wpt>\r\n" after the first waypoint become a line that also holds a comment
  // and an empty element. The comment's text looks like a track start tag.
  odd.replace(odd.find("  </wpt>\r\n  <wpt"), 10, "  </wpt><!-- <trk> --><b/>\r\n");
  const Merged merged = Merge(dir, {dir.Write("a.gpx", kMapSource), dir.Write("b.gpx", odd)});
  ASSERT_TRUE(merged.complete);
  EXPECT_TRUE(IsWellFormed(merged.path));
  // The comment stays a comment and is not taken for a track. Each node gets its own indented
  // line, and the following wpt is untouched.
  EXPECT_NE(merged.bytes.find("    <name>HOME</name>\r\n  </wpt>\r\n  <!-- <trk> -->\r\n  <b/>\r\n"
                              "  <wpt lat=\"47.1\" lon=\"8.1\">\r\n"),
            std::string::npos);
}

// The second input uses the ns3 prefix, which only its own gpx start tag declares.
TEST(RelayoutMerge, AddsThePrefixesOfLaterInputsToTheGpxStartTag) {
  TempDir dir;
  const std::string garmin = dir.Write("mapsource.gpx", kMapSource);
  const std::string connect =
      dir.Write("connect.gpx",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<gpx creator=\"Garmin Connect\" version=\"1.1\"\n"
                "  xmlns:ns3=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\"\n"
                "  xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                "  <trk>\n    <trkseg>\n      <trkpt lat=\"45.0\" lon=\"6.0\">\n"
                "        <extensions><ns3:TrackPointExtension><ns3:cad>80</ns3:cad>"
                "</ns3:TrackPointExtension></extensions>\n"
                "      </trkpt>\n    </trkseg>\n  </trk>\n</gpx>\n");
  const Merged merged = Merge(dir, {garmin, connect});
  ASSERT_TRUE(merged.complete);
  EXPECT_TRUE(IsWellFormed(merged.path));
  // The declaration is appended after the first input's last attribute, just before the start
  // tag's ">", and the blank line and metadata after it stay as they were.
  EXPECT_NE(merged.bytes.find("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                              "xmlns:ns3=\"http://www.garmin.com/xmlschemas/"
                              "TrackPointExtension/v1\">\r\n\r\n  <metadata>"),
            std::string::npos);
  // Without the re-layout nothing is added, and the file is not namespace-well-formed.
  const Merged as_before = Merge(dir, {garmin, connect}, /*relayout=*/false);
  // Without the re-layout, ns3 is used undeclared, so xmllint reports a namespace error.
  EXPECT_FALSE(IsWellFormed(as_before.path));
}

// The first input's gpx start tag is made longer than kMaxPieceLength, so the declaration must
// still be placed at the end of a tag that does not fit in one piece.
TEST(RelayoutMerge, AddsThePrefixesOfLaterInputsToAGpxStartTagLongerThanAPiece) {
  TempDir dir;
  std::string locations;
  // Each round adds 56 bytes and stops once the value exceeds kMaxPieceLength.
  while (locations.size() <= kMaxPieceLength) {
    locations += " http://example.com/schema http://example.com/schema.xsd";
  }
  const std::string first =
      dir.Write("first.gpx",
                "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" "
                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"" +
                    locations + "\">\n<wpt lat=\"1\" lon=\"2\"/>\n</gpx>\n");
  const std::string second =
      dir.Write("second.gpx",
                "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" "
                "xmlns:zz=\"urn:zz\">\n<wpt lat=\"3\" lon=\"4\"><extensions><zz:a>1</zz:a>"
                "</extensions></wpt>\n</gpx>\n");
  const Merged merged = Merge(dir, {first, second});
  ASSERT_TRUE(merged.complete);
  EXPECT_TRUE(IsWellFormed(merged.path));
  // The new declaration follows the closing quote of the long schemaLocation value.
  EXPECT_NE(merged.bytes.find(".xsd\" xmlns:zz=\"urn:zz\">\r\n"), std::string::npos);
}

TEST(RelayoutMerge, ACharacterTheMergedEncodingCannotHold) {
  TempDir dir;
  const std::string latin1 =
      dir.Write("latin1.gpx",
                "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<gpx>\n<wpt lat=\"1\" "
                "lon=\"2\"/>\n</gpx>\n");
  // In a text, an attribute value and a CDATA section it is written as a reference.
  const std::string text = dir.Write(
      "text.gpx",
      "<?xml version=\"1.0\"?>\n<gpx>\n<wpt lat=\"3\" lon=\"4\"><name>\xe2\x82\xac 5</name>"
      "<link href=\"x\xe4\xb8\xad\"/><desc><![CDATA[\xe4\xb8\xad]]></desc></wpt>\n</gpx>\n");
  // The Latin-1 input is first, so the merged file is in ISO-8859-1. Characters from the UTF-8
  // input outside that encoding must become character references.
  const Merged merged = Merge(dir, {latin1, text});
  ASSERT_TRUE(merged.complete) << ::testing::PrintToString(merged.messages);
  EXPECT_TRUE(IsWellFormed(merged.path));
  // A reference cannot stand inside CDATA, so the section is split around it: "<![CDATA[X]]>"
  // becomes an empty CDATA section, the reference, and another empty CDATA section.
  EXPECT_NE(merged.bytes.find("    <name>&#x20AC; 5</name>\r\n    <link href=\"x&#x4E2D;\"/>\r\n"
                              "    <desc><![CDATA[]]>&#x4E2D;<![CDATA[]]></desc>\r\n"),
            std::string::npos);
  // In a name there is no such way: the merge fails and says why.
  const std::string name = dir.Write(
      "name.gpx",
      "<?xml version=\"1.0\"?>\n<gpx>\n<wpt lat=\"5\" lon=\"6\"><x\xe4\xb8\xad/></wpt>\n</gpx>\n");
  // Here the character is part of an element name, where a reference is not allowed.
  const Merged refused = Merge(dir, {latin1, name});
  EXPECT_FALSE(refused.complete);
  // The message names the input, its line, the code point, and the encoding taken from the first
  // input.
  EXPECT_EQ(refused.messages.front(),
            Box(name + ":\nLine 3 of this file has the character U+4E2D in a name, which the "
                       "merged file cannot hold: it is in ISO-8859-1, the encoding of the first "
                       "file.",
                kStyleStop));
}

TEST(RelayoutMerge, AnInputThatIsNotWellFormedFailsItsPass) {
  TempDir dir;
  const std::string garmin = dir.Write("mapsource.gpx", kMapSource);
  // The bounds pass reads a point input to its end.
  const std::string unclosed = dir.Write(
      "unclosed.gpx", "<?xml version=\"1.0\"?><gpx><trk><trkseg>\n<trkpt lat=\"1\" lon=\"2\"/>\n");
  // The unclosed input has no bounds, so the bounds pass reads it through and meets the missing
  // end tags there. That failure is shown with the stop box, followed by a general apology box.
  const Merged in_pass_one = Merge(dir, {garmin, unclosed});
  EXPECT_FALSE(in_pass_one.complete);
  EXPECT_EQ(in_pass_one.messages,
            (std::vector<RecordedMessage>{
                Box(unclosed + ":\nLine 2 of this file is not well-formed XML: the file ends "
                               "before the <trkseg> element is closed.",
                    kStyleStop),
                Box("Sorry, I cannot merge these files.", kStyleNoIcon),
            }));

  // A bounds input is read by the bounds pass only up to its bounds; the track pass meets
  // the fault, and the merged file is not told as created.
  const std::string broken_track = dir.Write(
      "broken.gpx",
      "<?xml version=\"1.0\"?><gpx><metadata><bounds maxlat=\"1\" maxlon=\"2\" minlat=\"1\" "
      "minlon=\"2\"/></metadata>\n<trk><trkseg><trkpt lat=\"1\" lon=\"2\"></trkseg></trk></gpx>");
  // Compared with the first case, only the stop box is expected: no apology box follows.
  const Merged in_pass_three = Merge(dir, {garmin, broken_track});
  EXPECT_FALSE(in_pass_three.complete);
  EXPECT_EQ(in_pass_three.messages,
            (std::vector<RecordedMessage>{
                Box(broken_track + ":\nLine 2 of this file is not well-formed XML: the end tag "
                                   "</trkseg> closes <trkpt>.",
                    kStyleStop),
            }));
}

// An empty input adds nothing when it follows another, but it cannot supply the head lines when it
// comes first.
TEST(RelayoutMerge, AnInputWithoutAnElementAddsNothingButCannotBeTheFirst) {
  TempDir dir;
  const std::string garmin = dir.Write("mapsource.gpx", kMapSource);
  // A zero-byte file, so it contains no element at all.
  const std::string empty = dir.Write("empty.gpx", "");
  const Merged merged = Merge(dir, {garmin, empty});
  ASSERT_TRUE(merged.complete) << ::testing::PrintToString(merged.messages);
  // Merging the fixture with the empty file must give exactly the bytes of merging the fixture
  // alone.
  EXPECT_EQ(merged.bytes, Merge(dir, {garmin}).bytes);
  // The merged file's first lines are the first input's.
  const Merged refused = Merge(dir, {empty, garmin});
  EXPECT_FALSE(refused.complete);
  EXPECT_EQ(refused.messages.front(),
            Box(empty + ":\nLine 1 of this file is not well-formed XML: the file holds no element.",
                kStyleStop));
}

}  // namespace
}  // namespace geoplait

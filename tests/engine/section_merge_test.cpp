// Merges of inputs with waypoints, routes, tracks and extensions of the gpx element in various
// layouts and orders: every input's sections in their place, byte for byte, and a merged file
// that the GPX schema accepts wherever its inputs are valid.
#include "gpx_validation.h"
#include "merge_engine.h"
#include "recording_host.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace geoplait {
namespace {

using geoplait::testing::Crlf;
using geoplait::testing::ReadFileBytes;
using geoplait::testing::RecordingHost;
using geoplait::testing::TempDir;
using geoplait::testing::Validate;
using geoplait::testing::Verdict;
using geoplait::testing::Xmllint;

// An input, and what the merged file takes of it: its head lines when it is first, and what it
// adds to each section, each line ended by "\n".
struct Input {
  std::string bytes;
  std::string head;
  std::string waypoints;
  std::string routes;
  std::string tracks;
  std::string extensions;  // the children of its gpx element's extensions, and what follows them
  std::string version = "1.1";
  bool valid = true;     // against the schema of its version
  std::string declares;  // what the merged gpx start tag gains when it follows a first input
};

constexpr const char* kGpx11Tag =
    "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"";

// The partner of every case: one of each section, its points spanning the bounds of every
// merge, so that the metadata block is always the same.
Input Partner() {
  Input g;
  g.head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + std::string(kGpx11Tag) + "G\">\n";
  g.waypoints = "  <wpt lat=\"10\" lon=\"20\">\n    <name>GW</name>\n  </wpt>\n";
  g.routes = "  <rte>\n    <name>GR</name>\n  </rte>\n";
  g.tracks =
      "  <trk>\n    <name>GT</name>\n    <trkseg>\n      <trkpt lat=\"11\" lon=\"21\"/>\n"
      "    </trkseg>\n  </trk>\n";
  g.extensions = "    <g:x xmlns:g=\"urn:g\">1</g:x>\n";
  g.bytes = g.head + g.waypoints + g.routes + g.tracks + "  <extensions>\n" + g.extensions +
            "  </extensions>\n</gpx>\n";
  return g;
}

// The bounds of every merge with the partner.
constexpr const char* kPartnerBounds =
    "maxlat=\"11.000000000000000\" maxlon=\"21.000000000000000\" "
    "minlat=\"10.000000000000000\" minlon=\"20.000000000000000\"";

// The merged file's metadata block, in the form of its GPX version.
std::string Metadata(const std::string& version, const std::string& bounds) {
  if (version == "1.0") {
    return "\n"
           "  <url>http://www.garmin.com</url>\n"
           "  <urlname>Garmin International</urlname>\n"
           "  <time>2008-03-07T09:05:02Z</time>\n"
           "  <bounds " +
           bounds + "/>\n";
  }
  return "\n"
         "  <metadata>\n"
         "    <link href=\"http://www.garmin.com\">\n"
         "      <text>Garmin International</text>\n"
         "    </link>\n"
         "    <time>2008-03-07T09:05:02Z</time>\n"
         "    <bounds " +
         bounds +
         "/>\n"
         "  </metadata>\n";
}

// The merged file of two inputs, as the merge must write it.
std::string Expected(const Input& first, const Input& second,
                     const std::string& bounds = kPartnerBounds) {
  std::string head = first.head;
  if (!second.declares.empty()) {
    head.insert(head.rfind('>'), second.declares);
  }
  const bool gpx10 = first.version == "1.0";
  std::string merged = head + Metadata(first.version, bounds) + first.waypoints + second.waypoints +
                       first.routes + second.routes + first.tracks + second.tracks;
  const std::string extensions = first.extensions + second.extensions;
  if (!extensions.empty()) {
    merged += gpx10 ? extensions : "  <extensions>\n" + extensions + "  </extensions>\n";
  }
  return Crlf(merged + "</gpx>\n");
}

Input LaidOut() {
  Input x;
  x.head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n" +
           std::string(kGpx11Tag) + "X\">\n";
  x.waypoints =
      "  <wpt lat=\"10.1\" lon=\"20.1\">\n    <name>XW1</name>\n  </wpt>\n"
      "  <wpt lat=\"10.2\" lon=\"20.2\">\n    <name>XW2</name>\n  </wpt>\n"
      "  <!-- between -->\n";
  x.routes =
      "  <rte>\n    <name>XR1</name>\n    <rtept lat=\"10.3\" lon=\"20.3\"/>\n  </rte>\n"
      "  <rte>\n    <name>XR2</name>\n  </rte>\n";
  const std::string tracks =
      "  <trk>\n    <name>ACTIVE LOG</name>\n    <trkseg>\n"
      "      <trkpt lat=\"10.4\" lon=\"20.4\"/>\n    </trkseg>\n  </trk>\n"
      "  <trk>\n    <name>XT2</name>\n  </trk>\n";
  x.bytes = x.head + "  <metadata>\n    <name>X</name>\n  </metadata>\n" + x.waypoints + x.routes +
            tracks + "</gpx>\n";
  x.tracks = tracks;
  x.tracks.replace(x.tracks.find("ACTIVE LOG"), 10, "UnnamedTrk000001");
  return x;
}

// The same content on one line, as current receivers write it: laid out as above.
Input OneLine() {
  Input x = LaidOut();
  std::string line;
  bool at_line_start = true;
  for (const char c : x.bytes) {
    if (c == '\n') {
      at_line_start = true;
    } else if (!(at_line_start && c == ' ')) {
      line += c;
      at_line_start = false;
    }
  }
  x.bytes = line;
  return x;
}

Input RoutesOnly() {
  Input r;
  r.head = "<?xml version=\"1.0\"?>\n" + std::string(kGpx11Tag) + "R\">\n";
  r.routes = "  <rte>\n    <name>RR</name>\n    <rtept lat=\"10.5\" lon=\"20.5\"/>\n  </rte>\n";
  r.bytes = r.head + r.routes + "</gpx>\n";
  return r;
}

// Extensions whose start tag declares a namespace, beside one that the gpx element declares.
Input Extensions() {
  Input e;
  e.head = "<?xml version=\"1.0\"?>\n" + std::string(kGpx11Tag) + "E\" xmlns:h=\"urn:h\">\n";
  e.waypoints = "  <wpt lat=\"10.6\" lon=\"20.6\"/>\n";
  e.extensions =
      "    <h:a xmlns:k=\"urn:k\">1</h:a>\n"
      "    <k:b xmlns:k=\"urn:k\" k:c=\"2\"/>\n";
  e.bytes = e.head + e.waypoints +
            "  <extensions xmlns:k=\"urn:k\">\n    <h:a>1</h:a>\n    <k:b k:c=\"2\"/>\n"
            "  </extensions>\n</gpx>\n";
  e.declares = " xmlns:h=\"urn:h\"";
  return e;
}

// Extensions of more than a read block, where the input's blocks end in them.
Input LargeExtensions() {
  Input e;
  e.head = "<?xml version=\"1.0\"?>\n" + std::string(kGpx11Tag) + "L\">\n";
  for (int i = 0; i < 12000; ++i) {
    e.extensions += "    <l:n xmlns:l=\"urn:l\">" + std::to_string(i) + "</l:n>\n";
  }
  e.bytes = e.head + "  <extensions>\n" + e.extensions + "  </extensions>\n</gpx>\n";
  return e;
}

// A track in the metadata (not valid GPX, but well-formed) begins no section: it goes with the
// metadata, which the merged file does not take.
Input TrackInMetadata() {
  Input m;
  m.head = "<?xml version=\"1.0\"?>\n" + std::string(kGpx11Tag) + "M\">\n";
  m.waypoints = "  <wpt lat=\"10.7\" lon=\"20.7\"/>\n";
  m.bytes = m.head + "  <metadata><trk><name>no track</name></trk></metadata>\n" + m.waypoints +
            "</gpx>\n";
  m.valid = false;
  return m;
}

// A trk element of another namespace is content inside a waypoint's extensions, and goes with
// the extensions where it is a child of the gpx element.
Input ForeignTracks() {
  Input f;
  f.head = "<?xml version=\"1.0\"?>\n" + std::string(kGpx11Tag) + "F\">\n";
  f.waypoints =
      "  <wpt lat=\"10.8\" lon=\"20.8\">\n    <extensions>\n      <trk xmlns=\"urn:other\"/>\n"
      "    </extensions>\n  </wpt>\n";
  f.extensions = "  <trk xmlns=\"urn:other\">\n    <name>F</name>\n  </trk>\n";
  f.bytes = f.head + f.waypoints + f.extensions + "</gpx>\n";
  f.valid = false;
  return f;
}

// Waypoints after the tracks go with the tracks: nothing is lost.
Input TracksFirst() {
  Input t;
  t.head = "<?xml version=\"1.0\"?>\n" + std::string(kGpx11Tag) + "T\">\n";
  t.tracks = "  <trk>\n    <name>TT</name>\n  </trk>\n  <wpt lat=\"10.9\" lon=\"20.9\"/>\n";
  t.bytes = t.head + t.tracks + "</gpx>\n";
  t.valid = false;
  return t;
}

// A first track whose start tag has an attribute, in an input with nothing before it.
Input TrackWithAnAttribute() {
  Input t;
  t.head = "<?xml version=\"1.0\"?>\n" + std::string(kGpx11Tag) + "A\">\n";
  t.tracks = "  <trk id=\"7\">\n    <name>T7</name>\n  </trk>\n";
  t.bytes = t.head + t.tracks + "</gpx>\n";
  t.valid = false;
  return t;
}

constexpr const char* kGpx10Head =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.0\" creator=\"Z\" xmlns=\"http://www.topografix.com/GPX/1/0\">\n";

Input Gpx10() {
  Input z;
  z.head = kGpx10Head;
  z.waypoints = "<wpt lat=\"10.5\" lon=\"20.5\">\n  <name>ZW</name>\n</wpt>\n";
  z.tracks =
      "<trk>\n  <name>ZT</name>\n  <trkseg>\n    <trkpt lat=\"10.5\" lon=\"20.5\">\n"
      "      <course>90</course>\n    </trkpt>\n  </trkseg>\n</trk>\n";
  z.bytes = z.head + "<time>2020-01-01T00:00:00Z</time>\n" + z.waypoints + z.tracks + "</gpx>\n";
  z.version = "1.0";
  return z;
}

struct Merged {
  bool complete;
  std::string bytes;
  std::string path;
  std::vector<std::string> warnings;
};

Merged Merge(const TempDir& dir, const std::vector<std::string>& inputs) {
  RecordingHost host;
  host.entries = inputs;
  host.output_path = dir.File("merged.gpx");
  std::remove(host.output_path->c_str());
  MergeEngine engine(host);
  Merged merged{engine.CmMergeFiles(), "", *host.output_path, host.warnings};
  EXPECT_EQ(host.messages.size(), 1U) << ::testing::PrintToString(host.messages);
  if (merged.complete) {
    merged.bytes = ReadFileBytes(merged.path);
  }
  return merged;
}

TEST(SectionMerge, EveryInputsSectionsStandInGpxOrderAndTheFileIsValidWhereItsInputsAre) {
  const std::map<std::string, Input> cases = {
      {"LaidOut", LaidOut()},
      {"OneLine", OneLine()},
      {"RoutesOnly", RoutesOnly()},
      {"Extensions", Extensions()},
      {"LargeExtensions", LargeExtensions()},
      {"TrackInMetadata", TrackInMetadata()},
      {"ForeignTracks", ForeignTracks()},
      {"TracksFirst", TracksFirst()},
      {"TrackWithAnAttribute", TrackWithAnAttribute()},
      {"Gpx10", Gpx10()},
  };
  TempDir dir;
  const Input partner = Partner();
  const std::string partner_path = dir.Write("partner.gpx", partner.bytes);
  ASSERT_TRUE(Validate(partner_path, "1.1").ok);
  for (const auto& [name, input] : cases) {
    SCOPED_TRACE(name);
    const std::string path = dir.Write(name + ".gpx", input.bytes);
    EXPECT_EQ(Validate(path, input.version).ok, input.valid);
    for (const bool first : {true, false}) {
      SCOPED_TRACE(first ? "first" : "second");
      const Merged merged =
          first ? Merge(dir, {path, partner_path}) : Merge(dir, {partner_path, path});
      ASSERT_TRUE(merged.complete);
      EXPECT_EQ(merged.bytes, first ? Expected(input, partner) : Expected(partner, input));
      const Verdict well_formed = Xmllint("", merged.path);
      EXPECT_TRUE(well_formed.ok) << well_formed.output;
      if (input.valid && input.version == "1.1") {
        const Verdict valid = Validate(merged.path, "1.1");
        EXPECT_TRUE(valid.ok) << valid.output;
      }
      if (input.version == "1.1") {
        EXPECT_TRUE(merged.warnings.empty());
      } else {
        EXPECT_EQ(merged.warnings,
                  std::vector<std::string>{
                      first ? "GPX 1.1 merged into a GPX 1.0 file, the version of the first "
                              "input: " +
                                  partner_path
                            : "GPX 1.0 merged into a GPX 1.1 file, the version of the first "
                              "input: " +
                                  path});
      }
    }
  }
}

TEST(SectionMerge, InputsOfGpx10MergeIntoAValidGpx10File) {
  TempDir dir;
  const Input z = Gpx10();
  const std::string path = dir.Write("z.gpx", z.bytes);
  ASSERT_TRUE(Validate(path, "1.0").ok);
  const Merged merged = Merge(dir, {path, path});
  ASSERT_TRUE(merged.complete);
  EXPECT_EQ(merged.bytes,
            Crlf(z.head +
                 Metadata("1.0",
                          "maxlat=\"10.500000000000000\" maxlon=\"20.500000000000000\" "
                          "minlat=\"10.500000000000000\" minlon=\"20.500000000000000\"") +
                 z.waypoints + z.waypoints + z.tracks + z.tracks + "</gpx>\n"));
  const Verdict valid = Validate(merged.path, "1.0");
  EXPECT_TRUE(valid.ok) << valid.output;
  EXPECT_TRUE(merged.warnings.empty());
}

TEST(SectionMerge, WithoutExtensionsInAnyInputThereIsNoExtensionsElement) {
  TempDir dir;
  const Merged merged =
      Merge(dir, {dir.Write("x.gpx", LaidOut().bytes), dir.Write("r.gpx", RoutesOnly().bytes)});
  ASSERT_TRUE(merged.complete);
  EXPECT_EQ(merged.bytes, Expected(LaidOut(), RoutesOnly(),
                                   "maxlat=\"10.500000000000000\" maxlon=\"20.500000000000000\" "
                                   "minlat=\"10.100000000000000\" minlon=\"20.100000000000001\""));
  EXPECT_EQ(merged.bytes.find("extensions"), std::string::npos);
}

// Counts the opens of each input, and opens files.
class CountingOpener final : public InputOpener {
 public:
  std::map<std::string, int> opens;

  std::unique_ptr<ByteSource> Open(const std::string& path, int& error) override {
    ++opens[path];
    return files_.Open(path, error);
  }

 private:
  FileInputOpener files_;
};

TEST(SectionMerge, AnInputIsReadAgainOnlyForASectionItHas) {
  TempDir dir;
  const std::string x = dir.Write("x.gpx", LaidOut().bytes);
  const std::string r = dir.Write("r.gpx", RoutesOnly().bytes);
  const std::string e = dir.Write("e.gpx", Extensions().bytes);
  RecordingHost host;
  host.entries = {x, r, e};
  host.output_path = dir.File("merged.gpx");
  CountingOpener opener;
  MergeOptions options;
  options.input_opener = &opener;
  MergeEngine engine(host, options);
  ASSERT_TRUE(engine.CmMergeFiles());
  // The bounds scan, which reads an input without a bounds line through and so learns the
  // sections it has, then the pass of each of them.
  EXPECT_EQ(opener.opens, (std::map<std::string, int>{{x, 1 + 3}, {r, 1 + 1}, {e, 1 + 2}}));
}

}  // namespace
}  // namespace geoplait

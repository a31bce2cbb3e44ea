/*
 * Checks GuardedFromLineTests, which rewrites comments, processing instructions and CDATA so that
 * tests looking at single lines cannot mistake their contents for a point, bounds or name tag. In
 * comments and instructions such a "<" becomes "&lt;". CDATA is instead split right after the "<".
 * Other markup kinds, other tags and a lone "<" pass unchanged.
 */
#include "line_test_guard.h"

#include <gtest/gtest.h>

#include <string>

namespace geoplait {
namespace {

TEST(LineTestGuard, BreaksUpWhatTheLineTestsWouldTakeForAPointBoundsOrName) {
  struct Case {
    MarkupKind kind;
    std::string text;
    std::string guarded;
  } cases[] = {
      {MarkupKind::kCData, "<![CDATA[a < b > c]]>", "<![CDATA[a < b > c]]>"},
      {MarkupKind::kCData, "<![CDATA[<trkpt lat=\"1\"> and <wpt lon]]>",
       "<![CDATA[<]]><![CDATA[trkpt lat=\"1\"> and <]]><![CDATA[wpt lon]]>"},
      {MarkupKind::kComment, "<!-- <trkpt lat=\"1\"> <bounds x -->",
       "<!-- &lt;trkpt lat=\"1\"> &lt;bounds x -->"},
      {MarkupKind::kComment, "<!-- <name>ACTIVE LOG -->", "<!-- &lt;name>ACTIVE LOG -->"},
      {MarkupKind::kComment, "<!-- <rtept lat=\"1\"/> -->", "<!-- &lt;rtept lat=\"1\"/> -->"},
      {MarkupKind::kInstruction, "<?app <wpt lat?>", "<?app &lt;wpt lat?>"},
      // Sections are found by structure: their tags in a comment or CDATA mislead nothing.
      {MarkupKind::kComment, "<!-- <trk> <rte> <wpt> <trkseg> <b> -->",
       "<!-- <trk> <rte> <wpt> <trkseg> <b> -->"},
      {MarkupKind::kCData, "<![CDATA[\n</gpx>\n]]>", "<![CDATA[\n</gpx>\n]]>"},
      {MarkupKind::kText, "a &lt;wpt ", "a &lt;wpt "},
      {MarkupKind::kStartTag, "<wpt lat=\"1\" lon=\"2\">", "<wpt lat=\"1\" lon=\"2\">"},
  };
  // Each case compares the whole rewritten text, so an extra or misplaced split also fails.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GuardedFromLineTests(c.kind, c.text), c.guarded);
  }
}

}  // namespace
}  // namespace geoplait

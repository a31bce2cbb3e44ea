#include "line_test_guard.h"

#include <gtest/gtest.h>

#include <string>

namespace geoplait {
namespace {

TEST(LineTestGuard, BreaksUpWhatThePassesWouldTakeForASection) {
  struct Case {
    MarkupKind kind;
    std::string text;
    std::string guarded;
  } cases[] = {
      {MarkupKind::kCData, "<![CDATA[a < b > c]]>", "<![CDATA[a < b > c]]>"},
      {MarkupKind::kCData, "<![CDATA[<trk> and <wpt]]>",
       "<![CDATA[<]]><![CDATA[trk> and <]]><![CDATA[wpt]]>"},
      {MarkupKind::kCData, "<![CDATA[\n</gpx>\n]]>", "<![CDATA[\n<]]><![CDATA[/gpx>\n]]>"},
      {MarkupKind::kComment, "<!-- <trkpt lat=\"1\"> <bounds x -->",
       "<!-- &lt;trkpt lat=\"1\"> &lt;bounds x -->"},
      {MarkupKind::kComment, "<!-- <name>ACTIVE LOG -->", "<!-- &lt;name>ACTIVE LOG -->"},
      {MarkupKind::kComment, "<!-- <rte> -->", "<!-- &lt;rte> -->"},
      {MarkupKind::kComment, "<!-- <trkseg> <b> -->", "<!-- <trkseg> <b> -->"},
      {MarkupKind::kInstruction, "<?app <wpt?>", "<?app &lt;wpt?>"},
      {MarkupKind::kText, "a &lt;wpt", "a &lt;wpt"},
      {MarkupKind::kStartTag, "<wpt lat=\"1\" lon=\"2\">", "<wpt lat=\"1\" lon=\"2\">"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GuardedFromLineTests(c.kind, c.text), c.guarded);
  }
}

}  // namespace
}  // namespace geoplait

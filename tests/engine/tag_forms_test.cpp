// The forms that tags take for the passes: input tag to output tag, and whether anything but a
// rename changed it.
#include "tag_forms.h"

#include <gtest/gtest.h>

#include <string>

namespace geoplait {
namespace {

// Builds a MarkupToken by hand, as a tokenizer would. The name starts after "<", or after "</" for
// an end tag, and stops at the first blank, tab, LF, "/" or ">". For example, "</ns0:trk>" gives
// the name "ns0:trk". has_line_feed records whether the tag spans lines.
MarkupToken TagToken(MarkupKind kind, std::string_view text) {
  MarkupToken token;
  token.kind = kind;
  token.text = text;
  const std::size_t from = kind == MarkupKind::kEndTag ? 2 : 1;
  std::size_t end = from;
  while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n' &&
         text[end] != '/' && text[end] != '>') {
    ++end;
  }
  token.name = text.substr(from, end - from);
  token.has_line_feed = text.find('\n') != std::string_view::npos;
  return token;
}

TEST(TagForms, EachTagTakesTheFormThePassesRead) {
  const struct {
    const char* name;
    MarkupKind kind;
    std::string in;
    std::string out;
    bool modified;
  } cases[] = {
      {"PlainTagAsItStands", MarkupKind::kStartTag, "<trkseg>", "<trkseg>", false},
      {"KeyedPointAsItStands", MarkupKind::kStartTag, "<trkpt lat=\"1\" lon=\"2\">",
       "<trkpt lat=\"1\" lon=\"2\">", false},
      {"SingleQuotesKeyed", MarkupKind::kEmptyElementTag, "<trkpt lat='1' lon='2'/>",
       "<trkpt lat=\"1\" lon=\"2\"/>", true},
      {"BlanksAroundEqualsKeyed", MarkupKind::kStartTag, "<wpt lat = \"1\"\tlon=\"2\" >",
       "<wpt lat=\"1\" lon=\"2\">", true},
      {"QuoteInASingleQuotedValue", MarkupKind::kEmptyElementTag,
       "<bounds minlat='1' maxlat='2' minlon='3' maxlon='4' x='a\"b'/>",
       "<bounds minlat=\"1\" maxlat=\"2\" minlon=\"3\" maxlon=\"4\" x=\"a&quot;b\"/>", true},
      {"LineFeedsJoined", MarkupKind::kStartTag, "<trk\n  id=\"7\">", "<trk   id=\"7\">", true},
      {"PointOverLinesJoinedAndKeyed", MarkupKind::kStartTag, "<rtept\nlat='1'\nlon='2'>",
       "<rtept lat=\"1\" lon=\"2\">", true},
      {"EndTagOverLinesJoined", MarkupKind::kEndTag, "</trk\n>", "</trk >", true},
      {"OtherElementNotKeyed", MarkupKind::kEmptyElementTag, "<link href='x'/>", "<link href='x'/>",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh TagForms with no prefix renames for each case, so no state carries over from one row
    // to the next.
    TagForms forms({});
    // modified starts as true, so a case expecting false proves that Tag clears it rather than
    // leaving it untouched.
    bool modified = true;
    const MarkupToken token = TagToken(c.kind, c.in);
    EXPECT_EQ(forms.Tag(token, modified), c.out);
    EXPECT_EQ(modified, c.modified);
  }
}

TEST(TagForms, PrefixesAreRenamedAndTheRootsOwnDropped) {
  // Prefix "a" is to be written as "a1".
  TagForms forms(PrefixRenames{{"a", "a1"}});
  bool modified = true;
  EXPECT_EQ(forms.Tag(TagToken(MarkupKind::kStartTag, "<a:speed>"), modified), "<a1:speed>");
  EXPECT_FALSE(modified) << "a rename alone leaves the line as the input's";

  // A root written with a prefix of its own namespace: the prefix goes from every element.
  TagForms root_forms({});
  std::string root = "<ns0:gpx xmlns:ns0=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\">";
  // The root's prefix is bound to the GPX 1.1 namespace, so the call succeeds. It rewrites the
  // root in place with a default namespace declaration and keeps the prefixed declaration.
  ASSERT_TRUE(root_forms.TakeRootNamespace("ns0:gpx", root));
  EXPECT_EQ(root,
            "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" "
            "xmlns:ns0=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\">");
  // Once the root's prefix has been taken, tags bearing that prefix lose it, and they are keyed as
  // usual.
  EXPECT_EQ(root_forms.Tag(TagToken(MarkupKind::kEmptyElementTag, "<ns0:trkpt lat='1' lon='2'/>"),
                           modified),
            "<trkpt lat=\"1\" lon=\"2\"/>");
  EXPECT_EQ(root_forms.Tag(TagToken(MarkupKind::kEndTag, "</ns0:trk>"), modified), "</trk>");

  std::string other = "<gpx:root xmlns:gpx=\"urn:x\">";
  // A "gpx" prefix bound to another namespace is not taken, and the call returns false.
  EXPECT_FALSE(TagForms({}).TakeRootNamespace("gpx:root", other));
}

TEST(TagForms, DeclarationsOfATrackAreRepeatedOnItsChildrenThatLackThem) {
  TagForms forms({});
  // The track's namespace declarations are recorded for the elements at depth 2, its children.
  forms.SetDeclarationsForChildren(
      NamespaceDeclarations("<trk xmlns:a=\"urn:a\" xmlns:b=\"urn:b\">"), 2);
  bool modified = false;
  // The child lacks a declaration of "a", so it gets the track's one. Its own declaration of "b"
  // is kept over the track's.
  EXPECT_EQ(forms.WithDeclarationsForChildren("<a:x xmlns:b=\"urn:c\">", 2, modified),
            "<a:x xmlns:a=\"urn:a\" xmlns:b=\"urn:c\">");
  EXPECT_TRUE(modified);
  modified = false;
  EXPECT_EQ(forms.WithDeclarationsForChildren("<a:y>", 3, modified), "<a:y>")
      << "only the children, not their children";
  EXPECT_FALSE(modified);
  // Ending the element at depth 2 drops the recorded declarations. Later children are then left
  // alone, and the forms once more leave tags as they stand.
  forms.EndOfElementAt(2);
  EXPECT_EQ(forms.WithDeclarationsForChildren("<a:z>", 2, modified), "<a:z>");
  EXPECT_TRUE(forms.LeavesTagsAsTheyStand());
}

}  // namespace
}  // namespace geoplait

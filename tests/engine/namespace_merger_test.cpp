/*
 * Checks how namespace declarations of several inputs' first tags are merged into the first
 * input's tag. PrefixDeclarations finds each "xmlns:" attribute as written. NamespaceMerger is
 * given each input's first tag through Add, in input order. Complete then appends to the first tag
 * the declarations it lacks, RenamesOf tells which prefixes an input must rename to avoid a clash,
 * and Clear starts a new merge.
 */
#include "namespace_merger.h"

#include <gtest/gtest.h>

#include <string>

namespace geoplait {
namespace {

// The quoted "a>b" must not end the tag, and spaces around "=" and single quotes stay in the
// attribute text. Neither the default "xmlns" nor "xmlnsx" counts as a prefixed declaration.
TEST(PrefixDeclarations, FindsPrefixedDeclarationsAsWritten) {
  const auto found = PrefixDeclarations(
      "<gpx xmlns=\"http://g\" creator='a>b' xmlns:ns3 = 'http://t?a=\"1\"'\n"
      " xmlnsx=\"no\" xmlns:gpxx=\"http://x\">");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].prefix, "ns3");
  EXPECT_EQ(found[0].name, "http://t?a=\"1\"");
  EXPECT_EQ(found[0].attribute, "xmlns:ns3 = 'http://t?a=\"1\"'");
  EXPECT_EQ(found[1].prefix, "gpxx");
  EXPECT_EQ(found[1].attribute, "xmlns:gpxx=\"http://x\"");
  EXPECT_TRUE(PrefixDeclarations("<gpx>").empty());
}

TEST(NamespaceMerger, AddsToTheFirstTagWhatLaterInputsDeclare) {
  NamespaceMerger merger;
  const std::string first = "<gpx xmlns=\"http://g\" xmlns:gpxx=\"http://x\">";
  merger.Add(first);
  merger.Add("<gpx xmlns:gpxx=\"http://x\" xmlns:ns3='http://t'>");
  merger.Add("<gpx xmlns:ns3=\"http://t\" xmlns:ns2=\"http://2\">");
  std::string scratch;
  // Bytes before the tag pass through. New declarations go just before the closing ">", in the
  // order later inputs first declare them, with their own quotes.
  EXPECT_EQ(merger.Complete("\xEF\xBB\xBF<?xml version=\"1.0\"?>" + first, scratch),
            "\xEF\xBB\xBF<?xml version=\"1.0\"?><gpx xmlns=\"http://g\" xmlns:gpxx=\"http://x\" "
            "xmlns:ns3='http://t' xmlns:ns2=\"http://2\">");
  // A piece without the tag's end comes back as it was.
  EXPECT_EQ(merger.Complete("<?xml version=\"1.0\"?>", scratch), "<?xml version=\"1.0\"?>");
  // A tag longer than a piece is completed in its last piece.
  EXPECT_EQ(merger.Complete("x\">", scratch), "x\" xmlns:ns3='http://t' xmlns:ns2=\"http://2\">");
}

// A first tag that uses xsi without declaring it gets xsi bound to the usual schema-instance
// namespace.
TEST(NamespaceMerger, DeclaresXsiWhereTheFirstTagUsesItUndeclared) {
  const std::string used = "<gpx xmlns=\"http://g\" xsi:schemaLocation=\"http://g g.xsd\">";
  NamespaceMerger merger;
  merger.Add(used);
  // A later input that binds xsi as usual needs no rename.
  merger.Add("<gpx xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">");
  std::string scratch;
  EXPECT_EQ(merger.Complete(used, scratch),
            "<gpx xmlns=\"http://g\" xsi:schemaLocation=\"http://g g.xsd\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">");
  // Input 1 binds xsi to that same namespace, so it keeps its prefix.
  EXPECT_EQ(merger.RenamesOf(1), PrefixRenames{});

  // Declared, or not used, it is left alone.
  for (const std::string& tag :
       {std::string("<gpx xmlns:xsi=\"urn:x\" xsi:schemaLocation=\"a b\">"),
        std::string("<gpx xsd=\"a\">")}) {
    NamespaceMerger alone;
    alone.Add(tag);
    EXPECT_EQ(alone.Complete(tag, scratch), tag);
  }
}

TEST(NamespaceMerger, ChangesNothingWhenNoPrefixIsMissing) {
  NamespaceMerger merger;
  const std::string tag = "<gpx xmlns:a=\"http://a\" xmlns:b=\"http://b\">";
  merger.Add(tag);
  merger.Add("<gpx xmlns:b=\"http://b\">");
  merger.Add("");
  std::string scratch;
  const std::string_view line = tag;
  // Comparing data pointers proves that Complete returns a view of the given line rather than a
  // copy in scratch when nothing is added.
  EXPECT_EQ(merger.Complete(line, scratch).data(), line.data()) << "the line itself";
}

// ns3 is bound to another namespace in input 1, so it needs a new prefix. ns32 is taken by the
// first tag and ns33 by input 1 itself, leaving ns34. Input 2 reuses ns34 for the same namespace,
// and input 3 binds ns3 as the first tag does, so it needs no rename. The prefix t is still added,
// though its namespace already has ns3.
TEST(NamespaceMerger, RenamesAPrefixThatTheMergedTagBindsToAnotherNamespace) {
  NamespaceMerger merger;
  const std::string first = "<gpx xmlns:ns3=\"http://one\" xmlns:ns32=\"http://x\">";
  merger.Add(first);
  merger.Add("<gpx xmlns:ns3=\"http://two\" xmlns:ns33=\"http://y\">");
  merger.Add("<gpx xmlns:ns3=\"http://two\" xmlns:t=\"http://one\">");
  merger.Add("<gpx xmlns:ns3=\"http://one\">");
  EXPECT_EQ(merger.RenamesOf(0), PrefixRenames{});
  // A free prefix, declared in the merged tag; one that the input itself declares is not free.
  EXPECT_EQ(merger.RenamesOf(1), (PrefixRenames{{"ns3", "ns34"}}));
  // The prefix already bound to the namespace is taken again.
  EXPECT_EQ(merger.RenamesOf(2), (PrefixRenames{{"ns3", "ns34"}}));
  EXPECT_EQ(merger.RenamesOf(3), PrefixRenames{});
  std::string scratch;
  EXPECT_EQ(merger.Complete(first, scratch),
            "<gpx xmlns:ns3=\"http://one\" xmlns:ns32=\"http://x\" xmlns:ns34=\"http://two\" "
            "xmlns:ns33=\"http://y\" xmlns:t=\"http://one\">");

  // After Clear the next Add is input 0 again, with no renames left over.
  merger.Clear();
  merger.Add("<gpx xmlns:ns3=\"http://two\">");
  EXPECT_EQ(merger.RenamesOf(0), PrefixRenames{}) << "a new merge";
}

// Half the limit from the first tag plus half from the renamed clashes of the second fill it
// exactly, so one more prefix makes Add return false.
TEST(NamespaceMerger, BindsNoMorePrefixesThanItsLimit) {
  const auto tag = [](const char* name_space, std::size_t count) {
    std::string declared = "<gpx";
    for (std::size_t i = 0; i < count; ++i) {
      declared += " xmlns:p" + std::to_string(i) + "=\"" + name_space + std::to_string(i) + "\"";
    }
    return declared + ">";
  };
  NamespaceMerger merger;
  EXPECT_TRUE(merger.Add(tag("urn:a", NamespaceMerger::kMostPrefixes / 2)));
  // Every one of them clashes, and is renamed to a new prefix.
  EXPECT_TRUE(merger.Add(tag("urn:b", NamespaceMerger::kMostPrefixes / 2)));
  EXPECT_EQ(merger.RenamesOf(1).size(), NamespaceMerger::kMostPrefixes / 2);
  EXPECT_FALSE(merger.Add(tag("urn:c", 1)));
}

}  // namespace
}  // namespace geoplait

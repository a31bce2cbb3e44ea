// The reading path of the re-layout, from bytes to the lines the passes take, over fuzzed
// inputs. Whatever the blocks the bytes come in, the lines and the verdict must be the same;
// and where the input is taken as well-formed, the lines must keep every rule the passes rely
// on: the head on lines 1 and 2, each tag whole on one line, at most one element a line but
// for a leaf, no text the passes look for inside a comment or a CDATA section, point and
// bounds values in double quotes, "</gpx>" alone on the last line, and on every line a mark
// of what it does among the root's children, the same wherever the blocks end. A tag's attributes
// are judged alike wherever the tag stands in a line, and lines of a shape seen before are taken as
// the line check takes them.

#include "byte_search.h"
#include "fuzz_input_file.h"
#include "gpx_sections.h"
#include "input_decoder.h"
#include "laid_out_lines.h"
#include "markup_lexer.h"
#include "namespace_scope.h"
#include "relaid_line_source.h"
#include "string_byte_source.h"
#include "tag_attributes.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using geoplait::fuzzing::Fail;

struct Read {
  std::vector<std::string> lines;
  std::vector<std::uint8_t> marks;  // of each line, as its first piece carries it
  int error = 0;
  std::string detail;
  // The same verdict, and for an input that was read whole, the same lines. (What comes
  // before an error goes nowhere: the merge stops there.)
  bool operator==(const Read& other) const {
    return error == other.error && detail == other.detail &&
           (error != 0 || (lines == other.lines && marks == other.marks));
  }
};

Read ReadRelaid(std::string_view bytes, std::size_t block_size, bool mark_segment_children = true) {
  geoplait::RelaidLineSource relaid(
      std::make_unique<geoplait::InputDecoder>(
          std::make_unique<geoplait::testing::StringByteSource>(std::string(bytes), block_size),
          ""),
      {}, true, mark_segment_children);
  Read read;
  bool new_line = true;
  while (relaid.ReadLine()) {
    const std::string_view piece = relaid.Line();
    if (piece.size() > geoplait::kMaxPieceLength || piece.find('\n') != piece.npos) {
      Fail("a piece longer than a read may take, or with a line feed in it");
    }
    if (new_line) {
      read.lines.emplace_back();
      read.marks.push_back(relaid.Mark());
    } else if (relaid.Mark() != 0) {
      Fail("a piece that is not a line's first carries a mark");
    }
    read.lines.back() += piece;
    new_line = relaid.EndsPhysicalLine();
  }
  read.error = relaid.Error();
  read.detail = relaid.ErrorDetail();
  return read;
}

// What the passes look for inside lines, which no comment, CDATA section or text may hold.
std::vector<std::string> LineTestTexts() {
  std::vector<std::string> texts = {std::string(geoplait::kBoundsTag),
                                    std::string(geoplait::kActiveLogName)};
  for (const std::string_view name : geoplait::kPointNames) {
    texts.push_back("<" + std::string(name));
  }
  return texts;
}

// The namespace of a start tag's unprefixed names, as its own attributes declare it.
std::string_view DefaultNamespace(std::string_view tag, std::string_view otherwise) {
  std::size_t name_end = 1;
  while (name_end < tag.size() && tag[name_end] != ' ' && tag[name_end] != '\t' &&
         tag[name_end] != '/' && tag[name_end] != '>') {
    ++name_end;
  }
  std::string_view found = otherwise;
  geoplait::ForEachAttribute(tag, name_end, [&](const geoplait::TagAttribute& attribute) {
    if (attribute.name == "xmlns") {
      found = attribute.value;
    }
  });
  return found;
}

bool IsPointOrBoundsTag(std::string_view name) {
  return name == "wpt" || name == "trkpt" || name == "rtept" || name == "bounds";
}

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
    line.remove_prefix(1);
  }
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
    line.remove_suffix(1);
  }
  return line;
}

// Whether every attribute of a tag stands as name="value", as the bounds scan reads it.
bool ValuesInDoubleQuotes(std::string_view tag) {
  bool in_value = false;
  for (std::size_t i = 0; i < tag.size(); ++i) {
    if (in_value) {
      in_value = tag[i] != '"';
    } else if (tag[i] == '=') {
      if (i + 1 == tag.size() || tag[i + 1] != '"' || tag[i - 1] == ' ') {
        return false;
      }
      in_value = true;
      ++i;
    }
  }
  return true;
}

// The rules that the passes rely on, checked on lines read without error.
void CheckLayout(const std::vector<std::string>& lines, const std::vector<std::uint8_t>& marks) {
  if (lines.size() < 3) {
    Fail("fewer lines than a head and an end");
  }
  std::string_view first = lines[0];
  if (first.starts_with("\xEF\xBB\xBF")) {
    first.remove_prefix(3);
  }
  if (!first.starts_with("<?xml")) {
    Fail("line 1 is not the XML declaration");
  }
  if (!lines[1].starts_with("<gpx") || lines[1].back() != '>' ||
      lines[1].find('<', 1) != std::string::npos) {
    Fail("line 2 is not the whole gpx start tag");
  }
  if (lines.back() != "</gpx>") {
    Fail("the last line is not </gpx>");
  }
  // Lexed as one text, line by line: what each line holds, and what it must carry at the
  // root's level.
  std::string text;
  for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
    // The track pass looks for a name only first on its line.
    const std::size_t name = lines[i].find(geoplait::kActiveLogName);
    if (name != std::string::npos && name != lines[i].find_first_not_of(" \t")) {
      Fail("the name of an active log stands after something else on its line");
    }
    text += lines[i];
    text += '\n';
  }
  std::vector<std::uint8_t> expected(lines.size(), 0);
  expected.back() = geoplait::kMarkClosesRoot;
  const std::string root_namespace(DefaultNamespace(lines[1], ""));
  std::size_t depth = 1;
  geoplait::RootChild open_child = geoplait::RootChild::kNone;
  bool segment_open = false;
  // A line's track part, joined to what it holds already.
  const auto mark_part = [&](std::size_t index, geoplait::TrackPart part) {
    const geoplait::TrackPart joined =
        geoplait::JoinedTrackPart(geoplait::TrackPartOf(expected[index]), part);
    expected[index] = static_cast<std::uint8_t>((expected[index] & ~geoplait::kMarkTrackPartBits) |
                                                geoplait::TrackPartMark(joined));
  };
  const std::vector<std::string> line_test_texts = LineTestTexts();
  geoplait::MarkupLexer lexer;
  geoplait::MarkupToken token;
  // The head first, for the entities that its document type declares.
  for (std::string_view head = first;
       lexer.Next(head, token) == geoplait::MarkupLexer::Result::kToken;) {
  }
  lexer.SetLine(3);
  std::string_view input = text;
  int line = 0;
  int starts_on_line = 0;
  std::string open_on_line;
  for (;;) {
    const auto result = lexer.Next(input, token);
    if (result == geoplait::MarkupLexer::Result::kError) {
      Fail("the lines are not well-formed");
    }
    if (result == geoplait::MarkupLexer::Result::kNeedInput) {
      break;
    }
    if (token.line != line) {
      line = token.line;
      starts_on_line = 0;
      open_on_line.clear();
    }
    const bool tag = token.kind == geoplait::MarkupKind::kStartTag ||
                     token.kind == geoplait::MarkupKind::kEmptyElementTag ||
                     token.kind == geoplait::MarkupKind::kEndTag;
    if (tag && token.has_line_feed) {
      Fail("a tag goes over two lines");
    }
    if (token.kind == geoplait::MarkupKind::kStartTag ||
        token.kind == geoplait::MarkupKind::kEmptyElementTag) {
      if (++starts_on_line > 1) {
        Fail("two elements begin on one line");
      }
      open_on_line = token.name;
      // The bounds scan knows a point's tag by the first '<' of its line.
      const std::size_t at = static_cast<std::size_t>(token.text.data() - text.data());
      const std::size_t line_start = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;
      if (text.find('<', line_start) != at) {
        Fail("a start tag is not the first markup on its line");
      }
      if (IsPointOrBoundsTag(token.name) && !ValuesInDoubleQuotes(token.text)) {
        std::fprintf(stderr, "the tag: %.*s\n", static_cast<int>(token.text.size()),
                     token.text.data());
        Fail("a point or bounds tag with a value not as name=\"value\"");
      }
      const std::size_t index = static_cast<std::size_t>(token.line - 1);
      if (depth == 1) {
        geoplait::RootChild child = geoplait::RootChildNamed(token.name);
        if (DefaultNamespace(token.text, root_namespace) != root_namespace) {
          child = geoplait::RootChild::kForeign;
        }
        expected[index] |= geoplait::OpensChildMark(child);
        if (token.kind == geoplait::MarkupKind::kEmptyElementTag &&
            child != geoplait::RootChild::kExtensions) {
          expected[index] |= geoplait::kMarkClosesChild;
        }
        open_child = child;
        segment_open = false;
        // The passes leave out the root's extensions tags, lines and all.
        if (child == geoplait::RootChild::kExtensions &&
            Trimmed(lines[index]) != (token.kind == geoplait::MarkupKind::kStartTag
                                          ? "<extensions>"
                                          : "<extensions/>")) {
          Fail("the root's extensions tag shares its line");
        }
      }
      // Inside a track that is a child of the root: its children, and its segments'.
      const bool empty = token.kind == geoplait::MarkupKind::kEmptyElementTag;
      if (open_child == geoplait::RootChild::kTrack &&
          (depth == 2 || (depth == 3 && segment_open))) {
        const geoplait::TrackPart part = geoplait::TrackPartOpened(token.name, depth, empty);
        mark_part(index, part);
        segment_open = segment_open || part == geoplait::TrackPart::kOpensSegment;
      }
      if (!empty) {
        ++depth;
      }
    } else if (token.kind == geoplait::MarkupKind::kEndTag) {
      if (starts_on_line == 1 && token.name != open_on_line) {
        Fail("a line holds a start tag and the end of another element");
      }
      const std::size_t index = static_cast<std::size_t>(token.line - 1);
      if (--depth == 1 && open_child == geoplait::RootChild::kExtensions) {
        expected[index] |= geoplait::OpensChildMark(geoplait::RootChild::kExtensions);
        if (Trimmed(lines[index]) != "</extensions>") {
          Fail("the root's extensions end tag shares its line");
        }
      } else if (depth == 1) {
        expected[index] |= geoplait::kMarkClosesChild;
      } else if (depth == 2 && segment_open) {
        mark_part(index, geoplait::TrackPart::kClosesSegment);
        segment_open = false;
      }
    }
    if (!tag) {
      for (const std::string& marker : line_test_texts) {
        if (token.text.find(marker) != std::string_view::npos) {
          Fail("a text that the passes look for stands in a comment, a CDATA section or text");
        }
      }
    }
  }
  if (lexer.InToken()) {
    Fail("the lines end inside markup");
  }
  if (marks != expected) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (marks[i] != expected[i]) {
        std::fprintf(stderr, "line %zu carries %d, not %d: %s\n", i + 1, marks[i], expected[i],
                     lines[i].c_str());
      }
    }
    Fail("a line's mark does not say what it does at the root's level");
  }
}

// Whether the line check takes a line whole, below the root's level, where a child of the
// root is judged further; the line is copied with padding behind it.
bool TakesLine(std::string_view line) {
  std::string text(line);
  text.append(geoplait::ByteSource::kPadding, '<');
  geoplait::ElementStack stack;
  stack.Push("gpx");
  stack.Push("wpt");
  geoplait::KnownLine lines[2];
  const auto run = geoplait::TakeLaidOutLines(text.data(), line.size(), stack, lines, 2, nullptr);
  return run.size == line.size();
}

// Whether a tag's prefixes are bound, and its attributes unique, as a reader of namespaces
// judges them, in an element that declares none.
bool NamespacesHold(std::string_view tag) {
  geoplait::ElementStack stack;
  stack.Push("gpx");
  stack.Push("wpt");
  bool limit = false;
  return geoplait::TakeTagNamespaces(tag, 3, stack, false, limit).empty();
}

// A tag's attributes are judged alike in the first 64 bytes of a line, where masks of its
// bytes are used, and further on, where they are walked; and as the lexer's quick path does,
// which leaves namespaces to be judged after it.
void CheckAttributeJudgements(std::string_view bytes) {
  std::string attributes(bytes.substr(0, 48));
  // Bytes that stop the line check leave the line to the re-layout, whatever they stand in.
  std::erase_if(attributes, [](char c) {
    return c == '<' || (c != '&' && geoplait::StopsQuickCheck(static_cast<unsigned char>(c)));
  });
  for (const std::string_view end : {">", "/>"}) {
    const std::string tag = "<a " + attributes + std::string(end);
    const std::string far_tag = "<a" + std::string(70, ' ') + attributes + std::string(end);
    const bool near = TakesLine(tag + "\n");
    const bool far = TakesLine(far_tag + "\n");
    const std::size_t plain_end = geoplait::PlainAttributesEnd(tag, 2, false);
    const bool plain =
        (plain_end == tag.size() - 1 || (plain_end == tag.size() - 2 && tag[plain_end] == '/')) &&
        NamespacesHold(tag);
    if (near != far || near != plain) {
      std::fprintf(stderr, "the tag: %s\n", tag.c_str());
      Fail("a tag's attributes are judged differently where they stand in a line");
    }
  }
}

// What the line check takes of a text, line by line, passing over each line it does not take
// as the re-layout would; with or without the shapes of the lines it took before.
std::string CheckedLines(std::string_view bytes, bool with_shapes) {
  std::string text(bytes);
  text.append(geoplait::ByteSource::kPadding, '<');
  geoplait::ElementStack stack;
  stack.Push("gpx");
  geoplait::LineShapes shapes;
  geoplait::KnownLine lines[3];
  std::string taken;
  std::size_t pos = 0;
  while (pos < bytes.size() && !stack.Empty()) {
    const auto run = geoplait::TakeLaidOutLines(text.data() + pos, bytes.size() - pos, stack, lines,
                                                3, with_shapes ? &shapes : nullptr);
    for (int i = 0; i < run.lines; ++i) {
      taken += std::to_string(lines[i].length) + "/" + std::to_string(lines[i].end) + "/" +
               std::to_string(lines[i].mark) + " ";
    }
    taken += "stop " + std::to_string(static_cast<int>(run.stop)) + " depth " +
             std::to_string(stack.Depth()) + "\n";
    pos += run.size;
    if (run.stop == geoplait::LaidOutRun::Stop::kNotLaidOut ||
        run.stop == geoplait::LaidOutRun::Stop::kNoLineEnd) {
      const std::size_t line_end = bytes.find('\n', pos);
      pos = line_end == std::string_view::npos ? bytes.size() : line_end + 1;
    }
  }
  return taken;
}

// Lines of a known shape are taken as the check would take them.
void CheckShapes(std::string_view bytes) {
  if (CheckedLines(bytes, true) != CheckedLines(bytes, false)) {
    Fail("a line of a known shape is taken otherwise than the check takes it");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckAttributeJudgements(bytes);
  CheckShapes(bytes);
  const Read whole = ReadRelaid(bytes, 128 * 1024);
  for (const std::size_t block_size : {std::size_t{1}, std::size_t{7}, std::size_t{61}}) {
    const Read split = ReadRelaid(bytes, block_size);
    if (split != whole) {
      std::fprintf(stderr,
                   "in blocks of %zu: %zu lines, error %d \"%s\"; whole: %zu lines, "
                   "error %d \"%s\"\n",
                   block_size, split.lines.size(), split.error, split.detail.c_str(),
                   whole.lines.size(), whole.error, whole.detail.c_str());
      Fail("the lines depend on where the blocks end");
    }
  }
  if (whole.error == 0) {
    CheckLayout(whole.lines, whole.marks);
  }
  // Without the marks inside segments, the same lines with the same marks around them.
  for (const std::size_t block_size : {std::size_t{7}, std::size_t{128 * 1024}}) {
    Read unmarked = ReadRelaid(bytes, block_size, false);
    Read expected = whole;
    for (std::uint8_t& mark : expected.marks) {
      const geoplait::TrackPart part = geoplait::TrackPartOf(mark);
      if (part == geoplait::TrackPart::kOpensPoint ||
          part == geoplait::TrackPart::kOpensSegmentChild ||
          part == geoplait::TrackPart::kClosesSegment) {
        mark &= static_cast<std::uint8_t>(~geoplait::kMarkTrackPartBits);
      }
    }
    if (!(unmarked == expected)) {
      for (std::size_t i = 0; i < unmarked.marks.size() && i < expected.marks.size(); ++i) {
        if (unmarked.marks[i] != expected.marks[i]) {
          std::fprintf(stderr, "line %zu carries %d, not %d\n", i + 1, unmarked.marks[i],
                       expected.marks[i]);
        }
      }
      Fail("the lines or the marks around segments depend on whether segments are marked");
    }
  }
  return 0;
}

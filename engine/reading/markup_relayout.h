#pragma once

#include "element_stack.h"
#include "gpx_sections.h"
#include "made_lines.h"
#include "markup_lexer.h"
#include "namespace_merger.h"
#include "point_tags.h"
#include "prefix_renames.h"
#include "tag_forms.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace geoplait {

// Lines laid out one element per line, made from the tokens of an input's lines that are not
// already so: the XML declaration (after the byte order mark) with whatever else precedes the
// root on line 1, the gpx start tag on line 2, then each start tag, end tag or empty element on
// a line of its own, indented two blanks a level; a leaf element with its text and end tag on
// one; text and CDATA as they stand, never indented, a line feed in them ending a line as in
// the input; "</gpx>" alone. Point and bounds tags get their attributes as name="value". A line
// of the input that holds one such unit unchanged comes out as it stands, indentation and all.
class MarkupRelayout {
 public:
  enum class Stage { kProlog, kBody, kAfterRoot };

  // The deepest level that made lines are indented for.
  static constexpr std::size_t kDeepestIndent = 10;
  // The most that what precedes the root may hold, as the merged file's first line.
  static constexpr std::size_t kLongestProlog = 256 * 1024;
  // The most that the namespace declarations of the gpx element's extensions may take: its
  // children each repeat them in the merged file.
  static constexpr std::size_t kMostMovedDeclarations = 256;

  MarkupRelayout(ElementStack& stack, PrefixRenames renames);

  // Takes one token; the lines it finishes go to lines. A text that ends with a line feed ends
  // the input's line, and with it the unit in hand. False when the token cannot stand where
  // it does (see Problem()).
  [[gnu::always_inline]] bool Take(const MarkupToken& token, MadeLines& lines) {
    // A large file is mostly tags and texts inside the root, taken here without a call.
    if (stage_ == Stage::kBody) {
      switch (token.kind) {
        case MarkupKind::kText:
          TakeText(token.text, lines);
          return true;
        case MarkupKind::kStartTag:
          // The root's children begin and end sections: they are marked in general.
          if (!forms_.NeedsWork(token) && !IsGpxName(token.name) && stack_.Depth() > 1) {
            StartUnit(token.text, Unit::kOpenStart, stack_.Depth(), false, false, lines);
            MarkTrackPart(token.name, false, lines);
            if (!stack_.Push(token.name)) {
              return TooDeep(token);
            }
            return true;
          }
          break;
        case MarkupKind::kEndTag:
          // The end of a segment is marked, as a leaf's where its start tag is on its line.
          if (!forms_.NeedsWork(token) && stack_.Depth() > (stack_.InSegment() ? 3 : 2) &&
              stack_.TopEquals(token.name)) {
            TakeEndTag(token.text, false, lines);
            return true;
          }
          break;
        default:
          break;
      }
    }
    return TakeInGeneral(token, lines);
  }
  // A new input line begins, after lines that were not re-laid out.
  void BeginLine();
  // The root's end tag was taken as it stood.
  void RootClosed() { stage_ = Stage::kAfterRoot; }
  // The input has ended at line: false when it ends too early.
  bool End(int line, MadeLines& lines);

  Stage stage() const { return stage_; }
  void SetByteOrderMark(std::string_view mark) { byte_order_mark_ = mark; }
  // Named in the declaration that an input without one is given.
  void SetMergedEncoding(std::string name) { merged_encoding_ = std::move(name); }
  // Whether the lines that follow may be taken as they stand: not where tags are renamed
  // (known once the gpx start tag has been taken), nor inside a track or the root's
  // extensions whose start tag declared namespaces.
  bool LeavesLinesAsTheyStand() const { return forms_.LeavesTagsAsTheyStand(); }
  // The input's gpx start tag as it stands, on one line; empty until it has been taken.
  const std::string& GpxStartTag() const { return gpx_start_tag_; }

  // What is wrong: a sentence that completes "Line N of this file " where ProblemLine() is
  // not 0, else a sentence of its own.
  const std::string& Problem() const { return problem_; }
  int ProblemLine() const { return problem_line_; }

 private:
  enum class Unit {
    kNone,
    kOpenStart,  // a start tag that may yet become a leaf
    kLeafText,   // a start tag with text after it
    kTextRun,    // text or CDATA that is no leaf's first
    kComplete,   // nothing joins it any more
  };

  bool TakeInGeneral(const MarkupToken& token, MadeLines& lines);
  bool TakeProlog(const MarkupToken& token, MadeLines& lines);
  bool TakeBodyInGeneral(const MarkupToken& token, MadeLines& lines);
  bool TakeAfterRoot(const MarkupToken& token);
  // A start or empty-element tag of a child of the root, which begins a section or goes with
  // one: marked for the passes, in the form they need. False when it cannot be taken.
  bool TakeRootChild(const MarkupToken& token, std::string_view tag, bool modified,
                     MadeLines& lines);
  // The end tag of a child of the root.
  void TakeRootChildEnd(const MarkupToken& token, MadeLines& lines);
  // Marks the line of a start tag named name, which has just begun it, with the part of a track
  // that it opens where it stands as a child of a track that is a child of the root, or of one
  // of its segments.
  [[gnu::always_inline]] void MarkTrackPart(std::string_view name, bool empty, MadeLines& lines) {
    const std::size_t depth = stack_.Depth();
    if (depth > stack_.MarkedDepth() || stack_.OpenChild() != RootChild::kTrack) [[likely]] {
      return;
    }
    const TrackPart part = TrackPartOpened(name, depth, empty);
    lines.MarkOpenLineTrackPart(part);
    if (depth == 2) {
      stack_.SetInSegment(part == TrackPart::kOpensSegment);
    }
  }
  // Says that the stack of open elements has no room for the tag's: false.
  bool TooDeep(const MarkupToken& token);
  // Checks the prefixes of a start or empty-element tag, and binds those it declares
  // (TakeTagNamespaces()); false, having said why, when it is not namespace-well-formed.
  bool TakeNamespaces(const MarkupToken& token, bool root);

  void TakeText(std::string_view text, MadeLines& lines) {
    const bool ends_line = text.ends_with('\n');
    // A text runs at most to a line feed, which then ends it: the content holds none.
    const std::string_view content = ends_line ? text.substr(0, text.size() - 1) : text;
    if (!content.empty()) {
      switch (unit_kind_) {
        case Unit::kOpenStart:
          if (IsBlankText(content)) {
            HoldLeafBlanks(content, lines);
            break;
          }
          AppendLeafBlanks(lines);
          lines.Append(content);
          unit_kind_ = Unit::kLeafText;
          break;
        case Unit::kLeafText:
        case Unit::kTextRun:
          lines.Append(content);
          break;
        case Unit::kNone:
        case Unit::kComplete:
          if (!IsBlankText(content)) {
            StartUnit(content, Unit::kTextRun, 0, false, false, lines);
          } else {
            TakeBlankText(content, lines);
          }
          break;
      }
    }
    if (ends_line) {
      EndLine(lines);
    }
  }
  void TakeBlankText(std::string_view content, MadeLines& lines);
  // Blanks after a start tag are layout where a child follows, and the leaf's text where text
  // or the end tag does: they are held until it is known, up to kHeldBlanks.
  void HoldLeafBlanks(std::string_view blanks, MadeLines& lines);
  void AppendLeafBlanks(MadeLines& lines) {
    if (!leaf_blanks_.empty()) {
      lines.Append(leaf_blanks_);
      leaf_blanks_.clear();
    }
  }
  // The element in hand ends: with the unit in hand when that holds its start, else on a line
  // of its own.
  [[gnu::always_inline]] void TakeEndTag(std::string_view tag, bool modified, MadeLines& lines) {
    if (unit_kind_ == Unit::kOpenStart || unit_kind_ == Unit::kLeafText ||
        unit_kind_ == Unit::kTextRun) {
      AppendLeafBlanks(lines);
      lines.Append(tag);
      unit_modified_ = unit_modified_ || modified;
      unit_kind_ = Unit::kComplete;
      trailing_blanks_.clear();
    } else {
      StartUnit(tag, Unit::kComplete, stack_.Depth() - 1, modified, false, lines);
    }
    stack_.Pop();
  }
  // Starts a unit, indented by depth unless it is text; the one in hand is finished first.
  void StartUnit(std::string_view text, Unit kind, std::size_t depth, bool modified,
                 bool may_hold_line_feeds, MadeLines& lines) {
    FinishUnit(lines);
    lines.BeginLine();
    if (kind == Unit::kTextRun) {
      // A text is never indented: blanks before it on its line are its own, however the
      // input's blocks cut it into tokens.
      unit_indent_ = line_has_content_ ? 0 : leading_blanks_.size();
      lines.Append(std::string_view(leading_blanks_).substr(0, unit_indent_));
    } else {
      // Deeper than this, levels are not shown: the merged file stays a few times its inputs
      // in size, however deep they nest.
      unit_indent_ = 2 * std::min(depth, kDeepestIndent);
      lines.AppendSpaces(unit_indent_);
      if (!line_has_content_) {
        // Where the line grows too long to be held until it ends, it keeps the input's
        // indentation as a line that stands as in the input does.
        lines.OnLongLineReplaceStart(unit_indent_, leading_blanks_);
      }
    }
    if (may_hold_line_feeds) {
      lines.AppendText(text);
    } else {
      lines.Append(text);
    }
    unit_kind_ = kind;
    unit_modified_ = modified;
    unit_begins_line_ = !line_has_content_;
    line_has_content_ = true;
    trailing_blanks_.clear();
  }
  void FinishUnit(MadeLines& lines) {
    if (unit_kind_ == Unit::kNone) {
      return;
    }
    // Blanks between a start tag and a child are layout, not content.
    leaf_blanks_.clear();
    lines.EndLine();
    ++units_finished_on_line_;
    unit_kind_ = Unit::kNone;
  }
  void EndLine(MadeLines& lines);
  static bool IsBlankText(std::string_view text) {
    if (IsSpaces(text)) {
      return true;
    }
    // Blank, tab, LF and CR as bits of a mask: one test a byte.
    constexpr std::uint64_t kBlanks = (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '\t') |
                                      (std::uint64_t{1} << '\n') | (std::uint64_t{1} << '\r');
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte > ' ' || ((kBlanks >> byte) & 1) == 0) {
        return false;
      }
    }
    return true;
  }
  // Whether text is four or more blanks and nothing else, as indentation nearly always is:
  // tested a word at a time, the last word overlapping the one before.
  [[gnu::always_inline]] static bool IsSpaces(std::string_view text) {
    const char* s = text.data();
    const std::size_t n = text.size();
    if (n >= 8) {
      constexpr std::uint64_t kSpaces = 0x2020202020202020;
      for (std::size_t i = 0; i + 8 < n; i += 8) {
        if (Word<std::uint64_t>(s + i) != kSpaces) {
          return false;
        }
      }
      return Word<std::uint64_t>(s + n - 8) == kSpaces;
    }
    constexpr std::uint32_t kSpaces = 0x20202020;
    return n >= 4 && Word<std::uint32_t>(s) == kSpaces && Word<std::uint32_t>(s + n - 4) == kSpaces;
  }
  template <typename T>
  [[gnu::always_inline]] static T Word(const char* s) {
    T word;
    std::memcpy(&word, s, sizeof word);
    return word;
  }
  bool Fail(int line, std::string what);

  ElementStack& stack_;
  TagForms forms_;
  std::string merged_encoding_;
  Stage stage_ = Stage::kProlog;
  std::string byte_order_mark_;
  std::string prolog_;
  bool has_declaration_ = false;
  std::string gpx_start_tag_;
  // The namespace of the root's unprefixed children: a child that declares another is none of
  // GPX's.
  std::string root_namespace_;

  // The unit in hand is the open line of the made lines, built in place.
  Unit unit_kind_ = Unit::kNone;
  std::size_t unit_indent_ = 0;  // the blanks it was given in front
  bool unit_modified_ = false;
  bool unit_begins_line_ = false;
  std::string leaf_blanks_;  // after a start tag, until what follows them is known

  // The input line in hand: the blanks before its first unit and after its last, whether
  // anything but blanks has come, and how many units were finished on it. Each run of blanks
  // is held up to kHeldBlanks: a longer run before a unit becomes a text of its own, and a
  // longer run after the last unit is dropped as layout.
  static constexpr std::size_t kHeldBlanks = 4096;
  std::string leading_blanks_;
  std::string trailing_blanks_;
  bool trailing_dropped_ = false;
  bool line_has_content_ = false;
  int units_finished_on_line_ = 0;

  std::string problem_;
  int problem_line_ = 0;

  std::string guarded_;
};

}  // namespace geoplait

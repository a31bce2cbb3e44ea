#pragma once

#include "element_stack.h"
#include "markup_lexer.h"
#include "prefix_renames.h"

#include <deque>
#include <string>
#include <string_view>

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

  MarkupRelayout(ElementStack& stack, PrefixRenames renames);

  // Takes one token; the lines it finishes go to lines. A text that ends with a line feed ends
  // the input's line, and with it the unit in hand. False when the token cannot stand where
  // it does (see Problem()).
  bool Take(const MarkupToken& token, std::deque<std::string>& lines);
  // A new input line begins, after lines that were not re-laid out.
  void BeginLine();
  // The root's end tag was taken as it stood.
  void RootClosed() { stage_ = Stage::kAfterRoot; }
  // The input has ended at line: false when it ends too early.
  bool End(int line, std::deque<std::string>& lines);

  Stage stage() const { return stage_; }
  void SetByteOrderMark(std::string_view mark) { byte_order_mark_ = mark; }
  // Named in the declaration that an input without one is given.
  void SetMergedEncoding(std::string name) { merged_encoding_ = std::move(name); }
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

  bool TakeProlog(const MarkupToken& token, std::deque<std::string>& lines);
  bool TakeBody(const MarkupToken& token, std::deque<std::string>& lines);
  bool TakeAfterRoot(const MarkupToken& token);
  void TakeText(std::string_view text, std::deque<std::string>& lines);
  // Starts a unit; the one in hand is finished first.
  void StartUnit(std::string text, Unit kind, bool indented, std::size_t depth, bool modified,
                 std::deque<std::string>& lines);
  void FinishUnit(std::deque<std::string>& lines);
  void EndLine(std::deque<std::string>& lines);
  // The tag as it goes on its line: on one line, keyed if it is a point or bounds tag, its
  // prefixes renamed. modified says whether anything but renaming changed it.
  std::string Tag(const MarkupToken& token, bool& modified) const;
  bool Fail(int line, std::string what);

  ElementStack& stack_;
  PrefixRenames renames_;
  std::string merged_encoding_;
  Stage stage_ = Stage::kProlog;
  std::string byte_order_mark_;
  std::string prolog_;
  bool has_declaration_ = false;
  std::string gpx_start_tag_;

  std::string unit_;
  Unit unit_kind_ = Unit::kNone;
  bool unit_indented_ = false;
  std::size_t unit_depth_ = 0;
  bool unit_modified_ = false;
  bool unit_begins_line_ = false;
  std::size_t leaf_text_at_ = 0;  // where a leaf candidate's text begins in unit_

  // The input line in hand: the blanks before its first unit and after its last, whether
  // anything but blanks has come, and how many units were finished on it.
  std::string leading_blanks_;
  std::string trailing_blanks_;
  bool line_has_content_ = false;
  int units_finished_on_line_ = 0;

  std::string problem_;
  int problem_line_ = 0;
};

}  // namespace geoplait

#pragma once

#include "byte_search.h"
#include "document_type.h"
#include "references.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace geoplait {

enum class MarkupKind {
  kText,
  kDeclaration,  // <?xml ...?>
  kInstruction,  // any other <?...?>
  kComment,
  kCData,
  kDoctype,
  kStartTag,
  kEmptyElementTag,
  kEndTag,
};

// The longest markup that is held whole: a tag, the XML declaration or a document type. A file
// with longer markup is refused: no GPX file needs it, and holding it would let one token take
// any amount of memory.
inline constexpr std::size_t kLongestHeldMarkup = 64 * 1024;

// Comments, CDATA sections and processing instructions longer than about this come in pieces,
// each of at least this size but the last.
inline constexpr std::size_t kLongestWholeContent = 4096;

// One token of an input, byte for byte, or a piece of a long comment, CDATA section or
// processing instruction: memory holds a piece at a time.
struct MarkupToken {
  MarkupKind kind = MarkupKind::kText;
  // Valid until the next call of Next(). Text runs at most to a line feed, which it then
  // ends with, and at most to the end of the input given.
  std::string_view text;
  std::string_view name;  // the element name of a tag
  int line = 1;           // where the token (the piece) begins
  bool has_line_feed = false;
  bool opens = true;       // the piece holds the token's start
  bool continues = false;  // more of the token follows in the next pieces
};

// Splits an input into tokens, as its text arrives: a token that the input given ends inside
// is kept until the rest of it comes, so memory is one token at most. It checks what it must
// to find where each token ends, and that tags are tags; nesting is for its users. Line ends
// must be line feeds alone.
class MarkupLexer {
 public:
  enum class Result { kToken, kNeedInput, kError };

  // The next token from the front of input, which it is taken from. kNeedInput once input is
  // used up; kError for markup that is not XML (see Problem()), and from then on.
  Result Next(std::string_view& input, MarkupToken& token) {
    // Most tokens of a large file are plain tags and texts that stand whole in the input: they
    // are taken here; everything else, and every doubt, is NextInGeneral()'s.
    if (kind_ == Kind::kNone && input.size() >= 2 && problem_.empty() && held_.empty()) {
      if (input[0] != '<') {
        return TakeText(input, token);
      }
      if (input[1] == '/') {
        if (TakeSimpleEndTag(input, token)) {
          return Result::kToken;
        }
      } else if (TakeSimpleStartTag(input, token)) {
        return Result::kToken;
      }
    }
    return NextInGeneral(input, token);
  }

  // Says what is wrong with a file that ends inside a token (see InToken()): what is wrong in
  // the part held, or else that it ends there.
  void FailAtEnd();
  // Fails, and is true, where the part of a token held so far is wrong already: what comes
  // next, such as a character that XML does not allow, stands after it.
  bool FailInHeld();
  // Whether the input so far ends inside a token (other than text).
  bool InToken() const {
    return kind_ != Kind::kNone || held_.find_first_not_of(" \t") != std::string::npos;
  }
  // The line that the next character is on.
  int Line() const { return line_; }
  // The line of the last character taken.
  int LastLine() const { return line_ > 1 && after_line_feed_ ? line_ - 1 : line_; }
  void SetLine(int line) { line_ = line; }
  // What is wrong: a sentence that completes "Line N of this file ".
  const std::string& Problem() const { return problem_; }
  int ProblemLine() const { return problem_line_; }
  // Says what is wrong at the current line: markup that is not well-formed; every later
  // Next() gives kError.
  Result Fail(std::string problem);
  // Whether the merged file carries this input's document type, so that references may use
  // the entities it declares; only the first input's is.
  void SetDocumentTypeCarried(bool carried) { doctype_carried_ = carried; }

 private:
  enum class Kind { kNone, kOpening, kStartTag, kEndTag, kComment, kCData, kInstruction, kDoctype };

  Result NextInGeneral(std::string_view& input, MarkupToken& token);
  Result TakeText(std::string_view& input, MarkupToken& token) {
    // Up to the next markup, or through the next line feed, so that a line's end is seen. A
    // text with a reference or a ']' in it is Text()'s to check.
    std::size_t end = FindFirstOf(input, '<', '\n', '&', ']');
    if (end == std::string_view::npos || input[end] == '&' || input[end] == ']') {
      return Text(input, token);  // one that the input's end may cut, or to check
    }
    const bool line_feed = input[end] == '\n';
    end += line_feed ? 1 : 0;
    token.kind = MarkupKind::kText;
    token.text = input.substr(0, end);
    token.name = {};
    token.line = line_;
    token.has_line_feed = line_feed;
    after_line_feed_ = line_feed;
    line_ += line_feed ? 1 : 0;
    input.remove_prefix(end);
    return Result::kToken;
  }
  // "</name>", whole in input.
  bool TakeSimpleEndTag(std::string_view& input, MarkupToken& token) {
    const std::size_t gt = FindByte(input, '>');
    if (gt == std::string_view::npos || gt < 3 || gt >= kLongestHeldMarkup) {
      return false;
    }
    const std::string_view name = input.substr(2, gt - 2);
    for (const char c : name) {
      if (!IsNameByte(c)) {
        return false;  // blanks, or worse: the general path tells which
      }
    }
    token = {MarkupKind::kEndTag, input.substr(0, gt + 1), name, line_, false};
    after_line_feed_ = false;
    input.remove_prefix(gt + 1);
    return true;
  }
  // A start or empty-element tag on one line, whole in input, its attributes as name="value"
  // or name='value', blanks between them, and its values free of '<'.
  bool TakeSimpleStartTag(std::string_view& input, MarkupToken& token) {
    std::size_t name_end = 1;
    while (name_end < input.size() && IsNameByte(input[name_end])) {
      ++name_end;
    }
    if (name_end == 1) {
      return false;
    }
    const std::size_t at = PlainAttributesEnd(input, name_end, true);
    if (at == std::string_view::npos) {
      return false;
    }
    const bool empty_element = input[at] == '/';
    const std::size_t end = at + (empty_element ? 2 : 1);
    if (end > kLongestHeldMarkup) {
      return false;  // refused in general, as where the input cuts it
    }
    token = {empty_element ? MarkupKind::kEmptyElementTag : MarkupKind::kStartTag,
             input.substr(0, end), input.substr(1, name_end - 1), line_, false};
    after_line_feed_ = false;
    input.remove_prefix(end);
    return true;
  }
  static bool IsNameByte(char c) { return IsQuickNameByte(c); }
  Result Text(std::string_view& input, MarkupToken& token);
  // Where the token in hand ends in chunk (one past its last byte), or npos.
  std::size_t ScanForEnd(std::string_view chunk);
  std::size_t ScanOpening(std::string_view chunk);
  std::size_t ScanStartTag(std::string_view chunk, std::size_t from);
  std::size_t ScanCloser(std::string_view chunk, std::size_t from, char first, char second);
  std::size_t ScanDoctype(std::string_view chunk, std::size_t from);
  Result Finish(std::string_view text, MarkupToken& token);
  // Hands on what is held of a long comment, CDATA section or processing instruction as a
  // piece, but for its last bytes where they may begin its closer or a text that a guard
  // looks for; false while too little is held.
  bool TakePiece(MarkupToken& token);
  // Checks a comment, or a piece of one: no "--" before its end.
  Result CheckCommentPiece(const MarkupToken& piece, bool ends);
  // Says that markup is longer than what is held whole.
  Result FailTooLong();
  // The same for the name of a processing instruction, which is never cut.
  static constexpr std::size_t kLongestInstructionName = 1024;
  void FailLongInstructionName();
  static bool IsInstructionName(std::string_view name);
  void FailInstructionName();
  // The blanks held, as a text token; false when there are none. Held blanks that end the
  // file are dropped: after the root they are nothing, and inside it the file is cut short.
  bool TakeHeldBlanks(MarkupToken& token);
  // Where text may be handed on up to: its end, or where a reference begins that the end of
  // the input given (cut_at_end) cuts, or, after Fail(), where a '&' begins no reference.
  std::size_t CheckTextReferences(std::string_view text, bool cut_at_end);
  // Whether every '&' in the attribute values of tag begins a reference that XML readers take,
  // and that the merged file may hold; Fail()s where one does not.
  bool CheckValueReferences(std::string_view tag, std::size_t name_end);
  // Where the first '&' in text stands that begins no reference the merged file may hold, as
  // FirstBadReference() tells; for an entity that it may not use, kEntity and why, a sentence
  // that completes "Line N of this file ".
  std::size_t FirstUnusableReference(std::string_view text, Reference& verdict,
                                     std::string& why) const;
  // Why the merged file may not hold a reference to the entity name; empty where it may.
  std::string EntityProblem(std::string_view name) const;
  // Says what is wrong at the current line, as a whole sentence after "Line N of this file ".
  void FailSaying(std::string sentence);
  void CountLines(std::string_view text);

  Kind kind_ = Kind::kNone;
  std::string partial_;                            // a token that an earlier input ended inside
  std::string piece_;                              // the piece handed on last
  std::vector<std::string_view> attribute_names_;  // of the tag in hand
  bool in_pieces_ = false;                         // the token in hand has been handed on in pieces
  int piece_line_ = 1;  // where the held part of a token in pieces begins
  // What an earlier input ended with, held until what follows it is known: blanks, which are
  // layout before markup but a text's own before text, however the inputs cut them; or the
  // start of a reference, or the ']' that may begin a "]]>", with any blanks before them. At
  // most kHeld bytes.
  std::string held_;
  std::string joined_text_;  // what was held and the text after it, as one token
  static constexpr std::size_t kHeld = 4096;
  DocumentTypeScanner doctype_scan_;
  DocumentType doctype_;
  bool has_doctype_ = false;
  bool doctype_carried_ = true;
  std::string opening_;  // the first bytes of a token whose kind is not known yet
  char quote_ = 0;
  int matched_ = 0;  // of a closer such as "-->", or a DOCTYPE's open brackets
  int token_line_ = 1;
  int line_ = 1;
  bool after_line_feed_ = false;
  std::string problem_;
  int problem_line_ = 0;
};

}  // namespace geoplait

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

// One token of an input, byte for byte.
struct MarkupToken {
  MarkupKind kind = MarkupKind::kText;
  // Valid until the next call of Next(). Text runs at most to a line feed, which it then
  // ends with, and at most to the end of the input given.
  std::string_view text;
  std::string_view name;  // the element name of a tag
  int line = 1;           // where the token begins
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
  Result Next(std::string_view& input, MarkupToken& token);

  // Whether the input so far ends inside a token (other than text).
  bool InToken() const { return kind_ != Kind::kNone; }
  // The line that the next character is on.
  int Line() const { return line_; }
  // The line of the last character taken.
  int LastLine() const { return line_ > 1 && after_line_feed_ ? line_ - 1 : line_; }
  void SetLine(int line) { line_ = line; }
  // What is wrong, for "Line N of this file is not well-formed XML: ...".
  const std::string& Problem() const { return problem_; }
  int ProblemLine() const { return problem_line_; }
  // Says what is wrong at the current line; every later Next() gives kError.
  Result Fail(std::string problem);

 private:
  enum class Kind { kNone, kOpening, kStartTag, kEndTag, kComment, kCData, kInstruction, kDoctype };

  Result Text(std::string_view& input, MarkupToken& token);
  // Where the token in hand ends in chunk (one past its last byte), or npos.
  std::size_t ScanForEnd(std::string_view chunk);
  std::size_t ScanOpening(std::string_view chunk);
  std::size_t ScanStartTag(std::string_view chunk, std::size_t from);
  std::size_t ScanCloser(std::string_view chunk, std::size_t from, char first, char second);
  std::size_t ScanDoctype(std::string_view chunk, std::size_t from);
  Result Finish(std::string_view text, MarkupToken& token);
  void CountLines(std::string_view text);

  Kind kind_ = Kind::kNone;
  std::string partial_;  // a token that an earlier input ended inside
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

/*
 * Splits XML that arrives in inputs of any size into tokens: texts, tags, comments, CDATA
 * sections, instructions, the XML declaration and the document type. NextInGeneral is the entry
 * point. With no markup open, it sends text to Text, one line at most per token; at a '<',
 * ScanOpening works out the kind of markup from its first bytes, and a scanner for that kind looks
 * for its end across as many inputs as it takes, while partial_ collects the bytes. Long comments,
 * CDATA sections and instructions go out in pieces through TakePiece, and Finish checks each
 * completed piece of markup. The first problem sticks together with its line, and from then on
 * every call returns kError. References in text and in attribute values are checked against the
 * DocumentType read from the file's document type.
 */
#include "markup_lexer.h"

#include "byte_classes.h"
#include "byte_search.h"
#include "references.h"
#include "tag_attributes.h"

#include <algorithm>
#include <cstring>

namespace geoplait {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Completes a sentence that begins with "is not well-formed XML: ".
constexpr const char* kNotAReference =
    "a \"&\" does not begin a reference that XML knows, such as \"&amp;\"";

// Stops at XML white space, '/', '>' or '?', so "<?pi?>" names "pi" and "<a/>" names "a".
std::size_t NameEnd(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size() && !IsXmlSpace(text[i]) && text[i] != '/' && text[i] != '>' &&
         text[i] != '?') {
    ++i;
  }
  return i;
}

}  // namespace

// Keeps only the first problem. Its line is line_ at the time of the call, so callers either count
// lines up to the fault first or set problem_line_ afterwards.
MarkupLexer::Result MarkupLexer::Fail(std::string problem) {
  if (problem_.empty()) {
    problem_ = "is not well-formed XML: " + problem;
    problem_line_ = line_;
  }
  return Result::kError;
}

void MarkupLexer::FailLongInstructionName() {
  problem_ = "holds a processing instruction whose name is longer than " +
             std::to_string(kLongestInstructionName) + " bytes, more than the merge takes";
  problem_line_ = token_line_;
}

// Allows quick-name bytes only, so a target that holds a markup character, as in "a<b", is
// refused.
bool MarkupLexer::IsInstructionName(std::string_view name) {
  return !name.empty() &&
         std::all_of(name.begin(), name.end(), [](char c) { return IsQuickNameByte(c); });
}

void MarkupLexer::FailInstructionName() {
  // Told where the instruction begins, however much of it came before it was looked at.
  Fail("a processing instruction does not begin with a name");
  problem_line_ = token_line_;
}

// Tells the problem at the line where the markup began. The instruction case is named the XML
// declaration, since TakePiece holds that instruction whole.
MarkupLexer::Result MarkupLexer::FailTooLong() {
  if (problem_.empty()) {
    const char* what = kind_ == Kind::kDoctype       ? "a document type"
                       : kind_ == Kind::kInstruction ? "an XML declaration"
                                                     : "a tag";
    problem_ = std::string("holds ") + what + " longer than " + std::to_string(kLongestHeldMarkup) +
               " bytes, more than the merge takes";
    problem_line_ = token_line_;
  }
  return Result::kError;
}

// Counts only '\n': "a\r\nb" counts one line and a lone CR none.
void MarkupLexer::CountLines(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) !=
         nullptr) {
    ++line_;
    ++p;
  }
}

// Takes bytes from the front of input as it uses them. The token's views may point into input,
// partial_, piece_ or joined_text_, which a later call may change. While markup spans several
// inputs, kind_ stays other than kNone between calls.
MarkupLexer::Result MarkupLexer::NextInGeneral(std::string_view& input, MarkupToken& token) {
  if (!problem_.empty()) {
    return Result::kError;
  }
  if (kind_ == Kind::kNone) {
    if (input.empty()) {
      return Result::kNeedInput;
    }
    if (input.front() != '<') {
      return Text(input, token);
    }
    // held_ holds the start of a reference that an input's end cut. A '<' that comes before its
    // ';' means the reference never ends.
    if (held_.find('&') != npos) {
      return Fail(kNotAReference);  // a reference that markup cuts
    }
    // Held blanks go out as a text of their own before the markup. The '<' stays in input, so the
    // next call comes back here with held_ empty.
    if (TakeHeldBlanks(token)) {
      return Result::kToken;
    }
    kind_ = Kind::kOpening;
    opening_.clear();
    partial_.clear();
    in_pieces_ = false;
    token_line_ = line_;
    piece_line_ = line_;
  }
  const std::size_t end = ScanForEnd(input);
  if (!problem_.empty()) {
    return Result::kError;
  }
  if (end == npos) {
    partial_.append(input);
    CountLines(input);
    input.remove_prefix(input.size());
    // Past kLongestWholeContent, comments, CDATA sections and instructions go out in pieces, so
    // partial_ stays bounded; TakePiece refuses every other kind.
    if (partial_.size() > kLongestWholeContent && TakePiece(token)) {
      if (kind_ == Kind::kComment) {
        return CheckCommentPiece(token, false);
      }
      return Result::kToken;
    }
    if (!problem_.empty()) {
      return Result::kError;
    }
    // Tags, the document type and the XML declaration are not cut into pieces; they fail once
    // partial_ outgrows the limit.
    if (partial_.size() > kLongestHeldMarkup) {
      return FailTooLong();
    }
    return Result::kNeedInput;
  }
  const std::string_view taken = input.substr(0, end);
  const int line_before = line_;
  CountLines(taken);
  after_line_feed_ = false;
  // Set when this input's part holds a line feed, or when line_ moved since the markup began in an
  // earlier input.
  token.has_line_feed = line_ != line_before || line_ != token_line_;
  input.remove_prefix(end);
  // When one input holds the whole markup, the token views that input without a copy.
  if (partial_.empty()) {
    return Finish(taken, token);
  }
  partial_.append(taken);
  return Finish(partial_, token);
}

MarkupLexer::Result MarkupLexer::Text(std::string_view& input, MarkupToken& token) {
  // Up to the next markup, or through the next line feed, so that a line's end is seen.
  std::size_t end = FindByte(input, '<');
  const std::size_t line_feed = FindByte(input.substr(0, end == npos ? input.size() : end), '\n');
  if (line_feed != npos) {
    end = line_feed + 1;
  } else if (end == npos) {
    end = input.size();
  }
  // The text may go on in the next input: neither a '<' nor a line feed lies ahead in this one.
  const bool cut = line_feed == npos && end == input.size();
  std::string_view text = input.substr(0, end);
  const std::size_t held = held_.size();
  if (held > 0) {
    joined_text_.assign(held_);
    joined_text_.append(text);
    held_.clear();
    text = joined_text_;
  }
  // A text may not hold the end of a CDATA section, however the inputs cut it. Of that and a
  // reference that cannot be used, the first is told: the references after it are not looked at.
  const std::size_t closer = text.find("]]>");
  // handed is how many leading bytes of text go out now. A reference that the input's end cut
  // stays behind.
  std::size_t handed = closer == npos ? CheckTextReferences(text, cut)
                                      : CheckTextReferences(text.substr(0, closer), false);
  if (closer != npos && problem_.empty()) {
    return Fail("a text holds \"]]>\", which ends no CDATA section");
  }
  if (problem_.empty() && cut && handed == text.size()) {
    // Up to two trailing ']' are held back. "x]]" at an input's end hands out "x" and holds "]]",
    // so a '>' in the next input forms "]]>" in the joined text, where it is found.
    while (handed > 0 && text.size() - handed < 2 && text[handed - 1] == ']') {
      --handed;
    }
  }
  if (!problem_.empty()) {
    if (handed == 0) {
      return Result::kError;
    }
    // The text before the '&' goes on first, as it would where an input's end cuts it there;
    // the rest stays in the input, for the next call to fail at.
    input.remove_prefix(handed > held ? handed - held : 0);
  } else {
    input.remove_prefix(end);
    // The whole text is held when it is at most kHeld bytes and what would go out is only blanks.
    if (cut && text.size() <= kHeld && text.substr(0, handed).find_first_not_of(" \t") == npos) {
      // Blanks, or the start of a reference: what follows in the next input tells what they are.
      held_.assign(text);
      after_line_feed_ = false;
      return Result::kNeedInput;
    }
    // What remains is a cut reference or trailing ']', to be joined to the next input.
    held_.assign(text.substr(handed));
  }
  token.kind = MarkupKind::kText;
  token.text = text.substr(0, handed);
  token.name = {};
  token.line = line_;
  // Set only when the text runs through its line feed. A text cut short at a bad reference leaves
  // that line feed in input.
  token.has_line_feed = handed == text.size() && line_feed != npos;
  after_line_feed_ = token.has_line_feed;
  // line_ moves after the token's line is set, since the line feed ends that line.
  if (after_line_feed_) {
    ++line_;
  }
  return Result::kToken;
}

// The swap moves the held bytes into joined_text_, so the token's view outlives held_.clear().
// Held text comes only from cut texts and so holds no line feed.
bool MarkupLexer::TakeHeldBlanks(MarkupToken& token) {
  if (held_.empty()) {
    return false;
  }
  joined_text_.swap(held_);
  held_.clear();
  token = {MarkupKind::kText, joined_text_, {}, line_, false};
  after_line_feed_ = false;
  return true;
}

// Walks the references with FirstBadReference. An entity reference lets the walk go on only when
// EntityProblem has nothing to say; any other verdict ends it at that offset, which is returned
// with the verdict.
std::size_t MarkupLexer::FirstUnusableReference(std::string_view text, Reference& verdict,
                                                std::string& why) const {
  std::size_t length = 0;
  for (std::size_t from = 0;;) {
    const std::size_t at = from + FirstBadReference(text.substr(from), verdict, length);
    if (verdict != Reference::kEntity) {
      return at;
    }
    // The entity's name lies between the '&' and the ';'.
    why = EntityProblem(text.substr(at + 1, length - 2));
    if (!why.empty()) {
      return at;
    }
    from = at + length;
  }
}

// Returns an empty string when the entity may be used; otherwise a sentence about the file. An
// undeclared entity is checked first, so it is told as ill-formed even where the document type is
// not carried.
std::string MarkupLexer::EntityProblem(std::string_view name) const {
  const std::string quoted = "\"" + std::string(name) + "\"";
  const DocumentType::Entity entity =
      has_doctype_ ? doctype_.Find(name) : DocumentType::Entity::kUndeclared;
  if (entity == DocumentType::Entity::kUndeclared && !(has_doctype_ && doctype_.MayDeclareMore())) {
    return has_doctype_ ? "is not well-formed XML: the entity " + quoted +
                              " is used but its document type does not declare it"
                        : std::string("is not well-formed XML: ") + kNotAReference;
  }
  // Every entity that is declared, or may be declared, is refused when the merged file does not
  // carry this file's document type.
  if (!doctype_carried_) {
    return "uses the entity " + quoted +
           ", which its document type declares: the merged file carries the document type of "
           "the first file alone";
  }
  switch (entity) {
    // kUndeclared reaches this point only when the document type may declare more.
    case DocumentType::Entity::kUndeclared:
    case DocumentType::Entity::kText:
      return {};
    case DocumentType::Entity::kMarkup:
      return "uses the entity " + quoted +
             ", whose text holds markup, which the merge does not "
             "read";
    case DocumentType::Entity::kExternal:
      return "uses the external entity " + quoted +
             ", a file of its own, which the merged file could not find";
    case DocumentType::Entity::kUnparsed:
      return "is not well-formed XML: the unparsed entity " + quoted + " is used as text";
  }
  return {};
}

// Like Fail, but keeps the sentence as given, without the prefix.
void MarkupLexer::FailSaying(std::string sentence) {
  if (problem_.empty()) {
    problem_ = std::move(sentence);
    problem_line_ = line_;
  }
}

// Returns where the first unusable reference begins, or the text's size. A reference cut by an
// input's end is accepted when the text may go on and its tail is shorter than kLongestReference.
// Even on a failure the offset is returned, so the text before it can still go out.
std::size_t MarkupLexer::CheckTextReferences(std::string_view text, bool cut_at_end) {
  Reference verdict;
  std::string why;
  const std::size_t at = FirstUnusableReference(text, verdict, why);
  if (verdict == Reference::kValid ||
      (verdict == Reference::kCut && cut_at_end && text.size() - at < kLongestReference)) {
    return at;
  }
  // The text before it goes on first, as it would where an input's end cuts it there.
  if (why.empty()) {
    Fail(kNotAReference);
  } else {
    FailSaying(std::move(why));
  }
  return at;
}

// Checks each attribute value in the tag, starting after the name; only the first problem is
// recorded.
bool MarkupLexer::CheckValueReferences(std::string_view tag, std::size_t name_end) {
  ForEachAttribute(tag, name_end, [&](const TagAttribute& attribute) {
    Reference verdict;
    std::string why;
    if (problem_.empty() &&
        FirstUnusableReference(attribute.value, verdict, why) != attribute.value.size()) {
      if (why.empty()) {
        Fail(kNotAReference);
      } else {
        FailSaying(std::move(why));
      }
    }
  });
  return problem_.empty();
}

std::size_t MarkupLexer::ScanForEnd(std::string_view chunk) {
  std::size_t from = 0;
  if (kind_ == Kind::kOpening) {
    from = ScanOpening(chunk);
    if (from == npos) {
      return npos;
    }
  }
  switch (kind_) {
    case Kind::kStartTag:
      return ScanStartTag(chunk, from);
    // The first '>' ends an end tag; Finish checks what stands before it.
    case Kind::kEndTag: {
      const std::size_t gt = FindByte(chunk.substr(from), '>');
      return gt == npos ? npos : from + gt + 1;
    }
    case Kind::kComment:
      return ScanCloser(chunk, from, '-', '-');
    case Kind::kCData:
      return ScanCloser(chunk, from, ']', ']');
    case Kind::kInstruction:
      return ScanCloser(chunk, from, '?', 0);
    case Kind::kDoctype:
      return ScanDoctype(chunk, from);
    case Kind::kNone:
    case Kind::kOpening:
      break;
  }
  return npos;
}

// Appends bytes one at a time to opening_, across inputs. The second byte decides the kind, except
// after "<!", where the whole opener does. Returns the offset of the first byte not taken.
std::size_t MarkupLexer::ScanOpening(std::string_view chunk) {
  static constexpr std::string_view kComment = "<!--";
  static constexpr std::string_view kCData = "<![CDATA[";
  static constexpr std::string_view kDoctype = "<!DOCTYPE";
  std::size_t i = 0;
  while (kind_ == Kind::kOpening) {
    if (i == chunk.size()) {
      return npos;
    }
    opening_ += chunk[i++];
    if (opening_.size() == 1) {
      continue;
    }
    const char c = opening_[1];
    // Resets the state of the kind's scanner before that scanner first runs.
    matched_ = 0;
    quote_ = 0;
    if (c == '/') {
      kind_ = Kind::kEndTag;
    } else if (c == '?') {
      kind_ = Kind::kInstruction;
    } else if (c == '!') {
      if (opening_ == kComment) {
        kind_ = Kind::kComment;
      } else if (opening_ == kCData) {
        kind_ = Kind::kCData;
      } else if (opening_ == kDoctype) {
        kind_ = Kind::kDoctype;
        doctype_scan_ = {};
      } else if (!kComment.starts_with(opening_) && !kCData.starts_with(opening_) &&
                 !kDoctype.starts_with(opening_)) {
        CountLines(chunk.substr(0, i));
        Fail(
            "markup that begins with \"<!\" is neither a comment, a CDATA section nor a "
            "document type");
        return npos;
      }
    } else if (IsXmlSpace(c) || c == '>' || c == '<' || c == '=' || c == '"' || c == '\'') {
      // Counts lines up to the bad byte, so the problem is told on its line.
      CountLines(chunk.substr(0, i));
      Fail("a '<' begins no tag");
      return npos;
    } else {
      // Any other byte begins a name, which Finish checks.
      kind_ = Kind::kStartTag;
    }
  }
  return i;
}

// quote_ survives across inputs, and a '>' inside a quoted value ends no tag, as in <a b=">">.
std::size_t MarkupLexer::ScanStartTag(std::string_view chunk, std::size_t from) {
  std::size_t i = from;
  while (i < chunk.size()) {
    if (quote_ != 0) {
      const std::string_view rest = chunk.substr(i);
      const std::size_t close = FindByte(rest, quote_);
      // Looks for a '<' only before the closing quote, or through the rest of the input when no
      // closing quote is in it.
      const std::size_t lt = FindByte(rest.substr(0, close == npos ? rest.size() : close), '<');
      if (lt != npos) {
        CountLines(chunk.substr(0, i + lt));  // the line the '<' stands on
        Fail("a '<' stands in an attribute value");
        return npos;
      }
      if (close == npos) {
        return npos;
      }
      quote_ = 0;
      i += close + 1;
      continue;
    }
    const std::size_t at = FindFirstOf(chunk.substr(i), '"', '\'', '<', '>');
    if (at == npos) {
      return npos;
    }
    i += at;
    const char c = chunk[i++];
    if (c == '>') {
      return i;
    }
    if (c == '<') {
      CountLines(chunk.substr(0, i - 1));
      Fail("a '<' stands inside a tag");
      return npos;
    }
    quote_ = c;
  }
  return npos;
}

// Only first is compared: the closer is needed copies of first followed by '>', and second only
// tells whether two are needed. matched_ is capped, so longer runs still close: "]]]>" ends a
// CDATA section and "--->" ends a comment. matched_ survives an input's end. The opener's own
// bytes are not scanned here, so "<!-->" does not close.
std::size_t MarkupLexer::ScanCloser(std::string_view chunk, std::size_t from, char first,
                                    char second) {
  // The closer is first, second (if any) and '>'; matched_ counts how much of it was seen.
  const int needed = second == 0 ? 1 : 2;
  for (std::size_t i = from; i < chunk.size(); ++i) {
    const char c = chunk[i];
    if (c == first) {
      matched_ = std::min(matched_ + 1, needed);
      continue;
    }
    if (c == '>' && matched_ == needed) {
      matched_ = 0;
      return i + 1;
    }
    matched_ = 0;
    // Nothing of the closer here: on to its first byte.
    const std::size_t next = FindByte(chunk.substr(i + 1), first);
    if (next == npos) {
      return npos;
    }
    // i lands one byte before the one found, and the loop's ++i reaches it.
    i += next;
  }
  return npos;
}

std::size_t MarkupLexer::ScanDoctype(std::string_view chunk, std::size_t from) {
  // The scanner's offsets count from from, which this call adds back.
  const std::size_t end = doctype_scan_.Scan(chunk.substr(from));
  return end == npos ? npos : from + end;
}

// Hands out the front of partial_ as a piece and keeps the tail. It returns false when nothing can
// go out yet, and sometimes after recording a problem about the instruction's name.
bool MarkupLexer::TakePiece(MarkupToken& token) {
  const bool opens = !in_pieces_;
  std::size_t body = 0;  // where the content begins: after the opener in the first piece
  std::size_t name_end = 0;
  char closer = 0;
  switch (kind_) {
    case Kind::kComment:
      body = opens ? 4 : 0;
      closer = '-';
      break;
    case Kind::kCData:
      body = opens ? 9 : 0;
      closer = ']';
      break;
    case Kind::kInstruction:
      if (opens) {
        if (partial_.compare(0, 6, "<?xml ") == 0 || partial_.compare(0, 6, "<?xml\n") == 0 ||
            partial_.compare(0, 6, "<?xml\t") == 0) {
          return false;  // the XML declaration is held whole
        }
        name_end = NameEnd(partial_, 2);
        if (name_end - 2 > kLongestInstructionName) {
          // Looked for again at every byte that comes, a name without end would take time
          // without end.
          FailLongInstructionName();
          return false;
        }
        // The name has not ended yet; more input is needed to check it.
        if (name_end == partial_.size()) {
          return false;
        }
        if (!IsInstructionName(std::string_view(partial_).substr(2, name_end - 2))) {
          FailInstructionName();
          return false;
        }
        // The body begins after the name, so the first piece keeps the name together with its
        // opener.
        body = name_end;
      }
      closer = '?';
      break;
    default:
      return false;
  }
  // The last bytes stay for the next piece where they may begin the closer, or a text that
  // the guard of the line tests breaks up: neither is cut between pieces.
  std::size_t cut = partial_.size();
  // Holds back up to two trailing closer bytes, so that "--" or "]]" stays together with a '>' in
  // the next input.
  for (int held = 0; held < 2 && cut > body && partial_[cut - 1] == closer; ++held) {
    --cut;
  }
  constexpr std::size_t kLongestGuardedText = 16;
  const std::size_t lt = partial_.rfind('<', cut - 1);
  // A '<' within the last 15 bytes, past the body, moves the cut before it: with cut at 100 and a
  // '<' at 90, 10 < 16, so the cut moves to 90.
  if (lt != npos && lt >= body && cut - lt < kLongestGuardedText) {
    cut = lt;
  }
  if (cut <= body) {
    return false;
  }
  // The copy into piece_ keeps the token's view stable while partial_ is erased.
  piece_.assign(partial_, 0, cut);
  partial_.erase(0, cut);
  token.kind = kind_ == Kind::kComment ? MarkupKind::kComment
               : kind_ == Kind::kCData ? MarkupKind::kCData
                                       : MarkupKind::kInstruction;
  token.text = piece_;
  token.name = opens && kind_ == Kind::kInstruction ? token.text.substr(2, name_end - 2)
                                                    : std::string_view();
  token.line = piece_line_;
  const auto line_feeds = std::count(piece_.begin(), piece_.end(), '\n');
  token.has_line_feed = line_feeds > 0;
  // piece_line_ becomes the line on which the next piece starts.
  piece_line_ += static_cast<int>(line_feeds);
  token.opens = opens;
  token.continues = true;
  in_pieces_ = true;
  return true;
}

// Returns true when the held bytes of a comment hold "--". It gives them the opening flag and line
// that a piece would have.
bool MarkupLexer::FailInHeld() {
  if (kind_ != Kind::kComment || partial_.empty()) {
    return false;
  }
  // A comment is checked piece by piece, and the part held is no piece yet.
  MarkupToken held;
  held.text = partial_;
  held.opens = !in_pieces_;
  held.line = in_pieces_ ? piece_line_ : token_line_;
  return CheckCommentPiece(held, false) == Result::kError;
}

// "--" in a held comment is told before the end of the file; otherwise the problem is told at
// LastLine().
void MarkupLexer::FailAtEnd() {
  if (FailInHeld()) {
    return;
  }
  const int line = LastLine();
  Fail("the file ends inside markup");
  problem_line_ = line;
}

MarkupLexer::Result MarkupLexer::CheckCommentPiece(const MarkupToken& piece, bool ends) {
  // XML readers refuse "--" inside a comment, and "--->" at its end, as the merged file would
  // hold them. A piece keeps no '-' at its end, so none is cut between pieces.
  const std::string_view text = piece.text;
  // from skips "<!--" in the first piece, and to drops "-->" in the last one. In "<!-- a --->", to
  // is 8 and text[7] is '-', so at is 7.
  const std::size_t from = piece.opens ? 4 : 0;
  const std::size_t to = text.size() - (ends ? 3 : 0);
  std::size_t at = text.substr(from, to - from).find("--");
  if (at != npos) {
    at += from;
  } else if (ends && to > from && text[to - 1] == '-') {
    at = to - 1;
  } else {
    return Result::kToken;
  }
  // Told at the line it stands on, wherever the input's blocks end.
  Fail("a comment holds \"--\" before its end");
  // Adds the line feeds before the fault to the piece's line.
  problem_line_ = piece.line + static_cast<int>(std::count(
                                   text.begin(), text.begin() + static_cast<long>(at), '\n'));
  return Result::kError;
}

MarkupLexer::Result MarkupLexer::Finish(std::string_view text, MarkupToken& token) {
  // Instructions in pieces, comments and CDATA sections have no length limit here.
  const bool held_whole = kind_ == Kind::kStartTag || kind_ == Kind::kEndTag ||
                          kind_ == Kind::kDoctype ||
                          (kind_ == Kind::kInstruction && !in_pieces_ && text.starts_with("<?xml"));
  if (held_whole && text.size() > kLongestHeldMarkup) {
    // However much of it an input hands over at once.
    return FailTooLong();
  }
  token.text = text;
  token.line = in_pieces_ ? piece_line_ : token_line_;
  token.name = {};
  token.opens = !in_pieces_;
  token.continues = false;
  in_pieces_ = false;
  const Kind kind = kind_;
  // kind_ returns to kNone, so the next call begins a new token.
  kind_ = Kind::kNone;
  switch (kind) {
    case Kind::kStartTag:
      token.kind = text.ends_with("/>") ? MarkupKind::kEmptyElementTag : MarkupKind::kStartTag;
      token.name = text.substr(1, NameEnd(text, 1) - 1);
      if (token.name.empty()) {
        return Fail("a tag has no name");
      }
      attribute_names_.clear();
      // ForEachAttribute returns false when the attributes are not written as name="value".
      if (!ForEachAttribute(text, 1 + token.name.size(), [&](const TagAttribute& attribute) {
            attribute_names_.push_back(attribute.name);
          })) {
        return Fail("the attributes of <" + std::string(token.name) +
                    "> are not written as name=\"value\"");
      }
      // XML allows an attribute once in a tag.
      std::sort(attribute_names_.begin(), attribute_names_.end());
      // After sorting, equal names sit next to each other: x, y, x becomes x, x, y, and x is
      // reported.
      if (const auto twice = std::adjacent_find(attribute_names_.begin(), attribute_names_.end());
          twice != attribute_names_.end()) {
        return Fail("the attribute " + std::string(*twice) + " stands twice in <" +
                    std::string(token.name) + ">");
      }
      if (!CheckValueReferences(text, 1 + token.name.size())) {
        return Result::kError;
      }
      break;
    case Kind::kEndTag: {
      const std::size_t name_end = NameEnd(text, 2);
      token.kind = MarkupKind::kEndTag;
      token.name = text.substr(2, name_end - 2);
      std::size_t i = name_end;
      while (i < text.size() && IsXmlSpace(text[i])) {
        ++i;
      }
      if (token.name.empty()) {
        return Fail("an end tag has no name");
      }
      // The '>' must come right after the name and any blanks: "</a >" passes and "</a b>" fails.
      if (i + 1 != text.size()) {
        return Fail("the end tag </" + std::string(token.name) + "> holds more than its name");
      }
      break;
    }
    case Kind::kInstruction:
      token.kind = MarkupKind::kInstruction;
      if (!token.opens) {
        break;  // its name was checked in its first piece
      }
      token.name = text.substr(2, NameEnd(text, 2) - 2);
      // As a long one is told where it comes in pieces: by its length first.
      if (token.name.size() > kLongestInstructionName) {
        FailLongInstructionName();
        return Result::kError;
      }
      if (!IsInstructionName(token.name)) {
        FailInstructionName();
        return Result::kError;
      }
      // Only the exact name "xml" makes the XML declaration.
      token.kind = token.name == "xml" ? MarkupKind::kDeclaration : MarkupKind::kInstruction;
      break;
    case Kind::kComment:
      token.kind = MarkupKind::kComment;
      return CheckCommentPiece(token, true);
    case Kind::kCData:
      token.kind = MarkupKind::kCData;
      break;
    case Kind::kDoctype:
      token.kind = MarkupKind::kDoctype;
      if (!doctype_.Read(text)) {
        Fail(doctype_.Problem());
        // The problem's line is the document type's first line plus the line feeds before the
        // offset that Read reports.
        problem_line_ =
            token_line_ +
            static_cast<int>(
                std::count(text.begin(),
                           text.begin() + static_cast<std::ptrdiff_t>(doctype_.ProblemAt()), '\n'));
        return Result::kError;
      }
      // Set only after a successful read; EntityProblem consults doctype_ only when it is set.
      has_doctype_ = true;
      if (!doctype_carried_ && doctype_.DefaultsAttributes()) {
        FailSaying(
            "gives attributes values of their own in its document type, which the "
            "merged file would lose: it carries the document type of the first file "
            "alone");
        problem_line_ = token_line_;
        return Result::kError;
      }
      break;
    case Kind::kNone:
    case Kind::kOpening:
      break;
  }
  return Result::kToken;
}

}  // namespace geoplait

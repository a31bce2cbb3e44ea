#include "relaid_line_source.h"

#include "byte_search.h"
#include "laid_out_lines.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace geoplait {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Makes the line ends of text line feeds alone, in place: CR LF and a lone CR end a line, and a
// CR before another CR is dropped, so that the CR CR LF of some writers stays one line end. A
// CR at the very end is left for what follows it to decide. The new size.
std::size_t MakeLineFeeds(char* text, std::size_t size) {
  const void* first = std::memchr(text, '\r', size);
  if (first == nullptr) {
    return size;
  }
  std::size_t write = static_cast<std::size_t>(static_cast<const char*>(first) - text);
  for (std::size_t read = write; read < size; ++read) {
    const char c = text[read];
    if (c != '\r' || read + 1 == size) {
      text[write++] = c;
    } else if (text[read + 1] != '\n' && text[read + 1] != '\r') {
      text[write++] = '\n';
    }
  }
  return write;
}

std::string ControlCharacterProblem(char c) {
  char text[96];
  std::snprintf(text, sizeof text, "holds the control character U+%04X, which XML does not allow",
                static_cast<unsigned>(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

RelaidLineSource::RelaidLineSource(std::unique_ptr<InputDecoder> input, PrefixRenames renames,
                                   bool head_required)
    : input_(std::move(input)),
      head_required_(head_required),
      // A line taken as it stands would keep names that need renaming.
      quick_check_(renames.empty()),
      relayout_(stack_, std::move(renames)),
      carry_(2 * kMaxPieceLength + ByteSource::kPadding),
      known_lines_(kKnownLines) {
  const bool any = NextBlock();
  relayout_.SetMergedEncoding(input_->MergedEncoding());
  if (any && std::string_view(data_, size_).starts_with(kByteOrderMark)) {
    relayout_.SetByteOrderMark(kByteOrderMark);
    cursor_ = kByteOrderMark.size();
  }
  StartRelayout();
  // The engine needs the gpx start tag before the passes read a line.
  while (!stopped_ && relayout_.stage() == MarkupRelayout::Stage::kProlog) {
    RelayoutStep();
  }
}

bool RelaidLineSource::ReadPiece() {
  for (;;) {
    if (DeliverMadeLine()) {
      return true;
    }
    if (stopped_) {
      return false;
    }
    if (!relaying_) {
      if (TakeLinesAsTheyStand()) {
        return true;
      }
    } else {
      RelayoutStep();
    }
  }
}

bool RelaidLineSource::DeliverMadeLine() {
  if (!current_open_) {
    if (made_.empty()) {
      return false;
    }
    current_ = std::move(made_.front());
    made_.pop_front();
    current_pos_ = 0;
    current_open_ = true;
  }
  // A text or a comment may hold line feeds: each one ends a line, as in the input.
  const std::string_view rest = std::string_view(current_).substr(current_pos_);
  const std::size_t line_feed = rest.find('\n');
  if (line_feed != std::string_view::npos && line_feed <= kMaxPieceLength) {
    SetLine(rest.substr(0, line_feed), true);
    current_pos_ += line_feed + 1;
  } else if (rest.size() <= kMaxPieceLength) {
    SetLine(rest, true);
    current_open_ = false;
  } else {
    SetLine(rest.substr(0, kMaxPieceLength), false);
    current_pos_ += kMaxPieceLength;
  }
  return true;
}

bool RelaidLineSource::TakeLinesAsTheyStand() {
  if (cursor_ == size_ && !NextBlock()) {
    if (!stopped_) {
      EndOfInput();
    }
    return false;
  }
  const LaidOutRun run = TakeLaidOutLines(data_ + cursor_, size_ - cursor_, stack_,
                                          known_lines_.data(), known_lines_.size());
  if (run.size > 0) {
    lines_done_ += run.lines;
    // The base class hands the run out line by line, straight from the block.
    block_ = data_;
    pos_ = cursor_;
    len_ = cursor_ + run.size;
    known_ = known_lines_.data();
    cursor_ = len_;
    if (run.stop == LaidOutRun::Stop::kRootClosed) {
      relayout_.RootClosed();
      StartRelayout();
    }
    return ReadLine();
  }
  if (run.stop == LaidOutRun::Stop::kNoLineEnd) {
    return TakeLineAcrossBlocks();
  }
  StartRelayout();
  return false;
}

bool RelaidLineSource::TakeLineAcrossBlocks() {
  const std::size_t rest = size_ - cursor_;
  if (rest >= kMaxPieceLength) {
    StartRelayout();
    return false;
  }
  std::memcpy(carry_.data(), data_ + cursor_, rest);
  carry_size_ = rest;
  cursor_ = size_;
  const bool more = NextBlock();
  if (stopped_) {
    return false;
  }
  if (!more) {
    // The input's last line, without a line end.
    bool closes_root = false;
    if (rest > 0 && IsLaidOutLastLine(std::string_view(carry_.data(), rest), stack_, closes_root)) {
      ++lines_done_;
      SetLine(std::string_view(carry_.data(), rest), true);
      if (closes_root) {
        relayout_.RootClosed();
      }
      StartRelayout();
      return true;
    }
  } else {
    // The line's end, if it comes before the line is too long to be one piece.
    const std::size_t look = std::min(size_, kMaxPieceLength - rest + 1);
    if (const void* line_feed = std::memchr(data_, '\n', look)) {
      const std::size_t take =
          static_cast<std::size_t>(static_cast<const char*>(line_feed) - data_) + 1;
      std::memcpy(carry_.data() + rest, data_, take);
      carry_size_ = rest + take;
      cursor_ = take;
      KnownLine line;
      const LaidOutRun run = TakeLaidOutLines(carry_.data(), carry_size_, stack_, &line, 1);
      if (run.size == carry_size_) {
        ++lines_done_;
        std::size_t length = carry_size_ - 1;
        if (length > 0 && carry_[length - 1] == '\r') {
          --length;
        }
        SetLine(std::string_view(carry_.data(), length), true);
        if (run.stop == LaidOutRun::Stop::kRootClosed) {
          relayout_.RootClosed();
          StartRelayout();
        }
        return true;
      }
    }
  }
  // The carried line goes to the lexer, in the form it takes.
  StartRelayout();
  std::size_t size = MakeLineFeeds(carry_.data(), carry_size_);
  if (size > 0 && carry_[size - 1] == '\r') {
    const bool ends_line = cursor_ >= size_ || (data_[cursor_] != '\n' && data_[cursor_] != '\r');
    if (ends_line) {
      carry_[size - 1] = '\n';
    } else {
      --size;
    }
  }
  const std::size_t control = FindControl(std::string_view(carry_.data(), size));
  if (control != std::string_view::npos) {
    // The lexer meets the character where it stands and tells it.
    lexer_input_ = std::string_view(carry_.data(), control);
    carry_bad_ = carry_[control];
  } else {
    lexer_input_ = std::string_view(carry_.data(), size);
  }
  lexer_input_in_block_ = false;
  return false;
}

void RelaidLineSource::StartRelayout() {
  relaying_ = true;
  relayout_.BeginLine();
  lexer_.SetLine(lines_done_ + 1);
  lexer_input_ = {};
  lexer_input_in_block_ = false;
}

void RelaidLineSource::RelayoutStep() {
  if (lexer_input_.empty() && !NextRelayoutInput()) {
    return;
  }
  MarkupToken token;
  switch (lexer_.Next(lexer_input_, token)) {
    case MarkupLexer::Result::kNeedInput:
      return;
    case MarkupLexer::Result::kError:
      Refuse(lexer_.ProblemLine(), "is not well-formed XML: " + lexer_.Problem());
      return;
    case MarkupLexer::Result::kToken:
      break;
  }
  if (!relayout_.Take(token, made_)) {
    Refuse(relayout_.ProblemLine(), relayout_.Problem());
    return;
  }
  // At the start of a line in the block, the quick check takes over again.
  if (token.kind == MarkupKind::kText && token.text.ends_with('\n') &&
      relayout_.stage() == MarkupRelayout::Stage::kBody &&
      (lexer_input_in_block_ || lexer_input_.empty()) && carry_bad_ == 0 && quick_check_) {
    if (lexer_input_in_block_) {
      cursor_ = static_cast<std::size_t>(lexer_input_.data() - data_);
    }
    lexer_input_ = {};
    lexer_input_in_block_ = false;
    lines_done_ = lexer_.Line() - 1;
    relaying_ = false;
  }
}

bool RelaidLineSource::NextRelayoutInput() {
  if (carry_bad_ != 0) {
    Refuse(lexer_.Line(), ControlCharacterProblem(carry_bad_));
    return false;
  }
  for (;;) {
    if (lexer_input_in_block_) {
      cursor_ = static_cast<std::size_t>(lexer_input_.data() - data_);
      lexer_input_in_block_ = false;
    }
    if (line_feed_due_) {
      line_feed_due_ = false;
      lexer_input_ = "\n";
      return true;
    }
    if (cursor_ < size_) {
      PrepareBlockForLexer();
      if (cursor_ < lexer_end_) {
        lexer_input_ = std::string_view(data_ + cursor_, lexer_end_ - cursor_);
        lexer_input_in_block_ = true;
        return true;
      }
      const char c = data_[cursor_];
      if (c == '\r') {
        // The block's last byte: whether it ends a line, the next block tells.
        cr_pending_ = true;
        ++cursor_;
        continue;
      }
      // Some writers fill the rest of a file with NUL bytes; after the root, nothing is read.
      if (c == '\0' && relayout_.stage() == MarkupRelayout::Stage::kAfterRoot) {
        while (cursor_ < size_ && data_[cursor_] == '\0') {
          ++cursor_;
        }
        lexer_end_ = cursor_;
        block_prepared_ = false;
        continue;
      }
      Refuse(lexer_.Line(), ControlCharacterProblem(c));
      return false;
    }
    if (!NextBlock()) {
      if (stopped_) {
        return false;
      }
      if (cr_pending_) {
        cr_pending_ = false;
        line_feed_due_ = true;
        continue;
      }
      EndOfInput();
      return false;
    }
    if (cr_pending_) {
      cr_pending_ = false;
      line_feed_due_ = data_[0] != '\n' && data_[0] != '\r';
    }
  }
}

void RelaidLineSource::PrepareBlockForLexer() {
  if (!block_prepared_) {
    block_prepared_ = true;
    size_ = cursor_ + MakeLineFeeds(data_ + cursor_, size_ - cursor_);
  }
  const std::size_t control = FindControl(std::string_view(data_ + cursor_, size_ - cursor_));
  lexer_end_ = control == std::string_view::npos ? size_ : cursor_ + control;
}

bool RelaidLineSource::NextBlock() {
  if (input_ended_) {
    return false;
  }
  const std::span<char> block = input_->Read();
  if (block.empty()) {
    input_ended_ = true;
    if (input_->Error() != 0) {
      const DecodingProblem& problem = input_->Problem();
      stopped_ = true;
      error_ = input_->Error();
      if (!problem.text.empty()) {
        detail_ = problem.on_a_line ? "Line " + std::to_string(LineInHand()) + " of this file " +
                                          problem.text + "."
                                    : problem.text;
      }
    }
    return false;
  }
  data_ = block.data();
  size_ = block.size();
  cursor_ = 0;
  block_prepared_ = false;
  return true;
}

void RelaidLineSource::EndOfInput() {
  if (lexer_.InToken()) {
    Refuse(lexer_.LastLine(), "is not well-formed XML: the file ends inside markup");
    return;
  }
  if (relayout_.stage() == MarkupRelayout::Stage::kProlog && !head_required_) {
    stopped_ = true;
    return;
  }
  // The file's last line: the one that its last character stands on.
  const int last_line = relaying_ ? lexer_.LastLine() : std::max(1, lines_done_);
  if (!relayout_.End(last_line, made_)) {
    Refuse(relayout_.ProblemLine(), relayout_.Problem());
    return;
  }
  stopped_ = true;
}

int RelaidLineSource::LineInHand() const {
  return relaying_ ? lexer_.Line() : lines_done_ + 1;
}

void RelaidLineSource::Refuse(int line, const std::string& problem) {
  stopped_ = true;
  error_ = EBADMSG;
  detail_ = line > 0 ? "Line " + std::to_string(line) + " of this file " + problem + "." : problem;
}

}  // namespace geoplait

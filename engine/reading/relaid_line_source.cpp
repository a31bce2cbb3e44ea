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
                                   bool head_required, bool mark_segment_children)
    : input_(std::move(input)),
      head_required_(head_required),
      relayout_(stack_, std::move(renames)),
      // Not cleared: only what a line writes is read, so only the pages it needs are touched.
      carry_(std::make_unique_for_overwrite<char[]>(2 * kMaxPieceLength + ByteSource::kPadding)),
      known_lines_(std::make_unique_for_overwrite<KnownLine[]>(kKnownLines)) {
  lexer_.SetDocumentTypeCarried(head_required);
  // Before any token: the start tag's line may hold the whole input.
  stack_.SetMarksSegmentChildren(mark_segment_children);
  const bool any = NextBlock();
  relayout_.SetMergedEncoding(input_->MergedEncoding());
  if (any && std::string_view(data_, size_).starts_with(kByteOrderMark)) {
    relayout_.SetByteOrderMark(kByteOrderMark);
    cursor_ = kByteOrderMark.size();
  }
  StartRelayout();
  // The engine needs the gpx start tag before the passes read a line.
  while (!stopped_ && relayout_.stage() == MarkupRelayout::Stage::kProlog && RelayoutStep()) {
  }
}

bool RelaidLineSource::ReadPiece() {
  for (;;) {
    if (made_handed_) {
      made_.ClearEnded();
      made_handed_ = false;
    }
    if (!relaying_ || stopped_) {
      // Made lines come before what follows them.
      if (!made_.Empty()) {
        return DeliverMadeLines();
      }
      if (stopped_) {
        return false;
      }
      if (TakeLinesAsTheyStand()) {
        return true;
      }
      continue;
    }
    while (relaying_ && !stopped_ && made_.EndedSize() < kMadeBatch && RelayoutStep()) {
    }
    if (!made_.Empty()) {
      return DeliverMadeLines();
    }
  }
}

std::optional<LineSource::PlaceInInput> RelaidLineSource::Place() const {
  const char* const at = Line().data();
  if (at == nullptr || !input_->PassesAsItStands()) {
    return std::nullopt;
  }
  if (data_ != nullptr && at >= data_ && at < data_ + size_) {
    return PlaceInInput{block_offset_ + static_cast<std::uint64_t>(at - data_), made_count_};
  }
  if (at == carry_.get()) {
    return PlaceInInput{carry_offset_, made_count_};
  }
  return std::nullopt;
}

bool RelaidLineSource::DeliverMadeLines() {
  ++made_count_;
  block_ = made_.Data();
  pos_ = 0;
  len_ = made_.EndedSize();
  known_ = made_.Lines().data();
  made_handed_ = true;
  return ReadLine();
}

bool RelaidLineSource::TakeLinesAsTheyStand() {
  if (cursor_ == size_ && !NextBlock()) {
    if (!stopped_) {
      EndOfInput();
    }
    return false;
  }
  const LaidOutRun run = TakeLaidOutLines(data_ + cursor_, size_ - cursor_, stack_,
                                          known_lines_.get(), kKnownLines, &shapes_);
  if (run.size > 0) {
    lines_done_ += run.lines;
    // The base class hands the run out line by line, straight from the block.
    block_ = data_;
    pos_ = cursor_;
    len_ = cursor_ + run.size;
    known_ = known_lines_.get();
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
  carry_offset_ = block_offset_ + cursor_;
  std::memcpy(carry_.get(), data_ + cursor_, rest);
  carry_size_ = rest;
  cursor_ = size_;
  const bool more = NextBlock();
  if (stopped_) {
    return false;
  }
  if (!more && input_->Error() == 0) {
    // The input's last line, without a line end.
    bool closes_root = false;
    std::uint8_t mark = 0;
    if (rest > 0 &&
        IsLaidOutLastLine(std::string_view(carry_.get(), rest), stack_, closes_root, mark)) {
      ++lines_done_;
      SetLine(std::string_view(carry_.get(), rest), true, mark);
      if (closes_root) {
        relayout_.RootClosed();
      }
      StartRelayout();
      return true;
    }
  } else if (more) {
    // The line's end, if it comes before the line is too long to be one piece.
    const std::size_t look = std::min(size_, kMaxPieceLength - rest + 1);
    if (const void* line_feed = std::memchr(data_, '\n', look)) {
      const std::size_t take =
          static_cast<std::size_t>(static_cast<const char*>(line_feed) - data_) + 1;
      std::memcpy(carry_.get() + rest, data_, take);
      carry_size_ = rest + take;
      cursor_ = take;
      KnownLine line;
      const LaidOutRun run =
          TakeLaidOutLines(carry_.get(), carry_size_, stack_, &line, 1, &shapes_);
      if (run.size == carry_size_) {
        ++lines_done_;
        std::size_t length = carry_size_ - 1;
        if (length > 0 && carry_[length - 1] == '\r') {
          --length;
        }
        SetLine(std::string_view(carry_.get(), length), true, line.mark);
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
  std::size_t size = MakeLineFeeds(carry_.get(), carry_size_);
  if (size > 0 && carry_[size - 1] == '\r') {
    const bool ends_line = cursor_ >= size_ || (data_[cursor_] != '\n' && data_[cursor_] != '\r');
    if (ends_line) {
      carry_[size - 1] = '\n';
    } else {
      --size;
    }
  }
  // What stands from a control character on waits until the lexer has taken what precedes it.
  const std::string_view carried(carry_.get(), size);
  const std::size_t control = FindControl(carried);
  lexer_input_ = carried.substr(0, control);
  carry_rest_ = control == std::string_view::npos ? std::string_view() : carried.substr(control);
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

bool RelaidLineSource::RelayoutStep() {
  if (lexer_input_.empty() && !NextRelayoutInput()) {
    return !stopped_ && made_.Empty();
  }
  ++made_count_;
  // Tokens in a row, for as long as the input in hand lasts and the batch has room.
  MarkupToken token;
  while (made_.EndedSize() < kMadeBatch) {
    switch (lexer_.Next(lexer_input_, token)) {
      case MarkupLexer::Result::kNeedInput:
        return true;
      case MarkupLexer::Result::kError:
        Refuse(lexer_.ProblemLine(), lexer_.Problem());
        return false;
      case MarkupLexer::Result::kToken:
        break;
    }
    if (!relayout_.Take(token, made_)) {
      Refuse(relayout_.ProblemLine(), relayout_.Problem());
      return false;
    }
    // At the start of a line in the block, the quick check takes over again.
    if (token.has_line_feed && token.kind == MarkupKind::kText &&
        relayout_.stage() == MarkupRelayout::Stage::kBody &&
        (lexer_input_in_block_ || lexer_input_.empty()) && carry_rest_.empty() &&
        relayout_.LeavesLinesAsTheyStand()) {
      if (lexer_input_in_block_) {
        cursor_ = static_cast<std::size_t>(lexer_input_.data() - data_);
      } else if (copy_end_ != 0) {
        cursor_ = copy_end_;
        copy_end_ = 0;
      }
      lexer_input_ = {};
      lexer_input_in_block_ = false;
      lines_done_ = lexer_.Line() - 1;
      relaying_ = false;
      return true;
    }
    if (lexer_input_.empty() || relayout_.stage() != MarkupRelayout::Stage::kBody) {
      return true;
    }
  }
  return true;
}

bool RelaidLineSource::NextRelayoutInput() {
  while (!carry_rest_.empty()) {
    const std::size_t control = FindControl(carry_rest_);
    if (control != 0) {
      lexer_input_ = carry_rest_.substr(0, control);
      carry_rest_ =
          control == std::string_view::npos ? std::string_view() : carry_rest_.substr(control);
      return true;
    }
    if (!IsPadding(carry_rest_[0])) {
      RefuseControlCharacter(carry_rest_[0]);
      return false;
    }
    carry_rest_.remove_prefix(1);
  }
  for (;;) {
    if (lexer_input_in_block_) {
      cursor_ = static_cast<std::size_t>(lexer_input_.data() - data_);
      lexer_input_in_block_ = false;
    }
    if (copy_end_ != 0) {
      // The copy of a line with CRs in it is used up.
      cursor_ = copy_end_;
      copy_end_ = 0;
    }
    if (line_feed_due_) {
      line_feed_due_ = false;
      lexer_input_ = "\n";
      return true;
    }
    if (cursor_ < size_) {
      if (LineForLexer()) {
        return true;
      }
      const char c = data_[cursor_];
      if (c == '\r') {
        // The block's last byte: whether it ends a line, the next block tells.
        cr_pending_ = true;
        ++cursor_;
        continue;
      }
      if (IsPadding(c)) {
        while (cursor_ < size_ && data_[cursor_] == '\0') {
          ++cursor_;
        }
        continue;
      }
      RefuseControlCharacter(c);
      return false;
    }
    // A pass may need no more than the lines made so far: no block is read before they go.
    if (!made_.Empty()) {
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

bool RelaidLineSource::LineForLexer() {
  // One input line at a time, so that only a line with CRs in it is copied.
  const std::string_view rest(data_ + cursor_, size_ - cursor_);
  const std::size_t line_feed = FindByte(rest, '\n');
  std::string_view line =
      rest.substr(0, line_feed == std::string_view::npos ? rest.size() : line_feed + 1);
  if (FindByte(line, '\r') == std::string_view::npos) {
    const std::size_t control = FindControl(line);
    if (control == 0) {
      return false;
    }
    lexer_input_ = line.substr(0, control);
    lexer_input_in_block_ = true;
    return true;
  }
  // A control character other than a CR ends what the lexer gets: it is told, or skipped as
  // padding, where it stands in the block.
  bool cut = false;
  for (std::size_t from = 0;;) {
    const std::size_t control = FindControl(line.substr(from));
    if (control == std::string_view::npos) {
      break;
    }
    if (line[from + control] != '\r') {
      line = line.substr(0, from + control);
      cut = true;
      break;
    }
    from += control + 1;
  }
  if (line.empty()) {
    return false;
  }
  copy_.assign(line);
  copy_.resize(MakeLineFeeds(copy_.data(), copy_.size()));
  copy_end_ = cursor_ + line.size();
  if (copy_.back() == '\r') {
    if (cut) {
      copy_.back() = '\n';
    } else {
      // A CR that ends the block waits for the next one to tell whether it ends a line.
      copy_.pop_back();
      --copy_end_;
      if (copy_.empty()) {
        copy_end_ = 0;
        return false;
      }
    }
  }
  lexer_input_ = copy_;
  return true;
}

bool RelaidLineSource::NextBlock() {
  if (input_ended_) {
    return false;
  }
  const std::span<char> block = input_->Read();
  if (block.empty()) {
    // A failed read is told once everything before it has been taken (EndOfInput()), so that
    // a fault earlier in the input comes first, wherever the blocks end.
    input_ended_ = true;
    return false;
  }
  data_ = block.data();
  size_ = block.size();
  cursor_ = 0;
  block_offset_ = next_block_offset_;
  next_block_offset_ += size_;
  return true;
}

void RelaidLineSource::EndOfInput() {
  if (input_->Error() != 0) {
    const DecodingProblem& problem = input_->Problem();
    // What is wrong in the token held stands before the bytes that could not be read.
    if (problem.on_a_line && lexer_.FailInHeld()) {
      Refuse(lexer_.ProblemLine(), lexer_.Problem());
      return;
    }
    stopped_ = true;
    error_ = input_->Error();
    if (!problem.text.empty()) {
      detail_ = problem.on_a_line
                    ? "Line " + std::to_string(LineInHand()) + " of this file " + problem.text + "."
                    : problem.text;
    }
    return;
  }
  if (lexer_.InToken()) {
    lexer_.FailAtEnd();
    Refuse(lexer_.ProblemLine(), lexer_.Problem());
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

bool RelaidLineSource::IsPadding(char c) const {
  // Some writers fill the rest of a file with NUL bytes: after the root, outside markup, they
  // are passed over.
  return c == '\0' && relayout_.stage() == MarkupRelayout::Stage::kAfterRoot && !lexer_.InToken();
}

int RelaidLineSource::LineInHand() const {
  return relaying_ ? lexer_.Line() : lines_done_ + 1;
}

void RelaidLineSource::RefuseControlCharacter(char c) {
  if (lexer_.FailInHeld()) {
    Refuse(lexer_.ProblemLine(), lexer_.Problem());
    return;
  }
  Refuse(lexer_.Line(), ControlCharacterProblem(c));
}

void RelaidLineSource::Refuse(int line, const std::string& problem) {
  stopped_ = true;
  error_ = EBADMSG;
  detail_ = line > 0 ? "Line " + std::to_string(line) + " of this file " + problem + "." : problem;
}

}  // namespace geoplait

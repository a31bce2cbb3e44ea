#pragma once

#include "element_stack.h"
#include "input_decoder.h"
#include "line_shapes.h"
#include "line_source.h"
#include "made_lines.h"
#include "markup_lexer.h"
#include "markup_relayout.h"
#include "prefix_renames.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace geoplait {

// The third stage of reading an input: its lines laid out one element per line, as the passes
// rely on, whatever the layout it was written in. Lines already laid out so are handed out
// where they stand, byte for byte; a quick check takes them (TakeLaidOutLines). Every other
// line goes through the markup lexer and the re-layout (MarkupRelayout), which also refuse
// what is not well-formed XML. Text mode holds throughout: CR LF ends a line like LF, and a
// CR alone ends one too.
class RelaidLineSource final : public LineSource {
 public:
  // Reads the input as far as its gpx start tag. An input without any element gives no line;
  // where its head is to be the merged file's, that is an error. Only then may the input use
  // the entities that its document type declares, which the merged file then carries.
  // With mark_segment_children, the lines inside a track's segments are marked too (TrackPart).
  RelaidLineSource(std::unique_ptr<InputDecoder> input, PrefixRenames renames,
                   bool head_required = true, bool mark_segment_children = false);
  RelaidLineSource(const RelaidLineSource&) = delete;
  RelaidLineSource& operator=(const RelaidLineSource&) = delete;

  int Error() const override { return error_; }
  std::string ErrorDetail() const override { return detail_; }
  std::optional<PlaceInInput> Place() const override;

  // The input's gpx start tag as it stands, on one line; empty when it has none.
  const std::string& GpxStartTag() const { return relayout_.GpxStartTag(); }
  // The merged file's encoding, as the input was read for it.
  const std::string& MergedEncoding() const { return input_->MergedEncoding(); }

 private:
  bool ReadPiece() override;
  // Hands the lines made so far to the base class, as a block of known lines.
  bool DeliverMadeLines();
  // At the start of a line: hands out the lines that stand laid out, or leaves the line to the
  // re-layout. True when a piece was delivered.
  bool TakeLinesAsTheyStand();
  bool TakeLineAcrossBlocks();
  void StartRelayout();
  // One token through the re-layout. False when it waits for the made lines to be taken
  // before it reads on.
  bool RelayoutStep();
  bool NextRelayoutInput();
  bool NextBlock();
  void EndOfInput();
  // The next input line, or what of it comes before a control character, for the lexer: in
  // the block where it holds no CR, else a copy with its line ends made line feeds alone.
  // False when a control character stands at the cursor.
  bool LineForLexer();
  // Whether c is a byte passed over where it stands.
  bool IsPadding(char c) const;
  // Refuses the input at the control character c, or at what is wrong before it in the token
  // held.
  void RefuseControlCharacter(char c);
  void Refuse(int line, const std::string& problem);
  int LineInHand() const;

  std::unique_ptr<InputDecoder> input_;
  bool head_required_;
  ElementStack stack_;
  LineShapes shapes_;
  MarkupLexer lexer_;
  MarkupRelayout relayout_;

  // The block in hand and how far it has been taken.
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t cursor_ = 0;
  bool input_ended_ = false;
  // Where the block in hand, and the next, begin among the bytes the decoder delivers.
  std::uint64_t block_offset_ = 0;
  std::uint64_t next_block_offset_ = 0;
  // A line that the block in hand ends inside, put together with the next block's start.
  std::unique_ptr<char[]> carry_;
  std::size_t carry_size_ = 0;
  std::uint64_t carry_offset_ = 0;  // where the carried line begins among those bytes
  // What of the carried line stands from a control character on, which the lexer takes
  // after what precedes it.
  std::string_view carry_rest_;

  // The lines of a run that the quick check took, for the base class to hand out.
  static constexpr std::size_t kKnownLines = 4096;
  std::unique_ptr<KnownLine[]> known_lines_;

  bool relaying_ = true;          // the lexer has the input, not the quick check
  std::string_view lexer_input_;  // what the lexer has not taken yet
  bool lexer_input_in_block_ = false;
  std::string copy_;              // a line with CRs in it, as the lexer takes it
  std::size_t copy_end_ = 0;      // where in the block the copied line ends; 0 without a copy
  bool cr_pending_ = false;       // a CR ended the last block: whether it ends a line comes next
  bool line_feed_due_ = false;    // that CR ended a line
  int lines_done_ = 0;            // lines taken as they stand, and before them
  std::uint64_t made_count_ = 0;  // times the re-layout took input or handed out lines

  // Lines the re-layout made; handed out together once this many bytes have come, or before
  // the next block is read.
  static constexpr std::size_t kMadeBatch = 16 * 1024;
  MadeLines made_;
  bool made_handed_ = false;  // the base class is handing them out

  bool stopped_ = false;
  int error_ = 0;
  std::string detail_;
};

}  // namespace geoplait

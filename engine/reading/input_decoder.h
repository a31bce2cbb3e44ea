#pragma once

#include "byte_source.h"
#include "encoding.h"

#include <cstddef>
#include <iconv.h>
#include <memory>
#include <span>
#include <string>

namespace geoplait {

// What keeps an input's bytes from being read as characters of the merged file.
struct DecodingProblem {
  // A sentence about the file; where on_a_line, it completes "Line N of this file ".
  std::string text;
  bool on_a_line = false;
};

// The second stage of reading an input: its bytes in the merged file's encoding, up to the
// first Ctrl-Z (0x1A), which ends a text file. An input already in that encoding passes byte
// for byte, checked only where the check is cheap (UTF-8); any other is converted (iconv),
// and a character that the merged file's encoding cannot hold becomes a character reference,
// where XML has one.
class InputDecoder final : public ByteSource {
 public:
  // merged_encoding: the merged file's encoding; empty for the first input, whose own
  // encoding becomes the merged file's, or UTF-8 where the passes could not read its bytes.
  InputDecoder(std::unique_ptr<ByteSource> bytes, std::string merged_encoding);
  ~InputDecoder() override;
  InputDecoder(const InputDecoder&) = delete;
  InputDecoder& operator=(const InputDecoder&) = delete;

  std::span<char> Read() override;
  // EILSEQ after a problem (see Problem()), else the errno value of a failed read.
  int Error() const override { return error_; }
  const DecodingProblem& Problem() const { return problem_; }

  // The merged file's encoding; known once Read() has been called.
  const std::string& MergedEncoding() const { return merged_encoding_; }

  // Whether the blocks are the input's own bytes, from its start; known once Read() has been
  // called.
  bool PassesAsItStands() const { return mode_ == Mode::kAsItStands; }

 private:
  enum class Mode { kUndecided, kAsItStands, kConverted };

  std::span<char> Start();
  std::span<char> ReadAsItStands(std::span<char> block);
  std::span<char> ReadConverted();
  bool OpenConversions(const DetectedEncoding& input);
  // How many of the bytes of a block passed as they stand are characters of the input's
  // encoding, from what earlier blocks left: the whole block, or up to the first that is not.
  std::size_t ValidBytes(std::span<char> block);
  bool ConvertToUtf8(std::string& utf8);
  bool ConvertFromUtf8(std::string_view utf8, std::string& out);
  void Fail(std::string text, bool on_a_line);
  std::span<char> Deliver(std::string& text);

  std::unique_ptr<ByteSource> bytes_;
  std::string merged_encoding_;
  Mode mode_ = Mode::kUndecided;
  DetectedEncoding input_;
  bool check_utf8_ = false;
  bool at_end_ = false;  // a Ctrl-Z, the input's end or a problem: nothing more is delivered
  int error_ = 0;
  DecodingProblem problem_;
  // What is delivered before the problem that follows it.
  bool problem_due_ = false;

  // UTF-8 check: the continuation bytes still due for the character in hand, and the range
  // the next of them must lie in.
  int continuations_due_ = 0;
  unsigned char next_low_ = 0x80;
  unsigned char next_high_ = 0xBF;
  bool after_ef_ = false;  // the character in hand began with EF
  // Check of another encoding than UTF-8 passed as it stands: a character that a block ends in.
  std::string check_pending_;

  // Conversion: the input's bytes not yet converted, the UTF-8 text, and the output.
  iconv_t to_utf8_ = reinterpret_cast<iconv_t>(-1);
  iconv_t from_utf8_ = reinterpret_cast<iconv_t>(-1);
  std::string pending_input_;
  bool input_ended_ = false;
  bool first_output_ = true;
  std::string utf8_;
  std::string output_;
  // Where the markup of the UTF-8 text stands, for characters the merged file cannot hold.
  struct MarkupContext {
    enum class Place {
      kText,
      kLt,
      kLtBang,
      kLtBangDash,
      kTag,
      kQuoted,
      kComment,
      kCData,
      kCDataOpening,
      kInstruction,
      kDoctype
    };
    Place place = Place::kText;
    char quote = 0;
    int matched = 0;  // how much of an opener or closer has been seen
    void Advance(char c);
  } context_;
  std::string head_;  // the first blocks, when they are too small to judge the encoding by
};

}  // namespace geoplait

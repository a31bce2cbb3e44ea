#include "input_decoder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace geoplait {
namespace {

constexpr char kEndOfFileMark = 0x1A;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// Enough of an input's start to hold its byte order mark and encoding declaration.
constexpr std::size_t kHeadSize = 1024;
// Input converted at a time: small enough that the UTF-8 text of the largest expansion
// stays in a block's size.
constexpr std::size_t kConversionChunk = 32 * 1024;
const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

// Whether conversion, to UTF-8, gives back the ASCII text probe as it was; closes it.
bool ConvertsToItself(iconv_t conversion, std::string probe) {
  std::string converted(probe.size() * 4, '\0');
  char* in = probe.data();
  std::size_t in_left = probe.size();
  char* out = converted.data();
  std::size_t out_left = converted.size();
  const std::size_t result = iconv(conversion, &in, &in_left, &out, &out_left);
  iconv_close(conversion);
  converted.resize(converted.size() - out_left);
  return result != static_cast<std::size_t>(-1) && converted == probe;
}

// Whether the passes can read text in this encoding byte by byte: every ASCII character the
// markup uses stands as its own byte, and no byte of another character looks like one.
bool ReadableAsBytes(const std::string& name) {
  // Nearly every input: no need to ask iconv, which costs time and memory to open.
  if (SameEncoding(name, "UTF-8") || SameEncoding(name, "US-ASCII") ||
      SameEncoding(name, "ISO-8859-1") || SameEncoding(name, "WINDOWS-1252")) {
    return true;
  }
  // The escape sequences of these switch later bytes into another character set.
  std::string upper;
  for (const char c : name) {
    upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (upper.starts_with("ISO-2022") || upper.starts_with("ISO2022") || upper.starts_with("UTF-7") ||
      upper.starts_with("UTF7")) {
    return false;
  }
  const iconv_t probe_conversion = iconv_open("UTF-8", name.c_str());
  if (probe_conversion == kNoConversion) {
    // Nothing here reads it, and no reader may read the merged file in it: it is refused.
    return false;
  }
  // Every ASCII character that markup is made of ('\' and '~' are not, and some
  // Japanese encodings give them other meanings).
  std::string probe = "\t\n\r";
  for (char c = ' '; c < '\x7F'; ++c) {
    if (c != '\\' && c != '~') {
      probe += c;
    }
  }
  return ConvertsToItself(probe_conversion, std::move(probe));
}

// Whether the encoding writes the characters of an XML declaration as their ASCII bytes, as
// every encoding that can declare itself in one does, also those that are not read as bytes
// (ISO-2022-JP, UTF-7). True where iconv does not know it, which is told as such.
bool WritesAsciiAsItself(const std::string& name) {
  const iconv_t conversion = iconv_open("UTF-8", name.c_str());
  if (conversion == kNoConversion) {
    return true;
  }
  std::string probe = "<?xml version=\"1.0\" encoding=\"\"?>";
  return ConvertsToItself(conversion, std::move(probe));
}

const char* FormName(DetectedEncoding::Form form) {
  switch (form) {
    case DetectedEncoding::Form::kUtf16LittleEndian:
      return "UTF-16LE";
    case DetectedEncoding::Form::kUtf16BigEndian:
      return "UTF-16BE";
    case DetectedEncoding::Form::kUtf32LittleEndian:
      return "UTF-32LE";
    case DetectedEncoding::Form::kUtf32BigEndian:
      return "UTF-32BE";
    case DetectedEncoding::Form::kAsciiCompatible:
      break;
  }
  return nullptr;
}

// How the file came to be read in its encoding, for messages.
std::string EncodingClaim(const DetectedEncoding& input) {
  if (input.declared) {
    return "the encoding it declares";
  }
  if (input.byte_order_mark_size > 0) {
    return "the encoding its byte order mark gives";
  }
  return "the encoding of an XML file that declares none";
}

// The code point of the UTF-8 character at text, and its length.
char32_t DecodeUtf8(std::string_view text, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  length = std::min(length, text.size());
  char32_t code = length == 1   ? lead
                  : length == 2 ? lead & 0x1F
                  : length == 3 ? lead & 0x0F
                                : lead & 0x07;
  for (std::size_t i = 1; i < length; ++i) {
    code = (code << 6) | (byte(i) & 0x3F);
  }
  return code;
}

// Where U+FFFE or U+FFFF stands in UTF-8 text, or npos.
std::size_t FindNonCharacter(std::string_view utf8) {
  for (std::size_t at = utf8.find("\xEF\xBF"); at != std::string_view::npos;
       at = utf8.find("\xEF\xBF", at + 1)) {
    if (at + 2 < utf8.size() && (utf8[at + 2] == '\xBE' || utf8[at + 2] == '\xBF')) {
      return at;
    }
  }
  return std::string_view::npos;
}

std::string CodePointName(char32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
  return text;
}

std::string CharacterReference(char32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "&#x%X;", static_cast<unsigned>(code));
  return text;
}

}  // namespace

void InputDecoder::MarkupContext::Advance(char c) {
  switch (place) {
    case Place::kText:
      if (c == '<') {
        place = Place::kLt;
      }
      break;
    case Place::kLt:
      place = c == '!' ? Place::kLtBang : c == '?' ? Place::kInstruction : Place::kTag;
      matched = 0;
      break;
    case Place::kLtBang:
      if (c == '-') {
        place = Place::kLtBangDash;
      } else if (c == '[') {
        place = Place::kCDataOpening;
        matched = 0;
      } else {
        place = Place::kDoctype;
        matched = 0;
      }
      break;
    case Place::kLtBangDash:
      place = c == '-' ? Place::kComment : Place::kDoctype;
      matched = 0;
      break;
    case Place::kCDataOpening: {
      static constexpr std::string_view kOpening = "CDATA[";
      if (c == kOpening[static_cast<std::size_t>(matched)]) {
        if (++matched == static_cast<int>(kOpening.size())) {
          place = Place::kCData;
          matched = 0;
        }
      } else {
        place = Place::kDoctype;
        matched = 0;
      }
      break;
    }
    case Place::kTag:
      if (c == '"' || c == '\'') {
        place = Place::kQuoted;
        quote = c;
      } else if (c == '>') {
        place = Place::kText;
      }
      break;
    case Place::kQuoted:
      if (c == quote) {
        place = Place::kTag;
      }
      break;
    case Place::kComment:
    case Place::kCData: {
      const char closer = place == Place::kComment ? '-' : ']';
      if (c == closer) {
        matched = std::min(matched + 1, 2);
      } else {
        if (c == '>' && matched == 2) {
          place = Place::kText;
        }
        matched = 0;
      }
      break;
    }
    case Place::kInstruction:
      if (c == '>' && matched == 1) {
        place = Place::kText;
      }
      matched = c == '?' ? 1 : 0;
      break;
    case Place::kDoctype:
      // The internal subset's brackets may hold '>'.
      if (c == '[') {
        ++matched;
      } else if (c == ']') {
        --matched;
      } else if (c == '>' && matched <= 0) {
        place = Place::kText;
      }
      break;
  }
}

InputDecoder::InputDecoder(std::unique_ptr<ByteSource> bytes, std::string merged_encoding)
    : bytes_(std::move(bytes)), merged_encoding_(std::move(merged_encoding)) {}

InputDecoder::~InputDecoder() {
  if (to_utf8_ != kNoConversion) {
    iconv_close(to_utf8_);
  }
  if (from_utf8_ != kNoConversion) {
    iconv_close(from_utf8_);
  }
}

void InputDecoder::Fail(std::string text, bool on_a_line) {
  problem_ = {std::move(text), on_a_line};
  problem_due_ = true;
  at_end_ = true;
}

std::span<char> InputDecoder::Read() {
  std::span<char> block;
  if (!at_end_) {
    switch (mode_) {
      case Mode::kUndecided:
        block = Start();
        break;
      case Mode::kAsItStands:
        block = bytes_->Read();
        if (block.empty()) {
          at_end_ = true;
          error_ = bytes_->Error();
          if (error_ == 0 && continuations_due_ > 0) {
            Fail("ends inside a character, so it is not valid UTF-8, " + EncodingClaim(input_),
                 true);
          }
        } else {
          block = ReadAsItStands(block);
        }
        break;
      case Mode::kConverted:
        block = ReadConverted();
        break;
    }
  }
  // A problem is told once everything before it has been delivered.
  if (block.empty() && problem_due_) {
    problem_due_ = false;
    error_ = EILSEQ;
  }
  return block;
}

std::span<char> InputDecoder::Start() {
  std::span<char> first = bytes_->Read();
  if (!first.empty() && first.size() < kHeadSize) {
    // Too little to tell the encoding by: a source that gives small blocks.
    head_.assign(first.data(), first.size());
    while (head_.size() < kHeadSize) {
      const std::span<char> more = bytes_->Read();
      if (more.empty()) {
        break;
      }
      head_.append(more.data(), more.size());
    }
    const std::size_t size = head_.size();
    head_.append(kPadding, '\0');
    first = {head_.data(), size};
  }
  if (first.empty()) {
    at_end_ = true;
    error_ = bytes_->Error();
    if (merged_encoding_.empty()) {
      merged_encoding_ = "UTF-8";
    }
    return {};
  }
  input_ = DetectEncoding(std::string_view(first.data(), first.size()));
  if (input_.declared && !IsEncodingName(input_.name)) {
    // Whatever iconv makes of it ("UTF-8//TRANSLIT"), no XML reader takes it.
    if (merged_encoding_.empty()) {
      merged_encoding_ = "UTF-8";
    }
    Fail("This file declares \"" + input_.name + "\" as its encoding, which is no encoding name.",
         false);
    return {};
  }
  const bool readable =
      input_.form == DetectedEncoding::Form::kAsciiCompatible && ReadableAsBytes(input_.name);
  if (merged_encoding_.empty()) {
    merged_encoding_ = readable ? input_.name : "UTF-8";
  }
  if (input_.form == DetectedEncoding::Form::kAsciiCompatible && !readable &&
      !WritesAsciiAsItself(input_.name)) {
    // Its declaration stands in ASCII, as no text in this encoding does: a file in UTF-8, say,
    // that declares UTF-16.
    Fail("This file declares the encoding \"" + input_.name +
             "\", but it is not written in it: its XML declaration is in ASCII.",
         false);
    return {};
  }
  if (readable && SameEncoding(input_.name, merged_encoding_)) {
    mode_ = Mode::kAsItStands;
    check_utf8_ = SameEncoding(input_.name, "UTF-8");
    // Every byte is a character of ISO-8859-1; in other encodings some are none (0x81 in
    // windows-1252), and a file with them must not pass into the merged file as it stands.
    if (!check_utf8_ && !SameEncoding(input_.name, "ISO-8859-1")) {
      to_utf8_ = iconv_open("UTF-8", input_.name.c_str());
    }
    return ReadAsItStands(first);
  }
  mode_ = Mode::kConverted;
  if (!OpenConversions(input_)) {
    return {};
  }
  pending_input_.assign(first.data(), first.size());
  return ReadConverted();
}

std::span<char> InputDecoder::ReadAsItStands(std::span<char> block) {
  std::size_t size = block.size();
  if (const void* mark = std::memchr(block.data(), kEndOfFileMark, size)) {
    size = static_cast<std::size_t>(static_cast<const char*>(mark) - block.data());
    at_end_ = true;
  }
  if (!check_utf8_) {
    if (to_utf8_ != kNoConversion) {
      const std::size_t valid = ValidBytes(block.first(size));
      if (valid < size) {
        Fail("is not valid " + input_.name + ", " + EncodingClaim(input_), true);
        size = valid;
      }
    }
    return block.first(size);
  }
  const auto* p = reinterpret_cast<const unsigned char*>(block.data());
  std::size_t i = 0;
  while (i < size) {
    if (continuations_due_ > 0) {
      const unsigned char c = p[i];
      if (c < next_low_ || c > next_high_) {
        break;
      }
      --continuations_due_;
      next_low_ = 0x80;
      // U+FFFE and U+FFFF, EF BF BE and EF BF BF, are no characters of XML.
      next_high_ = after_ef_ && c == 0xBF ? 0xBD : 0xBF;
      after_ef_ = false;
      ++i;
      continue;
    }
#if defined(__SSE2__)
    // Most text is ASCII: sixteen bytes at a time.
    while (i + 16 <= size &&
           _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))) == 0) {
      i += 16;
    }
    if (i >= size) {
      break;
    }
#endif
    const unsigned char lead = p[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // The ranges of the first continuation byte rule out overlong forms and surrogates.
    if (lead < 0xC2 || lead > 0xF4) {
      break;
    }
    if (lead < 0xE0) {
      continuations_due_ = 1;
    } else if (lead < 0xF0) {
      continuations_due_ = 2;
      next_low_ = lead == 0xE0 ? 0xA0 : 0x80;
      next_high_ = lead == 0xED ? 0x9F : 0xBF;
      after_ef_ = lead == 0xEF;
    } else {
      continuations_due_ = 3;
      next_low_ = lead == 0xF0 ? 0x90 : 0x80;
      next_high_ = lead == 0xF4 ? 0x8F : 0xBF;
    }
    ++i;
  }
  if (i < size || (at_end_ && continuations_due_ > 0)) {
    // Only the last byte of U+FFFE or U+FFFF meets this bound, wherever blocks end.
    const bool non_character = i < size && next_high_ == 0xBD && p[i] >= 0xBE;
    Fail(non_character
             ? std::string("holds the character U+FFFE or U+FFFF, which XML does not allow")
             : "is not valid UTF-8, " + EncodingClaim(input_),
         true);
    size = i;
  }
  return block.first(size);
}

std::size_t InputDecoder::ValidBytes(std::span<char> block) {
  // Converted and thrown away, a piece at a time; a character that a block's end cuts waits
  // for the next block.
  const std::size_t held = check_pending_.size();
  check_pending_.append(block.data(), block.size());
  char buffer[4096];
  char* in = check_pending_.data();
  std::size_t in_left = check_pending_.size();
  while (in_left > 0) {
    char* out = buffer;
    std::size_t out_left = sizeof buffer;
    if (iconv(to_utf8_, &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1)) {
      break;
    }
    if (errno == E2BIG) {
      continue;
    }
    if (errno == EINVAL && in_left < 16 && !at_end_) {
      break;
    }
    const auto taken = static_cast<std::size_t>(in - check_pending_.data());
    return taken > held ? taken - held : 0;
  }
  check_pending_.erase(0, check_pending_.size() - in_left);
  return block.size();
}

bool InputDecoder::OpenConversions(const DetectedEncoding& input) {
  const char* form_name = FormName(input.form);
  const std::string from = form_name != nullptr ? form_name : input.name;
  to_utf8_ = iconv_open("UTF-8", from.c_str());
  if (to_utf8_ == kNoConversion) {
    Fail("This file is in the encoding \"" + input.name + "\", which cannot be read.", false);
    return false;
  }
  if (!SameEncoding(merged_encoding_, "UTF-8")) {
    from_utf8_ = iconv_open(merged_encoding_.c_str(), "UTF-8");
    if (from_utf8_ == kNoConversion) {
      Fail("This file is in the encoding \"" + input.name + "\", which cannot be converted to \"" +
               merged_encoding_ + "\", the encoding of the merged file (the first file's).",
           false);
      return false;
    }
  }
  return true;
}

std::span<char> InputDecoder::ReadConverted() {
  output_.clear();
  while (output_.empty() && !at_end_) {
    if (!input_ended_ && pending_input_.size() < kConversionChunk) {
      const std::span<char> block = bytes_->Read();
      if (block.empty()) {
        if (bytes_->Error() != 0) {
          at_end_ = true;
          error_ = bytes_->Error();
          return {};
        }
        input_ended_ = true;
      } else {
        pending_input_.append(block.data(), block.size());
      }
    }
    utf8_.clear();
    const bool converted = ConvertToUtf8(utf8_);
    if (const std::size_t at = FindNonCharacter(utf8_); at != std::string::npos) {
      utf8_.resize(at);
      Fail("holds the character U+FFFE or U+FFFF, which XML does not allow", true);
    }
    if (const std::size_t mark = utf8_.find(kEndOfFileMark); mark != std::string::npos) {
      utf8_.resize(mark);
      at_end_ = true;
    }
    if (first_output_ && !utf8_.empty()) {
      first_output_ = false;
      // The declaration must name the encoding that the text is now in.
      if (const ValueSpan value = DeclaredEncodingValue(utf8_); value.size > 0) {
        utf8_.replace(value.offset, value.size, merged_encoding_);
      }
      if (from_utf8_ != kNoConversion && utf8_.starts_with(kUtf8ByteOrderMark)) {
        utf8_.erase(0, kUtf8ByteOrderMark.size());
      }
    }
    if (from_utf8_ == kNoConversion) {
      output_.swap(utf8_);
    } else {
      ConvertFromUtf8(utf8_, output_);
    }
    if (!converted) {
      break;
    }
    if (input_ended_ && pending_input_.empty()) {
      at_end_ = true;
    }
  }
  return Deliver(output_);
}

bool InputDecoder::ConvertToUtf8(std::string& utf8) {
  const std::size_t take = std::min(pending_input_.size(), kConversionChunk);
  utf8.resize(take * 4 + 16);
  char* in = pending_input_.data();
  std::size_t in_left = take;
  char* out = utf8.data();
  std::size_t out_left = utf8.size();
  const std::size_t result = iconv(to_utf8_, &in, &in_left, &out, &out_left);
  const int error = errno;
  utf8.resize(utf8.size() - out_left);
  pending_input_.erase(0, take - in_left);
  if (result != static_cast<std::size_t>(-1)) {
    return true;
  }
  // An incomplete character at the end of what was taken waits for the bytes after it.
  if (error == EINVAL && !(input_ended_ && pending_input_.size() == in_left &&
                           pending_input_.size() < kConversionChunk)) {
    return true;
  }
  if (error == E2BIG) {
    return true;
  }
  // What follows an end-of-file mark is not read, however it is written.
  if (utf8.find(kEndOfFileMark) != std::string::npos) {
    return true;
  }
  Fail("is not valid " + input_.name + ", " + EncodingClaim(input_), true);
  return false;
}

bool InputDecoder::ConvertFromUtf8(std::string_view utf8, std::string& out) {
  out.resize(utf8.size() + 64);
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  std::size_t written = 0;
  for (;;) {
    char* const before = in;
    char* out_at = out.data() + written;
    std::size_t out_left = out.size() - written;
    const std::size_t result = iconv(from_utf8_, &in, &in_left, &out_at, &out_left);
    const int error = errno;
    written = static_cast<std::size_t>(out_at - out.data());
    for (const char* c = before; c < in; ++c) {
      context_.Advance(*c);
    }
    if (result != static_cast<std::size_t>(-1)) {
      break;
    }
    if (error == E2BIG) {
      out.resize(out.size() * 2 + 64);
      continue;
    }
    // A character that the merged file's encoding cannot hold.
    std::size_t length = 1;
    const char32_t code = DecodeUtf8(std::string_view(in, in_left), length);
    std::string replacement;
    using Place = MarkupContext::Place;
    switch (context_.place) {
      case Place::kText:
      case Place::kQuoted:
      case Place::kComment:
      case Place::kInstruction:
      case Place::kDoctype:
        replacement = CharacterReference(code);
        break;
      case Place::kCData:
        // A reference means nothing inside the section: close it around the reference.
        replacement = "]]>" + CharacterReference(code) + "<![CDATA[";
        break;
      default:
        out.resize(written);
        Fail("has the character " + CodePointName(code) +
                 " in a name, which the merged file cannot hold: it is in " + merged_encoding_ +
                 ", the encoding of the first file",
             true);
        return false;
    }
    if (out.size() - written < replacement.size()) {
      out.resize(written + replacement.size() + out.size());
    }
    std::memcpy(out.data() + written, replacement.data(), replacement.size());
    written += replacement.size();
    in += length;
    in_left -= length;
  }
  out.resize(written);
  return true;
}

std::span<char> InputDecoder::Deliver(std::string& text) {
  if (text.empty()) {
    return {};
  }
  const std::size_t size = text.size();
  text.append(kPadding, '\0');
  return {text.data(), size};
}

}  // namespace geoplait

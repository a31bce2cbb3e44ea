#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace geoplait {

// How the bytes of an input's start say its characters are encoded.
struct DetectedEncoding {
  // Which byte layout the document's markup is in.
  enum class Form {
    kAsciiCompatible,  // ASCII characters stand as their own bytes (UTF-8, ISO-8859-n, ...)
    kUtf16LittleEndian,
    kUtf16BigEndian,
    kUtf32LittleEndian,
    kUtf32BigEndian,
  };

  Form form = Form::kAsciiCompatible;
  // The encoding's name: the declared one where the form allows it, else what the byte
  // order mark or the form says ("UTF-8" for a document that declares nothing).
  std::string name = "UTF-8";
  bool declared = false;
  std::size_t byte_order_mark_size = 0;
};

// Reads the byte order mark and the encoding declaration from the first bytes of an input,
// as an XML processor does.
DetectedEncoding DetectEncoding(std::string_view head);

// Whether name is written as XML allows an encoding name: a letter, then letters, digits,
// '.', '_' and '-'. Anything else a reader refuses, whatever iconv makes of it.
bool IsEncodingName(std::string_view name);

// Whether two encoding names name the same encoding, whatever their letter case and
// punctuation ("utf-8" and "UTF8", "latin1" and "ISO_8859-1").
bool SameEncoding(std::string_view a, std::string_view b);

// Where the value of the declaration's encoding pseudo-attribute stands in text that begins
// with an XML declaration (after a byte order mark, if any): its offset and size, or size 0.
struct ValueSpan {
  std::size_t offset = 0;
  std::size_t size = 0;
};
ValueSpan DeclaredEncodingValue(std::string_view text);

}  // namespace geoplait

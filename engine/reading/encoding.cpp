/*
 * Works out an input's encoding from its first bytes. A byte order mark, or the pattern of a
 * 16-bit '<?', fixes the form and code unit. The head is then read back as ASCII in those units,
 * and the XML declaration's encoding value is found in it. Names are compared after folding case,
 * punctuation and common aliases, so two spellings of one encoding count as one.
 */
#include "encoding.h"

#include <array>
#include <cctype>

namespace geoplait {
namespace {

bool IsXmlBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Upper case without punctuation, with the common aliases folded into one name.
std::string CanonicalName(std::string_view name) {
  // Only letters and digits are kept, in upper case: "iso-8859-1" becomes "ISO88591", and
  // "Latin-1" becomes "LATIN1", which the table below maps to "ISO88591".
  std::string key;
  for (const char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  struct Alias {
    std::string_view alias;
    std::string_view name;
  };
  static constexpr std::array<Alias, 14> kAliases = {{
      {"UTF8", "UTF8"},
      {"LATIN1", "ISO88591"},
      {"L1", "ISO88591"},
      {"ISO885911987", "ISO88591"},
      {"LATIN2", "ISO88592"},
      {"LATIN9", "ISO885915"},
      {"CP1250", "WINDOWS1250"},
      {"CP1251", "WINDOWS1251"},
      {"CP1252", "WINDOWS1252"},
      {"ASCII", "USASCII"},
      {"ANSIX341968", "USASCII"},
      {"CP367", "USASCII"},
      {"UTF16", "UTF16"},
      {"UCS2", "UTF16"},
  }};
  for (const Alias& alias : kAliases) {
    if (key == alias.alias) {
      return std::string(alias.name);
    }
  }
  // A name with no alias is returned folded, so unknown names still compare by their spelling.
  return key;
}

// The declaration's text as ASCII, from a head in any form: every code unit that is an ASCII
// character becomes that character.
std::string AsciiOfHead(std::string_view head, std::size_t unit, std::size_t low_byte) {
  std::string ascii;
  // Each step takes one code unit. The text stops at a unit with a nonzero byte outside its low
  // byte, at a zero low byte, after "?>", or at 512 characters: "<\0?\0" read with unit 2 and low
  // byte 0 gives "<?".
  for (std::size_t i = 0; i + unit <= head.size() && ascii.size() < 512; i += unit) {
    bool high_zero = true;
    for (std::size_t k = 0; k < unit; ++k) {
      if (k != low_byte && head[i + k] != 0) {
        high_zero = false;
      }
    }
    const char c = head[i + low_byte];
    if (!high_zero || c == 0) {
      break;
    }
    ascii += c;
    if (ascii.ends_with("?>")) {
      break;
    }
  }
  return ascii;
}

}  // namespace

ValueSpan DeclaredEncodingValue(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::size_t pos = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  // Requires "<?xml" and then a blank, after any UTF-8 byte order mark, so that "<?xml-stylesheet"
  // is not taken for the declaration.
  if (text.substr(pos, 5) != "<?xml" || pos + 5 >= text.size() || !IsXmlBlank(text[pos + 5])) {
    return {};
  }
  const std::size_t end = text.find("?>", pos);
  const std::string_view declaration = text.substr(0, end);
  for (std::size_t at = declaration.find("encoding", pos); at != std::string_view::npos;
       at = declaration.find("encoding", at + 1)) {
    // at - 1 is in range because "<?xml" stands at pos, so no match can start there; the blank
    // before keeps a longer word ending in "encoding" from matching.
    if (!IsXmlBlank(declaration[at - 1])) {
      continue;
    }
    std::size_t i = at + 8;
    while (i < declaration.size() && IsXmlBlank(declaration[i])) {
      ++i;
    }
    if (i >= declaration.size() || declaration[i] != '=') {
      continue;
    }
    ++i;
    while (i < declaration.size() && IsXmlBlank(declaration[i])) {
      ++i;
    }
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) {
      continue;
    }
    // The value ends at the same kind of quote that opened it; an unclosed value gives no value at
    // all.
    const std::size_t close = declaration.find(declaration[i], i + 1);
    if (close == std::string_view::npos) {
      return {};
    }
    // The offset counts from the start of text: for <?xml version="1.0" encoding="UTF-8"?> the
    // result is {30, 5}.
    return {i + 1, close - i - 1};
  }
  return {};
}

DetectedEncoding DetectEncoding(std::string_view head) {
  using Form = DetectedEncoding::Form;
  DetectedEncoding found;
  struct Mark {
    std::string_view bytes;
    Form form;
    const char* name;
    std::size_t unit;
    std::size_t low_byte;
  };
  // Longest first: the UTF-32 little-endian mark begins with the UTF-16 one.
  static constexpr std::array<Mark, 5> kMarks = {{
      {std::string_view("\xFF\xFE\x00\x00", 4), Form::kUtf32LittleEndian, "UTF-32LE", 4, 0},
      {std::string_view("\x00\x00\xFE\xFF", 4), Form::kUtf32BigEndian, "UTF-32BE", 4, 3},
      {"\xEF\xBB\xBF", Form::kAsciiCompatible, "UTF-8", 1, 0},
      {"\xFF\xFE", Form::kUtf16LittleEndian, "UTF-16LE", 2, 0},
      {"\xFE\xFF", Form::kUtf16BigEndian, "UTF-16BE", 2, 1},
  }};
  // Without a mark, the first '<' tells a 16-bit form from the rest.
  static constexpr std::array<Mark, 2> kUnmarked = {{
      {std::string_view("<\0?\0", 4), Form::kUtf16LittleEndian, "UTF-16LE", 2, 0},
      {std::string_view("\0<\0?", 4), Form::kUtf16BigEndian, "UTF-16BE", 2, 1},
  }};
  const Mark* mark = nullptr;
  for (const Mark& candidate : kMarks) {
    if (head.starts_with(candidate.bytes)) {
      mark = &candidate;
      found.byte_order_mark_size = candidate.bytes.size();
      break;
    }
  }
  if (mark == nullptr) {
    for (const Mark& candidate : kUnmarked) {
      if (head.starts_with(candidate.bytes)) {
        mark = &candidate;
        break;
      }
    }
  }
  std::size_t unit = 1;
  std::size_t low_byte = 0;
  if (mark != nullptr) {
    found.form = mark->form;
    found.name = mark->name;
    unit = mark->unit;
    low_byte = mark->low_byte;
  }
  // The declaration is read after the byte order mark, in the code units that the mark or the
  // pattern chose.
  const std::string ascii = AsciiOfHead(head.substr(found.byte_order_mark_size), unit, low_byte);
  const ValueSpan value = DeclaredEncodingValue(ascii);
  if (value.size == 0) {
    return found;
  }
  const std::string declared = ascii.substr(value.offset, value.size);
  // A byte order mark, or a 16-bit form, outweighs a declaration that contradicts it; a
  // declared "UTF-16" only says which family the mark has already told.
  if (found.byte_order_mark_size == 0 && found.form == Form::kAsciiCompatible) {
    found.name = declared;
    found.declared = true;
  } else if (SameEncoding(declared, found.name)) {
    found.declared = true;
  }
  return found;
}

bool IsEncodingName(std::string_view name) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (name.empty() || !letter(name[0])) {
    return false;
  }
  for (const char c : name) {
    // A letter first, then letters, digits, '.', '_' or '-': the form XML gives an encoding name.
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '_' && c != '-') {
      return false;
    }
  }
  return true;
}

bool SameEncoding(std::string_view a, std::string_view b) {
  return CanonicalName(a) == CanonicalName(b);
}

}  // namespace geoplait

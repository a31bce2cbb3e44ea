/*
 * Checks that InputDecoder turns the bytes of one input into text in the merged file's encoding,
 * and that it reports what it cannot read. Each case goes through Decode, which hands the bytes to
 * the decoder via a StringByteSource in blocks of a chosen size. It reads until an empty block
 * comes back, then gathers the error number, the problem text and the merged encoding. Every case
 * runs at more than one block size, so the result must not depend on where block edges fall inside
 * characters, declarations or CDATA sections.
 */
#include "input_decoder.h"

#include "string_byte_source.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace geoplait {
namespace {

// Holds everything one decoding run yields, so a case can check the text, error, problem and
// encoding together.
struct Decoded {
  std::string text;
  int error = 0;
  std::string problem;
  std::string merged_encoding;
};

// An empty merged_encoding means the bytes are the first input. Error, problem and encoding are
// read only after the empty block that ends the loop, so they describe the whole run.
Decoded Decode(const std::string& bytes, const std::string& merged_encoding,
               std::size_t block_size) {
  InputDecoder decoder(std::make_unique<testing::StringByteSource>(bytes, block_size),
                       merged_encoding);
  Decoded decoded;
  for (std::span<char> block = decoder.Read(); !block.empty(); block = decoder.Read()) {
    decoded.text.append(block.data(), block.size());
  }
  decoded.error = decoder.Error();
  decoded.problem = decoder.Problem().text;
  decoded.merged_encoding = decoder.MergedEncoding();
  return decoded;
}

// Puts a zero byte after each byte, which is that character's UTF-16LE unit only while the input
// is ASCII.
std::string Utf16Le(const std::string& ascii) {
  std::string out;
  for (const char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

// The big-endian twin of Utf16Le: the zero byte comes first.
std::string Utf16Be(const std::string& ascii) {
  std::string out;
  for (const char c : ascii) {
    out += '\0';
    out += c;
  }
  return out;
}

// Prefixes the UTF-8 inputs. Its trailing newline is part of every expected text built from it.
constexpr const char* kUtf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Converting into another encoding also rewrites the XML declaration to name that encoding. A
// character the target cannot hold becomes a character reference. Inside CDATA the section is
// closed before the reference and reopened after it. Everything from the Ctrl-Z byte on is
// dropped, with the Ctrl-Z itself and any bytes that would otherwise be invalid.
TEST(InputDecoder, DeliversTheInputInTheMergedFilesEncoding) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string merged_encoding;  // "" for the first input
    std::string text;
    std::string merged;
  } cases[] = {
      {"Utf8PassesAsItStands", std::string(kUtf8Declaration) + "<gpx>\xC3\xA9</gpx>", "",
       std::string(kUtf8Declaration) + "<gpx>\xC3\xA9</gpx>", "UTF-8"},
      {"Latin1FirstStaysLatin1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<gpx>\xE9</gpx>",
       "", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<gpx>\xE9</gpx>", "ISO-8859-1"},
      {"Latin1IntoUtf8", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<gpx>\xE9</gpx>",
       "UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx>\xC3\xA9</gpx>", "UTF-8"},
      {"Utf16WithByteOrderMarkBecomesUtf8",
       "\xFF\xFE" + Utf16Le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<gpx/>"), "",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx/>", "UTF-8"},
      {"Utf16BigEndianWithoutByteOrderMark", Utf16Be("<?xml version=\"1.0\"?>\n<gpx/>"), "",
       "<?xml version=\"1.0\"?>\n<gpx/>", "UTF-8"},
      {"Utf8IntoLatin1GetsCharacterReferences",
       std::string(kUtf8Declaration) +
           "<gpx a=\"\xE2\x82\xAC\">\xE2\x82\xAC<![CDATA[\xE2\x82\xAC]]></gpx>",
       "ISO-8859-1",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<gpx a=\"&#x20AC;\">&#x20AC;"
       "<![CDATA[]]>&#x20AC;<![CDATA[]]></gpx>",
       "ISO-8859-1"},
      {"NothingAfterCtrlZ", std::string(kUtf8Declaration) + "<gpx/>\n\x1A\xFF\xFE", "",
       std::string(kUtf8Declaration) + "<gpx/>\n", "UTF-8"},
      {"NothingAfterCtrlZWhenConverted", Utf16Le("<?xml version=\"1.0\"?>\n<gpx/>\n\x1A") + "\xFF",
       "", "<?xml version=\"1.0\"?>\n<gpx/>\n", "UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A block size of 1 splits every multi-byte character and declaration, 3 splits them at odd
    // places, and 128 KiB delivers each input in one block.
    for (const std::size_t block_size : {std::size_t{1}, std::size_t{3}, std::size_t{128 * 1024}}) {
      SCOPED_TRACE(block_size);
      const Decoded decoded = Decode(c.bytes, c.merged_encoding, block_size);
      // The problem text is printed so that an unexpected failure tells what went wrong.
      EXPECT_EQ(decoded.error, 0) << decoded.problem;
      EXPECT_EQ(decoded.text, c.text);
      EXPECT_EQ(decoded.merged_encoding, c.merged);
    }
  }
}

// Each failure must give EILSEQ and a message saying what is wrong with the input. Some messages
// name the declared encoding, and some the encoding assumed when none is declared. A name may be
// rejected for holding more than an encoding name, as with "//TRANSLIT", or for naming an encoding
// that nothing reads. It is also an error when the declaration itself is written in another
// encoding than the one it names.
TEST(InputDecoder, TellsWhatCannotBeRead) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string merged_encoding;
    std::string problem;
  } cases[] = {
      {"InvalidUtf8", std::string(kUtf8Declaration) + "<gpx>\xE9</gpx>", "",
       "is not valid UTF-8, the encoding it declares"},
      {"Utf8EndingInsideACharacter", std::string(kUtf8Declaration) + "<gpx/>\xC3", "",
       "ends inside a character, so it is not valid UTF-8, the encoding it declares"},
      {"Utf16WithAnOddByteAtTheEnd", Utf16Le("<?xml version=\"1.0\"?>\n<gpx/>") + "x", "",
       "is not valid UTF-16LE, the encoding of an XML file that declares none"},
      {"ANameTheMergedEncodingCannotHold",
       std::string(kUtf8Declaration) + "<gpx><\xE2\x82\xAC/></gpx>", "ISO-8859-1",
       "has the character U+20AC in a name, which the merged file cannot hold: it is in "
       "ISO-8859-1, the encoding of the first file"},
      {"NonCharacterInUtf8",
       std::string(kUtf8Declaration) + "<gpx>a\xEF\xBF\xBF"
                                       "b</gpx>",
       "", "holds the character U+FFFE or U+FFFF, which XML does not allow"},
      {"NonCharacterConverted",
       Utf16Le("<?xml version=\"1.0\"?>\n<gpx>") + "\xFE\xFF" + Utf16Le("</gpx>"), "",
       "holds the character U+FFFE or U+FFFF, which XML does not allow"},
      // Passed as it stands as the first input, it is checked all the same.
      {"ByteThatIsNoCharacterOfWindows1252",
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<gpx>caf\xE9 \x81</gpx>", "",
       "is not valid windows-1252, the encoding it declares"},
      {"AsciiWithAByteAbove127", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<gpx>\xE9</gpx>",
       "", "is not valid US-ASCII, the encoding it declares"},
      {"NoEncodingName", "<?xml version=\"1.0\" encoding=\"UTF-8//TRANSLIT\"?>\n<gpx/>", "",
       "This file declares \"UTF-8//TRANSLIT\" as its encoding, which is no encoding name."},
      {"AnEncodingNoneCanRead", "<?xml version=\"1.0\" encoding=\"x-none\"?>\n<gpx/>", "",
       "This file is in the encoding \"x-none\", which cannot be read."},
      {"Utf8ThatDeclaresUtf16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<gpx/>", "",
       "This file declares the encoding \"UTF-16\", but it is not written in it: its XML "
       "declaration is in ASCII."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two ends of the block-size range suffice here: one splits every character and one reads
    // everything at once.
    for (const std::size_t block_size : {std::size_t{1}, std::size_t{128 * 1024}}) {
      SCOPED_TRACE(block_size);
      const Decoded decoded = Decode(c.bytes, c.merged_encoding, block_size);
      EXPECT_EQ(decoded.error, EILSEQ);
      EXPECT_EQ(decoded.problem, c.problem);
    }
  }
}

}  // namespace
}  // namespace geoplait

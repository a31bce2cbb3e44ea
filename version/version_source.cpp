/*
 * Parses the line-based text form of version data into a VersionNode tree. ParseVersionSource
 * splits the source into trimmed lines, skips blank lines and lines starting with '#', and passes
 * each other line to SourceReader::Statement. Statement either fills the fixed part, adds a
 * translation or starts a block, or treats the line as a "name = text" entry of the latest block.
 * When every line has been read, Root() assembles the root, whose children are StringFileInfo
 * holding the blocks and VarFileInfo holding the translations.
 */
#include "version_source.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

namespace geoplait::version {

namespace {

std::string_view Trim(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) {
    return {};
  }
  const std::size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

// A number in decimal, or in hex after "0x".
bool ParseNumber(std::string_view text, std::uint32_t max, std::uint32_t& value) {
  int base = 10;
  // A bare "0x" does not count as hex; parsed as decimal it stops at the 'x' and is rejected.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint64_t parsed = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, base);
  // The whole text must be the number. An empty text, trailing characters or a value above max are
  // all rejected.
  if (ec != std::errc() || end != text.data() + text.size() || parsed > max) {
    return false;
  }
  value = static_cast<std::uint32_t>(parsed);
  return true;
}

bool ParseFourPartVersion(std::string_view text, std::uint16_t (&parts)[4]) {
  for (int i = 0; i < 4; ++i) {
    // The first three parts end at a dot, and the fourth takes the rest. So "1.2.3.4.5" fails,
    // because its last part "4.5" is no number.
    const std::size_t dot = i < 3 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) {
      return false;
    }
    std::uint32_t part = 0;
    if (!ParseNumber(text.substr(0, dot), 0xFFFF, part)) {
      return false;
    }
    parts[i] = static_cast<std::uint16_t>(part);
    text = i < 3 ? text.substr(dot + 1) : std::string_view();
  }
  return true;
}

class SourceReader {
 public:
  bool Statement(std::string_view line, std::string& problem) {
    // The statement word runs up to the first blank or tab. A line such as "ProductName =
    // geoplait" matches no keyword and is read as a text.
    const std::size_t space = line.find_first_of(" \t");
    const std::string_view word = line.substr(0, space);
    const std::string_view rest =
        space == std::string_view::npos ? std::string_view() : Trim(line.substr(space));
    if (word == "file-version") {
      return ParseFourPartVersion(rest, fixed_.file_version) || Fail(problem, "bad file version");
    }
    if (word == "product-version") {
      return ParseFourPartVersion(rest, fixed_.product_version) ||
             Fail(problem, "bad product version");
    }
    if (word == "file-type") {
      if (rest != "application") {
        return Fail(problem, "the only file type is application");
      }
      fixed_.file_type = kApplication;
      return true;
    }
    if (word == "translation") {
      return Translation(rest, problem);
    }
    if (word == "block") {
      if (rest.empty() || rest.find_first_of(" \t\\") != std::string_view::npos) {
        return Fail(problem, "a block needs one name without blanks or backslashes");
      }
      // Each block statement starts a new block, and the texts after it go into that block.
      blocks_.push_back(VersionNode{std::string(rest), kBinaryValue, {}, {}});
      return true;
    }
    return Text(line, problem);
  }

  VersionNode Root() const {
    VersionNode root{std::string(kRootKey), kBinaryValue, {}, {}};
    // The fixed part is copied byte for byte as the root's value.
    root.value.resize(sizeof fixed_);
    std::memcpy(root.value.data(), &fixed_, sizeof fixed_);
    root.children.push_back(VersionNode{"StringFileInfo", kBinaryValue, {}, blocks_});
    VersionNode var_file_info{"VarFileInfo", kBinaryValue, {}, {}};
    // VarFileInfo is always present, but it holds a Translation value only when the source gave at
    // least one translation.
    if (!translations_.empty()) {
      var_file_info.children.push_back(VersionNode::Words("Translation", translations_));
    }
    root.children.push_back(std::move(var_file_info));
    return root;
  }

 private:
  static bool Fail(std::string& problem, std::string text) {
    problem = std::move(text);
    return false;
  }

  bool Translation(std::string_view rest, std::string& problem) {
    const std::size_t space = rest.find_first_of(" \t");
    std::uint32_t language = 0;
    std::uint32_t code_page = 0;
    if (space == std::string_view::npos || !ParseNumber(rest.substr(0, space), 0xFFFF, language) ||
        !ParseNumber(Trim(rest.substr(space)), 0xFFFF, code_page)) {
      return Fail(problem, "a translation is a language and a code page");
    }
    // The language goes in the low half and the code page in the high half. Language 0x0409 with
    // code page 0x04B0 gives 0x04B00409.
    translations_.push_back(language | code_page << 16);
    return true;
  }

  bool Text(std::string_view line, std::string& problem) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      return Fail(problem, "unknown statement");
    }
    if (blocks_.empty()) {
      return Fail(problem, "a text stands outside any block");
    }
    const std::string_view key = Trim(line.substr(0, equals));
    if (key.empty() || key.find('\\') != std::string_view::npos) {
      return Fail(problem, "a text needs a name without backslashes");
    }
    // Within one block each name may appear only once.
    for (const VersionNode& text : blocks_.back().children) {
      if (text.key == key) {
        return Fail(problem, "the text " + std::string(key) + " is given twice");
      }
    }
    blocks_.back().children.push_back(
        VersionNode::Text(std::string(key), Trim(line.substr(equals + 1))));
    return true;
  }

  FixedPart fixed_{};
  std::vector<std::uint32_t> translations_;
  std::vector<VersionNode> blocks_;
};

}  // namespace

bool ParseVersionSource(std::string_view source, VersionNode& root, std::string& error) {
  SourceReader reader;
  int line_number = 0;
  while (!source.empty()) {
    const std::size_t newline = source.find('\n');
    const std::string_view line = Trim(source.substr(0, newline));
    source = newline == std::string_view::npos ? std::string_view() : source.substr(newline + 1);
    // Blank lines and comment lines are counted too, so the number in an error message is the
    // line's place in the file.
    ++line_number;
    if (line.empty() || line.front() == '#') {
      continue;
    }
    std::string problem;
    if (!reader.Statement(line, problem)) {
      error = "line " + std::to_string(line_number) + ": " + problem;
      return false;
    }
  }
  // root is set only when every line has parsed; on failure it is left as it was.
  root = reader.Root();
  return true;
}

}  // namespace geoplait::version

/*
 * Reads a document type declaration and records what later references in the file depend on.
 * DocumentTypeScanner finds where the declaration ends while its bytes arrive in chunks, keeping
 * its state in members between calls. DocumentType::Read then takes the whole markup and walks it:
 * the root name, an optional external identifier, and an optional internal subset. ReadSubset
 * hands each declaration to ReadEntity, ReadExternalId or ReadOtherDeclaration, and all of them
 * advance a shared index i. Every failure goes through Fail, which records a sentence and an
 * offset into the markup and returns false, so a false result travels straight up to Read.
 */
#include "document_type.h"

#include "byte_classes.h"
#include "references.h"

namespace geoplait {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Bytes of names; those of other characters than ASCII are taken as the encoding gives them.
bool IsNameStart(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}
// Digits, '-' and '.' may follow a name's first byte but not begin a name, so "1a" is no name.
bool IsNameByte(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The marks listed in kMarks count, except for the quote that encloses the literal being checked.
bool IsPublicIdByte(char c, char quote) {
  static constexpr std::string_view kMarks = " \r\n-'()+,./:=?;!*#@$_%";
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         (kMarks.find(c) != npos && c != quote);
}

std::size_t SkipBlanks(std::string_view text, std::size_t i) {
  while (i < text.size() && IsXmlSpace(text[i])) {
    ++i;
  }
  return i;
}

// Returns i unchanged when no name begins there, so callers test end == start to find a missing
// name.
std::size_t NameEnd(std::string_view text, std::size_t i) {
  if (i >= text.size() || !IsNameStart(text[i])) {
    return i;
  }
  while (i < text.size() && IsNameByte(text[i])) {
    ++i;
  }
  return i;
}

// substr clips at the text's end, so a word that runs past the end compares unequal.
bool StartsWith(std::string_view text, std::size_t i, std::string_view word) {
  return text.substr(i, word.size()) == word;
}

// Packs bytes so that the last one is lowest, to compare with recent_: Last("?>") is '?' shifted
// left by 8, OR'd with '>'.
constexpr std::uint32_t Last(std::string_view bytes) {
  std::uint32_t value = 0;
  for (const char c : bytes) {
    value = (value << 8) | static_cast<unsigned char>(c);
  }
  return value;
}

}  // namespace

// The state lives in members, so a chunk may end anywhere, even inside "<!--": recent_ carries the
// last bytes into the next call.
std::size_t DocumentTypeScanner::Scan(std::string_view chunk) {
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    const char c = chunk[i];
    recent_ = (recent_ << 8) | static_cast<unsigned char>(c);
    switch (state_) {
      case State::kHead:
      case State::kDeclaration:
        // opened_ counts bytes from a subset declaration's '<', which counts as 1. At 2, a '?'
        // makes an instruction; at 4, recent_ holds the four bytes, and "<!--" makes a comment. In
        // both cases the counter restarts so that the closer's check begins fresh.
        if (state_ == State::kDeclaration && opened_ < 4) {
          ++opened_;
          if (opened_ == 2 && c == '?') {
            state_ = State::kInstruction;
            opened_ = 0;
            break;
          }
          if (opened_ == 4 && recent_ == Last("<!--")) {
            state_ = State::kComment;
            opened_ = 0;
            break;
          }
        }
        // Inside quotes only the same quote counts, so a '>' or '[' there ends nothing.
        if (quote_ != 0) {
          quote_ = c == quote_ ? 0 : quote_;
        } else if (c == '"' || c == '\'') {
          quote_ = c;
        } else if (state_ == State::kHead && c == '[') {
          state_ = State::kSubset;
        } else if (c == '>') {
          if (state_ == State::kHead) {
            return i + 1;
          }
          // A '>' in the subset ends the declaration, not the document type.
          state_ = State::kSubset;
        }
        break;
      case State::kSubset:
        // In the subset only '<' and ']' matter; blanks and '%' references pass.
        if (c == '<') {
          state_ = State::kDeclaration;
          opened_ = 1;
        } else if (c == ']') {
          // After ']', kTail waits for the closing '>' and does not look at the bytes before it.
          state_ = State::kTail;
        }
        break;
      case State::kComment:
        // "-->", not the "--" of "<!--" with a '>' after it.
        if (++opened_ >= 3 && (recent_ & 0xFFFFFF) == Last("-->")) {
          state_ = State::kSubset;
        }
        break;
      case State::kInstruction:
        // Requiring two bytes after "<?" keeps "<?>" from ending at its own '?': at that '>'
        // opened_ is 1.
        if (++opened_ >= 2 && (recent_ & 0xFFFF) == Last("?>")) {
          state_ = State::kSubset;
        }
        break;
      case State::kTail:
        if (c == '>') {
          return i + 1;
        }
        break;
    }
  }
  // The whole chunk was taken; the state waits for the next chunk.
  return npos;
}

// Returns false so that callers can write return Fail(...). The offset counts from the start of
// the markup given to Read.
bool DocumentType::Fail(std::size_t at, std::string problem) {
  problem_ = std::move(problem);
  problem_at_ = at;
  return false;
}

// Expects the markup from "<!DOCTYPE" through the '>' that ends it; the keyword itself is not
// checked. Earlier results are cleared, so one object can read several documents.
bool DocumentType::Read(std::string_view markup) {
  entities_.clear();
  may_declare_more_ = false;
  defaults_attributes_ = false;
  problem_.clear();
  std::size_t i = std::string_view("<!DOCTYPE").size();
  const std::size_t name_at = SkipBlanks(markup, i);
  i = NameEnd(markup, name_at);
  // name_at is still just past the keyword when no blank follows it, and XML requires one there.
  if (name_at == std::string_view("<!DOCTYPE").size() || i == name_at) {
    return Fail(name_at, "the document type does not begin with the name of the root element");
  }
  std::size_t after = SkipBlanks(markup, i);
  // An external identifier must follow a blank; after == i means none did.
  if (after > i && (StartsWith(markup, after, "SYSTEM") || StartsWith(markup, after, "PUBLIC"))) {
    i = after;
    if (!ReadExternalId(markup, i, false)) {
      return false;
    }
    // An external subset may declare entities that this file does not show.
    may_declare_more_ = true;
    after = SkipBlanks(markup, i);
  }
  // Blanks before '[' are optional: without an external identifier, i takes the position after the
  // name's blanks.
  i = after;
  if (i < markup.size() && markup[i] == '[') {
    ++i;
    if (!ReadSubset(markup, i)) {
      return false;
    }
    // ReadSubset stops on the ']', and i + 1 steps past it.
    i = SkipBlanks(markup, i + 1);
  }
  // The '>' must be the markup's last byte, with only blanks before it.
  if (i + 1 != markup.size() || markup[i] != '>') {
    return Fail(i, "the document type holds something that XML does not write there");
  }
  return true;
}

// On success, i is left on the subset's ']'. Each branch moves i past one whole item, so the loop
// ends only at ']' or at a failure.
bool DocumentType::ReadSubset(std::string_view text, std::size_t& i) {
  for (;;) {
    i = SkipBlanks(text, i);
    if (i >= text.size()) {
      return Fail(i, "the internal subset of the document type has no end");
    }
    const char c = text[i];
    if (c == ']') {
      return true;
    }
    if (c == '%') {
      const std::size_t end = NameEnd(text, i + 1);
      // Expects '%' followed by a name and ';', as in "%ents;".
      if (end == i + 1 || end >= text.size() || text[end] != ';') {
        return Fail(i, "a '%' in the internal subset begins no parameter entity reference");
      }
      // Its declarations are not read here: what it may declare is unknown.
      may_declare_more_ = true;
      i = end + 1;
    } else if (StartsWith(text, i, "<!--")) {
      // The first "--" after the opener must begin "-->", so "<!-- a -- b -->" fails at its first
      // "--".
      const std::size_t end = text.find("--", i + 4);
      if (end == npos || end + 2 >= text.size() || text[end + 2] != '>') {
        return Fail(i, "a comment holds \"--\" before its end");
      }
      i = end + 3;
    } else if (StartsWith(text, i, "<?")) {
      const std::size_t name_end = NameEnd(text, i + 2);
      const std::string_view target = text.substr(i + 2, name_end - i - 2);
      const std::size_t end = text.find("?>", name_end);
      // The target must exist and must not be "xml" in any case: OR'ing 0x20 lowers ASCII letters.
      // A blank must follow the target unless "?>" comes right after it. "xml-stylesheet" passes,
      // being longer than three bytes.
      if (target.empty() || end == npos ||
          (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
           (target[2] | 0x20) == 'l') ||
          (end != name_end && !IsXmlSpace(text[name_end]))) {
        return Fail(i,
                    "a processing instruction in the internal subset is not written as XML "
                    "writes one");
      }
      i = end + 2;
    } else if (StartsWith(text, i, "<!ENTITY")) {
      if (!ReadEntity(text, i)) {
        return false;
      }
    } else if (StartsWith(text, i, "<!ELEMENT") || StartsWith(text, i, "<!ATTLIST") ||
               StartsWith(text, i, "<!NOTATION")) {
      if (!ReadOtherDeclaration(text, i)) {
        return false;
      }
    } else {
      return Fail(i,
                  "the internal subset of the document type holds something that is no "
                  "declaration");
    }
  }
}

// Does not check what the literal holds. On failure it changes neither i nor value and records no
// problem; callers report it.
bool DocumentType::ReadLiteral(std::string_view text, std::size_t& i, std::string_view& value) {
  if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) {
    return false;
  }
  const std::size_t close = text.find(text[i], i + 1);
  if (close == npos) {
    return false;
  }
  value = text.substr(i + 1, close - i - 1);
  i = close + 1;
  return true;
}

// i starts at SYSTEM or PUBLIC, which are both six bytes long. On success i stands just past the
// last literal.
bool DocumentType::ReadExternalId(std::string_view text, std::size_t& i, bool system_optional) {
  const std::size_t at = i;
  const bool is_public = StartsWith(text, i, "PUBLIC");
  i += 6;
  std::size_t after = SkipBlanks(text, i);
  std::string_view literal;
  if (after == i || !ReadLiteral(text, after, literal)) {
    return Fail(at,
                "an external identifier in the document type is not written as XML "
                "writes one");
  }
  i = after;
  if (!is_public) {
    return true;
  }
  // i is one past the closing quote, so the opening quote stands literal.size() + 2 bytes back:
  // for PUBLIC "ab", that is i - 4.
  const char quote = text[i - literal.size() - 2];
  for (const char c : literal) {
    if (!IsPublicIdByte(c, quote)) {
      return Fail(at,
                  "a public identifier in the document type holds a character that XML "
                  "does not allow there");
    }
  }
  after = SkipBlanks(text, i);
  // A system literal after a public one must follow a blank. system_optional lets a public
  // identifier stand alone.
  if (after > i && after < text.size() && (text[after] == '"' || text[after] == '\'')) {
    if (!ReadLiteral(text, after, literal)) {
      return Fail(at,
                  "an external identifier in the document type is not written as XML "
                  "writes one");
    }
    i = after;
    return true;
  }
  if (!system_optional) {
    return Fail(at,
                "an external identifier in the document type is not written as XML "
                "writes one");
  }
  return true;
}

// Reads the declaration in order: blanks, an optional '%' with blanks, the name, blanks, then a
// value or an external identifier, and finally '>'. On success i stands past the '>'.
bool DocumentType::ReadEntity(std::string_view text, std::size_t& i) {
  const std::size_t at = i;
  const auto malformed = [&] {
    return Fail(at,
                "an entity declaration in the document type is not written as XML writes "
                "one");
  };
  i += std::string_view("<!ENTITY").size();
  std::size_t after = SkipBlanks(text, i);
  if (after == i) {
    return malformed();
  }
  i = after;
  bool parameter = false;
  if (i < text.size() && text[i] == '%') {
    parameter = true;
    after = SkipBlanks(text, i + 1);
    if (after == i + 1) {
      return malformed();
    }
    i = after;
  }
  const std::size_t name_end = NameEnd(text, i);
  const std::string_view name = text.substr(i, name_end - i);
  after = SkipBlanks(text, name_end);
  if (name.empty() || after == name_end) {
    return malformed();
  }
  i = after;
  // Stays kExternal unless a literal value or NDATA replaces it.
  Entity entity = Entity::kExternal;
  if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
    // Points past the opening quote, so the offsets that Classify reports fall inside the markup.
    const std::size_t value_at = i + 1;
    std::string_view value;
    if (!ReadLiteral(text, i, value)) {
      return malformed();
    }
    bool ok = true;
    entity = Classify(value, value_at, ok);
    if (!ok) {
      return false;
    }
  } else if (StartsWith(text, i, "SYSTEM") || StartsWith(text, i, "PUBLIC")) {
    if (!ReadExternalId(text, i, false)) {
      return false;
    }
    after = SkipBlanks(text, i);
    if (after > i && StartsWith(text, after, "NDATA")) {
      const std::size_t notation_at = SkipBlanks(text, after + 5);
      const std::size_t notation_end = NameEnd(text, notation_at);
      // NDATA must follow a blank, belongs to general entities only, and must name a notation
      // after a blank of its own.
      if (parameter || notation_at == after + 5 || notation_end == notation_at) {
        return malformed();
      }
      entity = Entity::kUnparsed;
      after = notation_end;
    }
    i = after;
  } else {
    return malformed();
  }
  i = SkipBlanks(text, i);
  if (i >= text.size() || text[i] != '>') {
    return malformed();
  }
  ++i;
  // The first declaration of a name holds; XML readers pass over the later ones.
  if (!parameter) {
    // Parameter entities are checked but kept nowhere, so Find never returns them.
    entities_.emplace(std::string(name), entity);
  }
  return true;
}

// Gives the class of an entity's literal value. On a failure it sets ok to false through Fail and
// returns the class found so far. at is where the value starts in the markup.
DocumentType::Entity DocumentType::Classify(std::string_view value, std::size_t at, bool& ok) {
  Entity entity = Entity::kText;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // Any '%' is refused, even in a parameter entity's own value.
    if (c == '%') {
      ok = Fail(at + i,
                "a parameter entity is referenced inside a declaration in the internal "
                "subset");
      return entity;
    }
    if (c == '<') {
      entity = Entity::kMarkup;
      continue;
    }
    if (c != '&') {
      continue;
    }
    std::size_t length = 0;
    // length covers the reference from '&' through ';'.
    const Reference reference = CheckReference(value.substr(i), length);
    if (reference != Reference::kValid && reference != Reference::kEntity) {
      ok = Fail(at + i, "an entity value holds a \"&\" that begins no reference");
      return entity;
    }
    if (reference == Reference::kEntity) {
      // Followed where the entity is used: only to one whose own text is plain.
      if (Find(value.substr(i + 1, length - 2)) != Entity::kText) {
        entity = Entity::kMarkup;
      }
    } else if (value[i + 1] == '#') {
      // A character reference to '<' or '&' puts markup into the text that readers read on.
      const bool hex = value[i + 2] == 'x';
      // "&#60;" has length 5, and its digits "60" begin at i + 2 and are 5 - 3 long. "&#x3C;" has
      // length 6, and its digits "3C" begin at i + 3 and are 6 - 4 long. Both give the code of
      // '<'. Any other valid reference leaves the class as it is.
      const std::string_view digits = value.substr(i + (hex ? 3 : 2), length - (hex ? 4 : 3));
      unsigned long code = 0;
      for (const char d : digits) {
        code = code * (hex ? 16 : 10) +
               static_cast<unsigned long>(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
        // The loop stops once the code passes the highest code point, so the value cannot wrap,
        // and a code that large is neither '<' nor '&'.
        if (code > 0x10FFFF) {
          break;
        }
      }
      if (code == '<' || code == '&') {
        entity = Entity::kMarkup;
      }
    }
    // Moves to the ';', and the loop's ++i steps past it.
    i += length - 1;
  }
  return entity;
}

// Reads from the '<' to the first '>' outside quotes and checks nothing else of the declaration's
// grammar. On success i stands past the '>'.
bool DocumentType::ReadOtherDeclaration(std::string_view text, std::size_t& i) {
  const bool attributes = StartsWith(text, i, "<!ATTLIST");
  const std::size_t at = i;
  char quote = 0;
  for (++i; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else if (attributes && c == '<') {
        // A quoted default value may not hold '<', as an attribute value in a tag may not.
        return Fail(i, "a default value of an attribute holds a '<'");
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
      // Only a default value stands quoted in an attribute list.
      defaults_attributes_ = defaults_attributes_ || attributes;
    } else if (c == '%') {
      return Fail(i,
                  "a parameter entity is referenced inside a declaration in the internal "
                  "subset");
    } else if (c == '<') {
      // An unquoted '<' means that no '>' closed the declaration, so it is reported at the
      // declaration's start.
      break;
    } else if (c == '>') {
      ++i;
      return true;
    }
  }
  return Fail(at, "a declaration in the document type has no end");
}

// Builds a std::string from the name to look it up in the map.
DocumentType::Entity DocumentType::Find(std::string_view name) const {
  const auto found = entities_.find(std::string(name));
  return found == entities_.end() ? Entity::kUndeclared : found->second;
}

}  // namespace geoplait

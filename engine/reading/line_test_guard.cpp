/*
 * Rewrites a CDATA section, comment or processing instruction so that none of its '<' begins a
 * point name (one byte on), the bounds tag or an active log name, by putting a replacement in
 * place of each such '<'. Tokens of other kinds, and ones with no such '<', come back unchanged.
 */
#include "line_test_guard.h"

#include "gpx_sections.h"

namespace geoplait {
namespace {

// Point names are matched from the byte after the '<', whatever that byte is.
bool StartsLineTestText(std::string_view rest) {
  for (const std::string_view name : kPointNames) {
    if (rest.size() > name.size() && rest.substr(1).starts_with(name)) {
      return true;
    }
  }
  return rest.starts_with(kBoundsTag) || rest.starts_with(kActiveLogName);
}

}  // namespace

std::string GuardedFromLineTests(MarkupKind kind, std::string_view text, bool opens) {
  std::string_view replacement;
  std::size_t body_start = 0;
  if (kind == MarkupKind::kCData) {
    replacement = "<]]><![CDATA[";
    body_start = std::string_view("<![CDATA[").size();
  } else if (kind == MarkupKind::kComment) {
    replacement = "&lt;";
    body_start = std::string_view("<!--").size();
  } else if (kind == MarkupKind::kInstruction) {
    replacement = "&lt;";
    body_start = std::string_view("<?").size();
  } else {
    return std::string(text);
  }
  // A piece that does not open its token has no opening delimiter, so its search starts at byte 0.
  if (!opens) {
    body_start = 0;
  }
  std::string guarded;
  std::size_t copied = 0;
  for (std::size_t at = text.find('<', body_start); at != std::string_view::npos;
       at = text.find('<', at + 1)) {
    if (StartsLineTestText(text.substr(at))) {
      guarded.append(text.substr(copied, at - copied));
      guarded += replacement;
      copied = at + 1;
    }
  }
  // copied is still 0 only when nothing matched, since any match sets it to at + 1.
  if (copied == 0) {
    return std::string(text);
  }
  guarded.append(text.substr(copied));
  return guarded;
}

}  // namespace geoplait

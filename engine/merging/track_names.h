#pragma once

#include "byte_search.h"
#include "gpx_sections.h"
#include "line_tests.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace geoplait {

// The line whose kActiveLogName stands at at, up to that "<name>", with "UnnamedTrk" and the
// next number of counter (at least six digits) as the name, in scratch: the rest goes.
std::string_view UnnamedTrackLine(std::string_view line, std::size_t at, std::int64_t& counter,
                                  std::string& scratch);

// line, or the line renamed when it holds kActiveLogName. Asked of every line of a track
// section, so inlined.
[[gnu::always_inline]] inline std::string_view WithUnnamedTrackName(std::string_view line,
                                                                    std::int64_t& counter,
                                                                    std::string& scratch) {
  const std::size_t at = FindText(line, kActiveLogName);
  return at == std::string_view::npos ? line : UnnamedTrackLine(line, at, counter, scratch);
}

// Where the content of a line begins, after its blanks; its size where it has none. The
// lines of a pass are short, and mostly indented by less than 16 blanks.
[[gnu::always_inline]] inline std::size_t ContentStart(std::string_view line) {
  std::size_t at = line.size() >= 16 ? static_cast<std::size_t>(LeadingBlanks16(line.data())) : 0;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
    ++at;
  }
  return at;
}

// The same as WithUnnamedTrackName() for a line laid out one element per line, whose content
// begins at at (ContentStart()), where a name's start tag can stand only: found there without
// a search of the line.
[[gnu::always_inline]] inline std::string_view WithUnnamedTrackNameAt(std::string_view line,
                                                                      std::size_t at,
                                                                      std::int64_t& counter,
                                                                      std::string& scratch) {
  constexpr std::size_t kLength = kActiveLogName.size();
  // Most lines fail on their second byte: the name of the element.
  if (line.size() < kLength || line.size() - at < kLength || line[at + 1] != 'n' ||
      line.substr(at, kLength) != kActiveLogName) {
    return line;
  }
  return UnnamedTrackLine(line, at, counter, scratch);
}

[[gnu::always_inline]] inline std::string_view WithUnnamedTrackNameLaidOut(std::string_view line,
                                                                           std::int64_t& counter,
                                                                           std::string& scratch) {
  return WithUnnamedTrackNameAt(line, ContentStart(line), counter, scratch);
}

// Whether a laid-out line whose content begins at at begins with a point's start tag of the
// element named name (one of kPointNames, with its blank), as the bounds scan finds points.
[[gnu::always_inline]] inline bool BeginsWithPointTag(std::string_view line, std::size_t at,
                                                      std::string_view name) {
  return line.size() - at > name.size() && line[at] == '<' && line[at + 1] == name[0] &&
         line.substr(at + 1, name.size()) == name;
}

}  // namespace geoplait

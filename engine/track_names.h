#pragma once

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

}  // namespace geoplait

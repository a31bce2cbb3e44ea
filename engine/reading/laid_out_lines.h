#pragma once

#include "element_stack.h"
#include "line_shapes.h"
#include "line_source.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace geoplait {

// What TakeLaidOutLines() took.
struct LaidOutRun {
  enum class Stop {
    kNotLaidOut,  // the next line is not in the layout, or not one that this check knows
    kNoLineEnd,   // the next line does not end in the text given
    kRootClosed,  // the last line taken closes the root element
    kTableFull,   // as many lines were taken as the table holds
  };
  std::size_t size = 0;  // the bytes of the lines taken, line ends included
  int lines = 0;
  Stop stop = Stop::kNotLaidOut;
};

// Takes whole lines from the start of text, inside the root element, for as long as each is
// already laid out as the passes need it: one element start tag, end tag or empty element, or
// a leaf element with its text and end tag, or text alone; each tag whole, with its attribute
// values in double quotes, and the root's end tag alone as "</gpx>". A line ends with LF or
// CR LF, holds no other control character, and is shorter than a piece. Start and end tags
// are matched against the stack, which follows them. Lines that this check does not know, in
// the layout or not, are left to the re-layout, which knows every line.
//
// Each line taken is entered in lines, which holds capacity of them, with what it does at the
// root's level (KnownLine::mark). Lines of a shape seen
// before are taken by their shape, and shapes are learned, where shapes is not null; what is
// taken is the same either way.
//
// At least ByteSource::kPadding bytes after text + size may be read.
LaidOutRun TakeLaidOutLines(const char* text, std::size_t size, ElementStack& stack,
                            KnownLine* lines, std::size_t capacity, LineShapes* shapes);

// The same check for the input's last line, which has no line end, and what the line does at
// the root's level (LineSource::Mark()).
bool IsLaidOutLastLine(std::string_view line, ElementStack& stack, bool& closes_root,
                       std::uint8_t& mark);

}  // namespace geoplait

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace geoplait {

// How messages name the list at path: "standard input" for "-" (kStandardStream).
std::string NameListName(const std::string& path);

// The names that a list of file names gives, as --files-from reads it.
struct NameList {
  std::vector<std::string> names;
  std::string problem;  // why the list cannot be read, naming it; empty when read
};

// How the names in a list end.
enum class NameEnd {
  kLineBreak,  // one name a line, as ls and find -print write them
  kNul,        // each name ended by a NUL byte, as find -print0 writes them
};

// The names in bytes, each exactly as written: blanks, a CR before a line break and bytes that
// are not UTF-8 are part of the name. Empty names are skipped, since no file has an empty name;
// a last name needs no ending. With line breaks, a NUL byte, which no name can hold, is a
// problem that points to -0.
NameList SplitNameList(std::string_view bytes, NameEnd end, std::string_view list_name);

// The names in the file at path, or in standard_input (a descriptor) when path is "-".
NameList ReadNameList(const std::string& path, NameEnd end, int standard_input);

}  // namespace geoplait

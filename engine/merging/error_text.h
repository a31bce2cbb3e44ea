#pragma once

#include <string>
#include <string_view>

namespace geoplait {

// The text that messages give for a failed open, read or write, from its errno value.
std::string ErrorText(int error);

// "<path>: <error text>" and a line break: the message for a file that cannot be opened,
// read or written.
std::string FileFailureMessage(std::string_view path, int error);

// A file name as messages show it: control characters (C0, DEL and the C1 controls of UTF-8)
// and bytes that are not UTF-8 are written as escapes such as \n and \x1B, so that a name
// cannot drive the terminal that shows it. Other names are left as they are.
std::string ShownName(std::string_view name);

// The message for an input that cannot be opened or read: as FileFailureMessage, but for an
// input that changed during the merge (kInputChanged), a sentence that says so.
std::string InputFailureMessage(std::string_view path, int error);

}  // namespace geoplait

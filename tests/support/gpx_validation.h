#pragma once

#include <string>

namespace geoplait::testing {

// What xmllint says of a file, and whether it agreed.
struct Verdict {
  bool ok;
  std::string output;
};

// xmllint --noout with arguments on the file at path.
Verdict Xmllint(const std::string& arguments, const std::string& path);

// The file against the GPX schema of version ("1.0" or "1.1"), from the project's copies.
Verdict Validate(const std::string& path, const std::string& version);

// Every line end made CR LF, as the merged file writes them.
std::string Crlf(const std::string& text);

}  // namespace geoplait::testing

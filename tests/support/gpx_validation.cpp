/*
 * Supports the GPX tests by running xmllint on files and by turning text into CR LF form. Xmllint
 * builds one shell command, reads everything xmllint prints through a pipe, and takes the exit
 * status as the verdict. Validate only picks the schema file and passes it to Xmllint.
 */
#include "gpx_validation.h"

#include <gtest/gtest.h>

#include <cstdio>

#ifndef GEOPLAIT_SCHEMA_DIR
#error "GEOPLAIT_SCHEMA_DIR must name the folder of the GPX schemas"
#endif

namespace geoplait::testing {

Verdict Xmllint(const std::string& arguments, const std::string& path) {
  Verdict verdict{false, ""};
  // The path is wrapped in single quotes for the shell, and 2>&1 sends the error stream into the
  // pipe, so the verdict's output holds xmllint's messages.
  std::FILE* pipe = popen(("xmllint --noout " + arguments + " '" + path + "' 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run xmllint";
    return verdict;
  }
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    verdict.output.append(buffer, n);
  }
  // ok is true only when pclose reports a zero status, that is, when xmllint exited with 0.
  verdict.ok = pclose(pipe) == 0;
  return verdict;
}

// Any version other than "1.0" selects gpx11.xsd; for example "1.1" gives GEOPLAIT_SCHEMA_DIR +
// "/gpx11.xsd".
Verdict Validate(const std::string& path, const std::string& version) {
  return Xmllint(std::string("--schema ") + GEOPLAIT_SCHEMA_DIR + "/gpx" +
                     (version == "1.0" ? "10" : "11") + ".xsd",
                 path);
}

// A '\r' goes before every '\n', for example "a\nb" becomes "a\r\nb"; a "\r\n" already in text
// becomes "\r\r\n".
std::string Crlf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      out += '\r';
    }
    out += c;
  }
  return out;
}

}  // namespace geoplait::testing

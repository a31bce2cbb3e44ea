#pragma once

#include <string>
#include <vector>

namespace geoplait::testing {

struct CliResult {
  int exit_status = -1;
  std::string out;
  std::string err;
};

// Runs geoplait-merge with arguments, and environment settings ("NAME=value") before it.
// Standard output and error are kept in files of scratch_dir.
CliResult RunMerge(const std::vector<std::string>& arguments, const std::string& scratch_dir,
                   const std::vector<std::string>& environment = {});

// Runs geoplait-merge with its standard output sent to the file at stdout_path, appended to
// it as the shell's ">>" does or replacing it as ">" does; out is left empty.
enum class Redirection { kAppend, kReplace };
CliResult RunMergeWithStdoutTo(const std::string& stdout_path, Redirection redirection,
                               const std::vector<std::string>& arguments,
                               const std::string& scratch_dir);

}  // namespace geoplait::testing

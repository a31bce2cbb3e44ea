#include "cli_runner.h"

#include "temp_dir.h"

#include <cstdlib>
#include <sys/wait.h>

namespace geoplait::testing {
namespace {

// Appends text quoted for the shell. It appends in place: GCC 12 at -O3 takes the
// concatenation of a literal and a temporary string for an overlapping copy (-Wrestrict).
void AppendQuoted(std::string& command, const std::string& text) {
  command += '\'';
  for (char c : text) {
    if (c == '\'') {
      command += "'\\''";
    } else {
      command += c;
    }
  }
  command += '\'';
}

}  // namespace

CliResult RunMerge(const std::vector<std::string>& arguments, const std::string& scratch_dir,
                   const std::vector<std::string>& environment) {
  const std::string out_file = scratch_dir + "/cli.stdout";
  const std::string err_file = scratch_dir + "/cli.stderr";
  std::string command = "env";
  for (const std::string& setting : environment) {
    command += ' ';
    AppendQuoted(command, setting);
  }
  command += ' ';
  AppendQuoted(command, GEOPLAIT_MERGE_PROGRAM);
  for (const std::string& argument : arguments) {
    command += ' ';
    AppendQuoted(command, argument);
  }
  command += " >";
  AppendQuoted(command, out_file);
  command += " 2>";
  AppendQuoted(command, err_file);
  const int status = std::system(command.c_str());
  CliResult result;
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadFileBytes(out_file);
  result.err = ReadFileBytes(err_file);
  return result;
}

}  // namespace geoplait::testing

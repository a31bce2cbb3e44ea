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

// stdout_to is the shell's redirection of standard output, such as ">'file'".
CliResult RunCommand(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, const std::string& stdout_to,
                     const std::string& err_file) {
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
  command += ' ';
  command += stdout_to;
  command += " 2>";
  AppendQuoted(command, err_file);
  const int status = std::system(command.c_str());
  CliResult result;
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.err = ReadFileBytes(err_file);
  return result;
}

}  // namespace

CliResult RunMerge(const std::vector<std::string>& arguments, const std::string& scratch_dir,
                   const std::vector<std::string>& environment) {
  const std::string out_file = scratch_dir + "/cli.stdout";
  std::string stdout_to = ">";
  AppendQuoted(stdout_to, out_file);
  CliResult result = RunCommand(arguments, environment, stdout_to, scratch_dir + "/cli.stderr");
  result.out = ReadFileBytes(out_file);
  return result;
}

CliResult RunMergeWithStdoutTo(const std::string& stdout_path, Redirection redirection,
                               const std::vector<std::string>& arguments,
                               const std::string& scratch_dir) {
  std::string stdout_to = redirection == Redirection::kAppend ? ">>" : ">";
  AppendQuoted(stdout_to, stdout_path);
  return RunCommand(arguments, {}, stdout_to, scratch_dir + "/cli.stderr");
}

}  // namespace geoplait::testing

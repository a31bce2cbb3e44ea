#pragma once

#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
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

// Runs geoplait-merge with its standard input read from the file at stdin_path.
CliResult RunMergeWithStdinFrom(const std::string& stdin_path,
                                const std::vector<std::string>& arguments,
                                const std::string& scratch_dir);

// geoplait-merge started as a child process, which a test can signal while it runs. With
// file_size_limit, writes past that many bytes of a file fail with EFBIG, as on a full disk.
// Standard output and error go to files of scratch_dir.
class MergeProcess {
 public:
  MergeProcess(const std::vector<std::string>& arguments, const std::string& scratch_dir,
               std::optional<rlim_t> file_size_limit = std::nullopt);
  // Kills a child still running, and waits for it.
  ~MergeProcess();
  MergeProcess(const MergeProcess&) = delete;
  MergeProcess& operator=(const MergeProcess&) = delete;

  void Signal(int number) const;
  // Whether it is still running; it is not waited for.
  bool Running() const;
  // Waits for the child's end; its wait status.
  int Wait();
  // What it wrote, once it has ended.
  std::string Out() const;
  std::string Err() const;

 private:
  void Start(const std::vector<std::string>& arguments, std::optional<rlim_t> file_size_limit);

  pid_t pid_ = -1;
  std::string out_file_;
  std::string err_file_;
};

}  // namespace geoplait::testing

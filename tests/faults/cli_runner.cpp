/*
 * Runs the merge program for tests in two ways: through the shell with std::system, from a command
 * of quoted words and redirections to files, or as a forked child that a test can signal, poll and
 * wait for. The RunMerge functions return the exit status and the bytes written to standard output
 * and error files in the scratch directory. MergeProcess holds the child's pid from Start until
 * Wait sets it to -1, and its destructor kills and reaps any child still held; output is read from
 * files only after the child ends.
 */
#include "cli_runner.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace geoplait::testing {
namespace {

// Appends text quoted for the shell. It appends in place: GCC 12 at -O3 takes the
// concatenation of a literal and a temporary string for an overlapping copy (-Wrestrict).
void AppendQuoted(std::string& command, const std::string& text) {
  // Inside single quotes the shell takes every character literally; a quote in the text closes,
  // adds an escaped quote and reopens. Example: it's becomes 'it'\''s'.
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

// redirections are the shell's for standard output and maybe input, such as ">'file'".
CliResult RunCommand(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, const std::string& redirections,
                     const std::string& err_file) {
  // env starts the program with the settings added to its environment.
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
  // Appended unquoted: callers pass shell syntax whose paths they have quoted already.
  command += redirections;
  command += " 2>";
  AppendQuoted(command, err_file);
  const int status = std::system(command.c_str());
  CliResult result;
  // An end by signal, or a shell that did not exit normally, gives -1.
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
  // Standard output goes to the caller's file, so out is not read.
  return RunCommand(arguments, {}, stdout_to, scratch_dir + "/cli.stderr");
}

CliResult RunMergeWithStdinFrom(const std::string& stdin_path,
                                const std::vector<std::string>& arguments,
                                const std::string& scratch_dir) {
  const std::string out_file = scratch_dir + "/cli.stdout";
  std::string redirections = ">";
  AppendQuoted(redirections, out_file);
  // Both redirections go in one string; the shell applies both before the program starts.
  redirections += " <";
  AppendQuoted(redirections, stdin_path);
  CliResult result = RunCommand(arguments, {}, redirections, scratch_dir + "/cli.stderr");
  result.out = ReadFileBytes(out_file);
  return result;
}

MergeProcess::MergeProcess(const std::vector<std::string>& arguments,
                           const std::string& scratch_dir, std::optional<rlim_t> file_size_limit)
    : out_file_(scratch_dir + "/cli.stdout"), err_file_(scratch_dir + "/cli.stderr") {
  Start(arguments, file_size_limit);
}

void MergeProcess::Start(const std::vector<std::string>& arguments,
                         std::optional<rlim_t> file_size_limit) {
  // Everything the child needs is made before the fork: it may only make async-signal-safe
  // calls until it runs the program.
  std::vector<std::string> words = {GEOPLAIT_MERGE_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) {
    // argv points into words, which must outlive the execv call; both live in this function.
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  // O_CLOEXEC keeps these descriptors out of the program; the child's dup2 copies onto 1 and 2
  // stay open across exec.
  const int out = open(out_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const int err = open(err_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  // A failed assert returns from Start before the fork, leaving pid_ at -1 so the destructor kills
  // nothing.
  ASSERT_GE(out, 0);
  ASSERT_GE(err, 0);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // Whatever the test runner ignores or blocks, the command gets the signals as from a shell.
    for (const int number : {SIGHUP, SIGINT, SIGTERM}) {
      signal(number, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    // An empty set clears any mask the child inherited from the test runner.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (file_size_limit) {
      // The write fails with EFBIG instead of the signal ending the process.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{*file_size_limit, *file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execv(argv[0], argv.data());
    // Reached only if execv fails; _exit skips the exit handlers and buffer flushes of the
    // parent's copied state.
    _exit(127);
  }
  close(out);
  close(err);
  ASSERT_GT(pid_, 0);
}

MergeProcess::~MergeProcess() {
  if (pid_ > 0) {
    // SIGKILL cannot be caught, and Wait then reaps the child.
    kill(pid_, SIGKILL);
    Wait();
  }
}

void MergeProcess::Signal(int number) const {
  // Never kill(-1, ...): that would signal every process.
  ASSERT_GT(pid_, 0);
  ASSERT_EQ(kill(pid_, number), 0);
}

bool MergeProcess::Running() const {
  // WNOWAIT leaves the child waitable so Wait still gets its status; the zeroed info keeps si_pid
  // at 0 while no child has ended.
  siginfo_t info{};
  return pid_ > 0 &&
         waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

int MergeProcess::Wait() {
  if (pid_ <= 0) {
    ADD_FAILURE() << "no child to wait for";
    return -1;
  }
  int status = 0;
  pid_t ended;
  do {
    // Retried when a signal interrupts the wait.
    ended = waitpid(pid_, &status, 0);
  } while (ended < 0 && errno == EINTR);
  EXPECT_EQ(ended, pid_);
  // With pid_ at -1 a second Wait fails and the destructor no longer signals a pid that may be
  // reused.
  pid_ = -1;
  return status;
}

std::string MergeProcess::Out() const {
  return ReadFileBytes(out_file_);
}

std::string MergeProcess::Err() const {
  return ReadFileBytes(err_file_);
}

}  // namespace geoplait::testing

/*
 * Answers the toolkit's dialogs from queues that a test fills. Each call first records the
 * request, its owner and a log entry, so the order can be checked even when no answer was queued.
 * An empty queue adds a test failure and then acts as a cancel.
 */
#include "scripted_dialogs.h"

#include "window_styles.h"

#include <gtest/gtest.h>

namespace geoplait::testing {

ScriptedDialogs::ScriptedDialogs() : in_force_(*this) {}

int ScriptedDialogs::MessageBox(QWidget* owner, std::string_view text, std::string_view caption,
                                int style) {
  messages.push_back({std::string(text), std::string(caption), style});
  message_owners.push_back(owner);
  log.push_back("message: " + std::string(text));
  // Every message box is answered with IDOK.
  return toolkit::IDOK;
}

bool ScriptedDialogs::GetOpenFileName(QWidget* owner, toolkit::TOpenSaveDialog::TData& data) {
  open_requests.push_back(data);
  dialog_owners.push_back(owner);
  log.emplace_back("open");
  if (open_answers.empty()) {
    ADD_FAILURE() << "an open dialog that the test did not expect";
    return false;
  }
  // The front answer is copied before pop_front removes it.
  const std::optional<OpenAnswer> answer = open_answers.front();
  open_answers.pop_front();
  if (!answer) {
    return false;
  }
  // Only the file fields are written; the other fields of data keep what the caller put there.
  data.FileName = answer->file_name;
  data.FileTitles = answer->file_titles;
  return true;
}

bool ScriptedDialogs::GetSaveFileName(QWidget* owner, toolkit::TOpenSaveDialog::TData& data) {
  save_requests.push_back(data);
  dialog_owners.push_back(owner);
  log.emplace_back("save");
  // while_saving runs before the queue is checked, so it also runs for a save dialog the test did
  // not expect.
  if (while_saving) {
    while_saving();
  }
  if (save_answers.empty()) {
    ADD_FAILURE() << "a save dialog that the test did not expect";
    return false;
  }
  const std::optional<std::string> answer = save_answers.front();
  save_answers.pop_front();
  if (!answer) {
    return false;
  }
  data.FileName = *answer;
  return true;
}

}  // namespace geoplait::testing

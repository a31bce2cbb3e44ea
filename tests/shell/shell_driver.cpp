// Runs the desktop program's entry function and, once its window is up, takes one way out:
//   shell_driver ACTION [ARGUMENT...]
// ACTION is menu-exit, close-box, alt-f4, exit-button, escape, throw or throw-unknown; the
// arguments after it go to the entry function as the program's own. It prints the number of
// list entries at start and every message box, and exits with the program's status.
//   shell_driver close-during-merge INPUT... OUTPUT
// merges the inputs into OUTPUT, slowly, and asks the window to close while the merge runs,
// as the window manager does for a click on the close box. It also prints each input opened
// and whether the window was still there then and when the merge had returned.
#include "application.h"
#include "geoplait_dlg_client.h"
#include "input_opener.h"
#include "program_main.h"
#include "program_start.h"
#include "sdi_dec_frame.h"
#include "system_dialogs.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

class PrintingDialogs final : public geoplait::toolkit::TSystemDialogs {
 public:
  int MessageBox(QWidget*, std::string_view text, std::string_view caption, int style) override {
    std::printf("message: %.*s: %.*s (%d)\n", static_cast<int>(caption.size()), caption.data(),
                static_cast<int>(text.size()), text.data(), style);
    // A modal box's own loop lets through what is waiting while the box is shown.
    QCoreApplication::processEvents();
    return geoplait::toolkit::IDOK;
  }
  bool GetOpenFileName(QWidget*, geoplait::toolkit::TOpenSaveDialog::TData&) override {
    return false;
  }
  bool GetSaveFileName(QWidget*, geoplait::toolkit::TOpenSaveDialog::TData& data) override {
    if (save_answer.empty()) {
      return false;
    }
    data.FileName = save_answer;
    return true;
  }

  std::string save_answer;
};

std::string action;
std::vector<std::string> merge_inputs;

const char* Presence(const geoplait::toolkit::TWindow& window) {
  return window.IsWindow() ? "up" : "gone";
}

// Opens the inputs as files, each after a pause. At the first and at the fifth open it asks
// the window to close: the first request waits for the run's one pump, the second for the
// message box at the end of the run.
class SlowOpener final : public geoplait::InputOpener {
 public:
  explicit SlowOpener(geoplait::toolkit::TFrameWindow& frame) : frame_(frame) {}

  std::unique_ptr<geoplait::ByteSource> Open(const std::string& path, int& error) override {
    ++opens_;
    std::printf("open %d: window %s\n", opens_, Presence(frame_));
    if ((opens_ == 1 || opens_ == 5) && frame_.IsWindow()) {
      QMetaObject::invokeMethod(frame_.GetHandle(), &QWidget::close, Qt::QueuedConnection);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return files_.Open(path, error);
  }

 private:
  geoplait::toolkit::TFrameWindow& frame_;
  geoplait::FileInputOpener files_;
  int opens_ = 0;
};

void MergeAndCloseMeanwhile(geoplait::TSDIDecFrame& frame, geoplait::TgeoplaitDlgClient& client) {
  for (const std::string& input : merge_inputs) {
    client.GetFileList()->AddString(input);
  }
  SlowOpener opener(frame);
  client.SetInputOpener(&opener);
  QTest::mouseClick(client.GetDlgItem(geoplait::kIdMergeFiles), Qt::LeftButton);
  client.SetInputOpener(nullptr);
  std::printf("merge returned: window %s\n", Presence(frame));
}

void TakeTheWayOut() {
  auto* frame = dynamic_cast<geoplait::TSDIDecFrame*>(
      geoplait::toolkit::TApplication::Current()->GetMainWindow());
  auto& client = dynamic_cast<geoplait::TgeoplaitDlgClient&>(*frame->GetClientWindow());
  std::printf("entries: %d\n", client.GetFileList()->GetCount());
  std::fflush(stdout);
  QWidget* window = frame->GetHandle();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window)) {
    std::puts("the window did not become active");
  }
  if (action == "menu-exit") {
    QMenu* file = frame->FindPopup("&File");
    file->popup(window->mapToGlobal(QPoint(0, 0)));
    QTest::keyClick(file, Qt::Key_X);
  } else if (action == "close-box") {
    window->close();
  } else if (action == "alt-f4") {
    QTest::keyClick(window, Qt::Key_F4, Qt::AltModifier);
  } else if (action == "exit-button") {
    QTest::mouseClick(client.GetDlgItem(geoplait::kIdExit), Qt::LeftButton);
  } else if (action == "escape") {
    QTest::keyClick(client.GetDlgItem(geoplait::kIdFileList), Qt::Key_Escape);
  } else if (action == "close-during-merge") {
    MergeAndCloseMeanwhile(*frame, client);
  } else if (action == "throw") {
    throw std::runtime_error("the handler failed");
  } else if (action == "throw-unknown") {
    throw 42;
  }
}

int Entry(int argc, char** argv) {
  QTimer::singleShot(0, &TakeTheWayOut);
  // A way out that does not end the program fails with a status of its own.
  QTimer::singleShot(15000, [] { std::_Exit(3); });
  return geoplait::ProgramMain(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: shell_driver ACTION [ARGUMENT...]\n", stderr);
    return 2;
  }
  action = argv[1];
  PrintingDialogs printing;
  if (action == "close-during-merge") {
    if (argc < 4) {
      std::fputs("usage: shell_driver close-during-merge INPUT... OUTPUT\n", stderr);
      return 2;
    }
    merge_inputs.assign(argv + 2, argv + argc - 1);
    printing.save_answer = argv[argc - 1];
  }
  const geoplait::toolkit::TScopedSystemDialogs in_force(printing);
  argv[1] = argv[0];
  const int status =
      geoplait::toolkit::RunProgram(argc - 1, argv + 1, &Entry, &geoplait::NoDisplay);
  std::fflush(stdout);
  return status;
}

// Runs the desktop program's entry function and, once its window is up, takes one way out:
//   shell_driver ACTION [ARGUMENT...]
// ACTION is menu-exit, close-box, alt-f4, exit-button, escape, throw or throw-unknown; the
// arguments after it go to the entry function as the program's own. It prints the number of
// list entries at start and every message box, and exits with the program's status.
//   shell_driver during-merge WAY OPEN INPUT... OUTPUT
// merges the inputs into OUTPUT, slowly, and takes the way out WAY (close-box, exit-button,
// escape, alt-f4 or menu-exit) while the merge runs: as input that waits for the program, made
// when the merge opens an input for the OPEN-th time. It also prints each input opened and
// whether the window was still there then and when the merge had returned. The save dialog
// and the message boxes are modal windows, which drop what waits for the window they block.
#include "application.h"
#include "geoplait_dlg_client.h"
#include "input_opener.h"
#include "program_main.h"
#include "program_start.h"
#include "sdi_dec_frame.h"
#include "system_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// A modal window over owner for one turn of its loop, as a dialog that the user answers at
// once: what waits for a window that it blocks is handled, and dropped, meanwhile.
void ShowModalWindowBriefly(QWidget* owner) {
  QDialog box(owner);
  QTimer::singleShot(0, &box, &QDialog::accept);
  box.exec();
  // As a window manager does when a dialog closes.
  if (owner != nullptr) {
    owner->window()->activateWindow();
  }
}

class PrintingDialogs final : public geoplait::toolkit::TSystemDialogs {
 public:
  int MessageBox(QWidget* owner, std::string_view text, std::string_view caption,
                 int style) override {
    std::printf("message: %.*s: %.*s (%d)\n", static_cast<int>(caption.size()), caption.data(),
                static_cast<int>(text.size()), text.data(), style);
    ShowModalWindowBriefly(owner);
    return geoplait::toolkit::IDOK;
  }
  bool GetOpenFileName(QWidget*, geoplait::toolkit::TOpenSaveDialog::TData&) override {
    return false;
  }
  bool GetSaveFileName(QWidget* owner, geoplait::toolkit::TOpenSaveDialog::TData& data) override {
    if (save_answer.empty()) {
      return false;
    }
    ShowModalWindowBriefly(owner);
    data.FileName = save_answer;
    return true;
  }

  std::string save_answer;
};

std::string action;
std::string way_during_merge;
int open_for_the_way = 0;
std::vector<std::string> merge_inputs;

// "up" while the main window and the file list in it are there.
const char* Presence(geoplait::TSDIDecFrame& frame) {
  const geoplait::toolkit::TWindow* client = frame.GetClientWindow();
  return frame.IsWindow() && client != nullptr && client->IsWindow() ? "up" : "gone";
}

// Takes the way out as the user does: by clicks and keys that reach the program once it next
// handles what waits for it, through the checks that a modal window makes.
void TakeTheWayOutLater(geoplait::TSDIDecFrame& frame, geoplait::TgeoplaitDlgClient& client) {
  QWidget* window = frame.GetHandle();
  QWidget* exit_button = client.GetDlgItem(geoplait::kIdExit);
  QMetaObject::invokeMethod(
      window,
      [window, exit_button] {
        QWindow* handle = window->windowHandle();
        if (way_during_merge == "close-box") {
          window->close();
        } else if (way_during_merge == "exit-button") {
          QTest::mouseClick(handle, Qt::LeftButton, {},
                            exit_button->mapTo(window, exit_button->rect().center()));
        } else if (way_during_merge == "escape") {
          QTest::keyClick(handle, Qt::Key_Escape);
        } else if (way_during_merge == "alt-f4") {
          QTest::keyClick(handle, Qt::Key_F4, Qt::AltModifier);
        } else if (way_during_merge == "menu-exit") {
          QTest::keyClick(handle, Qt::Key_F, Qt::AltModifier);
          QTest::keyClick(handle, Qt::Key_X);
        }
      },
      Qt::QueuedConnection);
}

// Opens the inputs as files, each after a pause, and takes the way out at one of the opens.
class SlowOpener final : public geoplait::InputOpener {
 public:
  SlowOpener(geoplait::TSDIDecFrame& frame, geoplait::TgeoplaitDlgClient& client)
      : frame_(frame), client_(client) {}

  std::unique_ptr<geoplait::ByteSource> Open(const std::string& path, int& error) override {
    ++opens_;
    std::printf("open %d: window %s\n", opens_, Presence(frame_));
    if (opens_ == open_for_the_way) {
      TakeTheWayOutLater(frame_, client_);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return files_.Open(path, error);
  }

 private:
  geoplait::TSDIDecFrame& frame_;
  geoplait::TgeoplaitDlgClient& client_;
  geoplait::FileInputOpener files_;
  int opens_ = 0;
};

void MergeAndTakeTheWayOutMeanwhile(geoplait::TSDIDecFrame& frame,
                                    geoplait::TgeoplaitDlgClient& client) {
  for (const std::string& input : merge_inputs) {
    client.GetFileList()->AddString(input);
  }
  SlowOpener opener(frame, client);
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
  } else if (action == "during-merge") {
    MergeAndTakeTheWayOutMeanwhile(*frame, client);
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
  if (action == "during-merge") {
    if (argc < 6) {
      std::fputs("usage: shell_driver during-merge WAY OPEN INPUT... OUTPUT\n", stderr);
      return 2;
    }
    way_during_merge = argv[2];
    open_for_the_way = std::atoi(argv[3]);
    merge_inputs.assign(argv + 4, argv + argc - 1);
    printing.save_answer = argv[argc - 1];
  }
  const geoplait::toolkit::TScopedSystemDialogs in_force(printing);
  argv[1] = argv[0];
  const int status =
      geoplait::toolkit::RunProgram(argc - 1, argv + 1, &Entry, &geoplait::NoDisplay);
  std::fflush(stdout);
  return status;
}

// Draws the picture of the main window that the README shows: the window as the program opens
// it, with two files in the list. Run with QT_QPA_PLATFORM=offscreen, it needs no display.
//   geoplait-screenshot PNG-FILE
#include "geoplait_app.h"
#include "geoplait_dlg_client.h"
#include "program_start.h"
#include "sdi_dec_frame.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

namespace {

const char* picture_file = nullptr;

int DrawMainWindow(int /*argc*/, char** /*argv*/) {
  geoplait::TgeoplaitApp application;
  bool saved = false;
  QTimer::singleShot(0, [&] {
    auto* frame = dynamic_cast<geoplait::TSDIDecFrame*>(application.GetMainWindow());
    auto* client = frame != nullptr
                       ? dynamic_cast<geoplait::TgeoplaitDlgClient*>(frame->GetClientWindow())
                       : nullptr;
    if (client != nullptr) {
      // Paths as the open dialog gives them, the same on every machine.
      client->GetFileList()->AddString("/home/anna/gpx/1-bern-walk.gpx");
      client->GetFileList()->AddString("/home/anna/gpx/2-zurich-walk.gpx");
      saved = frame->GetHandle()->grab().save(picture_file, "PNG");
    }
    application.CmExit();
  });
  const int status = application.Run();
  if (!saved) {
    std::fprintf(stderr, "geoplait-screenshot: cannot write %s\n", picture_file);
    return 1;
  }
  return status;
}

int NoDisplay(const std::string& reason) {
  std::fprintf(stderr, "geoplait-screenshot: %s; QT_QPA_PLATFORM=offscreen needs none\n",
               reason.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: geoplait-screenshot PNG-FILE\n", stderr);
    return 2;
  }
  picture_file = argv[1];
  return geoplait::toolkit::RunProgram(argc, argv, &DrawMainWindow, &NoDisplay);
}

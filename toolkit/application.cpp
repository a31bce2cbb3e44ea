/*
 * Runs the toolkit application. The constructor makes the caller's module the default for windows
 * and registers this object as the current application. Run uses the main window given through
 * SetMainWindow, or builds one through BuildMainWindow, then creates it, shows it and runs Qt's
 * event loop. The loop ends when the main window is destroyed or a handler fails, and after it the
 * kept failure is rethrown.
 */
#include "application.h"

#include "commands.h"
#include "frame_styles.h"
#include "frame_window.h"
#include "program_start.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#include <stdexcept>

namespace geoplait::toolkit {

namespace {
// Holds a single application; a later one replaces it, and a destructor clears it only if it still
// points to that object.
TApplication* current = nullptr;
}  // namespace

TApplication::TApplication(std::string_view name, const TModule& resources)
    : name_(name), resources_(resources), show_command_(StartupShowCommand()) {
  TModule::SetDefault(&resources_);
  current = this;
}

TApplication::~TApplication() {
  // The main window goes first: its windows may still refer to the application.
  main_window_.reset();
  if (current == this) {
    current = nullptr;
  }
}

void TApplication::SetDesktopEntryName(std::string_view name) {
  QGuiApplication::setDesktopFileName(
      QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

const TResponseTable& TApplication::Table() {
  static constexpr TResponseEntry kEntries[] = {
      Command<&TApplication::CmExit>(kCmExit),
  };
  // The table is built once; commands not listed here are passed to TEventHandler's table.
  static const TResponseTable table{&TEventHandler::Table(), kEntries};
  return table;
}

TApplication* TApplication::Current() {
  return current;
}

void TApplication::SetMainWindow(std::unique_ptr<TFrameWindow> frame) {
  main_window_ = std::move(frame);
  // A null frame only clears the main window; Run will then build a new one through InitInstance.
  if (main_window_ != nullptr) {
    main_window_->Attr().ExStyle |= style::kExAppWindow;
    main_window_->MarkAsMainWindow(*this);
  }
}

void TApplication::InitInstance() {
  BuildMainWindow();
  // A main window that is missing and one whose Create fails both throw the same error.
  if (main_window_ == nullptr) {
    throw std::runtime_error("Invalid MainWindow");
  }
  if (!main_window_->Create()) {
    throw std::runtime_error("Invalid MainWindow");
  }
  main_window_->Show(show_command_);
}

int TApplication::Run() {
  // Cleared so that a failure kept from an earlier run is not rethrown.
  failure_ = nullptr;
  if (main_window_ == nullptr) {
    InitInstance();
  }
  // If the main window has no window, the loop is skipped and the status is 0.
  const int status = main_window_->IsWindow() ? QCoreApplication::exec() : 0;
  // Windows destroyed during the last command wait for the loop to delete them.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (failure_ != nullptr) {
    // exchange clears the kept failure before rethrowing it, so a later Run starts without it.
    std::rethrow_exception(std::exchange(failure_, nullptr));
  }
  return status;
}

bool TApplication::CanClose() {
  // With no main window, nothing refuses, so the application may close.
  return main_window_ == nullptr || main_window_->CanClose();
}

void TApplication::CmExit() {
  if (main_window_ != nullptr) {
    main_window_->CloseWindow();
  }
}

void TApplication::MainWindowDestroyed() {
  QCoreApplication::exit(0);
}

void TApplication::HandlerFailed(std::exception_ptr failure) {
  // Only the first failure is kept; later ones raised while the loops unwind are dropped.
  if (failure_ == nullptr) {
    failure_ = failure;
  }
  // Every loop ends, the nested loops of modal dialogs too.
  QCoreApplication::exit(-1);
}

}  // namespace geoplait::toolkit

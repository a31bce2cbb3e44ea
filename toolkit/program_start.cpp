#include "program_start.h"

#include "application.h"
#include "message_box.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace geoplait::toolkit {

namespace {

// Qt must not unwind through its own event loop: an exception that escapes a handler is
// caught where Qt hands over the event, kept by the application, and rethrown once the loop
// has ended.
class CatchingApplication final : public QApplication {
 public:
  CatchingApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      if (TApplication* application = TApplication::Current(); application != nullptr) {
        application->HandlerFailed(std::current_exception());
        return true;
      }
      throw;
    }
  }
};

// Why the window system could not be opened, as far as the environment tells.
std::string NoDisplayReason() {
  auto value = [](const char* name) {
    const char* text = std::getenv(name);
    return std::string(text != nullptr ? text : "");
  };
  std::string named;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    if (!value(name).empty()) {
      named += (named.empty() ? "" : ", ") + std::string(name) + "=" + value(name);
    }
  }
  if (value("DISPLAY").empty() && value("WAYLAND_DISPLAY").empty()) {
    return "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  }
  return "the display cannot be opened (" + named + ")";
}

// Qt's messages while the Qt application is being made. Qt ends a start without a window
// system with a fatal message, which would abort the process after warnings and advice meant
// for developers; the program answers instead. The other messages are handed on once the
// application stands, as Qt would have shown them.
class StartMessages {
 public:
  explicit StartMessages(TNoDisplayFunction no_display) {
    no_display_ = no_display;
    previous_ = qInstallMessageHandler(&Hold);
  }
  ~StartMessages() { HandOn(); }
  StartMessages(const StartMessages&) = delete;
  StartMessages& operator=(const StartMessages&) = delete;

  // The application stands: Qt's messages go their own way again, the held ones first.
  void HandOn() {
    if (!holding_) {
      return;
    }
    holding_ = false;
    qInstallMessageHandler(previous_);
    std::vector<Held> held;
    {
      const std::lock_guard lock(mutex_);
      held.swap(held_);
    }
    for (const Held& message : held) {
      const QMessageLogContext context(Text(message.file), message.line, Text(message.function),
                                       Text(message.category));
      qt_message_output(message.type, context, message.text);
    }
  }

 private:
  // A text of a message's context, which may be missing.
  using ContextText = std::optional<std::string>;

  struct Held {
    QtMsgType type;
    ContextText file;
    int line;
    ContextText function;
    ContextText category;
    QString text;
  };

  static ContextText Keep(const char* text) {
    return text != nullptr ? ContextText(text) : std::nullopt;
  }
  static const char* Text(const ContextText& text) { return text ? text->c_str() : nullptr; }

  static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
      const int status = no_display_(NoDisplayReason());
      std::fflush(nullptr);
      // Qt is half made: nothing of it may run any more, and the process must not abort.
      std::_Exit(status);
    }
    const std::lock_guard lock(mutex_);
    held_.push_back({type, Keep(context.file), context.line, Keep(context.function),
                     Keep(context.category), text});
  }

  static inline TNoDisplayFunction no_display_ = nullptr;
  static inline std::mutex mutex_;
  static inline std::vector<Held> held_;
  QtMessageHandler previous_;
  bool holding_ = true;
};

}  // namespace

int StartupShowCommand() {
  return SW_SHOWDEFAULT;
}

int RunProgram(int argc, char** argv, TEntryFunction entry, TNoDisplayFunction no_display) {
  StartMessages start_messages(no_display);
  CatchingApplication qt(argc, argv);
  start_messages.HandOn();
  try {
    return entry(argc, argv);
  } catch (const std::exception& failure) {
    MessageBox(nullptr, failure.what(), "Unhandled Exception", MB_ICONSTOP);
  } catch (...) {
    MessageBox(nullptr, "Unknown Exception", "Unhandled Exception", MB_ICONSTOP);
  }
  return -1;
}

}  // namespace geoplait::toolkit

#include "file_drop_target.h"

#include "input_hold.h"
#include "window.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <utility>

namespace geoplait::toolkit {
namespace {

// The paths of the files that a drag carries, in order; none when anything it carries is
// not a local file.
std::vector<std::string> LocalFiles(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) {
    return {};
  }
  std::vector<std::string> paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) {
      return {};
    }
    paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

// Files are taken as a copy, or as a link when that is all the source offers. Never as a
// move, after which the source would remove them.
Qt::DropAction TakingAction(Qt::DropActions offered) {
  if ((offered & Qt::CopyAction) != 0) {
    return Qt::CopyAction;
  }
  if ((offered & Qt::LinkAction) != 0) {
    return Qt::LinkAction;
  }
  return Qt::IgnoreAction;
}

}  // namespace

FileDropTarget::FileDropTarget(TWindow* owner, QWidget* widget) : QObject(widget), owner_(owner) {
  widget->setAcceptDrops(true);
  widget->installEventFilter(this);
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove &&
      event->type() != QEvent::Drop) {
    return QObject::eventFilter(watched, event);
  }
  // The events of a drag that enters or moves derive from the drop's own.
  auto* drag = static_cast<QDropEvent*>(event);
  std::vector<std::string> paths = LocalFiles(drag->mimeData());
  const Qt::DropAction action = TakingAction(drag->possibleActions());
  if (owner_ == nullptr || TInputHold::Active() || paths.empty() || action == Qt::IgnoreAction) {
    drag->ignore();
    return true;
  }
  drag->setDropAction(action);
  drag->accept();
  if (event->type() == QEvent::Drop) {
    // The source waits until the drop has been answered; what the window does with the files
    // (a message box, say) must not keep it waiting.
    QMetaObject::invokeMethod(
        this, [this, paths = std::move(paths)] { HandOver(paths); }, Qt::QueuedConnection);
  }
  return true;
}

void FileDropTarget::HandOver(const std::vector<std::string>& paths) {
  // A command that holds input may have started before the files came: they wait for its end.
  TInputHold::WhenReleased([target = QPointer<FileDropTarget>(this), paths] {
    if (target != nullptr && target->owner_ != nullptr) {
      target->owner_->EvDropFiles(paths);
    }
  });
}

}  // namespace geoplait::toolkit

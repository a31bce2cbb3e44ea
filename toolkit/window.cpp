/*
 * Gives TWindow objects a life apart from their Qt widgets. Create() builds the widget inside the
 * parent's widget and then creates the children that have none yet. Destroy() and DestroyNow()
 * release the handles of the whole subtree before the widget goes. The parent and children lists
 * are kept in step by SetParent, and the optional file drop target follows the widget. Commands
 * climb the parent chain through FindCommandReceiver, and transfer records are handed out to the
 * children by position.
 */
#include "window.h"

#include "file_drop_target.h"
#include "message_box.h"

#include <algorithm>

namespace geoplait::toolkit {

// parent_ starts as null so that SetParent does not try to remove this object from a parent's list
// it was never in.
TWindow::TWindow(TWindow* parent, std::string_view title) : parent_(nullptr), title_(title) {
  SetParent(parent);
}

// Order matters. The widget goes first, then the owned children, whose own destructors remove them
// from children_. Children that are not owned are unhooked so that they never reach this freed
// object, and last this object leaves its parent's list.
TWindow::~TWindow() {
  DestroyNow();
  owned_.clear();
  for (TWindow* child : children_) {
    child->parent_ = nullptr;
  }
  SetParent(nullptr);
}

void TWindow::SetParent(TWindow* parent) {
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->children_.push_back(this);
  }
}

bool TWindow::Create() {
  // Calling Create on a window that already exists does nothing and reports success.
  if (IsWindow()) {
    return true;
  }
  // If the parent has no widget yet, this window is made as a top-level widget.
  QWidget* widget = CreateWidget(parent_ != nullptr ? parent_->GetHandle() : nullptr);
  if (widget == nullptr) {
    return false;
  }
  handle_ = widget;
  // A DragAcceptFiles call made before the window existed takes effect here.
  UpdateDropTarget();
  SetupWindow();
  // A child without the visible style stays hidden when its parent is shown; a window of its
  // own waits for Show() unless the style says otherwise.
  if ((attr_.Style & style::kVisible) != 0) {
    handle_->show();
  } else if (!handle_->isWindow()) {
    handle_->hide();
  }
  return true;
}

QWidget* TWindow::CreateWidget(QWidget* parent_widget) {
  auto* widget = new QWidget(parent_widget);
  widget->setGeometry(attr_.X, attr_.Y, attr_.W, attr_.H);
  widget->setWindowTitle(QString::fromStdString(title_));
  return widget;
}

void TWindow::SetupWindow() {
  for (TWindow* child : children_) {
    if (!child->IsWindow()) {
      child->Create();
    }
  }
}

void TWindow::Destroy(int /*result*/) {
  // Handles are released first, so IsWindow() is already false for this window and its children
  // when the parent is told.
  QWidget* widget = handle_;
  if (widget == nullptr) {
    return;
  }
  ReleaseHandles();
  // The widget may be the sender of the command that destroys it, so Qt deletes it once
  // control is back in the event loop. It is gone for the user at once.
  widget->hide();
  widget->deleteLater();
  if (parent_ != nullptr) {
    parent_->ChildDestroyed(*this);
  }
}

void TWindow::DestroyNow() {
  QWidget* widget = handle_;
  if (widget == nullptr) {
    return;
  }
  ReleaseHandles();
  delete widget;
}

// Children are released before this window, depth first, so HandleReleased runs in every subclass
// of the subtree.
void TWindow::ReleaseHandles() {
  for (TWindow* child : children_) {
    child->ReleaseHandles();
  }
  HandleReleased();
  // A drop that has not been handed over yet finds nobody.
  if (drop_target_ != nullptr) {
    drop_target_->DetachOwner();
  }
  drop_target_ = nullptr;
  handle_ = nullptr;
}

void TWindow::DragAcceptFiles(bool accept) {
  accepts_files_ = accept;
  UpdateDropTarget();
}

void TWindow::UpdateDropTarget() {
  // Without a widget the setting is only remembered, and Create applies it later.
  if (handle_ == nullptr) {
    return;
  }
  if (accepts_files_ && drop_target_ == nullptr) {
    drop_target_ = new FileDropTarget(this, handle_);
  } else if (!accepts_files_ && drop_target_ != nullptr) {
    handle_->setAcceptDrops(false);
    // drop_target_ is a QPointer, so it becomes null when the target is deleted, and a later
    // accept makes a new one.
    delete drop_target_;
  }
}

void TWindow::EvDropFiles(const std::vector<std::string>& /*paths*/) {}

void TWindow::ChildDestroyed(TWindow& /*child*/) {}

void TWindow::Show(int show_command) {
  if (!IsWindow()) {
    return;
  }
  switch (show_command) {
    case SW_HIDE:
      handle_->hide();
      break;
    case SW_SHOWMINIMIZED:
      handle_->showMinimized();
      break;
    case SW_SHOWMINNOACTIVE:
      handle_->setAttribute(Qt::WA_ShowWithoutActivating);
      handle_->showMinimized();
      break;
    case SW_SHOWMAXIMIZED:
      handle_->showMaximized();
      break;
    // Any command not listed here shows the window normally.
    default:
      handle_->showNormal();
      break;
  }
}

void TWindow::TransferData(TTransferDirection direction) {
  // Fields pair with the children that take part in transfers, in child order, and other children
  // use no field. With children static, edit and list box, where only the last two take part, and
  // fields s and lb, edit gets s and the list box gets lb. The loop stops when the fields run out,
  // and extra fields stay unused.
  std::size_t next = 0;
  for (TWindow* child : children_) {
    if (next == transfer_.size()) {
      break;
    }
    if (child->TakesPartInTransfer()) {
      child->Transfer(transfer_[next++], direction);
    }
  }
}

void TWindow::Transfer(TTransferField /*field*/, TTransferDirection /*direction*/) {}

int TWindow::MessageBox(std::string_view text, std::string_view caption, int style) const {
  // With no window, the box has no owner.
  return toolkit::MessageBox(handle_, text, caption, style);
}

bool TWindow::EvCommand(int id, int notify_code) {
  return Dispatch(id, notify_code);
}

TEventHandler* FindCommandReceiver(TWindow* start, int id, TEventHandler* last) {
  // The starting window is tried first, then each parent up to the top. last is asked only after
  // the whole chain.
  for (TWindow* window = start; window != nullptr; window = window->Parent()) {
    if (window->Handles(id)) {
      return window;
    }
  }
  if (last != nullptr && last->Handles(id)) {
    return last;
  }
  return nullptr;
}

bool RouteCommand(TWindow* start, int id, TEventHandler* last) {
  TEventHandler* receiver = FindCommandReceiver(start, id, last);
  return receiver != nullptr && receiver->Dispatch(id);
}

}  // namespace geoplait::toolkit

/*
 * TDialog builds a dialog window from a template looked up by resource id and binds its child
 * control objects to the template's controls by id. Modal use goes through Execute, which creates
 * the window and runs a local event loop until EndDialog or the window's release quits it, then
 * destroys the window and returns result_. The fields modal_, ended_, result_ and loop_ are shared
 * between Execute, EndDialog, the OK and Cancel handlers and HandleReleased.
 */
#include "dialog.h"

#include "control.h"
#include "dialog_widget.h"
#include "input_hold.h"

#include <QEventLoop>

namespace geoplait::toolkit {
namespace {

// A null module falls back to the default module; the result is null when neither has a dialog
// with this id.
const TDialogTemplate* FindTemplate(int resource_id, const TModule* module) {
  if (module == nullptr) {
    module = TModule::Default();
  }
  return module != nullptr ? module->FindDialog(resource_id) : nullptr;
}

}  // namespace

TDialog::TDialog(TWindow* parent, int resource_id, const TModule* module)
    : TWindow(parent), template_(FindTemplate(resource_id, module)) {
  if (template_ != nullptr) {
    Attr().Style = template_->style;
    Attr().ExStyle = template_->ex_style;
  }
}

TDialog::~TDialog() {
  if (widget_ != nullptr) {
    widget_->DetachOwner();
  }
  DestroyNow();
}

const TResponseTable& TDialog::Table() {
  static constexpr TResponseEntry kEntries[] = {
      Command<&TDialog::CmOk>(IDOK),
      Command<&TDialog::CmCancel>(IDCANCEL),
  };
  static const TResponseTable table{&TWindow::Table(), kEntries};
  return table;
}

QWidget* TDialog::CreateWidget(QWidget* parent_widget) {
  if (template_ == nullptr) {
    return nullptr;
  }
  auto* widget = new DialogWidget(this, *template_, Attr().Style, parent_widget);
  bool bound = widget->Complete();
  for (TWindow* child : Children()) {
    // Once one binding fails, bound stays false and the remaining controls are no longer bound.
    if (auto* control = dynamic_cast<TControl*>(child); bound && control != nullptr) {
      bound = control->BindTo(widget->Control(control->Id()));
    }
  }
  if (!bound) {
    // Detached first, so the widget no longer sends commands to this dialog.
    widget->DetachOwner();
    delete widget;
    return nullptr;
  }
  widget_ = widget;
  if (!resize_rules_.empty()) {
    widget->SetResizeRules(resize_rules_);
  }
  return widget;
}

void TDialog::SetupWindow() {
  TWindow::SetupWindow();
  TransferData(TTransferDirection::kSetData);
}

void TDialog::HandleReleased() {
  if (widget_ != nullptr) {
    widget_->DetachOwner();
  }
  widget_ = nullptr;
  // Lets Execute return when the window goes away without EndDialog; result_ then keeps IDCANCEL.
  if (loop_ != nullptr) {
    loop_->quit();
  }
}

QWidget* TDialog::GetDlgItem(int id) const {
  return widget_ != nullptr ? widget_->Control(id) : nullptr;
}

TBaseUnits TDialog::BaseUnits() const {
  return widget_ != nullptr ? widget_->BaseUnits() : TBaseUnits{0, 0};
}

void TDialog::SetResizeRules(std::span<const TResizeRule> rules) {
  resize_rules_.assign(rules.begin(), rules.end());
  if (widget_ != nullptr) {
    widget_->SetResizeRules(resize_rules_);
  }
}

int TDialog::Execute() {
  if (IsWindow()) {
    return -1;
  }
  TInputHold::TakeWaitingInput();
  modal_ = true;
  ended_ = false;
  result_ = IDCANCEL;
  if (!Create()) {
    modal_ = false;
    return -1;
  }
  GetHandle()->setWindowModality(Qt::ApplicationModal);
  GetHandle()->show();
  QEventLoop loop;
  loop_ = &loop;
  // EndDialog may already have run during Create or show, while loop_ was still null; running the
  // loop then would never end.
  if (!ended_) {
    loop.exec();
  }
  loop_ = nullptr;
  // The loop has returned, so no handler of the window is running any more.
  DestroyNow();
  modal_ = false;
  return result_;
}

void TDialog::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  if (GetHandle() != nullptr) {
    GetHandle()->hide();
  }
  if (loop_ != nullptr) {
    loop_->quit();
  }
}

void TDialog::CmOk() {
  if (modal_) {
    // The controls are read into the transfer record before the window is hidden and destroyed.
    TransferData(TTransferDirection::kGetData);
    EndDialog(IDOK);
  } else {
    Destroy(IDOK);
  }
}

void TDialog::CmCancel() {
  if (modal_) {
    EndDialog(IDCANCEL);
  } else {
    Destroy(IDCANCEL);
  }
}

}  // namespace geoplait::toolkit

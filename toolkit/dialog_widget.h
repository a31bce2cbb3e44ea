#pragma once

#include "dialog_template.h"
#include "dialog_units.h"
#include "resize_rule.h"

#include <QFrame>

#include <cstdint>
#include <span>
#include <vector>

class QPushButton;

namespace geoplait::toolkit {

class TDialog;

// The window of a TDialog: the controls of its template, laid out in pixels from the dialog
// font's base units, and the dialog keyboard. Commands go to the owner until it lets go.
class DialogWidget final : public QFrame {
 public:
  DialogWidget(TDialog* owner, const TDialogTemplate& dialog, std::uint32_t style, QWidget* parent);
  ~DialogWidget() override;

  // False when a control of the template is of a kind this toolkit cannot make.
  bool Complete() const { return complete_; }
  void DetachOwner() { owner_ = nullptr; }
  QWidget* Control(int id) const;
  TBaseUnits BaseUnits() const { return base_; }

  // Lets the window grow: the controls with a rule follow it, the others keep their places,
  // and the window cannot become smaller than the template's size.
  void SetResizeRules(std::span<const TResizeRule> rules);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct PlacedControl {
    int id;
    QWidget* widget;
    QRect start;       // where the template puts it
    int entry_height;  // a list that shows whole entries only: the height of one; else 0
    TFollow across = TFollow::kStay;
    TFollow down = TFollow::kStay;
  };

  QWidget* MakeControl(const TControlTemplate& control);
  void SendCommand(int id);
  void FocusMoved(QWidget* now);
  void PlaceControls();

  TDialog* owner_;
  TBaseUnits base_;
  bool complete_ = true;
  bool resizable_ = false;
  QSize start_size_;
  std::vector<PlacedControl> controls_;
  QPushButton* template_default_ = nullptr;
  QMetaObject::Connection focus_tracking_;
};

}  // namespace geoplait::toolkit

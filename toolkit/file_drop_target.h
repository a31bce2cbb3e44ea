#pragma once

#include <QObject>

#include <string>
#include <vector>

class QWidget;

namespace geoplait::toolkit {

class TWindow;

// Takes local files dropped on a window's widget. A drag of anything else, or while input is
// held, shows a refusal; the window receives the files once the drop has ended.
class FileDropTarget final : public QObject {
 public:
  FileDropTarget(TWindow* owner, QWidget* widget);

  void DetachOwner() { owner_ = nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void HandOver(const std::vector<std::string>& paths);

  TWindow* owner_;
};

}  // namespace geoplait::toolkit

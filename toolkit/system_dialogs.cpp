/*
 * Shows the program's message boxes and open and save dialogs with Qt's QMessageBox and
 * QFileDialog. ApplySettings turns the caller's TOpenSaveDialog::TData (filters, filter index,
 * default extension, start folder) into dialog settings, and the chosen paths are written back
 * into that same TData. Calls reach a dialog through SystemDialogs(), which returns the Qt
 * implementation unless a TScopedSystemDialogs has put another one in force. Scopes nest, and each
 * one restores the one before it when it is destroyed.
 */
#include "system_dialogs.h"

#include "input_hold.h"
#include "message_box.h"
#include "window_styles.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace geoplait::toolkit {
namespace {

// A string_view need not end in a zero, so the length is passed explicitly.
QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList NameFilters(const TOpenSaveDialog::TData& data) {
  QStringList filters;
  for (const auto& [shown, pattern] : data.Filter) {
    // Qt separates the patterns of one filter with blanks, so the semicolons between them become
    // blanks.
    QString patterns = ToQString(AnyCasePattern(pattern));
    patterns.replace(';', ' ');
    // Qt's dialog and the GTK one read the patterns from the parentheses and show the text
    // before them, Qt's once it hides the details.
    filters << ToQString(shown) + " (" + patterns + ")";
  }
  return filters;
}

void ApplySettings(QFileDialog& dialog, const TOpenSaveDialog::TData& data) {
  // The usual title, given as if chosen: a platform's own dialog (GTK's) gets only a title that
  // was set, and shows none otherwise.
  dialog.setWindowTitle(dialog.acceptMode() == QFileDialog::AcceptOpen
                            ? QFileDialog::tr("Open")
                            : QFileDialog::tr("Save As"));
  // Before the filters are set, which Qt's dialog shows as they are at that moment.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  const QStringList filters = NameFilters(data);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // FilterIndex counts from 1, and 0 means the first filter. An index past the end also falls
    // back to the first filter through value(): with two filters, FilterIndex 3 gives index 2,
    // which does not exist, so front() is chosen.
    const int index = data.FilterIndex > 0 ? data.FilterIndex - 1 : 0;
    dialog.selectNameFilter(filters.value(index, filters.front()));
  }
  // An empty DefExt or InitialDir leaves Qt's default in place.
  if (!data.DefExt.empty()) {
    dialog.setDefaultSuffix(ToQString(data.DefExt));
  }
  if (!data.InitialDir.empty()) {
    dialog.setDirectory(ToQString(data.InitialDir));
  }
}

class QtSystemDialogs final : public TSystemDialogs {
 public:
  // The box has only an OK button, so it always returns IDOK whatever style asks for.
  int MessageBox(QWidget* owner, std::string_view text, std::string_view caption,
                 int style) override {
    QMessageBox box(owner);
    box.setWindowTitle(ToQString(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(text));
    box.setIcon(IconOf(style));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return IDOK;
  }

  bool GetOpenFileName(QWidget* owner, TOpenSaveDialog::TData& data) override {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // kOfnAllowMultiSelect lets the user pick several existing files; without it exactly one can
    // be picked.
    dialog.setFileMode((data.Flags & kOfnAllowMultiSelect) != 0 ? QFileDialog::ExistingFiles
                                                                : QFileDialog::ExistingFile);
    ApplySettings(dialog, data);
    // On cancel, or if nothing was chosen, data is left untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
      return false;
    }
    std::vector<std::string> paths;
    for (const QString& path : dialog.selectedFiles()) {
      paths.push_back(path.toStdString());
    }
    StoreChosenFiles(data, paths);
    return true;
  }

  bool GetSaveFileName(QWidget* owner, TOpenSaveDialog::TData& data) override {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt asks before overwriting unless told not to, so the question is switched off whenever
    // kOfnOverwritePrompt is absent.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (data.Flags & kOfnOverwritePrompt) == 0);
    ApplySettings(dialog, data);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
      return false;
    }
    // Only the first selected path is kept, and FileTitles is cleared.
    data.FileName = dialog.selectedFiles().front().toStdString();
    data.FileTitles.clear();
    return true;
  }

 private:
  static QMessageBox::Icon IconOf(int style) {
    // Only the bits that the MB_ICON values occupy decide the icon; any other value in them shows
    // no icon.
    switch (style & 0xF0) {
      case MB_ICONSTOP:
        return QMessageBox::Critical;
      case MB_ICONQUESTION:
        return QMessageBox::Question;
      case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
      case MB_ICONINFORMATION:
        return QMessageBox::Information;
      default:
        return QMessageBox::NoIcon;
    }
  }
};

// The implementation put in force by the innermost live TScopedSystemDialogs; null when there is
// none.
TSystemDialogs* in_force = nullptr;

}  // namespace

TSystemDialogs& SystemDialogs() {
  static QtSystemDialogs qt_dialogs;
  return in_force != nullptr ? *in_force : qt_dialogs;
}

// The previous override is saved so that the destructor can put it back. Scopes must therefore end
// in the reverse order of their creation.
TScopedSystemDialogs::TScopedSystemDialogs(TSystemDialogs& dialogs) : previous_(in_force) {
  in_force = &dialogs;
}

TScopedSystemDialogs::~TScopedSystemDialogs() {
  in_force = previous_;
}

int MessageBox(QWidget* owner, std::string_view text, std::string_view caption, int style) {
  // TInputHold::TakeWaitingInput is called before the box opens. The call goes through
  // SystemDialogs() so that a scoped replacement receives it as well.
  TInputHold::TakeWaitingInput();
  return SystemDialogs().MessageBox(owner, text, caption, style);
}

}  // namespace geoplait::toolkit

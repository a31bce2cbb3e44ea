#include "system_dialogs.h"

#include "open_save_dialog.h"
#include "temp_dir.h"
#include "window_styles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace geoplait::toolkit {
namespace {

// What Qt's own file dialog shows: the texts of its filters and the files it lists.
struct Shown {
  std::vector<std::string> filters;
  std::vector<std::string> files;
};

// Runs the dialog with Qt's dialogs in force, reads what it shows once its folder is listed,
// and cancels it.
Shown ShowDialog(const std::function<int()>& execute) {
  Shown shown;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* view = dialog->findChild<QAbstractItemView*>("listView");
    ASSERT_NE(view, nullptr);
    // The folder is read on a thread of its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) > 0; }));
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
      shown.files.push_back(
          view->model()->index(row, 0, view->rootIndex()).data().toString().toStdString());
    }
    std::sort(shown.files.begin(), shown.files.end());
    const auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    for (int i = 0; types != nullptr && i < types->count(); ++i) {
      shown.filters.push_back(types->itemText(i).toStdString());
    }
    dialog->reject();
  });
  EXPECT_EQ(execute(), IDCANCEL);
  return shown;
}

TEST(QtFileDialogs, ShowTheFilterAsWrittenAndListItsFilesWhateverTheCase) {
  const testing::TempDir dir;
  for (const char* name : {"a.gpx", "TRACK.GPX", "Walk.Gpx", "notes.txt", "a.gpx.bak"}) {
    dir.Write(name, "");
  }
  TOpenSaveDialog::TData data(0, "*.gpx|*.gpx|All files|*|", dir.path(), "gpx");
  const std::vector<std::string> filters{"*.gpx", "All files"};
  const std::vector<std::string> gpx_files{"TRACK.GPX", "Walk.Gpx", "a.gpx"};

  const Shown open = ShowDialog([&] { return TFileOpenDialog(nullptr, data).Execute(); });
  EXPECT_EQ(open.filters, filters);
  EXPECT_EQ(open.files, gpx_files);
  const Shown save = ShowDialog([&] { return TFileSaveDialog(nullptr, data).Execute(); });
  EXPECT_EQ(save.filters, filters);
  EXPECT_EQ(save.files, gpx_files);
}

}  // namespace
}  // namespace geoplait::toolkit

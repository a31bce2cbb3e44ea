#include "input_opener.h"
#include "scripted_dialogs.h"
#include "shown_dialog.h"
#include "temp_dir.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace geoplait::testing {
namespace {

using Entries = std::vector<std::string>;

QList<QUrl> Files(const std::vector<std::string>& paths) {
  QList<QUrl> urls;
  for (const std::string& path : paths) {
    urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
  }
  return urls;
}

// What the window answered to a drag.
struct Answer {
  bool drag_accepted;
  bool drop_accepted;
  Qt::DropAction action;
};

// A drag carrying data that enters the window over the widget and is dropped there, handed to
// the window as the window system hands it over. With hand_over, events are then let through
// once, so that the window receives what was dropped.
Answer DragAndDrop(const ShownDialog& shown, const QWidget& over, const QMimeData& data,
                   Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction,
                   bool hand_over = true) {
  QWindow* window = shown.window()->windowHandle();
  const QPointF at = shown.window()->mapFromGlobal(over.mapToGlobal(over.rect().center()));
  QDragEnterEvent enter(at.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &enter);
  Answer answer{enter.isAccepted(), false, enter.dropAction()};
  if (!answer.drag_accepted) {
    // The user lets go over a window that refused the drag: the drag just leaves.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(window, &leave);
    return answer;
  }
  QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &drop);
  answer.drop_accepted = drop.isAccepted();
  answer.action = drop.dropAction();
  if (hand_over) {
    QCoreApplication::processEvents();
  }
  return answer;
}

Answer DropFiles(const ShownDialog& shown, const QWidget& over,
                 const std::vector<std::string>& paths) {
  QMimeData data;
  data.setUrls(Files(paths));
  return DragAndDrop(shown, over, data);
}

TEST(DropFiles, LocalFilesAreAppendedInTheOrderGivenWhereverInTheWindowTheyDrop) {
  TempDir dir;
  // Existing or not, GPX or not: as from the open dialog, every file is taken.
  const Entries dropped = {dir.Write("b.gpx", "<gpx>\n"), dir.File("missing.gpx"),
                           dir.Write("notes.txt", "not GPX\n"), dir.Write("a.gpx", "<gpx>\n")};
  for (int over : {kIdFileList, kIdFilesGroup, kIdExit}) {
    SCOPED_TRACE(over);
    ScriptedDialogs dialogs;
    dialogs.open_answers.push_back(OpenAnswer{"/first.gpx", {}});
    ShownDialog shown;
    shown.Click(kIdAddMoreFiles);
    shown.List()->item(0)->setSelected(true);

    const Answer answer = DropFiles(shown, *shown.Control(over), dropped);
    EXPECT_TRUE(answer.drag_accepted);
    EXPECT_TRUE(answer.drop_accepted);
    // Copied, never moved: the files stay where they are.
    EXPECT_EQ(answer.action, Qt::CopyAction);
    Entries expected = {"/first.gpx"};
    expected.insert(expected.end(), dropped.begin(), dropped.end());
    EXPECT_EQ(shown.Entries(), expected);
    EXPECT_EQ(shown.dialog().GetFileList()->GetSelCount(), 1);
    EXPECT_TRUE(dialogs.messages.empty());
  }
}

TEST(DropFiles, AFolderIsNotAddedAndAStopBoxNamesIt) {
  TempDir dir;
  const std::string before = dir.Write("before.gpx", "<gpx>\n");
  const std::string folder = dir.File("tracks");
  std::filesystem::create_directory(folder);
  const std::string after = dir.Write("after.gpx", "<gpx>\n");
  ScriptedDialogs dialogs;
  ShownDialog shown;
  DropFiles(shown, *shown.List(), {before, folder, after});
  EXPECT_EQ(shown.Entries(), (Entries{before, after}));
  EXPECT_EQ(dialogs.messages,
            std::vector<RecordedMessage>{
                Box(folder + " is a folder.\nOnly files can be added to the list.", kStyleStop)});
  EXPECT_EQ(dialogs.message_owners, std::vector<QWidget*>{shown.window()});
}

TEST(DropFiles, ADragOfAnythingButLocalFilesIsRefused) {
  TempDir dir;
  const QUrl file = QUrl::fromLocalFile(QString::fromStdString(dir.Write("a.gpx", "<gpx>\n")));
  const QUrl web("https://example.org/track.gpx");
  struct Case {
    const char* what;
    std::function<void(QMimeData&)> fill;
    Qt::DropActions offered;
  };
  const Case cases[] = {
      {"a web address", [&](QMimeData& d) { d.setUrls({web}); }, Qt::CopyAction},
      {"a file with a web address",
       [&](QMimeData& d) {
         d.setUrls({file, web});
       },
       Qt::CopyAction},
      {"text", [&](QMimeData& d) { d.setText(file.toLocalFile()); }, Qt::CopyAction},
      {"a file that may only be moved", [&](QMimeData& d) { d.setUrls({file}); }, Qt::MoveAction},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedDialogs dialogs;
    ShownDialog shown;
    QMimeData data;
    c.fill(data);
    const Answer answer = DragAndDrop(shown, *shown.List(), data, c.offered);
    EXPECT_FALSE(answer.drag_accepted);
    EXPECT_TRUE(shown.Entries().empty());
    EXPECT_TRUE(dialogs.messages.empty());
  }
}

// Opens inputs as files and runs a step when the merge opens its first input.
class SteppingOpener final : public InputOpener {
 public:
  std::function<void()> at_first_open;
  std::vector<std::string> opened;

  std::unique_ptr<ByteSource> Open(const std::string& path, int& error) override {
    opened.push_back(path);
    if (opened.size() == 1 && at_first_open) {
      at_first_open();
    }
    return files_.Open(path, error);
  }

 private:
  FileInputOpener files_;
};

TEST(DropFiles, DuringAMergeADropIsRefusedAndTheListStaysAsTheMergeReadsIt) {
  TempDir dir;
  // A waypoint and a track: the pass for each, and the bounds scan, read it.
  const std::string input =
      dir.Write("in.gpx",
                "<?xml version=\"1.0\"?>\n<gpx>\n<wpt lat=\"1\" lon=\"2\"/>\n<trk>\n"
                "</trk>\n</gpx>\n");
  const std::string late = dir.Write("late.gpx", "<gpx>\n");
  ScriptedDialogs dialogs;
  dialogs.save_answers.push_back(dir.File("out.gpx"));
  ShownDialog shown;
  shown.dialog().GetFileList()->AddString(input);
  SteppingOpener opener;
  Answer answer{true, true, Qt::CopyAction};
  opener.at_first_open = [&] { answer = DropFiles(shown, *shown.List(), {late}); };
  shown.dialog().SetInputOpener(&opener);
  shown.Click(kIdMergeFiles);
  QCoreApplication::processEvents();

  EXPECT_FALSE(answer.drag_accepted);
  EXPECT_EQ(opener.opened, (Entries{input, input, input}));
  EXPECT_EQ(shown.Entries(), Entries{input});
  shown.dialog().SetInputOpener(nullptr);
}

TEST(DropFiles, FilesDroppedJustBeforeAMergeWaitForItsEnd) {
  TempDir dir;
  // A waypoint and a track: the pass for each, and the bounds scan, read it.
  const std::string input =
      dir.Write("in.gpx",
                "<?xml version=\"1.0\"?>\n<gpx>\n<wpt lat=\"1\" lon=\"2\"/>\n<trk>\n"
                "</trk>\n</gpx>\n");
  const std::string dropped = dir.Write("dropped.gpx", "<gpx>\n");
  ScriptedDialogs dialogs;
  dialogs.save_answers.push_back(dir.File("out.gpx"));
  ShownDialog shown;
  shown.dialog().GetFileList()->AddString(input);
  SteppingOpener opener;
  shown.dialog().SetInputOpener(&opener);

  // Dropped, but not yet handed over when the merge starts; the run's pump would hand it over
  // between the bounds scan and the passes that write.
  QMimeData data;
  data.setUrls(Files({dropped}));
  const Answer answer =
      DragAndDrop(shown, *shown.List(), data, Qt::CopyAction | Qt::MoveAction, /*hand_over=*/false);
  ASSERT_TRUE(answer.drop_accepted);
  shown.Click(kIdMergeFiles);
  EXPECT_EQ(opener.opened, (Entries{input, input, input}));
  EXPECT_EQ(shown.Entries(), Entries{input});

  QCoreApplication::processEvents();
  EXPECT_EQ(shown.Entries(), (Entries{input, dropped}));
  shown.dialog().SetInputOpener(nullptr);
}

}  // namespace
}  // namespace geoplait::testing

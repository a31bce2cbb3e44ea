/*
 * Tests the desktop shell through a running application: how the main window is shown and named,
 * how its frame fits the dialog, how the dialog's controls move as the window grows, what a drop
 * on the menu bar does, what the menus hold and enable, that accelerators leave the list as it
 * was, and that About shows one modal box at a time. RunApplication starts the program and hands
 * the frame and its dialog client to each test body, and WhenModal answers a modal box from inside
 * its loop.
 */
#include "dialog_units.h"
#include "geoplait_app.h"
#include "running_app.h"
#include "scripted_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// Rectangles in failure messages as x,y widthxheight.
void PrintTo(const QRect& rect, std::ostream* os) {
  *os << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

namespace geoplait {
namespace {

using testing::RunApplication;
using testing::WhenModal;

TEST(TgeoplaitAppTest, MainWindowKeepsHiddenAndMinimisedElseOpensNormal) {
  // Each start command with the show command it must become: 0 and 7 pass through unchanged, and
  // every other value, negatives and values past 10 included, becomes 1.
  const struct {
    int start;
    int shown;
  } cases[] = {{0, 0}, {7, 7}, {1, 1}, {2, 1}, {3, 1}, {5, 1}, {10, 1}, {-1, 1}, {11, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(TgeoplaitApp::MainWindowShowCommand(c.start), c.shown) << c.start;
  }
}

// The name under which the desktop entry is installed, so that the desktop finds the entry's
// name and icon for the window.
TEST(TgeoplaitAppTest, NamesItsDesktopEntry) {
  // Constructing the application is what sets the desktop file name that the next line reads back.
  TgeoplaitApp application;
  EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), "org.geoplait.Geoplait");
}

TEST(MainWindowTest, FrameFitsTheDialogAndShowsOnlyItsOwnCaption) {
  const int status = RunApplication([](TSDIDecFrame& frame, TgeoplaitDlgClient& client) {
    auto* window = qobject_cast<QMainWindow*>(frame.GetHandle());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(window->windowTitle().toStdString(), "Geoplait");

    // The dialog is a bordered child that fills the client area, which is exactly its size.
    QWidget* dialog = client.GetHandle();
    EXPECT_FALSE(dialog->isWindow());
    EXPECT_EQ(window->centralWidget(), dialog);
    auto* border = qobject_cast<QFrame*>(dialog);
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->frameShape(), QFrame::Box);
    // Only the menu bar lies between window and dialog: no status bar, toolbar or margin adds to
    // the height.
    EXPECT_EQ(window->size(), dialog->size() + QSize(0, window->menuBar()->height()));

    const QList<QSize> icon_sizes = window->windowIcon().availableSizes();
    // Both sizes must be in the icon, so the desktop can pick the small one and the large one
    // without scaling.
    EXPECT_TRUE(icon_sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(icon_sizes.contains(QSize(16, 16)));
    EXPECT_EQ(client.GetFileList()->GetCount(), 0);
  });
  EXPECT_EQ(status, 0);
}

TEST(MainWindowTest, ALargerWindowGivesTheRoomToTheListAndNoneIsSmallerThanAtTheStart) {
  RunApplication([](TSDIDecFrame& frame, TgeoplaitDlgClient& client) {
    QWidget* window = frame.GetHandle();
    QWidget* dialog = client.GetHandle();
    const QSize start_window = window->size();
    const QSize start_dialog = dialog->size();
    // Height of one list entry in the dialog's font; the list grows only in whole steps of this.
    const int entry = QFontMetrics(dialog->font()).height();
    auto at = [&](int id) { return client.GetDlgItem(id)->geometry(); };

    // At the start size the controls stand where the template puts them, inside the border.
    const int inset = qobject_cast<QFrame*>(dialog)->frameWidth();
    const toolkit::TBaseUnits base = client.BaseUnits();
    const std::map<int, toolkit::TDialogRect> fixed_by_template = {
        {kIdMergeFiles, {70, 168, 50, 14}},
        {kIdExit, {160, 168, 52, 14}},
        {kIdFilesGroup, {8, 8, 264, 152}},
        {kIdAddMoreFiles, {40, 136, 80, 14}},
        {kIdDeleteSelectedFiles, {160, 136, 80, 14}},
    };
    std::map<int, QRect> start;
    for (const auto& [id, rect] : fixed_by_template) {
      start[id] = at(id);
      // Template rectangles are in dialog units; converted to pixels and moved in by the border
      // width, they must land exactly where the controls are.
      EXPECT_EQ(start[id], toolkit::ToPixels(rect, base).translated(inset, inset)) << id;
    }
    start[kIdFileList] = at(kIdFileList);
    // The window's minimum is its start size, which the shrinking at the end relies on.
    EXPECT_EQ(window->minimumSize(), start_window);

    const int buttons[] = {kIdAddMoreFiles, kIdDeleteSelectedFiles, kIdMergeFiles, kIdExit};
    // One growth in width only, and one in both directions with a height that is not a whole
    // number of entries.
    for (const QSize growth : {QSize(200, 0), QSize(131, 257)}) {
      SCOPED_TRACE(::testing::Message() << growth.width() << "x" << growth.height());
      window->resize(start_window + growth);
      QCoreApplication::processEvents();
      // The frame passes all of the growth to the dialog; otherwise the checks below measure
      // against the wrong size.
      ASSERT_EQ(dialog->size(), start_dialog + growth);

      EXPECT_EQ(at(kIdFilesGroup),
                start[kIdFilesGroup].adjusted(0, 0, growth.width(), growth.height()));
      const QRect list = at(kIdFileList);
      EXPECT_EQ(list.topLeft(), start[kIdFileList].topLeft());
      EXPECT_EQ(list.width(), start[kIdFileList].width() + growth.width());
      // Still whole entries: the growth less what does not make a whole entry.
      const int list_growth = list.height() - start[kIdFileList].height();
      EXPECT_EQ(list_growth % entry, 0);
      EXPECT_LE(list_growth, growth.height());
      // For instance with 17-pixel entries and 257 pixels of growth, the list grows by 255: a
      // multiple of 17, no more than 257, and 255 + 17 > 257.
      EXPECT_GT(list_growth + entry, growth.height());

      for (int id : buttons) {
        SCOPED_TRACE(id);
        const QRect button = at(id);
        EXPECT_EQ(button.size(), start[id].size());
        // Buttons keep their distance from the dialog's bottom edge, so they move down by the full
        // height growth.
        EXPECT_EQ(dialog->height() - button.top(), start_dialog.height() - start[id].top());
        // Half a pixel of rounding apart from where the middle of the list has moved.
        const int from_middle = button.center().x() - list.center().x();
        const int from_middle_at_start = start[id].center().x() - start[kIdFileList].center().x();
        EXPECT_LE(std::abs(from_middle - from_middle_at_start), 1);
      }
      for (int id : {kIdAddMoreFiles, kIdDeleteSelectedFiles}) {
        // The two list buttons stay below the list and inside the group box.
        EXPECT_LT(list.bottom(), at(id).top());
        EXPECT_TRUE(at(kIdFilesGroup).contains(at(id)));
      }
      for (int id : {kIdMergeFiles, kIdExit}) {
        // Merge and Exit stay below the group box.
        EXPECT_LT(at(kIdFilesGroup).bottom(), at(id).top());
      }
    }

    // Smaller than at the start it does not get: every control is back in its place.
    window->resize(300, 200);
    QCoreApplication::processEvents();
    // The minimum size set at the start clamps the request, so the window comes back to exactly
    // its start size.
    EXPECT_EQ(window->size(), start_window);
    for (const auto& [id, rect] : start) {
      EXPECT_EQ(at(id), rect) << id;
    }
  });
}

TEST(MainWindowTest, FilesDroppedOnTheMenuBarGoToTheList) {
  RunApplication([](TSDIDecFrame& frame, TgeoplaitDlgClient& client) {
    auto* window = qobject_cast<QMainWindow*>(frame.GetHandle());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tracks/a.gpx"), QUrl::fromLocalFile("/tracks/b.gpx")});
    // Right of the four popups, where no menu takes the drag.
    const QPoint at = window->menuBar()->geometry().topRight() + QPoint(-5, 5);
    // The events go to the window handle rather than the menu bar widget, so Qt delivers them to
    // the widget under the point; the enter must be accepted before the drop is sent.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->windowHandle(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->windowHandle(), &drop);
    // Lets anything the drop handler queued run before the list is read.
    QCoreApplication::processEvents();
    toolkit::TListBox& list = *client.GetFileList();
    // Both files arrive, in the order they were dropped.
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetString(0), "/tracks/a.gpx");
    EXPECT_EQ(list.GetString(1), "/tracks/b.gpx");
  });
}

TEST(MainWindowTest, MenuBarHoldsFourPopupsSideBySide) {
  RunApplication([](TSDIDecFrame& frame, TgeoplaitDlgClient&) {
    std::vector<std::string> bar;
    for (QAction* action : frame.MenuBar()->actions()) {
      bar.push_back(action->isSeparator() ? "-" : action->text().toStdString());
      // Every item of the bar must open a popup and be enabled; a separator would appear as "-" in
      // the list compared below.
      EXPECT_NE(action->menu(), nullptr);
      EXPECT_TRUE(action->isEnabled());
    }
    EXPECT_EQ(bar, (std::vector<std::string>{"&File", "&Edit", "&Search", "&Help"}));
  });
}

// The items of a popup once it has opened: text and whether it is enabled.
std::vector<std::pair<std::string, bool>> OpenPopup(TSDIDecFrame& frame, std::string_view text) {
  std::vector<std::pair<std::string, bool>> items;
  QMenu* popup = frame.FindPopup(text);
  if (popup == nullptr) {
    ADD_FAILURE() << "no popup " << text;
    return items;
  }
  // Opening the popup first lets whatever runs as it opens set the enabled state of its items
  // before they are read; hiding it afterwards leaves no popup open for the next call.
  popup->popup(frame.GetHandle()->mapToGlobal(QPoint(0, 0)));
  for (QAction* action : popup->actions()) {
    items.emplace_back(action->isSeparator() ? "-" : action->text().toStdString(),
                       action->isEnabled());
  }
  popup->hide();
  return items;
}

TEST(MainWindowTest, OnlyExitAndAboutAreEnabledWhenTheirPopupsOpen) {
  using Items = std::vector<std::pair<std::string, bool>>;
  // Text after a tab is the accelerator shown beside the item; separators are listed as "-" and
  // are always enabled.
  const Items file{{"&New", false},        {"&Open...", false},    {"-", true},
                   {"&Save", false},       {"Save &As...", false}, {"-", true},
                   {"E&xit\tAlt+F4", true}};
  const Items edit{{"&Undo\tAlt+BkSp", false},      {"-", true},
                   {"Cu&t\tShift+Del", false},      {"&Copy\tCtrl+Ins", false},
                   {"&Paste\tShift+Ins", false},    {"-", true},
                   {"Clear &All\tCtrl+Del", false}, {"&Delete\tDel", false}};
  const Items search{{"&Find...", false}, {"&Replace...", false}, {"&Next\tF3", false}};
  const Items help{{"&About...", true}};
  RunApplication([&](TSDIDecFrame& frame, TgeoplaitDlgClient& client) {
    // The chain starts at the focus window: the same with the focus on the list and on a
    // button of the dialog.
    for (int focus : {kIdFileList, kIdAddMoreFiles}) {
      SCOPED_TRACE(focus);
      // Focus changes before each round, so the enabled states must not depend on which widget
      // holds it.
      client.GetDlgItem(focus)->setFocus();
      EXPECT_EQ(OpenPopup(frame, "&File"), file);
      EXPECT_EQ(OpenPopup(frame, "&Edit"), edit);
      EXPECT_EQ(OpenPopup(frame, "&Search"), search);
      EXPECT_EQ(OpenPopup(frame, "&Help"), help);
    }
  });
}

TEST(MainWindowTest, AcceleratorsChangeNothing) {
  testing::ScriptedDialogs dialogs;
  RunApplication([&](TSDIDecFrame& frame, TgeoplaitDlgClient& client) {
    frame.GetHandle()->activateWindow();
    // Shortcuts only fire in the active window, so without this the key presses below would test
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.GetHandle()));
    toolkit::TListBox& list = *client.GetFileList();
    for (const char* path : {"/a.gpx", "/b.gpx", "/c.gpx"}) {
      list.AddString(path);
    }
    list.SetSel(1, true);
    QWidget* list_widget = client.GetDlgItem(kIdFileList);
    list_widget->setFocus();

    // The accelerators of Cut, Copy, Paste, Clear All, Undo and Next as the Edit and Search popups
    // show them.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Delete, Qt::ShiftModifier},  {Qt::Key_Insert, Qt::ControlModifier},
        {Qt::Key_Insert, Qt::ShiftModifier},  {Qt::Key_Delete, Qt::ControlModifier},
        {Qt::Key_Backspace, Qt::AltModifier}, {Qt::Key_F3, Qt::NoModifier},
    };
    for (const auto& [key, modifiers] : keys) {
      QTest::keyClick(list_widget, key, modifiers);
    }
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetString(0), "/a.gpx");
    EXPECT_EQ(list.GetString(2), "/c.gpx");
    // The selection made before the keys survives them.
    EXPECT_TRUE(list.GetSel(1));
    // No box or dialog was left open by any key.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(frame.IsWindow());
  });
  // ScriptedDialogs records every message box; none may have been asked for.
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST(MainWindowTest, AboutTwiceShowsTwoModalBoxesOneAfterTheOther) {
  struct Seen {
    std::string caption;
    std::string version;
    bool modal;
    bool earlier_gone;
  };
  std::vector<Seen> seen;
  QPointer<QWidget> earlier;
  RunApplication([&](TSDIDecFrame& frame, TgeoplaitDlgClient&) {
    QAction* about = nullptr;
    // Keeps the last action of the Help popup, so About must stay its last item.
    for (QAction* action : frame.FindPopup("&Help")->actions()) {
      about = action;
    }
    ASSERT_NE(about, nullptr);
    for (int round = 0; round < 2; ++round) {
      WhenModal([&] {
        // Runs while the box is in its modal loop, so the active modal widget is the About box.
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        // The first label found in the box is taken as the version line.
        auto* version = box->findChild<QLabel*>();
        seen.push_back({box->windowTitle().toStdString(),
                        version != nullptr ? version->text().toStdString() : "",
                        box->windowModality() == Qt::ApplicationModal, earlier.isNull()});
        earlier = box;
        QTest::keyClick(box, Qt::Key_Escape);
      });
      // Returns only after the Escape above has closed the box.
      about->trigger();
    }
  });
  ASSERT_EQ(seen.size(), 2u);
  for (const Seen& box : seen) {
    EXPECT_EQ(box.caption, "About geoplait");
    EXPECT_EQ(box.version, "Geoplait Version 1.0");
    EXPECT_TRUE(box.modal);
    EXPECT_TRUE(box.earlier_gone);
  }
}

}  // namespace
}  // namespace geoplait

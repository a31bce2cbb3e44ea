/*
 * Checks the file list dialog as a shown window: its template values and size, each control's
 * kind, caption and pixel geometry, tooltips for cut paths, accessible names, tab order and what
 * Return and Escape do. Each test builds a ShownDialog and reaches widgets through it by control
 * id. Where a ScriptedDialogs is made first, it supplies queued answers to the open dialog and
 * records every open, save and message box in its log. Dialog-unit rects are turned into pixels by
 * toolkit::ToPixels with the dialog's own base units, so the expectations follow whatever font
 * metrics the platform gives.
 */
#include "dialog_units.h"
#include "scripted_dialogs.h"
#include "shown_dialog.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHelpEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace geoplait::testing {
namespace {

// Compares the raw template fields first, then the window size in pixels, derived from the
// template rect with the same base units that the dialog uses.
TEST(FileListDialogLayout, WindowAndControlsFollowTemplate2000) {
  ShownDialog shown;
  const toolkit::TDialogTemplate& t = *shown.dialog().Template();
  EXPECT_EQ(t.style, 0x80C000C0u);
  EXPECT_EQ(t.ex_style, 0u);
  EXPECT_EQ(t.point_size, 8);
  EXPECT_EQ(t.font_face, "MS Sans Serif");
  EXPECT_EQ(shown.window()->windowTitle(), "Geoplait Files");

  const toolkit::TBaseUnits base = shown.dialog().BaseUnits();
  EXPECT_EQ(shown.window()->size(), toolkit::ToPixels({21, 15, 280, 190}, base).size());

  enum Kind { kButton, kGroup, kList };
  // One expected control: its template id, the widget kind it must be, its caption and its rect in
  // dialog units.
  struct Control {
    int id;
    Kind kind;
    const char* text;
    toolkit::TDialogRect rect;
  };
  // Template order, which is the order of the expectations.
  const Control controls[] = {
      {1, kButton, "Merge Files", {70, 168, 50, 14}},
      {2, kButton, "Exit", {160, 168, 52, 14}},
      {102, kGroup, "Files to be merged", {8, 8, 264, 152}},
      {101, kList, "", {16, 20, 248, 120}},
      {103, kButton, "Add More Files", {40, 136, 80, 14}},
      {104, kButton, "Delete Selected Files", {160, 136, 80, 14}},
  };
  // Asserted so that the indexed loop below cannot read past the template's controls if the counts
  // differ.
  ASSERT_EQ(t.controls.size(), std::size(controls));
  for (std::size_t i = 0; i < std::size(controls); ++i) {
    const Control& c = controls[i];
    // Tags every failure inside the loop with the id of the control being checked.
    SCOPED_TRACE(c.id);
    EXPECT_EQ(t.controls[i].id, c.id);
    QWidget* widget = shown.Control(c.id);
    ASSERT_NE(widget, nullptr);
    const QRect rect = toolkit::ToPixels(c.rect, base);
    switch (c.kind) {
      case kButton: {
        auto* button = qobject_cast<QPushButton*>(widget);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), c.text);
        EXPECT_EQ(button->geometry(), rect);
        // Only control 1, Merge Files, is the default button; the keys test relies on this when
        // Return runs a merge.
        EXPECT_EQ(button->isDefault(), c.id == 1);
        break;
      }
      case kGroup: {
        auto* box = qobject_cast<QGroupBox*>(widget);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->title(), c.text);
        EXPECT_EQ(box->geometry(), rect);
        // The group box only frames the list and takes no focus, which is why the tab order test
        // skips 102.
        EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
        break;
      }
      case kList: {
        auto* list = qobject_cast<QListWidget*>(widget);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 0);
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        EXPECT_FALSE(list->isSortingEnabled());
        // Whole entries only; cut like this, the list ends above the two editing buttons.
        const int entry = QFontMetrics(shown.window()->font()).height();
        EXPECT_EQ(list->geometry().topLeft(), rect.topLeft());
        EXPECT_EQ(list->width(), rect.width());
        // The inner height, without the frame on both sides, must hold a whole number of entries.
        // For example, with a frame of 1 and 13-pixel entries, a height of 184 leaves 182, which
        // is exactly 14 entries.
        EXPECT_EQ((list->height() - 2 * list->frameWidth()) % entry, 0);
        // The list was cut by less than one entry: its height plus one entry still exceeds the
        // template height.
        EXPECT_GT(list->height() + entry, rect.height());
        // The list must end above Add More Files (103), whose template rect lies inside the list's
        // rect.
        EXPECT_LT(list->geometry().bottom(), shown.Control(103)->geometry().top());
        break;
      }
    }
  }
}

// Both paths share a 100-character folder that is wider than the viewport, so the visible text
// cannot tell the two apart; only the tooltip shows the whole path.
TEST(FileListDialogHover, AnEntryShowsItsWholePathInATooltipAndStaysCutInTheList) {
  // The same name in two folders whose names differ only beyond the list's right edge.
  const std::string folder = "/home/walker/tracks/" + std::string(100, 'x');
  const std::vector<std::string> paths = {folder + "-alps/day.gpx", folder + "-jura/day.gpx"};
  ScriptedDialogs dialogs;
  for (const std::string& path : paths) {
    // Each Add More Files click takes the next queued answer, a single path with no further names,
    // so two clicks add both paths in order.
    dialogs.open_answers.push_back(OpenAnswer{path, {}});
  }
  ShownDialog shown;
  shown.Click(kIdAddMoreFiles);
  shown.Click(kIdAddMoreFiles);

  QListWidget* list = shown.List();
  // Precondition: the shared folder alone is wider than the viewport; otherwise nothing would be
  // cut and the test would prove nothing.
  ASSERT_GT(QFontMetrics(list->font()).horizontalAdvance(QString::fromStdString(folder)),
            list->viewport()->width());
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    const QPoint at = list->visualItemRect(list->item(row)).center();
    // A ToolTip help event at the row's centre, carrying both viewport and global coordinates, as
    // hovering would send it.
    QHelpEvent hover(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text().toStdString(), paths[static_cast<std::size_t>(row)]);
  }
  // Hidden so that the tooltip does not stay visible into later tests.
  QToolTip::hideText();
  // In the list each entry is still the path as added, cut at the right edge.
  EXPECT_EQ(shown.Entries(), paths);
  // With no horizontal scroll bar and no elision, a long path is simply clipped at the edge.
  EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
}

// Each button is named by its caption; the list has no caption of its own and takes the title of
// the group box around it.
TEST(FileListDialogAccessibility, TheListIsAnnouncedByItsGroupAndEachButtonByItsCaption) {
  ShownDialog shown;
  const struct {
    int id;
    QAccessible::Role role;
    const char* name;
  } controls[] = {
      {kIdFileList, QAccessible::List, "Files to be merged"},
      {kIdMergeFiles, QAccessible::Button, "Merge Files"},
      {kIdExit, QAccessible::Button, "Exit"},
      {kIdAddMoreFiles, QAccessible::Button, "Add More Files"},
      {kIdDeleteSelectedFiles, QAccessible::Button, "Delete Selected Files"},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.id);
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(shown.Control(c.id));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->role(), c.role);
    EXPECT_EQ(control->text(QAccessible::Name).toStdString(), c.name);
  }
}

// Focus starts on Merge Files; Tab then visits 2, 101, 103 and 104, skips group 102 and wraps back
// to 1, and Backtab from 1 returns to 104.
TEST(FileListDialogLayout, TabVisitsTheTabStopsInTemplateOrderFromMergeFiles) {
  ShownDialog shown;
  ASSERT_EQ(QApplication::focusWidget(), shown.Control(1));
  for (int id : {2, 101, 103, 104, 1}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), shown.Control(id)) << "expected control " << id;
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), shown.Control(104));
}

// Return triggers a focused push button other than the default one; on the list or on Merge Files
// it runs the merge, which with an empty list only shows the stop box.
TEST(FileListDialogKeys, EnterRunsMergeFilesUnlessAnotherPushButtonHasTheFocus) {
  const RecordedMessage empty_list =
      Box("You must add some files to the list\nbefore they can be merged.", kStyleStop);
  struct Case {
    int focus;
    std::vector<std::string> log;
    bool ended;
  };
  // With an empty list each target stops early: Add More Files opens the dialog and gets the empty
  // answer queued below, Delete shows its own message, and Exit ends the dialog without logging
  // anything.
  const Case cases[] = {
      {kIdFileList, {"message: " + empty_list.text}, false},
      {kIdMergeFiles, {"message: " + empty_list.text}, false},
      {kIdAddMoreFiles, {"open"}, false},
      {kIdDeleteSelectedFiles,
       {"message: You must select some files from the list\nbefore they can be deleted."},
       false},
      {kIdExit, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus);
    // Fresh fakes and a fresh dialog for each case, so no log or ended flag carries over into the
    // next case.
    ScriptedDialogs dialogs;
    dialogs.open_answers.push_back(std::nullopt);
    ShownDialog shown;
    shown.PressOn(c.focus, Qt::Key_Return);
    EXPECT_EQ(dialogs.log, c.log);
    EXPECT_EQ(shown.Ended(), c.ended);
    // The stop box must be owned by the dialog's window.
    if (c.focus == kIdFileList) {
      EXPECT_EQ(dialogs.messages, std::vector<RecordedMessage>{empty_list});
      EXPECT_EQ(dialogs.message_owners, std::vector<QWidget*>{shown.window()});
    }
  }
}

// Escape on the list or on Merge Files, the Exit button and closing the window all hide the window
// and end the dialog.
TEST(FileListDialogKeys, EscapeExitAndTheCloseBoxDestroyTheDialogWithoutAQuestion) {
  const std::function<void(ShownDialog&)> exits[] = {
      [](ShownDialog& s) { s.PressOn(kIdFileList, Qt::Key_Escape); },
      [](ShownDialog& s) { s.PressOn(kIdMergeFiles, Qt::Key_Escape); },
      [](ShownDialog& s) { s.Click(kIdExit); },
      [](ShownDialog& s) { s.window()->close(); },
  };
  for (std::size_t i = 0; i < std::size(exits); ++i) {
    SCOPED_TRACE(i);
    ScriptedDialogs dialogs;
    ShownDialog shown;
    QWidget* window = shown.window();
    exits[i](shown);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(shown.Ended());
    // An empty log proves that no confirmation or other box was raised.
    EXPECT_TRUE(dialogs.log.empty());
  }
}

}  // namespace
}  // namespace geoplait::testing

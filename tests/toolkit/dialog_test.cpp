/*
 * Tests TDialog built from dialog templates kept in kModule. The modal tests run Execute and act
 * from inside its loop through WhenRunning: they check how control data moves between the transfer
 * record and the controls, how the dialog ends, and who owns its message boxes. The template tests
 * call Create alone and check the widgets, their pixel geometry, their accessible names and the
 * cases where creation fails. The modeless tests check what Escape does and how a dialog restyled
 * as a child sits in its parent.
 */
#include "dialog.h"

#include "list_box.h"
#include "scripted_dialogs.h"
#include "static_text.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace geoplait::toolkit {
namespace {

// A small dialog of its own: OK (default), Cancel, a list and a text.
constexpr TControlTemplate kControls[] = {
    {IDOK, "BUTTON", "OK", 0x50010001, 0, {10, 80, 40, 14}},
    {IDCANCEL, "button", "Cancel", 0x50010000, 0, {60, 80, 40, 14}},
    {7, "listbox", "", 0x50A10801, 0, {10, 10, 100, 61}},
    {8, "static", "Pick some", 0x50000000, 0, {10, 72, 100, 8}},
};
// Template 300, which Picker loads; its rectangle is in dialog units, and ToPixels turns it into
// pixels at the dialog's base units.
constexpr TDialogTemplate kPicker{
    300, 0x80C000C0, 0, {10, 10, 120, 100}, "Picker", 8, "Sans", kControls,
};
// The one control is a "combobox", the kind that
// AMissingTemplateOrAControlOfUnknownKindMakesNoWindow expects to make Create fail.
constexpr TControlTemplate kOddControl[] = {{5, "combobox", "", 0x50010000, 0, {0, 0, 9, 9}}};
constexpr TDialogTemplate kOdd{301, 0x80C000C0, 0, {0, 0, 50, 50}, "Odd", 8, "Sans", kOddControl};
// Lists after a static text, after a group box, and after a button.
constexpr TControlTemplate kLabelledControls[] = {
    {20, "static", "&Tracks && routes", 0x50000000, 0, {0, 0, 90, 8}},
    {21, "listbox", "ListBox1", 0x50A10801, 0, {0, 10, 90, 40}},
    {22, "button", "&Waypoints", 0x50020007, 0, {0, 52, 90, 50}},
    {23, "listbox", "ListBox2", 0x50A10801, 0, {4, 62, 80, 30}},
    {24, "button", "&Add", 0x50010000, 0, {0, 104, 40, 14}},
    {25, "listbox", "ListBox3", 0x50A10801, 0, {0, 120, 90, 30}},
};
// The three lists follow a static text, a group box and a plain button. The static's "&Tracks &&
// routes" is expected to read "Tracks & routes" as a name: a single & is dropped and && stands for
// one &.
constexpr TDialogTemplate kLabelled{
    302, 0x80C000C0, 0, {0, 0, 100, 160}, "Labelled", 8, "Sans", kLabelledControls,
};
// The module finds templates by id among these three; id 999 is not one of them.
constexpr const TDialogTemplate* kDialogs[] = {&kPicker, &kOdd, &kLabelled};
const TModule kModule(kDialogs);

class Picker : public TDialog {
 public:
  // The children are bound to control ids 7 and 8 before any window exists. The record is the
  // transfer buffer: its data goes into the list when the dialog opens and comes back only when
  // the dialog ends with OK.
  explicit Picker(TListBoxData& record)
      : TDialog(nullptr, 300, &kModule), list(MakeChild<TListBox>(7)), text(MakeChild<TStatic>(8)) {
    SetTransferBuffer({&record});
  }
  TListBox* list;
  TStatic* text;
};

// Runs step once the modal loop is running.
void WhenRunning(std::function<void()> step) {
  // A zero-delay single shot runs only when an event loop handles events, here the modal loop
  // inside Execute, so step sees the dialog created and shown.
  QTimer::singleShot(0, std::move(step));
}

// Return pressed in the list still ends the dialog with IDOK, since OK is the default button. The
// record then holds the added "fourth" and the selections 1 (from the record) and 2 (set in the
// step).
TEST(ModalDialog, EnterEndsWithOkAndCopiesTheControlsBackIntoTheRecord) {
  TListBoxData record;
  record.AddString("first");
  record.AddString("second", true);
  record.AddString("third");
  Picker picker(record);
  std::string text_seen;
  WhenRunning([&] {
    EXPECT_EQ(picker.list->GetCount(), 3);
    EXPECT_TRUE(picker.list->GetSel(1));
    text_seen = picker.text->GetText();
    picker.list->SetSel(2, true);
    picker.list->AddString("fourth");
    QTest::keyClick(picker.GetDlgItem(7), Qt::Key_Return);
  });
  // Execute returns only after the step has ended the dialog.
  EXPECT_EQ(picker.Execute(), IDOK);
  EXPECT_EQ(text_seen, "Pick some");
  EXPECT_FALSE(picker.IsWindow());
  EXPECT_EQ(record.Strings, (std::vector<std::string>{"first", "second", "third", "fourth"}));
  EXPECT_EQ(record.SelIndices, (std::vector<int>{1, 2}));
}

TEST(ModalDialog, EscapeAndTheCancelButtonEndWithCancelAndLeaveTheRecord) {
  // Escape, a click on Cancel, and closing the window; each one must end the dialog with IDCANCEL.
  const std::function<void(Picker&)> cancels[] = {
      [](Picker& p) { QTest::keyClick(p.GetDlgItem(7), Qt::Key_Escape); },
      [](Picker& p) { QTest::mouseClick(p.GetDlgItem(IDCANCEL), Qt::LeftButton); },
      [](Picker& p) { p.GetHandle()->close(); },
  };
  for (const auto& cancel : cancels) {
    // A new record and a new Picker for each way, so no way of cancelling sees what an earlier one
    // left.
    TListBoxData record;
    record.AddString("kept");
    Picker picker(record);
    WhenRunning([&] {
      picker.list->AddString("dropped");
      cancel(picker);
    });
    EXPECT_EQ(picker.Execute(), IDCANCEL);
    // "dropped" was added only to the control; a cancel copies nothing back into the record.
    EXPECT_EQ(record.Strings, std::vector<std::string>{"kept"});
  }
}

TEST(ModalDialog, OwnMessageBoxesAreOwnedByItsWindow) {
  // While dialogs lives, picker.MessageBox reaches it, which records the owner widget.
  testing::ScriptedDialogs dialogs;
  TListBoxData record;
  Picker picker(record);
  QWidget* window = nullptr;
  WhenRunning([&] {
    window = picker.GetHandle();
    picker.MessageBox("Hello", "Caption", 64);
    picker.EndDialog(IDOK);
  });
  picker.Execute();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], (testing::RecordedMessage{"Hello", "Caption", 64}));
  EXPECT_EQ(dialogs.message_owners[0], window);
}

TEST(DialogTemplate, ControlsGetTheirClassTextFlagsAndPixelRectangles) {
  TListBoxData record;
  Picker picker(record);
  // Create builds the widgets without running a loop, so geometry can be read directly.
  ASSERT_TRUE(picker.Create());
  const TBaseUnits base = picker.BaseUnits();
  ASSERT_GT(base.x, 0);
  EXPECT_EQ(picker.GetHandle()->windowTitle(), "Picker");
  EXPECT_EQ(picker.GetHandle()->size(), ToPixels(kPicker.rect, base).size());

  auto* ok = qobject_cast<QPushButton*>(picker.GetDlgItem(IDOK));
  auto* cancel = qobject_cast<QPushButton*>(picker.GetDlgItem(IDCANCEL));
  auto* list = qobject_cast<QListWidget*>(picker.GetDlgItem(7));
  auto* label = qobject_cast<QLabel*>(picker.GetDlgItem(8));
  ASSERT_TRUE(ok && cancel && list && label);
  EXPECT_EQ(ok->text(), "OK");
  EXPECT_TRUE(ok->isDefault());
  EXPECT_FALSE(cancel->isDefault());
  EXPECT_EQ(ok->geometry(), ToPixels(kControls[0].rect, base));
  EXPECT_EQ(label->geometry(), ToPixels(kControls[3].rect, base));
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_FALSE(list->isSortingEnabled());
  EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);

  // The list shows whole entries only: its height is cut to a multiple of the entry height.
  const QRect list_rect = ToPixels(kControls[2].rect, base);
  // One entry is one line of the dialog's font; the frame counts twice, once at the top and once
  // at the bottom.
  const int entry = QFontMetrics(picker.GetHandle()->font()).height();
  const int frame = 2 * list->frameWidth();
  EXPECT_EQ(list->geometry().topLeft(), list_rect.topLeft());
  // Example: a list rectangle 100 px high, 17 px entries and a 2 px frame give 2 + 5 * 17 = 87; 87
  // is at most 100, and 87 + 17 = 104 is over 100.
  EXPECT_EQ((list->height() - frame) % entry, 0);
  EXPECT_LE(list->height(), list_rect.height());
  EXPECT_GT(list->height() + entry, list_rect.height());
  picker.list->AddString("one");
  // Each row is exactly one entry high, so cutting the height to whole entries leaves no partial
  // row.
  EXPECT_EQ(list->visualItemRect(list->item(0)).height(), entry);
}

TEST(DialogTemplate, AListIsNamedForScreenReadersByTheLabelRightBeforeIt) {
  TDialog dialog(nullptr, 302, &kModule);
  ASSERT_TRUE(dialog.Create());
  // 21 is named by the static before it and 23 by the group box before it; 24 is a button and
  // carries its own text; 25 follows a button and gets no name.
  const std::pair<int, const char*> names[] = {
      {21, "Tracks & routes"},
      {23, "Waypoints"},
      {24, "Add"},
      {25, ""},
  };
  for (const auto& [id, name] : names) {
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(dialog.GetDlgItem(id));
    ASSERT_NE(control, nullptr) << id;
    EXPECT_EQ(control->text(QAccessible::Name).toStdString(), name) << id;
  }
}

TEST(DialogTemplate, AMissingTemplateOrAControlOfUnknownKindMakesNoWindow) {
  TDialog missing(nullptr, 999, &kModule);
  EXPECT_FALSE(missing.Create());
  // With no template, Execute returns -1 without showing anything.
  EXPECT_EQ(missing.Execute(), -1);

  TDialog odd(nullptr, 301, &kModule);
  EXPECT_FALSE(odd.Create());

  // A bound object whose control is not in the template.
  TDialog unbound(nullptr, 300, &kModule);
  // A TListBox bound to IDOK, which the template makes a button, also makes Create fail.
  unbound.MakeChild<TListBox>(IDOK);
  EXPECT_FALSE(unbound.Create());
}

TEST(ModelessDialog, CancelDestroysTheWindowAtOnceAndTellsTheParent) {
  class Parent : public TWindow {
   public:
    Parent() : TWindow(nullptr) {}
    TWindow* destroyed = nullptr;
    void ChildDestroyed(TWindow& child) override { destroyed = &child; }
  };
  Parent parent;
  TDialog dialog(&parent, 300, &kModule);
  ASSERT_TRUE(dialog.Create());
  QPointer<QWidget> window = dialog.GetHandle();
  window->show();
  // Escape is sent to the OK button and still cancels the whole dialog.
  QTest::keyClick(dialog.GetDlgItem(IDOK), Qt::Key_Escape);
  EXPECT_FALSE(dialog.IsWindow());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(parent.destroyed, &dialog);
  // The widget is only marked for deletion; it goes when the posted DeferredDelete events are
  // delivered, and the QPointer then reads null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

TEST(ModelessDialog, RestyledAsAChildItIsCreatedInsideItsParentsWindowWithinABorder) {
  TWindow frame(nullptr);
  TDialog client(&frame, 300, &kModule);
  TWindowAttr& attr = client.Attr();
  // Without the popup, caption and modal frame bits and with the child, visible and border bits,
  // the dialog becomes a child widget that frame.Create creates along with the frame.
  attr.Style &= ~(style::kPopup | style::kCaption | style::kDsModalFrame);
  attr.Style |= style::kChild | style::kVisible | style::kBorder;
  ASSERT_TRUE(frame.Create());
  ASSERT_TRUE(client.IsWindow());
  frame.Show(SW_SHOWNORMAL);

  QWidget* window = client.GetHandle();
  EXPECT_EQ(window->parentWidget(), frame.GetHandle());
  EXPECT_FALSE(window->isWindow());
  EXPECT_TRUE(window->isVisible());
  const TBaseUnits base = client.BaseUnits();
  // The border adds 1 px on each side: the size grows by 2 in each direction and the controls move
  // by (1, 1).
  EXPECT_EQ(window->size(), ToPixels(kPicker.rect, base).size() + QSize(2, 2));
  EXPECT_EQ(client.GetDlgItem(IDOK)->geometry(),
            ToPixels(kControls[0].rect, base).translated(1, 1));
}

}  // namespace
}  // namespace geoplait::toolkit

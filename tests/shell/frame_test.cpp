/*
 * Tests the toolkit's menu and accelerator loading from resources, and a frame window wrapping a
 * dialog client. The first two tests read resource tables directly. FrameTest builds an
 * application whose main window is a frame around a CuttingClient, which answers only Cut. The
 * tests then check which menu items are enabled, how accelerators route from the focused control,
 * that the frame fits and follows its client, and how a live TInputHold drops user commands and
 * defers close requests, including X11 delete-window messages seen by X11CloseRequests.
 */
#include "accelerators.h"
#include "application.h"
#include "dialog.h"
#include "frame_window.h"
#include "input_hold.h"
#include "menu.h"
#include "resource_ids.h"
#include "resources.h"
#include "shell_resources.h"
#include "x11_close_requests.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace geoplait::toolkit {
namespace {

// Separators become "-", so a popup's layout can be compared as one list of strings.
std::vector<std::string> Texts(const std::vector<TMenuItem>& items) {
  std::vector<std::string> texts;
  for (const TMenuItem& item : items) {
    texts.push_back(item.IsSeparator() ? "-" : item.text);
  }
  return texts;
}

// The counts {1, 2, 0, 0, 0, 1} sum to the four popups: File; Edit and Search; Help. The top-level
// separators only split the groups and do not appear as popups.
TEST(MenuDescrTest, TopLevelSeparatorsDivideTheBarIntoSixGroupsAndVanish) {
  const TMenuDescr descriptor(resources::kMenu100);
  EXPECT_EQ(descriptor.GroupCounts(), (std::array<int, 6>{1, 2, 0, 0, 0, 1}));
  const std::vector<TMenuItem>& popups = descriptor.Popups();
  EXPECT_EQ(Texts(popups), (std::vector<std::string>{"&File", "&Edit", "&Search", "&Help"}));
  // The end markers close each popup where it ends, and none swallows the next one.
  ASSERT_EQ(popups.size(), 4u);
  // Separators inside a popup are kept, unlike those on the bar.
  EXPECT_EQ(Texts(popups[0].items),
            (std::vector<std::string>{"&New", "&Open...", "-", "&Save", "Save &As...", "-",
                                      "E&xit\tAlt+F4"}));
  EXPECT_EQ(popups[1].items.size(), 8u);
  EXPECT_EQ(popups[2].items.size(), 3u);
  ASSERT_EQ(popups[3].items.size(), 1u);
  EXPECT_EQ(popups[3].items[0].id, resources::kCmHelpAbout);
}

// Every entry of the program's table up to the last becomes a key, paired with its command in the
// same order.
TEST(AcceleratorsTest, EntriesUpToTheLastBecomeKeys) {
  std::vector<std::string> keys;
  std::vector<int> commands;
  for (const TAccelerator& accelerator : LoadAccelerators(resources::kAccelerators100)) {
    keys.push_back(accelerator.keys.toString().toStdString());
    commands.push_back(accelerator.command);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"Shift+Del", "Ctrl+Ins", "Shift+Ins", "Ctrl+Del",
                                            "Alt+Backspace", "F3"}));
  EXPECT_EQ(commands, (std::vector<int>{24322, 24323, 24324, 24326, 24321, 24353}));

  // The first entry carries kLast, so the table ends there and the F1 entry after it never becomes
  // a key.
  const TAcceleratorEntry ended[] = {
      {accel_flag::kVirtKey | accel_flag::kControl | accel_flag::kLast, 'S', 1},
      {accel_flag::kVirtKey, vk::kF1, 2},
  };
  const std::vector<TAccelerator> read = LoadAccelerators({7, ended});
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].keys, QKeySequence(Qt::CTRL | Qt::Key_S));
}

// A client that answers Cut, so that the routing from the focus up to the application shows.
class CuttingClient final : public TDialog {
 public:
  CuttingClient() : TDialog(nullptr, resources::kFileListDialogId) {}
  void CmCut() { ++cuts; }
  int cuts = 0;

  // The table chains to TDialog's, so commands the client does not answer fall through to the
  // dialog's entries. It is static, so one table serves every instance.
  static const TResponseTable& Table() {
    static constexpr TResponseEntry kEntries[] = {
        Command<&CuttingClient::CmCut>(resources::kCmEditCut)};
    static const TResponseTable table{&TDialog::Table(), kEntries};
    return table;
  }

 protected:
  const TResponseTable& GetResponseTable() const override { return Table(); }
};

class FrameTest : public ::testing::Test {
 protected:
  // The raw pointers are taken before ownership moves, first into the frame and then into the
  // application. The wait for an active window lets the key clicks reach it.
  FrameTest() : application_("Test", resources::ProgramModule()) {
    auto client = std::make_unique<CuttingClient>();
    client_ = client.get();
    auto frame = std::make_unique<TFrameWindow>(nullptr, "Frame", std::move(client), true);
    frame->AssignMenu(resources::kMainMenu);
    frame->SetAcceleratorTable(resources::kMainAccelerators);
    frame_ = frame.get();
    application_.SetMainWindow(std::move(frame));
    frame_->Create();
    frame_->Show(SW_SHOWNORMAL);
    frame_->GetHandle()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame_->GetHandle()));
  }

  // Which items of the popup are enabled once it has opened.
  std::vector<bool> EnabledWhenOpen(std::string_view popup_text) {
    // A missing popup gives an empty vector, so the comparison fails rather than dereferencing
    // null.
    QMenu* popup = frame_->FindPopup(popup_text);
    EXPECT_NE(popup, nullptr) << popup_text;
    if (popup == nullptr) {
      return {};
    }
    // Enabling happens when the popup opens, so it must be shown before its actions are read;
    // separators are skipped, so indexes count only real items.
    popup->popup(frame_->GetHandle()->mapToGlobal(QPoint(0, 0)));
    std::vector<bool> enabled;
    for (QAction* action : popup->actions()) {
      if (!action->isSeparator()) {
        enabled.push_back(action->isEnabled());
      }
    }
    popup->hide();
    return enabled;
  }

  TApplication application_;
  TFrameWindow* frame_;
  CuttingClient* client_;
};

TEST_F(FrameTest, ItemsAreEnabledExactlyWhenTheRoutingChainAnswersThem) {
  // Application: Exit. Client: Cut. Nobody else answers, whatever the template says.
  EXPECT_EQ(EnabledWhenOpen("&File"), (std::vector<bool>{false, false, false, false, true}));
  // The one enabled item in Edit is the one the client answers.
  EXPECT_EQ(EnabledWhenOpen("&Edit"), (std::vector<bool>{false, true, false, false, false, false}));
  EXPECT_EQ(EnabledWhenOpen("&Help"), (std::vector<bool>{false}));
}

TEST_F(FrameTest, AcceleratorsReachTheFocusWindowsChainOnlyForAnsweredCommands) {
  // Of the three keys pressed on control 101, only one maps to a command the chain answers, so
  // cuts counts 1. The frame stays open, so none of the keys closed it.
  QWidget* list = static_cast<TDialog*>(frame_->GetClientWindow())->GetDlgItem(101);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Delete, Qt::ShiftModifier);
  QTest::keyClick(list, Qt::Key_Insert, Qt::ControlModifier);
  QTest::keyClick(list, Qt::Key_F3);
  EXPECT_EQ(client_->cuts, 1);
  EXPECT_TRUE(frame_->IsWindow());
}

// The client is the central widget, and the frame is exactly the client plus the menu bar's
// height.
TEST_F(FrameTest, TheFrameShrinksToItsClientAndClosesWhenTheClientGoes) {
  auto* window = static_cast<QMainWindow*>(frame_->GetHandle());
  EXPECT_EQ(window->centralWidget(), client_->GetHandle());
  EXPECT_EQ(window->centralWidget()->size(), client_->GetHandle()->size());
  const int bar = window->menuBar()->height();
  EXPECT_EQ(window->size(), client_->GetHandle()->size() + QSize(0, bar));

  // Cancelling destroys the client at once, but the frame closes only after the pending events
  // have run.
  client_->CmCancel();
  EXPECT_FALSE(client_->IsWindow());
  QTest::qWait(0);
  QCoreApplication::processEvents();
  EXPECT_FALSE(frame_->IsWindow());
}

// The close request is kept while the hold lives and acted on at the next event processing after
// the hold ends, not when the hold is destroyed.
TEST_F(FrameTest, ACloseRequestWhileInputIsHeldClosesTheFrameOnceTheHoldHasEnded) {
  {
    const TInputHold hold;
    frame_->GetHandle()->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame_->IsWindow());
  }
  // Not yet in the command that held it, but as soon as that has returned.
  EXPECT_TRUE(frame_->IsWindow());
  QCoreApplication::processEvents();
  EXPECT_FALSE(frame_->IsWindow());
}

// Under the hold, Shift+Del, the OK click and Exit from the File popup are all dropped. Once the
// hold ends, the deferred exit still closes the frame, while no cut ever happened.
TEST_F(FrameTest, WhileInputIsHeldTheUsersCommandsAreDroppedAndExitWaitsForTheHoldToEnd) {
  {
    const TInputHold hold;
    QWidget* list = client_->GetDlgItem(101);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete, Qt::ShiftModifier);
    // OK of a modeless dialog destroys it.
    QTest::mouseClick(client_->GetDlgItem(IDOK), Qt::LeftButton);
    QMenu* file = frame_->FindPopup("&File");
    file->popup(frame_->GetHandle()->mapToGlobal(QPoint(0, 0)));
    QTest::keyClick(file, Qt::Key_X);
    QCoreApplication::processEvents();
    EXPECT_TRUE(client_->IsWindow());
    EXPECT_TRUE(frame_->IsWindow());
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(client_->cuts, 0);
  EXPECT_FALSE(frame_->IsWindow());
}

TEST_F(FrameTest, AWindowManagersCloseRequestThatAModalBoxWouldDropWaitsForTheHoldToEnd) {
  // Atom values of the test's own, handed to the filter, which compares incoming messages against
  // them.
  constexpr std::uint32_t kProtocols = 301;
  constexpr std::uint32_t kDeleteWindow = 302;
  constexpr std::uint32_t kPing = 303;
  X11CloseRequests filter(kProtocols, kDeleteWindow);
  // A modal box of the running command, which blocks the frame.
  QDialog box(frame_->GetHandle());
  box.setModal(true);
  box.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &box);
  auto request = [&](QWidget* window, std::uint32_t type, std::uint32_t protocol) {
    xcb_client_message_event_t event{};
    // The high bit marks the event as one sent by another client, as a window manager's request
    // arrives.
    event.response_type = XCB_CLIENT_MESSAGE | 0x80;
    event.format = 32;
    event.window = static_cast<std::uint32_t>(window->winId());
    event.type = type;
    event.data.data32[0] = protocol;
    // True means the filter swallowed the event, so Qt never sees it.
    return filter.nativeEventFilter("xcb_generic_event_t", &event, nullptr);
  };
  QWidget* frame = frame_->GetHandle();

  // Without a hold Qt handles every request as it always does.
  EXPECT_FALSE(request(frame, kProtocols, kDeleteWindow));
  {
    const TInputHold hold;
    // Under the hold, requests to the box, pings and messages of another type pass on; only
    // delete-window aimed at the frame is swallowed, and the frame stays.
    EXPECT_FALSE(request(&box, kProtocols, kDeleteWindow));
    EXPECT_FALSE(request(frame, kProtocols, kPing));
    EXPECT_FALSE(request(frame, kPing, kDeleteWindow));
    EXPECT_TRUE(request(frame, kProtocols, kDeleteWindow));
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame_->IsWindow());
    // The modal box goes before the hold ends, so nothing blocks the frame when the kept request
    // is acted on.
    box.hide();
  }
  QCoreApplication::processEvents();
  EXPECT_FALSE(frame_->IsWindow());
}

}  // namespace
}  // namespace geoplait::toolkit

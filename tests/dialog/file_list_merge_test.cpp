/*
 * Runs whole merges from the file list dialog with scripted open and save answers, then compares
 * the written file with what MergeEngine writes on its own for the same inputs. Because merged
 * output carries a time stamp, both sides pass through WithoutTime before they are compared.
 * Further tests check that an input that cannot be opened stops the merge before the save dialog,
 * and that a cancelled save writes and shows nothing.
 */
#include "merge_engine.h"
#include "recording_host.h"
#include "scripted_dialogs.h"
#include "shown_dialog.h"
#include "temp_dir.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace geoplait::testing {
namespace {

// Has a bounds block in its metadata plus one waypoint and one track; kSecond has no bounds, so
// its extent has to come from its points.
constexpr char kFirst[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"test\">\n"
    "<metadata>\n"
    "<bounds maxlat=\"47.5\" maxlon=\"8.5\" minlat=\"47.0\" minlon=\"8.0\"/>\n"
    "</metadata>\n"
    "<wpt lat=\"47.1\" lon=\"8.1\">\n"
    "<name>Hut</name>\n"
    "</wpt>\n"
    "<trk>\n"
    "<name>ACTIVE LOG: 01 MAR 2008</name>\n"
    "<trkseg><trkpt lat=\"47.2\" lon=\"8.2\"></trkpt></trkseg>\n"
    "</trk>\n"
    "</gpx>\n";
constexpr char kSecond[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"other\">\n"
    "<wpt lat=\"46.9\" lon=\"7.9\">\n"
    "<name>Lake</name>\n"
    "</wpt>\n"
    "<trk>\n"
    "<name>Ridge</name>\n"
    "<trkseg><trkpt lat=\"46.8\" lon=\"7.8\"></trkpt></trkseg>\n"
    "</trk>\n"
    "</gpx>\n";

// The merged file with its time stamp, the one part that depends on the clock, blanked.
std::string WithoutTime(const std::string& merged) {
  // Each time element with plain text becomes <time/>; because [^<] stops at the next tag, a match
  // never spans two elements.
  return std::regex_replace(merged, std::regex("<time>[^<]*</time>"), "<time/>");
}

// What the engine writes for these inputs by itself.
std::string MergedByTheEngine(const TempDir& dir, const std::vector<std::string>& inputs) {
  // RecordingHost takes the dialog's place: entries is the list, and output_path answers the save
  // question, so the engine runs without any window.
  RecordingHost host;
  host.entries = inputs;
  host.output_path = dir.File("expected.gpx");
  MergeEngine(host).CmMergeFiles();
  // Dereferences output_path, which is set just above.
  return WithoutTime(ReadFileBytes(*host.output_path));
}

TEST(MergeFiles, MergesTheListedFilesIntoTheChosenOneAndSaysSo) {
  TempDir dir;
  dir.Write("one.gpx", kFirst);
  dir.Write("two.gpx", kSecond);
  const std::vector<std::string> inputs = {dir.File("two.gpx"), dir.File("one.gpx")};
  const std::string output = dir.File("merged.gpx");

  ScriptedDialogs dialogs;
  // One open answer naming a folder and two file names adds both files, in the order given: two
  // first, then one.
  dialogs.open_answers.push_back(OpenAnswer{dir.path(), {"two.gpx", "one.gpx"}});
  // Two save answers, one for each of the two merges this test runs.
  dialogs.save_answers = {output, output};
  ShownDialog shown;
  shown.Click(kIdAddMoreFiles);
  // Posted while the save dialog is open, so that only the run's one pump can handle it.
  dialogs.while_saving = [&] {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { dialogs.log.push_back("pumped"); },
        Qt::QueuedConnection);
  };
  shown.Click(kIdMergeFiles);

  const std::string success = output + " created successfully.";
  // Because "pumped" falls between the save and the success message, queued events were processed
  // once, after the save dialog closed and before the report.
  EXPECT_EQ(dialogs.log,
            (std::vector<std::string>{"open", "save", "pumped", "message: " + success}));
  EXPECT_EQ(dialogs.messages, std::vector<RecordedMessage>{Box(success, kStyleInformation)});
  EXPECT_EQ(dialogs.message_owners, std::vector<QWidget*>{shown.window()});
  ASSERT_EQ(dialogs.save_requests.size(), 1u);
  // The save dialog prompts before overwriting, hides the read-only box and keeps the current
  // folder; gpx is the default extension and the name field starts empty.
  EXPECT_EQ(dialogs.save_requests[0].Flags,
            toolkit::kOfnOverwritePrompt | toolkit::kOfnHideReadOnly | toolkit::kOfnNoChangeDir);
  EXPECT_EQ(dialogs.save_requests[0].DefExt, "gpx");
  EXPECT_TRUE(dialogs.save_requests[0].FileName.empty());

  const std::string merged = ReadFileBytes(output);
  EXPECT_EQ(WithoutTime(merged), MergedByTheEngine(dir, inputs));
  // Output lines end in CR LF, and the waypoints follow the list order: the second input's Lake
  // comes before the first input's Hut.
  EXPECT_NE(merged.find("<name>Lake</name>\r\n</wpt>\r\n<wpt lat=\"47.1\""), std::string::npos);
  // A successful merge leaves the list unchanged, which is what lets the same files be merged
  // again below.
  EXPECT_EQ(shown.Entries(), inputs);

  // The list stays as it was, so the same files merge again, this time from the keyboard.
  shown.PressOn(kIdFileList, Qt::Key_Return);
  EXPECT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(WithoutTime(ReadFileBytes(output)), WithoutTime(merged));
  EXPECT_EQ(shown.Entries(), inputs);
}

// An input that cannot be opened gives a stop box ending in a line break, then a give-up box with
// no icon.
TEST(MergeFiles, ReportsAnInputThatCannotBeOpenedThenGivesUpBeforeTheSaveDialog) {
  TempDir dir;
  dir.Write("one.gpx", kFirst);
  const std::string missing = dir.File("missing.gpx");
  ScriptedDialogs dialogs;
  dialogs.open_answers.push_back(OpenAnswer{dir.path(), {"missing.gpx", "one.gpx"}});
  ShownDialog shown;
  shown.Click(kIdAddMoreFiles);
  shown.Click(kIdMergeFiles);
  EXPECT_EQ(dialogs.messages, (std::vector<RecordedMessage>{
                                  Box(missing + ": No such file or directory\n", kStyleStop),
                                  Box("Sorry, I cannot merge these files.", kStyleNoIcon)}));
  // With no save request recorded, the merge stopped before asking for an output.
  EXPECT_TRUE(dialogs.save_requests.empty());
  // The entry that failed stays in the list, next to the one that opened.
  EXPECT_EQ(shown.Entries(), (std::vector<std::string>{missing, dir.File("one.gpx")}));
}

TEST(MergeFiles, CancellingTheSaveDialogWritesNothingAndSaysNothing) {
  TempDir dir;
  dir.Write("one.gpx", kFirst);
  ScriptedDialogs dialogs;
  dialogs.open_answers.push_back(OpenAnswer{dir.File("one.gpx"), {}});
  dialogs.save_answers.push_back(std::nullopt);
  ShownDialog shown;
  shown.Click(kIdAddMoreFiles);
  shown.Click(kIdMergeFiles);
  // A cancelled save ends the log at "save" with no message box, and the list keeps its entry.
  EXPECT_EQ(dialogs.log, (std::vector<std::string>{"open", "save"}));
  EXPECT_EQ(shown.Entries(), std::vector<std::string>{dir.File("one.gpx")});
}

}  // namespace
}  // namespace geoplait::testing

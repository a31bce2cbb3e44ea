/*
 * Tests the About box. Each test builds the dialog from one of three modules: the default, one
 * with the program's resources but the version data of a fixture executable, or one made from a
 * hand-built template. A zero-delay timer reads or checks the controls once Execute's modal loop
 * is running, and then closes the box from inside that timer. ShowAbout gathers the caption, the
 * three labels with ids, the remaining labels and whether any label shows a pixmap into
 * AboutTexts, which compares and prints every field at once.
 */
#include "frame_resources.h"
#include "geoplait_about_dlg.h"
#include "icon.h"
#include "resource_ids.h"
#include "resources.h"
#include "temp_dir.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace geoplait {
namespace {

// What an open About box shows.
struct AboutTexts {
  std::string caption;
  std::string version;
  std::string copyright;
  std::string special_build;
  std::vector<std::string> other_lines;  // the texts without an id
  // Set when any label other than the three with ids holds a pixmap.
  bool has_icon = false;

  // The defaulted comparison checks every field in declaration order, so one EXPECT_EQ covers the
  // whole box.
  bool operator==(const AboutTexts&) const = default;
};

// gtest prints unequal AboutTexts with this, so a failure shows every field, separated by " | ",
// with the other lines in brackets.
std::ostream& operator<<(std::ostream& os, const AboutTexts& t) {
  os << "{" << t.caption << " | " << t.version << " | " << t.copyright << " | " << t.special_build
     << " |";
  for (const std::string& line : t.other_lines) {
    os << " [" << line << "]";
  }
  return os << (t.has_icon ? " | icon}" : " | no icon}");
}

// A missing control, or one that is not a QLabel, gives "(no control)", so the comparison fails
// with a visible text instead of dereferencing null.
std::string LabelText(toolkit::TDialog& dialog, int id) {
  auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(id));
  return label != nullptr ? label->text().toStdString() : "(no control)";
}

// Opens the About box of module, reads it and closes it with OK.
AboutTexts ShowAbout(const toolkit::TModule* module) {
  TgeoplaitAboutDlg about(nullptr, resources::kAboutDialogId, module);
  AboutTexts texts;
  int result = 0;
  // A zero-delay timer fires only once Execute has started its loop, so the controls exist and are
  // shown when read; the OK click inside it ends the modal run.
  QTimer::singleShot(0, [&] {
    texts.caption = about.GetHandle()->windowTitle().toStdString();
    texts.version = LabelText(about, resources::kAboutVersion);
    texts.copyright = LabelText(about, resources::kAboutCopyright);
    texts.special_build = LabelText(about, resources::kAboutSpecialBuild);
    // The three labels with ids are skipped by pointer comparison, and every other label is sorted
    // into the icon or the other lines, in child order.
    for (QLabel* label : about.GetHandle()->findChildren<QLabel*>()) {
      if (label == about.GetDlgItem(resources::kAboutVersion) ||
          label == about.GetDlgItem(resources::kAboutCopyright) ||
          label == about.GetDlgItem(resources::kAboutSpecialBuild)) {
        continue;
      }
      if (!label->pixmap().isNull()) {
        texts.has_icon = true;
      } else {
        texts.other_lines.push_back(label->text().toStdString());
      }
    }
    QTest::mouseClick(about.GetDlgItem(toolkit::IDOK), Qt::LeftButton);
  });
  // Blocks until the timer's OK click, so it must return IDOK.
  result = about.Execute();
  EXPECT_EQ(result, toolkit::IDOK);
  return texts;
}

class AboutBoxTest : public ::testing::Test {
 protected:
  // Every test starts with the program's module as the default, which the tests that pass no
  // module rely on.
  AboutBoxTest() { toolkit::TModule::SetDefault(&resources::ProgramModule()); }

  // The program's resources, with the version data of another executable file.
  std::unique_ptr<toolkit::TModule> ModuleReading(const std::string& file) {
    const toolkit::TModule& program = resources::ProgramModule();
    // The array is static, so the template pointers handed to each module outlive every call; the
    // module gets only the About template plus the program's frame resources.
    static const toolkit::TDialogTemplate* const dialogs[] = {&resources::AboutDialog()};
    auto module = std::make_unique<toolkit::TModule>(dialogs, program.FrameResources());
    module->SetFileName(file);
    return module;
  }
};

TEST_F(AboutBoxTest, ShowsTheProgramsOwnVersionData) {
  // One label without an id, with empty text, plus the icon; the special build line is empty for
  // the program itself.
  const AboutTexts expected{
      "About geoplait", "Geoplait Version 1.0", "Copyright (C) 2026 Geoplait", "", {""}, true};
  EXPECT_EQ(ShowAbout(nullptr), expected);
}

TEST_F(AboutBoxTest, MissingValuesLeaveTheTemplateTexts) {
  const testing::TempDir dir;
  const struct {
    const char* name;
    std::string file;
    std::string version;
    std::string copyright;
    std::string special_build;
  } cases[] = {
      {"no ProductVersion", FIXTURE_NO_PRODUCT_VERSION, "Version", "Copyright (C) 2026 Geoplait",
       ""},
      {"no translation entry", FIXTURE_NO_TRANSLATION, "Version", "", ""},
      {"a translation entry without its block", FIXTURE_MISSING_BLOCK, "Version", "", ""},
      {"a special build", FIXTURE_WITH_BUILD_NOTE, "Geoplait Version 1.1",
       "Copyright (C) 2026 Geoplait", "Test build"},
      {"no executable file", dir.File("missing"), "Version", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto module = ModuleReading(c.file);
    const AboutTexts texts = ShowAbout(module.get());
    EXPECT_EQ(texts.caption, "About geoplait");
    EXPECT_EQ(texts.version, c.version);
    EXPECT_EQ(texts.copyright, c.copyright);
    EXPECT_EQ(texts.special_build, c.special_build);
    // The label without an id stays one empty line, whatever the file holds.
    EXPECT_EQ(texts.other_lines, std::vector<std::string>{""});
  }
}

// Checks the note's placement inside the running loop: right-aligned, its centre right of the
// middle, and below three quarters of the box's height.
TEST_F(AboutBoxTest, TheSpecialBuildNoteStandsRightAlignedAtTheBottomRight) {
  const auto module = ModuleReading(FIXTURE_WITH_BUILD_NOTE);
  TgeoplaitAboutDlg about(nullptr, resources::kAboutDialogId, module.get());
  QTimer::singleShot(0, [&] {
    QWidget* note = about.GetDlgItem(resources::kAboutSpecialBuild);
    QWidget* box = about.GetHandle();
    auto* label = qobject_cast<QLabel*>(note);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->alignment() & Qt::AlignRight);
    EXPECT_GT(note->geometry().center().x(), box->width() / 2);
    EXPECT_GT(note->geometry().center().y(), box->height() * 3 / 4);
    about.CmOk();
  });
  about.Execute();
}

// Registered twice, at the scale factor of the environment and at 2: the icon is its group's
// image of as many pixels as the icon covers on the screen, not a smaller one enlarged.
TEST_F(AboutBoxTest, TheIconIsTheImageOfItsSizeInDevicePixels) {
  // Without QT_SCALE_FACTOR the scale is 1.0. At scale 2 the label must show the group's image
  // that is twice the icon size wide, not the smaller one enlarged.
  const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                          ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                          : 1.0;
  TgeoplaitAboutDlg about(nullptr, resources::kAboutDialogId);
  QTimer::singleShot(0, [&] {
    QPixmap shown;
    for (QLabel* label : about.GetHandle()->findChildren<QLabel*>()) {
      if (!label->pixmap().isNull()) {
        shown = label->pixmap();
        EXPECT_EQ(label->devicePixelRatioF(), scale);
      }
    }
    // qRound handles fractional scales such as 1.5, where the product need not be whole.
    const int pixels = qRound(toolkit::kBigIconSize * scale);
    EXPECT_EQ(shown.size(), QSize(pixels, pixels));
    EXPECT_EQ(shown.devicePixelRatio(), scale);
    const toolkit::TIconGroup* group =
        toolkit::FindIconGroup(resources::ProgramModule(), resources::kMainIcon);
    QImage image;
    // Loads the candidate whose width equals the device pixels; if none matches, the image stays
    // null and the next check names the size.
    for (const toolkit::TIconImage& candidate : group->images) {
      if (candidate.width == pixels) {
        image.load(QString::fromUtf8(candidate.file.data(),
                                     static_cast<qsizetype>(candidate.file.size())));
      }
    }
    EXPECT_FALSE(image.isNull()) << "no image of " << pixels << " pixels in the icon's group";
    // Both sides are converted to one format, so the pixels are compared and not how each is
    // stored.
    EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    about.CmOk();
  });
  about.Execute();
}

// The middle word of the version line is the template's text, cut to 127 characters.
TEST_F(AboutBoxTest, TheVersionLineTakesAtMost127CharactersOfTheTemplateText) {
  // Longer than the 127 characters the version line takes.
  static const std::string long_word(200, 'w');
  // A hand-made template whose version label holds the long word; the style and rectangle values
  // are passed as they stand.
  static const toolkit::TControlTemplate controls[] = {
      {resources::kAboutVersion, "static", long_word, 0x50020081, 0, {2, 14, 200, 8}},
      {resources::kAboutCopyright, "static", "", 0x50020081, 0, {2, 27, 200, 17}},
      {resources::kAboutSpecialBuild, "static", "", 0x50020082, 0, {136, 55, 66, 8}},
      {toolkit::IDOK, "button", "OK", 0x50010001, 0, {82, 48, 40, 14}},
  };
  static const toolkit::TDialogTemplate dialog{resources::kAboutDialogId, 0x80C800C0,       0,
                                               {12, 17, 204, 65},         "About geoplait", 8,
                                               "MS Sans Serif",           controls};
  static const toolkit::TDialogTemplate* const dialogs[] = {&dialog};
  const toolkit::TModule module(dialogs);
  // The template text becomes the middle word between the product name and the version, as
  // "Version" gives "Geoplait Version 1.0"; here it is cut to its first 127 characters.
  EXPECT_EQ(ShowAbout(&module).version, "Geoplait " + long_word.substr(0, 127) + " 1.0");
}

}  // namespace
}  // namespace geoplait

// The window and a folder that holds another model: a conversion asks (a folder of the model's
// own by default, or replace, or nothing), and a loaded project whose class files are replaced
// meanwhile is marked stale, its report buttons saying so and writing nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "text/conversion_manifest.h"
#include "ui/main_form.h"

namespace qto::ui {
namespace {

namespace fs = std::filesystem;
using Answer = MainForm::OtherModelAnswer;

// A fixed width of 7 per byte keeps column widths independent of fonts: "Wall" gives 28. It counts
// bytes, not characters, so a two-byte UTF-8 letter gives 14.
int SevenPxPerByte(const StringGrid&, std::string_view text) { return 7 * static_cast<int>(text.size()); }

// A folder holding two IFC files, the first converted; the process's folder is restored at the end.
class OtherModel : public ::testing::Test {
 protected:
  // The starting folder is read in the initializer list, before the body changes the process's
  // folder; the destructor needs that earlier value.
  OtherModel() : startDir_(fs::current_path()) {
    fs::copy_file(fs::path(QTO_SOURCE_DIR) / "samples" / "demo-house.ifc", dir_ / "house.ifc");
    fs::copy_file(fs::path(QTO_SOURCE_DIR) / "samples" / "small-house.ifc", dir_ / "other.ifc");
    // The tests compare this path as text with what the form reports, so symbolic links are
    // resolved first. The final slash lets file and folder names be appended directly.
    folder_ = fs::canonical(dir_.path()).string() + "/";
    fs::current_path(dir_.path());
    form_ = std::make_unique<MainForm>([this](const std::string& message) { errors_.push_back(message); },
                                       SevenPxPerByte);
    form_->OnActivate();
    Convert("house.ifc");
  }
  // The body runs before the members are destroyed, so the process has left the temporary folder
  // by the time dir_ goes.
  ~OtherModel() override { fs::current_path(startDir_); }

  // Index 0 picks an IFC file to convert, where Load uses index 1 for a converted project. A
  // failed ASSERT here ends only this helper, not the test that called it.
  void Convert(const std::string& name) {
    ASSERT_TRUE(form_->OnPickFile(0, folder_ + name));
    ASSERT_TRUE(form_->OnOpenClick()) << (errors_.empty() ? "" : errors_.back());
  }
  void Load(const std::string& folder) {
    ASSERT_TRUE(form_->OnPickFile(1, folder + "IfcProject.csv"));
    ASSERT_TRUE(form_->OnOpenClick()) << (errors_.empty() ? "" : errors_.back());
  }
  // Call this only for a folder that has a manifest, since the result is dereferenced directly.
  std::string Source(const std::string& folder) { return text::ReadManifest(folder)->source; }

  fs::path startDir_;
  test::TempDir dir_;
  std::string folder_;
  std::vector<std::string> errors_;
  // Declared last and so destroyed first, while errors_, which the form's callback appends to,
  // still exists.
  std::unique_ptr<MainForm> form_;
};

TEST_F(OtherModel, AConversionIntoAnotherModelsFolderAsksFirst) {
  struct Case {
    const char* name;
    std::optional<Answer> answer;  // none: the form's default, no question asked
    std::string folderSource;      // the model the folder holds afterwards
    bool ownFolder;
  };
  const std::string house = test::ReadFile(dir_ / "IfcWall.csv");
  // The order matters: the first three cases need house.ifc still in the folder, and Replace,
  // which overwrites it, comes last.
  for (const Case& c : {Case{"the default", std::nullopt, "house.ifc", true},
                        Case{"a folder of its own", Answer::OwnFolder, "house.ifc", true},
                        Case{"cancelled", Answer::Cancel, "house.ifc", false},
                        Case{"replaced", Answer::Replace, "other.ifc", false}}) {
    SCOPED_TRACE(c.name);
    // The first two cases create this folder; left in place, it would make the cancelled case look
    // as if it had converted.
    fs::remove_all(dir_ / "other");
    std::vector<std::string> asked;
    // The previous case's callback refers to that case's own asked list, so it is dropped before
    // this case decides whether to set one.
    form_->askOtherModel = nullptr;
    if (c.answer)
      form_->askOtherModel = [&, answer = *c.answer](const std::string& folder, const std::string& held,
                                                     const std::string& converting) {
        asked = {folder, held, converting};
        return answer;
      };
    // Convert requires OnOpenClick to return true, so cancelling counts as a normal outcome and
    // must report no error.
    Convert("other.ifc");
    if (c.answer) {
      EXPECT_EQ(asked, (std::vector<std::string>{folder_, "house.ifc", "other.ifc"}));
    }
    EXPECT_EQ(Source(folder_), c.folderSource);
    EXPECT_EQ(fs::exists(dir_ / "other" / "IfcProject.csv"), c.ownFolder);
    if (c.ownFolder) {
      EXPECT_EQ(Source(folder_ + "other/"), "other.ifc");
      EXPECT_EQ(form_->lastConversionFolder, folder_ + "other/");
    }
    if (c.folderSource == "house.ifc") {
      EXPECT_EQ(test::ReadFile(dir_ / "IfcWall.csv"), house);
    }
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(OtherModel, ALoadedProjectWhoseFilesAreReplacedIsStaleAndItsReportsAreNotWritten) {
  Load(folder_);
  const std::string caption = form_->caption;
  EXPECT_FALSE(form_->CheckProjectOnDisk());
  ASSERT_TRUE(form_->OnBldgElementsQTOClick());
  ASSERT_TRUE(fs::exists(dir_ / "_BldgElement_QTO.csv"));
  // Kept for two comparisons: the file must still equal this after the refused press, and differ
  // from it once the other model is loaded.
  const std::string report = test::ReadFile(dir_ / "_BldgElement_QTO.csv");

  form_->askOtherModel = [](const std::string&, const std::string&, const std::string&) { return Answer::Replace; };
  Convert("other.ifc");
  EXPECT_TRUE(form_->projectStale);
  EXPECT_NE(form_->caption, caption);
  EXPECT_NE(form_->caption.find("(changed on disk)"), std::string::npos) << form_->caption;
  EXPECT_NE(form_->status.find("changed on disk"), std::string::npos) << form_->status;
  for (const Button* button : {&form_->BSpaceQTO, &form_->BBldgElementsQTO, &form_->BWorkbook})
    EXPECT_NE(button->caption.find("(changed on disk)"), std::string::npos) << button->caption;

  // Cleared so that the count of one below covers the refused press alone.
  errors_.clear();
  EXPECT_FALSE(form_->OnBldgElementsQTOClick());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("changed on disk"), std::string::npos) << errors_[0];
  EXPECT_EQ(test::ReadFile(dir_ / "_BldgElement_QTO.csv"), report) << "the old model's rows are not written again";
  EXPECT_FALSE(fs::exists(dir_ / "_QTO.xlsx"));

  // Loaded again, the project is the folder's own and its reports are written.
  errors_.clear();
  Load(folder_);
  EXPECT_FALSE(form_->projectStale);
  // The whole caption is compared, so any remainder of the stale mark would fail here.
  EXPECT_EQ(form_->BBldgElementsQTO.caption, "Bldg Elements QTO");
  EXPECT_EQ(form_->caption.find("(changed on disk)"), std::string::npos);
  ASSERT_TRUE(form_->OnBldgElementsQTOClick());
  EXPECT_NE(test::ReadFile(dir_ / "_BldgElement_QTO.csv"), report);
}

}  // namespace
}  // namespace qto::ui

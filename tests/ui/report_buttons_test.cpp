// The report buttons of the window: each writes its report of the whole project into the folder
// the project was loaded from with the options chosen at that moment, says which file it wrote,
// comes back for the next report, and shows an error without losing the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ui/main_form.h"
#include "support/test_support.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

// Our sample house converted in a temporary folder, and a window that opened it; the process's
// folder is restored at the end, as the window's file list enters the folders it shows.
class ReportButtons : public ::testing::Test {
 protected:
  // `model`: the IFC file, from the source folder.
  explicit ReportButtons(const char* model = "samples/demo-house.ifc") : startDir_(fs::current_path()) {
    const fs::path ifc = dir_.path() / fs::path(model).filename();
    fs::copy_file(fs::path(QTO_SOURCE_DIR) / model, ifc);
    const test::RunResult convert =
        test::Run(test::ShellQuote(test::BinDir() + "qto") + " convert " + test::ShellQuote(ifc.string()));
    EXPECT_EQ(convert.exitCode, 0) << convert.err;
    fs::current_path(dir_.path());
    form_ = std::make_unique<MainForm>([this](const std::string& message) { errors_.push_back(message); },
                                       [](const StringGrid&, std::string_view text) { return 7 * static_cast<int>(text.size()); });
    form_->OnActivate();
  }
  ~ReportButtons() override { fs::current_path(startDir_); }

  void Open(int separator) {
    form_->RGoFSep.SetItemIndex(separator);
    ASSERT_EQ(form_->FileListBox1.Items(), std::vector<std::string>{"IfcProject.csv"});
    form_->OnFileClick(0);
    ASSERT_TRUE(form_->OnOpenClick()) << (errors_.empty() ? "" : errors_[0]);
  }
  std::string Report(const char* name) { return test::ReadFile(dir_ / name); }
  static std::string Expected(const std::string& name) {
    return test::ReadFile(fs::path(QTO_SOURCE_DIR) / "tests" / "fixtures" / name);
  }

  fs::path startDir_;
  test::TempDir dir_;
  std::vector<std::string> errors_;
  std::unique_ptr<MainForm> form_;
};

TEST_F(ReportButtons, WriteTheWholeProjectSayWhereAndComeBack) {
  MainForm& form = *form_;
  EXPECT_TRUE(form.OnSpaceQTOClick()) << "disabled before a load: ignored";
  EXPECT_FALSE(fs::exists(dir_ / "_Space_QTO.csv"));
  EXPECT_FALSE(form.BWorkbook.enabled);
  Open(1);
  ASSERT_TRUE(form.BSpaceQTO.enabled);
  ASSERT_TRUE(form.BBldgElementsQTO.enabled);
  ASSERT_TRUE(form.BWorkbook.enabled);
  // The storey selected in the window plays no part.
  ASSERT_TRUE(form.OnGridSelectCell(form.SGBuildingStorey, 0, 2));
  // The folder list moving elsewhere does not move the reports; it empties the grids.
  ASSERT_TRUE(form.OnFolderOpen(dir_.path().parent_path().string()));
  EXPECT_EQ(form.SGBuildingStorey.RowCount(), 1);
  EXPECT_EQ(form.elementTable.RowCount(), 0u);

  ASSERT_TRUE(form.OnSpaceQTOClick()) << (errors_.empty() ? "" : errors_[0]);
  EXPECT_TRUE(form.BSpaceQTO.enabled) << "back for the next report";
  EXPECT_EQ(form.lastReport, dir_.dir() + "_Space_QTO.csv");
  EXPECT_EQ(form.status, "Wrote " + dir_.dir() + "_Space_QTO.csv");
  EXPECT_EQ(form.Memo1.lines.back().rfind("wrote " + dir_.dir() + "_Space_QTO.csv (", 0), 0u) << form.Memo1.lines.back();
  ASSERT_TRUE(form.OnBldgElementsQTOClick()) << (errors_.empty() ? "" : errors_[0]);
  EXPECT_TRUE(form.BBldgElementsQTO.enabled);
  EXPECT_EQ(form.lastReport, dir_.dir() + "_BldgElement_QTO.csv");
  // The material report beside it, told on a line of its own (the house has no materials).
  EXPECT_TRUE(fs::exists(dir_ / "_Material_QTO.csv"));
  EXPECT_EQ(form.Memo1.lines.back(), "wrote " + dir_.dir() + "_Material_QTO.csv (0 material parts)");
  EXPECT_EQ(form.Memo1.lines.end()[-2].rfind("wrote " + dir_.dir() + "_BldgElement_QTO.csv (9 building elements", 0),
            0u)
      << form.Memo1.lines.end()[-2];
  EXPECT_EQ(Report("_Space_QTO.csv"), Expected("demo-house_Space_QTO.csv"));
  EXPECT_EQ(Report("_BldgElement_QTO.csv"), Expected("demo-house_BldgElement_QTO.csv"));

  ASSERT_TRUE(form.OnWorkbookClick()) << (errors_.empty() ? "" : errors_[0]);
  EXPECT_TRUE(fs::exists(dir_ / "_QTO.xlsx"));
  EXPECT_EQ(form.status, "Wrote " + dir_.dir() + "_QTO.xlsx");
  EXPECT_TRUE(form.BWorkbook.enabled);

  // A second press writes again.
  fs::remove(dir_ / "_Space_QTO.csv");
  EXPECT_TRUE(form.OnSpaceQTOClick());
  EXPECT_EQ(Report("_Space_QTO.csv"), Expected("demo-house_Space_QTO.csv"));
  EXPECT_TRUE(errors_.empty());
}

// The window's reports are opened in spreadsheets: texts that would be evaluated are written as text.
class ReportButtonsOfFormulaNames : public ReportButtons {
 protected:
  ReportButtonsOfFormulaNames() : ReportButtons("tests/fixtures/formula-names.ifc") {}
};

TEST_F(ReportButtonsOfFormulaNames, WriteFormulaLikeTextsAsText) {
  Open(1);
  ASSERT_TRUE(form_->OnSpaceQTOClick()) << (errors_.empty() ? "" : errors_[0]);
  ASSERT_TRUE(form_->OnBldgElementsQTOClick()) << (errors_.empty() ? "" : errors_[0]);
  EXPECT_NE(Report("_Space_QTO.csv").find(";\"'=9*9\";;;\"'+Kitchen\";"), std::string::npos) << Report("_Space_QTO.csv");
  EXPECT_NE(Report("_BldgElement_QTO.csv").find(";\"'-Brick; 240 mm\";;-0;"), std::string::npos)
      << Report("_BldgElement_QTO.csv");
}

TEST_F(ReportButtons, TheSeparatorAndTheByteOrderMarkChosenAfterTheLoadApplyToTheNextReport) {
  MainForm& form = *form_;
  Open(3);
  ASSERT_TRUE(form.OnSpaceQTOClick());
  EXPECT_EQ(Report("_Space_QTO.csv").substr(0, 14), "GlobalId|Name|");
  EXPECT_TRUE(form.RGoFSep.enabled) << "the separator can be chosen again once the load has ended";
  form.RGoFSep.SetItemIndex(0);
  ASSERT_TRUE(form.OnByteOrderMarkClick(true));
  ASSERT_TRUE(form.OnSpaceQTOClick());
  EXPECT_EQ(Report("_Space_QTO.csv").substr(0, 17), std::string(kByteOrderMark) + "GlobalId,Name,");
}

TEST_F(ReportButtons, UnitsAndQuantitiesLoadTheProjectAgain) {
  MainForm& form = *form_;
  Open(1);
  const size_t firstLoad = form.Memo1.lines.size();
  ASSERT_TRUE(form.OnUnitsClick(1)) << (errors_.empty() ? "" : errors_[0]);
  EXPECT_GT(form.Memo1.lines.size(), firstLoad + 10) << "a second load";
  EXPECT_TRUE(form.model.units.convertedToSI);
  EXPECT_TRUE(form.BSpaceQTO.enabled);
  EXPECT_GT(form.spaceTable.RowCount(), 0u) << "the grids show the project again";
  const size_t secondLoad = form.Memo1.lines.size();
  ASSERT_TRUE(form.OnUnitsClick(1));
  EXPECT_EQ(form.Memo1.lines.size(), secondLoad) << "the same choice again loads nothing";
  ASSERT_TRUE(form.OnQuantitiesClick(0)) << (errors_.empty() ? "" : errors_[0]);
  EXPECT_GT(form.Memo1.lines.size(), secondLoad + 10);
  EXPECT_EQ(form.RGQuantities.ItemIndex(), 0);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ReportButtons, AnErrorIsShownAndTheButtonComesBack) {
  MainForm& form = *form_;
  Open(1);
  fs::create_directory(dir_ / "_Space_QTO.csv");
  EXPECT_FALSE(form.OnSpaceQTOClick());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find(dir_.dir() + "_Space_QTO.csv"), std::string::npos) << errors_[0];
  EXPECT_TRUE(form.BSpaceQTO.enabled) << "to try again once the cause is gone";
  EXPECT_TRUE(form.lastReport.empty());
  // The window stays usable: the other report is written.
  EXPECT_TRUE(form.OnBldgElementsQTOClick());
  EXPECT_EQ(Report("_BldgElement_QTO.csv"), Expected("demo-house_BldgElement_QTO.csv"));
  fs::remove(dir_ / "_Space_QTO.csv");
  EXPECT_TRUE(form.OnSpaceQTOClick());
  EXPECT_EQ(Report("_Space_QTO.csv"), Expected("demo-house_Space_QTO.csv"));
}

// A second load that fails leaves no report to write from half a project: the buttons of the
// first load go off, the grids are empty, and the error names the missing file.
TEST_F(ReportButtons, ALoadThatFailsLeavesNoReportToWrite) {
  MainForm& form = *form_;
  Open(1);
  ASSERT_TRUE(form.BSpaceQTO.enabled);
  ASSERT_GT(form.elementTable.RowCount(), 0u);
  fs::remove(dir_ / "IfcPropertySet.csv");
  ASSERT_TRUE(form.OnFolderOpen(dir_.path().string()));
  form.OnFileClick(0);
  EXPECT_FALSE(form.OnOpenClick());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("IfcPropertySet.csv"), std::string::npos) << errors_[0];
  EXPECT_FALSE(form.BSpaceQTO.enabled);
  EXPECT_FALSE(form.BBldgElementsQTO.enabled);
  EXPECT_FALSE(form.BWorkbook.enabled);
  EXPECT_TRUE(form.RGoFSep.enabled);
  EXPECT_EQ(form.caption, "Quantity Takeoff");
  for (const StringGrid* grid : {&form.SGProject, &form.SGBuildingStorey, &form.SGSpace, &form.SGBldgElement})
    EXPECT_EQ(grid->RowCount(), 1) << grid->layout.name;
  EXPECT_EQ(form.elementTable.RowCount(), 0u);
  EXPECT_FALSE(form.elementTable.attached()) << "no table reads the half-loaded model";
  EXPECT_TRUE(form.OnSpaceQTOClick()) << "disabled: ignored";
  EXPECT_FALSE(fs::exists(dir_ / "_Space_QTO.csv"));
}

}  // namespace
}  // namespace qto::test

// The drive, folder and file lists of the window: clicks and keys reach the neutral lists with
// their kind, the lists draw the neutral selection, and opening a folder moves the file list and
// the process's folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QTreeWidget>

#include "gui/window_fixture.h"
#include "support/layers.h"

namespace qto::test {
namespace {

using Names = std::vector<std::string>;

// Gives the names in list order, whatever order they were selected in, so expectations can be
// written from top to bottom.
Names SelectedItems(QListWidget& list) {
  Names names;
  for (int i = 0; i < list.count(); ++i)
    if (list.item(i)->isSelected()) names.push_back(list.item(i)->text().toStdString());
  return names;
}

// Searches the whole tree by the full path stored with each item, not by the text shown. Paths
// must end in "/" to match; nullptr means the folder is not listed.
QTreeWidgetItem* FolderItem(QTreeWidget& tree, const std::string& path) {
  for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
    if ((*it)->data(0, FolderTree::kPathRole).toString().toStdString() == path) return *it;
  }
  return nullptr;
}

// Opens a folder as a user does from the keyboard. The key goes to the current item, so that is
// set first.
void Activate(QTreeWidget& tree, QTreeWidgetItem* item) {
  tree.setCurrentItem(item);
  QTest::keyClick(&tree, Qt::Key_Return);
  // The folder opens once the tree is done with the item.
  QCoreApplication::processEvents();
}

// One long sequence in which each step starts from the selection, focus and range start left by
// the step before, so steps cannot be reordered or removed singly. The rows are b, c, d and
// demo-house, numbered 0 to 3.
TEST_F(WindowTest, TheFileListTakesPlainControlAndShiftClicksAndKeys) {
  for (const char* name : {"b.ifc", "c.ifc", "d.ifc"}) WriteFile(dir_ / name, "x");
  Window();
  ClickRadio(FunctionItem(0));
  FileListView& files = Files();
  ASSERT_EQ(files.count(), 4);
  EXPECT_EQ(files.item(0)->text(), "b.ifc") << "sorted by name";

  ASSERT_TRUE(ClickListItem(files, "c.ifc"));
  EXPECT_EQ(SelectedItems(files), (Names{"c.ifc"}));
  // The range runs from the last plain click, row 1, to the row clicked now, row 3.
  ASSERT_TRUE(ClickListItem(files, "demo-house.ifc", Qt::ShiftModifier));
  EXPECT_EQ(SelectedItems(files), (Names{"c.ifc", "d.ifc", "demo-house.ifc"}));
  // A control click takes the item out of the selection but still moves the focus to it. The
  // current file depends on both, so it turns empty although two files remain selected.
  ASSERT_TRUE(ClickListItem(files, "d.ifc", Qt::ControlModifier));
  EXPECT_EQ(SelectedItems(files), (Names{"c.ifc", "demo-house.ifc"}));
  EXPECT_EQ(Form().FileListBox1.CurrentFile(), "") << "the focused item is no longer selected";
  EXPECT_FALSE(Button("BOpenProject").isEnabled());
  EXPECT_EQ(files.currentRow(), 2) << "the list draws the focus where the neutral list has it";

  // Moves from the focus in row 2 to row 3 and, without a modifier, replaces the selection with
  // that one row.
  QTest::keyClick(&files, Qt::Key_Down);
  EXPECT_EQ(SelectedItems(files), (Names{"demo-house.ifc"}));
  EXPECT_EQ(Form().FileListBox1.CurrentFile(), "demo-house.ifc");
  EXPECT_TRUE(Button("BOpenProject").isEnabled());
  // Extends from row 3, where the plain key left the range start, up to row 0, which takes in all
  // four files and puts the focus on b.ifc.
  QTest::keyClick(&files, Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_EQ(SelectedItems(files).size(), 4u);
  // Toggles the focused b.ifc out of the selection, which again leaves the focus on an unselected
  // item and the button disabled.
  QTest::keyClick(&files, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(SelectedItems(files), (Names{"c.ifc", "d.ifc", "demo-house.ifc"}));
  EXPECT_FALSE(Button("BOpenProject").isEnabled());

  // Dragging over the items and double clicks select nothing more than the press did.
  const QPoint first = files.visualItemRect(files.item(0)).center();
  const QPoint last = files.visualItemRect(files.item(3)).center();
  QTest::mousePress(files.viewport(), Qt::LeftButton, {}, first);
  QTest::mouseMove(files.viewport(), last);
  QTest::mouseRelease(files.viewport(), Qt::LeftButton, {}, last);
  // The press on row 0 selected b.ifc; had the drag extended the selection, all four names would
  // be here.
  EXPECT_EQ(SelectedItems(files), (Names{"b.ifc"}));
  QTest::mouseDClick(files.viewport(), Qt::LeftButton, {}, last);
  EXPECT_EQ(SelectedItems(files), (Names{"b.ifc"}));
}

TEST_F(WindowTest, TheFolderListOpensSubfoldersAndGoesBackUp) {
  fs::create_directory(dir_ / "project");
  fs::create_directory(dir_ / ".hidden");
  WriteFile(dir_ / "project" / "IfcProject.csv", "x");
  Window();
  auto& tree = Find<QTreeWidget>("DirectoryListBox1");
  // The fixture's folder already ends in "/", and so must the path of the sub-folder, because it
  // is compared as text with the stored paths.
  const std::string sub = folder_ + "project/";
  QTreeWidgetItem* project = FolderItem(tree, sub);
  ASSERT_NE(project, nullptr) << "the open folder's sub-folders are listed";
  EXPECT_EQ(FolderItem(tree, folder_ + ".hidden/"), nullptr);

  Activate(tree, project);
  EXPECT_EQ(Form().DirectoryListBox1.Folder(), sub);
  // The current directory comes without a closing slash, so one is added before comparing.
  EXPECT_EQ(fs::current_path().string() + "/", sub) << "the folder shown is the current directory";
  ASSERT_EQ(Files().count(), 1);
  EXPECT_EQ(Files().item(0)->text(), "IfcProject.csv");
  ASSERT_NE(tree.currentItem(), nullptr);
  EXPECT_EQ(tree.currentItem()->data(0, FolderTree::kPathRole).toString().toStdString(), sub);

  // The entries above the open folder are the way up.
  QTreeWidgetItem* parent = FolderItem(tree, folder_);
  ASSERT_NE(parent, nullptr);
  Activate(tree, parent);
  EXPECT_EQ(Form().DirectoryListBox1.Folder(), folder_);
  // The only file written by this test lies in the sub-folder, so a list that did not follow the
  // move would still show one entry.
  EXPECT_EQ(Files().count(), 0);
  ASSERT_NE(FolderItem(tree, "/"), nullptr) << "the chain starts at the drive's root";
}

TEST_F(WindowTest, TheDriveListShowsTheMountedVolumes) {
  Window();
  auto& drives = Find<DriveBox>("DriveComboBox1");
  Names shown;
  for (int i = 0; i < drives.count(); ++i) shown.push_back(drives.itemText(i).toStdString());
  // Volumes differ from machine to machine, so the box is compared with the neutral list; only the
  // root in first place is taken as fixed.
  EXPECT_EQ(shown, Form().DriveComboBox1.Drives());
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "/");
  EXPECT_EQ(drives.currentText().toStdString(), Form().DriveComboBox1.DriveOf(folder_));
}

}  // namespace
}  // namespace qto::test

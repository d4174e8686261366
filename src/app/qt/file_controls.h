// The drive, folder and file lists on screen. Each shows its neutral control and reports what the
// user does; the linking, the mask, the sorting, the selection rules and the current directory
// all stay with the neutral controls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

#include "ui/controls.h"
#include "app/layer.h"

namespace qto::app {

// The mounted volumes; picking one reports its root.
class DriveBox : public QComboBox {
 public:
  DriveBox(const DriveList& drives, std::function<void(const std::string& drive)> selectDrive,
           QWidget* parent = nullptr);
  void Sync();

 private:
  const DriveList& drives_;
  std::vector<std::string> shown_;
};

// The open folder's path from its drive's root down, then its sub-folders. Activating an entry
// (double click or Enter) reports that folder as the one to open; the entries above the open
// folder are the way up.
class FolderTree : public QTreeWidget {
 public:
  static constexpr int kPathRole = Qt::UserRole;

  FolderTree(const DriveList& drives, const FolderList& folders,
             std::function<void(const std::string& folder)> openFolder, QWidget* parent = nullptr);
  // Shows the open folder; its sub-folders are read again only when another folder was opened
  // or when `reread` asks for it.
  void Sync(bool reread = false);

 private:
  const DriveList& drives_;
  const FolderList& folders_;
  std::string shown_;
};

// The files matching the mask. Clicks and selection keys are reported with their kind (plain,
// control, shift); the list draws the neutral selection and focus and never selects by itself.
class FileListView : public QListWidget {
 public:
  FileListView(const FileList& files, std::function<void(int index, ClickKind kind)> click,
               QWidget* parent = nullptr);
  void Sync();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const FileList& files_;
  std::function<void(int, ClickKind)> click_;
  std::vector<std::string> shown_;
};

}  // namespace qto::app

/*
 * Shows the drive, folder and file lists as Qt widgets that mirror state held elsewhere. Each Sync
 * copies that state into its widget, rebuilding the entries only when they differ from the copy in
 * shown_ or, for folders, when a reread is asked for. What the user does goes out through the
 * callbacks given to the constructors. The file list even bypasses Qt's own selection handling, so
 * its highlight changes only when Sync reads the new state back.
 */
#include "app/qt/file_controls.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>

namespace qto::app {

namespace {

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

}  // namespace

// ---- drives

DriveBox::DriveBox(const DriveList& drives, std::function<void(const std::string& drive)> selectDrive, QWidget* parent)
    : QComboBox(parent), drives_(drives) {
  setObjectName(QString::fromStdString(drives.layout.name));
  connect(this, &QComboBox::activated, this, [this, selectDrive = std::move(selectDrive)](int index) {
    // The index counts the entries on display, so it is looked up in shown_, the copy they were
    // built from.
    if (index >= 0 && index < static_cast<int>(shown_.size())) selectDrive(shown_[index]);
  });
  Sync();
}

void DriveBox::Sync() {
  // Filling the box and moving its index would otherwise send change signals as if the user had
  // chosen a drive.
  const QSignalBlocker blocker(this);
  if (shown_ != drives_.Drives()) {
    shown_ = drives_.Drives();
    clear();
    for (const auto& drive : shown_) addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), FromUtf8(drive));
  }
  const auto at = std::find(shown_.begin(), shown_.end(), drives_.Drive());
  // A current drive that is not in the list leaves the box with no choice (-1).
  setCurrentIndex(at == shown_.end() ? -1 : static_cast<int>(at - shown_.begin()));
  setEnabled(drives_.enabled);
}

// ---- folders

FolderTree::FolderTree(const DriveList& drives, const FolderList& folders,
                       std::function<void(const std::string& folder)> openFolder, QWidget* parent)
    : QTreeWidget(parent), drives_(drives), folders_(folders) {
  setObjectName(QString::fromStdString(folders.layout.name));
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(false);
  // The user cannot collapse a branch; Sync opens them all with expandAll.
  setItemsExpandable(false);
  setIndentation(12);
  setUniformRowHeights(true);
  // Opening a folder rebuilds this tree, so it waits until the view is done with the item.
  connect(this, &QTreeWidget::itemActivated, this,
          [this, openFolder = std::move(openFolder)](QTreeWidgetItem* item, int) {
            if (!item) return;
            // The path is copied out now because a rebuild deletes the item before the queued call
            // could read it.
            const std::string path = item->data(0, kPathRole).toString().toStdString();
            QMetaObject::invokeMethod(this, [openFolder, path] { openFolder(path); }, Qt::QueuedConnection);
          });
  Sync();
}

// With `reread` the tree is rebuilt even for the same folder, to pick up subfolders that have come
// or gone. The enabled state is updated in either case.
void FolderTree::Sync(bool reread) {
  setEnabled(folders_.enabled);
  const std::string& folder = folders_.Folder();
  if (!reread && folder == shown_) return;
  const QSignalBlocker blocker(this);
  clear();
  shown_ = folder;
  if (folder.empty()) return;
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);

  // The chain from the drive's root to the open folder, each entry nested in the one above.
  const std::string root = drives_.DriveOf(folder);
  QTreeWidgetItem* parent = new QTreeWidgetItem(this, {FromUtf8(root)});
  parent->setIcon(0, open);
  parent->setData(0, kPathRole, FromUtf8(root));
  // With root "/" and folder "/data/site/", the first pass finds the slash at 5 and adds "data"
  // with the path "/data/"; the second starts at 6 and adds "site" with the whole path. The folder
  // must end with "/", since each pass needs a slash to move forward.
  size_t from = root.size();
  while (from < folder.size()) {
    const size_t slash = folder.find('/', from);
    const std::string path = folder.substr(0, slash + 1);
    auto* item = new QTreeWidgetItem(parent, {FromUtf8(folder.substr(from, slash - from))});
    item->setIcon(0, open);
    item->setData(0, kPathRole, FromUtf8(path));
    parent = item;
    from = slash + 1;
  }
  // The subfolders hang under the last item of the chain, which is the open folder itself and
  // stays the current item.
  QTreeWidgetItem* current = parent;
  for (const auto& name : folders_.Subfolders()) {
    auto* item = new QTreeWidgetItem(current, {FromUtf8(name)});
    item->setIcon(0, closed);
    item->setData(0, kPathRole, FromUtf8(folder + name + "/"));
  }
  expandAll();
  setCurrentItem(current);
  scrollToItem(current);
}

// ---- files

FileListView::FileListView(const FileList& files, std::function<void(int index, ClickKind kind)> click, QWidget* parent)
    : QListWidget(parent), files_(files), click_(std::move(click)) {
  setObjectName(QString::fromStdString(files.layout.name));
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformItemSizes(true);
  Sync();
}

void FileListView::Sync() {
  const QSignalBlocker blocker(this);
  if (shown_ != files_.Items()) {
    shown_ = files_.Items();
    clear();
    for (const auto& name : shown_) addItem(FromUtf8(name));
  }
  // The selection is set again on every call, even when the names are unchanged, because a click
  // alters only the state in files_. An empty selection clears the highlight.
  QItemSelection selection;
  for (int i = 0; i < count(); ++i) {
    if (files_.Selected(i)) selection.select(model()->index(i, 0), model()->index(i, 0));
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  const int focus = files_.FocusIndex();
  // NoUpdate moves the focus without touching the selection just set. A focus outside the list
  // becomes an invalid index, meaning no current item.
  selectionModel()->setCurrentIndex(focus >= 0 && focus < count() ? model()->index(focus, 0) : QModelIndex(),
                                    QItemSelectionModel::NoUpdate);
  setEnabled(files_.enabled);
}

// The base class is not called, so Qt selects nothing by itself. A click below the last name is
// reported as -1, and Shift wins when Ctrl is held too.
void FileListView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  const QModelIndex index = indexAt(event->position().toPoint());
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  const ClickKind kind = modifiers & Qt::ShiftModifier     ? ClickKind::Shift
                         : modifiers & Qt::ControlModifier ? ClickKind::Ctrl
                                                           : ClickKind::Plain;
  click_(index.isValid() ? index.row() : -1, kind);
}

// Dragging, releasing and the second press of a double click select nothing more.
void FileListView::mouseMoveEvent(QMouseEvent*) {}
void FileListView::mouseReleaseEvent(QMouseEvent*) {}
void FileListView::mouseDoubleClickEvent(QMouseEvent*) {}

void FileListView::keyPressEvent(QKeyEvent* event) {
  const int last = count() - 1;
  const int focus = files_.FocusIndex();
  // A page is one row less than fits, so one row stays in view: 200 pixels with rows of 20 give 9.
  // The inner max avoids dividing by zero or by the -1 Qt returns for an empty list.
  const int page = std::max(1, viewport()->height() / std::max(1, sizeHintForRow(0)) - 1);
  int target = -1;
  switch (event->key()) {
    // With no focus (-1), Up and Down both lead to row 0.
    case Qt::Key_Up: target = std::max(focus - 1, 0); break;
    case Qt::Key_Down: target = std::min(focus + 1, last); break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = last; break;
    case Qt::Key_PageUp: target = std::max(focus - page, 0); break;
    case Qt::Key_PageDown: target = std::min(focus + page, last); break;
    case Qt::Key_Space:
      // Space acts on the focused row without moving, and Ctrl is passed on here only; the moving
      // keys know just Shift and plain.
      if (focus >= 0) click_(focus, event->modifiers() & Qt::ControlModifier ? ClickKind::Ctrl : ClickKind::Plain);
      return;
    default:
      QWidget::keyPressEvent(event);  // Tab and the like go to the window
      return;
  }
  // In an empty list Home, Up and Page Up still give target 0, a row that does not exist.
  if (last < 0) return;
  click_(target, event->modifiers() & Qt::ShiftModifier ? ClickKind::Shift : ClickKind::Plain);
  scrollTo(model()->index(target, 0));
}

}  // namespace qto::app

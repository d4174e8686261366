/*
 * Builds the help window around a Markdown guide held in the resources: the text is loaded first,
 * then its heading blocks are walked to fill the tree of contents. Tree entries and links within
 * the guide meet on one key, the anchor that HeadingAnchor makes from a heading's text, so no
 * table of positions is kept. Searching starts from the browser's text cursor, which ShowSection
 * moves too, so a search after a jump goes on from the section shown.
 */
#include "app/qt/help_dialog.h"

#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace qto::app {

namespace {

// Where the guide and its pictures are in the executable's resources.
constexpr const char* kGuide = ":/docs/user-guide.md";
constexpr const char* kPictures = ":/docs";

// If the resource can't be opened, a one-line text takes the guide's place. It holds no heading,
// so the tree of contents then stays empty.
QString ReadGuide() {
  QFile file(QString::fromLatin1(kGuide));
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("The user guide is missing from this build.");
  return QString::fromUtf8(file.readAll());
}

}  // namespace

// Each blank gives its own hyphen, even where the sign between two blanks is dropped: "Load &
// save" becomes "load--save". Headings with the same text get the same anchor.
QString HeadingAnchor(const QString& heading) {
  QString anchor;
  for (const QChar c : heading.trimmed().toLower()) {
    if (c.isLetterOrNumber() || c == u'-' || c == u'_')
      anchor += c;
    else if (c == u' ')
      anchor += u'-';
  }
  return anchor;
}

HelpDialog::HelpDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("HelpDialog"));
  setWindowTitle(QStringLiteral("Quantity Takeoff help"));

  text_ = new QTextBrowser(this);
  text_->setObjectName(QStringLiteral("HelpText"));
  text_->setSearchPaths({QString::fromLatin1(kPictures)});
  // The browser must not follow links itself; it still emits anchorClicked, and the handler below
  // decides where each link goes.
  text_->setOpenLinks(false);
  text_->setMarkdown(ReadGuide());
  // Links within the guide go to their heading; links out of it open in the desktop's browser.
  connect(text_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    // The prefix matches https as well.
    if (url.scheme().startsWith(QStringLiteral("http"))) {
      QDesktopServices::openUrl(url);
      return;
    }
    // For a link "#the-reports" the fragment is "the-reports", without the '#'.
    if (url.hasFragment()) ShowSection(url.fragment());
  });

  contents_ = new QTreeWidget(this);
  contents_->setObjectName(QStringLiteral("HelpContents"));
  contents_->setHeaderHidden(true);
  // Reads the document, so it has to come after setMarkdown.
  FillContents();
  connect(contents_, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { ShowSection(item->data(0, Qt::UserRole).toString()); });
  connect(contents_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { ShowSection(item->data(0, Qt::UserRole).toString()); });

  find_ = new QLineEdit(this);
  find_->setObjectName(QStringLiteral("HelpFind"));
  find_->setPlaceholderText(QStringLiteral("Find in the guide"));
  find_->setClearButtonEnabled(true);
  findState_ = new QLabel(this);
  findState_->setObjectName(QStringLiteral("HelpFindState"));
  auto* next = new QPushButton(QStringLiteral("Next"), this);
  auto* previous = new QPushButton(QStringLiteral("Previous"), this);
  findBar_ = new QWidget(this);
  auto* findLayout = new QHBoxLayout(findBar_);
  findLayout->setContentsMargins(0, 0, 0, 0);
  findLayout->addWidget(new QLabel(QStringLiteral("Find:"), findBar_));
  findLayout->addWidget(find_, 1);
  findLayout->addWidget(previous);
  findLayout->addWidget(next);
  findLayout->addWidget(findState_);
  findBar_->hide();
  connect(find_, &QLineEdit::returnPressed, this, [this] { Find(find_->text()); });
  connect(next, &QPushButton::clicked, this, [this] { Find(find_->text()); });
  connect(previous, &QPushButton::clicked, this, [this] { Find(find_->text(), true); });

  const auto shortcut = [this](const QKeySequence& keys, auto action) {
    auto* s = new QShortcut(keys, this);
    s->setContext(Qt::WindowShortcut);
    connect(s, &QShortcut::activated, this, action);
  };
  shortcut(QKeySequence::Find, [this] { OpenFind(); });
  shortcut(QKeySequence(Qt::Key_F3), [this] {
    if (find_->text().isEmpty()) OpenFind();
    else Find(find_->text());
  });
  shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { Find(find_->text(), true); });
  // Being a shortcut, this takes Esc before the dialog's own handling, which would close the
  // window at once. With the bar open, the first Esc hides it and the second closes the window.
  shortcut(QKeySequence(Qt::Key_Escape), [this] {
    if (findBar_->isVisible()) findBar_->hide();
    else close();
  });

  auto* splitter = new QSplitter(this);
  splitter->addWidget(contents_);
  splitter->addWidget(text_);
  splitter->setStretchFactor(1, 3);
  splitter->setSizes({220, 680});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addWidget(findBar_);
}

void HelpDialog::FillContents() {
  // The headings of the document, in order, under the chapter they belong to.
  QTreeWidgetItem* chapter = nullptr;
  for (QTextBlock block = text_->document()->begin(); block.isValid(); block = block.next()) {
    // Ordinary paragraphs have level 0. Only levels 2 and 3 enter the tree, so a level 1 title is
    // left out.
    const int level = block.blockFormat().headingLevel();
    // The guide's own contents list is what the tree shows already.
    if (level < 2 || level > 3 || block.text() == QStringLiteral("Contents")) continue;
    // A level 3 heading that comes before any chapter goes to the top of the tree: levels 3, 2, 3
    // give a top entry, a chapter and one entry under it.
    auto* item = level == 2 || !chapter ? new QTreeWidgetItem(contents_) : new QTreeWidgetItem(chapter);
    if (level == 2) chapter = item;
    item->setText(0, block.text());
    item->setData(0, Qt::UserRole, HeadingAnchor(block.text()));
  }
}

// Works out each heading's anchor anew and takes the first match. Without a match the view and the
// cursor stay where they were.
bool HelpDialog::ShowSection(const QString& anchor) {
  for (QTextBlock block = text_->document()->begin(); block.isValid(); block = block.next()) {
    if (block.blockFormat().headingLevel() == 0 || HeadingAnchor(block.text()) != anchor) continue;
    QTextCursor cursor(block);
    // The heading goes to the top of the view: to the end first, then back to it.
    text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
    text_->setTextCursor(cursor);
    // This scrolls no further than it must. Coming up from the end, it stops as soon as the
    // heading appears at the upper edge.
    text_->ensureCursorVisible();
    return true;
  }
  return false;
}

// The bar is shown first because a hidden field can't take the focus.
void HelpDialog::OpenFind() {
  findBar_->show();
  find_->setFocus();
  find_->selectAll();
}

bool HelpDialog::Find(const QString& text, bool backward) {
  if (text.isEmpty()) return false;
  // No case flag is set, so capitals and small letters match each other.
  const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  bool found = text_->find(text, flags);
  if (!found) {
    // Once round the guide: from the other end.
    QTextCursor cursor = text_->textCursor();
    // The second search covers the whole guide, including the part already searched, so a single
    // match is found again and a failure means the text is nowhere in it.
    cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    text_->setTextCursor(cursor);
    found = text_->find(text, flags);
  }
  findState_->setText(found ? QString() : QStringLiteral("not found"));
  return found;
}

}  // namespace qto::app

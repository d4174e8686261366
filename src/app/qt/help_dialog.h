// The window's help (F1): the user guide, kept in the executable as a resource with its pictures,
// shown beside a table of contents made from its headings, with find-in-page (Ctrl+F, then Enter
// or F3 for the next match, Shift+F3 for the one before, Esc to close the find bar).
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QTextBrowser;
class QTreeWidget;
class QLabel;

namespace qto::app {

class HelpDialog : public QDialog {
 public:
  explicit HelpDialog(QWidget* parent);

  // Opens the find bar with its text selected.
  void OpenFind();
  // Finds `text` after (or, backward, before) the cursor, wrapping around once; false when the
  // guide does not hold it.
  bool Find(const QString& text, bool backward = false);
  // Scrolls to the heading whose anchor (as the guide's links write it, "the-reports") is given.
  bool ShowSection(const QString& anchor);

 private:
  void FillContents();

  QTextBrowser* text_;
  QTreeWidget* contents_;
  QLineEdit* find_;
  QLabel* findState_;
  QWidget* findBar_;
};

// The anchor a heading gets in the guide's links: lower case, blanks as '-', punctuation dropped
// ("Warnings and what they mean" gives "warnings-and-what-they-mean").
QString HeadingAnchor(const QString& heading);

}  // namespace qto::app

/*
 * Builds one button per item with the item's index as its id, so a click reports that index
 * through pick, and Sync copies the group's caption, selection and enabling onto the box.
 */
#include "app/qt/radio_group_box.h"

#include <QVBoxLayout>

namespace qto::app {

// The items are read once, here; Sync does not rebuild the buttons. The group is held by reference
// and must outlive the box.
RadioGroupBox::RadioGroupBox(const RadioGroup& group, std::function<void(int index)> pick, QWidget* parent)
    : QGroupBox(parent), group_(group) {
  setObjectName(QString::fromStdString(group.layout.name));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 2, 4, 2);
  layout->setSpacing(0);
  for (size_t i = 0; i < group.items.size(); ++i) {
    auto* button = new QRadioButton(QString::fromStdString(group.items[i]), this);
    button->setObjectName(objectName() + QStringLiteral(".item%1").arg(i));
    buttonGroup_.addButton(button, static_cast<int>(i));
    layout->addWidget(button);
    buttons_.push_back(button);
  }
  // idClicked comes from user clicks, not from setChecked, so Sync does not call pick.
  connect(&buttonGroup_, &QButtonGroup::idClicked, this, [pick = std::move(pick)](int id) { pick(id); });
  Sync();
}

void RadioGroupBox::Sync() {
  setTitle(QString::fromUtf8(group_.caption));
  const int index = group_.ItemIndex();
  // An exclusive group cannot show "none selected" otherwise.
  buttonGroup_.setExclusive(false);
  for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setChecked(static_cast<int>(i) == index);
  buttonGroup_.setExclusive(true);
  setEnabled(group_.enabled);
}

}  // namespace qto::app

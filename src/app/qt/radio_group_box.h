// A radio group on screen: a captioned box of radio buttons, one per item, stacked as the
// toolkit's radio group lays them out. It shows the neutral group's items, selection and enabling
// and reports the item the user picks.
#pragma once

#include <functional>
#include <vector>

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>

#include "ui/controls.h"
#include "app/layer.h"

namespace qto::app {

class RadioGroupBox : public QGroupBox {
 public:
  RadioGroupBox(const RadioGroup& group, std::function<void(int index)> pick, QWidget* parent = nullptr);

  const std::vector<QRadioButton*>& Buttons() const { return buttons_; }
  void Sync();

 private:
  const RadioGroup& group_;
  QButtonGroup buttonGroup_;
  std::vector<QRadioButton*> buttons_;
};

}  // namespace qto::app

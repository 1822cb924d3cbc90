// A framed group of radio buttons with a caption, at most one of them selected, the dialog's way
// of picking one value from a short list. Unlike a plain button group it can have no item
// selected: a value from the file that matches no item shows as none.
#pragma once

#include <QGroupBox>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  TRadioGroup(const QStringList& items, QWidget* parent);

  // The selected item, or -1 for none.
  int ItemIndex() const;
  // Selects the item (-1: none); Clicked follows when the selection changes, as after a click.
  void SetItemIndex(int index);
  // Replaces the items' captions (the count stays).
  void SetItemCaptions(const QStringList& captions);
  QRadioButton* Item(int index) const { return buttons_[static_cast<size_t>(index)]; }
  int ItemCount() const { return static_cast<int>(buttons_.size()); }

 signals:
  // The selection changed, by a click or by SetItemIndex.
  void Clicked();

 private:
  QButtonGroup* group_;
  std::vector<QRadioButton*> buttons_;
};

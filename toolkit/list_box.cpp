/*
 * Keeps a list box's entries in the QListWidget bound as the control's handle, and moves them to
 * and from a TListBoxData record. Each call looks the widget up anew, so while no list widget is
 * bound it answers -1, false or empty. Transfer rebuilds the list from the record's strings and
 * then selects the recorded indexes. In the other direction it clears the record and appends each
 * row together with its selection state.
 */
#include "list_box.h"

#include <QListWidget>

namespace geoplait::toolkit {

void TListBoxData::AddString(std::string_view text, bool selected) {
  Strings.emplace_back(text);
  // Every added string gets a data value of zero, so ItemDatas stays one entry per string.
  ItemDatas.push_back(0);
  if (selected) {
    // The new string's index is the size less one: with three strings already held, the fourth
    // gets index 3.
    SelIndices.push_back(static_cast<int>(Strings.size()) - 1);
  }
}

void TListBoxData::Clear() {
  Strings.clear();
  ItemDatas.clear();
  SelIndices.clear();
}

TListBox::TListBox(TWindow* parent, int id) : TControl(parent, id) {}

bool TListBox::CanBindTo(const QWidget& widget) const {
  return qobject_cast<const QListWidget*>(&widget) != nullptr;
}

QListWidget* TListBox::List() const {
  return qobject_cast<QListWidget*>(GetHandle());
}

int TListBox::AddString(std::string_view text) {
  QListWidget* list = List();
  if (list == nullptr) {
    return -1;
  }
  auto* item =
      new QListWidgetItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  // The tip is set here too, so entries added after SetEntryTips(true) also show it.
  if (entry_tips_) {
    item->setToolTip(item->text());
  }
  list->addItem(item);
  // The item's row is used rather than the count less one, as a sorting list may place the item
  // elsewhere.
  return list->row(item);
}

int TListBox::DeleteString(int index) {
  QListWidget* list = List();
  if (list == nullptr || index < 0 || index >= list->count()) {
    return -1;
  }
  // takeItem hands the item out of the list, so it is deleted here.
  delete list->takeItem(index);
  return list->count();
}

void TListBox::ClearList() {
  if (QListWidget* list = List()) {
    list->clear();
  }
}

int TListBox::GetCount() const {
  const QListWidget* list = List();
  return list != nullptr ? list->count() : -1;
}

std::string TListBox::GetString(int index) const {
  const QListWidget* list = List();
  if (list == nullptr || index < 0 || index >= list->count()) {
    return {};
  }
  return list->item(index)->text().toStdString();
}

int TListBox::GetSelCount() const {
  const QListWidget* list = List();
  if (list == nullptr) {
    return -1;
  }
  int count = 0;
  for (int row = 0; row < list->count(); ++row) {
    count += list->item(row)->isSelected() ? 1 : 0;
  }
  return count;
}

int TListBox::GetSelIndexes(std::span<int> indexes) const {
  const QListWidget* list = List();
  if (list == nullptr) {
    return -1;
  }
  std::size_t stored = 0;
  // Stops once indexes is full: with rows 1, 4 and 7 selected and room for two, it stores 1 and 4
  // and returns 2.
  for (int row = 0; row < list->count() && stored < indexes.size(); ++row) {
    if (list->item(row)->isSelected()) {
      indexes[stored++] = row;
    }
  }
  return static_cast<int>(stored);
}

bool TListBox::GetSel(int index) const {
  const QListWidget* list = List();
  return list != nullptr && index >= 0 && index < list->count() && list->item(index)->isSelected();
}

bool TListBox::SetSel(int index, bool select) {
  QListWidget* list = List();
  if (list == nullptr || index < 0 || index >= list->count()) {
    return false;
  }
  list->item(index)->setSelected(select);
  return true;
}

void TListBox::SetEntryTips(bool show) {
  entry_tips_ = show;
  if (QListWidget* list = List()) {
    for (int row = 0; row < list->count(); ++row) {
      QListWidgetItem* item = list->item(row);
      item->setToolTip(show ? item->text() : QString());
    }
  }
}

void TListBox::Transfer(TTransferField field, TTransferDirection direction) {
  auto* const* record = std::get_if<TListBoxData*>(&field);
  if (record == nullptr || *record == nullptr) {
    return;
  }
  TListBoxData& data = **record;
  if (direction == TTransferDirection::kSetData) {
    // The list is cleared first, so the record's strings replace the old entries instead of
    // following them.
    ClearList();
    for (const std::string& text : data.Strings) {
      AddString(text);
    }
    // Selection comes after all strings exist; SetSel ignores an index out of range.
    for (int index : data.SelIndices) {
      SetSel(index, true);
    }
    return;
  }
  data.Clear();
  // Each row is read back with a data value of zero, since the list keeps no item data.
  for (int row = 0; row < GetCount(); ++row) {
    data.AddString(GetString(row), GetSel(row));
  }
}

}  // namespace geoplait::toolkit

/*
 * Moves text and item lists between the program's wide strings and Qt's widgets. The edit, memo
 * and combo box constructors hook Qt's change signal, so typing and SetText reach OnChange by one
 * path; the label calls it directly. Item objects travel as integers under kObjectRole, written by
 * SetItems and read back by GetItems and ItemObject; the pointers are only carried, never freed.
 */
#include "foundation/ui/UnicodeControls.h"

#include "foundation/ui/QtText.h"

namespace {

constexpr int kObjectRole = Qt::UserRole + 1;

QVariant ObjectData(void* object) { return QVariant::fromValue(reinterpret_cast<qintptr>(object)); }
void* ObjectOf(const QVariant& v) { return reinterpret_cast<void*>(v.value<qintptr>()); }

// "&x" shows x with an accelerator, "&&" a literal ampersand: Qt's label markup is the same.
QString LabelText(const WideString& caption) { return WideToQ(caption); }

}  // namespace

TEditW::TEditW(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (OnChange) OnChange();
  });
}

WideString TEditW::GetText() const { return QToWide(text()); }

void TEditW::SetText(const WideString& t) {
  // Setting equal text would still move the cursor and drop the selection and undo history.
  if (GetText() == t) return;
  setText(WideToQ(t));
}

void TEditW::ReplaceSelection(const WideString& t) { insert(WideToQ(t)); }

TMemoW::TMemoW(QWidget* parent) : QPlainTextEdit(parent) {
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (OnChange) OnChange();
  });
}

WideString TMemoW::GetText() const { return QToWide(toPlainText()); }

void TMemoW::SetText(const WideString& t) {
  if (GetText() == t) return;
  setPlainText(WideToQ(t));
}

TComboBoxW::TComboBoxW(QWidget* parent) : QComboBox(parent) {
  connect(this, &QComboBox::currentTextChanged, this, [this] {
    if (OnChange) OnChange();
  });
}

WideString TComboBoxW::GetText() const { return QToWide(currentText()); }

void TComboBoxW::SetText(const WideString& t) {
  if (GetText() == t) return;
  if (isEditable()) {
    setEditText(WideToQ(t));
  } else {
    // The match is exact and case-sensitive, and the first duplicate wins. With items "Red" and
    // "Blue", "red" gives -1, which deselects, so GetText then returns an empty string.
    int i = findText(WideToQ(t));
    setCurrentIndex(i);
  }
}

void TComboBoxW::GetItems(TWideStringList& items) const {
  items.Clear();
  for (int i = 0; i < count(); ++i) items.AddObject(QToWide(itemText(i)), ObjectOf(itemData(i, kObjectRole)));
}

void TComboBoxW::SetItems(const TWideStringList& items) {
  // Refilling changes the current text, since the first item added becomes current; blocked
  // signals keep OnChange from running.
  QSignalBlocker block(this);
  clear();
  for (std::int32_t i = 0; i < items.Count(); ++i) {
    addItem(WideToQ(items.GetString(i)));
    setItemData(count() - 1, ObjectData(items.GetObject(i)), kObjectRole);
  }
}

// An index out of range yields an invalid QVariant, which converts to 0 and so to null.
void* TComboBoxW::ItemObject(int index) const { return ObjectOf(itemData(index, kObjectRole)); }

TListBoxW::TListBoxW(QWidget* parent) : QListWidget(parent) {}

void TListBoxW::GetItems(TWideStringList& items) const {
  items.Clear();
  for (int i = 0; i < count(); ++i) items.AddObject(QToWide(item(i)->text()), ObjectOf(item(i)->data(kObjectRole)));
}

void TListBoxW::SetItems(const TWideStringList& items) {
  clear();
  for (std::int32_t i = 0; i < items.Count(); ++i) {
    auto* it = new QListWidgetItem(WideToQ(items.GetString(i)));
    it->setData(kObjectRole, ObjectData(items.GetObject(i)));
    // The list takes ownership of the item; clear() deletes it later.
    addItem(it);
  }
}

void* TListBoxW::ItemObject(int index) const {
  QListWidgetItem* it = item(index);
  return it ? ObjectOf(it->data(kObjectRole)) : nullptr;
}

TLabelW::TLabelW(QWidget* parent) : QLabel(parent) { setWordWrap(true); }

void TLabelW::SetCaption(const WideString& caption) {
  if (caption == caption_) return;
  // Stored before OnChange runs, so a handler reads the new caption, with its "&" marks intact.
  caption_ = caption;
  setText(LabelText(caption));
  if (OnChange) OnChange();
}

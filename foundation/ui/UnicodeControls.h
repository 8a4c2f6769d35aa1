// Edit boxes, memos, combo boxes, list boxes and labels that show and return any Unicode
// text. Qt's controls are Unicode already, so these are thin wrappers that add the program's
// rules: setting the text a control already shows changes nothing and notifies nobody, and
// items carry a pointer-sized object (the item lists are TWideStringList).
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <functional>

#include "foundation/WideStringList.h"
#include "platform/Core.h"

class TEditW : public QLineEdit {
  Q_OBJECT
 public:
  explicit TEditW(QWidget* parent = nullptr);
  WideString GetText() const;
  // Only a different text is set, and only then OnChange runs.
  void SetText(const WideString& text);
  void ReplaceSelection(const WideString& text);
  // The change notification: every change of the text, typed or set.
  std::function<void()> OnChange;
};

class TMemoW : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TMemoW(QWidget* parent = nullptr);
  WideString GetText() const;
  void SetText(const WideString& text);
  std::function<void()> OnChange;
};

class TComboBoxW : public QComboBox {
  Q_OBJECT
 public:
  explicit TComboBoxW(QWidget* parent = nullptr);
  // The edit text of an editable box, else the current item's text.
  WideString GetText() const;
  void SetText(const WideString& text);
  void GetItems(TWideStringList& items) const;
  void SetItems(const TWideStringList& items);
  void* ItemObject(int index) const;
  std::function<void()> OnChange;
};

class TListBoxW : public QListWidget {
  Q_OBJECT
 public:
  explicit TListBoxW(QWidget* parent = nullptr);
  void GetItems(TWideStringList& items) const;
  void SetItems(const TWideStringList& items);
  void* ItemObject(int index) const;
};

// A label whose caption is Unicode text, word-wrapped; "&" marks an accelerator.
class TLabelW : public QLabel {
  Q_OBJECT
 public:
  explicit TLabelW(QWidget* parent = nullptr);
  WideString GetCaption() const { return caption_; }
  void SetCaption(const WideString& caption);
  std::function<void()> OnChange;

 private:
  WideString caption_;
};

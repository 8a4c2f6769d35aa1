// The New Style / Edit Style dialog: one style of an edited style sheet (a copy the caller
// owns) with its name, base, next style and hot key, its formats through the Font, Paragraph,
// Tabs and List dialogs, and the checks of the name and the hot key on OK.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/FormatRecords.h"
#include "foundation/Styles.h"
#include "foundation/ui/Forms.h"
#include "foundation/ui/HotKeys.h"
#include "platform/ServiceSlot.h"

class TAutoList;
class TDoc;
struct TPageSetup;

// The dialogs the style editor's format buttons open. The plain ones change nothing and
// answer false; the main window registers the program's Font, Paragraph, Tabs and List dialogs.
class IStyleFormatDialogs {
 public:
  virtual ~IStyleFormatDialogs() = default;
  // The Font dialog in undefined mode (fields may stay not set).
  virtual bool EditFont(QWidget* /*parent*/, TCharFormat& /*format*/, std::int32_t /*helpContext*/) { return false; }
  // options: 1, or 3 for heading styles (outline level disabled).
  virtual bool EditParagraph(QWidget* /*parent*/, TParFormat& /*format*/, const TPageSetup& /*pageSetup*/,
                             std::int32_t /*options*/, std::int32_t /*helpContext*/) {
    return false;
  }
  // The Tabs dialog on a tab table index (-1 none) with the document's default tab width.
  virtual bool EditTabs(QWidget* /*parent*/, TDoc& /*doc*/, std::int32_t& /*tabTable*/) { return false; }
  // The List dialog titled "List" on the style's list (0 none) and level; on OK list is the
  // chosen list of the document's definitions (0 none).
  virtual bool EditList(QWidget* /*parent*/, TDoc& /*doc*/, const TStyle& /*style*/, std::int32_t /*styleIndex*/,
                        std::int32_t& /*list*/, std::int32_t& /*level*/) {
    return false;
  }
};
inline platform::TServiceSlot<IStyleFormatDialogs> StyleFormatDialogsSlot{"style format dialogs",
                                                                          platform::PlainService};

// Editor modes: a new style; the name may be edited even for a built-in style.
inline constexpr int StyleEditorNew = 1;
inline constexpr int StyleEditorNameEditable = 2;

inline constexpr int MaxStyleNameLength = 255;

// Copies of a document's list definitions, put back in place on request.
class TListSnapshot {
 public:
  explicit TListSnapshot(TDoc* doc);
  ~TListSnapshot();
  TListSnapshot(const TListSnapshot&) = delete;
  TListSnapshot& operator=(const TListSnapshot&) = delete;
  void Restore();
  std::vector<std::unique_ptr<TAutoList>> Take() { return std::move(copies_); }

 private:
  TDoc* doc_;
  std::vector<std::unique_ptr<TAutoList>> copies_;
};

// Display names of a sheet with their indexes in the user's order.
std::vector<std::pair<AnsiString, std::int32_t>> SortedDisplayNames(const TStyleList& list);
// The style's description with its base, as the dialogs show it.
QString StyleDescription(const TStyle& style);
// A hot key a style may not take: without Alt, Esc, Page Up, Page Down, End, Home and the arrows.
bool IsReservedStyleHotKey(THotKeyCode key);

class TEditStyleForm : public TStdDlgForm {
  Q_OBJECT
 public:
  // style: the caller's copy of list[index] (or the new style at index), edited in place.
  TEditStyleForm(QWidget* parent, TStyle& style, std::int32_t index, int mode);

  void DlgButtonsClick(QObject* sender) override;
  // The OK checks; false when a finding kept the dialog open.
  bool CheckAndAccept();

  QLineEdit* NameEdit;
  QComboBox* BasedOnBox;
  QComboBox* NextStyleBox;
  THotKey* HotKey;
  QPushButton* FontButton;
  QPushButton* ParagraphButton;
  QPushButton* TabsButton;
  QPushButton* ListButton;
  QLabel* Description;

 private:
  void FillBoxes();
  void Refill();
  void NameChanged(const QString& text);
  void BasedOnChosen(int item);
  void EditFont();
  void EditParagraph();
  void EditTabs();
  void EditList();
  bool CheckHotKey(THotKeyCode key);

  TStyle& style_;
  TStyleList& list_;
  std::int32_t index_;
  std::vector<std::int32_t> derived_;
  bool filling_ = false;
};

// Runs the editor modally; Cancel puts the document's list definitions back as they were.
bool ExecuteStyleEditor(TStyle& style, std::int32_t index, int mode);

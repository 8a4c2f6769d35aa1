// Manual hyphenation of one word: the word drawn large, the engine's suggested breaks as red
// lines, the parts where the line's layout allows no break greyed; a click between two
// letters chooses the break. "C&ustomize..." records the word's hyphenation for the language.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QWidget>

#include "foundation/ui/Forms.h"
#include "foundation/FormatRecords.h"
#include "platform/Core.h"

class QLabel;
class QPushButton;
class TLangHyphData;

namespace dialogs {

class THyphenationBox : public QWidget {
  Q_OBJECT
 public:
  THyphenationBox(QWidget* parent, const AnsiString& word, const std::vector<int>& suggestions,
                  std::int32_t leadCount, std::int32_t tailCount);

  // The left edge of each gap: X[0] = 0, X[k] after the k-th character.
  std::vector<std::int32_t> X;
  AnsiString Word;
  std::vector<int> Suggestions;
  std::int32_t LeadCount;
  std::int32_t TailCount;
  std::int32_t Position = NotSet;  // the chosen break, -1 for none

  std::int32_t FirstAllowed() const { return LeadCount + 1; }
  std::int32_t LastAllowed() const { return static_cast<std::int32_t>(Word.size()) - TailCount; }
  bool Allowed(std::int32_t p) const { return p >= FirstAllowed() && p <= LastAllowed(); }
  // Unless p is -1, p is clamped to the allowed breaks; a change repaints and is reported.
  void SetPosition(std::int32_t p);
  // The gap nearest to x (pixels from the box's left edge).
  std::int32_t GapAt(int x) const;
  // The box's size for its word: the text and 4 pixels on each side.
  QSize sizeHint() const override;

  std::function<void()> OnPositionChanged;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
};

class TManualHyphForm : public TFormEx {
  Q_OBJECT
 public:
  TManualHyphForm(QWidget* parent, const QString& languageName, TLangHyphData* data, const AnsiString& word,
                  const std::vector<int>& suggestions, std::int32_t leadCount, std::int32_t tailCount);

  QLabel* Lbl1;
  QLabel* Lbl2;
  QPushButton* YesBtn;
  QPushButton* NoBtn;
  QPushButton* CustomizeBtn;
  QPushButton* CancelBtn;
  THyphenationBox* Box;

  void CustomizeBtnClick();
  // The break the form starts with: the last suggestion inside the allowed range, else -1.
  void ChooseFromSuggestions();

 private:
  void PositionChanged();
  TLangHyphData* data_;
  QString language_;
};

// Shows the word; true with position set (-1 for "Do&n't Hyphenate") unless cancelled. The
// dialog keeps its left and bottom edge from one word to the next in a program run.
bool ShowManualHyphenation(const AnsiString& word, std::int32_t languageId, const std::vector<int>& suggestions,
                           std::int32_t leadCount, std::int32_t tailCount, std::int32_t& position,
                           QWidget* parent = nullptr);

}  // namespace dialogs

// The Document Properties dialog: the title, subject, author, keywords and comments of a
// document, each up to 2,048 characters.
#pragma once

#include "document/Document.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/Forms.h"
#include "foundation/ui/UnicodeControls.h"

inline constexpr int DocPropertyMaxLength = 2048;

class TDocPropertiesForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TDocPropertiesForm(QWidget* parent, const TDocProps& props);

  TEditW* TitleEdt;
  TEditW* SubjEdt;
  TEditW* AuthorEdt;
  TEditW* KeywordsEdt;
  TMemoW* CommentMemo;

  // The five texts of the controls copied into props.
  void GetProps(TDocProps& props) const;
};

// The five properties shown; on OK the controls' texts replace them and the result is true.
// Cancel changes nothing.
bool ExecuteDocPropertiesDialog(QWidget* parent, TDocProps& props);

/*
 * Shows five document properties in a form and copies them back when OK is pressed. The
 * constructor fills the controls from the caller's record, and GetProps reads them out again after
 * exec.
 */
#include "dialogs/DocPropertiesDialog.h"

#include <QFormLayout>
#include <QTextCursor>

TDocPropertiesForm::TDocPropertiesForm(QWidget* parent, const TDocProps& props) : TStdDlgForm(parent, 360, 250) {
  setWindowTitle(QStringLiteral("Document Properties"));
  auto* area = new QWidget(this);
  area->setGeometry(8, 8, 344, 200);
  auto* form = new QFormLayout(area);
  form->setContentsMargins(0, 0, 0, 0);
  // Makes one captioned single-line row and returns its control; the length limit is set before
  // the text goes in.
  auto edit = [&](const char* caption, const WideString& text) {
    auto* e = new TEditW(area);
    e->setMaxLength(DocPropertyMaxLength);
    e->SetText(text);
    form->addRow(QString::fromUtf8(caption), e);
    return e;
  };
  TitleEdt = edit("&Title:", props.Title);
  SubjEdt = edit("&Subject:", props.Subject);
  AuthorEdt = edit("&Author:", props.Author);
  KeywordsEdt = edit("&Keywords:", props.Keywords);
  CommentMemo = new TMemoW(area);
  CommentMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The memo keeps at most the first 2,048 characters of what it is given or typed.
  CommentMemo->OnChange = [this] {
    // Cutting from the end means that text pasted into the middle pushes out the last characters.
    // The text set here is exactly at the limit, so a further change notice returns at the test.
    // setPlainText moves the cursor to the start, hence the move to the end.
    const QString text = CommentMemo->toPlainText();
    if (text.size() <= DocPropertyMaxLength) return;
    CommentMemo->setPlainText(text.left(DocPropertyMaxLength));
    CommentMemo->moveCursor(QTextCursor::End);
  };
  CommentMemo->SetText(props.Comments);
  form->addRow(QStringLiteral("&Comments:"), CommentMemo);
}

void TDocPropertiesForm::GetProps(TDocProps& props) const {
  props.Title = TitleEdt->GetText();
  props.Subject = SubjEdt->GetText();
  props.Author = AuthorEdt->GetText();
  props.Keywords = KeywordsEdt->GetText();
  props.Comments = CommentMemo->GetText();
}

bool ExecuteDocPropertiesDialog(QWidget* parent, TDocProps& props) {
  TDocPropertiesForm form(parent, props);
  PlaceDialogWhenShown(&form);
  if (form.exec() != mrOk) return false;
  form.GetProps(props);
  return true;
}

// The Import Styles dialog (a source document or template and the styles to take from it),
// the Style name dialog (one style name of the active document), and the sources both the
// import and Apply Document Template offer.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <cstdint>
#include <vector>

#include "foundation/Styles.h"
#include "foundation/ui/Forms.h"

class TDoc;
class TDocDispatcher;

// A document or template offered as a source of styles: its text in the list and its file.
struct TStyleSource {
  AnsiString Text;  // "Template "%s"" or "Document "%s""
  AnsiString FileName;
};
// The templates and the open documents other than exclude's own file, sorted by their text.
std::vector<TStyleSource> ListStyleSources(TDocDispatcher& dispatcher, const TDoc* exclude);
// The open document of that file, else the file loaded as a template (a built-in template by
// its name). A file that is missing, damaged, encrypted or no document is refused with the
// load path's message: nullptr. The caller frees the document unless it is open.
TDoc* LoadStyleSource(TDocDispatcher& dispatcher, const AnsiString& fileName);
// Frees the source unless it is an open document; doc becomes nullptr.
void ReleaseStyleSource(TDocDispatcher& dispatcher, TDoc*& doc);
// Copies of the lists the source's styles name go into the document, one per source list;
// the styles listed then name the copies. Styles naming no list of the source lose theirs.
void CopyListsOfImportedStyles(TDoc& doc, const TDoc& source, TStyleList& sheet,
                               const std::vector<std::int32_t>& styles);

class TImportStylesForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TImportStylesForm(QWidget* parent, TDocDispatcher& dispatcher, const TStyleList& destination,
                    TImportStylesInfo& job);
  ~TImportStylesForm() override;

  void DlgButtonsClick(QObject* sender) override;
  void SourceChosen(int row);
  // The source document handed to the caller on OK (the form no longer frees it).
  TDoc* TakeSource();
  const std::vector<TStyleSource>& Sources() const { return sources_; }
  TDoc* Source() const { return source_; }

  QListWidget* SourceList;
  QListWidget* StyleList;

 private:
  TDocDispatcher& dispatcher_;
  TImportStylesInfo& job_;
  std::vector<TStyleSource> sources_;
  TDoc* source_ = nullptr;
};

// Fills the job (replace or keep mode as it is set) and the source from the dialog; the
// caller frees the source unless it is an open document. False when cancelled.
bool ExecuteImportStylesDialog(const TStyleList& destination, TImportStylesInfo& job, TDoc*& source);

class TStyleNameForm : public TStdDlgForm {
  Q_OBJECT
 public:
  TStyleNameForm(QWidget* parent, const TStyleList* styles, const AnsiString& name);
  void DlgButtonsClick(QObject* sender) override;
  AnsiString Name() const;

  QLineEdit* NameEdit;
  QListWidget* List;
  QPlainTextEdit* Description;

 private:
  void TextChanged(const QString& text);
  const TStyleList* styles_;
};

// The style name picker on the active document's styles; on OK name is the edit's text
// (possibly empty).
bool ChooseStyleName(AnsiString& name);

/*
 * Builds one language list for two modal dialogs: the first sets a document's default language,
 * the second lets a caller pick a language for selected text. FillLanguageBox stores each
 * language's number as item data, and both forms read their answer from that data, not from the
 * item text. On OK the first form changes its document through ExecuteOperation, while the chooser
 * just hands the number back to its caller.
 */
#include "dialogs/DefaultLanguageDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "docmanager/DocDisp.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "foundation/FormatRecords.h"
#include "foundation/Languages.h"
#include "foundation/ui/DlgButtons.h"
#include "foundation/ui/QtText.h"

namespace {

void AddLanguage(QComboBox& box, const TLangManager& langs, std::int32_t language) {
  AnsiString name;
  langs.GetLanguageName(language, name);
  box.addItem(AnsiToQ(name), language);
}

}  // namespace

int FillLanguageBox(QComboBox& box, std::int32_t language) {
  const TLangManager& langs = GetLangManager();
  box.clear();
  for (platform::LangId id : langs.History) AddLanguage(box, langs, static_cast<std::int32_t>(id));
  // Counted before the fixed entries go in: two languages in History fill rows 0 and 1, so 1 is
  // returned.
  const int lastRecent = box.count() - 1;
  AddLanguage(box, langs, NeutralLanguage);
  for (const auto& [name, id] : langs.Languages) box.addItem(AnsiToQ(name), static_cast<std::int32_t>(id));
  if (language != NotSet && language != 0 && box.findData(language) < 0) AddLanguage(box, langs, language);
  // A language may be listed twice, as a recent one and by name. findData gives the first match,
  // so the recent row wins.
  box.setCurrentIndex(language == NotSet ? -1 : box.findData(language));
  return lastRecent;
}

TDefLangForm::TDefLangForm(QWidget* parent, TDoc& doc) : TStdDlgForm(parent, 380, 120), doc_(doc) {
  setObjectName(QStringLiteral("DefLangForm"));
  setWindowTitle(QStringLiteral("Default Language"));
  DefLangChkBx = new QCheckBox(QStringLiteral("Associate all new text with the following &language:"), this);
  DefLangChkBx->setObjectName(QStringLiteral("DefLangChkBx"));
  DefLangChkBx->setGeometry(12, 10, 356, 22);
  LangCmbBx = new QComboBox(this);
  LangCmbBx->setObjectName(QStringLiteral("LangCmbBx"));
  LangCmbBx->setGeometry(30, 38, 338, 24);
  DefaultBtn = new QPushButton(QStringLiteral("&Default..."), this);
  DefaultBtn->setObjectName(QStringLiteral("DefaultBtn"));
  DefaultBtn->setAutoDefault(false);
  DefaultBtn->setGeometry(8, height() - 30, 90, 22);
  const std::int32_t language = doc.DefaultLanguage;
  DefLangChkBx->setChecked(language != 0);
  // A document without a default language still gets the user's system language preselected, so
  // checking the box offers a usable entry at once.
  FillLanguageBox(*LangCmbBx, language != 0 ? language : static_cast<std::int32_t>(platform::UserDefaultLanguage()));
  LangCmbBx->setEnabled(language != 0);
  connect(DefLangChkBx, &QCheckBox::toggled, LangCmbBx, &QWidget::setEnabled);
  connect(DefaultBtn, &QPushButton::clicked, this, [this] { Default(); });
}

std::int32_t TDefLangForm::ChosenLanguage() const {
  // The disabled box keeps its current entry, so the check box has to be tested as well as the
  // index.
  if (!DefLangChkBx->isChecked() || LangCmbBx->currentIndex() < 0) return 0;
  return LangCmbBx->currentData().toInt();
}

void TDefLangForm::DlgButtonsClick(QObject* sender) {
  if (sender == Buttons()->Buttons[0]) {
    const std::int32_t language = ChosenLanguage();
    TChangeDefaultLanguageParams params;
    params.Language = language;
    doc_.ExecuteOperation(ocChangeDefaultLanguage, &params);
    // 0 stands for no default language and is kept out of the recent list.
    if (language != 0) GetLangManager().AddToHistory(static_cast<platform::LangId>(language));
  }
  TStdDlgForm::DlgButtonsClick(sender);
}

void TDefLangForm::Default() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (dispatcher == nullptr) return;
  // Taken from the controls, not from the document, so a choice can go to the template before OK
  // is pressed. The lambda holds its own copy of the number.
  const std::int32_t language = ChosenLanguage();
  dispatcher->ChangeDefaultTemplate("Do you want the current default language to become that of your default document template?",
                                    [language](TDoc& templ) {
                                      TChangeDefaultLanguageParams params;
                                      params.Language = language;
                                      templ.ExecuteOperation(ocChangeDefaultLanguage, &params);
                                    });
}

bool RunDefaultLanguageDialog(QWidget* parent, TDoc& doc) {
  TDefLangForm form(parent, doc);
  PlaceDialogWhenShown(&form);
  return form.exec() == mrOk;
}

TLanguageChooserForm::TLanguageChooserForm(QWidget* parent, const char* caption, std::int32_t language)
    : TStdDlgForm(parent, 320, 90) {
  setObjectName(QStringLiteral("LanguageChooserForm"));
  setWindowTitle(AnsiToQ(caption));
  auto* label = new QLabel(QStringLiteral("&Mark selected text as:"), this);
  label->setGeometry(12, 8, 296, 20);
  LangCmbBx = new QComboBox(this);
  LangCmbBx->setObjectName(QStringLiteral("LangCmbBx"));
  LangCmbBx->setGeometry(12, 30, 296, 24);
  label->setBuddy(LangCmbBx);
  FillLanguageBox(*LangCmbBx, language);
}

std::int32_t TLanguageChooserForm::ChosenLanguage() const {
  // Without a current entry currentData() would convert to 0 and pass for a real identifier;
  // NotSet keeps the two apart.
  return LangCmbBx->currentIndex() < 0 ? NotSet : LangCmbBx->currentData().toInt();
}

bool RunLanguageChooser(QWidget* parent, const char* caption, std::int32_t helpContext, std::int32_t& language) {
  TLanguageChooserForm form(parent, caption, language);
  form.SetHelpContext(helpContext);
  PlaceDialogWhenShown(&form);
  // The caller's language is written after both tests pass, so it keeps its value on Cancel or
  // with nothing selected.
  if (form.exec() != mrOk || form.ChosenLanguage() == NotSet) return false;
  language = form.ChosenLanguage();
  return true;
}

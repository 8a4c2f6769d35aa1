// The File commands that reach the file services (templates, export, properties, printing,
// envelopes, favourites) and those whose logic is the shell's own: backups, preview and the
// editing times.
#include <sys/stat.h>

#include <QToolButton>

#include <string>
#include <vector>

#include <cctype>

#include "docmanager/DocDisp.h"
#include "document/Dispatcher.h"
#include "document/Editing.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "foundation/Content.h"
#include "foundation/DateTimeFormats.h"
#include "document/Document.h"
#include "foundation/Options.h"
#include "foundation/ui/NumericEdits.h"
#include "platform/Desktop.h"
#include "resources/CommandIds.h"
#include "resources/ProgramResources.h"
#include "shell/CommandManager.h"
#include "shell/ui/CommandBodies.h"
#include "tests/shell_ui/ShellUiTestSupport.h"
#include "tests/support/QtTestSupport.h"
#include "view/ui/DocForm.h"

namespace {

struct TFileServicesStandIn : IFileServices {
  bool ChooseTemplateFile(const AnsiString& title, AnsiString& name) override {
    calls.push_back("choose " + title);
    // A name is given even though the choice is refused, so a command that looked at the name
    // instead of the result would go on and be caught.
    name = "none.qvt";
    return false;
  }
  void ShowBackupOptions() override { calls.push_back("backup options"); }
  void SaveAsWebPage(TDoc&) override { calls.push_back("web page"); }
  void SaveAsEbook(TDoc&) override { calls.push_back("ebook"); }
  void ShowBatchConversion() override { calls.push_back("batch"); }
  bool EditDocProperties(TDoc&) override {
    calls.push_back("properties");
    return acceptProperties;
  }
  // The margins are written whatever the answer is, so a refused call still hands back a changed
  // setup that the command has to drop. Left and right differ so that swapping them would show.
  bool EditPageSetup(TDoc&, TPageSetup& setup, std::uint8_t& code, TDocRange&) override {
    calls.push_back("page settings");
    setup.MarginLeft = 2000;
    setup.MarginRight = 1000;
    code = 0;
    return acceptPageSetup;
  }
  bool ChooseZipFile(AnsiString& fileName) override {
    // The proposed name is noted before it is replaced: for plain.zip the log reads "zip
    // plain.zip" while the command gets back "/chosen/plain.zip".
    calls.push_back("zip " + fileName);
    fileName = "/chosen/" + fileName;
    return acceptZip;
  }
  bool SaveDocsAsZip(const std::vector<TDoc*>& docs, const AnsiString& fileName) override {
    // The pointers are only borrowed for comparison and stay valid while the documents are open.
    // Each save overwrites the last one.
    zipped = docs;
    zipName = fileName;
    return true;
  }
  void ShowEnvelopes() override { calls.push_back("envelopes"); }
  void ShowOrganizeFavorites() override { calls.push_back("favorites"); }
  std::vector<std::string> calls;
  // With the three answers off, each dialog behaves as cancelled; a test turns on just the one it
  // wants accepted.
  bool acceptProperties = false;
  bool acceptPageSetup = false;
  bool acceptZip = false;
  std::vector<TDoc*> zipped;
  AnsiString zipName;
};

// Notes the path and reports success, so that no file manager starts during the test.
struct TDesktopStandIn : platform::IDesktopServices {
  bool OpenLocalFile(const AnsiString& path) override {
    opened.push_back(path);
    return true;
  }
  std::vector<AnsiString> opened;
};

class FileCommandsMoreTest : public shelluitest::MainFormFixture {
 protected:
  static void SetUpTestSuite() { resources::RegisterProgramResources(); }
  // The members below are initialised before this body runs, so the command bodies are already
  // registered when the document opens. A fatal assertion cannot be used in a constructor, which
  // is why the tests that use doc check it for null first.
  FileCommandsMoreTest() { doc = Open("lo-plain.rtf", "plain.rtf"); }

  TProgramCommandBodies bodies;
  // Has to stay below bodies: members are destroyed in reverse order, so the registration ends
  // before the object it refers to.
  platform::TScopedService<ICommandBodies> bodiesScope{CommandBodiesSlot, bodies};
  TDoc* doc = nullptr;
};

TEST_F(FileCommandsMoreTest, ServiceCommandsAreDisabledWithoutTheServiceAndCallIt) {
  ASSERT_NE(doc, nullptr);
  const struct {
    TCommandId command;
    const char* call;
  } cases[] = {{105, "choose Create Document From Template"},
               {123, "backup options"},
               {125, "choose Choose Document Template"},
               {230, "web page"},
               {231, "ebook"},
               {233, "batch"},
               {202, "zip plain.zip"},
               {225, "zip plain.zip"},  // the one open document's name
               {240, "properties"},
               {260, "page settings"},
               {1200, "envelopes"},
               {1270, "favorites"}};
  for (const auto& c : cases) EXPECT_FALSE(CommandManager().IsEnabled(c.command)) << c.command;
  // New Document stands for the template chooser while the template window is always shown.
  Options()->General.AlwaysShowTemplWnd = true;
  EXPECT_FALSE(CommandManager().IsEnabled(cmNewDocument));
  TFileServicesStandIn files;
  platform::TScopedService<IFileServices> scope(FileServicesSlot, files);
  EXPECT_TRUE(CommandManager().IsEnabled(cmNewDocument));
  CommandManager().Execute(cmNewDocument);
  EXPECT_EQ(files.calls, std::vector<std::string>{"choose Create Document From Template"});
  Options()->General.AlwaysShowTemplWnd = false;
  for (const auto& c : cases) {
    // Emptied for each command, so that the comparison also fails when a command opens a second
    // dialog.
    files.calls.clear();
    ASSERT_TRUE(CommandManager().IsEnabled(c.command)) << c.command;
    CommandManager().Execute(c.command);
    EXPECT_EQ(files.calls, std::vector<std::string>{c.call}) << c.command;
  }
  // Printing has a service of its own.
  struct TPrintStandIn : IPrintServices {
    void PrintDocument(TDoc&) override { ++prints; }
    int prints = 0;
  } printing;
  // The file services are registered by now, yet the command is still disabled: it looks at the
  // print slot alone.
  EXPECT_FALSE(CommandManager().IsEnabled(280));
  platform::TScopedService<IPrintServices> printScope(PrintServicesSlot, printing);
  ASSERT_TRUE(CommandManager().IsEnabled(280));
  CommandManager().Execute(280);
  EXPECT_EQ(printing.prints, 1);
}

TEST(FileServicesTest, AnUnregisteredServiceThrowsAnInternalError) {
  IFileServices plain;
  TDoc doc(true);
  AnsiString name;
  EXPECT_THROW(plain.ChooseTemplateFile("t", name), EServiceNotSetUp);
  EXPECT_THROW(plain.EditDocProperties(doc), EServiceNotSetUp);
  EXPECT_THROW(IPrintServices().PrintDocument(doc), EServiceNotSetUp);
}

TEST_F(FileCommandsMoreTest, CancelledTemplateChoiceCreatesNothingAndEndsThePasswordReuse) {
  ASSERT_NE(doc, nullptr);
  TFileServicesStandIn files;
  platform::TScopedService<IFileServices> scope(FileServicesSlot, files);
  // Filled beforehand, so that the empty fields afterwards come from the command. They are emptied
  // although the choice was cancelled and no document was created.
  dispatcher->EncryptionPasswordCash = {"secret.qve", "obscured"};
  const std::int32_t count = dispatcher->DocCount();
  CommandManager().Execute(cmNewDocumentFromTemplate);
  EXPECT_EQ(dispatcher->DocCount(), count);
  EXPECT_TRUE(dispatcher->EncryptionPasswordCash.FileName.empty());
  EXPECT_TRUE(dispatcher->EncryptionPasswordCash.Password.empty());
}

// Accepted properties also leave the fields that show them to be refreshed at idle.
TEST_F(FileCommandsMoreTest, AcceptedPropertiesMakeTheDocumentNeedSaving) {
  ASSERT_NE(doc, nullptr);
  TFileServicesStandIn files;
  platform::TScopedService<IFileServices> scope(FileServicesSlot, files);
  ASSERT_FALSE(doc->NeedsSaving());
  // Cleared by hand because opening the document may have set it; from here on only the command
  // can turn it on.
  doc->SetFlag(dsPageFieldsStale, false);
  CommandManager().Execute(cmDocumentProperties);
  EXPECT_FALSE(doc->NeedsSaving());  // cancelled
  EXPECT_FALSE(doc->Flag(dsPageFieldsStale));
  files.acceptProperties = true;
  CommandManager().Execute(cmDocumentProperties);
  EXPECT_TRUE(doc->NeedsSaving());
  EXPECT_TRUE(doc->Flag(dsPageFieldsStale));
}

TEST_F(FileCommandsMoreTest, PageSettingsAndOrientationChangeTheCaretsSetup) {
  ASSERT_NE(doc, nullptr);
  TEditingBodiesScope editing;
  TFileServicesStandIn files;
  platform::TScopedService<IFileServices> scope(FileServicesSlot, files);
  TPageSetup before;
  doc->GetCaretPageSetup(before);
  CommandManager().Execute(cmPageSettings);  // cancelled
  TPageSetup after;
  doc->GetCaretPageSetup(after);
  EXPECT_EQ(after.MarginLeft, before.MarginLeft);
  files.acceptPageSetup = true;
  CommandManager().Execute(cmPageSettings);
  doc->GetCaretPageSetup(after);
  EXPECT_EQ(after.MarginLeft, 2000);
  EXPECT_EQ(after.MarginRight, 1000);
  // The orientation turns, with width and height swapped, and turns back.
  CommandManager().Execute(cmChangePageOrientation);
  doc->GetCaretPageSetup(after);
  EXPECT_NE(after.Landscape, before.Landscape);
  // A page 12000 wide and 16000 high becomes 16000 by 12000, and the second turn brings back 12000
  // by 16000.
  EXPECT_EQ(after.PageWidth, before.PageHeight);
  EXPECT_EQ(after.PageHeight, before.PageWidth);
  // The left margin stays on the left: turning the page does not move the margins round with it.
  EXPECT_EQ(after.MarginLeft, 2000);
  CommandManager().Execute(cmChangePageOrientation);
  doc->GetCaretPageSetup(after);
  EXPECT_EQ(after.Landscape, before.Landscape);
  EXPECT_EQ(after.PageWidth, before.PageWidth);
}

TEST_F(FileCommandsMoreTest, SaveAsZipTakesTheTargetOrEveryDocument) {
  ASSERT_NE(doc, nullptr);
  // The document opened last is the active one, so the single save takes this one and leaves doc
  // out.
  TDoc* other = Open("lo-plain.rtf", "other.rtf");
  ASSERT_NE(other, nullptr);
  TFileServicesStandIn files;
  files.acceptZip = true;
  platform::TScopedService<IFileServices> scope(FileServicesSlot, files);
  CommandManager().Execute(cmSaveDocumentAsZip);
  EXPECT_EQ(files.calls, std::vector<std::string>{"zip other.zip"});
  EXPECT_EQ(files.zipped, std::vector<TDoc*>{other});
  EXPECT_EQ(files.zipName, "/chosen/other.zip");
  files.calls.clear();
  CommandManager().Execute(cmSaveAllDocumentsAsZip);
  // With several documents the proposed name is made from their count, here two; the documents are
  // passed on in the order they were opened.
  EXPECT_EQ(files.calls, std::vector<std::string>{"zip 2_Documents.zip"});
  EXPECT_EQ(files.zipped, (std::vector<TDoc*>{doc, other}));
}

TEST_F(FileCommandsMoreTest, ViewBackupsMakesTheFolderAndOpensIt) {
  // Two levels below the home directory, so that a missing parent has to be made as well.
  const std::string folder = home.Dir().File("backups/deeper");
  // The option carries a closing slash, while the path handed to the desktop is expected without
  // it.
  Options()->Settings.BackupFolder = folder + "/";
  TDesktopStandIn desktop;
  platform::TScopedService<platform::IDesktopServices> scope(platform::DesktopServicesSlot, desktop);
  ASSERT_TRUE(CommandManager().IsEnabled(cmViewBackups));
  CommandManager().Execute(cmViewBackups);
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(desktop.opened, std::vector<AnsiString>{folder});
}

// The preview shows at once as it opens, and closing it leaves the window as it found it.
TEST_F(FileCommandsMoreTest, PreviewTogglesBothWaysAndLeavesThePictureItFound) {
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(doc->Window, nullptr);
  testsupport::TQtCanvasBackendScope qtCanvases;
  platform::TWindowSurface& surface = DocFormOf(*doc)->Surface();
  DocFormOf(*doc)->Redraw();
  ASSERT_TRUE(testsupport::ShowsFreshPicture(surface));
  // A deep copy, so that later drawing on the surface cannot change the picture kept for
  // comparison.
  const QImage before = surface.Image().copy();
  const TRect viewRect = DocFormOf(*doc)->ViewRect;
  CommandManager().Execute(cmPrintPreview);
  EXPECT_NE(doc->PreviewMode, 0);
  // There is no Redraw between the command and this check, so the command itself has to bring the
  // picture up to date.
  EXPECT_TRUE(testsupport::ShowsFreshPicture(surface)) << "in preview";
  EXPECT_NE(surface.Image(), before);
  CommandManager().Execute(cmPrintPreview);
  EXPECT_EQ(doc->PreviewMode, 0);
  EXPECT_TRUE(testsupport::ShowsFreshPicture(surface)) << "after preview";
  // The scroll bars and rulers are those of the view again.
  EXPECT_EQ(DocFormOf(*doc)->ViewRect, viewRect);
  EXPECT_EQ(surface.Image(), before);
}

// The preview shows its print button where the view buttons were; it prints the document.
TEST_F(FileCommandsMoreTest, ThePreviewsPrintButtonPrints) {
  ASSERT_NE(doc, nullptr);
  struct TPrintStandIn : IPrintServices {
    // Keeps the document and not just a count, so the test can tell that the button prints the one
    // in its own window.
    void PrintDocument(TDoc& printed) override { docs.push_back(&printed); }
    std::vector<TDoc*> docs;
  } printing;
  platform::TScopedService<IPrintServices> printScope(PrintServicesSlot, printing);
  TDocForm& window = *DocFormOf(*doc);
  window.resize(400, 300);
  // Called directly, so that the layout does not wait for a resize event, which Qt holds back
  // while a widget is not shown.
  window.ArrangeControls();
  // isHidden tells whether the widget itself was hidden, so unlike isVisible it gives a usable
  // answer even when the window is not on screen.
  EXPECT_TRUE(window.PreviewPrintBtn().parentWidget()->isHidden());
  CommandManager().Execute(cmPrintPreview);
  ASSERT_NE(doc->PreviewMode, 0);
  EXPECT_TRUE(window.ViewPanel().isHidden());
  QWidget& panel = *window.PreviewPrintBtn().parentWidget();
  EXPECT_FALSE(panel.isHidden());
  // At a width of 400 the panel starts at 384 and fills the top right corner; the vertical scroll
  // bar then begins right below it, at 16.
  EXPECT_EQ(panel.geometry(), QRect(window.width() - 16, 0, 16, 16));
  EXPECT_EQ(window.VerScrlBar95().geometry().top(), 16);
  window.PreviewPrintBtn().click();
  EXPECT_EQ(printing.docs, std::vector<TDoc*>{doc});
  CommandManager().Execute(cmPrintPreview);
  EXPECT_TRUE(panel.isHidden());
  EXPECT_FALSE(window.ViewPanel().isHidden());
}

TEST_F(FileCommandsMoreTest, ResettingEditingTimesForOneOrAllDocuments) {
  ASSERT_NE(doc, nullptr);
  TWritingDataList& times = dispatcher->EditingTimes();
  times.Set(doc->FileName, {});
  // An entry for a file that is not open: resetting one document must keep it, resetting all must
  // remove it.
  times.Set("/elsewhere/other.rtf", {});
  doc->EditingTime = 5000;
  doc->TypingCount = 12;
  ASSERT_TRUE(CommandManager().IsEnabled(cmResetWritingData));
  CommandManager().Execute(cmResetWritingData);
  EXPECT_EQ(doc->EditingTime, 0);
  EXPECT_EQ(doc->TypingCount, 0);
  EXPECT_EQ(times.Find(doc->FileName), nullptr);
  EXPECT_NE(times.Find("/elsewhere/other.rtf"), nullptr);
  // A document without an entry: only its counters.
  doc->EditingTime = 7;
  CommandManager().Execute(cmResetWritingData);
  EXPECT_EQ(doc->EditingTime, 0);
  // The entry left is the one for the other file; a reset without an entry neither adds nor
  // removes any.
  EXPECT_EQ(times.Items.size(), 1u);
  doc->EditingTime = 9;
  CommandManager().Execute(cmResetAllWritingData);
  EXPECT_EQ(doc->EditingTime, 0);
  EXPECT_TRUE(times.Items.empty());
}

// Dates that update themselves go in as DATE and TIME fields whose picture is the format.
TEST_F(FileCommandsMoreTest, DateAndTimeAsFieldsCarryTheirPictureAndLetterCase) {
  ASSERT_NE(doc, nullptr);
  std::vector<std::pair<int, std::string>> fields;
  RegisterOperationBody(ocInsertField, [&](TDoc&, const TOpParams* p, TOperationBodyResult&) {
    const auto& params = static_cast<const TInsertFieldParams&>(*p);
    fields.emplace_back(params.FieldType, params.Arguments != nullptr ? *params.Arguments : "<none>");
  });
  TLangDateTimeFormatInfo& formats = DateTimeFormatInfo().GetLanguageInfo(doc->GetTypingLanguage());
  const std::vector<AnsiString> saved = formats.Overrides;
  // The list is indexed by format number, so it needs one place more than the higher number: for 3
  // and 5 it gets six.
  formats.Overrides.resize(static_cast<std::size_t>(std::max(formats.DefDateFmt, formats.DefTimeFmt)) + 1);
  formats.Overrides[static_cast<std::size_t>(formats.DefDateFmt)] = "d \"MMMM\" yyyy";
  formats.Overrides[static_cast<std::size_t>(formats.DefTimeFmt)] = "h:mm tt";
  Options()->UpdDtTm = true;
  Options()->LastUsedDateTimeCaseFormat = 0;
  CommandManager().Execute(cmInsertCurrentDate);
  Options()->LastUsedDateTimeCaseFormat = 3;
  CommandManager().Execute(cmInsertCurrentTime);
  Options()->UpdDtTm = false;
  Options()->LastUsedDateTimeCaseFormat = 0;
  formats.Overrides = saved;
  // The recorder refers to the local list, so it must be taken out before the test ends.
  RegisterOperationBody(ocInsertField, nullptr);
  // The picture stands in quotes, so the format's own quotes are escaped, and tt turns into AM/PM.
  // Letter case 0 adds no switch, while 3 adds FirstCap.
  EXPECT_EQ(fields, (std::vector<std::pair<int, std::string>>{{31, "\\@ \"d \\\"MMMM\\\" yyyy\""},
                                                              {32, "\\@ \"h:mm AM/PM\" \\* FirstCap"}}));
}

TEST_F(FileCommandsMoreTest, DateAsTextTakesTheLetterCase) {
  ASSERT_NE(doc, nullptr);
  TEditingBodiesScope editing;
  TLangDateTimeFormatInfo& formats = DateTimeFormatInfo().GetLanguageInfo(doc->GetTypingLanguage());
  const std::vector<AnsiString> saved = formats.Overrides;
  formats.Overrides.resize(static_cast<std::size_t>(formats.DefDateFmt) + 1);
  // The quoted word is literal and in small letters, which is what tells the last two letter cases
  // apart: one leaves "of" and the other makes it "Of".
  formats.Overrides[static_cast<std::size_t>(formats.DefDateFmt)] = "dddd 'of' MMMM";
  const auto inserted = [&](int letterCase) {
    Options()->LastUsedDateTimeCaseFormat = letterCase;
    doc->SetCaret(0, 0, 0, 4);
    const std::int32_t before = doc->Par(0)->CharCount();
    CommandManager().Execute(cmInsertCurrentDate);
    const TPar* par = doc->Par(0);
    // The date goes in at the start of the paragraph, so its length is the growth: from 20
    // characters to 34, the first 14 are the date. The text is copied out before the undo changes
    // the paragraph again.
    std::string text(reinterpret_cast<const char*>(par->PlainText.Data()),
                     static_cast<std::size_t>(par->CharCount() - before));
    CommandManager().Execute(cmUndo);  // undo
    return text;
  };
  const std::string upper = inserted(1);
  const std::string lower = inserted(2);
  const std::string first = inserted(3);
  const std::string words = inserted(4);
  Options()->LastUsedDateTimeCaseFormat = 0;
  formats.Overrides = saved;
  // An empty text would pass both searches below without proving anything.
  ASSERT_GT(upper.size(), 4u);
  EXPECT_EQ(upper.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << upper;
  EXPECT_EQ(lower.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << lower;
  // First letter capital against every word capitalised; the blanks are nonbreaking.
  const std::string gap(1, static_cast<char>(pcNoBreakSpace));
  EXPECT_NE(first.find(gap + "of" + gap), std::string::npos) << testing::PrintToString(first);
  EXPECT_NE(words.find(gap + "Of" + gap), std::string::npos) << testing::PrintToString(words);
  // The cast is needed because isupper is undefined for negative values, which a plain char may
  // hold.
  EXPECT_TRUE(std::isupper(static_cast<unsigned char>(first[0])));
}

}  // namespace

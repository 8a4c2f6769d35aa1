// Text conversions rewrite the selected characters in place: case by kind, the keys of one
// keyboard layout read in another, never the paragraph mark, one Undo for all.
#include "document/TextConversions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/Paragraph.h"
#include "foundation/KeyboardLayouts.h"
#include "foundation/Options.h"
#include "platform/Dialogs.h"
#include "platform/Keyboard.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/RecordingPresenter.h"

namespace {

using namespace editingtest;

class TextConversions : public EditingTest {
 protected:
  static void Convert(TDoc& doc, std::uint8_t kind, std::uint8_t layoutChoice = 0) {
    TConvertTextParams params;
    params.Fragment = &doc.Selection;
    params.Kind = kind;
    params.Flags = 2;
    params.LayoutChoice = layoutChoice;
    doc.ExecuteOperation(ocConvertText, &params);
  }
  static std::string Text(TDoc& doc, std::int32_t par) {
    std::string text = Texts(doc)[static_cast<std::size_t>(par)];
    return text.substr(0, text.size() - 1);  // without the mark
  }
  // Runs one conversion on a fresh one-paragraph document; the selection ends before the paragraph
  // mark.
  static std::string Converted(const std::string& text, std::uint8_t kind) {
    auto doc = NewDoc({text});
    doc->SetSelection(0, 0, 0, static_cast<std::int32_t>(text.size()), 0);
    Convert(*doc, kind);
    return Text(*doc, 0);
  }
};

// Sentence and heading case keep a word in capitals as long as other words have small letters:
// WORLD, NASA and QUICK stay, while iS and fOX are evened out. When the whole text is in capitals,
// its words are lowered like ordinary ones. Sentence case also looks past an opening quote for its
// first letter.
TEST_F(TextConversions, EachKindChangesTheLettersItShould) {
  const struct {
    const char* Text;
    std::uint8_t Kind;
    const char* Result;
  } cases[] = {
      {"Mixed Case 42!", ckUpperCase, "MIXED CASE 42!"},
      {"Mixed Case 42!", ckLowerCase, "mixed case 42!"},
      {"Mixed Case 42!", ckInvertCase, "mIXED cASE 42!"},
      {"hello WORLD. this iS NASA", ckSentenceCase, "Hello WORLD. This is NASA"},
      {"THE WHOLE SENTENCE SHOUTS.", ckSentenceCase, "The whole sentence shouts."},
      {"\"quoted start\" here", ckSentenceCase, "\"Quoted start\" here"},
      {"the QUICK brown fOX", ckHeadingCase, "The QUICK Brown Fox"},
      {"THE QUICK FOX", ckHeadingCase, "The Quick Fox"},
      {"caf\xE9 \xE9t\xE9", ckUpperCase, "CAF\xC9 \xC9T\xC9"},
  };
  // Kind is a byte and would print as a character without the cast.
  for (const auto& c : cases) EXPECT_EQ(Converted(c.Text, c.Kind), c.Result) << c.Text << " kind " << int(c.Kind);
}

// The selection runs to offset 0 of the second paragraph, so it takes in the first mark and no
// letter of "second". Losing the mark would join the two paragraphs, which the count of 2 rules
// out.
TEST_F(TextConversions, TheMarkAndTheNextParagraphStayAndOneUndoRestores) {
  auto doc = NewDoc({"first", "second"});
  const std::vector<std::string> before = Snapshot(*doc);
  doc->SetSelection(0, 0, 1, 0, 0);
  const TDocRange selected = doc->Selection.First();
  Convert(*doc, ckUpperCase);
  EXPECT_EQ(Text(*doc, 0), "FIRST");
  EXPECT_EQ(Text(*doc, 1), "second");
  EXPECT_EQ(doc->ParCount(), 2);
  // The selection is given back.
  ASSERT_TRUE(doc->HasSelection());
  EXPECT_EQ(doc->Selection.First().End.Par, selected.End.Par);
  EXPECT_EQ(doc->Selection.First().End.Offset, selected.End.Offset);
  doc->Undo(true);
  EXPECT_EQ(Snapshot(*doc), before);
}

// Offsets count characters and not tags: 0 to 6 covers the six letters, 2 is the bold c and 4 the
// e after bold ends. Replacing the text by one plain run would lose the change at those places.
TEST_F(TextConversions, FormattingInsideTheSelectionIsKept) {
  auto doc = NewDoc();
  testsupport::ContentBuilder b;
  b.Text("ab");
  b.Tag(cfBold, 1);
  b.Text("cd");
  b.Tag(cfBold, 0);
  b.Text("ef");
  b.ParEnd();
  doc->Par(0)->SetContent(std::move(b.bytes));
  doc->SetSelection(0, 0, 0, 6, 0);
  Convert(*doc, ckUpperCase);
  EXPECT_EQ(Text(*doc, 0), "ABCDEF");
  TCharFormat format;
  doc->Par(0)->GetCharFormatAt(2, format);
  EXPECT_EQ(format.Bold, 1);
  doc->Par(0)->GetCharFormatAt(4, format);
  EXPECT_EQ(format.Bold, 0);
}

// Offset 5 lies inside "two", which spans 4 to 7. The caret stays there and no selection is left
// behind.
TEST_F(TextConversions, WithoutSelectionTheWordAtTheCaretIsConverted) {
  auto doc = NewDoc({"one two three"});
  Caret(*doc, 0, 5);
  Convert(*doc, ckUpperCase);
  EXPECT_EQ(Text(*doc, 0), "one TWO three");
  EXPECT_EQ(doc->Caret.Offset, 5);
  EXPECT_FALSE(doc->HasSelection());

  testsupport::TRecordingPresenter presenter;
  platform::TScopedService scoped(platform::MessageDialogPresenterSlot, presenter);
  // The option is reached through a shared object, so it is set back right after the one call that
  // needs it off. With it off, a missing selection leads to a message and unchanged text.
  Options()->Edit.FmtWithoutSel = false;
  Convert(*doc, ckLowerCase);
  Options()->Edit.FmtWithoutSel = true;
  EXPECT_EQ(Text(*doc, 0), "one TWO three");
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0],
            "The \"lower case\" operation can only be applied to a selection of text.\rMake a selection and try again.");
}

// Stands in for the desktop's keyboard settings: a test sets Layouts and Active, and both queries
// report success.
class FixedKeyboard : public platform::IKeyboardDesktop {
 public:
  std::vector<platform::TXkbLayoutName> Layouts;
  int Active = 0;
  bool InstalledLayouts(std::vector<platform::TXkbLayoutName>& layouts) override {
    layouts = Layouts;
    return true;
  }
  bool ActiveLayoutIndex(int& index) override {
    index = Active;
    return true;
  }
};

// The keyboard scope is a member, so it is in place before SetUp creates the layout manager and
// stays until after TearDown frees it. Layouts is still empty at SetUp; the tests fill it later,
// so a conversion has to see the list as it stands when it runs.
class LayoutConversion : public TextConversions {
 protected:
  void SetUp() override { CreateLayoutManager(); }
  void TearDown() override { FreeLayoutManager(); }
  FixedKeyboard keyboard;
  platform::TScopedService<platform::IKeyboardDesktop> keyboardScope{platform::KeyboardDesktopSlot, keyboard};
};

TEST_F(LayoutConversion, RussianKeysTypedForEnglishBecomeEnglishAndEnglishIsActive) {
  keyboard.Layouts = {{"us", ""}, {"ru", ""}};
  keyboard.Active = 1;
  // "privet" in Windows-1251, typed on the keys g h b d t n.
  auto doc = NewDoc({"\xEF\xF0\xE8\xE2\xE5\xF2!"});
  // Seven characters: six letters and the "!", which comes out unchanged.
  doc->SetSelection(0, 0, 0, 7, 0);
  Convert(*doc, ckKeyboardLayouts);
  EXPECT_EQ(Text(*doc, 0), "ghbdtn!");
  // The target layout also becomes the active one, so typing goes on in it.
  EXPECT_EQ(LayoutManager()->ActiveIndex, 0);
  TCharFormat format;
  doc->Par(0)->GetCharFormatAt(3, format);
  EXPECT_EQ(format.Language, 0x0409);
  doc->Undo(true);
  EXPECT_EQ(Text(*doc, 0), "\xEF\xF0\xE8\xE2\xE5\xF2!");
}

TEST_F(LayoutConversion, OneLayoutIsNotEnoughAndACancelledChoiceChangesNothing) {
  testsupport::TRecordingPresenter presenter;
  platform::TScopedService scoped(platform::MessageDialogPresenterSlot, presenter);
  keyboard.Layouts = {{"us", ""}};
  auto doc = NewDoc({"text"});
  doc->SetSelection(0, 0, 0, 4, 0);
  Convert(*doc, ckKeyboardLayouts);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0],
            "The \"convert between keyboard layouts\" operation requires at least two keyboard layouts to be installed.");
  EXPECT_FALSE(doc->CanUndo());

  // Records the proposed pair and returns false, which stands for a cancelled choice.
  struct : IKeyLayoutChooser {
    bool ChooseKeyLayouts(std::int32_t& source, std::int32_t& target) override {
      proposed = {source, target};
      return false;
    }
    std::pair<std::int32_t, std::int32_t> proposed{-1, -1};
  } cancel;
  platform::TScopedService chooser(KeyLayoutChooserSlot, static_cast<IKeyLayoutChooser&>(cancel));
  keyboard.Layouts = {{"us", ""}, {"de", ""}, {"ru", ""}};
  keyboard.Active = 0;
  Convert(*doc, ckKeyboardLayouts, 1);
  // The active layout is proposed as the source and index 2, ru, as the target, not its neighbour
  // de.
  EXPECT_EQ(cancel.proposed, (std::pair<std::int32_t, std::int32_t>{0, 2}));
  EXPECT_EQ(Text(*doc, 0), "text");
  EXPECT_FALSE(doc->CanUndo());
}

}  // namespace

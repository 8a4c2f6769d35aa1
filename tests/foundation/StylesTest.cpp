#include "foundation/Styles.h"

#include <gtest/gtest.h>

#include <deque>

#include "foundation/MessageBox.h"
#include "foundation/SharedManagers.h"
#include "platform/Dialogs.h"
#include "tests/support/ProcessTestSupport.h"

namespace {

// Answers the boxes in turn and remembers their texts and buttons.
class TScriptedPresenter : public platform::IMessageDialogPresenter {
 public:
  // An empty queue is allowed: it suits tests that expect no box, since a box that does appear is
  // cancelled and its text recorded.
  explicit TScriptedPresenter(std::deque<std::uint16_t> answers) : answers_(std::move(answers)) {}
  platform::TMessageDialogAnswer ShowMessageDialog(const platform::TMessageDialogDescription& d) override {
    texts.push_back(d.Text);
    last = d;
    platform::TMessageDialogAnswer a;
    // Once the script has run out, further boxes are cancelled, so an unplanned question shows up
    // as a refused operation.
    a.ModalResult = answers_.empty() ? mrCancel : answers_.front();
    if (!answers_.empty()) answers_.pop_front();
    // The answer also carries the button's position. If no button has the chosen result, Button
    // keeps its initial value.
    for (std::size_t i = 0; i < d.Buttons.size(); ++i)
      if (d.Buttons[i].ModalResult == a.ModalResult) a.Button = static_cast<int>(i);
    return a;
  }
  void ShowPlainMessage(const AnsiString& text, const AnsiString&) override { texts.push_back(text); }
  std::vector<AnsiString> texts;
  // Holds only the latest description, so a check of its buttons speaks for the last box shown.
  platform::TMessageDialogDescription last;

 private:
  std::deque<std::uint16_t> answers_;
};

class StylesTest : public testing::Test {
 protected:

  // A style named name, based on basedOn, appended to list.
  static TStyle& AddStyle(TStyleList& list, const AnsiString& name, std::int32_t basedOn = -1,
                          std::int32_t next = -1) {
    // The reference must outlive later additions: some tests change or query a style after adding
    // others. Items holds pointers, so growing the list does not move the styles.
    TStyle& s = list.AddNew();
    s.Name = name;
    s.DisplayName = name;
    // Stored without a check, so a test may name an index that is added later, or one that never
    // exists.
    s.BasedOn = basedOn;
    s.NextStyle = next;
    return s;
  }

  static std::vector<AnsiString> Names(const TStyleList& list) {
    std::vector<AnsiString> r;
    for (const auto& s : list.Items) r.push_back(s->Name);
    return r;
  }
};

}  // namespace

TEST_F(StylesTest, NewStyleAndCopy) {
  TStyleList list;
  TStyle& s = list.AddNew();
  // A style knows its list; the index fields use -1 for no reference.
  EXPECT_EQ(s.List, &list);
  EXPECT_EQ(s.SourceNumber, -1);
  EXPECT_EQ(s.BuiltInIndex, -1);
  EXPECT_EQ(s.BasedOn, -1);
  EXPECT_EQ(s.NextStyle, -1);
  EXPECT_EQ(s.CharStyleNumber, -1);
  EXPECT_EQ(s.HotKey, 0);
  EXPECT_TRUE(IsCharFormatUnset(s.CharFormat));
  // Unlike the indents, which start as NotSet, the list number starts at 0, and HasList takes that
  // as no list.
  EXPECT_EQ(s.ParFormat.List, 0);
  EXPECT_EQ(s.ParFormat.LeftIndent, NotSet);
  EXPECT_EQ(s.ParFormat.ParStyle, 0);
  EXPECT_FALSE(s.HasList());

  s.Name = "Quote";
  s.SourceNumber = 7;
  s.HotKey = 0x4031;
  s.CharFormat.Italic = 1;
  TStyleList other;
  // The copy is told its new owner at creation, and Add returns the index it got, here 0.
  std::int32_t i = other.Add(TStyle::CreateCopy(&other, s));
  AddStyle(other, "x");
  const TStyle& c = other[i];
  EXPECT_EQ(c.Name, "Quote");
  EXPECT_EQ(c.SourceNumber, -1);  // not copied
  EXPECT_EQ(c.CharFormat.Italic, 1);
  EXPECT_EQ(c.List, &other);
  EXPECT_TRUE(other.IsHotKeyUsed(0x4031));
  // The style "x" has hot key 0, yet 0 is not reported as used, because it means that no key is
  // assigned.
  EXPECT_FALSE(other.IsHotKeyUsed(0));
  EXPECT_EQ(other.IndexOfHotKey(0x4031), 0);
  // ParStyle repeats the style's own position in the list, so the second style holds 1.
  EXPECT_EQ(other[1].ParFormat.ParStyle, 1);
}

TEST_F(StylesTest, IdentifiesBuiltInNames) {
  TStyleList list;
  AddStyle(list, "heading 1");
  AddStyle(list, "TOC TITLE");
  AddStyle(list, "My Style");
  AddStyle(list, "Normal");
  IdentifyBuiltInStyles(list);
  // Matching ignores case, and a match rewrites both names to the built-in spelling.
  EXPECT_EQ(list[0].BuiltInIndex, 1);
  EXPECT_EQ(list[0].Name, "Heading 1");
  EXPECT_EQ(list[0].DisplayName, "Heading 1");
  // Outline levels count from 0, so Heading 1 has level 0. Identification sets it here, as
  // AddStyle gave none.
  EXPECT_EQ(list[0].ParFormat.OutlineLevel, 0);
  EXPECT_TRUE(list[0].IsHeading());
  EXPECT_TRUE(list[0].HasLowerCaseFileName());
  EXPECT_EQ(list[1].BuiltInIndex, bsTocTitle);
  EXPECT_EQ(list[1].Name, "TOC Title");
  EXPECT_EQ(list[2].BuiltInIndex, -1);
  EXPECT_EQ(list[2].DisplayName, "My Style");
  EXPECT_EQ(list[3].BuiltInIndex, 0);
  EXPECT_FALSE(list[3].HasLowerCaseFileName());
  EXPECT_EQ(list.IndexOfBuiltIn(1), 0);
  EXPECT_EQ(list.IndexOfBuiltIn(5), -1);

  // A renamed style loses its built-in index; a disabled manager changes nothing.
  list[0].Name = "Chapter";
  TStyleManager manager(0);
  manager.Disabled = 1;
  manager.IdentifyBuiltInStyles(list);
  // The name is already "Chapter", so the old index 1 shows that the disabled manager did not look
  // at the list.
  EXPECT_EQ(list[0].BuiltInIndex, 1);
  manager.Disabled = 0;
  manager.IdentifyBuiltInStyles(list);
  EXPECT_EQ(list[0].BuiltInIndex, -1);
  // For a style that is not built in, the display name follows the name.
  EXPECT_EQ(list[0].DisplayName, "Chapter");

  struct Case {
    int index;
    bool lower;
  };
  // The name stays "Chapter" throughout, so the result depends on the index alone. The cases sit
  // on the edges: 28 is out and 29 in, 45 out, 46 in and 47 out.
  for (Case c : {Case{1, true}, Case{29, true}, Case{46, true}, Case{28, false}, Case{45, false},
                 Case{47, false}, Case{0, false}, Case{-1, false}}) {
    list[0].BuiltInIndex = c.index;
    EXPECT_EQ(list[0].HasLowerCaseFileName(), c.lower) << c.index;
  }
}

TEST_F(StylesTest, LookupsAndWalks) {
  // The tree by index: 0 is the base of 1 and 3, 1 of 2, and 2 of 5. Style 4 stands alone.
  TStyleList list;
  AddStyle(list, "Normal");
  AddStyle(list, "A", 0);
  AddStyle(list, "B", 1);
  AddStyle(list, "C", 0);
  AddStyle(list, "a");  // the same name again: found from the back
  AddStyle(list, "D", 2);
  // Case is ignored, so both 1 and 4 match, and the later one wins.
  EXPECT_EQ(list.IndexOfName("A"), 4);
  EXPECT_EQ(list.IndexOfName("normal"), 0);
  EXPECT_EQ(list.IndexOfName("Nope"), -1);
  EXPECT_EQ(list.IndexOfDisplayName("c"), 3);

  std::vector<std::int32_t> v;
  list.GetBaseChain(5, v);
  // The nearest base comes first, and the starting style is not part of its own chain.
  EXPECT_EQ(v, (std::vector<std::int32_t>{2, 1, 0}));
  v.clear();
  list.GetDerivedStyles(0, v, false);
  // With false only direct children are listed; 2 and 5 are derived through others and stay out.
  EXPECT_EQ(v, (std::vector<std::int32_t>{1, 3}));
  v.clear();
  list.GetDerivedStyles(0, v, true);
  // With true each child is followed at once by its own descendants: 1, then 2 and 5 below it,
  // then 3.
  EXPECT_EQ(v, (std::vector<std::int32_t>{1, 2, 5, 3}));

  // Loops and dangling bases from a damaged file end the walks.
  list[0].BasedOn = 5;
  v.clear();
  list.GetBaseChain(5, v);
  // Style 0 now leads back to 5, where the walk began, so it stops there and gives the same chain
  // as before the loop.
  EXPECT_EQ(v, (std::vector<std::int32_t>{2, 1, 0}));
  v.clear();
  list.GetDerivedStyles(0, v, true);
  // Style 0 is now also derived from 5, but the walk does not list its own starting point.
  EXPECT_EQ(v, (std::vector<std::int32_t>{1, 2, 5, 3}));
  list[3].BasedOn = 99;
  v.clear();
  list.GetBaseChain(3, v);
  // 99 is outside the six styles, so it is not put in the chain.
  EXPECT_TRUE(v.empty());

  list[2].ParFormat.List = 7;
  list[2].ParFormat.ListLevel = 1;
  list[5].ParFormat.List = 7;
  list[5].ParFormat.ListLevel = 1;
  // Styles 2 and 5 share list 7, level 1. Here the first match wins, the reverse of the search by
  // name.
  EXPECT_EQ(list.IndexOfListLevel(7, 1), 2);
  EXPECT_EQ(list.IndexOfListLevel(7, 2), -1);

  // The vector starts with an old entry to prove that it is replaced: six names come back, not
  // seven.
  std::vector<std::pair<AnsiString, std::int32_t>> names{{"old", 9}};
  list.GetDisplayNames(names);
  ASSERT_EQ(names.size(), 6u);
  EXPECT_EQ(names[3], (std::pair<AnsiString, std::int32_t>{"C", 3}));
}

TEST_F(StylesTest, DeleteRenumbersReferences) {
  // Two rules meet here: a reference to the deleted style is redirected, and a reference to a
  // later style drops by one because that style moves down.
  TStyleList list;
  AddStyle(list, "Normal", -1, 0);   // 0
  AddStyle(list, "S1", 0, 1);        // 1
  AddStyle(list, "S2", 1, 4);        // 2
  AddStyle(list, "S3", 2, 0);        // 3 - deleted
  AddStyle(list, "S4", 3, 3);        // 4: based on and followed by the deleted style
  AddStyle(list, "S5", 4, 3);        // 5
  list.Delete(3);
  EXPECT_EQ(Names(list), (std::vector<AnsiString>{"Normal", "S1", "S2", "S4", "S5"}));
  EXPECT_EQ(list[3].BasedOn, 2);     // took the deleted style's base
  EXPECT_EQ(list[3].NextStyle, 0);   // followed the deleted style: Normal
  // S5 was based on S4 at index 4, which is now index 3.
  EXPECT_EQ(list[4].BasedOn, 3);     // lowered
  EXPECT_EQ(list[4].NextStyle, 0);
  EXPECT_EQ(list[2].NextStyle, 3);   // lowered
  // ParStyle must be renumbered too, or S4 and S5 would still claim their old positions.
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list[i].ParFormat.ParStyle, i);

  // Deleting style 0: a NextStyle of 0 points to the style itself.
  list.Delete(0);
  EXPECT_EQ(list[0].Name, "S1");
  // S1 takes over the base of Normal, which had none.
  EXPECT_EQ(list[0].BasedOn, -1);
  EXPECT_EQ(list[0].NextStyle, 0);   // was itself (1), now 0
  // S4 sits at index 2 after both deletions. Leaving its 0 alone would make it followed by S1,
  // which has moved into that place.
  EXPECT_EQ(list[2].NextStyle, 2);   // S4 followed Normal
  EXPECT_EQ(list[3].NextStyle, 3);

  // A base after the deleted style, taken over by its derived styles, is lowered too.
  TStyleList l2;
  AddStyle(l2, "Normal");
  AddStyle(l2, "X", 3);   // 1 - deleted, based on 3
  AddStyle(l2, "Y", 1);   // 2
  AddStyle(l2, "Z");      // 3
  l2.Delete(1);
  EXPECT_EQ(l2[1].Name, "Y");
  // Y was based on X, so it takes X's base 3. Z then moves from 3 to 2, and an unlowered 3 would
  // point past the end of the remaining three styles.
  EXPECT_EQ(l2[1].BasedOn, 2);
  EXPECT_EQ(l2[2].Name, "Z");
}

TEST_F(StylesTest, EffectiveFormatsInheritAlongTheChain) {
  TStyleList list;
  TStyle& base = AddStyle(list, "Base");
  base.ParFormat.FirstIndent = -360;
  base.ParFormat.LeftIndent = 360;
  base.CharFormat.Bold = 1;
  base.CharFormat.FontSize = 24;
  base.ParFormat.SpaceAfter = 120;
  base.ParFormat.OutlineLevel = 2;
  TStyle& derived = AddStyle(list, "Derived", 0);
  derived.ParFormat.LeftIndent = 720;
  derived.CharFormat.FontSize = 28;
  derived.CharFormat.Language = 0x407;

  TCharFormat cf;
  TParFormat pf;
  // With no flags, values that the chain leaves unset are mostly filled with defaults. A style's
  // own value wins over its base's.
  derived.GetEffectiveFormats(&cf, &pf, 0);
  EXPECT_EQ(pf.FirstIndent, -360);
  // The inherited first indent is negative, so the derived left indent of 720 does not simply
  // replace the base's 360: the result is 360 more, 1080.
  EXPECT_EQ(pf.LeftIndent, 1080);
  EXPECT_EQ(cf.Bold, 1);
  EXPECT_EQ(cf.FontSize, 28);
  EXPECT_EQ(cf.Font, DefaultCharFormat.Font);
  // The style sets a language, but it is withheld unless efKeepLanguage is given.
  EXPECT_EQ(cf.Language, NotSet);
  EXPECT_EQ(pf.SpaceAfter, 120);
  EXPECT_EQ(pf.WidowControl, 0);
  // InTable stays NotSet even without efUnset, unlike WidowControl, which becomes 0.
  EXPECT_EQ(pf.InTable, NotSet);
  EXPECT_EQ(pf.OutlineLevel, 9);  // not inherited; unset becomes body text
  EXPECT_EQ(pf.ListLevel, 0);
  EXPECT_EQ(pf.ParStyle, 1);

  // Either output may be null when only the other is wanted. efUnset keeps NotSet for what no
  // style in the chain sets, so a caller can tell it from a default.
  derived.GetEffectiveFormats(&cf, nullptr, efUnset | efKeepLanguage);
  EXPECT_EQ(cf.Language, 0x407);
  EXPECT_EQ(cf.Font, NotSet);
  derived.GetEffectiveFormats(nullptr, &pf, efUnset);
  EXPECT_EQ(pf.OutlineLevel, NotSet);
  EXPECT_EQ(pf.ListLevel, NotSet);
  EXPECT_EQ(pf.LineSpacing, NotSet);

  // Only the first indent set: the left indent moves so that the first line keeps its place.
  struct Case {
    // F and L are the base's first and left indent, f and l those of the derived style.
    std::int32_t F, L, f, l;
    std::int32_t wantF, wantL;
  };
  // Traced for the second case: the base's first line starts at 360 - 360 = 0, so L becomes 0; f
  // is -100, so L rises to 0 + 100 = 100 and the first line still starts at 0. In the third, F is
  // positive and is not added: 360 + 200 = 560. In the last, L is NotSet and no arithmetic may
  // touch it.
  for (Case c : {Case{-360, 360, 200, NotSet, 200, 0},       // L + F, then F := f
                 Case{-360, 360, -100, NotSet, -100, 100},   // then L - f
                 Case{100, 360, -200, NotSet, -200, 560},
                 Case{100, 360, NotSet, 720, 100, 720},       // F positive: L := l
                 Case{-360, 360, 50, 50, 50, 50},             // both set
                 Case{NotSet, NotSet, -100, NotSet, -100, NotSet}}) {
    TStyleList l;
    TStyle& b = AddStyle(l, "B");
    b.ParFormat.FirstIndent = c.F;
    b.ParFormat.LeftIndent = c.L;
    TStyle& d = AddStyle(l, "D", 0);
    d.ParFormat.FirstIndent = c.f;
    d.ParFormat.LeftIndent = c.l;
    d.GetEffectiveFormats(nullptr, &pf, efUnset);
    EXPECT_EQ(pf.FirstIndent, c.wantF) << c.F << " " << c.L << " " << c.f << " " << c.l;
    EXPECT_EQ(pf.LeftIndent, c.wantL) << c.F << " " << c.L << " " << c.f << " " << c.l;
  }

  // A loop of bases from a damaged file ends.
  base.BasedOn = 1;
  derived.GetEffectiveFormats(&cf, &pf, 0);
  // Base now rests on Derived. The result is unchanged, so no style is applied a second time on
  // the way round.
  EXPECT_EQ(pf.LeftIndent, 1080);
}

TEST_F(StylesTest, ListIndentsComeFromTheListLevel) {
  TStyleList list;
  TStyle& s = AddStyle(list, "Numbered");
  s.ParFormat.List = 5;
  s.ParFormat.ListLevel = 2;
  s.ParFormat.LeftIndent = 100;
  struct : IStyleServices {
    bool ListLevelIndents(const TDoc*, std::int32_t list, std::int32_t level, std::int32_t& f,
                          std::int32_t& l) override {
      // False tells the caller that there are no indents for this list.
      if (list != 5) return false;
      f = -360;
      l = 720 * (level + 1);
      return true;
    }
  } services;
  // The slot holds the local service until the scope ends. It is declared after services, so it is
  // destroyed first and the slot does not outlive the object.
  platform::TScopedService scoped(StyleServicesSlot, services);
  TParFormat pf;
  s.GetEffectiveFormats(nullptr, &pf, 0);
  // Without the flag the style's own 100 counts, although the style belongs to a list.
  EXPECT_EQ(pf.LeftIndent, 100);
  EXPECT_EQ(pf.List, 5);
  EXPECT_EQ(pf.ListLevel, 2);
  s.GetEffectiveFormats(nullptr, &pf, efListIndents);
  EXPECT_EQ(pf.FirstIndent, -360);
  // Levels count from 0, so level 2 gives 720 * 3 = 2160, and it replaces the style's own 100.
  EXPECT_EQ(pf.LeftIndent, 2160);
}

TEST_F(StylesTest, Description) {
  TStyleList list;
  AddStyle(list, "Normal");
  TStyle& s = AddStyle(list, "Quote", 0);
  s.CharFormat.Italic = 1;
  struct : IStyleServices {
    void DescribeFormats(const TCharFormat& cf, const TParFormat&, std::vector<AnsiString>& parts) override {
      if (cf.Font != NotSet) parts.push_back("Font " + std::to_string(cf.Font));
      // Font sizes are stored in half points, so 20 reads as 10 pt.
      if (cf.FontSize != NotSet) parts.push_back(std::to_string(cf.FontSize / 2) + " pt");
      if (cf.Italic == 1) parts.push_back("Italic");
    }
    AnsiString HotKeyText(std::int32_t) override { return "Ctrl+Q"; }
  } services;
  platform::TScopedService scoped(StyleServicesSlot, services);
  AnsiString text;
  s.GetDescription(true, text);
  // Only the difference from the base is described. Font and size would appear here if the full
  // effective format were passed to the service.
  EXPECT_EQ(text, "Normal + Italic");
  s.GetDescription(false, text);
  EXPECT_EQ(text, "Italic");
  s.CharFormat.Italic = NotSet;
  s.GetDescription(true, text);
  // A style that adds nothing shows its base name alone, without a trailing plus sign.
  EXPECT_EQ(text, "Normal");
  s.BasedOn = -1;
  s.CharFormat.Italic = 1;
  s.HotKey = 0x251;
  s.GetDescription(true, text);
  // Without a base there is nothing to compare with, so the default font and size are written out
  // as well. The hot key gets a line of its own.
  EXPECT_EQ(text, "Font " + std::to_string(DefaultCharFormat.Font) + "; " +
                      std::to_string(DefaultCharFormat.FontSize / 2) + " pt; Italic\r\nHot key: Ctrl+Q");
}

TEST_F(StylesTest, DefaultSheet) {
  // The constructor's number becomes the font of Normal.
  TStyleManager m(3);
  const TStyleList& d = m.Default;
  // Normal, nine headings, header, footer, TOC title, nine TOC levels and two note styles: 1 + 9 +
  // 2 + 1 + 9 + 2 = 24.
  ASSERT_EQ(d.Count(), 24);
  EXPECT_EQ(d.Doc, nullptr);
  EXPECT_EQ(d[0].Name, "Normal");
  EXPECT_EQ(d[0].NextStyle, 0);
  EXPECT_EQ(d[0].CharFormat.Font, 3);
  EXPECT_EQ(d[0].CharFormat.FontSize, 20);
  // Heading n stands at index n and TOC n at 12 + n. Levels count from 0, so heading 9 has outline
  // level 8, and TOC 9 is indented by 8 * 240 = 1920.
  for (int n = 1; n <= 9; ++n) {
    EXPECT_EQ(d[n].Name, "Heading " + std::to_string(n));
    EXPECT_EQ(d[n].BuiltInIndex, n);
    EXPECT_EQ(d[n].BasedOn, 0);
    EXPECT_EQ(d[n].ParFormat.OutlineLevel, n - 1);
    EXPECT_EQ(d[n].ParFormat.ListLevel, n - 1);
    EXPECT_EQ(d[12 + n].Name, "TOC " + std::to_string(n));
    EXPECT_EQ(d[12 + n].BuiltInIndex, bsToc1 + n - 1);
    EXPECT_EQ(d[12 + n].ParFormat.LeftIndent, (n - 1) * 240);
  }
  EXPECT_EQ(d[10].Name, "Header");
  // A NextStyle equal to the own index means that the style is followed by itself.
  EXPECT_EQ(d[10].NextStyle, 10);
  EXPECT_EQ(d[11].Name, "Footer");
  EXPECT_EQ(d[11].NextStyle, 11);
  EXPECT_EQ(d[12].Name, "TOC Title");
  EXPECT_EQ(d[12].CharFormat.Bold, 1);
  EXPECT_EQ(d[12].ParFormat.Alignment, 1);
  EXPECT_EQ(d[12].ParFormat.SpaceBefore, 120);
  EXPECT_EQ(d[12].BasedOn, -1);
  EXPECT_EQ(d[22].Name, "Footnote Text");
  EXPECT_EQ(d[22].BuiltInIndex, bsFootnoteText);
  EXPECT_EQ(d[22].NextStyle, 22);
  EXPECT_EQ(d[23].Name, "Endnote Text");
  EXPECT_EQ(d[23].BuiltInIndex, bsEndnoteText);

  TFormattingManagers managers;
  // The program-wide managers are swapped for a local set and put back at the end; otherwise the
  // global pointer would be left on a destroyed object.
  TFormattingManagers* previous = SetCurrentFormattingManagers(&managers);
  TStyleManager& g = CreateStyleManager();
  EXPECT_EQ(StyleManager(), &g);
  EXPECT_EQ(g.Default[0].CharFormat.Font, 0);  // no font manager
  FreeStyleManager();
  SetCurrentFormattingManagers(previous);
}

TEST_F(StylesTest, ImportAddsMissingStylesWithTheirReferences) {
  TStyleList source;
  // Derived rests on Base and Base on Normal; Base is followed by Follow. Derived and Follow are
  // each followed by themselves.
  AddStyle(source, "Normal", -1, 0);
  AddStyle(source, "Base", 0, 3);
  AddStyle(source, "Derived", 1, 2);
  AddStyle(source, "Follow", -1, 3);
  TStyleList dest;
  AddStyle(dest, "normal");
  AddStyle(dest, "Own");

  TImportStylesInfo info(&source);
  // Only Derived is asked for. Base comes along as its base, and Follow as the next style of Base.
  info.ToImport = {2};
  TScriptedPresenter presenter({});
  platform::TScopedService presenterScope(platform::MessageDialogPresenterSlot, presenter);
  ASSERT_TRUE(dest.ImportStyles(info, true));
  // Normal is not added, because the lower-case one in the destination matches it. The requested
  // style comes first, and those it refers to follow.
  EXPECT_EQ(Names(dest), (std::vector<AnsiString>{"Normal", "Own", "Derived", "Base", "Follow"}));
  EXPECT_EQ(info.Added, (std::vector<std::int32_t>{2, 3, 4}));
  EXPECT_TRUE(info.Replaced.empty());
  // Base had index 1 in the source and got 3 here, so the reference must be translated, not
  // copied.
  EXPECT_EQ(dest[2].BasedOn, 3);
  EXPECT_EQ(dest[2].NextStyle, 2);
  EXPECT_EQ(dest[3].BasedOn, 0);  // the destination's own Normal, kept
  EXPECT_EQ(dest[3].NextStyle, 4);
  EXPECT_EQ(dest[4].NextStyle, 4);
  EXPECT_EQ(dest[0].BuiltInIndex, 0);  // identified again
  for (int i = 0; i < dest.Count(); ++i) {
    EXPECT_EQ(dest[i].ParFormat.ParStyle, i);
    EXPECT_EQ(dest[i].List, &dest);
  }
  EXPECT_TRUE(presenter.texts.empty());

  // Again in keep mode: nothing added, nothing asked.
  ASSERT_TRUE(dest.ImportStyles(info, true));
  EXPECT_EQ(dest.Count(), 5);
  // The same info object is used again, so Added is emptied by the call and does not pile up.
  EXPECT_TRUE(info.Added.empty());
  EXPECT_TRUE(presenter.texts.empty());

  // Dangling and looping references in the source end.
  source[1].BasedOn = 2;
  source[3].BasedOn = 77;
  TStyleList fresh;
  TImportStylesInfo again(&source);
  // 99 is no index in the source and is passed over without failing the import.
  again.ToImport = {2, 99};
  ASSERT_TRUE(fresh.ImportStyles(again, false));
  // Base now rests on Derived, so no reference leads to Normal and it is not imported.
  EXPECT_EQ(Names(fresh), (std::vector<AnsiString>{"Derived", "Base", "Follow"}));
  EXPECT_EQ(fresh[1].BasedOn, 0);
  // The base 77 does not exist in the source, so the copy gets none.
  EXPECT_EQ(fresh[2].BasedOn, -1);
}

TEST_F(StylesTest, ImportReplacesAfterAsking) {
  testsupport::ScopedProcessRoot process;  // the questions are optional messages
  TStyleList source;
  AddStyle(source, "Normal").CharFormat.FontSize = 24;
  AddStyle(source, "Quote", 0).CharFormat.Italic = 1;
  AddStyle(source, "Note", 0).CharFormat.Bold = 1;
  // The destination is rebuilt for each case. Note and Quote stand in the other order than in the
  // source, so an index taken over untranslated would hit the wrong style.
  auto makeDest = [](TStyleList& dest) {
    dest.Clear();
    AddStyle(dest, "Normal").CharFormat.FontSize = 20;
    AddStyle(dest, "Note");
    AddStyle(dest, "Quote");
  };
  TStyleList dest;

  struct Case {
    std::deque<std::uint16_t> answers;
    bool ok;
    std::int32_t normalSize, noteBold, quoteItalic;
    std::size_t boxes;
  };
  // ToImport {1, 2}: Quote (and its base Normal), then Note.
  for (const Case& c : {Case{{mrYes, mrYes, mrYes}, true, 24, 1, 1, 3},
                        Case{{mrYes, mrNo, mrYes}, true, 20, 1, 1, 3},
                        Case{{mrYesToAll}, true, 24, 1, 1, 1},
                        Case{{mrNoToAll}, true, 20, NotSet, NotSet, 1},
                        Case{{mrYes, mrCancel}, false, 20, NotSet, NotSet, 2}}) {
    makeDest(dest);
    TImportStylesInfo info(&source);
    // Mode 1 offers styles that already exist for replacement; the default used in the test before
    // keeps them.
    info.Mode = 1;
    info.ToImport = {1, 2};
    TScriptedPresenter presenter(c.answers);
    platform::TScopedService presenterScope(platform::MessageDialogPresenterSlot, presenter);
    EXPECT_EQ(dest.ImportStyles(info, true), c.ok);
    EXPECT_EQ(presenter.texts.size(), c.boxes);
    // Replacing happens in place, so the count and the positions stay.
    EXPECT_EQ(dest.Count(), 3);
    EXPECT_EQ(dest[0].CharFormat.FontSize, c.normalSize);
    EXPECT_EQ(dest[1].CharFormat.Bold, c.noteBold);
    EXPECT_EQ(dest[2].CharFormat.Italic, c.quoteItalic);
    if (c.ok && c.quoteItalic == 1) {
      // The replaced Quote is based on the destination's Normal and keeps its own position in
      // ParStyle.
      EXPECT_EQ(dest[2].BasedOn, 0);
      EXPECT_EQ(dest[2].ParFormat.ParStyle, 2);
    }
    ASSERT_FALSE(presenter.texts.empty());
    EXPECT_EQ(presenter.texts[0],
              "Replace style \"Quote\" in destination style list with corresponding style from source style list?");
    ASSERT_EQ(presenter.last.Buttons.size(), 5u);
    EXPECT_EQ(presenter.last.Buttons.back().ModalResult, mrCancel);
  }

  // Without asking, and with only the listed styles replacing.
  makeDest(dest);
  TImportStylesInfo listed(&source);
  listed.Mode = 1;
  listed.ReplaceListedOnly = 1;
  listed.ToImport = {1};
  ASSERT_TRUE(dest.ImportStyles(listed, false));
  EXPECT_EQ(dest[2].CharFormat.Italic, 1);
  EXPECT_EQ(dest[0].CharFormat.FontSize, 20);  // the base is not listed
  // Replaced holds destination indices: Quote is 1 in the source but 2 here.
  EXPECT_EQ(listed.Replaced, std::vector<std::int32_t>{2});
}

TEST_F(StylesTest, EnsureNormalStyle) {
  TStyleManager m(2);
  TStyleList empty;
  m.EnsureNormalStyle(empty);
  ASSERT_EQ(empty.Count(), 1);
  EXPECT_EQ(empty[0].Name, "Normal");
  EXPECT_EQ(empty[0].BuiltInIndex, 0);
  EXPECT_EQ(empty[0].NextStyle, 0);
  EXPECT_EQ(empty[0].CharFormat.Font, 2);

  TStyleList has;
  AddStyle(has, "Body");
  AddStyle(has, "NORMAL").CharFormat.FontSize = 30;
  // An existing Normal is found whatever its case and position. It keeps its format and its place
  // at index 1; only the spelling is put right.
  m.EnsureNormalStyle(has);
  ASSERT_EQ(has.Count(), 2);
  EXPECT_EQ(has[1].CharFormat.FontSize, 30);
  EXPECT_EQ(has[1].Name, "Normal");
}

TEST_F(StylesTest, FrenchNames) {
  AnsiString english;
  for (const char* name : {"Titre 1", "TITRE 1", "titre 1"}) {
    FrenchToEnglishStyleName(name, english);
    EXPECT_EQ(english, "Heading 1") << name;
  }
  // The T after CA is no hexadecimal digit, so the escape ends there and gives one byte.
  FrenchToEnglishStyleName("EN-T\xCATE", english);  // code page 1252 capital E circumflex
  EXPECT_EQ(english, "Header");
  FrenchToEnglishStyleName("Pied de page", english);
  EXPECT_EQ(english, "Footer");
  // The output still holds a name from the call before, so an unknown name must clear it. Only the
  // digits 1 to 9 make a heading, and an English name is not accepted as French.
  for (const char* name : {"Heading 1", "Titre 0", "Titre 10", ""}) {
    FrenchToEnglishStyleName(name, english);
    EXPECT_EQ(english, "") << name;
  }
}

/*
 * Checks the font manager, its cache of shared fonts, the readers of raw font tables and the
 * private table copies used by other threads, against a fake backend. Faces are enumerated when a
 * TFontManager is built and again on Refresh, so the backend has to be arranged before either.
 * FindOrAddFont then gives a table index, a TCharFormat carries it, and SelectFont turns the
 * format into a TSharedFont with widths and metrics. The table readers need no manager and are fed
 * built or deliberately damaged bytes.
 */
#include "foundation/Fonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/SharedManagers.h"
#include "foundation/TabTables.h"
#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "platform/FakeFonts.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using platform::TFakeFace;
using platform::TFakeFontBackend;

// Records what is selected into it.
class TRecordingDC : public platform::TFontDC {
 public:
  // Counts every call, so a test can tell a font that was merely looked up from one that was
  // really selected. Only the address is kept, so "last" is good for comparing while the font
  // lives.
  void SelectFont(const platform::TFont& font) override {
    ++selections;
    last = &font;
  }
  int selections = 0;
  const platform::TFont* last = nullptr;
};

// Answers every box with one button and remembers the texts.
class TAnsweringPresenter : public platform::IMessageDialogPresenter {
 public:
  explicit TAnsweringPresenter(std::uint16_t result) : result_(result) {}
  platform::TMessageDialogAnswer ShowMessageDialog(const platform::TMessageDialogDescription& d) override {
    texts.push_back(d.Text);
    platform::TMessageDialogAnswer a;
    a.ModalResult = result_;
    // Looks up the button index that belongs to the fixed modal result. If no button carries that
    // result, Button keeps its default value.
    for (std::size_t i = 0; i < d.Buttons.size(); ++i)
      if (d.Buttons[i].ModalResult == result_) a.Button = static_cast<int>(i);
    return a;
  }
  void ShowPlainMessage(const AnsiString& text, const AnsiString&) override { texts.push_back(text); }
  std::vector<AnsiString> texts;

 private:
  std::uint16_t result_;
};

class FontsTest : public testing::Test {
 protected:

  TFontManagerSetup WithSubstitutes(std::map<AnsiString, AnsiString> table) {
    TFontManagerSetup setup;
    // The table is captured by value, because the returned setup outlives the parameter. Names
    // match without regard to case, and alias is written only on a hit.
    setup.Substitutes = [table](const AnsiString& name, AnsiString& alias) {
      for (const auto& [k, v] : table)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) {
          alias = v;
          return true;
        }
      return false;
    };
    return setup;
  }

  TCharFormat Format(std::int32_t font) {
    // Begins with the global default format and sets the two fields the tests rely on: the table
    // index of the font and a width of 100 percent.
    TCharFormat f = DefaultCharFormat;
    f.Font = font;
    f.CharScale = 100;
    return f;
  }

  // Must stay declared before "backend", which is a reference obtained from it; members are
  // initialised in the order of their declaration.
  testsupport::ScopedProcessRoot process;
  TFakeFontBackend& backend = process.Fonts();
};

TEST_F(FontsTest, StartUpRegistersFamiliesAndDefaultFonts) {
  TFontManager m;
  ASSERT_EQ(m.FamilyCount(), 4);
  EXPECT_EQ(m.Family(0).Name, "Arial");
  EXPECT_EQ(m.Family(1).Name, "Courier New");
  EXPECT_EQ(m.Family(2).Name, "Symbol");
  EXPECT_EQ(m.Family(3).Name, "Times New Roman");
  EXPECT_EQ(m.Family(2).Charset, platform::SYMBOL_CHARSET);
  // The three default fonts checked below are found among these four entries, so asking for them
  // adds none.
  EXPECT_EQ(m.FontCount(), 4);  // one entry per family, in its first character set
  for (int i = 0; i < m.FontCount(); ++i) EXPECT_EQ(m.Font(i).Installed, 1) << i;

  EXPECT_EQ(m.Font(m.DefaultFont).Name, "Arial");
  EXPECT_EQ(m.Font(m.DefaultFont).Charset, 0);
  EXPECT_EQ(m.Font(m.DocumentFont).Name, "Times New Roman");
  // "Symbol" asked for in the default set turns into the symbol set.
  EXPECT_EQ(m.Font(m.SymbolFont).Name, "Symbol");
  EXPECT_EQ(m.Font(m.SymbolFont).Charset, platform::SYMBOL_CHARSET);
}

TEST_F(FontsTest, EnumerationSkipsNonOutlineOemVerticalAndRepeatedFaces) {
  // The first three faces are each dropped for one reason: not an outline font, only character set
  // 255, and a name that starts with '@'. "zeta" is reported in two character sets but becomes one
  // family, and the result is sorted by name.
  backend.Faces() = {{"Bitmap", {0}, false}, {"Oem Face", {255}}, {"@Vertical", {128}},
                     {"zeta", {0, 204}}, {"Alpha", {238}}};
  TFontManager m;
  ASSERT_EQ(m.FamilyCount(), 2);
  EXPECT_EQ(m.Family(0).Name, "Alpha");
  EXPECT_EQ(m.Family(0).Charset, 238);
  EXPECT_EQ(m.Family(1).Name, "zeta");
  EXPECT_EQ(m.Family(1).Charset, 0);  // the character set reported first
  EXPECT_EQ(m.IndexOfFamily("ZETA"), 1);
  EXPECT_EQ(m.IndexOfFamily("Bitmap"), -1);
  // Arial, Times New Roman and Symbol are missing: not installed entries.
  EXPECT_EQ(m.Font(m.DefaultFont).Installed, 0);
  EXPECT_EQ(m.Font(m.DefaultFont).FamilyIndex, -1);
}

TEST_F(FontsTest, FindOrAddFontInAnotherCharsetSharesTheFaceId) {
  TFontManager m;
  int arial = m.DefaultFont;
  int count = m.FontCount();
  int ce = m.FindOrAddFont("arial", 238, false);
  // A new entry goes to the end, so its index equals the old count and indices handed out earlier
  // keep their meaning.
  EXPECT_EQ(ce, count);
  EXPECT_EQ(m.Font(ce).FontId, m.Font(arial).FontId);
  EXPECT_EQ(m.Font(ce).Installed, 1);
  EXPECT_EQ(m.Font(ce).Charset, 238);
  EXPECT_EQ(m.Font(ce).OriginalCharset, 238);
  EXPECT_EQ(m.FindOrAddFont("Arial", 238, false), ce);
  EXPECT_EQ(m.FontCount(), count + 1);
  // NotSet gives the first entry of the face.
  EXPECT_EQ(m.FindOrAddFont("Arial", NotSet, false), arial);
  // The two entries share a face for the format records.
  EXPECT_EQ(m.FaceIdOf(ce), m.FaceIdOf(arial));
}

TEST_F(FontsTest, SymbolAndOtherCharsetsNeverMix) {
  TFontManager m;
  // A request across the border between symbol and other fonts gives back the face's existing
  // entry instead of adding one, in both directions and through both lookup methods.
  EXPECT_EQ(m.FindOrAddFont("Symbol", platform::ANSI_CHARSET, false), m.SymbolFont);
  int arialSymbol = m.FindOrAddFont("Arial", platform::SYMBOL_CHARSET, false);
  EXPECT_EQ(arialSymbol, m.DefaultFont);
  EXPECT_EQ(m.FindFontOfCharset(m.Font(m.SymbolFont).FontId, 0), m.SymbolFont);
  EXPECT_EQ(m.FindFontOfCharset(m.Font(m.DefaultFont).FontId, platform::SYMBOL_CHARSET), m.DefaultFont);
  int count = m.FontCount();
  // 204 is an ordinary character set for Times New Roman, so here an entry is added at the end.
  // Asking again must find that one, and an unknown FontId gives -1.
  int cyr = m.FindFontOfCharset(m.Font(m.DocumentFont).FontId, 204);
  EXPECT_EQ(cyr, count);
  EXPECT_EQ(m.Font(cyr).Name, "Times New Roman");
  EXPECT_EQ(m.Font(cyr).OriginalCharset, 204);
  EXPECT_EQ(m.FindFontOfCharset(m.Font(m.DocumentFont).FontId, 204), cyr);
  EXPECT_EQ(m.FindFontOfCharset(12345, 0), -1);
}

TEST_F(FontsTest, NotInstalledFacesAndShorterNames) {
  TFontManager m;
  // "Arial" once the last word is gone draws the face, which keeps its own name and entry.
  int bold = m.FindOrAddFont("Arial Black", 0, true);
  // The true passed as last argument permits the match by shorter name: "Arial Black" loses its
  // last word and borrows the family of "Arial". Asking for "Arial" itself must still give the
  // default entry, not this one.
  EXPECT_NE(bold, m.DefaultFont);
  EXPECT_EQ(m.Font(bold).Name, "Arial Black");
  EXPECT_EQ(m.Font(bold).FamilyIndex, m.Font(m.DefaultFont).FamilyIndex);
  EXPECT_EQ(m.FindOrAddFont("arial black", 0, true), bold);
  EXPECT_EQ(m.FindOrAddFont("Arial", 0, true), m.DefaultFont);
  EXPECT_EQ(m.Font(m.FindOrAddFont("Arial Black", 238, true)).FontId, m.Font(bold).FontId);
  // With the last argument false the borrowed entry does not count as a match, so a second "Arial
  // Black" entry appears, not installed and without a family. Later requests find the entry that
  // fits their own argument.
  int missing = m.FindOrAddFont("Arial Black", 0, false);
  EXPECT_EQ(m.Font(missing).Installed, 0);
  EXPECT_EQ(m.Font(missing).FamilyIndex, -1);
  EXPECT_EQ(m.FindOrAddFont("ARIAL BLACK", 0, false), missing);
  int other = m.FindOrAddFont("Arial Black", 238, false);
  EXPECT_NE(other, missing);
  EXPECT_EQ(m.Font(other).FontId, m.Font(missing).FontId);
  EXPECT_EQ(m.IndexOfFont("arial black"), bold);  // the first entry of that name
}

TEST_F(FontsTest, SharedFontWidthsAndMetricsComeFromTheDesignUnits) {
  TFontManager m;
  TRecordingDC dc;
  // A negative height is the em size in pixels, so widths are units * 16 / 2048.
  TSharedFont* f = m.SelectFont(Format(m.DefaultFont), -16, &dc, true, false);
  ASSERT_NE(f, nullptr);
  // 1024 of 2048 units at 16 pixels per em; ascent 1638 and descent 410 units.
  EXPECT_EQ(f->Widths['a'], 8);
  EXPECT_EQ(f->Widths[0x10], 0);  // no glyph
  // Three glyphs of 8 pixels each make 24.
  EXPECT_EQ(f->TextWidth("abc"), 24);
  // 1638 * 16 / 2048 is 12.8 and rounds to 13; 410 * 16 / 2048 is 3.2 and rounds to 3.
  EXPECT_EQ(f->Metrics.Ascent, 13);
  EXPECT_EQ(f->Metrics.Descent, 3);
  EXPECT_EQ(f->Ascent, 13);
  EXPECT_EQ(f->Descent, 3);
  EXPECT_EQ(f->Format.FontSize, -16);
  EXPECT_EQ(dc.selections, 1);
  // A positive height is the cell height (ascent + descent = 2048 units here).
  TSharedFont* cell = m.SelectFont(Format(m.DefaultFont), 32, &dc, true, false);
  // The cell is as tall as the em here, so 32 pixels of cell mean 32 pixels per em: 1024 * 32 /
  // 2048 = 16.
  EXPECT_EQ(cell->Widths['a'], 16);
}

TEST_F(FontsTest, CacheFindsTheLastUsedAndEarlierFonts) {
  TFontManager m;
  TRecordingDC dc;
  TCharFormat f = Format(m.DefaultFont);
  TSharedFont* a = m.SelectFont(f, -16, &dc, true, false);
  EXPECT_EQ(m.SelectFont(f, -16, &dc, true, false), a);
  EXPECT_EQ(dc.selections, 1);  // already selected
  f.TextColor = 0x123456;       // not part of the same-font test
  EXPECT_EQ(m.SelectFont(f, -16, &dc, true, false), a);
  TCharFormat b = f;
  b.Bold = 1;
  TSharedFont* bold = m.SelectFont(b, -16, &dc, true, false);
  EXPECT_NE(bold, a);
  EXPECT_EQ(m.Cache.front().get(), bold);  // most recently created first
  // Called without selecting, so the drawing context still holds the bold font. FontSelected drops
  // to 0 to record that the last used font is not the selected one.
  EXPECT_EQ(m.SelectFont(f, -16, &dc, false, false), a);  // from the cache, not selected
  EXPECT_EQ(m.FontSelected, 0);
  // Creation and the return from the cache make two uses. The repeated calls made while the font
  // was already the last used one are not counted.
  EXPECT_EQ(a->UseCount, 2);
  // Being the last used font is not enough to skip the selection: FontSelected was 0, so the font
  // has to go into the drawing context now.
  EXPECT_EQ(m.SelectFont(f, -16, &dc, true, false), a);  // last used, now selected
  EXPECT_EQ(m.FontSelected, 1);
  EXPECT_EQ(dc.last, a->Handle.get());
  EXPECT_EQ(m.SelectFont(f, -20, &dc, true, false)->Format.FontSize, -20);
  EXPECT_EQ(m.Cache.size(), 3u);
  // One creation each for the normal font, the bold one and the one of height -20; no other call
  // reached the backend.
  EXPECT_EQ(backend.CreatedCount(), 3);
  m.SortCacheByUse();
  EXPECT_EQ(m.Cache.front().get(), a);
  // Empties the cache that holds the shared fonts, so the pointers taken above must not be used
  // after this.
  m.Refresh();
  EXPECT_TRUE(m.Cache.empty());
  EXPECT_NE(m.SelectFont(f, -16, &dc, true, false), nullptr);
}

TEST_F(FontsTest, CharScaleHalvesTheAverageWidth) {
  TFontManager m;
  TCharFormat f = Format(m.DefaultFont);
  // Without selection no drawing context is needed, so null is passed. At 32 pixels per em the
  // average width is 1024 * 32 / 2048 = 16.
  TSharedFont* normal = m.SelectFont(f, -32, nullptr, false, false);
  f.CharScale = 50;
  TSharedFont* half = m.SelectFont(f, -32, nullptr, false, false);
  EXPECT_EQ(normal->Metrics.AveCharWidth, 16);
  EXPECT_EQ(half->Metrics.AveCharWidth, 8);
  EXPECT_EQ(half->Widths['x'], 8);
  // The scaling is done by asking the backend for a font 8 pixels wide, 50 percent of 16, so glyph
  // widths and metrics follow from the font itself.
  EXPECT_EQ(half->Handle->LogFont().Width, 8);
}

TEST_F(FontsTest, MissingFaceUsesAnInstalledAliasOrRecordsTheSubstitution) {
  TFontManager m(WithSubstitutes({{"Helvetica", "Arial"}, {"Loop A", "Loop B"}, {"Loop B", "Loop A"}}));
  int helv = m.FindOrAddFont("Helvetica", 0, false);
  EXPECT_EQ(m.Font(helv).Installed, 0);
  // Helvetica is not installed but its substitute is, so the font is created under the name Arial
  // from the start.
  TSharedFont* f = m.SelectFont(Format(helv), -16, nullptr, false, false);
  EXPECT_EQ(f->Handle->LogFont().FaceName, "Arial");

  // This alias is known only to the backend, not to the Substitutes table. The manager learns of
  // it when the created font reports another face than the one asked for, and records the pair in
  // SubstFrom and SubstTo, which belong together by index.
  backend.SetAlias("Garamond", "Times New Roman");
  int garamond = m.FindOrAddFont("Garamond", 0, false);
  m.SelectFont(Format(garamond), -16, nullptr, false, false);
  ASSERT_EQ(m.SubstFrom.size(), 2u);
  EXPECT_EQ(m.SubstFrom[1], "Garamond");
  EXPECT_EQ(m.SubstTo[1], "Times New Roman");
  AnsiString face;
  m.ResolveAlias("Garamond", false, face);
  EXPECT_EQ(face, "Times New Roman");
  // With true the recorded pairs are left aside. The Substitutes table has no Garamond, so the
  // result is empty.
  m.ResolveAlias("Garamond", true, face);
  EXPECT_EQ(face, "");
  // A circle of aliases ends.
  m.ResolveAlias("Loop A", false, face);
  // Loop A leads to Loop B and back. The search stops and gives the name it started from.
  EXPECT_EQ(face, "Loop A");
  // With KeepSubstitutions nothing is recorded.
  TCharFormat other = Format(m.FindOrAddFont("Unknown Face", 0, false));
  m.SelectFont(other, -16, nullptr, false, true);
  EXPECT_EQ(m.SubstFrom.size(), 2u);
  m.Refresh();
  EXPECT_TRUE(m.SubstFrom.empty());
}

TEST_F(FontsTest, OutOfRangeFontIndexDrawsInTheDefaultFont) {
  TFontManager m;
  // 9999 lies far beyond the manager's four entries. SelectFont must still return a usable font,
  // so it falls back on the DefaultFont entry.
  TSharedFont* f = m.SelectFont(Format(9999), -16, nullptr, false, false);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Handle->FaceName(), "Arial");
}

TEST_F(FontsTest, RefreshMatchesTheTableWithTheFamiliesAgain) {
  TFontManager m;
  int ce = m.FindOrAddFont("Arial", 238, false);
  int gone = m.FindOrAddFont("Courier New", 204, false);
  // The position counts in the backend's own face list, not in the sorted families, where Courier
  // New is number 1. A change to the fake's default faces would make this erase another one.
  backend.Faces().erase(backend.Faces().begin() + 2);  // Courier New
  backend.Faces().push_back({"Verdana", {0}});
  int refreshed = 0;
  m.OnRefresh = [&] { ++refreshed; };
  m.Refresh();
  EXPECT_EQ(refreshed, 1);
  // Four families less Courier New plus Verdana.
  EXPECT_EQ(m.FamilyCount(), 4);
  // Every entry of an installed face stays installed, in each of its character sets.
  EXPECT_EQ(m.Font(ce).Installed, 1);
  // Refresh may move a family to another position, so FamilyIndex is worked out again, while the
  // font index "ce" stays valid.
  EXPECT_EQ(m.Font(ce).FamilyIndex, m.IndexOfFamily("Arial"));
  EXPECT_EQ(m.Font(m.DefaultFont).Installed, 1);
  // The entry of a face that went away is kept and marked as not installed. Removing it would
  // shift the entries behind it and change what the indices in existing formats mean.
  EXPECT_EQ(m.Font(gone).Installed, 0);
  EXPECT_EQ(m.Font(gone).FamilyIndex, -1);
  int verdana = m.IndexOfFont("Verdana");
  ASSERT_GE(verdana, 0);
  EXPECT_EQ(m.Font(verdana).Installed, 1);
}

TEST_F(FontsTest, RefreshMatchesALeftOverEntryByItsShorterName) {
  TFontManager m;
  int narrow = m.FindOrAddFont("Verdana Narrow", 0, false);
  EXPECT_EQ(m.Font(narrow).Installed, 0);
  backend.Faces().push_back({"Verdana", {0}});
  // Dropping the last word of "Verdana Narrow" now finds a family, so the entry that had none is
  // attached to it in place.
  m.Refresh();
  EXPECT_EQ(m.Font(narrow).Installed, 1);
  EXPECT_EQ(m.Font(narrow).FamilyIndex, m.IndexOfFamily("Verdana"));
  EXPECT_EQ(m.IndexOfFont("Verdana"), -1);  // the family is used: no entry of its own
}

TEST_F(FontsTest, ResolveFontName) {
  TFontManager m;
  std::int32_t index = NotSet;
  // A blank name is accepted while no font is set yet, and the index stays NotSet. No presenter is
  // installed at this point, since no box is expected.
  EXPECT_TRUE(m.ResolveFontName(index, ""));
  EXPECT_EQ(index, NotSet);

  TAnsweringPresenter no(mrNo);
  // Installs the presenter for the life of this object. The second scope further down takes over
  // from this one, so later questions go to "yes" and no.texts stops growing.
  platform::TScopedService noScope(platform::MessageDialogPresenterSlot, no);
  index = m.DefaultFont;
  EXPECT_FALSE(m.ResolveFontName(index, ""));
  ASSERT_EQ(no.texts.size(), 1u);
  EXPECT_EQ(no.texts[0], "Font name cannot be blank.");
  EXPECT_FALSE(m.ResolveFontName(index, "Nowhere Sans"));
  ASSERT_EQ(no.texts.size(), 2u);
  EXPECT_NE(no.texts[1].find("\"Nowhere Sans\" font is absent"), AnsiString::npos);
  // After "No" the caller's index must be exactly what it was.
  EXPECT_EQ(index, m.DefaultFont);

  TAnsweringPresenter yes(mrYes);
  platform::TScopedService yesScope(platform::MessageDialogPresenterSlot, yes);
  int ce = m.FindOrAddFont("Arial", 238, false);
  // The index is input as well as output: "Yes" adds the unknown name in the character set of the
  // entry it points to, here 238.
  index = ce;
  EXPECT_TRUE(m.ResolveFontName(index, "Nowhere Sans"));
  EXPECT_EQ(m.Font(index).Name, "Nowhere Sans");
  EXPECT_EQ(m.Font(index).Charset, 238);  // the old entry's character set
  index = NotSet;
  EXPECT_TRUE(m.ResolveFontName(index, "Courier New"));  // known: no question
  EXPECT_EQ(yes.texts.size(), 1u);
  EXPECT_EQ(m.Font(index).Name, "Courier New");
}

TEST_F(FontsTest, FontNamesPutTheHistoryFirst) {
  TFontManager m;
  // The names are separated by "||" and come back sorted, whatever order they were given in.
  m.SetFontHistoryText("Times New Roman||Verdana||Arial");
  EXPECT_EQ(m.FontHistoryText(), "Arial||Times New Roman||Verdana");
  std::vector<std::pair<AnsiString, int>> names;
  m.GetFontNames(names);
  // Verdana stays in the history but is not installed, so the list leaves it out. The two
  // installed history names come first, then the remaining families, none of them twice; the
  // number in each pair is the family index.
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0].first, "Arial");
  EXPECT_EQ(names[1].first, "Times New Roman");
  EXPECT_EQ(names[1].second, m.IndexOfFamily("Times New Roman"));
  EXPECT_EQ(names[2].first, "Courier New");
  EXPECT_EQ(names[3].first, "Symbol");
}

TEST_F(FontsTest, MakeLogFontDescribesTheFormat) {
  // Creates the manager that FontManager() returns. MakeLogFont and FontsShareFace are given no
  // manager and work on this one, so it has to exist before they are called. It also sets the font
  // of the global DefaultCharFormat.
  TFontManager& m = CreateFontManager(WithSubstitutes({{"Helvetica", "Arial"}}));
  EXPECT_EQ(DefaultCharFormat.Font, m.DocumentFont);
  EXPECT_TRUE(FontsShareFace(m.DefaultFont, m.FindOrAddFont("Arial", 204, false)));
  TCharFormat f = Format(m.FindOrAddFont("Helvetica", 238, false));
  f.FontSize = -21;
  f.Bold = 1;
  f.Italic = 1;
  // Only the low byte reaches the log font: 0x103 becomes 3.
  f.Underline = 0x103;
  f.Strike = 1;
  platform::TLogFont lf;
  MakeLogFont(f, lf);
  EXPECT_EQ(lf.Height, -21);
  EXPECT_EQ(lf.Weight, 700);
  EXPECT_EQ(lf.Italic, 1);
  EXPECT_EQ(lf.Underline, 3);
  EXPECT_EQ(lf.StrikeOut, 1);
  EXPECT_EQ(lf.CharSet, 238);
  EXPECT_EQ(lf.FaceName, "Arial");
  f.Font = m.FindOrAddFont("A Very Long Font Name That Goes On And On", 0, false);
  MakeLogFont(f, lf);
  // The name is cut to 31 characters, which with the closing zero fills the 32 places a Windows
  // LOGFONT has for it.
  EXPECT_EQ(lf.FaceName, "A Very Long Font Name That Goes");
  EXPECT_EQ(FontManager(), &m);
}

TEST_F(FontsTest, PortableModeAddsAndRemovesPrivateFontFiles) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.File("sub"));
  testsupport::WriteFile(dir.File("a.TTF"), "x");
  testsupport::WriteFile(dir.File("sub/b.otf"), "x");
  testsupport::WriteFile(dir.File("c.txt"), "x");
  int broadcasts = 0;
  int id = platform::AddFontChangeListener([&] { ++broadcasts; });
  {
    TFontManagerSetup setup;
    setup.PortableMode = true;
    setup.ProgramFolder = dir.Path();
    // Searches the program folder and its sub-folders; the ending matches in either case and c.txt
    // is ignored. Both files are announced by a single broadcast. The inner block ends the
    // manager's life, and its destructor has to take the files out again and broadcast once more.
    TFontManager m(setup);
    ASSERT_EQ(m.PrivateFontFiles.size(), 2u);
    EXPECT_EQ(backend.AddedFiles().size(), 2u);
    EXPECT_EQ(broadcasts, 1);
  }
  EXPECT_TRUE(backend.AddedFiles().empty());
  EXPECT_EQ(broadcasts, 2);
  // The listener holds a reference to the local counter, so it must be removed before the test
  // returns. The broadcast that follows shows that it is gone.
  platform::RemoveFontChangeListener(id);
  platform::BroadcastFontChange();
  EXPECT_EQ(broadcasts, 2);
}

// ---------------------------------------------------------------------------------------------
// Table readers

std::vector<std::uint32_t> CodePoints(const std::string& cmap, bool& hasCmap) {
  std::vector<std::uint32_t> cps;
  GetCmapCodePoints(cmap, cps, hasCmap);
  return cps;
}

TEST(FontTables, CmapWithoutUnicodeSubtableCoversTheEightBitRange) {
  // Starts with the opposite of the expected value, so a reader that forgot to write the flag
  // would be noticed. The tests below do the same.
  bool hasCmap = true;
  auto cps = CodePoints("", hasCmap);
  EXPECT_FALSE(hasCmap);
  std::vector<std::uint32_t> expected;
  for (std::uint32_t c = 32; c <= 127; ++c) expected.push_back(c);
  for (std::uint32_t c = 161; c <= 172; ++c) expected.push_back(c);
  for (std::uint32_t c = 174; c <= 255; ++c) expected.push_back(c);
  EXPECT_EQ(cps, expected);
}

TEST(FontTables, CmapFormat4Segments) {
  bool hasCmap = false;
  auto cps = CodePoints(TFakeFontBackend::BuildCmap({{0x10, 0x22}, {0x7F, 0xA2}, {0x2010, 0x2011}}, false), hasCmap);
  EXPECT_TRUE(hasCmap);
  // Both ends of a segment belong to it. Control characters are dropped: 0x10 to 0x22 keeps only
  // 0x20 to 0x22, and 0x7F to 0xA2 keeps 0x7F, 0xA1 and 0xA2.
  std::vector<std::uint32_t> expected{0x20, 0x21, 0x22, 0x7F, 0xA1, 0xA2, 0x2010, 0x2011};
  EXPECT_EQ(cps, expected);
  cps = CodePoints(TFakeFontBackend::BuildCmap({{0xF020, 0xF022}}, true), hasCmap);
  EXPECT_TRUE(hasCmap);
  // Code points of a symbol subtable are returned as they are, at U+F020 and up, not moved down to
  // the 8-bit range.
  EXPECT_EQ(cps, (std::vector<std::uint32_t>{0xF020, 0xF021, 0xF022}));
}

TEST(FontTables, DamagedCmapsFallBackOrStayBounded) {
  std::string good = TFakeFontBackend::BuildCmap({{0x20, 0x7E}}, false);
  std::string lyingOffset = good;
  // The table has a header of 4 bytes and one record of 8, whose last four bytes are the offset.
  // Byte 8 is its highest byte, so the offset becomes at least 0x7F000000.
  lyingOffset[8] = '\x7F';  // subtable offset far outside
  std::string hugeSegCount = good;
  // The subtable starts at byte 12, and its bytes 6 and 7 hold twice the segment count. 0xFFFE
  // therefore claims 32767 segments.
  hugeSegCount[12 + 6] = '\xFF';
  hugeSegCount[12 + 7] = '\xFE';
  std::string manyRecords = good;
  // Bytes 2 and 3 are the record count, now 65535. The first record is still sound, so the reader
  // is expected to find its subtable, which is why this case alone has true.
  manyRecords[2] = '\xFF';
  manyRecords[3] = '\xFF';
  struct {
    const char* what;
    std::string bytes;
    bool hasCmap;
  } cases[] = {
      {"truncated header", good.substr(0, 3), false},
      {"truncated record", good.substr(0, 10), false},
      {"truncated subtable", good.substr(0, 20), false},
      {"offset outside", lyingOffset, false},
      {"segment count outside", hugeSegCount, false},
      {"record count outside", manyRecords, true},
  };
  for (const auto& c : cases) {
    bool hasCmap = !c.hasCmap;
    auto cps = CodePoints(c.bytes, hasCmap);
    EXPECT_EQ(hasCmap, c.hasCmap) << c.what;
    EXPECT_LE(cps.size(), 65536u) << c.what;
  }
  // Segments that overlap list every code point once at most.
  bool hasCmap = false;
  // Each segment spans 65503 code points, so 2000 of them listed one by one would give about 131
  // million entries.
  auto cps = CodePoints(TFakeFontBackend::BuildCmap(std::vector<TFakeFontBackend::TSegment>(2000, {0x20, 0xFFFE}), false),
                        hasCmap);
  EXPECT_TRUE(hasCmap);
  EXPECT_LT(cps.size(), 65536u);
}

TEST(FontTables, HeadAndNameReaders) {
  int upem = 0;
  std::uint16_t style = 0;
  EXPECT_TRUE(ReadHeadTable(TFakeFontBackend::BuildHead(2048, 3), upem, style));
  EXPECT_EQ(upem, 2048);
  EXPECT_EQ(style, 3);
  // The style occupies bytes 44 and 45, so 45 bytes end in the middle of it; 46 are the least that
  // will do.
  EXPECT_FALSE(ReadHeadTable(TFakeFontBackend::BuildHead(2048, 3).substr(0, 45), upem, style));
  // Zero units per em is refused, because design units are divided by this number to get pixels.
  EXPECT_FALSE(ReadHeadTable(TFakeFontBackend::BuildHead(0, 0), upem, style));

  AnsiString family;
  std::string name = TFakeFontBackend::BuildName("Liberation Serif");
  EXPECT_TRUE(ReadFamilyName(name, family));
  EXPECT_EQ(family, "Liberation Serif");
  EXPECT_FALSE(ReadFamilyName(name.substr(0, 20), family));
  // The 8-bit record claims more bytes than there are: it is passed over.
  std::string lying = name;
  // The name header takes 6 bytes, and a record keeps its length at bytes 8 and 9. The changed
  // high byte makes that length at least 0x7F00, or 32512.
  lying[6 + 8] = '\x7F';
  EXPECT_FALSE(ReadFamilyName(lying, family));
  std::string cut = name.substr(0, name.size() - 3);
  EXPECT_FALSE(ReadFamilyName(cut, family));
}

// A minimal font file: the table directory with 'head' and 'name'.
std::string FontFile(std::uint32_t sfnt, const std::string& head, const std::string& name) {
  // Font files store numbers with the high byte first, so the helpers write them that way whatever
  // the machine's own byte order is.
  auto u16 = [](std::string& s, std::uint32_t v) {
    s.push_back(char(v >> 8));
    s.push_back(char(v));
  };
  auto u32 = [&](std::string& s, std::uint32_t v) {
    u16(s, v >> 16);
    u16(s, v & 0xFFFF);
  };
  std::string f;
  u32(f, sfnt);
  u16(f, 2);
  u16(f, 0);
  u16(f, 0);
  u16(f, 0);
  // The header takes 12 bytes and the two directory records 16 each, so the first table starts at
  // byte 44. 'name' follows 'head' without padding; the offsets rely on the order in which the
  // parts are joined at the end.
  std::uint32_t offset = 12 + 32;
  u32(f, platform::FontTag('h', 'e', 'a', 'd'));
  u32(f, 0);
  u32(f, offset);
  u32(f, static_cast<std::uint32_t>(head.size()));
  u32(f, platform::FontTag('n', 'a', 'm', 'e'));
  u32(f, 0);
  u32(f, offset + static_cast<std::uint32_t>(head.size()));
  u32(f, static_cast<std::uint32_t>(name.size()));
  return f + head + name;
}

TEST(FontTables, FontFileInfo) {
  std::string file = FontFile(0x00010000, TFakeFontBackend::BuildHead(1000, 2), TFakeFontBackend::BuildName("Test Face"));
  AnsiString family;
  std::uint16_t style = 9;
  EXPECT_TRUE(ReadFontFileInfo(file, family, style));
  EXPECT_EQ(family, "Test Face");
  EXPECT_EQ(style, 2);
  // An empty 'head' does not spoil the file: the name is enough for success. The style must then
  // be reset to 0 instead of keeping the 2 of the call before.
  EXPECT_TRUE(ReadFontFileInfo(FontFile(platform::FontTag('O', 'T', 'T', 'O'), "", TFakeFontBackend::BuildName("Otto")),
                               family, style));
  EXPECT_EQ(family, "Otto");
  EXPECT_EQ(style, 0);  // no usable 'head'
  // The tag of a font collection is not accepted as a single font.
  EXPECT_FALSE(ReadFontFileInfo(FontFile(platform::FontTag('t', 't', 'c', 'f'), "", ""), family, style));
  // Every truncation of the file fails cleanly or still finds the name.
  for (std::size_t n = 0; n < file.size(); ++n) {
    AnsiString f;
    std::uint16_t s = 0;
    if (ReadFontFileInfo(file.substr(0, n), f, s)) {
      EXPECT_EQ(f, "Test Face");
    }
  }
}

TEST_F(FontsTest, RegisteredFontFilesReadsFamiliesAndStyles) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("b.ttf"), FontFile(0x00010000, TFakeFontBackend::BuildHead(2048, 1),
                                                     TFakeFontBackend::BuildName("Beta")));
  testsupport::WriteFile(dir.File("a.ttf"), FontFile(0x00010000, TFakeFontBackend::BuildHead(2048, 0),
                                                     TFakeFontBackend::BuildName("alpha")));
  testsupport::WriteFile(dir.File("bad.ttf"), "\x00\x01\x00\x00garbage that is no table directory");
  // The missing file and the bad one give no entry and do not stop the rest. "files" keeps this
  // order, so b.ttf is entry 0 and a.ttf entry 1.
  backend.RegisteredFiles = {dir.File("b.ttf"), dir.File("missing.ttf"), dir.File("bad.ttf"), dir.File("a.ttf")};
  std::vector<std::pair<AnsiString, int>> names;
  std::vector<std::pair<AnsiString, std::uint16_t>> files;
  GetRegisteredFontFiles(names, files);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], (std::pair<AnsiString, std::uint16_t>{dir.File("b.ttf"), 1}));
  ASSERT_EQ(names.size(), 2u);
  // Names are sorted without regard to case, and the number in each pair is an index into "files":
  // alpha comes first but points to entry 1.
  EXPECT_EQ(names[0], (std::pair<AnsiString, int>{"alpha", 1}));
  EXPECT_EQ(names[1], (std::pair<AnsiString, int>{"Beta", 0}));
}

TEST_F(FontsTest, FontCodePointsOfTheFakeSymbolFont) {
  TFontManager m;
  TSharedFont* f = m.SelectFont(Format(m.SymbolFont), -16, nullptr, false, false);
  std::vector<std::uint32_t> cps;
  bool hasCmap = false;
  GetFontCodePoints(*f->Handle, cps, hasCmap);
  EXPECT_TRUE(hasCmap);
  // U+F020 to U+F0FF is 224 code points, or 0xE0.
  EXPECT_EQ(cps.size(), 0xE0u);
  EXPECT_EQ(cps.front(), 0xF020u);
  EXPECT_TRUE(IsPrivateUseCodePoint(cps.front()));
  // The private use area ends at U+F8FF, so this is the first code point past it.
  EXPECT_FALSE(IsPrivateUseCodePoint(0xF900));
  // A symbol font's 8-bit characters are its U+F0xx glyphs.
  EXPECT_EQ(f->Widths['a'], 8);
}

}  // namespace

// Work on another thread uses private copies of the font and tab tables (and of the options),
// and its message boxes are caught; what it added joins the program's tables at the same
// indices afterwards, unless those changed meanwhile.
TEST(PrivateTablesTest, WhatAnotherThreadAddedIsAdoptedAtTheSameIndices) {
  testsupport::ScopedProcessRoot process;
  TFontManager* program = FontManager();
  TOptions* programOptions = Options();
  ASSERT_NE(program, nullptr);
  ASSERT_NE(TabManager(), nullptr);
  // Adoption is expected to keep indices, so the first font added on the worker must end up at
  // exactly this number.
  const int before = program->FontCount();
  TTabTable stops;
  stops.AddTab(MakeTabStop(1440, 0, 0));
  std::int32_t added = -1;
  std::int32_t tab = -1;
  bool ownTables = false;
  std::vector<AnsiString> caught;
  {
    TPrivateTables tables;
    std::thread worker([&] {
      // While the scope lives, FontManager(), TabManager() and Options() answer with the private
      // copies on this thread. The program pointers were fetched before the thread started, so the
      // two can be compared.
      TThreadTablesScope scope(tables.Tables());
      TMessageCatcher catcher;
      ownTables = FontManager() != program && Options() != programOptions && FontManager()->FontCount() == before;
      added = FontManager()->FindOrAddFont("Private Face", 0, false);
      tab = TabManager()->AddTable(stops);
      // The catcher keeps the text and answers with mrCancel, so no box waits for a user on the
      // worker thread.
      EXPECT_EQ(ShowError("Not shown."), mrCancel);
      caught = catcher.Texts;
    });
    // The worker writes the captured locals without a lock. Joining first makes it correct to read
    // them and to adopt the tables here.
    worker.join();
    EXPECT_EQ(program->FontCount(), before);  // the program's table untouched meanwhile
    ASSERT_TRUE(tables.Adopt());
  }
  EXPECT_TRUE(ownTables);
  EXPECT_EQ(caught, std::vector<AnsiString>{"Not shown."});
  ASSERT_EQ(added, before);
  EXPECT_EQ(program->Font(added).Name, "Private Face");
  EXPECT_EQ(program->FindOrAddFont("Private Face", 0, false), added);
  ASSERT_NE(TabManager()->Table(tab), nullptr);
  EXPECT_EQ(*TabManager()->Table(tab), stops);

  // The program's table grew meanwhile: the copy's indices would name other entries.
  TPrivateTables stale;
  {
    // The scope works on the calling thread too. It has to end before Adopt, and the program's own
    // table is changed through the saved pointer afterwards.
    TThreadTablesScope scope(stale.Tables());
    FontManager()->FindOrAddFont("Copy Face", 0, false);
  }
  program->FindOrAddFont("Meanwhile Face", 0, false);
  // "Copy Face" and "Meanwhile Face" took the same index in their own tables. Adopt must refuse
  // and leave the program's table as it is, or an index already handed out would name another
  // font.
  EXPECT_FALSE(stale.Adopt());
  EXPECT_EQ(program->IndexOfFont("Copy Face"), -1);
}

/*
 * Keeps a list of named formats as the styles of a private document, stores it in the settings as
 * RTF, and draws and applies its items. Style 0 is not an item, so items are numbered from 1 to
 * Count(). The same private document serves as scratch space: DrawSampleLine rewrites its first
 * paragraph for each measurement or picture. Applying an item loads the two format clipboards,
 * then either pastes them on the selection or leaves them to the format brush. One shared palette
 * is built at first use, from the stored text or else from the default resource.
 */
#include "dialogs/FormatPalette.h"

#include "dialogs/FontPreview.h"

#include <QPainter>

#include <algorithm>
#include <cctype>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docmanager/DocDisp.h"
#include "document/Document.h"
#include "document/Operation.h"
#include "document/ShellServices.h"
#include "document/LayoutServices.h"
#include "document/Lists.h"
#include "document/Paragraph.h"
#include "foundation/Colors.h"
#include "foundation/CommandLine.h"
#include "foundation/Content.h"
#include "foundation/Files.h"
#include "foundation/FormatDescription.h"
#include "foundation/Fonts.h"
#include "foundation/OptionsHolder.h"
#include "foundation/Resources.h"
#include "foundation/Settings.h"
#include "foundation/StrUtils.h"
#include "foundation/Styles.h"
#include "platform/CodePage.h"
#include "platform/qt/QtCanvas.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/CommandServices.h"
#include "shell/HotKeys.h"
#include "view/Line.h"
#include "view/Paint.h"
#include "view/ui/DocForm.h"
#include "view/ui/DocWindows.h"

namespace {

std::unique_ptr<TFormatPalette>& ThePalette() {
  static std::unique_ptr<TFormatPalette> palette;
  return palette;
}

// The lowest byte is red: 0xFF8000 gives red 0, green 128, blue 255.
QColor Qc(TColorRef c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

void Frame(QImage& image, int inset, const QColor& colour) {
  QPainter p(&image);
  p.setPen(colour);
  p.setBrush(Qt::NoBrush);
  // A one-pixel pen draws the right and bottom edges at left plus width and top plus height, hence
  // the extra 1. In an image 100 wide, inset 1 gives a width of 97 and a right edge at 98, one
  // pixel in from the last column.
  p.drawRect(QRect(inset, inset, image.width() - 2 * inset - 1, image.height() - 2 * inset - 1));
}

bool IsSymbolFont(std::int32_t font) {
  const TFontManager* fonts = FontManager();
  return fonts != nullptr && font >= 0 && font < fonts->FontCount() && fonts->Font(font).Charset == platform::SYMBOL_CHARSET;
}

}  // namespace

// Lays the text out as the scratch document's first paragraph and measures it, and paints it if
// asked. Each call replaces that paragraph's content and format, so the document must not be one
// whose text matters. When no line comes of it, the result has a null image.
TSampleLine DrawSampleLine(TDoc& scratch, const AnsiString& text, const TCharFormat& charFormat,
                           const TParFormat& parFormat, int width, int height, int left, bool draw,
                           int maxStartPercent) {
  TSampleLine result;
  TPar* par = scratch.Par(0);
  if (par == nullptr) par = scratch.AppendNewPar(stMain);
  TMemory content;
  // Fields that are unset or equal to the default need no tag. No closing tags follow, since the
  // paragraph ends with the text.
  for (int i = 0; i < CharFormatFieldCount; ++i)
    if (i != cfCharStyle && i != cfLanguage && charFormat[i] != NotSet && charFormat[i] != DefaultCharFormat[i])
      AppendTag(content, static_cast<std::uint8_t>(i), charFormat[i]);
  AppendSampleText(content, text);
  AppendTag(content, tcSpecialChar, pcParEnd);
  par->Format = parFormat;
  par->SetContent(content);
  par->NormalizeTags();
  // A list of the scratch document gives the line its label.
  if (ResolveList(scratch, parFormat.List) != nullptr)
    UpdateListNumbers(scratch);
  else
    par->ListLabel.reset();
  // A width of 31680 twips, 22 inches, keeps a short sample on one line.
  par->FormatLines(0, LayoutServices().TwipsToLineUnits(&scratch, 31680));
  view::TLine* line = par->LineCount() > 0 ? view::LayoutLine(par->Line(0)) : nullptr;
  if (line == nullptr) return result;
  // x0 is where the visible line begins. With text starting at 720 and a label whose positions run
  // from 0 to 200, it becomes 520, so TextWidth takes in the label.
  std::int32_t x0 = line->GetCharX(0);
  // With a label the line starts where the label does.
  if (const TPar* label = par->ListLabel.get(); label != nullptr && label->LineCount() > 0)
    if (const view::TLine* l = view::LayoutLine(label->Line(0)); l != nullptr && !l->XPositions().empty())
      x0 -= l->XPositions().back() - l->XPositions().front();
  result.TextWidth = line->GetCharX(line->CharCount) - x0;
  // For a measurement the caller may pass a zero width and height, as no canvas is made.
  if (!draw) return result;
  platform::TQtCanvas canvas(width, height);
  canvas.FillSolidRect(TRect{0, 0, width, height}, view::PaletteColor(csPageBackground));
  const std::int32_t margin = view::LinePaintServices().PageOf(*line).MarginLeft;
  // Limits how far in the line may start. With a width of 400 and 25 percent the limit is 100: a
  // start at 160 shifts the line left by 60, and a start at 80 leaves it alone.
  const std::int32_t shift = maxStartPercent > 0 ? std::max(0, x0 - width * maxStartPercent / 100) : 0;
  line->Draw(canvas, left - margin - shift, (height - line->GetBoxHeight()) / 2);
  result.Image = canvas.Image().copy();
  return result;
}

// ---------------------------------------------------------------------------------------------

TFormatPalette::TFormatPalette() : doc_(std::make_unique<TDoc>(false)) {
  // With the switch set, or before the options holder exists, nothing is read and the default
  // palette is used.
  AnsiString stored;
  if (!IsCommandLineSwitchSet(swDontLoadSettings) && OptionsHolderCreated()) {
    TSettingsStorage& storage = OptionsHolder().GetStorage();
    storage.ReadLongString(FormatPaletteSetting, AnsiString(), stored);
    storage.BasePath = SettingsBasePath;
  }
  // The size is tested before the text is parsed, and a palette that loads but holds no items is
  // refused as well.
  if (!stored.empty() && stored.size() <= MaxStoredFormatPalette && LoadFromRtf(stored.data(), stored.size()) &&
      Count() > 0)
    return;
  // This call clears keepStored_, so the flag has to be set after it.
  LoadDefault();
  // A value that does not read stays stored until the user changes the palette.
  keepStored_ = !stored.empty();
}

TFormatPalette::~TFormatPalette() = default;

// Leaves out style 0: five styles make four items, numbered 1 to 4.
std::int32_t TFormatPalette::Count() const {
  return doc_->Styles != nullptr ? std::max(0, doc_->Styles->Count() - 1) : 0;
}

// The index is not checked here; callers test ValidItem or stay within 1 to Count().
TStyle& TFormatPalette::Item(std::int32_t index) const { return (*doc_->Styles)[index]; }

// Replaces the palette's document whether or not the load succeeds: a failed load leaves an empty
// one. References to earlier items end with the old document.
bool TFormatPalette::LoadFromRtf(const void* text, std::size_t size) {
  auto doc = std::make_unique<TDoc>(false);
  bool loaded = false;
  {
    // An item named like a built-in style stays an ordinary named one.
    TStyleManager* styles = StyleManager();
    // Disabled is a counter shared with other users of the style manager. The catch below turns an
    // exception into a failed load, so the count is taken back on that path too.
    if (styles != nullptr) ++styles->Disabled;
    try {
      loaded = LoadMemory(*doc, text, size, dfRtf, true);
    } catch (...) {
      loaded = false;
    }
    if (styles != nullptr) --styles->Disabled;
  }
  if (!loaded) doc = std::make_unique<TDoc>(false);
  // Samples are laid out in this document, so its zoom is fixed at 100 whatever the loaded text
  // set.
  doc->ZoomMode = 0;
  doc->Zoom = 100;
  doc_ = std::move(doc);
  return loaded;
}

void TFormatPalette::LoadDefault() {
  const TResourceBlock block = GetResourceData("FMTPALETTE", "FMTPALETTE");
  LoadFromRtf(block.Data, block.Size);
  Modified = false;
  keepStored_ = false;
}

std::vector<AnsiString> TFormatPalette::SaveToSettings(TSettingsStorage& storage) const {
  // The stored text could not be read, so it is left alone and no setting is reported as written.
  if (keepStored_) return {};
  AnsiString text;
  // An unmodified palette is written as empty text, which the constructor takes as nothing stored
  // and answers with the default.
  if (Modified) {
    TMemory target;
    TDocSavingOptions save;
    save.ToMemory = 1;
    save.Target = &target;
    save.Format = dfRtf;
    save.Range = WholeDocumentRange(*doc_);
    if (SaveToFile(*doc_, save) == srSaved)
      text.assign(reinterpret_cast<const char*>(target.Data()), static_cast<std::size_t>(target.Size()));
  }
  // The storage is shared, so its base path is put back after the write.
  const AnsiString base = storage.BasePath;
  storage.BasePath = SettingsBasePath;
  storage.WriteLongString(FormatPaletteSetting, text);
  storage.BasePath = base;
  return {FormatPaletteSetting};
}

// Compares an item with the formats now in the two clipboards. Paragraph style and list are set to
// NotSet on both sides first: AddFormat puts the item's own number in ParStyle, which says nothing
// about how the format looks.
bool TFormatPalette::MatchesCurrentFormat(std::int32_t index) const {
  if (!ValidItem(index)) return false;
  const TCharFormatClipboard& chars = CharFormatClipboard();
  if (!chars.HasData) return false;
  const TStyle& item = Item(index);
  if (!(item.CharFormat == chars.CharFormat)) return false;
  TParFormat own = item.ParFormat;
  own.ParStyle = NotSet;
  own.List = NotSet;
  TParFormat clip = ParFormatClipboard().ParFormat;
  clip.ParStyle = NotSet;
  clip.List = NotSet;
  return own == clip;
}

// Returns the first match when several items are alike, and -1 for none, unlike ItemOfHotKey,
// which returns 0.
std::int32_t TFormatPalette::FindMatchingFormat() const {
  for (std::int32_t i = 1; i <= Count(); ++i)
    if (MatchesCurrentFormat(i)) return i;
  return -1;
}

AnsiString TFormatPalette::GetMatchingFormatName() const {
  const std::int32_t i = FindMatchingFormat();
  return i > 0 ? Item(i).Name : AnsiString();
}

AnsiString TFormatPalette::ItemText(std::int32_t index, bool withHotKey) const {
  if (!ValidItem(index)) return AnsiString();
  const TStyle& item = Item(index);
  if (withHotKey && item.HotKey != 0)
    return FormatMessageText("%s (%s)", {item.Name, THotKeyManager::KeyToText(static_cast<THotKeyCode>(item.HotKey))});
  return item.Name;
}

namespace {

// The item's character format as the list shows it: over the default format in the default
// font at 11 points, a symbol font replaced by the default font, the size kept to 4..14 points.
TCharFormat ShownCharFormat(const TStyle& item) {
  TCharFormat f = DefaultCharFormat;
  const TFontManager* fonts = FontManager();
  if (fonts != nullptr) f.Font = fonts->DefaultFont;
  f.FontSize = 22;
  for (int i = 0; i < CharFormatFieldCount; ++i)
    if (item.CharFormat[i] != NotSet) f[i] = item.CharFormat[i];
  // This comes after the item's fields are laid over the default, so that a symbol font set by the
  // item is caught; its name would be unreadable in such a font.
  if (IsSymbolFont(f.Font) && fonts != nullptr) f.Font = fonts->DefaultFont;
  // FontSize counts half points: an item of 36 points has 72 and is shown with 28, which is 14
  // points.
  f.FontSize = std::clamp(f.FontSize, 8, 28);
  return f;
}

}  // namespace

std::int32_t TFormatPalette::MeasureFormat(std::int32_t index, bool withHotKey) const {
  if (!ValidItem(index)) return 0;
  // The 10 added to the text width is the left indent that DrawFormat uses.
  return DrawSampleLine(*doc_, ItemText(index, withHotKey), ShownCharFormat(Item(index)), DefaultParFormat, 0, 0, 0,
                        false)
             .TextWidth +
         10;
}

QImage TFormatPalette::DrawFormat(std::int32_t index, int width, int height, int inset, bool showHotKey,
                                  bool brushMatch, bool highlighted) const {
  const QColor page = Qc(view::PaletteColor(csPageBackground));
  QImage image;
  if (ValidItem(index))
    image = DrawSampleLine(*doc_, ItemText(index, showHotKey), ShownCharFormat(Item(index)), DefaultParFormat, width,
                           height, 10, true)
                .Image;
  // This also covers an invalid index. The size is kept to at least 1 by 1, since an empty image
  // could not be painted on.
  if (image.isNull()) {
    image = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(page);
  }
  // Later frames paint over earlier ones, so the order counts: the three red frames at insets 0 to
  // 2 cover this border at inset 1.
  Frame(image, 1, Qc(view::PaletteColor(csPageBorderAndShadow)));
  if (brushMatch)
    for (int i = 0; i < 3; ++i) Frame(image, i, QColor(255, 0, 0));
  // The blue frame goes on last and stays visible over the red ones. With neither mark, the
  // outermost ring is painted in the page colour.
  if (highlighted)
    Frame(image, inset, QColor(0, 0, 255));
  else if (!brushMatch)
    Frame(image, 0, page);
  return image;
}

// Finds the lowest free number: with "Format 1" and "format 3" taken it gives "Format 2". Style 0
// is checked too, and case is ignored. The list is finite, so the loop ends.
AnsiString TFormatPalette::NewFormatName() const {
  for (std::int32_t n = 1;; ++n) {
    const AnsiString name = "Format " + std::to_string(n);
    bool used = false;
    for (std::int32_t i = 0; i < doc_->Styles->Count() && !used; ++i) used = SameTextIgnoreCase((*doc_->Styles)[i].Name, name);
    if (!used) return name;
  }
}

std::int32_t TFormatPalette::AddFormat(const TCharFormat* format) {
  // The name is worked out before the new style joins the list that is searched.
  const AnsiString name = NewFormatName();
  TStyle& style = doc_->Styles->AddNew();
  style.Name = name;
  style.DisplayName = name;
  style.BasedOn = -1;
  if (format != nullptr) style.CharFormat = *format;
  // Count() already includes the new style, so it is the new item's number: with four items
  // before, both ParStyle and the result are 5.
  style.ParFormat.ParStyle = Count();
  SetModified();
  return Count();
}

bool TFormatPalette::CheckFormatName(const AnsiString& name, std::int32_t index, AnsiString& message) const {
  if (name.empty()) {
    message = "Format name cannot be blank.";
    return false;
  }
  if (name.size() > MaxFormatNameLength) {
    message = "Format name cannot be longer than " + std::to_string(MaxFormatNameLength) + " characters.";
    return false;
  }
  // The item at index is skipped, so a format being renamed may keep its own name or change just
  // its case.
  for (std::int32_t i = 1; i <= Count(); ++i)
    if (i != index && SameTextIgnoreCase(Item(i).Name, name)) {
      message = FormatMessageText(
          "The Format Palette already includes a format with the \"%s\" name.\rPlease choose another name.", {name});
      return false;
    }
  return true;
}

void TFormatPalette::DeleteFormat(std::int32_t index) {
  if (!ValidItem(index)) return;
  doc_->Styles->Delete(index);
  SetModified();
}

// The target is the item's final place. Moving 2 to 4 in A B C D E takes B out first and gives A C
// D B E. The pointer is moved and not the style, so references to the item stay valid.
bool TFormatPalette::MoveFormat(std::int32_t index, std::int32_t to) {
  if (!ValidItem(index) || !ValidItem(to)) return false;
  auto& items = doc_->Styles->Items;
  std::unique_ptr<TStyle> moved = std::move(items[static_cast<std::size_t>(index)]);
  items.erase(items.begin() + index);
  items.insert(items.begin() + to, std::move(moved));
  SetModified();
  return true;
}

std::int32_t TFormatPalette::ItemOfHotKey(THotKeyCode key) const {
  // Zero marks an item without a hot key and would otherwise match the first such item.
  if (key == 0) return 0;
  for (std::int32_t i = 1; i <= Count(); ++i)
    if (Item(i).HotKey == static_cast<std::int32_t>(key)) return i;
  return 0;
}

// ---------------------------------------------------------------------------------------------

TFormatPalette& FormatPalette() {
  // The first call reads the settings, and so does the first call after FreeFormatPalette.
  // FormatPaletteCreated tells whether a palette exists without building one.
  if (!ThePalette()) ThePalette() = std::make_unique<TFormatPalette>();
  return *ThePalette();
}

bool FormatPaletteCreated() { return ThePalette() != nullptr; }

void FreeFormatPalette() { ThePalette().reset(); }

void ApplyFormatPaletteItem(std::int32_t index) {
  TFormatPalette& palette = FormatPalette();
  TDoc* doc = GetActiveDoc();
  if (doc == nullptr || !palette.ValidItem(index)) return;
  const TStyle& item = palette.Item(index);
  // Fills both format clipboards from the item, replacing what was copied there before.
  auto load = [&item] {
    TCharFormatClipboard& chars = CharFormatClipboard();
    chars.CharFormat = item.CharFormat;
    chars.HasData = true;
    CopyParFormatToClipboard(item.ParFormat, AnsiString());
  };
  TCommandManager& commands = CommandManager();
  commands.SetTargetDoc(doc);
  // With a selection and no active brush the item is pasted at once. Otherwise the brush is
  // switched on, if it is not yet, to carry the item to the text marked next.
  if (doc->HasSelection() && !FormatBrushActive()) {
    load();
    const std::int32_t before = doc->UndoIndex;
    commands.Execute(cmPasteFontFormat);
    // Undo indexes tell which pastes made an operation: 7 before, 8 after the characters and 9
    // after the paragraph means both did, and operation 9 is joined to 8. If either index stands
    // still there is nothing to join.
    const std::int32_t afterChars = doc->UndoIndex;
    commands.Execute(cmPasteParagraphFormat);
    // Undo takes both steps back at once.
    if (afterChars != before && doc->UndoIndex != afterChars)
      if (TOperation* op = doc->HistoryOperation(doc->UndoIndex)) op->UndoWithPrevious = 1;
  } else {
    // The item is loaded after the command, so its formats are what the clipboards hold at the
    // end.
    if (!FormatBrushActive()) commands.Execute(cmFormatBrush);
    load();
  }
  ShellServices().RequestUIUpdate();
  // Gives the keyboard back to the document after a click in the palette.
  if (TDocForm* form = TDocWindows::FormOf(*doc)) form->setFocus();
}

std::int32_t TFormatPaletteServices::FormatPaletteItemOfKey(THotKeyCode key) {
  return FormatPalette().ItemOfHotKey(key);
}

void TFormatPaletteServices::ApplyFormatPaletteItem(std::int32_t index) { ::ApplyFormatPaletteItem(index); }

std::vector<AnsiString> TFormatPaletteServices::WriteFormatPaletteSettings(TSettingsStorage& storage) {
  // A palette that was not created has no changes to save, so it is not built just for this.
  return FormatPaletteCreated() ? FormatPalette().SaveToSettings(storage) : std::vector<AnsiString>{};
}

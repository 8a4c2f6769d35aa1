// The parametrised commands (200000 and above): a value from a toolbar box, a drop-down, a
// hot key or another part of the program, handed over through ExecuteWithParam. Param points
// to the command's value:
//   200600  TAddToFavoritesOptions        202500  AnsiString: address, e-mail address or file
//   203500  int32 clipboard format        203600  uint8 Go To item kind
//   204000  three int32 (mode, source and target layout) for the keyboard-layout conversion
//   204500  AnsiString: the folder to browse for pictures (empty: as last time)
//   206100  TZoomParam                    206200  TZoomStepParam
//   209050  AnsiString: a style's display or stored name
//   209100  int32 tab stop (NotSet none)  209150  int32 outline level 0-8, 9 body text
//   212100  AnsiString: a font name (callers with a TVarCommandParam pass its Text)
//   212200  int32 size in half-points     212300, 212400, 212500  int32 font colour,
//           underline kind, underline colour; -1 NotSet
#include <algorithm>
#include <memory>

#include "document/DocManagerServices.h"
#include "document/Dispatcher.h"
#include "document/Document.h"
#include "document/FormatSubOperations.h"
#include "document/Hyperlinks.h"
#include "document/Lists.h"
#include "document/OperationBodies.h"
#include "document/Statistics.h"
#include "document/TableOfContents.h"
#include "foundation/Colors.h"
#include "foundation/DataFolders.h"
#include "foundation/Files.h"
#include "foundation/Folders.h"
#include "foundation/FormatDescription.h"
#include "foundation/Fonts.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "foundation/ShortcutFiles.h"
#include "foundation/StrUtils.h"
#include "foundation/Styles.h"
#include "resources/CommandIds.h"
#include "shell/CommandManager.h"
#include "shell/CommandServices.h"

namespace {

constexpr std::uint8_t AbsentStyleMessage = 9;

template <typename T>
const T& ParamAs(const void* param) {
  return *static_cast<const T*>(param);
}

std::int32_t ClampedZoom(std::int32_t zoom) { return std::clamp(zoom, MinZoom, MaxZoom); }

// A sub-folder name that stays inside the favourites folder: no absolute path, no ".."
// component.
bool IsSafeSubFolder(const AnsiString& folder) {
  if (!folder.empty() && (folder[0] == '/' || folder[0] == '\\')) return false;
  std::size_t start = 0;
  while (start <= folder.size()) {
    std::size_t end = folder.find_first_of("/\\", start);
    if (end == AnsiString::npos) end = folder.size();
    if (folder.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

// The selection's list is also used by a paragraph outside the selection whose style carries
// no list: a new style made from the selection must not take those paragraphs along.
bool ListSharedOutsideSelection(TDoc& doc, const TStyleList& sheet) {
  const std::int32_t list = doc.SelParFormat.List;
  if (list == NotSet || list == 0) return false;
  auto selected = [&doc](std::int32_t par) {
    if (!doc.HasSelection()) return par == doc.Caret.Par;
    for (std::int32_t i = 0; i < doc.Selection.Count(); ++i) {
      const TDocRange* r = doc.Selection.GetRange(i);
      if (par >= r->Start.Par && par <= r->End.Par) return true;
    }
    return false;
  };
  for (std::int32_t i = 0; i < doc.ParCount(); ++i) {
    const TParFormat& f = doc.Par(i)->Format;
    if (f.List != list || selected(i)) continue;
    const bool styleHasList = sheet.ValidIndex(f.ParStyle) && sheet[f.ParStyle].ParFormat.List != 0;
    if (!styleHasList) return true;
  }
  return false;
}

AnsiString WithTrailingSlash(AnsiString folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

AnsiString FavoritesFolder() {
  const TOptions* o = Options();
  if (o != nullptr && !o->Internal.FavoritesFolder.empty()) return o->Internal.FavoritesFolder;
  const AnsiString data = GetDataFolder(dfkUserAppData);
  return data.empty() ? AnsiString() : data + "Favorites/";
}

void TCommandManager::RunParamCommand(TCommandBlock block, TCommandId command, const void* param,
                                      TDoc* doc) {
  if (param == nullptr) return;
  if (block == TCommandBlock::ParamFile) {
    if (command == cmAddFavorite) AddToFavorites(ParamAs<TAddToFavoritesOptions>(param));
    // The desktop opener gets the target as its one argument; no shell sees it.
    if (command == cmFollowLink) OpenHyperlinkTarget(ParamAs<AnsiString>(param));
    return;
  }
  if (doc == nullptr) return;
  IMainWindowServices& main = MainWindowServices();
  switch (block) {
    case TCommandBlock::ParamEdit:
      AddEditingTime(*doc);
      switch (command) {
        case cmPasteFormat: ClipboardServices().PasteFormat(*doc, ParamAs<std::int32_t>(param)); break;
        case cmShowGoTo: main.ShowGoToWindow(*doc, ParamAs<std::uint8_t>(param)); break;
        case cmConvertKeyboardLayouts: {
          TConvertTextParams conversion;
          conversion.Kind = 0;  // keyboard layouts
          conversion.Conversion = param;
          doc->ExecuteOperation(ocConvertText, &conversion);
          break;
        }
        case cmInsertPictureFrom: {
          const AnsiString& folder = ParamAs<AnsiString>(param);
          main.InsertPictureFromDialog(*doc, folder.empty() ? nullptr : &folder);
          break;
        }
        default: break;
      }
      break;
    case TCommandBlock::ParamView:
      if (command == cmSetZoom) ZoomDocument(*doc, ParamAs<TZoomParam>(param));
      if (command == cmZoomStep) ZoomStep(*doc, ParamAs<TZoomStepParam>(param));
      break;
    case TCommandBlock::ParamParagraph:
      AddEditingTime(*doc);
      switch (command) {
        case cmSetStyle: ApplyStyleByName(*doc, ParamAs<AnsiString>(param)); break;
        case cmShowTabs: main.ShowTabsDialog(*doc, ParamAs<std::int32_t>(param)); break;
        case cmSetOutlineLevel: {
          // One "format paragraph" operation: headings change to the heading style of the
          // level, other paragraphs get the level where it differs.
          const std::int32_t level = std::clamp(ParamAs<std::int32_t>(param), 0, 9);
          std::vector<std::pair<std::int32_t, std::int32_t>> levels;
          const TCompoundFragment& selection = doc->Selection;
          for (std::int32_t i = 0; i < selection.Count(); ++i) {
            const TDocRange& r = *selection.GetRange(i);
            for (std::int32_t p = r.Start.Par; p <= r.End.Par; ++p)
              if (levels.empty() || levels.back().first < p) levels.emplace_back(p, level);
          }
          if (levels.empty()) levels.emplace_back(doc->Caret.Par, level);
          ApplyOutlineLevels(*doc, levels, 5);
          break;
        }
        default: break;
      }
      break;
    case TCommandBlock::ParamFont:
      AddEditingTime(*doc);
      ApplyFontField(*doc, command, param);
      break;
    default: break;
  }
}

void TCommandManager::AddToFavorites(const TAddToFavoritesOptions& options) {
  if (options.FileName.empty() || !IsSafeSubFolder(options.Folder)) return;
  const AnsiString base = FavoritesFolder();
  if (base.empty()) return;
  const AnsiString folder = WithTrailingSlash(WithTrailingSlash(base) + options.Folder);
  if (!CreateFolderPath(folder)) return;
  // The program's shell links are desktop entries; the name keeps the document's extension.
  const AnsiString link = folder + ExtractFileName(options.FileName) + ".desktop";
  CreateShortcut(link, options.FileName, EncodePortablePath(options.FileName),
                 ExtractFilePath(options.FileName), AnsiString());
  Flags |= cfFavoritesChanged;
  ShellServices().RequestUIUpdate();
}

void TCommandManager::ZoomDocument(TDoc& doc, const TZoomParam& zoom) {
  const std::uint8_t oldMode = doc.ZoomMode;
  if (zoom.Mode != zmNone && zoom.Mode <= zmTwoPages) {
    doc.ZoomMode = zoom.Mode;
    doc.SetZoom(doc.Zoom);  // the zoom follows from the window
  } else {
    doc.ZoomMode = zmNone;
    doc.SetZoom(ClampedZoom(zoom.Zoom));
  }
  if (doc.PreviewMode != 0) {
    if (TOptions* o = Options()) {
      o->Windows.Preview_ZoomFactor = doc.Zoom;
      o->Windows.Preview_ZoomKind = doc.ZoomMode;
    }
  }
  if (doc.ZoomMode != oldMode) MainWindowServices().RearrangeDocWindow(&doc);
  // Side by side with synchronised scrolling: the partner takes the same zoom once.
  if (TDoc* partner = DocManagerServices().SyncScrollPartner(&doc)) {
    if (TOptions* o = Options()) {
      o->Internal.SideBySide_Zoom = doc.Zoom;
      o->Internal.SideBySide_ZoomKind = doc.ZoomMode;
    }
    if (!zoomingPartner_) {
      zoomingPartner_ = true;
      struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
      } reset{zoomingPartner_};
      TTargetDocScope target(*this, partner);
      const TZoomParam same{static_cast<std::uint16_t>(doc.Zoom), doc.ZoomMode};
      ExecuteWithParam(cmSetZoom, &same);
    }
  }
  ShellServices().UpdateUI();
}

void TCommandManager::ZoomStep(TDoc& doc, const TZoomStepParam& step) {
  const std::int32_t zoom = ClampedZoom(doc.Zoom + (step.Increase ? step.Step : -step.Step));
  if (zoom == doc.Zoom) return;
  const std::uint8_t oldMode = doc.ZoomMode;
  doc.ZoomMode = zmNone;
  doc.ChangeZoom(zoom, step.Anchor.Page == NotSet ? nullptr : &step.Anchor);
  if (oldMode != zmNone) MainWindowServices().RearrangeDocWindow(&doc);
  ShellServices().UpdateUI();
}

void TCommandManager::ApplyStyleByName(TDoc& doc, const AnsiString& name) {
  if (doc.Styles == nullptr) return;
  TStyleList& sheet = *doc.Styles;
  IMainWindowServices& main = MainWindowServices();
  const bool brush = FormatBrushActive();  // 209050 is a format command
  const std::int32_t current = doc.SelParFormat.ParStyle == NotSet ? -1 : doc.SelParFormat.ParStyle;
  auto info = std::make_unique<TFormatStyleListInfo>();
  info->StyleToApply = current;
  if (!(brush && name.empty())) {
    std::int32_t found = sheet.IndexOfDisplayName(name);
    if (found < 0) found = sheet.IndexOfName(name);
    if (found >= 0) {
      info->StyleToApply = found;
    } else if (name.empty()) {
      if (current >= 0) ShowInformation("Style name cannot be blank.");
      return;
    } else {
      const AnsiString question = FormatMessageText(
          "Style with name \"%s\" is absent from the document style list.\rAdd as new style to the "
          "document style list using the formatting of the selected text?",
          {name});
      if (ShowOptionalMessage(question, mkConfirmation, AbsentStyleMessage) != mrYes) return;
      // A copy of the sheet with the new style.
      TOwnedPtr<TStyleList> copy = MakeOwned(new TStyleList(&doc));
      copy->Assign(sheet);
      TStyle& style = copy->AddNew();
      const std::int32_t index = copy->Count() - 1;
      style.Name = name;
      style.DisplayName = name;
      style.CharFormat = doc.SelCharFormat;
      style.ParFormat = doc.SelParFormat;
      style.ParFormat.ParStyle = index;
      style.BasedOn = current >= 0 ? current : 0;
      const bool ownNext = current < 0 || !sheet.ValidIndex(current) || sheet[current].NextStyle == current;
      style.NextStyle = ownNext ? index : sheet[current].NextStyle;
      if (ListSharedOutsideSelection(doc, sheet)) {
        if (const TAutoList* shared = ResolveList(doc, doc.SelParFormat.List)) {
          TOwnedPtr<TAutoList> own = NewAutoList();
          own->CopyInto(*shared, doc);
          style.ParFormat.List = AddList(doc, std::move(own));
        }
      }
      IdentifyBuiltInStyles(*copy);
      info->OtherStyles = std::move(copy);
      info->StyleToApply = index;
      main.StyleListChanged();
    }
  }
  if (brush) {
    TParFormatClipboard& clip = ParFormatClipboard();
    clip.StyleName = name;
    ClearParFormat(clip.ParFormat);
    ClearCharFormat(CharFormatClipboard().CharFormat);
    main.RepaintFormatControls();
    return;
  }
  // The operation owns the change set once its body takes it; an opcode without a body
  // leaves it here.
  TChangeStyleListParams params;
  params.Info = info.release();
  try {
    doc.ExecuteOperation(ocChangeStyleList, &params);
  } catch (const EOperationNotBuilt&) {
    delete params.Info;
    throw;
  }
  if (doc.Styles != nullptr) IdentifyBuiltInStyles(*doc.Styles);
}

void TCommandManager::ApplyFontField(TDoc& doc, TCommandId command, const void* param) {
  const bool brush = FormatBrushActive() && IsFormatBrushCommand(command);
  TCharFormat format;
  if (brush) {
    format = CharFormatClipboard().CharFormat;
  } else {
    ClearCharFormat(format);
  }
  auto valueOrNotSet = [param] {
    const std::int32_t value = ParamAs<std::int32_t>(param);
    return value == -1 ? NotSet : value;
  };
  switch (command) {
    case cmSetFont: {
      const AnsiString& name = ParamAs<AnsiString>(param);
      std::int32_t font = brush ? (name.empty() ? NotSet : DefaultCharFormat.Font) : doc.SelCharFormat.Font;
      if (TFontManager* fonts = FontManager(); fonts != nullptr && !name.empty())
        if (!fonts->ResolveFontName(font, name)) font = NotSet;
      format.Font = name.empty() ? NotSet : font;
      break;
    }
    case cmSetFontSize: format.FontSize = ParamAs<std::int32_t>(param); break;
    case cmSetFontColor: format.TextColor = valueOrNotSet(); break;
    case cmSetUnderlineStyle: format.Underline = valueOrNotSet(); break;
    case cmSetUnderlineColor: format.UnderlineColor = valueOrNotSet(); break;
    default: return;
  }
  ApplyCharFormatChange(doc, command, format);
}

void ApplyCharFormatChange(TDoc& doc, TCommandId command, TCharFormat format, std::uint8_t flags) {
  if (FormatBrushActive() && IsFormatBrushCommand(command)) {
    TCharFormatClipboard& clip = CharFormatClipboard();
    clip.CharFormat = format;
    clip.HasData = true;
    ShellServices().RequestUIUpdate();
    TParFormatClipboard& par = ParFormatClipboard();
    // A clipboard that holds formats no longer stands for a style.
    if (!(IsCharFormatUnset(clip.CharFormat) && IsParFormatUnset(par.ParFormat))) {
      par.StyleName.clear();
      MainWindowServices().RepaintFormatControls();
    }
    return;
  }
  // Only what differs from the selection's format is applied.
  for (int i = 0; i < CharFormatFieldCount; ++i)
    if (format[i] == doc.SelCharFormat[i]) format[i] = NotSet;
  format.Language = NotSet;
  TFormatFontParams font;
  font.Format = format;
  font.Flags = flags;
  doc.ExecuteOperation(ocFormatFont, &font);
}

AnsiString TCommandManager::GetParamHint(std::uint8_t kind, const TVarCommandParam& param) {
  static constexpr const char* patterns[] = {"Font (%s)", "Font size (%s pt)", "Font color (%s)",
                                             "Highlight color (%s)"};
  if (kind > 3) return {};
  AnsiString text;
  switch (kind) {
    case 0: text = param.Text; break;
    case 1: {
      // Half-points to points: 21 gives 10.5.
      const std::int64_t v = param.Value;
      const std::int64_t whole = v / 2;
      text = std::to_string(whole);
      if (v % 2 != 0) text = (v < 0 && whole == 0 ? "-" : "") + text + ".5";
      break;
    }
    default:
      if (static_cast<std::uint32_t>(param.Value) == 0xFF000000u)
        text = kind == 2 ? "Auto" : "(None)";
      else
        TColorManager::GetColorName(static_cast<TColorRef>(param.Value), text);
      break;
  }
  return FormatMessageText(patterns[kind], {text});
}

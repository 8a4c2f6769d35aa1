/*
 * Holds the program's options and moves them between memory and a settings storage, driven by one
 * table of descriptors. A descriptor joins a stored key with limits, a default and a way to reach
 * the field, and a codec marks a stored form that needs its own handling. Defaults, reading and
 * writing go through OptionLimits, which fits the table's values to the screen, user and folders.
 * Defaults must be in the fields before reading, since most reads fall back on the field's current
 * value. Options returns the thread's own object if it has one, else the shared one that
 * CreateOptions makes and FreeOptions destroys.
 */
#include "foundation/Options.h"

#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>

#include "foundation/DataFolders.h"
#include "foundation/Files.h"
#include "foundation/Settings.h"
#include "foundation/SharedManagers.h"
#include "platform/Desktop.h"
#include "platform/Shell.h"

namespace {

// As a Max it stands for no upper limit, since no 32-bit integer is larger.
constexpr std::int32_t MaxInt = std::numeric_limits<std::int32_t>::max();
// Serves two ways in the table: as a Min that lets the not-set mark through, and as a default that
// may lie outside Min..Max, a case that ReadOption handles separately.
constexpr std::int32_t NS = OptNotSet;

using K = TOptionKind;
using C = TOptionCodec;

// The lambda captures nothing and returns a reference, so the table holds a way to reach the field
// in whatever TOptions is passed, not in one fixed object. Type picks the alternative that Field
// holds, and StoreInt and LoadInt choose their conversion by it, so it has to match the field's
// real type.
#define QV_REF(Type, field) Type([](TOptions& o) -> auto& { return o.field; })
// A switch gets the limits 0 and 1 and a default of 1 or 0, so its default can pass through the
// same integer path in StoreInt as the numbers do.
#define OPT_BOOL(sec, key, field, def) \
  {sec, key, K::Bool, 0, 1, (def) ? 1 : 0, nullptr, QV_REF(TBoolRef, field)}
// The arguments run smallest, largest, default, as Min, Max and Default do in the descriptor. The
// null after them is the default text, which OptionLimits turns into an empty one.
#define OPT_INT(sec, key, field, mn, mx, def) \
  {sec, key, K::Int, mn, mx, def, nullptr, QV_REF(TIntRef, field)}
// The entries made with this macro keep their limits within 0..255, because StoreInt keeps only
// the low eight bits for a byte field.
#define OPT_BYTE(sec, key, field, mn, mx, def) \
  {sec, key, K::Byte, mn, mx, def, nullptr, QV_REF(TByteRef, field)}
// Limits mean nothing for a text and are 0; its default goes into DefaultText instead of Default.
#define OPT_STR(sec, key, field, def) \
  {sec, key, K::String, 0, 0, 0, def, QV_REF(TStringRef, field)}
// The codec decides the path. LongString has its own case in ReadOption and WriteOption; for
// PortablePath and MultiLine these two move the raw text, and the bulk passes leave such entries
// out.
#define OPT_STRC(sec, key, field, def, codec) \
  {sec, key, K::String, 0, 0, 0, def, QV_REF(TStringRef, field), codec}
// The empty alternative in Field means that nothing can be stored through the descriptor; where
// ReadOption and WriteOption support the codec, their code names the field itself.
// SetOptionDefault skips such an entry, so its default is whatever a fresh TOptions holds.
#define OPT_CUSTOM(sec, key, codec) \
  {sec, key, K::Custom, 0, 0, 0, nullptr, std::monostate{}, codec}

// Environment-dependent ranges and defaults.
void AdjToday(const TOptionsEnvironment& e, TOptionLimits& l) { l.Default = e.Today; }
// Rich text is a registered clipboard format, whose number Windows hands out at run time, so the
// table cannot hold it as a constant.
void AdjPasteFmt(const TOptionsEnvironment& e, TOptionLimits& l) {
  l.Default = e.RichTextClipboardFormat;
}
// Width and height share one integer, width * 65536 + height. The default is half the width and
// two thirds of the height: 1920 x 1080 gives 1920 * 32768 + 720 = 62915280, which is 960 in the
// high half and 720 in the low. The 64-bit sums are cut to MaxInt, because a width of 32768 times
// 65536 already leaves the 32-bit range. The key depends on the screen size as well, so callers
// must take it from the limits and not from the descriptor.
void AdjOpenDlgSize(const TOptionsEnvironment& e, TOptionLimits& l) {
  const std::int64_t w = e.ScreenWidth, h = e.ScreenHeight;
  l.Max = static_cast<std::int32_t>(std::min<std::int64_t>(w * 65536 + h, MaxInt));
  l.Default = static_cast<std::int32_t>(std::min<std::int64_t>(w * 32768 + h * 2 / 3, l.Max));
  l.Key = OpenDlgSizeKey(e.ScreenWidth, e.ScreenHeight);
}
// The zeros in the table are placeholders, as both ends of the range come from the work area. The
// default is not touched and stays the table's NS.
void AdjFloatTlbrPos(const TOptionsEnvironment& e, TOptionLimits& l) {
  FloatTlbrPosRange(e.WorkArea, l.Min, l.Max);
}
// Replaces the table's empty default text with the folder that was current when the environment
// was gathered.
void AdjInitDir(const TOptionsEnvironment& e, TOptionLimits& l) { l.DefaultText = e.CurrentFolder; }
// Together with AdjMainCx this centres the window: on a width of 1920 it starts at 320 and is 1280
// wide, which leaves 320 on the right. AdjMainY and AdjMainCy do the same for the height.
void AdjMainX(const TOptionsEnvironment& e, TOptionLimits& l) { l.Default = e.ScreenWidth / 6; }
void AdjMainY(const TOptionsEnvironment& e, TOptionLimits& l) { l.Default = e.ScreenHeight / 6; }
// The table's 370 remains as Min; only the upper limit and the default follow the screen.
// Multiplying before dividing loses less: 1366 * 4 / 6 gives 910, while 1366 / 6 * 4 would give
// 908.
void AdjMainCx(const TOptionsEnvironment& e, TOptionLimits& l) {
  l.Max = e.ScreenWidth;
  l.Default = e.ScreenWidth * 4 / 6;
}
void AdjMainCy(const TOptionsEnvironment& e, TOptionLimits& l) {
  l.Max = e.ScreenHeight;
  l.Default = e.ScreenHeight * 4 / 6;
}
// Chooses between the first two of the five values that the table's range 0..4 allows.
void AdjMeasurements(const TOptionsEnvironment& e, TOptionLimits& l) {
  l.Default = e.MetricSystem ? 0 : 1;
}
// Two entries use this, UsrName in General and Author in SaveAsWeb, so both start out with the
// same text.
void AdjUserName(const TOptionsEnvironment& e, TOptionLimits& l) { l.DefaultText = e.UserName; }
// From a screen width of 680 on the default is 170; below that a quarter of the width takes over,
// so 640 gives 160. A quarter is no more than the third set as Max, which keeps the default within
// the upper limit.
void AdjDocBarWidth(const TOptionsEnvironment& e, TOptionLimits& l) {
  l.Max = e.ScreenWidth / 3;
  l.Default = std::min(170, e.ScreenWidth / 4);
}
// 0x1A7F is 0x27F with the bits 0x1800 added, so a screen at least 1024 wide starts with two more
// flags set.
void AdjSBarPanels(const TOptionsEnvironment& e, TOptionLimits& l) {
  l.Default = e.ScreenWidth >= 1024 ? 0x1A7F : 0x27F;
}
// The 172 inside max equals the table's Min and keeps Max from falling below it on a screen
// narrower than 344.
void AdjControlBoardWidth(const TOptionsEnvironment& e, TOptionLimits& l) {
  l.Max = std::max(172, e.ScreenWidth / 2);
}
// This default ends in a path delimiter, while the one for the backup folder does not. Code that
// joins file names to them has to allow for the difference.
void AdjDocFolder(const TOptionsEnvironment& e, TOptionLimits& l) {
  l.DefaultText = e.DocumentsDataFolder + "Documents" + platform::PathDelim;
}
void AdjBackupFolder(const TOptionsEnvironment& e, TOptionLimits& l) {
  l.DefaultText = e.DocumentsDataFolder + "Backup";
}

// The order matters in two ways. Entries of a section stand together, so ForEachPlain seldom has
// to open one again, and the Edit options stand before Flags2, so they are already read when
// ReadOption hands them to ApplyFlags2LoadRule. A section that is empty or ends in a backslash
// belongs to a long string or byte block, where WithSubPath appends it to the base path. The
// numbers are the fixed part; an Adjust function, the last member, replaces those that depend on
// the environment. Changing a section or key cuts the option off from values already stored.
const TOptionDescriptor Descriptors[] = {
    // Internal
    OPT_INT("Internal", "RunCount", Internal.RunCount, 0, MaxInt, 0),
    OPT_INT("Internal", "LastRunVer", Internal.LastRunVer, NS, MaxInt, 0),
    OPT_BYTE("Internal", "StyleListViewKind", Internal.StyleListViewKind, 0, 1, 0),
    OPT_BYTE("Internal", "StyleManViewKind", Internal.StyleManViewKind, 0, 1, 1),
    OPT_BYTE("Internal", "SectMan_PropCategories", Internal.SectMan_PropCategories, 0, 255, 255),
    OPT_BOOL("Internal", "AdviseAtStartUp", Internal.AdviseAtStartUp, true),
    OPT_INT("Internal", "SavePict_Index", Internal.SavePict_Index, 1, 999, 1),
    OPT_INT("Internal", "SavePict_Digits", Internal.SavePict_Digits, 1, 10, 3),
    OPT_INT("Internal", "SavePict_Web_Index", Internal.SavePict_Web_Index, 1, 99999, 1),
    OPT_STR("Internal", "SavePict_Template", Internal.SavePict_Template, "Picture%s.%s"),
    OPT_STR("Internal", "InsSymbol_Font", Internal.InsertSymbol.InsSymbol_Font, "Symbol"),
    OPT_INT("Internal", "InsSymbol_Symbol", Internal.InsertSymbol.InsSymbol_Symbol, 32, 65535, 32),
    OPT_BOOL("Internal", "InsSymbol_Hex", Internal.InsertSymbol.InsSymbol_Hex, false),
    OPT_BOOL("Internal", "InsHLink_RelPaths", Internal.InsHLink_RelPaths, true),
    OPT_BYTE("Internal", "BkmkSort", Internal.BkmkSort, 0, 1, 1),
    OPT_INT("Internal", "LastFntScaleFactor", Internal.LastFntScaleFactor, 1, 1000, 200),
    {"Internal", "PasteSpec_Fmt", K::Int, NS, MaxInt, 0, nullptr,
     QV_REF(TIntRef, Internal.PasteSpec_Fmt), C::None, AdjPasteFmt},
    OPT_BOOL("Internal", "ApplyTemplatePreview", Internal.ApplyTemplatePreview, true),
    OPT_STR("Internal", "LastUsedDocTemplate", Internal.LastUsedDocTemplate, ""),
    OPT_STR("Internal", "ImportStyles_LastUsedFile", Internal.ImportStyles_LastUsedFile, ""),
    OPT_INT("Internal", "HiliteCol", Internal.HiliteCol, NS, MaxInt, 0xFFFF),
    OPT_INT("Internal", "FontCol", Internal.FontCol, NS, MaxInt, 0xFF0000),
    {"Internal", "LastChkForUpd", K::Int, 0, MaxInt, 0, nullptr,
     QV_REF(TIntRef, Internal.LastChkForUpd), C::None, AdjToday},
    OPT_BOOL("Internal", "ChkForUpdts", Internal.ChkForUpdts, true),
    OPT_INT("Internal", "hlpwnd_x1", Internal.HelpWindowPlacement.NormalPosition.left, NS, MaxInt, NS),
    OPT_INT("Internal", "hlpwnd_y1", Internal.HelpWindowPlacement.NormalPosition.top, NS, MaxInt, NS),
    OPT_INT("Internal", "hlpwnd_x2", Internal.HelpWindowPlacement.NormalPosition.right, NS, MaxInt, NS),
    OPT_INT("Internal", "hlpwnd_y2", Internal.HelpWindowPlacement.NormalPosition.bottom, NS, MaxInt, NS),
    OPT_BOOL("Internal", "hlpwnd_max", Internal.HelpWindowPlacement.Maximized, true),
    OPT_BYTE("Internal", "OpenDlgPreview", Internal.OpenDlgPreview, 0, 3, 1),
    OPT_BYTE("Internal", "TemplateDlgPreview", Internal.TemplateDlgPreview, 0, 3, 2),
    {"Internal", "OpenDlgSize", K::Int, 0, MaxInt, 0, nullptr,
     QV_REF(TIntRef, Internal.OpenDlgSize), C::None, AdjOpenDlgSize},
    OPT_STR("Internal", "LastFavSubfolder", Internal.LastFavSubfolder, ""),
    {"Internal", "SaveSelAs_DefDocFmt", K::Int, 0, MaxInt, 0, nullptr,
     QV_REF(TIntRef, Internal.SaveSelAs_DefDocFmt), C::DocFormatName},
    OPT_INT("Internal", "DefBulList", Internal.DefBulList, 0, MaxInt, 0),
    OPT_INT("Internal", "DefNumList", Internal.DefNumList, 0, MaxInt, 0),
    OPT_INT("Internal", "DefOutlList", Internal.DefOutlList, 0, MaxInt, 0),
    OPT_BOOL("Internal", "LstGal_Modified", Internal.LstGal_Modified, false),
    OPT_BYTE("Internal", "ApplyListDestination", Internal.ApplyListDestination, 0, 1, 0),
    OPT_STRC("Internal", "LastBulPic", Internal.LastBulPic, "", C::PortablePath),
    OPT_BOOL("Internal", "FmtPal_ShowDesc", Internal.FmtPal_ShowDesc, false),
    OPT_BOOL("Internal", "StlPal_ShowDesc", Internal.StlPal_ShowDesc, true),
    {"Internal", "NoteKind", K::Byte, 1, 2, 1, nullptr, QV_REF(TByteRef, Internal.NoteKind),
     C::NoteKind},
    OPT_STR("Internal", "Ftn_CustomMarkFont", Internal.Ftn_CustomMarkFont, "Wingdings"),
    OPT_INT("Internal", "Ftn_CustMarkSymb", Internal.Ftn_CustMarkSymb, 32, 65535, 61569),
    OPT_INT("Internal", "Ftn_CustomMarkLang", Internal.Ftn_CustomMarkLang, NS, MaxInt, 0),
    OPT_CUSTOM("Internal", "OptMsgs", C::OptMsgs),
    {"Internal", "FloatTlbrPos1", K::Int, 0, 0, NS, nullptr,
     QV_REF(TIntRef, Internal.FloatTlbrPos), C::None, AdjFloatTlbrPos},
    OPT_BOOL("Internal", "SideBySide_SyncScroll", Internal.SideBySide_SyncScroll, true),
    OPT_BOOL("Internal", "SideBySide_Orientation", Internal.SideBySide_Orientation, true),
    OPT_INT("Internal", "SideBySide_Zoom", Internal.SideBySide_Zoom, 10, 500, 100),
    OPT_BYTE("Internal", "SideBySide_ZoomKind", Internal.SideBySide_ZoomKind, 0, 4, 2),
    OPT_BYTE("Internal", "NavObjType", Internal.NavObjType, 0, 11, 4),
    // Internal: kept for the main window and its dialogs
    OPT_INT("Internal", "OpenDocDlgFilter", Windows.OpenDocDlgFilter, 1, 9, 8),
    OPT_INT("Internal", "OpenPictDlgFilter", Windows.OpenPictDlgFilter, 1, 12, 11),
    OPT_INT("Internal", "SavePictDlgFilter", Windows.SavePictDlgFilter, 1, 7, 1),
    {"Internal", "InitDir", K::String, 0, 0, 0, "", QV_REF(TStringRef, Windows.InitDir),
     C::PortablePath, AdjInitDir},
    OPT_INT("Internal", "OpenDlg_ViewMode", Windows.OpenDlg_ViewMode, 28713, 28718, 28715),
    OPT_INT("Internal", "OpenDlgWithPreview_ViewMode", Windows.OpenDlgWithPreview_ViewMode, 28713,
            28718, 28715),
    OPT_INT("Internal", "OpenPicDlg_ViewMode", Windows.OpenPicDlg_ViewMode, 28713, 28718, 28715),
    // Internal\TOC
    OPT_BOOL("Internal\\TOC", "PageNum", Internal.TOC.PageNum, true),
    OPT_BOOL("Internal\\TOC", "RightAlign", Internal.TOC.RightAlign, true),
    {"Internal\\TOC", "TabLeader", K::SByte, -1, 3, 1, nullptr,
     QV_REF(TSByteRef, Internal.TOC.TabLeader)},
    OPT_INT("Internal\\TOC", "Levels", Internal.TOC.Levels, 1, 9, 3),
    OPT_BOOL("Internal\\TOC", "ShowTitle", Internal.TOC.ShowTitle, true),
    OPT_STR("Internal\\TOC", "Title", Internal.TOC.Title, "Table Of Contents"),
    OPT_STR("Internal\\TOC", "Template", Internal.TOC.Template, ""),
    // Internal\Envelopes
    OPT_STRC("Internal\\Envelopes", "LastAddrBook", Internal.Envelopes.LastAddrBook, "",
             C::PortablePath),
    OPT_STR("Internal\\Envelopes", "LastAddr", Internal.Envelopes.LastAddr, ""),
    OPT_STRC("Internal\\Envelopes", "CSVNames", Internal.Envelopes.CSVNames, "", C::MultiLine),
    OPT_STR("Internal\\Envelopes", "CSVTemplate", Internal.Envelopes.CSVTemplate, ""),
    OPT_BOOL("Internal\\Envelopes", "OmitRetAddr", Internal.Envelopes.OmitRetAddr, false),
    OPT_STR("Internal\\Envelopes", "RetAddr", Internal.Envelopes.RetAddr, ""),
    OPT_INT("Internal\\Envelopes", "Width", Internal.Envelopes.Width, 1440, 31680, 9360),
    OPT_INT("Internal\\Envelopes", "Height", Internal.Envelopes.Height, 1440, 31680, 5220),
    OPT_INT("Internal\\Envelopes", "DA_Left", Internal.Envelopes.DA_Left, 0, 8000, 4000),
    OPT_INT("Internal\\Envelopes", "DA_Top", Internal.Envelopes.DA_Top, 4000, 8000, 5000),
    OPT_INT("Internal\\Envelopes", "RA_Left", Internal.Envelopes.RA_Left, 0, 8000, 1000),
    OPT_INT("Internal\\Envelopes", "RA_Top", Internal.Envelopes.RA_Top, 0, 2000, 1000),
    OPT_BYTE("Internal\\Envelopes", "FeedMethod", Internal.Envelopes.FeedMethod, 0, 5, 5),
    OPT_BOOL("Internal\\Envelopes", "FeedFace", Internal.Envelopes.FeedFace, false),
    OPT_STRC("Internal\\Envelopes\\", "AddrFont", Internal.Envelopes.AddrFont, "", C::LongString),
    // Internal\Menus
    OPT_CUSTOM("Internal\\Menus\\", "MainMenu", C::ByteBlock),
    OPT_BOOL("Internal\\Menus", "ShowHotKeys", Internal.ShowHotKeys, true),
    // Internal\MainWnd
    OPT_INT("Internal\\MainWnd", "State", Windows.MainWnd_State, 0, 2, 2),
    {"Internal\\MainWnd", "x", K::Int, NS, MaxInt, 0, nullptr, QV_REF(TIntRef, Windows.MainWnd_x),
     C::None, AdjMainX},
    {"Internal\\MainWnd", "y", K::Int, NS, MaxInt, 0, nullptr, QV_REF(TIntRef, Windows.MainWnd_y),
     C::None, AdjMainY},
    {"Internal\\MainWnd", "cx", K::Int, 370, 370, 370, nullptr,
     QV_REF(TIntRef, Windows.MainWnd_cx), C::None, AdjMainCx},
    {"Internal\\MainWnd", "cy", K::Int, 370, 370, 370, nullptr,
     QV_REF(TIntRef, Windows.MainWnd_cy), C::None, AdjMainCy},
    // Internal\FindReplace
    OPT_INT("Internal\\FindReplace", "x", Windows.FindReplace_x, NS, MaxInt, NS),
    OPT_INT("Internal\\FindReplace", "y", Windows.FindReplace_y, NS, MaxInt, NS),
    OPT_INT("Internal\\FindReplace", "Size", Windows.FindReplace_Size, 0, 1, 0),
    OPT_INT("Internal\\FindReplace", "FindTextFlags", Windows.FindTextFlags, 0, 255, 0),
    {"Internal\\FindReplace", "StringsToFindW", K::Custom, 0, 30, 0, "Find_", std::monostate{},
     C::HistoryList},
    {"Internal\\FindReplace", "StringsToReplaceW", K::Custom, 0, 30, 0, "Replace_",
     std::monostate{}, C::HistoryList},
    // NewDocParams, Preview, long strings
    OPT_BOOL("NewDocParams", "Maximize", Maximize, true),
    OPT_BYTE("NewDocParams", "ViewMode", ViewMode, 0, 1, 0),
    OPT_INT("Preview", "ZoomFactor", Windows.Preview_ZoomFactor, 10, 500, 100),
    OPT_INT("Preview", "ZoomKind", Windows.Preview_ZoomKind, 0, 4, 4),
    OPT_STRC("", "FontHistory", Settings.FontHistory, "Arial||Times New Roman||Verdana",
             C::LongString),
    OPT_STRC("", "ListGallery", Settings.ListGallery, "", C::LongString),
    // General
    OPT_BOOL("General", "NewDocAtStartUp", General.NewDocAtStartUp, true),
    OPT_BOOL("General", "AlwaysShowTemplWnd", General.AlwaysShowTemplWnd, false),
    OPT_BOOL("General", "NewDocsContNum", General.NewDocsContNum, true),
    OPT_INT("General", "NewDoc_Index", NewDoc_Index, 1, 99, 1),
    OPT_BOOL("General", "FullPaths", General.FullPaths, false),
    OPT_INT("General", "DocsToKeep", General.DocsToKeep, 0, 30, 10),
    {"General", "Measurements", K::Byte, 0, 4, 0, nullptr, QV_REF(TByteRef, General.Measurements),
     C::None, AdjMeasurements},
    OPT_BOOL("General", "FavFonts", General.FavFonts, false),
    OPT_CUSTOM("General", "FontSizes", C::FontSizes),
    OPT_BOOL("General", "UpdFlds", General.UpdFlds, true),
    {"General", "UsrName", K::String, 0, 0, 0, "", QV_REF(TStringRef, General.UsrName), C::None,
     AdjUserName},
    // DefDocTemplates
    {"DefDocTemplates", "DefDocFmt", K::Int, 0, MaxInt, 0, nullptr,
     QV_REF(TIntRef, General.DefDocTemplates.DefDocFmt), C::DocFormatName},
    OPT_STR("DefDocTemplates", "Template_RTF", General.DefDocTemplates.Template_RTF, "Normal.rtf"),
    OPT_STR("DefDocTemplates", "Template_DOC", General.DefDocTemplates.Template_DOC, "Normal.rtf"),
    OPT_STR("DefDocTemplates", "Template_DOCX", General.DefDocTemplates.Template_DOCX,
            "Normal.rtf"),
    OPT_STR("DefDocTemplates", "Template_COD", General.DefDocTemplates.Template_COD, "Normal.rtf"),
    OPT_STR("DefDocTemplates", "Template_TXT", General.DefDocTemplates.Template_TXT, "Plain.rtf"),
    // View
    OPT_BOOL("View", "PicPlchld", View.PicPlchld, false),
    OPT_BYTE("View", "SpecSymbTypesEx", View.SpecSymbTypesEx, 0, 255, 255),
    OPT_BYTE("View", "FldShading", View.FldShading, 0, 2, 2),
    OPT_BOOL("View", "SpecSymbols", View.SpecSymbols, false),
    OPT_BOOL("View", "MarginBorders", View.MarginBorders, false),
    OPT_BOOL("View", "DocBar", View.DocBar, true),
    OPT_BYTE("View", "DocBarAlign", View.DocBarAlign, 1, 4, 2),
    {"View", "DocBarWidth", K::Int, 60, 60, 170, nullptr, QV_REF(TIntRef, View.DocBarWidth),
     C::None, AdjDocBarWidth},
    OPT_BOOL("View", "FlatDocBar", View.FlatDocBar, true),
    OPT_BOOL("View", "DocBarFileExts", View.DocBarFileExts, false),
    OPT_INT("View", "DocBarRows", View.DocBarRows, 1, 5, 1),
    {"View", "SBarPanels", K::Word, NS, MaxInt, 0x27F, nullptr, QV_REF(TWordRef, View.SBarPanels),
     C::KeepLowBits, AdjSBarPanels},
    OPT_BOOL("View", "ControlBoard", View.ControlBoard, false),
    {"View", "ControlBoardWidth", K::Int, 172, 172, 172, nullptr,
     QV_REF(TIntRef, View.ControlBoardWidth), C::None, AdjControlBoardWidth},
    OPT_BYTE("View", "ControlBoardTab", View.ControlBoardTab, 0, 6, 0),
    OPT_INT("View", "DocMap_Lvls", View.DocMap_Lvls, 0, 8, 8),
    OPT_BYTE("View", "DocMap_FntSize", View.DocMap_FntSize, 0, 4, 2),
    OPT_BYTE("View", "LstMan_ShowLists", View.LstMan_ShowLists, 0, 3, 3),
    {"View", "FS_GUI", K::Byte, 0, MaxInt, 128, nullptr, QV_REF(TByteRef, View.FS_GUI),
     C::KeepLowBits},
    OPT_BOOL("View", "ClippyBank", View.ClippyBank, false),
    OPT_BOOL("View", "Draft_WrapToWnd", View.Draft_WrapToWnd, false),
    OPT_BOOL("View", "HideWhiteSpace", View.HideWhiteSpace, false),
    // Edit
    OPT_BOOL("Edit", "ReplaceSel", Edit.ReplaceSel, true),
    OPT_BOOL("Edit", "Drag&Drop", Edit.DragDrop, true),
    OPT_BOOL("Edit", "GroupUndo", Edit.GroupUndo, true),
    OPT_BOOL("Edit", "UndoAfterSave", Edit.UndoAfterSave, true),
    OPT_BOOL("Edit", "FindWordAtCursor", Edit.FindWordAtCursor, true),
    OPT_BOOL("Edit", "SelWholeWords", Edit.SelWholeWords, true),
    OPT_BOOL("Edit", "WiseCut&Paste", Edit.WiseCutPaste, true),
    OPT_BOOL("Edit", "DiscrVerScroll", Edit.DiscrVerScroll, false),
    OPT_BOOL("Edit", "FmtWithoutSel", Edit.FmtWithoutSel, true),
    OPT_BOOL("Edit", "TreatURLsAsWords", Edit.TreatURLsAsWords, true),
    OPT_BOOL("Edit", "Click&Type", Edit.ClickType, false),
    OPT_BOOL("Edit", "ClippyBankCollectsPlainText", Edit.ClippyBankCollectsPlainText, false),
    OPT_INT("Edit", "HLinkULine", Edit.HLinkULine, NS, MaxInt, 1),
    OPT_INT("Edit", "HLinkColor", Edit.HLinkColor, NS, MaxInt, 0xFF0000),
    OPT_BOOL("Edit", "TabLstLvl", Edit.TabLstLvl, true),
    OPT_BOOL("Edit", "ClprdHstr", Edit.ClprdHstr, true),
    OPT_BOOL("Edit", "PowerType", Edit.PowerType, true),
    OPT_BOOL("Edit", "PowerType_AutoDisabled", Edit.PowerType_AutoDisabled, false),
    OPT_BOOL("Edit", "PowerType_DontCollectEncDoc", Edit.PowerType_DontCollectEncDoc, true),
    OPT_INT("Edit", "PowerType_SuggAddedLength", Edit.PowerType_SuggAddedLength, 1, 20, 2),
    OPT_BOOL("Edit", "CtrlClkToFollowHLink", Edit.CtrlClkToFollowHLink, true),
    // LoadSave
    OPT_BOOL("LoadSave", "SuperCmpctSave", LoadSave.SuperCmpctSave, true),
    OPT_BOOL("LoadSave", "GetFileNameFromDoc", LoadSave.GetFileNameFromDoc, true),
    OPT_BOOL("LoadSave", "OfferDocProp", LoadSave.OfferDocProp, false),
    OPT_BOOL("LoadSave", "SaveCaretPos", LoadSave.SaveCaretPos, false),
    OPT_BOOL("LoadSave", "CreateBackup", LoadSave.CreateBackup, true),
    OPT_INT("LoadSave", "Backup_MaxFiles", LoadSave.Backup_MaxFiles, 0, 9, 5),
    OPT_BOOL("LoadSave", "Backup_SepFolders", LoadSave.Backup_SepFolders, true),
    OPT_INT("LoadSave", "Backup_MinDiff", LoadSave.Backup_MinDiff, 0, 16, 2),
    OPT_INT("LoadSave", "Backup_MaxAmount", LoadSave.Backup_MaxAmount, 1, MaxInt, 10),
    OPT_BOOL("LoadSave", "ReloadDocs", LoadSave.ReloadDocs, true),
    OPT_INT("LoadSave", "AutoSave", LoadSave.AutoSave, 0, 120, 3),
    OPT_BOOL("LoadSave", "UseDocFolder", LoadSave.UseDocFolder, true),
    {"LoadSave", "DocFolder", K::String, 0, 0, 0, "", QV_REF(TStringRef, LoadSave.DocFolder),
     C::DocFolder, AdjDocFolder},
    OPT_BYTE("LoadSave", "ReuseEncPass", LoadSave.ReuseEncPass, 0, 3, 0),
    OPT_STR("LoadSave", "EncHashKey", LoadSave.EncHashKey, "5173A2C94E0B7D16E8F3249B60AD1C57"),
    OPT_BOOL("LoadSave", "OpenHLinksInPlace", LoadSave.OpenHLinksInPlace, false),
    OPT_BOOL("LoadSave", "DnldImgsFromWeb", LoadSave.DnldImgsFromWeb, true),
    OPT_BOOL("LoadSave", "EbookSaveMarg", LoadSave.EbookSaveMarg, false),
    OPT_BYTE("LoadSave", "EbookMargUnit", LoadSave.EbookMargUnit, 0, 5, 2),
    OPT_STR("LoadSave", "EbookMargL", LoadSave.EbookMargL, "0.5"),
    OPT_STR("LoadSave", "EbookMargR", LoadSave.EbookMargR, "0.5"),
    OPT_STR("LoadSave", "EbookMargT", LoadSave.EbookMargT, "0.5"),
    OPT_STR("LoadSave", "EbookMargB", LoadSave.EbookMargB, "0.5"),
    OPT_BYTE("LoadSave", "EbookFntSave", LoadSave.EbookFntSave, 0, 2, 1),
    OPT_STR("LoadSave", "EbookFntEmbedEx", LoadSave.EbookFntEmbedEx, ""),
    OPT_BOOL("LoadSave", "EbookForceManualLists", LoadSave.EbookForceManualLists, false),
    OPT_BOOL("LoadSave", "EbookNoteContNum", LoadSave.EbookNoteContNum, true),
    OPT_STR("LoadSave", "Ebook_LastSavedDoc", LoadSave.Ebook_LastSavedDoc, ""),
    OPT_BOOL("LoadSave", "BatConv_InclSubFldrs", LoadSave.BatConv_InclSubFldrs, false),
    OPT_STR("LoadSave", "BatConv_DestFmt", LoadSave.BatConv_DestFmt, ""),
    {"LoadSave", "BackupFolder", K::String, 0, 0, 0, "", QV_REF(TStringRef, Settings.BackupFolder),
     C::None, AdjBackupFolder},
    OPT_STR("LoadSave", "DocsToReload", Settings.DocsToReload, ""),
    OPT_STR("LoadSave", "ReloadDoc_ToActivate", Settings.ReloadDoc_ToActivate, ""),
    // Print
    OPT_BOOL("Print", "Collate", Print.Collate, true),
    OPT_BOOL("Print", "TwoSided", Print.TwoSided, false),
    OPT_STR("Print", "PrnDuplexInfoEx", Print.PrnDuplexInfoEx, ""),
    {"Print", "BookletSize", K::Int, 4, MaxInt, MaxInt, nullptr, QV_REF(TIntRef, Print.BookletSize),
     C::BookletSize},
    OPT_BOOL("Print", "CutGrid", Print.CutGrid, true),
    // PageNum
    OPT_BYTE("PageNum", "PageNumPos", PageNumPos, 0, 1, 1),
    OPT_BYTE("PageNum", "PageNumAlign", PageNumAlign, 0, 4, 2),
    OPT_BOOL("PageNum", "1stPage", FirstPage, true),
    // ColorScheme
    OPT_STR("ColorScheme", "Colors", Colors, ""),
    OPT_BOOL("ColorScheme", "SmrtClrs", SmrtClrs, true),
    OPT_CUSTOM("ColorScheme", "ColPal", C::ColorPalette),
    OPT_INT("ColorScheme", "MoreCols", MoreCols, 0, 0xFFFFFF, 0),
    OPT_CUSTOM("ColorScheme", "ColDlg_CustCols", C::CustomColors),
    OPT_CUSTOM("ColorScheme\\UsrSchemes", "Count", C::ColorSchemes),
    // Spellcheck
    {"Spellcheck", "Flags2", K::Word, 0, 65535, 0x1F0, nullptr, QV_REF(TWordRef, Flags2),
     C::Flags2},
    // Autocorrect
    OPT_BOOL("Autocorrect", "AsYouType", Autocorrect.AsYouType, true),
    OPT_BOOL("Autocorrect", "IniCaps", Autocorrect.IniCaps, true),
    OPT_BOOL("Autocorrect", "CapSent", Autocorrect.CapSent, true),
    OPT_BOOL("Autocorrect", "CapsLock", Autocorrect.CapsLock, true),
    OPT_BOOL("Autocorrect", "RmvSpcs", Autocorrect.RmvSpcs, true),
    OPT_BOOL("Autocorrect", "ReplTxt", Autocorrect.ReplTxt, true),
    OPT_BOOL("Autocorrect", "SuperscriptOrdinals", Autocorrect.SuperscriptOrdinals, true),
    OPT_BOOL("Autocorrect", "ScriptFract", Autocorrect.ScriptFract, true),
    OPT_BOOL("Autocorrect", "FmtURL", Autocorrect.FmtURL, true),
    OPT_CUSTOM("Autocorrect", "FileExts", C::MultiLine),
    OPT_BOOL("Autocorrect", "AutoLists", Autocorrect.AutoLists, true),
    OPT_BOOL("Autocorrect", "SplChkrAdds", Autocorrect.SplChkrAdds, false),
    // SaveAsWeb
    OPT_STR("SaveAsWeb", "KWrds", SaveAsWeb.KWrds, ""),
    {"SaveAsWeb", "Author", K::String, 0, 0, 0, "", QV_REF(TStringRef, SaveAsWeb.Author), C::None,
     AdjUserName},
    OPT_BOOL("SaveAsWeb", "SepFldr", SaveAsWeb.SepFldr, true),
    OPT_INT("SaveAsWeb", "BkClr", SaveAsWeb.BkClr, NS, MaxInt, NS),
    OPT_STRC("SaveAsWeb", "BkImg", SaveAsWeb.BkImg, "", C::PortablePath),
    OPT_BOOL("SaveAsWeb", "RestartImgNum", SaveAsWeb.RestartImgNum, false),
    OPT_BYTE("SaveAsWeb", "DefImgFmt", SaveAsWeb.DefImgFmt, 0, 3, 1),
    // ClipLib
    OPT_BOOL("ClipLib", "Thumbnails", ClipLib.Thumbnails, true),
    OPT_STRC("ClipLib", "RecentClip", ClipLib.RecentClip, "", C::PortablePath),
    OPT_BOOL("ClipLib", "Preview", ClipLib.Preview, true),
    OPT_STR("ClipLib", "AddTextClip_RecentFolder", ClipLib.AddTextClip_RecentFolder, ""),
    OPT_STR("ClipLib", "AddGraphicClip_RecentFolder", ClipLib.AddGraphicClip_RecentFolder,
            "Images"),
    OPT_BOOL("ClipLib", "ReplaceAsYouType", ClipLib.ReplaceAsYouType, false),
    // DateTime
    OPT_INT("DateTime", "LastUsedDateTimeCaseFormat", LastUsedDateTimeCaseFormat, 0, 4, 0),
    OPT_BOOL("DateTime", "UpdDtTm", UpdDtTm, false),
    // OverusedWords
    OPT_INT("OverusedWords", "x", OverusedWords.x, 0, MaxInt, NS),
    OPT_INT("OverusedWords", "y", OverusedWords.y, 0, MaxInt, NS),
    OPT_INT("OverusedWords", "MinDistance", OverusedWords.MinDistance, 1, 500, 15),
    OPT_BOOL("OverusedWords", "ReportInflected", OverusedWords.ReportInflected, true),
    OPT_BOOL("OverusedWords", "ReportHomophones", OverusedWords.ReportHomophones, true),
    OPT_BOOL("OverusedWords", "AlphaSort", OverusedWords.AlphaSort, false),
    OPT_BOOL("OverusedWords", "BringUnwantedToTop", OverusedWords.BringUnwantedToTop, true),
    OPT_BOOL("OverusedWords", "GroupInflected", OverusedWords.GroupInflected, true),
    OPT_BOOL("OverusedWords", "ReportNumerals", OverusedWords.ReportNumerals, false),
    OPT_BOOL("OverusedWords", "ReportPhrases", OverusedWords.ReportPhrases, true),
    OPT_INT("OverusedWords", "SentSize", OverusedWords.SentSize, 2, 500, 25),
    OPT_CUSTOM("OverusedWords\\", "LangCustomData", C::ByteBlock),
};

// Handed out by reference, so CreateOptions can replace the object and FreeOptions can drop it.
// The pointer is empty until CreateOptions has run.
std::unique_ptr<TOptions>& Instance() {
  static std::unique_ptr<TOptions> options;
  return options;
}

}  // namespace

// Sets defaults that the table cannot give: the palette and the file extensions are Custom
// entries, which SetOptionDefault passes over.
TOptions::TOptions() {
  ColPal = DefaultColorPalette();
  // Goes in front of the default palette and shifts it by one, so the palette's own first colour
  // is at index 1.
  ColPal.insert(ColPal.begin(), 0xFF000000u);
  Autocorrect.FileExts = DefaultAutocorrectFileExts();
}

// The span is a view of the static table, so it stays valid for the whole run and copies nothing.
std::span<const TOptionDescriptor> OptionDescriptors() { return Descriptors; }

// Compares section and key exactly, with case and a trailing backslash: AddrFont is found under
// "Internal\Envelopes\" but not under "Internal\Envelopes". The result points into the static
// table and must not be freed; null means there is no such entry.
const TOptionDescriptor* FindOptionDescriptor(const char* section, const char* key) {
  for (const auto& d : Descriptors)
    if (std::strcmp(d.Section, section) == 0 && std::strcmp(d.Key, key) == 0) return &d;
  return nullptr;
}

// Starts from the table's values and lets Adjust overwrite some of them last, so an Adjust
// function finds the fixed limits already filled in and changes only what it needs. The result is
// a copy made anew at each call: it follows the environment passed in, and the table itself does
// not change.
TOptionLimits OptionLimits(const TOptionDescriptor& d, const TOptionsEnvironment& env) {
  TOptionLimits l;
  l.Min = d.Min;
  l.Max = d.Max;
  l.Default = d.Default;
  l.DefaultText = d.DefaultText ? d.DefaultText : "";
  l.Key = d.Key;
  if (d.Adjust) d.Adjust(env, l);
  return l;
}

namespace {

// Stores an integer into the field the descriptor names, kept to the field's width.
void StoreInt(TOptions& o, const TOptionDescriptor& d, std::int32_t v) {
  // The conversion is picked at compile time from the reference type held in Field. The narrowing
  // casts keep the low bits, so 300 in a byte field becomes 44 and 0x1027F in a word field becomes
  // 0x27F; no limits are checked here. For a text or an empty reference nothing is stored.
  std::visit(
      [&](auto ref) {
        using R = decltype(ref);
        if constexpr (std::is_same_v<R, TBoolRef>) {
          ref(o) = v != 0;
        } else if constexpr (std::is_same_v<R, TIntRef>) {
          ref(o) = v;
        } else if constexpr (std::is_same_v<R, TByteRef>) {
          ref(o) = static_cast<std::uint8_t>(v);
        } else if constexpr (std::is_same_v<R, TSByteRef>) {
          ref(o) = static_cast<std::int8_t>(v);
        } else if constexpr (std::is_same_v<R, TWordRef>) {
          ref(o) = static_cast<std::uint16_t>(v);
        }
      },
      d.Field);
}

std::int32_t LoadInt(TOptions& o, const TOptionDescriptor& d) {
  std::int32_t result = 0;
  std::visit(
      [&](auto ref) {
        using R = decltype(ref);
        // The empty branch is needed: a text or a missing field has no integer to convert, and the
        // last branch would not compile for it. The result then stays 0.
        if constexpr (std::is_same_v<R, std::monostate> || std::is_same_v<R, TStringRef>) {
        } else if constexpr (std::is_same_v<R, TBoolRef>) {
          result = ref(o) ? 1 : 0;
        } else {
          // A signed byte keeps its sign, so a TabLeader of -1 comes back as -1, while byte and
          // word fields never give a negative number.
          result = static_cast<std::int32_t>(ref(o));
        }
      },
      d.Field);
  return result;
}

// Plain means that an option can be handled by Kind alone. The four codecs in the last test count
// as plain only for texts; FileExts has the codec MultiLine too, but it is Custom and so refused.
// That LongString is plain matters to SetOptionDefault, which stores its default text this way,
// while ReadOption and WriteOption catch it by codec before they ask.
bool IsPlain(const TOptionDescriptor& d) {
  if (d.Kind == K::Custom) return false;
  return d.Codec == C::None || d.Codec == C::KeepLowBits ||
         (d.Kind == K::String && (d.Codec == C::PortablePath || d.Codec == C::MultiLine ||
                                  d.Codec == C::DocFolder || d.Codec == C::LongString));
}

}  // namespace

// Leaves entries that are not plain alone, except for four codecs whose field is an ordinary
// integer that can take the default directly. The rest keep what the object already holds. The
// default is stored without clamping, which lets a not-set default outside Min..Max reach the
// field.
void SetOptionDefault(TOptions& o, const TOptionDescriptor& d, const TOptionsEnvironment& env) {
  if (!IsPlain(d) && d.Codec != C::DocFormatName && d.Codec != C::NoteKind &&
      d.Codec != C::BookletSize && d.Codec != C::Flags2)
    return;
  const TOptionLimits l = OptionLimits(d, env);
  if (auto* s = std::get_if<TStringRef>(&d.Field))
    (*s)(o) = l.DefaultText;
  else
    StoreInt(o, d, l.Default);
}

namespace {

// The field a byte-block descriptor stands for.
std::vector<std::uint8_t>* BlockField(TOptions& o, const TOptionDescriptor& d) {
  // The key alone is enough, as the two byte blocks in the table have different ones. A further
  // byte block needs its own line here; without it ReadOption and WriteOption return false for the
  // entry.
  if (std::strcmp(d.Key, "MainMenu") == 0) return &o.Internal.MainMenu;
  if (std::strcmp(d.Key, "LangCustomData") == 0) return &o.OverusedWords.LangCustomData;
  return nullptr;
}

// Long strings and byte blocks live in their own key; a sub-path section extends the base path.
template <class Fn>
void WithSubPath(TSettingsStorage& storage, const TOptionDescriptor& d, Fn fn) {
  // The section is appended as it stands: "Internal\Menus\" brings its own backslash, and an empty
  // section leaves the base path unchanged. The old path is put back after fn, because later
  // options use the same storage object.
  const AnsiString saved = storage.BasePath;
  storage.BasePath += d.Section;
  fn();
  storage.BasePath = saved;
}

}  // namespace

// Reads one option into o; false means that the entry has no reading here and its field is
// untouched. The codec is tried first, then Kind. For options without a key of their own the
// caller must have opened the section, and for plain ones the field must hold its default, as its
// current value is passed to the storage to fall back on.
bool ReadOption(TSettingsStorage& storage, TOptions& o, const TOptionDescriptor& d,
                const TOptionsEnvironment& env) {
  const TOptionLimits l = OptionLimits(d, env);
  switch (d.Codec) {
    case C::NoteKind:
      // Stored as a boolean although the field is a byte with the values 1 and 2, so a pair of
      // functions translates between them. The default passed here is false, not the field's
      // value.
      o.Internal.NoteKind = NoteKindFromStored(storage.ReadBool(l.Key, false));
      return true;
    case C::BookletSize:
      // The number passes through NormalizeBookletSize before it reaches the field. The value to
      // fall back on is MaxInt, the same as the table's default.
      o.Print.BookletSize = NormalizeBookletSize(storage.ReadInteger(l.Key, 4, MaxInt, MaxInt));
      return true;
    case C::Flags2:
      o.Flags2 = static_cast<std::uint16_t>(storage.ReadInteger(l.Key, 0, 65535, o.Flags2));
      // Takes the Edit options too, so these have to be loaded first. The order of the table sees
      // to that in a full pass; code that reads this entry by itself has to do so on its own.
      ApplyFlags2LoadRule(o.Flags2, o.Edit);
      return true;
    case C::OptMsgs:
      OptMsgsFromHex(storage.ReadStr(l.Key), o.Internal.OptMsgs);
      return true;
    case C::FontSizes:
      o.General.FontSizes = FontSizesFromText(storage.ReadStr(l.Key));
      return true;
    case C::ColorPalette: {
      // The marker tells a missing entry from one stored as an empty text, which would otherwise
      // look the same. ColorPaletteFromText learns from its second argument whether an entry was
      // there.
      const AnsiString missing("\x01");
      const AnsiString text = storage.ReadStr(l.Key, missing);
      o.ColPal = ColorPaletteFromText(text, text != missing);
      return true;
    }
    case C::CustomColors:
      o.ColDlg_CustCols = CustomColorsFromText(storage.ReadStr(l.Key));
      return true;
    case C::LongString:
      WithSubPath(storage, d, [&] {
        AnsiString& field = std::get<TStringRef>(d.Field)(o);
        // A separate result, because field is passed as the default in the same call and would
        // otherwise be input and output at once. The String case below does the same.
        AnsiString v;
        storage.ReadLongString(l.Key, field, v);
        field = v;
      });
      return true;
    case C::ByteBlock:
      // A block that BlockField does not know gives false before the base path is touched.
      if (auto* block = BlockField(o, d)) {
        WithSubPath(storage, d, [&] { *block = storage.ReadBinary(l.Key); });
        return true;
      }
      return false;
    default:
      break;
  }
  // Codecs without a case above arrive here. DocFormatName, HistoryList and ColorSchemes, and
  // MultiLine on a Custom entry, end with false; texts with PortablePath, DocFolder or MultiLine
  // go on and get the stored text unconverted.
  if (!IsPlain(d)) return false;
  switch (d.Kind) {
    case K::Bool:
      StoreInt(o, d, storage.ReadBool(l.Key, LoadInt(o, d) != 0) ? 1 : 0);
      return true;
    case K::String: {
      AnsiString v;
      storage.ReadString(l.Key, std::get<TStringRef>(d.Field)(o), v);
      std::get<TStringRef>(d.Field)(o) = v;
      return true;
    }
    default: {
      // Serves Int, Byte, SByte and Word alike; StoreInt cuts the value to the field's width
      // afterwards. With KeepLowBits the limits are wider than the field, so FS_GUI, read with
      // 0..MaxInt, ends up with the low eight bits of the stored number.
      const std::int32_t current = LoadInt(o, d);
      std::int32_t v = storage.ReadInteger(l.Key, l.Min, l.Max, current);
      // A default outside the range means "not set" and is written as it is. Read again it
      // stays itself: the ini store keeps a value equal to the default, the registry would
      // clamp it into the range.
      if ((l.Default < l.Min || l.Default > l.Max) &&
          storage.ReadInteger(l.Key, std::numeric_limits<std::int32_t>::min(), MaxInt, current) == l.Default)
        v = l.Default;
      StoreInt(o, d, v);
      return true;
    }
  }
}

// The counterpart of ReadOption, with the same need for an open section and the same meaning of
// false. Values go out as the fields hold them, without a check against the limits. The limits are
// still worked out because they carry the key, which for OpenDlgSize depends on the screen.
bool WriteOption(TSettingsStorage& storage, TOptions& o, const TOptionDescriptor& d,
                 const TOptionsEnvironment& env) {
  const TOptionLimits l = OptionLimits(d, env);
  switch (d.Codec) {
    case C::NoteKind:
      storage.WriteBool(l.Key, NoteKindToStored(o.Internal.NoteKind));
      return true;
    case C::OptMsgs:
      storage.WriteString(l.Key, OptMsgsToHex(o.Internal.OptMsgs));
      return true;
    case C::FontSizes:
      storage.WriteString(l.Key, FontSizesToText(o.General.FontSizes));
      return true;
    case C::ColorPalette:
      storage.WriteString(l.Key, ColorPaletteToText(o.ColPal));
      return true;
    case C::CustomColors:
      storage.WriteString(l.Key, CustomColorsToText(o.ColDlg_CustCols));
      return true;
    case C::LongString:
      WithSubPath(storage, d,
                  [&] { storage.WriteLongString(l.Key, std::get<TStringRef>(d.Field)(o)); });
      return true;
    case C::ByteBlock:
      if (auto* block = BlockField(o, d)) {
        // An empty block writes nothing and still counts as handled.
        if (!block->empty()) WithSubPath(storage, d, [&] { storage.WriteBinary(l.Key, *block); });
        return true;
      }
      return false;
    // Neither codec is plain, but their fields are ordinary integers, so the break takes them past
    // the IsPlain test to be written by Kind. Only reading applies an extra rule to them.
    case C::BookletSize:
    case C::Flags2:
      break;
    default:
      // Refuses DocFormatName, HistoryList, ColorSchemes and the Custom MultiLine entry, just as
      // ReadOption does, so an option refused in one direction is refused in the other.
      if (!IsPlain(d)) return false;
  }
  switch (d.Kind) {
    case K::Bool:
      storage.WriteBool(l.Key, LoadInt(o, d) != 0);
      return true;
    case K::String:
      storage.WriteString(l.Key, std::get<TStringRef>(d.Field)(o));
      return true;
    default:
      storage.WriteInteger(l.Key, LoadInt(o, d));
      return true;
  }
}

namespace {
// The options that ReadOption and WriteOption handle alone.
bool HandledAlone(const TOptionDescriptor& d) {
  // PortablePath, MultiLine and DocFolder are left out although ReadOption would take their texts
  // raw, and DocFormatName, HistoryList and ColorSchemes have no conversion there, so the bulk
  // passes skip all six. A new codec falls into the default and is skipped until it is listed
  // here.
  switch (d.Codec) {
    case C::None:
    case C::KeepLowBits:
    case C::NoteKind:
    case C::BookletSize:
    case C::Flags2:
    case C::OptMsgs:
    case C::FontSizes:
    case C::ColorPalette:
    case C::CustomColors:
    case C::LongString:
    case C::ByteBlock:
      return true;
    default:
      return false;
  }
}

// Opens each section as it comes (again after a long string or byte block, which leave
// their own key open).
template <class Fn>
void ForEachPlain(TSettingsStorage& storage, Fn fn) {
  // Null means that no section is known to be open. Sections are compared as texts, because equal
  // literals in the table need not share an address.
  const char* open = nullptr;
  for (const auto& d : Descriptors) {
    if (!HandledAlone(d)) continue;
    const bool ownKey = d.Codec == C::LongString || d.Codec == C::ByteBlock;
    // AddrFont and MainMenu, for example, have their own keys, so nothing is opened for them and
    // open is null afterwards; ShowHotKeys then opens "Internal\Menus". Entries skipped above do
    // not touch open, so SaveSelAs_DefDocFmt causes no second opening of "Internal".
    if (!ownKey && (!open || std::strcmp(open, d.Section) != 0)) {
      storage.OpenKey(d.Section);
      open = d.Section;
    }
    fn(d);
    if (ownKey) open = nullptr;
  }
}
}  // namespace

// The fields of o must hold their defaults beforehand, as SetDefaultOptions leaves them, since
// plain entries fall back on them. Options that HandledAlone refuses stay as they are and have to
// be read separately.
void ReadPlainOptions(TSettingsStorage& storage, TOptions& o, const TOptionsEnvironment& env) {
  ForEachPlain(storage, [&](const TOptionDescriptor& d) { ReadOption(storage, o, d, env); });
}

// Walks the table in the same order as reading, so both open the same sections. Nothing here tests
// whether a value differs from its default or has changed since it was read.
void WritePlainOptions(TSettingsStorage& storage, TOptions& o, const TOptionsEnvironment& env) {
  ForEachPlain(storage, [&](const TOptionDescriptor& d) { WriteOption(storage, o, d, env); });
}

// Gathers at run time what the Adjust functions work from. The result is a snapshot: a later
// change of screen size, current folder or date shows only after another call.
TOptionsEnvironment ProgramOptionsEnvironment() {
  TOptionsEnvironment e;
  platform::IDesktopServices& desktop = platform::DesktopServices();
  // A failed or empty answer leaves the structure's initial screen size in place, so no zero or
  // negative size enters the limits from here. The whole screen also becomes the work area for
  // now.
  if (TPoint screen; desktop.ScreenSize(screen) && screen.x > 0 && screen.y > 0) {
    e.ScreenWidth = screen.x;
    e.ScreenHeight = screen.y;
    e.WorkArea = TRect{0, 0, screen.x, screen.y};
  }
  // Has to come after the screen size, because it narrows the whole-screen area set there. An
  // empty or inverted rectangle is ignored and the earlier area stays.
  if (TRect area; desktop.WorkArea(area) && area.right > area.left && area.bottom > area.top) e.WorkArea = area;
  e.UserName = platform::UserName();
  e.DocumentsDataFolder = GetDataFolder(dfkUserDocuments);
  e.CurrentFolder = GetCurrentFolder();
  e.Today = TodayDateSortKey();
  return e;
}

// The fresh object goes in first: SetOptionDefault passes over Custom entries, and without this
// step they would keep old values instead of their constructed ones.
void SetDefaultOptions(TOptions& o, const TOptionsEnvironment& env) {
  o = TOptions();
  for (const auto& d : Descriptors) SetOptionDefault(o, d, env);
  // These three folders have no entry in the table, so the loop above does not set them. The names
  // are joined without a delimiter, so DocumentsDataFolder has to end in one.
  o.Internal.FavoritesFolder = env.DocumentsDataFolder + "Favorites";
  o.Internal.Envelopes.AddressBooksFolder = env.DocumentsDataFolder + "Address Books";
  o.ClipLib.ClipLibraryFolder = env.DocumentsDataFolder + "Clip Library";
}

// A thread with options of its own gets those, and the shared object need not exist for it.
// Otherwise the assertion demands that CreateOptions has run before the first call. The caller
// does not own the result.
TOptions* Options() {
  if (const TThreadTables* own = ThreadTables(); own != nullptr && own->Options != nullptr) return own->Options;
  QV_ASSERT(Instance() != nullptr && "options used before they were set up");
  return Instance().get();
}

// The object gets its defaults before it takes the shared place, so the shared pointer does not
// refer to one that is half filled. Putting it there destroys the previous object, and pointers
// kept from earlier calls of Options to that object are invalid afterwards.
TOptions& CreateOptions(const TOptionsEnvironment& env) {
  auto o = std::make_unique<TOptions>();
  SetDefaultOptions(*o, env);
  Instance() = std::move(o);
  return *Instance();
}

// Pointers to the shared object become invalid here, and it is missing until CreateOptions runs
// again. With nothing set up the call has no effect.
void FreeOptions() { Instance().reset(); }

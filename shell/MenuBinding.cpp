/*
 * Computes what menus show from plain data, without touching a widget: item captions and states,
 * the generated lists, spare separators and the start-up upgrade of a saved menu. RefreshMenuItem
 * takes an item's current caption and a TMenuQueries snapshot, picks one rule by command number,
 * and hands commands without a rule of their own to RefreshDocumentItem. The list builders return
 * items framed by separators and closed by a hidden end marker; RedundantSeparators looks past
 * such markers when it judges which separators to drop. UpgradeMainMenu works on the saved tree in
 * place and depends on the row order of AddedCommands. The functions keep no state between calls.
 */
#include "shell/MenuBinding.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "foundation/StrUtils.h"
#include "resources/CommandIds.h"

namespace {

bool IsIn(TCommandId command, std::initializer_list<TCommandId> list) {
  return std::find(list.begin(), list.end(), command) != list.end();
}

// Items whose check mark follows the command's check state everywhere.
bool FollowsCheckState(TCommandId c) {
  struct TRange { TCommandId First, Last; };
  // Both ends of a range are included, so {6120, 6125} matches 6123. The array size has to grow
  // with the rows: too many initialisers do not compile, while a size left too large fills up with
  // {0, 0} rows that match command 0.
  static constexpr std::array<TRange, 23> ranges{{
      {290, 290}, {700, 706}, {825, 825}, {828, 828}, {875, 875}, {3485, 3486}, {4534, 4535},
      {6040, 6042}, {6120, 6125}, {6130, 6131}, {6170, 6190}, {6250, 6250}, {6270, 6270},
      {6280, 6280}, {6400, 6400}, {6500, 6500}, {6520, 6528}, {6560, 6564}, {7000, 7000},
      {7200, 7200}, {7300, 7300}, {7340, 7340}, {9320, 9322}}};
  return std::any_of(ranges.begin(), ranges.end(), [c](const TRange& r) { return c >= r.First && c <= r.Last; });
}

// Items that hide a part of the window from its own context menu: checked only in the main menu.
bool ChecksInMainMenuOnly(TCommandId c) {
  // None of these numbers lies in a range of FollowsCheckState. RefreshMenuItem asks that function
  // first, so a number present in both would be checked in popup menus too.
  return IsIn(c, {6000, 6020, 6060, 6065, 6080, 6081, 6100, 6140, 8100, 8101, 8110});
}

// Every "&" doubled (and a lone "-" kept from reading as a separator).
AnsiString DoubleAmpersands(const AnsiString& text) {
  AnsiString result;
  EscapeAccelChars(text, result);
  return result;
}

// The items whose state or caption follows the target document, its selection or what lies
// under the popup position.
template <typename TSetCaption>
void RefreshDocumentItem(TCommandId command, bool mainMenu, const TMenuQueries& q, TMenuItemState& state,
                         const TSetCaption& setCaption) {
  // The singular text is used for exactly 1 and carries no number; other counts go into the plural
  // text, so 3 pictures give "Pic&tures (3)".
  auto counted = [](const char* one, const char* many, std::int32_t n) {
    return n == 1 ? AnsiString(one) : FormatMessageText(many, {std::to_string(n)});
  };
  // The sums let the cases below ask for a single target: refs == 1 together with FootnoteRefs ==
  // 1 means one reference in total, and it is a footnote's. With one footnote and one endnote
  // reference, refs is 2 and both "go to" items hide.
  const std::int32_t refs = q.FootnoteRefs + q.EndnoteRefs, notes = q.Footnotes + q.Endnotes;
  switch (command) {
    case cmInspicRemoveObsolete: case cmInspicRemoveAll: case 150315: case 150320: state.Visible = q.HasRecentPictures; break;
    case cmNoSpellchecker: setCaption(FormatMessageText("< no spellchecker for %s >", {q.CaretLanguage}), false); break;
    case cmClearIgnoredWords: state.Visible = q.HasIgnoredWords; break;
    // Shows and hides in step with cmThesaurus, which RefreshMenuItem hides while it is disabled.
    // A missing IsEnabled query counts as disabled here, although the item's own Enabled then
    // defaults to true.
    case 150330: state.Visible = q.IsEnabled && q.IsEnabled(cmThesaurus); break;
    // Without a document the item keeps the default, visible; HasBookmarks is consulted just when
    // there is a document to have them.
    case cmPreviousBookmark: case cmNextBookmark: if (q.HasDocument) state.Visible = q.HasBookmarks; break;
    case cmFieldUpdate: state.Visible = q.Fields > 0 && q.FieldUpdatable; break;
    case cmFieldModifyProperties: state.Visible = q.Fields > 0 && q.FieldInDialog; break;
    case cmNoterefGoToFootnote: state.Visible = refs == 1 && q.FootnoteRefs == 1; break;
    case cmNoterefGoToEndnote: state.Visible = refs == 1 && q.EndnoteRefs == 1; break;
    // Offered when the notes concerned are endnotes alone; with both kinds present the swap item
    // appears instead. The caption is rewritten only while visible, so 3 endnotes give the plural
    // form and a hidden item keeps its old text.
    case cmConvertToFootnotes:
      state.Visible = q.Endnotes > 0 && q.Footnotes == 0;
      if (state.Visible) setCaption(notes == 1 ? "&Convert to Footnote" : "&Convert to Footnotes", false);
      break;
    case cmConvertToEndnotes:
      state.Visible = q.Footnotes > 0 && q.Endnotes == 0;
      if (state.Visible) setCaption(notes == 1 ? "Co&nvert to Endnote" : "Co&nvert to Endnotes", false);
      break;
    case cmNoteSwapFootnotesAndEndnotes: state.Visible = q.Footnotes > 0 && q.Endnotes > 0; break;
    case cmNoteGoToFootnoteReference: state.Visible = notes == 1 && q.Footnotes == 1; break;
    case cmNoteGoToEndnoteReference: state.Visible = notes == 1 && q.Endnotes == 1; break;
    case cmCustomizeToolbars: case 150325: state.Visible = !q.FixedToolbarMenu; break;
    // ListLevel counts from 0 and the caption from 1, so level 0 reads "Select List Le&vel 1".
    case cmSelectListLevel:
      state.Visible = state.Enabled;
      if (state.Enabled) setCaption(FormatMessageText("Select List Le&vel %s", {std::to_string(q.ListLevel + 1)}), false);
      break;
    // A default item is set for popup menus alone, and here just when exactly one object is
    // selected and the command can run.
    case cmFormatPicture: state.Default = !mainMenu && state.Enabled && q.SingleObjectSelected; break;
    case 150200: setCaption(counted("Pic&ture", "Pic&tures (%s)", q.SelectedObjects), false); break;
    case cmObjReduceQuality: state.Visible = q.IsEnabled && q.IsEnabled(cmObj2Colors); break;
    // ListKind -1 means no list and leaves the caption as it was; 0 and 1 have their own names,
    // and a higher value reads as an outline list.
    case 150210:
      if (q.ListKind >= 0)
        setCaption(q.ListKind == 0   ? "Simple bulleted List"
                   : q.ListKind == 1 ? "Simple numbered List"
                                     : "Outline List",
                   false);
      break;
    case 150215: state.Visible = q.IsEnabled && (q.IsEnabled(cmPromoteListItem) || q.IsEnabled(cmDemoteListItem)); break;
    // One field shows its type and, if it has one, its reference: type PAGEREF with reference
    // Intro gives Field (PAGEREF - "Intro"). Several fields show the first one's type and the
    // count, such as "Fields (PAGEREF) (3)". With no field the caption is left alone.
    case 150220:
      if (q.Fields == 1)
        setCaption(FormatMessageText("Field (%s)", {q.FieldReference.empty() ? q.FieldTypeName
                                                        : FormatMessageText("%s - \"%s\"", {q.FieldTypeName, q.FieldReference})}),
                   false);
      else if (q.Fields > 1)
        setCaption(FormatMessageText("Fields (%s) (%s)", {q.FieldTypeName, std::to_string(q.Fields)}), false);
      break;
    case 150222: if (q.Hyperlinks > 0) setCaption(counted("&Hyperlink", "&Hyperlinks (%s)", q.Hyperlinks), false); break;
    // With 2 footnote and 3 endnote references the mixed caption counts 5. Its "&&" is displayed
    // as a single ampersand; a single one would turn the next character into an accelerator. The
    // notes case below follows the same pattern.
    case 150224:
      if (q.FootnoteRefs > 0 && q.EndnoteRefs > 0)
        setCaption(FormatMessageText("Footnote && Endnote References (%s)", {std::to_string(refs)}), false);
      else if (refs > 0)
        setCaption(q.FootnoteRefs > 0 ? counted("Footnote Reference", "Footnote References (%s)", refs)
                                      : counted("Endnote Reference", "Endnote References (%s)", refs),
                   false);
      break;
    case 150225:
      if (q.Footnotes > 0 && q.Endnotes > 0)
        setCaption(FormatMessageText("Footnotes && Endnotes (%s)", {std::to_string(notes)}), false);
      else if (notes > 0)
        setCaption(q.Footnotes > 0 ? counted("Footnote", "Footnotes (%s)", notes) : counted("Endnote", "Endnotes (%s)", notes),
                   false);
      break;
    case cmTxtfmtSectionBreak: case 150311: state.Visible = q.IsEnabled && q.IsEnabled(cmSectbreakContinuous); break;
    default:
      // The four commands stand for section break kinds 0 to 3 in order, so 15652 is checked when
      // the caret's break is kind 2. The value -1, no break, equals none of them, and a disabled
      // item is shown unchecked.
      if (command >= 15650 && command <= 15653) {
        state.Checkable = true;
        state.Checked = state.Enabled && q.CaretSectionBreak == command - 15650;
      }
      break;
  }
}

}  // namespace

bool IsMenuPlaceholder(TCommandId command) {
  return IsIn(command, {660, 90400, 1300, 1310, 1250, 6030, 90300});
}

bool IsListMarker(TCommandId command) {
  return IsIn(command, {cmFavoritesList, cmFavoritesListEnd, cmRecentDocsList, cmRecentDocsListEnd,
                        cmWindowList, cmWindowListEnd});
}

AnsiString EscapeMenuText(const AnsiString& text) {
  AnsiString cleaned = text;
  // The cast matters where char is signed: bytes from 0x80 up would be negative there, pass the <
  // 0x20 test and be blanked, destroying non-ASCII names. Control characters go before the
  // doubling, so "A&B", a tab and "C" become "A&&B C".
  for (char& ch : cleaned)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = ' ';
  return DoubleAmpersands(cleaned);
}

AnsiString BoundCaption(const AnsiString& caption, TCommandId command, bool showHotKeys,
                        const AnsiString& hotKeyName) {
  // Without a tab find returns npos and substr keeps the whole caption. Cutting first makes the
  // function repeatable: binding a caption that already carries a hot key replaces the key instead
  // of adding a second one.
  AnsiString result = caption.substr(0, caption.find('\t'));
  const bool windowItem = command >= cmActivateDocument1 && command <= cmActivateDocument9;
  if (showHotKeys && !windowItem && !hotKeyName.empty()) result += "\t" + hotKeyName;
  return result;
}

// The branches exclude one another and the first match wins, so a command listed in two of them
// obeys the earlier one. A new rule in RefreshDocumentItem has no effect for a command that an
// earlier branch here already catches.
TMenuItemState RefreshMenuItem(TCommandId command, const AnsiString& caption, bool mainMenu,
                               const TMenuQueries& q) {
  TMenuItemState state;
  state.Caption = caption;
  // Command 0 belongs to separators, to "(Empty)" and to the first entry of a generated list, so
  // no query is asked about it and the default state stands.
  if (command == 0) return state;
  // Calling an empty std::function throws, so each query is tested before use. Without IsEnabled
  // an item counts as enabled.
  state.Enabled = q.IsEnabled ? q.IsEnabled(command) : true;
  // CaptionChanged compares with the caption passed in, so recomputing the same text reports no
  // change. With withHotKey the text goes through BoundCaption, which obeys ShowHotKeys.
  auto setCaption = [&](AnsiString text, bool withHotKey) {
    if (withHotKey) text = BoundCaption(text, command, q.ShowHotKeys, q.HotKeyName ? q.HotKeyName(command) : "");
    state.Caption = std::move(text);
    state.CaptionChanged = state.Caption != caption;
  };
  if (FollowsCheckState(command)) {
    state.Checkable = true;
    state.Checked = q.IsChecked && q.IsChecked(command);
  } else if (ChecksInMainMenuOnly(command)) {
    state.Checkable = true;
    state.Checked = mainMenu && q.IsChecked && q.IsChecked(command);
  } else if (command == cmToggleInsertOverwrite) {
    state.Checkable = true;
    state.Checked = q.InsertMode;
  } else if (command == 660) {
    // The hot key is not appended here: withHotKey is false.
    setCaption(q.RunsFromRemovableDrive ? "Install to PC..." : "Install to Removable Drive...", false);
  } else if (command >= 1000 && command <= 1099) {
    // The default format is an offset from cmNewRTFDocument, so offset 0 marks that command
    // itself. The main menu gets no default item.
    state.Default = !mainMenu && command == cmNewRTFDocument + q.DefaultDocFormat;
  } else if (IsListMarker(command)) {
    // Markers exist to fix a list's place in the menu, so each refresh hides them again.
    state.Visible = false;
  } else if (command == cmUndo || command == cmRedo) {
    // The operation's name has its ampersands doubled so that it cannot bring its own accelerator;
    // "&Undo " supplies the intended one. UndoName "Typing" with hot key Ctrl+Z gives "&Undo
    // Typing", a tab, then "Ctrl+Z".
    const AnsiString& name = command == cmUndo ? q.UndoName : q.RedoName;
    if (state.Enabled)
      setCaption((command == cmUndo ? "&Undo " : "&Redo ") + DoubleAmpersands(name), true);
    else
      setCaption(command == cmUndo ? "No operation to undo" : "No operation to redo", true);
  } else if (command == cmViewSideBySideWith) {
    // The hot key always follows here.
    AnsiString text = q.SideBySide            ? AnsiString("Close Side by Side")
                      : q.OpenDocCount == 2 ? "View Side by Side With \"" + DoubleAmpersands(q.OtherDocName) + "\""
                                            : AnsiString("View Side by Side With ...");
    const AnsiString key = q.HotKeyName ? q.HotKeyName(command) : AnsiString();
    // BoundCaption is called directly with true, which bypasses ShowHotKeys. Passing withHotKey as
    // true as well would run the text through it again and cut the key off whenever ShowHotKeys is
    // off.
    setCaption(BoundCaption(text, command, true, key), false);
  } else if (command == cmInsertClip) {
    state.Default = true;
  } else if ((command >= 15050 && command <= 15057) || command == cmThesaurus) {
    // These items disappear when disabled instead of being shown greyed.
    state.Visible = state.Enabled;
  } else {
    RefreshDocumentItem(command, mainMenu, q, state, setCaption);
  }
  return state;
}

// With 12 documents the list names the first 9 and adds "Other...", which carries the check mark
// when the active index is 9 or more. An active index of -1 checks nothing.
std::vector<TGeneratedMenuItem> WindowListItems(const std::vector<AnsiString>& captions, int active) {
  std::vector<TGeneratedMenuItem> items;
  if (captions.empty()) return items;
  items.push_back({"-", 0, true});
  const int shown = std::min<int>(static_cast<int>(captions.size()), kMaxWindowListItems);
  // The digit after "&" becomes the accelerator, 1 to 9. Commands run up from cmActivateDocument1,
  // the range in which BoundCaption leaves the hot key off.
  for (int i = 0; i < shown; ++i)
    items.push_back({"&" + std::to_string(i + 1) + " " + EscapeMenuText(captions[static_cast<std::size_t>(i)]),
                     cmActivateDocument1 + i, false, i == active});
  if (static_cast<int>(captions.size()) > kMaxWindowListItems)
    items.push_back({"Other...", cmActivateDocument, false, active >= kMaxWindowListItems});
  items.push_back({"-", 0, true});
  // The trailing fields are Separator, Checked and Visible: the marker is a hidden item.
  items.push_back({"?", cmWindowListEnd, false, false, false});
  return items;
}

std::vector<TGeneratedMenuItem> RecentDocsItems(const std::vector<AnsiString>& names) {
  std::vector<TGeneratedMenuItem> items;
  if (names.empty()) return items;
  items.push_back({"-", 0, true});
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The tag is minus the index, so the first document has Command 0, the same as a separator.
    // ListIndex tells them apart and is what identifies the document.
    TGeneratedMenuItem item{EscapeMenuText(names[i]), -static_cast<TCommandId>(i)};
    item.ListIndex = static_cast<std::int32_t>(i);
    items.push_back(std::move(item));
  }
  items.push_back({"-", 0, true});
  items.push_back({"Remove Obsolete", cmRemoveObsoleteRecent});
  items.push_back({"Remove All", cmRemoveAllRecent});
  items.push_back({"-", 0, true});
  items.push_back({"?", cmRecentDocsListEnd, false, false, false});
  return items;
}

namespace {

// Compares byte by byte in lower case, so "apple" comes before "Banana". The unsigned char casts
// are required: std::tolower is undefined for negative values other than EOF.
bool CaptionLess(const TGeneratedMenuItem& a, const TGeneratedMenuItem& b) {
  return std::lexicographical_compare(a.Caption.begin(), a.Caption.end(), b.Caption.begin(), b.Caption.end(),
                                      [](char x, char y) {
                                        return std::tolower(static_cast<unsigned char>(x)) <
                                               std::tolower(static_cast<unsigned char>(y));
                                      });
}

// Folders come before links, then captions decide. The sort is stable, so captions that differ
// only in case keep the order in which the links arrived.
void SortLevel(std::vector<TGeneratedMenuItem>& items) {
  std::stable_sort(items.begin(), items.end(), [](const TGeneratedMenuItem& a, const TGeneratedMenuItem& b) {
    const bool folderA = a.Command == cmFavoritesFolder, folderB = b.Command == cmFavoritesFolder;
    if (folderA != folderB) return folderA;
    return CaptionLess(a, b);
  });
  for (TGeneratedMenuItem& item : items) SortLevel(item.Children);
}

}  // namespace

std::vector<TGeneratedMenuItem> FavoritesItems(const std::vector<AnsiString>& links,
                                               const std::function<AnsiString(const AnsiString&)>& targetName) {
  std::vector<TGeneratedMenuItem> items;
  if (links.empty()) return items;
  std::vector<TGeneratedMenuItem> tree;
  for (std::size_t i = 0; i < links.size(); ++i) {
    const AnsiString& link = links[i];
    // Each link starts again at the top. A level points at the Children of an element, and that
    // element moves when its own list grows, so the pointer must not be kept from one link to the
    // next.
    std::vector<TGeneratedMenuItem>* level = &tree;
    std::size_t start = 0;
    // For "Work/Old/Letter.rtf.lnk" the slashes at 4 and 8 yield the folders "Work" and "Old", and
    // start ends at 9, where the file name begins.
    for (std::size_t slash; (slash = link.find('/', start)) != AnsiString::npos; start = slash + 1) {
      const AnsiString caption = EscapeMenuText(link.substr(start, slash - start));
      // A doubled slash gives an empty part and no folder; continue still advances start past the
      // slash.
      if (caption.empty()) continue;
      auto it = std::find_if(level->begin(), level->end(), [&](const TGeneratedMenuItem& g) {
        return g.Command == cmFavoritesFolder && g.Caption == caption;
      });
      if (it == level->end()) {
        level->push_back({caption, cmFavoritesFolder});
        // push_back may reallocate the list and invalidate the iterator, so it is taken again from
        // the end.
        it = level->end() - 1;
      }
      level = &it->Children;
    }
    // A trailing slash leaves start at the end: for "Work/" both start and the size are 5, and the
    // folder receives a disabled "(Empty)" entry.
    if (start >= link.size()) {
      TGeneratedMenuItem empty{"(Empty)", 0};
      empty.Enabled = false;
      level->push_back(std::move(empty));
    } else {
      // The index is the position in links, not in the menu, so it still names the right link
      // after SortLevel has reordered the entries.
      TGeneratedMenuItem item{EscapeMenuText(targetName ? targetName(link) : link.substr(start)), -static_cast<TCommandId>(i)};
      item.ListIndex = static_cast<std::int32_t>(i);
      level->push_back(std::move(item));
    }
  }
  // Sorting happens before the frame is added; otherwise the separators and the end marker would
  // be sorted in among the links.
  SortLevel(tree);
  items.push_back({"-", 0, true});
  for (TGeneratedMenuItem& item : tree) items.push_back(std::move(item));
  items.push_back({"-", 0, true});
  items.push_back({"?", cmFavoritesListEnd, false, false, false});
  return items;
}

std::vector<std::size_t> RedundantSeparators(const std::vector<TSeparatorProbe>& children) {
  std::vector<TSeparatorProbe> rest = children;
  std::vector<std::size_t> removed;
  auto isItem = [](const TSeparatorProbe& p) { return p.Separator || !IsListMarker(p.Command); };
  // Going backwards keeps i equal to the index in the caller's list, because the entries erased so
  // far lie after i. For separator, item, separator, separator, marker the result is 3, 2, 0;
  // removed in that order, no index needs correcting.
  for (std::size_t i = rest.size(); i-- > 0;) {
    if (!rest[i].Separator) continue;
    bool before = false, after = false, previousIsSeparator = false;
    for (std::size_t j = i; j-- > 0;) {
      if (!isItem(rest[j])) continue;
      before = true;
      previousIsSeparator = rest[j].Separator;
      break;
    }
    for (std::size_t j = i + 1; j < rest.size(); ++j)
      if (isItem(rest[j])) { after = true; break; }
    // In a run of separators the later ones go and the first stays, since the test looks at the
    // nearest earlier entry. Because removed ones are erased from rest, a separator is not kept
    // for the sake of one already dropped after it.
    if (!before || !after || previousIsSeparator) {
      removed.push_back(i);
      rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return removed;
}

// Row order matters: 233 is anchored to 231, which an earlier row inserts after 230, so swapping
// the two would leave 233 without its anchor in a menu that lacks 231.
const TAddedCommand AddedCommands[20] = {
    {90400, 10601001, 90040}, {5051, 10601003, 0},    {5052, 10601003, 0},   {644, 10601004, 642},
    {5065, 10601004, 0},      {5066, 10601004, 0},    {5067, 10601004, 0},   {5068, 10601004, 0},
    {5069, 10601004, 0},      {5070, 10601004, 0},    {1310, 10601008, -140}, {3345, 10601009, 3340},
    {890, 10602000, 870},     {203, 10602000, 220},   {1002, 10603000, 1001}, {231, 10604000, 230},
    {8100, 10605001, 6000},   {8101, 10605001, -6020}, {233, 10605001, 231},  {660, 10605008, 650},
};

namespace {

bool TrimPlaceholderChildren(std::vector<TMenuEntry>& entries) {
  bool trimmed = false;
  for (TMenuEntry& e : entries) {
    if ((e.Command == cmDocumentProject || e.Command == cmToolbarOptions) && !e.Children.empty()) {
      e.Children.clear();
      trimmed = true;
    }
    // The recursive call stands left of || so that it runs even when trimmed is already true; the
    // other way round, later submenus would be skipped. RemoveCommand does the same.
    trimmed = TrimPlaceholderChildren(e.Children) || trimmed;
  }
  return trimmed;
}

bool RemoveCommand(std::vector<TMenuEntry>& entries, TCommandId command) {
  const auto before = entries.size();
  // Erasing an entry takes its whole submenu with it; the loop below then searches the submenus
  // that remain.
  std::erase_if(entries, [command](const TMenuEntry& e) { return e.Command == command; });
  bool removed = entries.size() != before;
  for (TMenuEntry& e : entries) removed = RemoveCommand(e.Children, command) || removed;
  return removed;
}

// The level and index of the first item of the command, depth first in item order.
bool FindEntry(std::vector<TMenuEntry>& entries, TCommandId command, std::vector<TMenuEntry>*& level,
               std::size_t& index) {
  // An item is compared before its children, and the search stops at the first hit. level and
  // index are written only on success, and level holds just until the tree changes.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].Command == command) {
      level = &entries;
      index = i;
      return true;
    }
    if (FindEntry(entries[i].Children, command, level, index)) return true;
  }
  return false;
}

}  // namespace

bool UpgradeMainMenu(std::vector<TMenuEntry>& entries, std::int32_t lastRunVersion,
                     const std::function<AnsiString(TCommandId)>& caption) {
  bool changed = TrimPlaceholderChildren(entries);
  // The install item's old places go first, so that its own row below puts back exactly one.
  if (lastRunVersion < kInstallItemVersion) changed = RemoveCommand(entries, 660) || changed;
  for (const TAddedCommand& row : AddedCommands) {
    // A menu last saved by exactly the row's version is taken to know the command already, hence
    // <= and not <.
    if (row.Version <= lastRunVersion || row.Anchor == 0) continue;
    std::vector<TMenuEntry>* level = nullptr;
    std::size_t index = 0;
    if (!FindEntry(entries, row.Anchor < 0 ? -row.Anchor : row.Anchor, level, index)) continue;
    // With the anchor at index 4, a positive row inserts at 5, right after it; a negative row
    // inserts at 4 and pushes the anchor to 5.
    const std::size_t at = index + (row.Anchor > 0 ? 1 : 0);
    // One of the two neighbours is the anchor itself, so the other test does the work: the item
    // following a positive anchor or the one preceding a negative anchor. This keeps a command
    // already in place from being doubled.
    if ((at < level->size() && (*level)[at].Command == row.Command) ||
        (at > 0 && (*level)[at - 1].Command == row.Command))
      continue;
    level->insert(level->begin() + static_cast<std::ptrdiff_t>(at),
                  TMenuEntry{caption ? caption(row.Command) : AnsiString("?"), row.Command, {}});
    changed = true;
  }
  return changed;
}

std::vector<std::uint8_t> SerializeMenu(const std::vector<TMenuEntry>& entries) { return WriteMenuData(entries); }

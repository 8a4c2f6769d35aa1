#include "dialogs/StyleFormatDialogs.h"

#include "dialogs/FontDialog.h"
#include "dialogs/ListDialog.h"
#include "dialogs/ParagraphDialog.h"
#include "dialogs/TabsDialog.h"
#include "document/Document.h"
#include "document/Lists.h"
#include "foundation/TabTables.h"

namespace {

class TProgramStyleFormatDialogs final : public IStyleFormatDialogs {
 public:
  // A style's character format: every field may stay not set.
  bool EditFont(QWidget* parent, TCharFormat& format, std::int32_t helpContext) override {
    return RunFontDialog(parent, format, fdoUndefinedMode, helpContext);
  }

  bool EditParagraph(QWidget* parent, TParFormat& format, const TPageSetup& pageSetup, std::int32_t options,
                     std::int32_t helpContext) override {
    return RunParagraphDialog(parent, format, pageSetup, static_cast<std::uint8_t>(options), helpContext);
  }

  // A style's tab stops; the default tab width is the document's and is not offered.
  bool EditTabs(QWidget* parent, TDoc& doc, std::int32_t& tabTable) override {
    TTabsSettings edited{doc.DefaultTab, tabTable};
    if (!RunTabsDialog(parent, edited, *TabManager(), NotSet, true)) return false;
    tabTable = edited.TabTable;
    return true;
  }

  // The style's list: the definition chosen becomes one of the document's lists (the style
  // editor puts the document's lists back when it is cancelled); "none" gives 0.
  bool EditList(QWidget* parent, TDoc& doc, const TStyle& style, std::int32_t styleIndex, std::int32_t& list,
                std::int32_t& level) override {
    TOwnedPtr<TAutoList> chosen;
    std::int32_t edited = level;
    TListDialogStyle edit;
    edit.Styles = doc.Styles.get();
    edit.StyleIndex = styleIndex;
    edit.DisplayName = style.DisplayName;
    if (!ExecuteListDialog(doc, ResolveList(doc, list), edited, "List", chosen, nullptr, parent,
                           ldLowerHalf | ldNoListItem, &edit))
      return false;
    level = edited;
    if (edit.Associated != nullptr)
      list = doc.ListHandles.HandleOf(edit.Associated);  // shared with the other styles of that list
    else
      list = chosen == nullptr ? 0 : AddList(doc, std::move(chosen));
    return true;
  }
};

}  // namespace

IStyleFormatDialogs& StyleFormatDialogs() {
  static TProgramStyleFormatDialogs dialogs;
  return dialogs;
}

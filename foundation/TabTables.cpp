#include "foundation/TabTables.h"

#include <algorithm>

#include "foundation/SharedManagers.h"

int MaxTabs = 50;

void UnpackTabStop(TTabStop tab, std::int32_t& position, int& kind, int& leader) {
  position = TabPosition(tab);
  kind = TabKind(tab);
  leader = TabLeader(tab);
}

void TTabTable::AddTab(TTabStop tab) {
  if (Count() >= MaxTabs) return;
  if (TabPosition(tab) < MinTabPosition) tab = MakeTabStop(MinTabPosition, TabKind(tab), TabLeader(tab));
  if (std::find(Tabs.begin(), Tabs.end(), tab) != Tabs.end()) return;
  Tabs.push_back(tab);
}

void TTabTable::DeleteTabAt(std::int32_t position) {
  int i = IndexOfPosition(position);
  if (i >= 0) Tabs.erase(Tabs.begin() + i);
}

int TTabTable::IndexOfPosition(std::int32_t position) const {
  for (int i = Count() - 1; i >= 0; --i)
    if (TabPosition(Tabs[i]) == position) return i;
  return -1;
}

void TTabTable::Sort() {
  std::stable_sort(Tabs.begin(), Tabs.end(),
                   [](TTabStop a, TTabStop b) { return TabPosition(a) < TabPosition(b); });
}

TTabStop TTabTable::NextTab(std::int32_t position, bool includeEqual) const {
  for (TTabStop t : Tabs) {
    if (TabKind(t) == tkBar) continue;
    std::int32_t p = TabPosition(t);
    if (p > position || (includeEqual && p == position)) return t;
  }
  return NoNextTab;
}

// ---------------------------------------------------------------------------------------------

std::int32_t TTabManager::AddTable(const TTabTable& table) {
  if (table.IsEmpty()) return -1;
  for (std::size_t i = 0; i < Tables.size(); ++i)
    if (Tables[i]->Tabs == table.Tabs) return static_cast<std::int32_t>(i);
  auto copy = std::make_unique<TTabTable>();
  copy->Assign(table);
  Tables.push_back(std::move(copy));
  return static_cast<std::int32_t>(Tables.size() - 1);
}

const TTabTable* TTabManager::Table(std::int32_t index) const {
  if (index < 0 || index >= TableCount()) return nullptr;
  return Tables[index].get();
}

void AddListTabAtLeftIndent(TParFormat& format) {
  if (format.FirstIndent >= 0 || format.LeftIndent <= 0) return;
  TTabManager* tabs = TabManager();
  if (tabs == nullptr) return;
  const TTabTable* table = tabs->Table(format.TabTable);
  if (table != nullptr && table->HasTabAt(format.LeftIndent)) return;
  TTabTable withListTab;
  if (table != nullptr) withListTab.Assign(*table);
  withListTab.AddTab(MakeTabStop(format.LeftIndent, tkList, 0));
  format.TabTable = tabs->AddTable(withListTab);
}

namespace {
// Lifts MaxTabs for a scope.
class TTabLimitLift {
 public:
  TTabLimitLift() : saved_(MaxTabs) { MaxTabs = 0x7FFFFFFF; }
  ~TTabLimitLift() { MaxTabs = saved_; }
  TTabLimitLift(const TTabLimitLift&) = delete;
  TTabLimitLift& operator=(const TTabLimitLift&) = delete;

 private:
  int saved_;
};
}  // namespace

void TTabManager::PrepareParagraphTabs(std::int32_t tabTable, std::int32_t rightIndent,
                                       std::int32_t defaultTab) {
  // The right indent is part of the key: it sets the limit, so two paragraphs with one table
  // but different right indents have different stops.
  if (tabTable == CachedTableIndex && defaultTab == CachedDefaultTab && rightIndent == CachedRightIndent)
    return;
  WorkTable.Clear();
  CachedTableIndex = tabTable;
  CachedDefaultTab = defaultTab;
  CachedRightIndent = rightIndent;
  const std::int64_t limit = std::int64_t(TabLimit) - (rightIndent == NotSet ? 0 : rightIndent);
  const std::int64_t width = defaultTab > 0 ? defaultTab : 720;
  TTabLimitLift lift;

  std::int64_t last = 0;
  if (const TTabTable* table = Table(tabTable)) {
    for (TTabStop t : table->Tabs) {
      std::int32_t p = TabPosition(t);
      last = p;
      if (p >= limit && !WorkTable.IsEmpty()) break;
      if (TabKind(t) != tkBar) WorkTable.AddTab(t);
    }
  }
  for (;;) {
    std::int64_t next = (last / width + 1) * width;
    if (!WorkTable.IsEmpty() && next > limit) break;
    WorkTable.AddTab(MakeTabStop(static_cast<std::int32_t>(std::min<std::int64_t>(next, MaxTabPosition)), tkLeft, 0));
    if (next > limit) break;  // the one stop a paragraph always gets
    last = next;
  }
}

// ---------------------------------------------------------------------------------------------

TTabManager* TabManager() {
  if (const TThreadTables* own = ThreadTables(); own != nullptr && own->Tabs != nullptr) return own->Tabs;
  TFormattingManagers* managers = CurrentFormattingManagers();
  TTabManager* manager = managers ? managers->Tabs.get() : nullptr;
  QV_ASSERT(manager != nullptr && "tab manager used before it was set up");
  return manager;
}

TTabManager& CreateTabManager() {
  TFormattingManagers& managers = FormattingManagersInEffect();
  managers.Tabs = std::make_unique<TTabManager>();
  return *managers.Tabs;
}

void FreeTabManager() {
  if (TFormattingManagers* managers = CurrentFormattingManagers()) managers->Tabs.reset();
}

void CompleteParFormatMergingTabs(TParFormat& format, const TParFormat& base) {
  const std::int32_t own = format.TabTable;
  CompleteParFormat(format, base);
  if (own == NotSet || base.TabTable == NotSet || base.TabTable == -1 || own == base.TabTable) return;
  TTabManager* manager = TabManager();
  if (manager == nullptr) return;
  const TTabTable* mine = manager->Table(own);
  const TTabTable* theirs = manager->Table(base.TabTable);
  if (mine == nullptr || theirs == nullptr) return;
  TTabTable merged = *mine;
  for (TTabStop t : theirs->Tabs)
    if (!mine->HasTabAt(TabPosition(t))) merged.AddTab(t);
  merged.Sort();
  format.TabTable = manager->AddTable(merged);
}

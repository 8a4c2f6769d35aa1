#include "foundation/Tips.h"

#include <algorithm>
#include <random>

using platform::RGB;

TTipManager::TTipManager(std::function<int(int)> random)
    : TTipManager(GetResourceData("TIPS", "TIPS"), std::move(random)) {}

TTipManager::TTipManager(const TResourceBlock& tips, std::function<int(int)> random) : random_(std::move(random)) {
  if (!random_) {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    random_ = [engine](int n) { return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(*engine)); };
  }
  Load(tips);
}

void TTipManager::Load(const TResourceBlock& tips) {
  if (tips.Data && tips.Size > 0) Text.AssignBlock(tips.Data, static_cast<std::int32_t>(std::min<std::uint32_t>(tips.Size, INT32_MAX)));
  if (Text.Size() == 0) return;
  TipStarts.push_back(0);
  for (std::int32_t i = 0; i < Text.Size(); ++i)
    if (Text[i] == '\r') TipStarts.push_back(i + 1);
}

void TTipManager::GetTip(int index, TTip& tip) const {
  tip = TTip{};
  if (index < 0 || index >= Count()) return;
  std::int32_t start = TipStarts[static_cast<std::size_t>(index)];
  std::int32_t end = start;
  while (end < Text.Size() && Text[end] != '\r') ++end;
  AnsiString text(reinterpret_cast<const char*>(Text.Data()) + start, static_cast<std::size_t>(end - start));
  std::size_t digits = text.size();
  while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9') --digits;
  if (digits < text.size() && digits > 0 && text[digits - 1] == '#' && text.size() - digits <= 9) {
    tip.HelpContext = std::stoi(text.substr(digits));
    text.resize(digits - 1);
  }
  tip.Text = std::move(text);
}

void TTipManager::NextTip(TTip& tip) {
  if (HistoryPosition < static_cast<std::int32_t>(History.size()) - 2) {
    ++HistoryPosition;
    GetTip(History[static_cast<std::size_t>(HistoryPosition + 1)], tip);
    return;
  }
  if (Count() == 0) {
    tip = TTip{};
    return;
  }
  if (static_cast<int>(ShownThisRound.size()) >= Count()) ShownThisRound.clear();
  std::vector<std::int32_t> candidates;
  for (std::int32_t i = 0; i < Count(); ++i)
    if (std::find(ShownThisRound.begin(), ShownThisRound.end(), i) == ShownThisRound.end()) candidates.push_back(i);
  int pick = std::clamp(random_(static_cast<int>(candidates.size())), 0, static_cast<int>(candidates.size()) - 1);
  std::int32_t index = candidates[static_cast<std::size_t>(pick)];
  ShownThisRound.push_back(index);
  History.push_back(index);
  HistoryPosition = static_cast<std::int32_t>(History.size()) - 2;
  GetTip(index, tip);
}

void TTipManager::PreviousTip(TTip& tip) {
  if (HistoryPosition < 0 || HistoryPosition >= static_cast<std::int32_t>(History.size())) {
    tip = TTip{};
    return;
  }
  GetTip(History[static_cast<std::size_t>(HistoryPosition)], tip);
  --HistoryPosition;
}

// ---------------------------------------------------------------------------------------------

namespace {

using platform::TCanvas;

// A sheet of paper with its corner folded and lines of text.
void DrawPage(TCanvas& c, TColorRef ink) {
  c.FillSolidRect({3, 1, 11, 15}, RGB(255, 255, 255));
  c.SetPen({platform::TPenStyle::Solid, 1, RGB(64, 64, 64)});
  c.Polyline({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}, {3, 1}});
  c.Polyline({{10, 1}, {10, 4}, {13, 4}});
  for (int y = 6; y <= 12; y += 2) c.FillSolidRect({5, y, 12, y + 1}, ink);
}

std::unique_ptr<TCanvas> DrawStatusIcon(int index) {
  auto c = platform::CreateMemoryCanvas(TStatusBarIcons::kSize, TStatusBarIcons::kSize);
  c->FillSolidRect({0, 0, 16, 16}, platform::GetSysColor(platform::COLOR_BTNFACE));
  switch (index) {
    case 0:  // a document
      DrawPage(*c, RGB(128, 128, 128));
      break;
    case 1:  // a modified document: a red pencil mark over the page
      DrawPage(*c, RGB(128, 128, 128));
      c->SetPen({platform::TPenStyle::Solid, 2, RGB(200, 0, 0)});
      c->Polyline({{6, 13}, {14, 5}});
      break;
    case 2:  // a locked document
      DrawPage(*c, RGB(128, 128, 128));
      c->FillSolidRect({8, 9, 15, 15}, RGB(180, 140, 0));
      c->SetPen({platform::TPenStyle::Solid, 1, RGB(90, 70, 0)});
      c->Polyline({{9, 9}, {9, 6}, {13, 6}, {13, 9}});
      break;
    default:  // the spellcheck status: a green check mark below "abc" strokes
      c->FillSolidRect({2, 3, 14, 4}, RGB(64, 64, 64));
      c->FillSolidRect({2, 6, 10, 7}, RGB(64, 64, 64));
      c->SetPen({platform::TPenStyle::Solid, 2, RGB(0, 150, 0)});
      c->Polyline({{4, 11}, {7, 14}, {14, 7}});
      break;
  }
  return c;
}

}  // namespace

const TCanvas* TStatusBarIcons::GetIcon(int index) {
  if (index < 0 || index > 2) return nullptr;
  if (!icons_[index]) icons_[index] = DrawStatusIcon(index);
  return icons_[index].get();
}

const TCanvas* TStatusBarIcons::GetSpellcheckIcon() {
  if (!spellcheck_) spellcheck_ = DrawStatusIcon(3);
  return spellcheck_.get();
}

TCanvas& TCaretBitmap::SetSize(int width, int height) {
  if (!canvas_ || width != width_ || height != height_) {
    canvas_ = platform::CreateMemoryCanvas(width, height);
    canvas_->FillSolidRect({0, 0, width, height}, 0);
    width_ = width;
    height_ = height;
  }
  return *canvas_;
}

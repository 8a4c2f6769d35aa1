/*
 * Turns a help context or page name into something the user sees: a file of the local help folder,
 * shown by the registered viewer, or an address handed to the browser. IsAvailable, which looks
 * for the contents page, decides between the two routes. A non-empty page name has to pass
 * IsSafeHelpPage before it is joined to the folder or the address. One shared manager lives from
 * the first GetHelpManager until FreeHelpManager.
 */
#include "services/HelpManager.h"

#include <sys/stat.h>

#include <memory>

#include "document/Hyperlinks.h"
#include "foundation/DataFolders.h"
#include "foundation/Resources.h"
#include "platform/Sound.h"
#include "platform/SoundEvents.h"

#ifndef QV_ONLINE_ADDRESS
#define QV_ONLINE_ADDRESS ""
#endif

namespace {

bool IsPageChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

bool IsRegularFile(const AnsiString& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsHttpsAddress(const AnsiString& address) {
  if (address.size() <= 8 || address.compare(0, 8, "https://") != 0) return false;
  for (char c : address)
    if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '\\' || c == '<' || c == '>') return false;
  return true;
}

std::unique_ptr<THelpManager>& Instance() {
  static std::unique_ptr<THelpManager> instance;
  return instance;
}

}  // namespace

AnsiString HelpPageOf(std::int32_t context) {
  if (context == 0) return {};
  return FindKeyedString(GetResourceData("HELPINDEX", "HELPINDEX"), context);
}

bool IsSafeHelpPage(const AnsiString& page) {
  const AnsiString file = HelpPageFile(page);
  if (file.empty() || file.size() > 200) return false;
  std::size_t start = 0;
  // The test is <= so that a trailing "/" is noticed: for "a/" start becomes 2, the size, and the
  // empty last part refuses the name.
  while (start <= file.size()) {
    std::size_t end = file.find('/', start);
    if (end == AnsiString::npos) end = file.size();
    const AnsiString part = file.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part)
      if (!IsPageChar(c)) return false;
    start = end + 1;
  }
  // HelpPageAnchor cuts at the first "#", so a second one stays in the anchor and is refused here.
  for (char c : HelpPageAnchor(page))
    if (!IsPageChar(c)) return false;
  return true;
}

AnsiString HelpPageFile(const AnsiString& page) { return page.substr(0, page.find('#')); }

AnsiString HelpPageAnchor(const AnsiString& page) {
  const std::size_t hash = page.find('#');
  return hash == AnsiString::npos ? AnsiString() : page.substr(hash + 1);
}

AnsiString OnlineHelpAddress() {
  // Trailing slashes go because ShowOnline appends "/en/help/", which would otherwise give a
  // doubled slash.
  AnsiString address = QV_ONLINE_ADDRESS;
  while (!address.empty() && address.back() == '/') address.pop_back();
  return IsHttpsAddress(address) ? address : AnsiString();
}

AnsiString ProgramWebAddress() { return OnlineHelpAddress(); }

AnsiString ProgramHelpFolder() { return ProgramLocation().Folder + "help/"; }

THelpManager::THelpManager(AnsiString folder, AnsiString online, std::function<std::uint32_t()> ticks,
                           std::function<void(const AnsiString&)> openUrl, std::function<void()> sound)
    : folder_(std::move(folder)),
      online_(IsHttpsAddress(online) ? std::move(online) : AnsiString()),
      ticks_(std::move(ticks)),
      openUrl_(std::move(openUrl)),
      sound_(std::move(sound)) {
  // An empty folder stays empty, since PagePath takes that as no local help; adding "/" would
  // point it at the file system root.
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

bool THelpManager::IsAvailable() const { return !PagePath(HelpContentsPage).empty(); }

AnsiString THelpManager::PagePath(const AnsiString& page) const {
  if (folder_.empty() || !IsSafeHelpPage(page)) return {};
  const AnsiString path = folder_ + HelpPageFile(page);
  return IsRegularFile(path) ? path : AnsiString();
}

bool THelpManager::ShowLocal(const AnsiString& page) {
  const AnsiString path = PagePath(page);
  if (path.empty()) return false;
  if (!HelpViewerSlot.Get().ShowPage(folder_, path, HelpPageAnchor(page))) return false;
  if (sound_) sound_();
  return true;
}

bool THelpManager::ShowContents() { return (IsAvailable() && ShowLocal(HelpContentsPage)) || ShowOnline(AnsiString()); }

bool THelpManager::ShowIndex() {
  // Once the contents page exists, a viewer that shows neither page gives false; unlike
  // ShowContents, this does not turn to the browser.
  if (IsAvailable()) return ShowLocal(HelpKeywordsPage) || ShowLocal(HelpContentsPage);
  return ShowOnline(AnsiString());
}

bool THelpManager::ShowTopic(std::int32_t context) {
  const AnsiString page = HelpPageOf(context);
  if (IsAvailable()) return (!page.empty() && ShowLocal(page)) || ShowLocal(HelpContentsPage);
  return !page.empty() && ShowOnline(page);
}

bool THelpManager::ShowOnline(const AnsiString& page) {
  if (online_.empty() || !openUrl_) return false;
  if (!page.empty() && !IsSafeHelpPage(page)) return false;
  const std::uint32_t now = ticks_ ? ticks_() : 0;
  // The unsigned difference survives a wrap of the 32-bit clock: from 0xFFFFFF00 to 0x100 it is
  // 512 ms, below 3000, so the request is refused. onlineAsked_ lets the first request through
  // even when the clock itself is still below 3000.
  if (onlineAsked_ && now - lastOnlineTick_ < OnlineHelpInterval) return false;
  onlineAsked_ = true;
  lastOnlineTick_ = now;
  openUrl_(online_ + "/en/help/" + page);
  if (sound_) sound_();
  return true;
}

THelpManager& GetHelpManager() {
  std::unique_ptr<THelpManager>& instance = Instance();
  // A call after FreeHelpManager builds a new manager; references handed out before it are no
  // longer valid.
  if (!instance)
    instance = std::make_unique<THelpManager>(
        ProgramHelpFolder(), OnlineHelpAddress(), [] { return platform::TickCount(); },
        [](const AnsiString& address) { OpenHyperlinkTarget(address); }, [] { platform::PlaySoundEvent(seHelp); });
  return *instance;
}

void FreeHelpManager() { Instance().reset(); }

// The program's help: pages of our own HTML in the "help" folder beside the program, shown in
// the help window (which the windowed half registers as the help viewer), one page for each
// help context through the "HELPINDEX" table of the resources. Without the pages the online
// help is opened in the browser, when the build names an https address for it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

// The page the help contents start at, and the page of the keyword search.
inline constexpr const char* HelpContentsPage = "index.htm";
inline constexpr const char* HelpKeywordsPage = "keywords.htm";
// The shortest time between two online requests, ms.
inline constexpr std::uint32_t OnlineHelpInterval = 3000;

// What shows a page: the help window.
class IHelpViewer {
 public:
  virtual ~IHelpViewer() = default;
  // Shows the page file (a full path inside folder) at its anchor (may be empty) and brings
  // the window up; false when nothing is shown.
  virtual bool ShowPage(const AnsiString& /*folder*/, const AnsiString& /*file*/, const AnsiString& /*anchor*/) {
    return false;
  }
  virtual bool IsOpen() { return false; }
};
inline platform::TServiceSlot<IHelpViewer> HelpViewerSlot{"help viewer", platform::PlainService};

// The page of the help context in the "HELPINDEX" table ("page.htm" or "page.htm#anchor");
// empty when the table has none.
AnsiString HelpPageOf(std::int32_t context);
// A page name may be shown when it names a file below the help folder: a relative path of
// letters, digits, "_", "-" and "." in parts separated by "/", no part "." or "..", with an
// optional "#anchor" of the same letters.
bool IsSafeHelpPage(const AnsiString& page);
// The page without its anchor, and the anchor.
AnsiString HelpPageFile(const AnsiString& page);
AnsiString HelpPageAnchor(const AnsiString& page);
// The online help's address: an "https://" address of the build ("" when the build has none,
// or gave one that is not https).
AnsiString OnlineHelpAddress();
// The program's web site: the same address.
AnsiString ProgramWebAddress();
// The help folder of the program: "help/" in the program's folder.
AnsiString ProgramHelpFolder();

class THelpManager {
 public:
  // folder: with a trailing "/"; online: an https address or "" (no online help); ticks: the
  // clock in ms; openUrl: opens an address in the browser; sound: played when help is shown.
  THelpManager(AnsiString folder, AnsiString online, std::function<std::uint32_t()> ticks,
               std::function<void(const AnsiString&)> openUrl, std::function<void()> sound = {});

  const AnsiString& Folder() const { return folder_; }
  // The help folder holds the contents page.
  bool IsAvailable() const;
  // The full path of the page's file inside the folder; "" when the name is not safe or the
  // file is missing.
  AnsiString PagePath(const AnsiString& page) const;

  // The contents and the keyword page; online when the pages are not there. False when
  // nothing was shown.
  bool ShowContents();
  bool ShowIndex();
  // The page of the context; a context without a page, or whose page is missing, shows the
  // contents page. Online the context's page (nothing for a context without one).
  bool ShowTopic(std::int32_t context);
  // The page on the online help site ("" the start page): at most one request each
  // OnlineHelpInterval, only with an https address.
  bool ShowOnline(const AnsiString& page);

 private:
  bool ShowLocal(const AnsiString& page);

  AnsiString folder_;
  AnsiString online_;
  std::function<std::uint32_t()> ticks_;
  std::function<void(const AnsiString&)> openUrl_;
  std::function<void()> sound_;
  bool onlineAsked_ = false;
  std::uint32_t lastOnlineTick_ = 0;
};

// The program's help manager, made on first use with the program's folder, the build's
// address, the tick count, the browser and the help sound; freed at the end of the program.
THelpManager& GetHelpManager();
void FreeHelpManager();

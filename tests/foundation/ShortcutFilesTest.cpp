/*
 * Checks desktop entry files as shortcuts: recognising them, quoting their command line, writing
 * one and finding its target again, plus reading the address from internet shortcuts. Writing and
 * resolving go through real files in a temporary folder. Resolving takes a portable path from the
 * arguments first, then the program, and answers with the link's own path if neither can be had.
 * The portable path decoder is a replaceable service, which one test swaps for a block.
 */
#include "foundation/ShortcutFiles.h"

#include <gtest/gtest.h>

#include "foundation/DataFolders.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::TempDir;
using testsupport::WriteFile;

TEST(ShortcutFilesTest, IsShortcutFile) {
  EXPECT_TRUE(IsShortcutFile("/a/b.desktop"));
  EXPECT_TRUE(IsShortcutFile("B.DESKTOP"));
  // Only the .desktop ending counts, in either case; the bare word without a dot is no extension.
  EXPECT_FALSE(IsShortcutFile("b.lnk"));
  EXPECT_FALSE(IsShortcutFile("desktop"));
}

TEST(ShortcutFilesTest, ExecQuotingRoundTrips) {
  const std::vector<AnsiString> args = {"/opt/my prog/run", "a \"b\" $HOME `x` \\ 100%", "%U", ""};
  const AnsiString exec = JoinDesktopExec(args);
  // Inside the quotes a backslash goes before ", $, ` and \, while % is doubled so that the
  // argument "%U" is not taken for a field code. The empty argument is written as "" or it would
  // vanish on the way back.
  EXPECT_EQ(exec, "\"/opt/my prog/run\" \"a \\\"b\\\" \\$HOME \\`x\\` \\\\ 100%%\" \"%%U\" \"\"");
  std::vector<AnsiString> back;
  ASSERT_TRUE(SplitDesktopExec(exec, back));
  EXPECT_EQ(back, args);

  // Field codes of other programs' entries are no arguments; an open quote is damage.
  ASSERT_TRUE(SplitDesktopExec("prog --x %f \"%%\"", back));
  EXPECT_EQ(back, (std::vector<AnsiString>{"prog", "--x", "%"}));
  EXPECT_FALSE(SplitDesktopExec("prog \"open", back));
  // Blanks alone name no program, so this fails instead of giving an empty list.
  EXPECT_FALSE(SplitDesktopExec("  ", back));
}

TEST(ShortcutFilesTest, CreateAndResolve) {
  TempDir dir;
  const AnsiString link = dir.File("Quorvell Word Processor.desktop");
  CreateShortcut(link, "/opt/q/Quorvell", "", "/opt/q", "Compact word processor.\nSecond line");
  const std::string text = testsupport::ReadFile(link);
  // The entry's name is the link's file name without its extension.
  EXPECT_NE(text.find("Name=Quorvell Word Processor\n"), std::string::npos);
  // The line break is stored as a backslash and an n, since a real one would end the Comment value
  // and start a stray line.
  EXPECT_NE(text.find("Comment=Compact word processor.\\nSecond line\n"), std::string::npos);
  EXPECT_NE(text.find("Path=/opt/q\n"), std::string::npos);
  AnsiString target;
  ResolveShortcut(link, target);
  EXPECT_EQ(target, "/opt/q/Quorvell");

  // A portable path in the argument text wins, decoded (by the program's portable paths unless
  // another decoder is set).
  CreateShortcut(link, "/opt/q/Quorvell", "%Docs\\a b.rtf", "/opt/q", "");
  ResolveShortcut(link, target);
  EXPECT_EQ(target, DecodePortablePath("%Docs\\a b.rtf"));
  {
    struct THomeDecoder : IPortablePathDecoder {
      // The leading % is cut off, so "%Docs\a b.rtf" becomes "/home/me/Docs\a b.rtf".
      AnsiString Decode(const AnsiString& s) override { return "/home/me/" + s.substr(1); }
    } home;
    platform::TScopedService<IPortablePathDecoder> homeScope(PortablePathDecoderSlot, home);
    ResolveShortcut(link, target);
    EXPECT_EQ(target, "/home/me/Docs\\a b.rtf");
  }

  // An argument that is no portable path leaves the program as the target.
  CreateShortcut(link, "/bin/prog", "/tmp/x.rtf", "", "");
  ResolveShortcut(link, target);
  EXPECT_EQ(target, "/bin/prog");
}

TEST(ShortcutFilesTest, ResolveKeepsTheLinkWhenItCannotBeRead) {
  TempDir dir;
  // The readable cases fail for different reasons: a group other than the main one, an Exec with
  // an unclosed quote, and a Link without a URL.
  const char* const damaged[] = {
      "",
      "\x00\x01\xFF binary",
      "[Other]\nExec=/bin/x\n",
      "[Desktop Entry]\nType=Application\nExec=\"/bin/open\n",
      "[Desktop Entry]\nType=Link\n",
  };
  for (const char* content : damaged) {
    const AnsiString link = dir.File("x.desktop");
    WriteFile(link, content);
    AnsiString target;
    ResolveShortcut(link, target);
    EXPECT_EQ(target, link) << content;
  }
  AnsiString target;
  ResolveShortcut(dir.File("missing.desktop"), target);
  EXPECT_EQ(target, dir.File("missing.desktop"));

  // The main group ends at the next group; a link entry gives its address.
  WriteFile(dir.File("y.desktop"),
            "# c\n[Desktop Entry]\r\nType=Link\r\nURL=http://a.org/\r\n[Extra]\r\nURL=x\r\n");
  ResolveShortcut(dir.File("y.desktop"), target);
  EXPECT_EQ(target, "http://a.org/");
}

TEST(ShortcutFilesTest, ReadInternetShortcutUrl) {
  AnsiString url;
  const AnsiString content = "[InternetShortcut]\r\nurl=lower\r\nURL=http://x.org/a\r\nURL=second\r\n";
  // With content given, the file name is not needed. The key is case-sensitive, so "url=lower" is
  // passed over, and the first URL line wins over the second.
  ReadInternetShortcutUrl("", &content, url);
  EXPECT_EQ(url, "http://x.org/a");

  const AnsiString none = "[InternetShortcut]\nIconIndex=0";
  ReadInternetShortcutUrl("", &none, url);
  // Without a URL line, content passed in memory comes back whole, whereas a file without one
  // gives an empty text below.
  EXPECT_EQ(url, none);

  // The content may be the answer's own string.
  url = "a\nURL=b";
  // The address must be taken out before the answer is overwritten, because both are one string
  // here. No group heading is needed either.
  ReadInternetShortcutUrl("", &url, url);
  EXPECT_EQ(url, "b");

  TempDir dir;
  WriteFile(dir.File("a.url"), "[InternetShortcut]\nIconIndex=0\n");
  ReadInternetShortcutUrl(dir.File("a.url"), nullptr, url);
  EXPECT_EQ(url, "");
  WriteFile(dir.File("b.url"), "[InternetShortcut]\nURL=mailto:a@b.org");
  ReadInternetShortcutUrl(dir.File("b.url"), nullptr, url);
  EXPECT_EQ(url, "mailto:a@b.org");
  // Too large to be a shortcut: not read.
  WriteFile(dir.File("c.url"), "URL=x\n" + std::string(MaxShortcutFileSize, 'a'));
  // The file starts with a good URL line, so the empty answer shows that the size decides before
  // the content does.
  ReadInternetShortcutUrl(dir.File("c.url"), nullptr, url);
  EXPECT_EQ(url, "");
  ReadInternetShortcutUrl(dir.File("missing.url"), nullptr, url);
  EXPECT_EQ(url, "");
}

}  // namespace

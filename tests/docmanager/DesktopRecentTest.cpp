/*
 * Checks how one file is added to the desktop's shared XBEL list of recent files.
 * AddRecentBookmark works on text alone, from the present list to the new one, and its result is
 * parsed again and compared attribute by attribute. AnnounceRecentFile does the same with a list
 * file on disk, so those checks read the file back. The sample list holds one bookmark of another
 * application and one of this program, since foreign entries must outlive the change.
 */
#include "docmanager/DesktopRecent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/XML.h"
#include "tests/support/TestSupport.h"

namespace {

TRecentFileEntry Entry(const std::string& file, const std::string& when) {
  return TRecentFileEntry{file, "application/rtf", when};
}

// The search goes on one position after the last hit, so overlapping hits would count too.
int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Another program's list, as the desktop's file choosers write it.
const std::string OtherProgramsList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xbel version=\"1.0\"\n"
    "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
    "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n>\n"
    "  <bookmark href=\"file:///home/u/photo.png\" added=\"2026-01-02T10:00:00.000000Z\" "
    "modified=\"2026-01-02T10:00:00.000000Z\" visited=\"2026-01-02T10:00:00.000000Z\">\n"
    "    <info>\n      <metadata owner=\"http://freedesktop.org\">\n"
    "        <mime:mime-type type=\"image/png\"/>\n"
    "        <bookmark:applications>\n"
    "          <bookmark:application name=\"Viewer\" exec=\"&apos;viewer %u&apos;\" "
    "modified=\"2026-01-02T10:00:00.000000Z\" count=\"3\"/>\n"
    "        </bookmark:applications>\n      </metadata>\n    </info>\n  </bookmark>\n"
    "  <bookmark href=\"file:///home/u/My%20Letter.rtf\" added=\"2026-03-04T09:00:00.000000Z\" "
    "modified=\"2026-03-04T09:00:00.000000Z\" visited=\"2026-03-04T09:00:00.000000Z\">\n"
    "    <info><metadata owner=\"http://freedesktop.org\"><mime:mime-type type=\"application/rtf\"/>"
    "<bookmark:applications><bookmark:application name=\"Quorvell\" exec=\"&apos;Quorvell %u&apos;\" "
    "modified=\"2026-03-04T09:00:00.000000Z\" count=\"4\"/></bookmark:applications></metadata></info>\n"
    "  </bookmark>\n"
    "</xbel>\n";

TEST(DesktopRecent, NewListHoldsTheFile) {
  AnsiString text;
  ASSERT_TRUE(AddRecentBookmark("", Entry("/home/u/a b#1.rtf", "2026-12-19T11:00:00.000000Z"), text));
  // The scope is declared before root, so it is destroyed after the parsed tree. Keep this order.
  TXmlScope scope;
  std::unique_ptr<TXML> root = ParseXml(text);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Name, "xbel");
  ASSERT_EQ(root->Count(), 1);
  const TXML& bookmark = *root->Item(0);
  WideString value;
  ASSERT_TRUE(bookmark.GetAttribute("href", value));
  // The space becomes %20 and # becomes %23; a bare # in a file URI would start a fragment and cut
  // the name short.
  EXPECT_EQ(value, u"file:///home/u/a%20b%231.rtf");
  ASSERT_TRUE(bookmark.GetAttribute("added", value));
  EXPECT_EQ(value, u"2026-12-19T11:00:00.000000Z");
  const TXML* metadata = bookmark.FindChild("info")->FindChild("metadata");
  ASSERT_TRUE(metadata->FindChild("mime:mime-type")->GetAttribute("type", value));
  EXPECT_EQ(value, u"application/rtf");
  const TXML* app = metadata->FindChild("bookmark:applications")->FindChild("bookmark:application");
  ASSERT_TRUE(app->GetAttribute("name", value));
  EXPECT_EQ(value, u"Quorvell");
  ASSERT_TRUE(app->GetAttribute("count", value));
  EXPECT_EQ(value, u"1");
  ASSERT_TRUE(root->GetAttribute("xmlns:bookmark", value));
}

TEST(DesktopRecent, OtherBookmarksStayAndTheFileMovesToTheEnd) {
  AnsiString text;
  // The path has a plain space while the list has My%20Letter.rtf, so the match must work across
  // the encoding.
  ASSERT_TRUE(AddRecentBookmark(OtherProgramsList, Entry("/home/u/My Letter.rtf", "2026-12-19T11:00:00.000000Z"), text));
  TXmlScope scope;
  std::unique_ptr<TXML> root = ParseXml(text);
  ASSERT_TRUE(root);
  ASSERT_EQ(root->Count(), 2);
  WideString value;
  // The other program's bookmark with all it held.
  const TXML& other = *root->Item(0);
  ASSERT_TRUE(other.GetAttribute("href", value));
  EXPECT_EQ(value, u"file:///home/u/photo.png");
  const TXML* viewer = other.FindChild("info")->FindChild("metadata")->FindChild("bookmark:applications")->FindChild(
      "bookmark:application");
  ASSERT_TRUE(viewer->GetAttribute("exec", value));
  // The sample has &apos; around the command. The parsed attribute shows plain quotes, so the
  // value came through being read and written again.
  EXPECT_EQ(value, u"'viewer %u'");
  ASSERT_TRUE(viewer->GetAttribute("count", value));
  EXPECT_EQ(value, u"3");
  // Ours once, last, with its first time and one more use.
  const TXML& ours = *root->Item(1);
  ASSERT_TRUE(ours.GetAttribute("added", value));
  EXPECT_EQ(value, u"2026-03-04T09:00:00.000000Z");
  ASSERT_TRUE(ours.GetAttribute("modified", value));
  EXPECT_EQ(value, u"2026-12-19T11:00:00.000000Z");
  const TXML* app = ours.FindChild("info")->FindChild("metadata")->FindChild("bookmark:applications")->FindChild(
      "bookmark:application");
  ASSERT_TRUE(app->GetAttribute("count", value));
  EXPECT_EQ(value, u"5");
  EXPECT_EQ(Occurrences(text, "My%20Letter.rtf"), 1);
}

TEST(DesktopRecent, ForeignFilesAreLeftAlone) {
  const std::string cases[] = {"<html><body/></html>", "not xml at all", "\x01\x02\x03"};
  for (const std::string& existing : cases) {
    // The output is filled beforehand to show that a refusal leaves it as it was.
    AnsiString text = "untouched";
    EXPECT_FALSE(AddRecentBookmark(existing, Entry("/a.rtf", "2026-12-19T11:00:00.000000Z"), text)) << existing;
    EXPECT_EQ(text, "untouched");
  }
}

TEST(DesktopRecent, AnnouncingWritesTheListFile) {
  testsupport::TempDir dir;
  // The folder "data" does not exist yet in the new temporary folder, so the first announcement
  // has to create it.
  const std::string list = dir.File("data/recently-used.xbel");
  ASSERT_TRUE(AnnounceRecentFile("/home/u/one.rtf", list));
  ASSERT_TRUE(AnnounceRecentFile("/home/u/two.txt", list));
  ASSERT_TRUE(AnnounceRecentFile("/home/u/one.rtf", list));
  const std::string text = testsupport::ReadFile(list);
  // Three announcements of two files make two bookmarks. The space after the tag name keeps
  // bookmark:application elements out of the count.
  EXPECT_EQ(Occurrences(text, "<bookmark "), 2);
  // one.rtf was announced again last, so it now stands behind two.txt with a count of 2.
  EXPECT_LT(text.find("two.txt"), text.find("one.rtf"));
  EXPECT_NE(text.find("count=\"2\""), std::string::npos);
  EXPECT_NE(text.find("text/plain"), std::string::npos);

  const std::string foreign = dir.File("foreign.xbel");
  testsupport::WriteFile(foreign, "<html/>");
  // A list with another root element is not taken over: the call fails and the file keeps its
  // bytes.
  EXPECT_FALSE(AnnounceRecentFile("/home/u/one.rtf", foreign));
  EXPECT_EQ(testsupport::ReadFile(foreign), "<html/>");
}

}  // namespace

// Documents survive a save and a load: every RTF sample loads, saves and loads again into the
// same model, and other programs read what we write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "document/Document.h"
#include "document/Pictures.h"
#include "document/Lists.h"
#include "foundation/Content.h"
#include "foundation/Fonts.h"
#include "foundation/Options.h"
#include "foundation/Styles.h"
#include "foundation/TabTables.h"
#include "platform/FakeFonts.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/LibreOfficeSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class RoundTripTest : public ::testing::Test {
 protected:
  TOptions& options_ = testsupport::FullSaveOptions();
};

using testsupport::Bytes;

std::string Describe(const TCharFormat& f);

// A paragraph's characters with the character format each one has (the order of attribute
// tags at one place does not matter) and the values of tags that hold handles (which differ
// between two documents) left out.
std::string ComparableContent(const TPar& par) {
  std::string out;
  std::string last;
  TCharFormat format = DefaultCharFormat;
  for (TContentCursor c(par.Content); !c.AtEnd(); c.Next()) {
    if (c.IsAttributeTag()) {
      c.ApplyTo(format);
      continue;
    }
    if (c.IsCharacter()) {
      const std::string described = Describe(format);
      if (described != last) out += "[" + described + "]";
      last = described;
    }
    if (c.IsText()) {
      out.append(reinterpret_cast<const char*>(c.RunData()), static_cast<std::size_t>(c.RunLength()));
      continue;
    }
    const int code = c.Code();
    const bool handle = code == tcSectionBreak || code == tcPicture || code == tcObject || IsExtentCode(code);
    out += "<" + std::to_string(code) + ":" + (handle ? std::string("h") : std::to_string(c.Value())) + ">";
  }
  return out;
}

std::vector<TDocObject*> ObjectsInText(TDoc& doc) {
  std::vector<TDocObject*> out;
  for (std::int32_t p = 0; p < doc.ParCount(); ++p) {
    for (TContentCursor c(doc.Par(p)->Content); !c.AtEnd(); c.Next()) {
      if (c.IsTag() && (c.Code() == tcPicture || c.Code() == tcObject)) out.push_back(doc.ObjectHandles.Resolve(c.Value()));
    }
  }
  return out;
}

std::string Describe(const TParFormat& f) {
  std::string s;
  for (int i = 0; i < ParFormatFieldCount; ++i)
    s += std::to_string(i == pfList ? (f.List != 0 && f.List != NotSet ? 1 : 0) : f[i]) + ",";
  return s;
}

std::string Describe(const TCharFormat& f) {
  std::string s;
  for (int i = 0; i < CharFormatFieldCount; ++i) s += std::to_string(f[i]) + ",";
  return s;
}

// The list definition a paragraph refers to (its used levels), "none" without one.
std::string DescribeList(const TDoc& doc, std::int32_t handle) {
  const TAutoList* list = ResolveList(doc, handle);
  if (list == nullptr) return "none";
  std::string s = list->Simple ? "simple" : "multi";
  for (int i = 0; i < list->UsedLevelCount(); ++i) {
    const TListLevel& l = list->Levels[static_cast<std::size_t>(i)];
    s += "|" + std::to_string(l.Start) + "," + std::to_string(l.NumberFormat) + "," + std::to_string(l.Alignment) +
         "," + std::to_string(l.Follow) + "," + std::to_string(l.NoRestart) + "," + std::to_string(l.Legal) + ",";
    for (char16_t c : l.Text) s += std::to_string(c) + ".";
    s += "," + Describe(l.CharFormat) + "," + Describe(l.ParFormat);
  }
  return s;
}

void ExpectSameModel(TDoc& a, TDoc& b, const std::string& name) {
  ASSERT_EQ(a.ParCount(), b.ParCount()) << name;
  for (int s = 0; s < StoryCount; ++s) EXPECT_EQ(a.StoryCounts[s], b.StoryCounts[s]) << name << " story " << s;
  for (std::int32_t p = 0; p < a.ParCount(); ++p) {
    a.Par(p)->NormalizeTags();
    b.Par(p)->NormalizeTags();
    EXPECT_EQ(ComparableContent(*a.Par(p)), ComparableContent(*b.Par(p))) << name << " paragraph " << p;
    const TParFormat& fa = a.Par(p)->Format;
    const TParFormat& fb = b.Par(p)->Format;
    EXPECT_EQ(Describe(fa), Describe(fb)) << name << " paragraph " << p;
    EXPECT_EQ(DescribeList(a, fa.List), DescribeList(b, fb.List)) << name << " paragraph " << p;
  }
  ASSERT_EQ(a.SectionCount(), b.SectionCount()) << name;
  for (std::int32_t s = 0; s < a.SectionCount(); ++s) {
    const TSection& x = *a.Sections[static_cast<std::size_t>(s)];
    const TSection& y = *b.Sections[static_cast<std::size_t>(s)];
    EXPECT_EQ(x.Format.BreakKind, y.Format.BreakKind) << name;
    EXPECT_EQ(x.Format.ColumnCount, y.Format.ColumnCount) << name;
    EXPECT_EQ(x.PageSetup.PageWidth, y.PageSetup.PageWidth) << name;
    EXPECT_EQ(x.PageSetup.PageHeight, y.PageSetup.PageHeight) << name;
    EXPECT_EQ(x.PageSetup.MarginLeft, y.PageSetup.MarginLeft) << name;
    EXPECT_EQ(x.PageSetup.MarginRight, y.PageSetup.MarginRight) << name;
    EXPECT_EQ(x.PageSetup.MarginTop, y.PageSetup.MarginTop) << name;
    EXPECT_EQ(x.PageSetup.MarginBottom, y.PageSetup.MarginBottom) << name;
  }
  ASSERT_EQ(a.Styles != nullptr, b.Styles != nullptr);
  if (a.Styles) {
    ASSERT_EQ(a.Styles->Count(), b.Styles->Count()) << name;
    for (int i = 0; i < a.Styles->Count(); ++i) {
      EXPECT_EQ((*a.Styles)[i].Name, (*b.Styles)[i].Name) << name;
      EXPECT_EQ(Describe((*a.Styles)[i].CharFormat), Describe((*b.Styles)[i].CharFormat)) << name << " style " << i;
      EXPECT_EQ(Describe((*a.Styles)[i].ParFormat), Describe((*b.Styles)[i].ParFormat)) << name << " style " << i;
    }
  }
  EXPECT_EQ(Describe(a.DefaultCharFmt), Describe(b.DefaultCharFmt)) << name;
  // Pictures and objects in text order: size, scale and, where both can be drawn here (bitmaps;
  // metafiles need a canvas), their pixels.
  const std::vector<TDocObject*> pa = ObjectsInText(a), pb = ObjectsInText(b);
  ASSERT_EQ(pa.size(), pb.size()) << name;
  for (std::size_t i = 0; i < pa.size(); ++i) {
    ASSERT_TRUE(pa[i] != nullptr && pb[i] != nullptr) << name;
    EXPECT_EQ(pa[i]->ObjWidth, pb[i]->ObjWidth) << name << " picture " << i;
    EXPECT_EQ(pa[i]->ObjHeight, pb[i]->ObjHeight) << name << " picture " << i;
    EXPECT_EQ(pa[i]->ScaleX, pb[i]->ScaleX) << name << " picture " << i;
    EXPECT_EQ(pa[i]->ScaleY, pb[i]->ScaleY) << name << " picture " << i;
    TBitmap x, y;
    if (pa[i]->Image->Render24(x) && pb[i]->Image->Render24(y)) {
      EXPECT_EQ(x.Bits(), y.Bits()) << name << " picture " << i;
    }
  }
}

// The RTF files of a folder of test data, as paths.
std::vector<std::string> RtfFilesIn(const std::string& folder) {
  std::vector<std::string> files;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n.size() > 4 && n.substr(n.size() - 4) == ".rtf") files.push_back(folder + "/" + n);
    }
    ::closedir(d);
  }
  return files;
}

TEST_F(RoundTripTest, EverySampleSurvivesSaveAndLoad) {
  std::vector<std::string> files = RtfFilesIn(QV_TEST_DATA_DIR "/rtf");
  const std::vector<std::string> cases = RtfFilesIn(QV_TEST_DATA_DIR "/rtf-cases");
  ASSERT_FALSE(files.empty());
  ASSERT_FALSE(cases.empty());
  files.insert(files.end(), cases.begin(), cases.end());
  // The RTF files pandoc's own tests read, where the shared corpus is at hand.
  const std::vector<std::string> corpus = RtfFilesIn(QV_SHARED_DIR "/corpus/pandoc-rtf");
  files.insert(files.end(), corpus.begin(), corpus.end());
  for (const std::string& n : files) {
    TDoc first(true);
    ASSERT_TRUE(LoadFile(first, testsupport::PrivateCopy(n), dfRtf)) << n;
    TMemory saved;
    ASSERT_EQ(SaveDocumentToMemory(first, saved), srSaved) << n;
    TDoc second(true);
    ASSERT_TRUE(LoadMemory(second, saved.Data(), static_cast<std::size_t>(saved.Size()), dfRtf, true)) << n;
    ExpectSameModel(first, second, n);
    // Saving twice gives the same bytes.
    TMemory again;
    ASSERT_EQ(SaveDocumentToMemory(first, again), srSaved) << n;
    EXPECT_EQ(Bytes(again), Bytes(saved)) << n;
  }
}

// A date of zeros is no date, and a save leaves it out.
TEST_F(RoundTripTest, DateOfZerosStaysNoDate) {
  TDoc first(true);
  ASSERT_TRUE(LoadFile(first, testsupport::PrivateCopy(QV_TEST_DATA_DIR "/rtf-cases/printim-zero.rtf"), dfRtf));
  EXPECT_EQ(first.Props.Printed, 0);
  TMemory saved;
  ASSERT_EQ(SaveDocumentToMemory(first, saved), srSaved);
  EXPECT_EQ(Bytes(saved).find("\\printim"), std::string::npos);
  TDoc second(true);
  ASSERT_TRUE(LoadMemory(second, saved.Data(), static_cast<std::size_t>(saved.Size()), dfRtf, true));
  EXPECT_EQ(second.Props.Printed, 0);
}

using testsupport::HaveLibreOffice;
using testsupport::LibreOfficeConvert;
using testsupport::LibreOfficeText;

// The value that a flat OpenDocument file gives a formatting attribute (fo:font-weight,
// fo:text-align) of the text: from the innermost element around it that names a style whose
// chain of parent styles sets it; "" when none does, "<no text>" when the text is missing.
std::string OdfAttributeOfText(const std::string& fodt, const std::string& text, const std::string& attribute) {
  const std::size_t at = fodt.find(">" + text + "<");
  if (at == std::string::npos) return "<no text>";
  const std::size_t par = std::max(fodt.rfind("<text:p ", at) + 1, fodt.rfind("<text:h ", at) + 1) - 1;
  std::vector<std::string> names;
  const std::string key = "text:style-name=\"";
  for (std::size_t p = fodt.find(key, par); p != std::string::npos && p < at; p = fodt.find(key, p + 1)) {
    const std::size_t start = p + key.size();
    names.push_back(fodt.substr(start, fodt.find('"', start) - start));
  }
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    std::string style = *name;
    for (int depth = 0; depth < 20 && !style.empty(); ++depth) {
      const std::size_t open = fodt.find("<style:style style:name=\"" + style + "\"");
      if (open == std::string::npos) break;
      const std::size_t tagEnd = fodt.find('>', open);
      const std::string tag = fodt.substr(open, tagEnd - open);
      if (fodt[tagEnd - 1] != '/') {
        const std::string body = fodt.substr(tagEnd, fodt.find("</style:style>", tagEnd) - tagEnd);
        const std::size_t a = body.find(" " + attribute + "=\"");
        if (a != std::string::npos) {
          const std::size_t v = a + attribute.size() + 3;
          return body.substr(v, body.find('"', v) - v);
        }
      }
      const std::string parentKey = "style:parent-style-name=\"";
      const std::size_t parent = tag.find(parentKey);
      style = parent == std::string::npos
                  ? std::string()
                  : tag.substr(parent + parentKey.size(), tag.find('"', parent + parentKey.size()) - parent - parentKey.size());
    }
  }
  return "";
}

// LibreOffice converts what we write to text; the text must be ours.
TEST_F(RoundTripTest, LibreOfficeReadsOurRtf) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "LibreOffice (soffice) is not installed; the interchange check is skipped";
  testsupport::TempDir dir;
  TDoc doc(true);
  const char* lines[] = {"First paragraph with {braces} and a back\\slash", "Caf\xE9 cr\xE8me", "Third"};
  bool first = true;
  for (const char* line : lines) {
    TPar* par = first ? doc.Par(0) : doc.AppendNewPar(stMain);
    first = false;
    TMemory content;
    AppendTag(content, cfBold, 1);
    content.AppendBlock(line, static_cast<std::int32_t>(std::strlen(line)));
    AppendTag(content, cfBold, 0);
    AppendTag(content, tcSpecialChar, pcParEnd);
    par->SetContent(content);
  }
  const std::string rtf = dir.File("out.rtf");
  ASSERT_EQ(SaveDocumentToFile(doc, rtf), srSaved);
  ASSERT_TRUE(LibreOfficeConvert(dir, {"out.rtf"}, "txt:Text (encoded):UTF8"));
  EXPECT_EQ(LibreOfficeText(dir.File("out.txt")),
            "First paragraph with {braces} and a back\\slash\nCaf\xC3\xA9 cr\xC3\xA8me\nThird\n");
}

// Documents of other programs that we load and save mean the same to LibreOffice afterwards:
// double-byte characters whose second byte is a backslash or a brace, a style that is not
// bold under a bold base, and a left-aligned paragraph in a justified style.
TEST_F(RoundTripTest, LibreOfficeReadsWhatWeSaveOfOtherProgramsFiles) {
  if (!HaveLibreOffice())
    GTEST_SKIP() << "LibreOffice (soffice) is not installed; the interchange check is skipped";
  testsupport::TempDir dir;
  for (const char* name : {"dbcs-trail-escapes", "style-based-on-bold", "style-justified-par-left"}) {
    TDoc doc(true);
    ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(std::string(QV_TEST_DATA_DIR "/rtf-cases/") + name + ".rtf"),
                         dfRtf))
        << name;
    ASSERT_EQ(SaveDocumentToFile(doc, dir.File(std::string(name) + ".rtf")), srSaved) << name;
  }
  ASSERT_TRUE(LibreOfficeConvert(dir, {"dbcs-trail-escapes.rtf"}, "txt:Text (encoded):UTF8"));
  EXPECT_EQ(LibreOfficeText(dir.File("dbcs-trail-escapes.txt")), "\u8868\u30bd\u30de\u30dc\n");
  ASSERT_TRUE(LibreOfficeConvert(dir, {"style-based-on-bold.rtf", "style-justified-par-left.rtf"}, "fodt"));
  const std::string bold = testsupport::ReadFile(dir.File("style-based-on-bold.fodt"));
  EXPECT_EQ(OdfAttributeOfText(bold, "Not bold", "fo:font-weight"), "normal");
  const std::string aligned = testsupport::ReadFile(dir.File("style-justified-par-left.fodt"));
  const std::string left = OdfAttributeOfText(aligned, "Left aligned", "fo:text-align");
  EXPECT_TRUE(left == "start" || left == "left") << left;
}

// One member of a package, as unzip gives it.
std::string PackageMember(const std::string& package, const std::string& member) {
  const std::string out = package + "." + member.substr(member.rfind('/') + 1) + ".member";
  const std::string command = "unzip -p '" + package + "' '" + member + "' > '" + out + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return std::string();
  return testsupport::ReadFile(out);
}

// The text between the first "<tag" at or after from and its closing tag.
std::string ElementAt(const std::string& xml, const std::string& tag, std::size_t from = 0) {
  const std::size_t start = xml.find("<" + tag, from);
  if (start == std::string::npos) return std::string();
  const std::size_t end = xml.find("</" + tag + ">", start);
  return xml.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// LibreOffice reads the stories of what we write: the note texts inside their notes, the link,
// the page number field, the header, one file per picture.
TEST_F(RoundTripTest, LibreOfficeReadsOurStories) {
  if (!HaveLibreOffice() || std::system("command -v unzip >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "LibreOffice (soffice) or unzip is not installed; the interchange check is skipped";
  testsupport::TempDir dir;
  std::map<std::string, std::size_t> pictures;
  for (const char* name : {"lo-stories", "pandoc-stories"}) {
    TDoc doc(true);
    ASSERT_TRUE(LoadFile(doc, testsupport::PrivateCopy(std::string(QV_TEST_DATA_DIR "/rtf/") + name + ".rtf"), dfRtf));
    pictures[std::string("ours-") + name] = ObjectsInText(doc).size();
    ASSERT_EQ(SaveDocumentToFile(doc, dir.File(std::string("ours-") + name + ".rtf")), srSaved);
  }
  ASSERT_TRUE(LibreOfficeConvert(dir, {"ours-lo-stories.rtf", "ours-pandoc-stories.rtf"}, "odt"));
  for (const char* name : {"ours-lo-stories", "ours-pandoc-stories"}) {
    SCOPED_TRACE(name);
    const std::string package = dir.File(std::string(name) + ".odt");
    const std::string content = PackageMember(package, "content.xml");
    ASSERT_FALSE(content.empty());
    EXPECT_NE(ElementAt(content, "text:note").find("The text of the first footnote."), std::string::npos);
    EXPECT_NE(ElementAt(content, "text:note", content.find("and a second one")).find("The second footnote."),
              std::string::npos);
    const std::size_t href = content.find("xlink:href=\"http://example.org/stories\"");
    ASSERT_NE(href, std::string::npos);
    EXPECT_EQ(content.rfind('<', href), content.rfind("<text:a ", href));
    // a file in Pictures/ for each picture, and a frame that shows it
    EXPECT_GT(pictures[name], 0u);
    const std::string listing = dir.File(std::string(name) + ".list");
    ASSERT_EQ(std::system(("unzip -Z1 '" + package + "' > '" + listing + "' 2>/dev/null").c_str()), 0);
    const std::string names = testsupport::ReadFile(listing);
    std::size_t files = 0;
    for (std::size_t at = names.find("Pictures/"); at != std::string::npos; at = names.find("Pictures/", at + 1)) {
      if (at == 0 || names[at - 1] == '\n') files += names.compare(at, 10, "Pictures/\n") != 0;
    }
    // (a metafile comes with a bitmap that stands in for it)
    EXPECT_GE(files, pictures[name]) << names;
    std::size_t frames = 0;
    for (std::size_t at = content.find("<draw:frame"); at != std::string::npos; at = content.find("<draw:frame", at + 1)) {
      const std::size_t href = content.find("xlink:href=\"Pictures/", at);
      ASSERT_NE(href, std::string::npos);
      const std::size_t from = href + 12, to = content.find('"', from);
      EXPECT_NE(names.find(content.substr(from, to - from)), std::string::npos);
      ++frames;
    }
    EXPECT_EQ(frames, pictures[name]);
    if (std::string(name) == "ours-lo-stories") {
      EXPECT_NE(content.find("<text:page-number"), std::string::npos);
      EXPECT_NE(PackageMember(package, "styles.xml").find("Header text of the stories sample"), std::string::npos);
    }
  }
}

}  // namespace

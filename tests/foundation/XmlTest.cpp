/*
 * Holds the XML reader, tree and writer to their rules for attributes, spaces, references, private
 * comments, damaged input, files and parsing ahead. Most tests run inside a TXmlScope, which
 * installs the attribute pools and puts pools and mode switches back when it ends, so a test can
 * set a switch without affecting the next. Results are read from the tree's fields or from the
 * text that WriteElement makes of it. Python's XML parser and LibreOffice serve as outside judges
 * of what is written and read.
 */
#include "foundation/XML.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "foundation/Unicode.h"
#include "tests/support/LibreOfficeSupport.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Utf8(const WideString& w) { return WideToUtf8(w); }

// The marker keeps a missing attribute apart from one with an empty value.
std::string Attr(const TXML* e, const char* name) {
  WideString v;
  return e->GetAttribute(name, v) ? Utf8(v) : "<none>";
}

std::string Written(const TXML& e) {
  AnsiString out;
  e.WriteElement(out);
  return out;
}

class XmlTest : public ::testing::Test {
 protected:
  // As a member of the fixture the scope outlives the locals of a test body, so trees held there
  // still find their attributes in the pools.
  TXmlScope scope;
};

TEST_F(XmlTest, OnlyDoubleQuotedAttributesAreStored) {
  // The single-quoted x is passed over without upsetting what follows, and blanks around the
  // equals sign are accepted.
  auto root = ParseXml("<a x='1' y=\"2\" z = \"3\"/>");
  ASSERT_TRUE(root);
  EXPECT_EQ(Attr(root.get(), "x"), "<none>");
  EXPECT_EQ(Attr(root.get(), "y"), "2");
  EXPECT_EQ(Attr(root.get(), "z"), "3");
  EXPECT_EQ(root->Count(), 0);
  EXPECT_EQ(Written(*root), "<a y=\"2\" z=\"3\"/>");
}

TEST_F(XmlTest, SpacesOfTextSegments) {
  // The text on both sides of the child ends up in one Text, " a " and " d " giving "a d". With
  // spaces preserved the two segments are simply joined, hence the two blanks in " a  d ".
  auto p = ParseXml("<p> a <b/> d </p>");
  EXPECT_EQ(Utf8(p->Text), "a d");
  EXPECT_EQ(p->Count(), 1);
  auto kept = ParseXml("<p xml:space=\"preserve\"> a <b>x</b> d </p>");
  EXPECT_EQ(Utf8(kept->Text), " a  d ");
  EXPECT_TRUE(kept->FindChild("b")->PreserveSpace);  // inherited
  // An explicit "default" on the child ends the mode inherited from its parent.
  auto reset = ParseXml("<p xml:space=\"preserve\"><q xml:space=\"default\"> c </q></p>");
  EXPECT_EQ(Utf8(reset->FindChild("q")->Text), "c");
}

TEST_F(XmlTest, TextNodesKeepMixedContentInOrder) {
  // Each run of text becomes a child of its own, named "content:qzw", and the parent's Text stays
  // empty. Without this, "a" and "c" would share one Text and their places around the span would
  // be lost.
  XmlTextNodes = true;
  auto p = ParseXml("<text:p>a<text:span>b</text:span>c</text:p>");
  ASSERT_EQ(p->Count(), 3);
  EXPECT_EQ(p->Item(0)->Name, "content:qzw");
  EXPECT_EQ(Utf8(p->Item(0)->Text), "a");
  EXPECT_EQ(p->Item(1)->Name, "text:span");
  ASSERT_EQ(p->Item(1)->Count(), 1);
  EXPECT_EQ(Utf8(p->Item(1)->Item(0)->Text), "b");
  EXPECT_EQ(Utf8(p->Item(2)->Text), "c");
  EXPECT_TRUE(p->Text.empty());
}

TEST_F(XmlTest, OdfSpaceRules) {
  // The element's name decides here: text:p, number:text and text:bookmark-start keep their outer
  // spaces, text:note-body is trimmed, and the blanks between the children of office:text vanish.
  XmlOdfSpaceRules = true;
  auto doc = ParseXml(
      "<office:text xml:space=\"preserve\">  <text:p> x  y </text:p>  <number:text> 1 </number:text>"
      "<text:bookmark-start> b </text:bookmark-start><text:note-body> n </text:note-body></office:text>");
  EXPECT_EQ(Utf8(doc->Text), "");
  EXPECT_EQ(Utf8(doc->FindChild("text:p")->Text), " x  y ");
  EXPECT_EQ(Utf8(doc->FindChild("number:text")->Text), " 1 ");
  EXPECT_EQ(Utf8(doc->FindChild("text:bookmark-start")->Text), " b ");
  EXPECT_EQ(Utf8(doc->FindChild("text:note-body")->Text), "n");
  EXPECT_FALSE(doc->PreserveSpace);  // xml:space has no effect under these rules
  EXPECT_EQ(Attr(doc.get(), "xml:space"), "preserve");
}

TEST_F(XmlTest, ReferencesAndUtf8) {
  // Two kinds of bad input end differently. A numeric reference to a surrogate, or to a value
  // above 0x10FFFF, gives nothing, even when its digits overflow. Malformed bytes give U+FFFD,
  // which is EF BF BD in UTF-8: one for the cut pair E2 82, but three for the encoded surrogate ED
  // A0 80.
  struct Case {
    const char* in;
    std::string text;
  } cases[] = {
      {"&#x41;&#65;", "AA"},
      {"a&#9;b&nbsp;c&foo;d", "abcd"},  // tab reference and unknown entities give nothing
      {"&lt;&gt;&amp;&apos;&quot;", "<>&'\""},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},          // four-byte sequence kept as a pair
      {"&#x1F600;&#128512;", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
      {"a\x80" "bc", "a\xEF\xBF\xBD" "bc"},              // a stray byte swallows nothing
      {"a\xC3(b", "a\xEF\xBF\xBD(b"},                    // broken sequence
      {"\xE2\x82", "\xEF\xBF\xBD"},                      // cut by the end tag
      {"x&#xD800;&#x110000;&#99999999999999;y", "xy"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // no lone surrogate
  };
  for (const Case& c : cases) {
    auto e = ParseXml(std::string("<t>") + c.in + "</t>");
    ASSERT_TRUE(e) << c.in;
    EXPECT_EQ(Utf8(e->Text), c.text) << c.in;
  }
  // An unterminated reference ends with its attribute value.
  auto e = ParseXml("<t a=\"x&amp\" b=\"y\">z</t>");
  // The name is decoded even without its semicolon, and the closing quote still ends the value, so
  // b is read as well.
  EXPECT_EQ(Attr(e.get(), "a"), "x&");
  EXPECT_EQ(Attr(e.get(), "b"), "y");
}

TEST_F(XmlTest, WritingEscapes) {
  TXML root("r");
  root.Text = u"a&b<c>\"d'";
  TXML* child = root.AddChild("c");
  // Attribute values need more escaping than text, where quotes stay bare. Both kinds of quote are
  // escaped, and the line break becomes &#10; because XML parsers turn a raw one in an attribute
  // into a space.
  child->AddAttributeW("v", u"\"q\" & 'a' <x>\n");
  root.AddChild("e");
  EXPECT_EQ(Written(root),
            "<r>a&amp;b&lt;c&gt;\"d'<c v=\"&quot;q&quot; &amp; &apos;a&apos; &lt;x&gt;&#10;\"/><e/></r>");
}

TEST_F(XmlTest, LookupsNeverReturnNull) {
  auto root = ParseXml("<a><b k=\"1\"/><b k=\"2\">two</b></a>");
  EXPECT_EQ(Utf8(root->FindChildByAttribute("b", "k", u"2")->Text), "two");
  // The first lookup already fails, and the rest of the chain runs on the empty element it
  // returned. Callers can therefore chain lookups without null checks, but must compare with
  // XmlEmptyElement() to learn of a miss.
  TXML* missing = root->FindChild("x")->FindChild("y")->FindChildByAttribute("b", "k", u"1");
  EXPECT_EQ(missing, XmlEmptyElement());
  EXPECT_EQ(XmlEmptyElement()->Relationships(), XmlEmptyElement());
  // One empty element serves every miss, so adding to it must change nothing; otherwise a child or
  // attribute added by one caller would turn up in later failed lookups.
  EXPECT_EQ(XmlEmptyElement()->AddChild("z"), XmlEmptyElement());
  XmlEmptyElement()->AddAttributeW("z", u"1");
  EXPECT_EQ(XmlEmptyElement()->Count(), 0);
  EXPECT_EQ(XmlEmptyElement()->FirstAttribute, -1);
  AnsiString word = "old";
  // A miss also clears the output, so the old word cannot be mistaken for a result.
  EXPECT_FALSE(root->GetWordAttribute("val", word));
  EXPECT_EQ(word, "");
  // The name is given without its "w:" prefix, and the two UTF-8 bytes C3 A9 arrive as the single
  // byte E9.
  auto w = ParseXml("<w:p w:val=\"caf\xC3\xA9\"/>");
  EXPECT_TRUE(w->GetWordAttribute("val", word));
  EXPECT_EQ(word, "caf\xE9");
}

TEST_F(XmlTest, PrivateValuesInComments) {
  auto root = ParseXml(
      "<!-- qzw:outside=1 --><r><!-- qzw:caretPosPar=12 --><!--qzw:x=1--><!-- other --></r>");
  // Of the four comments only one becomes a child, split at its equals sign into name and text.
  // The one before the root, the one without a blank before "qzw:" and the ordinary one leave
  // nothing.
  ASSERT_EQ(root->Count(), 1);
  EXPECT_EQ(root->Item(0)->Name, "qzw:caretPosPar");
  EXPECT_EQ(Utf8(root->Item(0)->Text), "12");
  TXML* c = root->AddChild("qzw:note");
  c->IsComment = true;
  // Written as it stands, the "-->" would close the comment early and spill the rest into the
  // parent's content. The writer has to break it up, and reading back must find exactly the two
  // private comments.
  c->Text = u"a-->b--";
  std::string out = Written(*root);
  EXPECT_EQ(out.find("-->b"), std::string::npos) << out;
  auto back = ParseXml(out);
  EXPECT_EQ(back->Count(), 2);
}

TEST_F(XmlTest, DeclarationsAndDoctypeAreSkippedWithoutExpansion) {
  // The declared entities are never recorded, so &lol2; and &ext; count as unknown names and give
  // nothing. There is neither a growing expansion nor any access to the file named in the DOCTYPE,
  // and only the literal x is left.
  const char* laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;\">"
      "<!ENTITY ext SYSTEM \"file:///etc/passwd\">]><lolz>&lol2;&ext;x</lolz>";
  auto root = ParseXml(laughs);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Name, "lolz");
  EXPECT_EQ(Utf8(root->Text), "x");
}

TEST_F(XmlTest, DeepNestingIsCapped) {
  const int depth = 100000;
  std::string deep;
  for (int i = 0; i < depth; ++i) deep += "<d>";
  deep += "x";
  for (int i = 0; i < depth; ++i) deep += "</d>";
  deep = "<r>" + deep + "<after/></r>";
  auto root = ParseXml(deep);
  ASSERT_TRUE(root);
  // Counting starts at 1 for the root, so XmlMaxDepth includes it.
  int levels = 1;
  const TXML* e = root.get();
  while (e->Count() > 0 && e->Item(0)->Name == "d") {
    e = e->Item(0);
    ++levels;
  }
  EXPECT_EQ(levels, XmlMaxDepth);
  // Tags below the cap must still be paired while they are skipped. If they were not, the many end
  // tags left over would close the root early and "after" would be lost.
  EXPECT_EQ(root->Count(), 2);
  EXPECT_EQ(root->Item(1)->Name, "after");  // the skipped subtree ends where it should
}

TEST_F(XmlTest, CutAndDamagedInputGivesWhatCouldBeRead) {
  const std::string doc = "<a x=\"1\"><b>t\xC3\xA9xt</b><c y=\"2\">more</c></a>";
  // Every possible cut is tried, including those inside a tag, an attribute value and the two
  // bytes of the accented letter. "<" alone gives no tree, but from "<a" on there is a root. The
  // view has no terminator at the cut, so the parser must go by its length.
  for (std::size_t n = 0; n <= doc.size(); ++n) {
    auto e = ParseXml(std::string_view(doc.data(), n));
    if (n > 1) {
      ASSERT_TRUE(e) << n;
      EXPECT_EQ(e->Name, "a");
    }
  }
  EXPECT_FALSE(ParseXml(""));
  EXPECT_FALSE(ParseXml("just text"));
  // The length of 10 is given because a plain literal would end at the zero byte. The parser drops
  // that byte and reads on.
  auto zeros = ParseXml(std::string("<a>x\0y</a>", 10));
  EXPECT_EQ(Utf8(zeros->Text), "xy");
}

// Trees we write read back equal, in our parser and in Python's strict one.
TEST_F(XmlTest, WrittenTreesReadBackEqual) {
  testsupport::TempDir dir;
  TXML root("w:document");
  // Nothing in the test creates these two folders, so saving has to.
  root.FileName = dir.File("sub/folder/document.xml");
  root.AddAttribute("xmlns:w", "urn:w");
  TXML* p = root.AddChild("w:p");
  // The value mixes the characters that need escaping with letters of two, three and four UTF-8
  // bytes; the last is a surrogate pair in UTF-16.
  p->AddAttributeW("w:val", u"a \"b\" & <c> 'd' \u00E9\u4E2D\U0001F600");
  p->AddChild("w:t")->Text = u"x & y < z > \"q\" \u00E9\u4E2D\U0001F600";
  root.AddChild("w:empty");
  root.SaveToFile("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r");

  // The list holds the loaded tree, and the returned pointer is valid only as long as it does.
  TXmlOwnerList owner;
  TXML* back = LoadXMLFile(root.FileName, &owner);
  ASSERT_EQ(owner.size(), 1u);
  EXPECT_EQ(back->FileName, root.FileName);
  AnsiString again;
  back->WriteElement(again);
  EXPECT_EQ(again, Written(root));

  // The script prints each element as its tag, attributes, text and children, so any difference in
  // structure or content shows in one string comparison.
  const std::string script = dir.File("dump.py");
  testsupport::WriteFile(script,
                         "import sys, xml.etree.ElementTree as ET\n"
                         "def d(e):\n"
                         "  a = ''.join('%s=%s;' % (k, v) for k, v in e.attrib.items())\n"
                         "  return '(' + e.tag + '[' + a + ']' + (e.text or '') + ''.join(d(c) for c in e) + ')'\n"
                         "sys.stdout.buffer.write(d(ET.parse(sys.argv[1]).getroot()).encode('utf-8'))\n");
  FILE* pipe = popen(("python3 '" + script + "' '" + root.FileName + "'").c_str(), "r");
  ASSERT_TRUE(pipe);
  std::string py;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) py.append(buf, n);
  // The exit status comes first: a file that Python's parser refuses fails here, before any text
  // is compared.
  ASSERT_EQ(pclose(pipe), 0);
  // ElementTree resolves the namespace prefix; the rest must be exactly our tree.
  EXPECT_EQ(py, "({urn:w}document[](" "{urn:w}p[{urn:w}val=a \"b\" & <c> 'd' \xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80;]"
                "({urn:w}t[]x & y < z > \"q\" \xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80))({urn:w}empty[]))");
}

TEST_F(XmlTest, MissingOrEmptyFileGivesTheEmptyElement) {
  testsupport::TempDir dir;
  // A missing file and an empty one are no errors but give the shared empty element, so a caller
  // has to test for it.
  EXPECT_EQ(LoadXMLFile(dir.File("none.xml"), nullptr), XmlEmptyElement());
  testsupport::WriteFile(dir.File("empty.xml"), "");
  EXPECT_EQ(LoadXMLFile(dir.File("empty.xml"), nullptr), XmlEmptyElement());
  EXPECT_THROW(LoadXMLFile(dir.Path(), nullptr), EXmlFileError);  // a folder cannot be read
}

// Many small texts through the helpers, so that they are parsed ahead and out of turn: the
// trees come in the source's order with their own attributes, which never enter the shared
// pools and cannot be found once the tree is freed; the switches of the caller hold.
TEST_F(XmlTest, ParsingAheadKeepsOrderAndAttributes) {
  // Set before the texts are parsed ahead; the spaces kept around x in the span below show that
  // the helpers follow it.
  XmlOdfSpaceRules = true;
  const std::size_t shared = XmlAttributePools->Names.size();
  int next = 0;
  // The source fills in one text and a position and returns false when it has no more. The
  // position is only carried along: the tree of text 7 must come back with 70.
  TXmlParseAhead ahead([&next](std::string& text, std::int64_t& position) {
    if (next == 200) return false;
    position = next * 10;
    text = "<p n=\"" + std::to_string(next) + "\"><text:span> x </text:span><q a=\"1\" b=\"v" + std::to_string(next) +
           "\"/></p>";
    ++next;
    return true;
  });
  std::unique_ptr<TXML> tree;
  std::int64_t position = -1;
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(ahead.Next(tree, position)) << i;
    ASSERT_TRUE(tree) << i;
    EXPECT_EQ(position, i * 10);
    EXPECT_EQ(Attr(tree.get(), "n"), std::to_string(i));
    EXPECT_EQ(Attr(tree->FindChild("q"), "b"), "v" + std::to_string(i));
    // The attribute n belongs to the parent and must not leak into the lookup on its child.
    EXPECT_EQ(Attr(tree->FindChild("q"), "n"), "<none>");
    EXPECT_EQ(Utf8(tree->FindChild("text:span")->Text), " x ");
    EXPECT_EQ(Written(*tree->FindChild("q")), "<q a=\"1\" b=\"v" + std::to_string(i) + "\"/>");
    EXPECT_EQ(XmlAttributePools->Names.size(), shared);
  }
  // A tree kept past the next Next finds no attributes: they went with the tree's turn.
  std::unique_ptr<TXML> kept = std::move(tree);
  // At the end Next also resets the tree it is given, which is why the last one was moved out
  // beforehand.
  EXPECT_FALSE(ahead.Next(tree, position));
  EXPECT_FALSE(tree);
  EXPECT_EQ(Attr(kept.get(), "n"), "<none>");
  XmlOdfSpaceRules = false;
}

TEST_F(XmlTest, ParsingAheadHandsOnWhatTheSourceThrows) {
  // The fourth call throws, possibly long before the caller gets that far. The three finished
  // trees must still be handed out, and the exception appears in the caller's own Next when its
  // turn comes.
  int next = 0;
  TXmlParseAhead ahead([&next](std::string& text, std::int64_t&) {
    if (next == 3) throw std::runtime_error("broken source");
    text = "<a/>";
    ++next;
    return true;
  });
  std::unique_ptr<TXML> tree;
  std::int64_t position = 0;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(ahead.Next(tree, position));
  EXPECT_THROW(ahead.Next(tree, position), std::runtime_error);
}

TEST(XmlScopeTest, PoolsAndSwitchesAreRestored) {
  // No fixture is used here, since its scope would already have installed pools and this first
  // check would fail.
  EXPECT_EQ(XmlAttributePools, nullptr);
  {
    TXmlScope outer({.OdfSpaceRules = true});
    TXmlAttributePools* outerPools = XmlAttributePools;
    {
      // An inner scope starts from the defaults and not from the outer one's switches: the ODF
      // rules are off until it ends.
      TXmlScope inner({.TextNodes = true, .WriteLineBreaks = true});
      EXPECT_NE(XmlAttributePools, outerPools);
      EXPECT_FALSE(XmlOdfSpaceRules);
      EXPECT_TRUE(XmlTextNodes);
    }
    EXPECT_EQ(XmlAttributePools, outerPools);
    EXPECT_TRUE(XmlOdfSpaceRules);
    EXPECT_FALSE(XmlTextNodes);
    EXPECT_FALSE(XmlWriteLineBreaks);
  }
  EXPECT_EQ(XmlAttributePools, nullptr);
  EXPECT_FALSE(XmlOdfSpaceRules);
}

// The paragraphs of a DOCX body: the w:t texts of each w:p, w:tab as a tab.
void DocxParagraphs(const TXML* e, std::string& out) {
  if (e->Name == "w:t") out += Utf8(e->Text);
  if (e->Name == "w:tab") out += '\t';
  for (const auto& c : e->Items()) DocxParagraphs(c.get(), out);
  // The break follows the children, so that it comes after all the text of the paragraph.
  if (e->Name == "w:p") out += '\n';
}

// The paragraphs of an OpenDocument body read with text nodes and the ODF rules.
void OdtParagraphs(const TXML* e, std::string& out) {
  if (e->Name == "content:qzw") out += Utf8(e->Text);
  if (e->Name == "text:tab") out += '\t';
  if (e->Name == "text:line-break") out += '\n';
  if (e->Name == "text:s") {
    WideString c;
    int n = e->GetAttribute("text:c", c) ? std::atoi(Utf8(c).c_str()) : 1;
    // text:s stands for a run of spaces, one if no count is given. atoi returns 0 for text that is
    // no number, and a negative count would become a huge size in the cast, so anything below 1 is
    // raised to 1.
    out.append(static_cast<std::size_t>(std::max(n, 1)), ' ');
  }
  for (const auto& c : e->Items()) OdtParagraphs(c.get(), out);
  if (e->Name == "text:p" || e->Name == "text:h") out += '\n';
}

std::string Words(const std::string& s) {
  std::string r;
  // Starting as if a blank had just been seen drops leading white space: " a \n b " becomes "a b".
  // Line breaks and spacing thus play no part when two texts are compared.
  bool space = true;
  for (char c : s) {
    bool ws = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (ws) {
      if (!space) r += ' ';
      space = true;
    } else {
      r += c;
      space = false;
    }
  }
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

// The office parts of the corpus documents give the text that LibreOffice exports of them.
TEST(XmlCorpusTest, OfficePartsGiveLibreOfficesText) {
  if (!testsupport::HaveLibreOffice())
    GTEST_SKIP() << "LibreOffice (soffice) is not installed; the corpus text check is skipped";
  struct File {
    const char* name;
    const char* part;
    bool odf;
  } files[] = {
      {"lorem-ipsum.docx", "word/document.xml", false},
      {"lorem-ipsum.oo3.2.odt", "content.xml", true},
      {"LibreOffice7-ODF-1.3_LibreOfficeWriter_odt_1.3.odt", "content.xml", true},
  };
  testsupport::TempDir dir;
  std::vector<std::string> names;
  for (const File& f : files) {
    const std::string src = QV_SHARED_DIR "/corpus/openpreserve/" + std::string(f.name);
    if (!std::ifstream(src)) GTEST_SKIP() << "corpus file missing: " << src;
    testsupport::WriteFile(dir.File(f.name), testsupport::ReadFile(src));
    names.push_back(f.name);
    // The part, unpacked with Python's zipfile.
    std::string cmd = "python3 -c \"import zipfile,sys; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))\" '" +
                      dir.File(f.name) + "' '" + f.part + "' > '" + dir.File(std::string(f.name) + ".xml") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  ASSERT_TRUE(testsupport::LibreOfficeConvert(dir, names, "txt:Text (encoded):UTF8"));
  for (const File& f : files) {
    // Each document gets pools and switches of its own. The scope is declared before the list of
    // trees, so the trees are destroyed first.
    TXmlScope scope({.OdfSpaceRules = f.odf, .TextNodes = f.odf});
    TXmlOwnerList owner;
    TXML* root = LoadXMLFile(dir.File(std::string(f.name) + ".xml"), &owner);
    ASSERT_NE(root, XmlEmptyElement()) << f.name;
    std::string ours;
    if (f.odf) {
      OdtParagraphs(root->FindChild("office:body")->FindChild("office:text"), ours);
    } else {
      DocxParagraphs(root->FindChild("w:body"), ours);
    }
    std::string base(f.name);
    // Only the last extension goes, since names may contain more dots: "lorem-ipsum.oo3.2.odt"
    // becomes "lorem-ipsum.oo3.2".
    base = base.substr(0, base.rfind('.'));
    const std::string theirs = testsupport::LibreOfficeText(dir.File(base + ".txt"));
    // Two empty texts would compare equal, so a reader that found nothing has to fail here.
    EXPECT_FALSE(Words(ours).empty()) << f.name;
    EXPECT_EQ(Words(ours), Words(theirs)) << f.name;
  }
}

}  // namespace

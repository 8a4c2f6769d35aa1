/*
 * Pins down how the URL helpers recognise, complete, split and resolve addresses. Most checks are
 * rows of a table run through one loop, and a failing row prints its own input. Helpers with more
 * to give than yes or no write to output arguments. Several tests reuse those arguments from one
 * call to the next, so a piece left over from an earlier call would show up as a wrong value.
 */
#include <gtest/gtest.h>

#include "foundation/Url.h"

namespace {

struct TUrlCase {
  const char* Text;
  bool Expected;
};

TEST(UrlTest, StartsWithSchemeOrWww) {
  // A scheme counts only with its colon: "http" fails, while "HTTPS:x" passes without slashes.
  // "www" needs nothing after it.
  const TUrlCase cases[] = {
      {"http://x", true},  {"HTTPS:x", true},  {"MailTo:a@b", true}, {"prospero:", true},
      {"www", true},       {"WWW.x", true},    {"http", false},      {"httpx:", false},
      {"xhttp:", false},   {"ww.x.com", false}, {"", false},
  };
  for (const TUrlCase& c : cases) EXPECT_EQ(StartsWithSchemeOrWww(c.Text), c.Expected) << c.Text;
}

TEST(UrlTest, HasDomainLikeDot) {
  // After the dot one digit is enough, as in "x.9", but letters must come at least in pairs, and
  // "b1" does not count.
  const TUrlCase cases[] = {
      {"a.bc", true},  {"1.5", true},  {"a.b", false}, {"a.", false},  {"a.b1", false},
      {"a..b", false}, {"..x", false}, {"x.9", true},  {"", false},
      {"a.\xE9\xE8", true},   // two accented letters of the ANSI code page
      {"a.\xB1\xB2", false},  // a plus-minus sign and a superscript two are no letters
  };
  for (const TUrlCase& c : cases) EXPECT_EQ(HasDomainLikeDot(c.Text), c.Expected) << c.Text;
}

TEST(UrlTest, HasWebDomainExtension) {
  // Only the end of the text decides, so "a.b.de" passes and a port behind ".com" spoils it. A
  // capital followed by small letters, as in ".Com", is refused, though ".COM" passes.
  const TUrlCase cases[] = {
      {"example.com", true},  {"example.COM", true}, {"example.Com", false},
      {"example.cOm", true},  {"a.uk", true},        {"a.tv", true},
      {"a.info", false},      {"a.", false},         {"com", false},
      {"a.com\\b", false},    {"a.com:80", false},   {"c:\\dir.x\\file.org", true},
      {"a.b.de", true},       {"a.de.b", false},
  };
  for (const TUrlCase& c : cases) EXPECT_EQ(HasWebDomainExtension(c.Text), c.Expected) << c.Text;
}

TEST(UrlTest, LooksLikeUrl) {
  const TUrlCase cases[] = {
      {"example.com", true},        {"EXAMPLE.ORG", true},     {"example.Org", false},
      {"someone@place.xy", true},   {"a@b.c", false},          {"version 1.5", false},
      {"www.place.xy", true},       {"www.x", false},          {"http://host", false},
      {"http://host.xy/a", true},   {"", false},               {"end of sentence.Then", false},
      {"file:c.txt", true},
  };
  for (const TUrlCase& c : cases) EXPECT_EQ(LooksLikeUrl(c.Text), c.Expected) << c.Text;
}

TEST(UrlTest, PrefixHttpWhenNoScheme) {
  AnsiString r;
  PrefixHttpWhenNoScheme("example.com", r);
  EXPECT_EQ(r, "http://example.com");
  PrefixHttpWhenNoScheme("ftp:x.org", r);
  EXPECT_EQ(r, "ftp:x.org");
  // A leading "www" counts like a scheme here, so nothing is put in front.
  PrefixHttpWhenNoScheme("www.x.org", r);
  EXPECT_EQ(r, "www.x.org");
}

}  // namespace

namespace {

TEST(UrlTest, ParseUrlSplitsEveryPiece) {
  TURLComponents p;
  // The pieces come without their delimiters. The path also loses its leading slash, which
  // PathIsAbsolute records instead.
  ParseUrl("  HTTP://h/a/b;p?q#f ", p);
  EXPECT_EQ(p.Scheme, "http");
  EXPECT_EQ(p.Host, "h");
  EXPECT_EQ(p.Path, "a/b");
  EXPECT_EQ(p.Parameters, "p");
  EXPECT_EQ(p.Query, "q");
  EXPECT_EQ(p.Fragment, "f");
  EXPECT_TRUE(p.PathIsAbsolute);
  EXPECT_FALSE(p.IsFile);

  // The fragment is cut first, so a "?" inside it stays there.
  ParseUrl("news:x#a?b", p);
  EXPECT_EQ(p.Fragment, "a?b");
  EXPECT_EQ(p.Query, "");
  EXPECT_EQ(p.Path, "x");
}

TEST(UrlTest, ParseUrlDrivesAndFiles) {
  TURLComponents p;
  // A drive letter is taken for a scheme. Backslashes stay as they are, and a leading one does not
  // make the path absolute.
  ParseUrl("c:\\docs\\a.htm", p);
  EXPECT_EQ(p.Scheme, "c");
  EXPECT_EQ(p.Path, "\\docs\\a.htm");
  EXPECT_FALSE(p.PathIsAbsolute);
  EXPECT_FALSE(p.IsFile);

  ParseUrl("FILE:///home\\me\\a.txt", p);  // "///" becomes "//"
  EXPECT_EQ(p.Scheme, "file");
  EXPECT_TRUE(p.IsFile);
  // With one slash dropped, the first folder lands in the host. Unlike in the drive case,
  // backslashes become slashes.
  EXPECT_EQ(p.Host, "home");
  EXPECT_EQ(p.Path, "me/a.txt");
}

TEST(UrlTest, ResolveRelativeUrl) {
  struct {
    const char* Base;
    const char* Relative;
    const char* Expected;
  } const cases[] = {
      {"http://h/a/b/c.htm", "../d.htm", "http://h/a/d.htm"},
      {"http://h/a/b/c.htm", "./e.htm", "http://h/a/b/e.htm"},
      {"http://h/a/b/c.htm", "#x", "http://h/a/b/c.htm#x"},
      {"http://h/a/b/c.htm;p?q", "?y", "http://h/a/b/c.htm;p?y"},
      {"http://h/a/b/c.htm;p?q", ";z", "http://h/a/b/c.htm;z"},
      {"http://h/a/b/c.htm", "/root.htm", "http://h/root.htm"},
      {"http://h/a/b/c.htm", "//other/x", "http://other/x"},
      {"http://h/a/b/c.htm", "ftp://f/g", "ftp://f/g"},
      {"", "  ../x ", "../x"},
      {"http://h/a", "", "http://h/a"},
      {"http://h/a/b/c.htm", "../../../../x", "http://h/x"},
      {"http://h/a/b/c.htm", "..", "http://h/a/"},
      {"http://h/a/c.htm", "..", "http://h/"},
      {"http://h/a/b/c.htm", ".", "http://h/a/b/"},
      {"http://h/a/c.htm", "../", "http://h/"},
      {"http://h/a/b/c.htm", "x/./y/../z", "http://h/a/b/x/z"},
      {"http://h/a/b/c.htm", "a/.../b", "http://h/a/b/a/.../b"},
  };
  // For "../d.htm" the base path a/b/c.htm first loses c.htm, then ".." removes b, which gives
  // a/d.htm. A ".." with no folder left to remove is dropped, while "..." is an ordinary name.
  for (const auto& c : cases) {
    TURLComponents parts;
    AnsiString url;
    ResolveRelativeUrl(c.Base, c.Relative, parts, url);
    EXPECT_EQ(url, c.Expected) << c.Base << " + " << c.Relative;
  }
}

TEST(UrlTest, ResolveRelativeUrlOfAHugePathStaysLinear) {
  AnsiString relative;
  // Only the first two steps find a folder to remove; the others meet the root. No time is
  // measured, so quadratic work would show only as a very slow test.
  for (int i = 0; i < 350000; ++i) relative += "../";
  relative += "x.htm";
  TURLComponents parts;
  AnsiString url;
  ResolveRelativeUrl("http://h/a/b/c.htm", relative, parts, url);
  EXPECT_EQ(url, "http://h/x.htm");
}

}  // namespace

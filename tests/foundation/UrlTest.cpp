#include <gtest/gtest.h>

#include "foundation/Url.h"

namespace {

struct TUrlCase {
  const char* Text;
  bool Expected;
};

TEST(UrlTest, StartsWithSchemeOrWww) {
  const TUrlCase cases[] = {
      {"http://x", true},  {"HTTPS:x", true},  {"MailTo:a@b", true}, {"prospero:", true},
      {"www", true},       {"WWW.x", true},    {"http", false},      {"httpx:", false},
      {"xhttp:", false},   {"ww.x.com", false}, {"", false},
  };
  for (const TUrlCase& c : cases) EXPECT_EQ(StartsWithSchemeOrWww(c.Text), c.Expected) << c.Text;
}

TEST(UrlTest, HasDomainLikeDot) {
  const TUrlCase cases[] = {
      {"a.bc", true},  {"1.5", true},  {"a.b", false}, {"a.", false},  {"a.b1", false},
      {"a..b", false}, {"..x", false}, {"x.9", true},  {"", false},
      {"a.\xE9\xE8", true},   // two accented letters of the ANSI code page
      {"a.\xB1\xB2", false},  // a plus-minus sign and a superscript two are no letters
  };
  for (const TUrlCase& c : cases) EXPECT_EQ(HasDomainLikeDot(c.Text), c.Expected) << c.Text;
}

TEST(UrlTest, HasWebDomainExtension) {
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
  PrefixHttpWhenNoScheme("www.x.org", r);
  EXPECT_EQ(r, "www.x.org");
}

}  // namespace

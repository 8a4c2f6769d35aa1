#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <chrono>
#include <climits>
#include <filesystem>
#include <memory>

#include "foundation/Settings.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::string_literals;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// An ini store in read mode over the given file text.
std::unique_ptr<TIniFile> IniFrom(const std::string& text) {
  auto ini = std::make_unique<TIniFile>("/nonexistent/never.ini", false);
  ini->LoadFromText(text);
  return ini;
}

// Both persistent stores, written through one store object and read through a new one.
class StoreRoundTrip : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override { platform::SetRegistryFolder(dir_.Path()); }
  void TearDown() override { platform::UseInMemoryRegistry(); }
  bool Ini() const { return GetParam(); }

  std::unique_ptr<TSettingsStorage> Writer() {
    std::unique_ptr<TSettingsStorage> s;
    if (Ini())
      s = std::make_unique<TIniFile>(dir_.File("Quorvell.ini"), true);
    else
      s = std::make_unique<TRegistryEx>();
    s->BasePath = SettingsBasePath;
    return s;
  }
  std::unique_ptr<TSettingsStorage> Reader() {
    std::unique_ptr<TSettingsStorage> s;
    if (Ini()) {
      s = std::make_unique<TIniFile>(dir_.File("Quorvell.ini"), false);
    } else {
      platform::SetRegistryFolder(dir_.Path());  // forget what is loaded, read the file again
      s = std::make_unique<TRegistryEx>();
    }
    s->BasePath = SettingsBasePath;
    return s;
  }

  TempDir dir_;
};

TEST_P(StoreRoundTrip, ValuesSurviveWriteAndRead) {
  const std::string longText = std::string(700, 'x') + " tail " + std::string(600, 'y');
  const std::vector<std::uint8_t> blob = {0x00, 0xAB, 0xFF, 0x10, 0x7E};
  {
    auto w = Writer();
    w->OpenKey("Internal");
    w->WriteBool("On", true);
    w->WriteBool("Off", false);
    w->WriteInteger("Neg", -123456);
    w->WriteInteger("Min", INT32_MIN);
    w->WriteString("Text", " spaced = text ; [x] ");
    w->WriteString("Empty", "");
    w->WriteString("Bars", "one||two");
    w->WriteLongString("Long", longText);
    w->WriteLongString("LongEmpty", "");
    w->WriteBinary("Blob", blob);
    w->WriteBinary("NoBlob", nullptr, 0);
    w->OpenKey("Internal\\Envelopes");
    w->WriteInteger("Count", 3);
  }
  auto r = Reader();
  EXPECT_TRUE(r->KeyExists("Internal"));
  EXPECT_TRUE(r->KeyExists("internal\\envelopes"));
  EXPECT_FALSE(r->KeyExists("Missing"));
  r->OpenKey("Internal");
  EXPECT_TRUE(r->ReadBool("On", false));
  EXPECT_FALSE(r->ReadBool("Off", true));
  EXPECT_EQ(r->ReadInteger("Neg", INT32_MIN, INT32_MAX, 0), -123456);
  EXPECT_EQ(r->ReadInteger("Min", INT32_MIN, INT32_MAX, 0), INT32_MIN);
  EXPECT_EQ(r->ReadStr("Text", "?"), " spaced = text ; [x] ");
  EXPECT_EQ(r->ReadStr("TEXT", "?"), " spaced = text ; [x] ");  // names ignore case
  EXPECT_EQ(r->ReadStr("Bars", "?"), "one||two");
  // An empty string: ini gives "" for "Empty=" (5 characters), registry its empty value.
  EXPECT_EQ(r->ReadStr("Empty", "?"), "");
  AnsiString v;
  r->ReadLongString("Long", "?", v);
  EXPECT_EQ(v, longText);
  r->ReadLongString("LongEmpty", "?", v);
  EXPECT_EQ(v, "");  // Count 0: the empty text, not the default
  r->ReadLongString("NeverWritten", "dflt", v);
  EXPECT_EQ(v, "dflt");
  EXPECT_EQ(r->ReadBinary("Blob"), blob);
  EXPECT_TRUE(r->ReadBinary("NoBlob").empty());
  EXPECT_TRUE(r->ReadBinary("Missing").empty());
  r->OpenKey("NoBlob");
  EXPECT_EQ(r->ReadInteger("Count", -1, INT32_MAX, -1), 0);
  EXPECT_EQ(r->ReadStr("0", "none"), "none");
  r->OpenKey("Blob");
  EXPECT_EQ(r->ReadStr("0", ""), "00abff107e");  // lower-case hex, high nibble first
  r->OpenKey("Internal\\Envelopes");
  EXPECT_EQ(r->ReadInteger("Count", 0, 10, 0), 3);
}

TEST_P(StoreRoundTrip, ReadIntegerDefaultsAndClamping) {
  {
    auto w = Writer();
    w->OpenKey("G");
    w->WriteInteger("Big", 5000);
    w->WriteInteger("Small", -5);
    w->WriteString("Str", "12");
  }
  auto r = Reader();
  r->OpenKey("G");
  const std::int32_t NotSet = INT32_MIN;
  EXPECT_EQ(r->ReadInteger("Missing", 0, 10, NotSet), NotSet);  // default outside the range
  EXPECT_EQ(r->ReadInteger("Missing", 0, 10, 99), 99);
  EXPECT_EQ(r->ReadInteger("Big", 0, 100, 7), 100);
  EXPECT_EQ(r->ReadInteger("Small", 0, 100, 7), 0);
  // The registry reads any integer but 0 as true, the ini file only the text "1".
  EXPECT_EQ(r->ReadBool("Big", false), !Ini());
  EXPECT_TRUE(r->ReadBool("Missing", true));
  // The registry does not convert between types: a string read as an integer is missing.
  EXPECT_EQ(r->ReadInteger("Str", 0, 100, 7), Ini() ? 12 : 7);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreRoundTrip, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Ini" : "Registry"; });

TEST(NullStore, AnswersDefaultsAndKeepsNothing) {
  TSettingsStorage s;
  s.OpenKey("X");
  s.WriteInteger("A", 5);
  EXPECT_FALSE(s.KeyExists("X"));
  EXPECT_EQ(s.ReadInteger("A", 0, 10, 42), 42);
  EXPECT_TRUE(s.ReadBool("A", true));
  EXPECT_EQ(s.ReadStr("A", "d"), "d");
  AnsiString v;
  s.ReadLongString("L", "dl", v);
  EXPECT_EQ(v, "dl");
  EXPECT_TRUE(s.ReadBinary("B").empty());
}

TEST(LongString, ChunksNeverEndOnOrStartWithBlanks) {
  EXPECT_TRUE(SplitLongString("").empty());
  auto c = SplitLongString(std::string(512, 'a'));
  ASSERT_EQ(c.size(), 1u);
  c = SplitLongString(std::string(512, 'a') + " ");
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].size(), 513u);
  c = SplitLongString(std::string(1025, 'a'));
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[2], "a");
  // A run of blanks over a boundary stays with the chunk before it, as does the
  // character after the run.
  std::string s = std::string(510, 'a') + "    \r\nbc" + std::string(600, 'd');
  c = SplitLongString(s);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[1].size(), 512u);
  EXPECT_EQ(c[0], std::string(510, 'a') + "    \r\nb");
  EXPECT_GT(static_cast<unsigned char>(c[1].front()), 32);
  EXPECT_GT(static_cast<unsigned char>(c[0].back()), 32);
}

TEST(IniWrite, ExactLines) {
  TempDir dir;
  {
    TIniFile w(dir.File("a.ini"), true);
    w.BasePath = SettingsBasePath;
    w.OpenKey("Internal");
    w.WriteBool("B", true);
    w.WriteInteger("I", -7);
    w.WriteString("S", "x=y");
    w.OpenKey("Next");
    w.WriteLongString("L", "abc");
    EXPECT_FALSE(w.KeyExists("Internal"));  // write mode reads nothing
    EXPECT_EQ(w.ReadStr("S", "d"), "d");
  }
  EXPECT_EQ(ReadFile(dir.File("a.ini")),
            "[\\Software\\Quorvell Word Processor\\Internal]\r\n"
            "B=1\r\nI=-7\r\nS=x=y\r\n"
            "\r\n[\\Software\\Quorvell Word Processor\\Next]\r\n"
            "\r\n[\\Software\\Quorvell Word Processor\\L]\r\n"
            "0=abc\r\nCount=1\r\n");
}

TEST(IniWrite, TheFileIsTheUsersAlone) {
  TempDir dir;
  WriteFile(dir.File("a.ini"), "[older]\r\n");
  ::chmod(dir.File("a.ini").c_str(), 0644);
  for (int turn = 0; turn < 2; ++turn) {  // replacing the older file, then a new one
    if (turn == 1) ::unlink(dir.File("a.ini").c_str());
    {
      TIniFile w(dir.File("a.ini"), true);
      w.OpenKey("Recent");
      w.WriteString("File1", "/home/someone/secret plans.rtf");
    }
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("a.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << turn;
  }
}

TEST(IniWrite, LineBreaksAndNulsCannotSplitALine) {
  TempDir dir;
  {
    TIniFile w(dir.File("a.ini"), true);
    w.OpenKey("S");
    w.WriteString("V", "one\r\n[Evil]\rtwo\nthree");
    w.WriteString("Z", std::string("before\0after\r\n[Evil2]", 21));
    w.WriteString("After", "ok");
  }
  TIniFile r(dir.File("a.ini"), false);
  EXPECT_FALSE(r.KeyExists("Evil"));
  EXPECT_FALSE(r.KeyExists("Evil2"));
  r.OpenKey("S");
  EXPECT_EQ(r.ReadStr("V"), "one||[Evil]||two||three");
  EXPECT_EQ(r.ReadStr("Z"), "before");
  EXPECT_EQ(r.ReadStr("After"), "ok");
}

TEST(IniRead, LineRules) {
  auto ini = IniFrom(
      "Before=dropped\r\n"
      "[Sec]\r\n"
      "n=x\r\n"          // three characters: a value
      "a=\r\n"           // two characters: skipped
      "ab=\r\n"          // empty value
      ";c=semi\n"        // no comments: the name begins with the semicolon
      " sp = val \r"     // blanks belong to name and value
      "noequals\r\n"
      "num=12x\r\n"
      "big=99999999999\r\n"
      "t=true\r\n"
      "one=1\r\n"
      "[Open\r\n"        // no closing bracket: the last character is lost
      "k=v\r\n"
      "[sec]\r\n"        // the same section again, merged
      "later=2\r\n"
      "[Nul]\r\nx=1\0[Hidden]\r\ny=2\r\n"s);
  EXPECT_TRUE(ini->KeyExists("SEC"));
  EXPECT_TRUE(ini->KeyExists("Ope"));
  EXPECT_FALSE(ini->KeyExists("Open"));
  EXPECT_TRUE(ini->KeyExists("Nul"));
  EXPECT_FALSE(ini->KeyExists("Hidden"));
  ini->OpenKey("Sec");
  EXPECT_EQ(ini->ReadStr("Before", "d"), "d");
  EXPECT_EQ(ini->ReadStr("n", "d"), "x");
  EXPECT_EQ(ini->ReadStr("a", "d"), "d");
  EXPECT_EQ(ini->ReadStr("ab", "d"), "");
  EXPECT_EQ(ini->ReadStr(";c", "d"), "semi");
  EXPECT_EQ(ini->ReadStr(" sp ", "d"), " val ");
  EXPECT_EQ(ini->ReadStr("sp", "d"), "d");
  EXPECT_EQ(ini->ReadStr("noequals", "d"), "d");
  EXPECT_EQ(ini->ReadInteger("num", 0, 100, 5), 5);
  EXPECT_EQ(ini->ReadInteger("big", 0, 100, 5), 5);
  EXPECT_EQ(ini->ReadInteger("missing", 0, 100, 500), 500);
  EXPECT_FALSE(ini->ReadBool("t", true));  // only "1" is true
  EXPECT_TRUE(ini->ReadBool("one", false));
  EXPECT_EQ(ini->ReadStr("later", "d"), "2");
  ini->OpenKey("Missing");
  EXPECT_EQ(ini->ReadStr("n", "d"), "d");
  ini->OpenKey("Nul");
  EXPECT_EQ(ini->ReadStr("x", "d"), "1");
  EXPECT_EQ(ini->ReadStr("y", "d"), "d");
}

TEST(IniRead, MissingFileIsEmpty) {
  TIniFile r("/nonexistent/folder/x.ini", false);
  EXPECT_FALSE(r.KeyExists(""));
  r.OpenKey("A");
  EXPECT_EQ(r.ReadInteger("B", 0, 9, 4), 4);
}

TEST(ReadBinary, DamagedHex) {
  struct Case {
    const char* stored;
    std::vector<std::uint8_t> want;
  };
  const Case cases[] = {
      {"0aFF", {0x0a, 0xff}},            // upper case accepted
      {"0a1", {0x0a}},                   // odd length: the last digit is ignored
      {"01zz0203", {0x01, 0, 0, 0}},     // decoding stops, the rest is zero
      {"010g0203", {0x01, 0, 0, 0}},     // a bad second digit stops as well
      {"", {}},
  };
  for (const auto& c : cases) {
    auto ini = IniFrom(std::string("[B]\r\n0=") + c.stored + "\r\nCount=1\r\n");
    EXPECT_EQ(ini->ReadBinary("B"), c.want) << c.stored;
  }
}

TEST(ReadLongString, CountBeyondTheChunksIsCheap) {
  auto ini = IniFrom("[L]\r\nCount=2147483647\r\n0=abc\r\n1=def\r\n[N]\r\nCount=-7\r\n");
  auto start = std::chrono::steady_clock::now();
  AnsiString v;
  ini->ReadLongString("L", "d", v);
  EXPECT_EQ(v, "abcdef");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  ini->ReadLongString("N", "d", v);  // clamped to -1: no Count
  EXPECT_EQ(v, "d");
}

TEST(IniRead, HostileFilesLoad) {
  // Binary junk.
  std::string junk;
  std::uint32_t x = 12345;
  for (int i = 0; i < 200000; ++i) {
    x = x * 1103515245 + 12345;
    junk += static_cast<char>((x >> 16) | 1);  // no NUL, so all of it is parsed
  }
  auto ini = IniFrom(junk);
  ini->OpenKey("x");
  EXPECT_EQ(ini->ReadInteger("y", 0, 1, 1), 1);
  // A huge line and a million sections.
  std::string big = "[S]\r\nv=" + std::string(8u << 20, 'q') + "\r\n";
  for (int i = 0; i < 1000000; ++i) big += "[" + std::to_string(i) + "]\n";
  ini = IniFrom(big);
  EXPECT_TRUE(ini->KeyExists("999999"));
  ini->OpenKey("S");
  EXPECT_EQ(ini->ReadStr("v").size(), 8u << 20);
}

TEST(IniFile, SaveReportsFailureAndKeepsTheOldFile) {
  TempDir dir;
  const std::string file = dir.File("keep.ini");
  WriteFile(file, "[A]\r\nx=1\r\n");
  ::chmod(file.c_str(), 0600);
  {
    TIniFile w(file, true);
    w.OpenKey("A");
    w.WriteInteger("x", 2);
    AnsiString err;
    EXPECT_TRUE(w.Save(&err)) << err;
  }
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // the mode stays
  EXPECT_EQ(ReadFile(file), "[A]\r\nx=2\r\n");

  // A full disk (a file-size limit here): Save says so and the old file stays whole;
  // freeing the store afterwards is silent.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  {
    TIniFile w(file, true);
    w.OpenKey("A");
    w.WriteString("x", std::string(1000, 'v'));
    rlimit small = old;
    small.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &small);
    AnsiString err;
    EXPECT_FALSE(w.Save(&err));
    EXPECT_NE(err.find("keep.ini"), std::string::npos);
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(ReadFile(file), "[A]\r\nx=2\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  // No folder to write into.
  TIniFile nowhere(dir.File("no/such/x.ini"), true);
  EXPECT_FALSE(nowhere.Save());
}

TEST(RegistryStore, UnopenableKeyLosesWritesAndGivesDefaults) {
  platform::UseInMemoryRegistry();
  TRegistryEx r;
  r.BasePath = "\\Software\\Test\\";
  r.WriteInteger("NoKeyYet", 1);  // nothing open: lost
  r.OpenKey(std::string(300, 'k'));  // a key name longer than the registry allows
  r.WriteInteger("A", 1);
  EXPECT_EQ(r.ReadInteger("A", 0, 9, 5), 5);
  r.OpenKey("Good");
  r.WriteString("S", std::string("ab\0cd", 5));
  EXPECT_EQ(r.ReadStr("S"), "ab");  // up to the first NUL
  r.WriteString("E", "");
  EXPECT_EQ(r.ReadStr("E", "d"), "");
  EXPECT_FALSE(r.KeyExists("Good\\Sub"));
  EXPECT_TRUE(r.KeyExists("Good"));
}

}  // namespace

/*
 * Builds plugin files byte by byte in a temporary folder and checks how TDataPlugin opens them,
 * refuses them and hands out their elements. The byte helpers produce a kind word followed by
 * elements; the fixture writes them to disk and installs a recorder as dialog presenter, so error
 * boxes are answered from a queue and can be inspected afterwards. Other tests read element lists
 * nested inside an element, unpack wave data made by a Python script, hold a file lock against an
 * open, and look up a plugin by its file name in the documents folder.
 */
#include "foundation/DataPlugin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "foundation/DataFolders.h"
#include "foundation/MessageBox.h"
#include "tests/support/ProcessTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Remembers the boxes and answers them with the queued results (Cancel when none is left).
class BoxRecorder : public platform::IMessageDialogPresenter {
 public:
  std::vector<platform::TMessageDialogDescription> Shown;
  std::vector<TModalResult> Answers;
  // The queued result counts if the box has a button for it; otherwise the box is cancelled. The
  // answer is used up either way.
  platform::TMessageDialogAnswer ShowMessageDialog(const platform::TMessageDialogDescription& d) override {
    Shown.push_back(d);
    TModalResult want = Answers.empty() ? mrCancel : Answers.front();
    if (!Answers.empty()) Answers.erase(Answers.begin());
    for (int i = 0; i < static_cast<int>(d.Buttons.size()); ++i)
      if (d.Buttons[i].ModalResult == want) return {want, i, false, false};
    return {mrCancel, 0, false, false};
  }
  void ShowPlainMessage(const AnsiString&, const AnsiString&) override {}
};

// Low byte first: 50 becomes 32 00 00 00 in hex. The shifts bind tighter than &, so each byte is
// shifted down and then masked.
std::string Le32(std::uint32_t v) {
  return std::string{char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
}

// The size counts the type byte, the name length byte, the name and the payload, but not its own
// four bytes. Element("A", "xy") therefore stores 2 + 1 + 2 = 5 and takes 9 bytes in the file.
std::string Element(const std::string& name, const std::string& payload, std::uint8_t type = 0) {
  return Le32(static_cast<std::uint32_t>(2 + name.size() + payload.size())) + char(type) +
         char(name.size()) + name + payload;
}

const std::string Kind = Le32(DataPluginKindSoundScheme);

class DataPluginTest : public ::testing::Test {
 protected:
  // Must stay declared before root, which is built with its address and is destroyed before it.
  BoxRecorder boxes;
  testsupport::ScopedProcessRoot root{&boxes};
  testsupport::TempDir dir;

  // Returns the full path for Open. Calls that give no name share one path.
  std::string Write(const std::string& bytes, const char* name = "p.qrvn") {
    testsupport::WriteFile(dir.File(name), bytes);
    return dir.File(name);
  }
  // A marker instead of an out-of-range access lets a missing box show up as an ordinary failed
  // comparison.
  std::string BoxText(std::size_t i) const { return i < boxes.Shown.size() ? boxes.Shown[i].Text : "<no box>"; }
};

TEST_F(DataPluginTest, ValidFiles) {
  TDataPlugin empty;
  // The four bytes of the kind alone make a valid plugin: the element list exists but is empty.
  ASSERT_TRUE(empty.Open(Write(Kind), DataPluginKindSoundScheme));
  EXPECT_TRUE(empty.Elements()->Items().empty());

  TDataPlugin p;
  // Duplicate and empty names are legal. Items keep the order of the file, and a lookup by name
  // returns the first match, here "first" and not "second".
  ASSERT_TRUE(p.Open(Write(Kind + Element("A", "first", 7) + Element("", "") + Element("A", "second") +
                           Element("E", "")),
                     DataPluginKindSoundScheme));
  const auto& items = p.Elements()->Items();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0]->Type, 7);
  AnsiString text;
  p.Elements()->GetText("A", "dflt", text);
  EXPECT_EQ(text, "first");
  EXPECT_EQ(p.Elements()->Find(""), items[1].get());
  // text still holds "first" here, so this also shows that an empty payload overwrites the old
  // value.
  p.Elements()->Find("E")->ReadText(text);
  EXPECT_EQ(text, "");
  p.Elements()->GetText("missing", "dflt", text);
  EXPECT_EQ(text, "dflt");
  EXPECT_EQ(p.Elements()->Find("a"), nullptr);  // names are case-sensitive
  EXPECT_TRUE(boxes.Shown.empty());
}

// After a failed check the element list is null but the stream is still there, so a non-null
// Stream() does not mean that Open succeeded.
TEST_F(DataPluginTest, DamagedFilesAreInvalid) {
  // 4 + 9 = 13 bytes. Among the cases, size 3 leaves one byte for a five-byte name, 0xFFFFFFF0 is
  // -16 as a signed number, and 0x7FFFFFFF would overflow a signed 32-bit sum once a file position
  // is added.
  const std::string good = Kind + Element("A", "xy");
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"short", Kind.substr(0, 3)},
      {"kind reversed", std::string(Kind.rbegin(), Kind.rend())},
      {"one byte past the end", good.substr(0, good.size() - 1)},
      {"trailing byte", good + "z"},
      {"size below its name", Kind + Le32(3) + char(0) + char(5) + "abcde"},
      {"negative size", Kind + Le32(0xFFFFFFF0u) + char(0) + char(1) + "A"},
      {"size near 2^31", Kind + Le32(0x7FFFFFFFu) + char(0) + char(1) + "A"},
      {"name past the end", Kind + Le32(2) + char(0) + char(200)},
  };
  for (const Case& c : cases) {
    // Without this BoxText(0) would still show the box of the previous case.
    boxes.Shown.clear();
    TDataPlugin p;
    const std::string name = Write(c.bytes);
    EXPECT_FALSE(p.Open(name, DataPluginKindSoundScheme)) << c.what;
    EXPECT_EQ(p.Elements(), nullptr) << c.what;
    EXPECT_NE(p.Stream(), nullptr) << c.what;
    EXPECT_EQ(BoxText(0), "File \"" + name + "\" is not a valid data plugin") << c.what;
  }
}

TEST_F(DataPluginTest, NestedRangesAreChecked) {
  TDataPlugin p;
  // A payload can itself be a run of elements, without a kind word in front. BAD claims 50 bytes
  // but has two, and Open still succeeds because the outer sizes are right.
  const std::string inner = Element("EVENT", "Ding") + Element("WAVE", "...");
  ASSERT_TRUE(p.Open(Write(Kind + Element("SOUND", inner) + Element("BAD", Le32(50) + "xx")),
                     DataPluginKindSoundScheme));
  const TDPElement* sound = p.Elements()->Find("SOUND");
  TDPElementList nested(sound->DataStart, sound->DataEnd, p);
  AnsiString event;
  nested.GetText("EVENT", "", event);
  EXPECT_EQ(event, "Ding");
  const TDPElement* bad = p.Elements()->Find("BAD");
  // Building a list directly reports damage by throwing, whereas Open returns false.
  EXPECT_THROW(TDPElementList(bad->DataStart, bad->DataEnd, p), EAbort);
  EXPECT_THROW(TDPElementList(0, 1 << 30, p), EAbort);  // beyond the file
}

TEST_F(DataPluginTest, SoundSchemeFromTheScript) {
  const std::string file = dir.File("scheme.qrvn");
  // The single quotes keep the paths and 'Menu Popup' one shell argument each.
  const std::string cmd = "python3 '" QV_SOURCE_DIR "/tests/data/plugins/make_sound_scheme.py' '" + file +
                          "' Start Exit 'Menu Popup'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  TDataPlugin p;
  ASSERT_TRUE(p.Open(file, DataPluginKindSoundScheme));
  std::vector<AnsiString> events;
  for (const auto& e : p.Elements()->Items()) {
    if (e->Name != "SOUND") continue;
    TDPElementList sound(e->DataStart, e->DataEnd, p);
    AnsiString event;
    sound.GetText("EVENT", "", event);
    events.push_back(event);
    const TDPElement* wave = sound.Find("WAVE");
    ASSERT_NE(wave, nullptr);
    // The decompressor reads from the plugin's own stream, so that is moved to the wave data
    // first. InputLimit then stops it from reading on into whatever follows this element.
    wave->SeekData();
    TZDecompressionStream z(*p.Stream());
    z.InputLimit = static_cast<std::int32_t>(wave->GetDataSize());
    // One Read has to deliver the whole wave, so this size is also the longest wave the test can
    // compare.
    std::string out(100000, '\0');
    std::int32_t n = z.Read(out.data(), static_cast<std::int32_t>(out.size()));
    ASSERT_GT(n, 0);
    out.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(out, testsupport::ReadFile(file + "." + event + ".wav")) << event;
  }
  EXPECT_EQ(events, (std::vector<AnsiString>{"Start", "Exit", "Menu Popup"}));
}

TEST_F(DataPluginTest, OpenFailuresAskToRetry) {
  TDataPlugin missing;
  // Retry makes Open try again and fail again, and Cancel ends it, hence two boxes.
  boxes.Answers = {mrRetry, mrCancel};
  EXPECT_FALSE(missing.Open(dir.File("none.qrvn"), DataPluginKindSoundScheme));
  ASSERT_EQ(boxes.Shown.size(), 2u);
  EXPECT_EQ(BoxText(0), "Cannot open file \"" + dir.File("none.qrvn") + "\".");
  // Unlike a damaged file, one that never opened leaves no stream.
  EXPECT_EQ(missing.Stream(), nullptr);

  // Another holder of an exclusive lock (a writer) keeps it from opening until it lets go.
  const std::string name = Write(Kind);
  // An flock lock belongs to the open file description, so this separate open conflicts with the
  // plugin's even within one process. Closing the descriptor releases the lock.
  int writer = ::open(name.c_str(), O_RDWR);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);
  boxes.Shown.clear();
  boxes.Answers = {mrCancel};
  TDataPlugin locked;
  EXPECT_FALSE(locked.Open(name, DataPluginKindSoundScheme));
  EXPECT_EQ(boxes.Shown.size(), 1u);
  ::close(writer);
  boxes.Shown.clear();
  TDataPlugin freed;
  EXPECT_TRUE(freed.Open(name, DataPluginKindSoundScheme));
  // Readers share the file.
  TDataPlugin second;
  // freed still has the file open at this point.
  EXPECT_TRUE(second.Open(name, DataPluginKindSoundScheme));
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(DataPluginTest, LocateInTheDocumentsFolder) {
  // The variable has to be set before the reset, so that the folders looked up next follow it. The
  // same pair of steps at the end keeps the temporary path out of later tests.
  setenv("XDG_DOCUMENTS_DIR", dir.File("docs").c_str(), 1);
  ResetDataFolders();
  const AnsiString docs = GetDataFolder(dfkUserDocuments);
  testsupport::WriteFile(docs + "basic.qrvn", Kind);
  testsupport::WriteFile(dir.File("basic.qrvn"), Kind);
  AnsiString found;
  // A path that exists wins over a file of the same name in the documents folder.
  LocateDataPluginFile(dir.File("basic.qrvn"), found);
  EXPECT_EQ(found, dir.File("basic.qrvn"));
  // Only the last part of the missing path is looked for in the documents folder.
  LocateDataPluginFile("/no/such/folder/basic.qrvn", found);
  EXPECT_EQ(found, docs + "basic.qrvn");
  LocateDataPluginFile("/no/such/other.qrvn", found);
  EXPECT_EQ(found, "/no/such/other.qrvn");
  // Joined to the documents folder, ".." would name a directory that exists, yet the path has to
  // come back unchanged.
  LocateDataPluginFile("/no/such/..", found);
  EXPECT_EQ(found, "/no/such/..");
  unsetenv("XDG_DOCUMENTS_DIR");
  ResetDataFolders();
}

}  // namespace

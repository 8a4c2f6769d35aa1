/*
 * Checks how documents named on the command line are passed to an instance that is already
 * running. A fake channel in InstanceChannelSlot plays the other instances and logs each message
 * as its code, followed by the name if there is one. Run parses the parameters and then tries the
 * hand-over; true means another instance took the documents, false that this process has to open
 * them itself. The tests compare both that result and the exact order of messages.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "foundation/CommandLine.h"
#include "foundation/HandOver.h"
#include "platform/Ipc.h"

namespace {

using platform::TSendOutcome;
using ::testing::ElementsAre;

// Instances by address, each answering codes from a table and recording what it was sent.
class TFakeChannel final : public platform::IInstanceChannel {
 public:
  struct TInstance {
    std::map<std::uint8_t, std::int32_t> Answers;
    int GoneAfter = -1;  // messages it takes before it disappears; -1 never
    std::vector<std::string> Seen;
  };
  std::map<AnsiString, TInstance> Instances;

  std::vector<AnsiString> ListInstances() override {
    std::vector<AnsiString> list;
    for (const auto& [address, instance] : Instances) list.push_back(address);
    return list;
  }
  TSendOutcome Send(const AnsiString& address, std::uint8_t code, const AnsiString& name, int,
                    std::int32_t& answer) override {
    // Taken by reference so that the countdown and the log last between messages; at() throws for
    // an address that was not set up.
    TInstance& i = Instances.at(address);
    // Tested before logging, so a message to an instance that has gone does not appear in Seen.
    if (i.GoneAfter == 0) return TSendOutcome::Gone;
    if (i.GoneAfter > 0) --i.GoneAfter;
    i.Seen.push_back(std::to_string(code) + (name.empty() ? "" : " " + name));
    // A code without an entry answers 0, which for hocCanTakeDocuments is a refusal.
    answer = i.Answers.count(code) != 0 ? i.Answers[code] : 0;
    return TSendOutcome::Answered;
  }
  bool IsAlive(const AnsiString& address, int) override { return Instances.at(address).GoneAfter != 0; }
};

class HandOverTest : public ::testing::Test {
 protected:
  bool Run(std::vector<AnsiString> params) {
    commandLine_.reset();
    commandLine_.emplace(std::move(params));
    // HandOverToRunningInstance works from the parsed command line, so parsing comes first. The
    // scope is a member and outlasts this call.
    ParseCommandLine();
    return HandOverToRunningInstance();
  }
  TFakeChannel channel_;
  std::optional<TCommandLineScope> commandLine_;
  platform::TScopedService<platform::IInstanceChannel> channelScope_{platform::InstanceChannelSlot, channel_};
};

TEST_F(HandOverTest, DocumentsGoInOrderToAnInstanceThatTakesThem) {
  // The map lists addresses in sorted order, so this instance is asked first; it gets the one
  // question and no document.
  auto& busy = channel_.Instances["a-busy"];  // refuses: a modal dialog is open
  auto& ready = channel_.Instances["b-ready"];
  ready.Answers[platform::hocCanTakeDocuments] = 0x101;  // only the low byte counts
  EXPECT_TRUE(Run({"/docs/one.rtf", "/docs/two.rtf"}));
  EXPECT_THAT(busy.Seen, ElementsAre("1"));
  EXPECT_THAT(ready.Seen, ElementsAre("1", "4", "0", "2 /docs/one.rtf", "2 /docs/two.rtf"));
  // Searching for any kind also finds an instance that refuses documents; an empty address means
  // none was found.
  EXPECT_EQ(FindRunningInstance(ikAny), "a-busy");
  EXPECT_EQ(FindRunningInstance(3), "");
}

TEST_F(HandOverTest, PrintingThroughAMinimisedInstanceMinimisesItAgain) {
  auto& i = channel_.Instances["i"];
  i.Answers = {{platform::hocCanTakeDocuments, 1}, {platform::hocIsMinimised, 1}};
  EXPECT_TRUE(Run({"-p", "/docs/one.rtf"}));
  // Documents to print go out with code 3, those to open with code 2. The closing 5 is sent only
  // after printing.
  EXPECT_THAT(i.Seen, ElementsAre("1", "4", "0", "3 /docs/one.rtf", "5"));
  // Opening through it leaves it restored.
  i.Seen.clear();
  EXPECT_TRUE(Run({"/docs/one.rtf"}));
  EXPECT_THAT(i.Seen, ElementsAre("1", "4", "0", "2 /docs/one.rtf"));
}

TEST_F(HandOverTest, CasesThatStartNormally) {
  // The instance would accept, so each refusal comes from the parameters alone. One unsuitable
  // name holds back the whole list, even behind a good one: the last row has a slash plus the
  // maximum number of characters, one too many.
  const struct {
    const char* what;
    std::vector<AnsiString> params;
  } cases[] = {
      {"no documents", {}},
      {"print to a named printer", {"-pt", "/docs/one.rtf", "printer", "driver", "port"}},
      {"print without dialog", {"-p", "-npd", "/docs/one.rtf"}},
      {"a project among the documents", {"/docs/one.rtf", "/docs/set.QRVP"}},
      {"a name too long for a message", {"/docs/one.rtf", "/" + std::string(platform::MaxHandOverNameLength, 'x')}},
  };
  auto& i = channel_.Instances["i"];
  i.Answers[platform::hocCanTakeDocuments] = 1;
  for (const auto& c : cases) {
    EXPECT_FALSE(Run(c.params)) << c.what;
    EXPECT_TRUE(i.Seen.empty()) << c.what;  // nothing sent before the decision
  }
  i.Answers[platform::hocCanTakeDocuments] = 0;  // refuses: this process opens them
  EXPECT_FALSE(Run({"/docs/one.rtf"}));
  EXPECT_THAT(i.Seen, ElementsAre("1"));
}

TEST_F(HandOverTest, AnInstanceThatGoesAwayLeavesTheDocumentsToThisProcess) {
  auto& i = channel_.Instances["i"];
  i.Answers[platform::hocCanTakeDocuments] = 1;
  // The count reaches 0 with the first document, so the second finds the instance gone. The result
  // is then false although one document was already accepted.
  i.GoneAfter = 4;  // answers 1, 4, 0 and the first document
  EXPECT_FALSE(Run({"/docs/one.rtf", "/docs/two.rtf"}));
  EXPECT_THAT(i.Seen, ElementsAre("1", "4", "0", "2 /docs/one.rtf"));
  EXPECT_EQ(FindRunningInstance(ikAny), "");
}

// The extension must end the path: one in a directory name or with further letters does not count.
TEST(ProjectFileTest, ExtensionInAnyCase) {
  EXPECT_TRUE(IsProjectFile("/a/b.qrvp"));
  EXPECT_TRUE(IsProjectFile("/a/b.QrVp"));
  EXPECT_FALSE(IsProjectFile("/a.qrvp/b"));
  EXPECT_FALSE(IsProjectFile("/a/b.qrvpx"));
}

}  // namespace

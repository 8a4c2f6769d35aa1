// Encrypted documents: the container's layout, fresh content keys, the check, the password
// questions on opening, the hash key setting, damaged containers, and an independent decoder
// (tests/docfiles/decode_encrypted.py) opening what we write.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "docfiles/Encrypt.h"
#include "document/Document.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"
#include "platform/Dialogs.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// Stands in for the message box. It records each text and picks the button whose result equals the
// next queued answer, or mrNo once the queue is empty, so a test that queues nothing declines
// every question. A dialog without the wanted button gets mrCancel.
class Presenter : public platform::IMessageDialogPresenter {
 public:
  std::vector<AnsiString> Texts;
  std::vector<std::uint16_t> Answers;  // then No
  platform::TMessageDialogAnswer ShowMessageDialog(const platform::TMessageDialogDescription& d) override {
    Texts.push_back(d.Text);
    std::uint16_t wanted = mrNo;
    if (!Answers.empty()) {
      wanted = Answers.front();
      Answers.erase(Answers.begin());
    }
    platform::TMessageDialogAnswer a;
    a.ModalResult = mrCancel;
    for (std::size_t i = 0; i < d.Buttons.size(); ++i)
      if (d.Buttons[i].ModalResult == wanted) {
        a.ModalResult = wanted;
        a.Button = static_cast<int>(i);
      }
    return a;
  }
  // Plain messages go into the same list as the questions, so an empty Texts proves that neither
  // kind was shown.
  void ShowPlainMessage(const AnsiString& text, const AnsiString&) override { Texts.push_back(text); }
};

// Answers the password dialog with the queued passwords, then cancels.
class FakePasswords : public IPasswordServices {
 public:
  std::vector<AnsiString> Typed;
  AnsiString Cached;  // obscured
  int Asked = 0;
  bool AskOpeningPassword(AnsiString& password) override {
    ++Asked;
    if (Typed.empty()) return false;
    password = Typed.front();
    Typed.erase(Typed.begin());
    return true;
  }
  // An empty Cached means that no password is remembered, and opening goes on to the dialog. The
  // value is handed over in obscured form, so a test has to pass it through ObscureText first.
  bool CachedPassword(const AnsiString&, AnsiString& obscured) override {
    if (Cached.empty()) return false;
    obscured = Cached;
    return true;
  }
};

const char* const Rtf = "{\\rtf1\\ansi Hello {\\b world}\\par second line\\par}";

class EncryptTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  Presenter presenter;
  // Each service object is declared before its scoped registration. Members are destroyed in
  // reverse order, so the registration ends while the object it refers to still exists.
  platform::TScopedService<platform::IMessageDialogPresenter> scopedPresenter{platform::MessageDialogPresenterSlot,
                                                                              presenter};
  FakePasswords passwords;
  platform::TScopedService<IPasswordServices> scopedPasswords{PasswordServicesSlot, passwords};

  // Saves the small document encrypted with the password; the file's bytes.
  std::string SaveEncrypted(const std::string& name, const AnsiString& password) {
    // The checks in this helper are EXPECT because gtest's ASSERT returns without a value and
    // cannot stand in a function that returns a string. The document takes its password obscured,
    // so the clear text is converted before the save.
    TDoc doc(true);
    EXPECT_TRUE(LoadMemory(doc, Rtf, std::strlen(Rtf), dfRtf, true));
    doc.Password = GetEncryptionManager().ObscureText(password);
    EXPECT_EQ(SaveDocumentToFile(doc, dir.File(name), dfEncrypted), srSaved);
    return testsupport::ReadFile(dir.File(name));
  }
  static std::vector<std::string> Texts(TDoc& doc) {
    std::vector<std::string> out;
    for (std::int32_t p = 0; p < doc.ParCount(); ++p) out.push_back(testsupport::Bytes(doc.Par(p)->PlainText));
    return out;
  }
  bool Verify(const std::string& path, const AnsiString& password) {
    // The descriptor is opened here and closed here after the check; the password is passed
    // obscured, in the form a document keeps it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool ok = VerifyEncryptedFile(fd, path, GetEncryptionManager().ObscureText(password), false);
    ::close(fd);
    return ok;
  }
};

TEST_F(EncryptTest, ContainerLayout) {
  const std::string file = SaveEncrypted("a.cod", "geheim");
  ASSERT_GT(file.size(), 42u + 16u);
  EXPECT_EQ(file.substr(0, 10), "987D Ttcad");
  AnsiString plain;
  ASSERT_TRUE(DecryptContainer(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), "geheim", plain));
  // The decrypted copy keeps the container's offsets: 42 bytes of header, the RTF, then 16 bytes
  // of check. Of a 1000-byte container the RTF is therefore the 942 bytes from offset 42.
  const std::string text = plain.substr(42, plain.size() - 42 - 16);
  EXPECT_EQ(text.rfind("{\\rtf1", 0), 0u);
  EXPECT_EQ(text.back(), '}');
  EXPECT_NE(text.find("Hello"), std::string::npos);
  EXPECT_EQ(file.find("Hello"), std::string::npos);  // nothing of the text in the clear
  // Only the case of the first letter differs, and that must be enough to refuse. plain still
  // holds the text of the successful call, so finding it empty shows that a failed call clears its
  // output.
  EXPECT_FALSE(DecryptContainer(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), "Geheim", plain));
  EXPECT_TRUE(plain.empty());
}

TEST_F(EncryptTest, EverySaveHasNewContentKeys) {
  const std::string a = SaveEncrypted("a.cod", "geheim");
  const std::string b = SaveEncrypted("b.cod", "geheim");
  // The sizes may differ by the saving time's digits in the document; the header may not.
  ASSERT_GT(a.size(), 42u);
  ASSERT_GT(b.size(), 42u);
  EXPECT_EQ(a.substr(0, 10), b.substr(0, 10));
  // After the ten fixed signature bytes the header has two 16-byte fields, at 10 and at 26. Text
  // and password are the same for both saves, so it is these fields that must make the encrypted
  // bytes from 42 on differ.
  EXPECT_NE(a.substr(10, 16), b.substr(10, 16));
  EXPECT_NE(a.substr(26, 16), b.substr(26, 16));
  EXPECT_NE(a.substr(42), b.substr(42));
}

TEST_F(EncryptTest, AnyChangedByteFailsTheCheck) {
  const std::string file = SaveEncrypted("a.cod", "geheim");
  EXPECT_TRUE(Verify(dir.File("a.cod"), "geheim"));
  EXPECT_FALSE(Verify(dir.File("a.cod"), "geheim "));
  // The offsets touch each part of the container: the first byte after the signature, one inside
  // the second header field, the first, a middle and the last content byte (size - 17, just before
  // the 16-byte check), and the last byte of the check. Flipping one bit guarantees that the byte
  // really changes.
  for (std::size_t at : {std::size_t{10}, std::size_t{33}, std::size_t{42}, file.size() / 2, file.size() - 17,
                         file.size() - 1}) {
    std::string changed = file;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    testsupport::WriteFile(dir.File("c.cod"), changed);
    EXPECT_FALSE(Verify(dir.File("c.cod"), "geheim")) << at;
  }
  // cut short: the check no longer matches, or the file is too short to be one
  for (std::size_t size : {file.size() - 1, std::size_t{58}, std::size_t{10}}) {
    testsupport::WriteFile(dir.File("c.cod"), file.substr(0, size));
    EXPECT_FALSE(Verify(dir.File("c.cod"), "geheim")) << size;
  }
}

TEST_F(EncryptTest, OpeningAsksUntilThePasswordIsRight) {
  SaveEncrypted("a.cod", "geheim");
  TDoc plain(true);
  ASSERT_TRUE(LoadMemory(plain, Rtf, std::strlen(Rtf), dfRtf, true));

  // The first password fails, the question about it is answered with Yes, and the second password
  // opens the file. That makes two password dialogs but only one message.
  passwords.Typed = {"wrong", "geheim"};
  presenter.Answers = {mrYes};
  TDoc doc(true);
  ASSERT_TRUE(LoadFile(doc, dir.File("a.cod")));
  EXPECT_EQ(doc.Format, dfEncrypted);
  EXPECT_EQ(Texts(doc), Texts(plain));
  EXPECT_EQ(passwords.Asked, 2);
  ASSERT_EQ(presenter.Texts.size(), 1u);
  EXPECT_EQ(presenter.Texts[0].rfind("Incorrect password.", 0), 0u);
  // the document keeps the password obscured, and saves again with it
  EXPECT_NE(doc.Password, "geheim");
  EXPECT_EQ(GetEncryptionManager().RevealText(doc.Password), "geheim");
  EXPECT_EQ(SaveDocumentToFile(doc, dir.File("b.cod"), dfEncrypted), srSaved);
  EXPECT_TRUE(Verify(dir.File("b.cod"), "geheim"));
}

TEST_F(EncryptTest, GivingUpFailsSilently) {
  SaveEncrypted("a.cod", "geheim");
  {
    // Presenter's queue is empty, so it answers the one question with No, and the document must be
    // left without a password.
    passwords.Typed = {"wrong"};  // then No to another try
    TDoc doc(true);
    EXPECT_FALSE(LoadFile(doc, dir.File("a.cod")));
    EXPECT_TRUE(doc.Password.empty());
    EXPECT_EQ(presenter.Texts.size(), 1u);
  }
  {
    presenter.Texts.clear();
    passwords.Typed = {};  // the dialog is cancelled
    TDoc doc(true);
    EXPECT_FALSE(LoadFile(doc, dir.File("a.cod")));
    EXPECT_TRUE(presenter.Texts.empty());
  }
}

TEST_F(EncryptTest, RememberedPasswordThatFailsAsksWithoutTheQuestion) {
  SaveEncrypted("a.cod", "geheim");
  // A remembered password is tried before the dialog. When it fails the user has typed nothing
  // wrong yet, so the dialog must come up straight away, without the "Incorrect password."
  // question.
  passwords.Cached = GetEncryptionManager().ObscureText("old one");
  passwords.Typed = {"geheim"};
  TDoc doc(true);
  ASSERT_TRUE(LoadFile(doc, dir.File("a.cod")));
  EXPECT_EQ(passwords.Asked, 1);
  EXPECT_TRUE(presenter.Texts.empty());
}

TEST_F(EncryptTest, TheHashKeyIsASetting) {
  EXPECT_EQ(Options()->LoadSave.EncHashKey, "5173A2C94E0B7D16E8F3249B60AD1C57");
  std::uint8_t key[16];
  TEncryptionManager::CurrentHashKey(key);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(key), 16), std::string(reinterpret_cast<const char*>(BuiltInHashKey), 16));
  SaveEncrypted("a.cod", "geheim");
  // The hash key takes part in checking the password: after the change the right password no
  // longer fits a.cod, while b.cod, saved under the new key, verifies.
  Options()->LoadSave.EncHashKey = "00112233445566778899AABBCCDDEEFF";
  EXPECT_FALSE(Verify(dir.File("a.cod"), "geheim"));
  SaveEncrypted("b.cod", "geheim");
  EXPECT_TRUE(Verify(dir.File("b.cod"), "geheim"));
  // a.cod was written under the default setting, which equals the built-in key, so its opening
  // again proves the fallback.
  Options()->LoadSave.EncHashKey = "not hex";  // an unusable value: the built-in key
  EXPECT_TRUE(Verify(dir.File("a.cod"), "geheim"));
}

TEST_F(EncryptTest, CipherPiecesAndObscuredTexts) {
  TEncryptionManager& m = GetEncryptionManager();
  std::string text(1000, '\0');
  // The factor 7 is odd, so the bytes run through all 256 values before they repeat.
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7);
  std::uint8_t header[42];
  ASSERT_TRUE(m.CreateHeader(header, "pw", false));
  std::string whole = text;
  m.Encrypt(reinterpret_cast<std::uint8_t*>(whole.data()), whole.size());
  std::uint8_t wholeCheck[16];
  m.CheckValue(wholeCheck);
  // OpenHeader starts the manager afresh from the same header, which has to happen before the
  // first Decrypt. The cipher then carries its position from call to call: pieces of 1, 500 and
  // 499 bytes, cut at the odd offsets 1 and 501, must give what one call over 1000 bytes gives.
  m.OpenHeader(header, "pw");
  std::string pieces = whole;
  auto* p = reinterpret_cast<std::uint8_t*>(pieces.data());
  m.Decrypt(p, 1);
  m.Decrypt(p + 1, 500);
  m.Decrypt(p + 501, 499);
  EXPECT_EQ(pieces, text);
  std::uint8_t check[16];
  // The check value must come out the same after decrypting as after encrypting, however the data
  // was cut up.
  m.CheckValue(check);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(check), 16), std::string(reinterpret_cast<char*>(wholeCheck), 16));

  const AnsiString obscured = m.ObscureText("secret");
  EXPECT_EQ(obscured.size(), 6u);
  EXPECT_NE(obscured, "secret");
  EXPECT_EQ(m.RevealText(obscured), "secret");
  AnsiString wiped = "secret";
  WipeText(wiped);
  EXPECT_TRUE(wiped.empty());
}

TEST_F(EncryptTest, DamagedContainersInMemory) {
  const std::string file = SaveEncrypted("a.cod", "geheim");
  // The damaged inputs are a header alone, a header with 17 more bytes (one more than a check
  // needs), a signature followed by 60 filler bytes, and nothing at all. The password is right
  // each time, so the refusal comes from the damage.
  for (const std::string& bytes : {file.substr(0, 42), file.substr(0, 59), std::string("987D Ttcad") + std::string(60, 'z'),
                                   std::string()}) {
    TDoc doc(true);
    doc.Password = GetEncryptionManager().ObscureText("geheim");
    EXPECT_FALSE(LoadMemory(doc, bytes.data(), bytes.size(), dfEncrypted));
  }
  TDoc doc(true);
  doc.Password = GetEncryptionManager().ObscureText("geheim");
  EXPECT_TRUE(LoadMemory(doc, file.data(), file.size(), dfEncrypted, true));
  EXPECT_EQ(testsupport::Bytes(doc.Par(0)->PlainText), "Hello world\x02");
}

TEST_F(EncryptTest, IndependentDecoderOpensOurFile) {
  // The exit status tells whether python3 can be run; without it the test is skipped, not failed.
  if (std::system("python3 --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  SaveEncrypted("a.cod", "geheim");
  std::string decoded;
  ASSERT_TRUE(testsupport::RunPeer(
      {"python3", QV_SOURCE_DIR "/tests/docfiles/decode_encrypted.py", dir.File("a.cod"), "geheim"}, decoded));
  EXPECT_EQ(decoded.rfind("{\\rtf1", 0), 0u);
}

TEST_F(EncryptTest, OpensAContainerMadeElsewhere) {
  // A seed of the fuzz target, made by a Python encoder written after the container's layout.
  const std::string file = testsupport::ReadFile(QV_SOURCE_DIR "/fuzz/corpus/encrypted/small.cod");
  AnsiString plain;
  ASSERT_TRUE(DecryptContainer(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), "fuzz", plain));
  // 58 is the 42-byte header plus the 16-byte check, so exactly the RTF between them is compared.
  EXPECT_EQ(plain.substr(42, plain.size() - 58), "{\\rtf1\\ansi Hello {\\b world}\\par second\\par}");
}

}  // namespace

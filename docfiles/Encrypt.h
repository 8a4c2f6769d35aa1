// Encrypted documents: an RTF text in a container of the program's own.
//
//   offset  size  content
//   0       10    the signature "987D Ttcad" (not encrypted)
//   10      16    content key 1, encrypted under the password key
//   26      16    content key 2, encrypted under the password key (the stream continues)
//   42      n     the RTF text, encrypted with the two content keys in cascade
//   42 + n  16    the check block, encrypted (the stream continues after the text)
//
// The cipher is PC1 with 128-bit keys used as a byte stream cipher whose key changes with every
// plaintext byte. The password key is the hash of the password, hashed again 2,048 times. The
// hash starts from a 16-byte key kept in the setting "EncHashKey" (32 hex digits; its default
// is the program's own value): only files written with the same key can be opened. The content
// keys come from the system's random source, never from user input.
//
// TEncryptionManager (one for the program) holds the cipher state; one operation uses it at a
// time: a header made or opened followed by the body, or a verification. Passwords are kept in
// memory obscured (ObscureText); a revealed password lives in a TRevealedText, which wipes it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "docfiles/DocLoad.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"

inline constexpr std::size_t EncryptedHeaderSize = 42;
inline constexpr std::size_t EncryptedCheckSize = 16;

// The key of the hash when the setting holds no valid one.
extern const std::uint8_t BuiltInHashKey[16];

// A text that is wiped when it goes (revealed passwords).
class TRevealedText {
 public:
  TRevealedText() = default;
  explicit TRevealedText(AnsiString text) : text_(std::move(text)) {}
  ~TRevealedText() { Wipe(); }
  TRevealedText(const TRevealedText&) = delete;
  TRevealedText& operator=(const TRevealedText&) = delete;
  const AnsiString& Text() const { return text_; }
  AnsiString& Text() { return text_; }
  void Wipe();

 private:
  AnsiString text_;
};
// Overwrites a string's bytes with zeros and empties it.
void WipeText(AnsiString& text);

class TEncryptionManager {
 public:
  TEncryptionManager();

  // Key codes and mouse data of the user interface: mixed into a pool that nothing secret is
  // taken from (the content keys come from the system's random source).
  void AddEntropy(std::uint8_t value);

  // The 16-byte hash of the bytes (the state of key 1 is kept).
  void Hash(const std::uint8_t* data, std::size_t count, std::uint8_t out[16]);
  // The password key: the hash of the password's bytes, hashed again 2,048 times. step, when
  // given, is called after each of the 2,048 rounds.
  void PasswordKey(const AnsiString& password, std::uint8_t out[16], void (*step)(int round) = nullptr);

  // In place; several calls in order give the bytes of one call over the whole text.
  void Encrypt(std::uint8_t* buffer, std::size_t count);
  void Decrypt(std::uint8_t* buffer, std::size_t count);

  // Before writing: the 42-byte header with new content keys under the password; the keys
  // are then set for the text. False when the system gives no random bytes.
  bool CreateHeader(std::uint8_t header[42], const AnsiString& password, bool showProgress);
  // Before reading: the content keys of the header under the password.
  void OpenHeader(const std::uint8_t header[42], const AnsiString& password);
  // The hash of the check block of what was encrypted or decrypted since the keys were set.
  void CheckValue(std::uint8_t out[16]);

  // Same length; for passwords kept in memory. Both replace the cipher keys.
  AnsiString ObscureText(const AnsiString& text);
  AnsiString RevealText(const AnsiString& text);

  // The key of the hash in effect (the setting, else the built-in one).
  static void CurrentHashKey(std::uint8_t out[16]);

 private:
  struct TKey {
    std::uint16_t Words[8] = {};  // 256 x K[2i] + K[2i+1] of the key as set
    std::uint16_t Mask = 0;       // every key byte is XORed with the low byte of it (both bytes)
    std::uint16_t X = 0;
    std::uint16_t S = 0;
    void Set(const std::uint8_t bytes[16]);
    void Get(std::uint8_t bytes[16]) const;
    // One PC1 step: the key-stream byte.
    std::uint8_t Stream();
    void Update(std::uint8_t plain) { Mask ^= static_cast<std::uint16_t>(plain * 0x0101u); }
  };

  void ResetCheck();
  // Both keys := the hash of the machine material (obscuring passwords).
  void SetMachineKeys();

  TKey key1_;
  TKey key2_;
  std::uint8_t check_[16] = {};
  int checkPos_ = 0;
  std::uint8_t pool_[32] = {};
  int poolPos_ = 0;
  std::uint8_t machine_[16] = {};
};

// The program's instance, made on first use.
TEncryptionManager& GetEncryptionManager();

// The written or opened file of an encrypted document checks with the password: the header
// opened, everything up to the last 16 bytes decrypted, the check value compared in constant
// time. A failed read asks "Error reading file "%s"." (Retry, Cancel). progress: show "CRC
// check ..." through the load services.
bool VerifyEncryptedFile(int fd, const AnsiString& fileName, const AnsiString& obscuredPassword, bool progress);

// The container of a memory block decrypted with the password into rtf (the header, the text
// and the check block, in place of the encrypted ones): false when it is too short, lacks the
// signature or fails the check.
bool DecryptContainer(const std::uint8_t* data, std::size_t size, const AnsiString& password, AnsiString& out);

// What the encrypted documents need of the user interface. The defaults cancel.
class IPasswordServices {
 public:
  virtual ~IPasswordServices() = default;
  // The "Specify Password" dialog: true with the password on OK.
  virtual bool AskOpeningPassword(AnsiString& /*password*/) { return false; }
  // The password dialog for saving an encrypted document: true with the password on OK.
  virtual bool AskSavingPassword(AnsiString& /*password*/) { return false; }
  // The dispatcher's remembered password of this very file (obscured), if any.
  virtual bool CachedPassword(const AnsiString& /*fileName*/, AnsiString& /*obscured*/) { return false; }
  // A password the running program holds for reuse (obscured), if any.
  virtual bool ReusablePassword(AnsiString& /*obscured*/) { return false; }
};
inline platform::TServiceSlot<IPasswordServices> PasswordServicesSlot{"password services", platform::PlainService};
inline IPasswordServices& PasswordServices() { return PasswordServicesSlot.Get(); }

// Asks for the document's password until the file checks with it (the document's Password
// holds it obscured afterwards), then opens the header in the input's buffer. False when the
// user gives up.
bool AskDocumentPassword(TDocLoadContext& context);

// The reader of dfEncrypted: the password, then the RTF reader over the decrypted text.
bool ReadEncrypted(TDocLoadContext& context);

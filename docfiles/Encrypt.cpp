// Encrypted documents: the cipher, the hash, headers, the check and the reader.
#include "docfiles/Encrypt.h"

#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <vector>

#include "docfiles/DocSave.h"
#include "docfiles/FormatDetect.h"
#include "docfiles/RtfReader.h"
#include "foundation/MessageBox.h"
#include "foundation/Options.h"

// Encrypts and decrypts document containers made of a header with two random keys, the body and an
// encrypted check value. A password is hashed into a key that opens the header; the keys found
// there drive two chained stream ciphers over the body, while the plain bytes are folded into a
// 16-byte check. One shared manager holds the cipher state and the running check, so a header has
// to be created or opened first, the body must then pass through in order, and the check value is
// taken last. Hiding a password in memory uses the same state, so revealing one has to come before
// the header step. Loading verifies a file in one pass and decrypts it again while the RTF reader
// runs.
const std::uint8_t BuiltInHashKey[16] = {0x51, 0x73, 0xA2, 0xC9, 0x4E, 0x0B, 0x7D, 0x16,
                                         0xE8, 0xF3, 0x24, 0x9B, 0x60, 0xAD, 0x1C, 0x57};

namespace {

// Fills the bytes from the system's random source; false when it gives none.
bool SystemRandom(std::uint8_t* out, std::size_t count) {
  // Bytes already obtained stay in place: if getrandom stops early, the device read below carries
  // on from got and fills just the rest.
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::getrandom(out + got, count - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
      continue;
    }
    // A signal may interrupt the call before it delivers anything; that is no reason to leave this
    // source.
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  if (got == count) return true;
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  while (got < count) {
    const ssize_t n = ::read(fd, out + got, count - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return got == count;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Collects the differences of all the bytes and has no early exit, so the running time does not
// tell where the first mismatch lies. The volatile accumulator keeps the loop from being
// shortened.
bool EqualInConstantTime(const std::uint8_t* a, const std::uint8_t* b, std::size_t count) {
  volatile std::uint8_t diff = 0;
  for (std::size_t i = 0; i < count; ++i) diff = static_cast<std::uint8_t>(diff | (a[i] ^ b[i]));
  return diff == 0;
}

void WipeBytes(void* p, std::size_t count) {
  // explicit_bzero is used because a plain memset of memory that is not read again may be
  // optimised away.
  if (count > 0) ::explicit_bzero(p, count);
}

// Reads count bytes at the offset, asking Retry or Cancel on a failure.
bool ReadFully(int fd, std::uint8_t* out, std::size_t count, std::int64_t offset, const AnsiString& fileName) {
  // Each Retry starts again with got at 0. pread takes its own offset, so neither a retry nor the
  // check as a whole moves the file position that other readers of the descriptor use.
  for (;;) {
    std::size_t got = 0;
    bool failed = false;
    while (got < count) {
      const ssize_t n = ::pread(fd, out + got, count - got, static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
      if (n > 0) {
        got += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        // End of file counts as a failure too: the caller asked for exactly count bytes, and a
        // short block would put the cipher out of step.
        failed = true;
        break;
      }
    }
    if (!failed) return true;
    if (ShowMessageBox(FormatDocMessage("Error reading file \"%s\".", fileName), mkError, mbsRetryCancel) != mrRetry)
      return false;
  }
}

// PasswordKey takes a plain function pointer without a context argument, so this adapter looks up
// the services itself.
void StepInitProgress(int round) { SaveServices().StepProgress(round); }

}  // namespace

// ---------------------------------------------------------------------------------------------

void WipeText(AnsiString& text) {
  // The wipe has to come before clear, which drops the size the wipe needs.
  WipeBytes(text.data(), text.size());
  text.clear();
}

void TRevealedText::Wipe() { WipeText(text_); }

// Loads the words high byte first, so bytes 0x51, 0x73 become 0x5173, and clears Mask, X and S.
// The same 16 bytes therefore start the same key stream whatever the key was used for before.
void TEncryptionManager::TKey::Set(const std::uint8_t bytes[16]) {
  for (int i = 0; i < 8; ++i)
    Words[i] = static_cast<std::uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
  Mask = 0;
  X = S = 0;
}

// Returns the words with Mask folded in, as Stream sees them. The chain values X and S are not
// part of the result.
void TEncryptionManager::TKey::Get(std::uint8_t bytes[16]) const {
  for (int i = 0; i < 8; ++i) {
    const std::uint16_t w = Words[i] ^ Mask;
    bytes[2 * i] = static_cast<std::uint8_t>(w >> 8);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(w & 0xFF);
  }
}

std::uint8_t TEncryptionManager::TKey::Stream() {
  // The eight rounds of one step: each round's word is the previous round's word (after its
  // update) XOR the next key word; X and S carry from round to round. All of it is modulo
  // 65,536: only the low 16 bits of any intermediate value matter, so the values are cut once,
  // at the end, and X's chain holds one multiplication and one addition a round.
  const std::uint32_t mask = Mask;
  // Words and Mask are only read here; X and S are what one call hands on to the next.
  std::uint32_t x = X;
  std::uint32_t s = S;
  std::uint32_t w = 0;
  std::uint32_t t = 0;
  // Example for round 0 with X and S at 0 and a masked word of 1: w = 1, sw = 346, x = 346, s =
  // 346, then w = 20022, and t becomes 20022 ^ 346 = 20332 (0x4F6C).
  auto round = [&](std::uint32_t i) {
    w ^= Words[i] ^ mask;
    const std::uint32_t sw = 346u * w;
    x = x * 20021u + (i * 20021u + sw + s);
    s = sw;
    w = 20021u * w + 1u;
    t ^= w ^ x;
  };
  // The comma operator runs the rounds strictly left to right, which the carried w, x and s depend
  // on.
  round(0), round(1), round(2), round(3), round(4), round(5), round(6), round(7);
  X = static_cast<std::uint16_t>(x);
  S = static_cast<std::uint16_t>(s);
  t &= 0xFFFFu;
  // Folds both halves of the 16-bit result into one byte: 0x4F6C gives 0x4F ^ 0x6C = 0x23.
  return static_cast<std::uint8_t>((t >> 8) ^ (t & 0xFFu));
}

// The machine_ bytes are drawn once per manager, and GetEncryptionManager keeps one for the
// process, so obscured text has to be revealed in the run that made it.
TEncryptionManager::TEncryptionManager() {
  if (!SystemRandom(machine_, sizeof machine_)) {
    // No random source: the time still makes obscured passwords differ between runs.
    const std::time_t now = std::time(nullptr);
    std::memcpy(machine_, &now, std::min(sizeof now, sizeof machine_));
  }
}

// XOR mixes the value into what the slot already holds, and the position wraps from 31 to 0.
void TEncryptionManager::AddEntropy(std::uint8_t value) {
  pool_[poolPos_] ^= value;
  poolPos_ = (poolPos_ + 1) & 31;
}

// The built-in key is stored first, so each early return leaves a complete key in out. The
// configured key replaces it only after all 32 hex digits have parsed; "A2" gives 10 * 16 + 2 =
// 162. Since every hash starts from this key, a document opens only under the hash key it was
// written with.
void TEncryptionManager::CurrentHashKey(std::uint8_t out[16]) {
  std::memcpy(out, BuiltInHashKey, 16);
  const TOptions* options = Options();
  if (options == nullptr) return;
  const AnsiString& text = options->LoadSave.EncHashKey;
  if (text.size() != 32) return;
  std::uint8_t key[16];
  for (int i = 0; i < 16; ++i) {
    const int high = HexValue(text[2 * i]);
    const int low = HexValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return;
    key[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  std::memcpy(out, key, 16);
}

// Borrows key1_ and puts it back at the end, so a hash can be taken in the middle of a stream
// without disturbing it; CheckValue relies on this. The result is copied out last, so out may
// overlap data.
void TEncryptionManager::Hash(const std::uint8_t* data, std::size_t count, std::uint8_t out[16]) {
  const TKey saved = key1_;
  std::uint8_t start[16];
  CurrentHashKey(start);
  key1_.Set(start);
  std::uint8_t h[16] = {};
  int c = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // The stream byte is taken before the data byte updates the key, so a byte influences only the
    // slots written after it.
    h[c] = key1_.Stream();
    key1_.Update(data[i]);
    c = (c + 1) & 15;
  }
  // Ten more passes over the 16 slots feed the old contents back into the key, so late input bytes
  // reach the whole result. An empty input goes through this loop as well and still yields a
  // value.
  for (int i = 0; i < 160; ++i) {
    const std::uint8_t t = h[c];
    h[c] = key1_.Stream();
    key1_.Update(t);
    c = (c + 1) & 15;
  }
  key1_ = saved;
  std::memcpy(out, h, 16);
  WipeBytes(h, sizeof h);
}

// Hashes the password once and then the result 2048 times, which makes each password tried cost
// that much work. The step callback receives 1 to 2048, matching the range CreateHeader gives the
// progress display.
void TEncryptionManager::PasswordKey(const AnsiString& password, std::uint8_t out[16], void (*step)(int)) {
  std::uint8_t p[16];
  Hash(reinterpret_cast<const std::uint8_t*>(password.data()), password.size(), p);
  for (int round = 0; round < 2048; ++round) {
    std::uint8_t next[16];
    Hash(p, 16, next);
    std::memcpy(p, next, 16);
    if (step != nullptr) step(round + 1);
  }
  std::memcpy(out, p, 16);
  WipeBytes(p, sizeof p);
}

// Both stages byte by byte: each stage still sees the bytes in order, and the two key chains,
// independent of each other, overlap in the processor. The state is worked on in locals, which
// the stores into the buffer cannot alias.
void TEncryptionManager::Encrypt(std::uint8_t* buffer, std::size_t count) {
  TKey k1 = key1_;
  TKey k2 = key2_;
  std::uint8_t check[16];
  std::memcpy(check, check_, 16);
  unsigned pos = static_cast<unsigned>(checkPos_);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t p = buffer[i];
    // The check takes the plain byte, before masking; byte i of the stream lands in slot i mod 16.
    check[pos] ^= p;
    pos = (pos + 1) & 15;
    const auto q = static_cast<std::uint8_t>(p ^ k1.Stream());
    k1.Update(p);
    buffer[i] = static_cast<std::uint8_t>(q ^ k2.Stream());
    k2.Update(q);
  }
  key1_ = k1;
  key2_ = k2;
  std::memcpy(check_, check, 16);
  checkPos_ = static_cast<int>(pos);
}

// Undoes the stages in reverse order: 0x52 ^ 0x03 gives q = 0x51, and 0x51 ^ 0x10 gives 0x41. Each
// key must be updated with the same byte as in Encrypt, q for key2_ and p for key1_, or all later
// bytes come out wrong.
void TEncryptionManager::Decrypt(std::uint8_t* buffer, std::size_t count) {
  TKey k1 = key1_;
  TKey k2 = key2_;
  std::uint8_t check[16];
  std::memcpy(check, check_, 16);
  unsigned pos = static_cast<unsigned>(checkPos_);
  for (std::size_t i = 0; i < count; ++i) {
    const auto q = static_cast<std::uint8_t>(buffer[i] ^ k2.Stream());
    k2.Update(q);
    const auto p = static_cast<std::uint8_t>(q ^ k1.Stream());
    buffer[i] = p;
    check[pos] ^= p;
    pos = (pos + 1) & 15;
    k1.Update(p);
  }
  key1_ = k1;
  key2_ = k2;
  std::memcpy(check_, check, 16);
  checkPos_ = static_cast<int>(pos);
}

void TEncryptionManager::ResetCheck() {
  std::memset(check_, 0, sizeof check_);
  checkPos_ = 0;
}

// Lays out 10 signature bytes and then the 32 key bytes, encrypted under the password key. On
// success the manager is keyed for the body, so the next Encrypt call must be given the first body
// byte. Without random bytes it returns false and leaves the header untouched.
bool TEncryptionManager::CreateHeader(std::uint8_t header[42], const AnsiString& password, bool showProgress) {
  std::uint8_t keys[32];
  if (!SystemRandom(keys, sizeof keys)) return false;
  std::memcpy(header, EncryptedSignature, EncryptedSignatureLength);
  std::memcpy(header + 10, keys, 32);
  std::uint8_t p[16];
  if (showProgress) SaveServices().BeginProgress("Initializing encryption ...", 2048);
  PasswordKey(password, p, showProgress ? StepInitProgress : nullptr);
  if (showProgress) SaveServices().EndProgress(true);
  key1_.Set(p);
  key2_.Set(p);
  // The second call continues the stream of the first, so OpenHeader has to decrypt the two halves
  // in the same order.
  Encrypt(header + 10, 16);
  Encrypt(header + 26, 16);
  key1_.Set(keys);
  key2_.Set(keys + 16);
  // Encrypting the header keys went into the running check, which must cover the body alone.
  ResetCheck();
  WipeBytes(keys, sizeof keys);
  WipeBytes(p, sizeof p);
  return true;
}

// Cannot tell whether the password is right: a wrong one simply gives other keys, and only the
// check value at the end of the body shows it. It works on a copy, so the header bytes stay as
// they were.
void TEncryptionManager::OpenHeader(const std::uint8_t header[42], const AnsiString& password) {
  std::uint8_t p[16];
  PasswordKey(password, p);
  key1_.Set(p);
  key2_.Set(p);
  std::uint8_t keys[32];
  std::memcpy(keys, header + 10, 32);
  Decrypt(keys, 16);
  Decrypt(keys + 16, 16);
  key1_.Set(keys);
  key2_.Set(keys + 16);
  ResetCheck();
  WipeBytes(keys, sizeof keys);
  WipeBytes(p, sizeof p);
}

void TEncryptionManager::CheckValue(std::uint8_t out[16]) { Hash(check_, sizeof check_, out); }

// Replaces both cipher keys, so obscuring or revealing a text ends any document stream in
// progress. A header must be created or opened afterwards, which also resets the check that the
// text was folded into.
void TEncryptionManager::SetMachineKeys() {
  std::uint8_t k[16];
  Hash(machine_, sizeof machine_, k);
  key1_.Set(k);
  key2_.Set(k);
  WipeBytes(k, sizeof k);
}

AnsiString TEncryptionManager::ObscureText(const AnsiString& text) {
  SetMachineKeys();
  AnsiString out = text;
  Encrypt(reinterpret_cast<std::uint8_t*>(out.data()), out.size());
  return out;
}

AnsiString TEncryptionManager::RevealText(const AnsiString& text) {
  SetMachineKeys();
  AnsiString out = text;
  Decrypt(reinterpret_cast<std::uint8_t*>(out.data()), out.size());
  return out;
}

TEncryptionManager& GetEncryptionManager() {
  static TEncryptionManager manager;
  return manager;
}

// ---------------------------------------------------------------------------------------------
// Checking a file

bool VerifyEncryptedFile(int fd, const AnsiString& fileName, const AnsiString& obscuredPassword, bool progress) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size < EncryptedMinimumSize) return false;
  const std::int64_t size = static_cast<std::int64_t>(st.st_size);
  ILoadServices& services = LoadServices();
  if (progress) services.BeginProgress("CRC check ...", size);
  bool ok = false;
  TEncryptionManager& m = GetEncryptionManager();
  std::uint8_t stored[16];
  std::vector<std::uint8_t> block(16384);
  if (ReadFully(fd, stored, 16, size - 16, fileName)) {
    const std::int64_t end = size - 16;
    std::int64_t offset = 0;
    bool failed = false;
    while (offset < end) {
      // A file of 20000 bytes has end = 19984 and is read as blocks of 16384 and 3600 bytes.
      const std::size_t count = static_cast<std::size_t>(std::min<std::int64_t>(16384, end - offset));
      if (!ReadFully(fd, block.data(), count, offset, fileName)) {
        failed = true;
        break;
      }
      // The password is revealed just before the header is opened, because revealing replaces the
      // keys. The first block must hold the complete header, whose bytes are not part of the
      // encrypted body.
      if (offset == 0) {
        TRevealedText password(m.RevealText(obscuredPassword));
        m.OpenHeader(block.data(), password.Text());
        m.Decrypt(block.data() + EncryptedHeaderSize, count - EncryptedHeaderSize);
      } else {
        m.Decrypt(block.data(), count);
      }
      offset += static_cast<std::int64_t>(count);
      if (progress) services.StepProgress(offset);
    }
    if (!failed) {
      std::uint8_t expected[16];
      // The expected value has to be taken before the stored one is decrypted, since Decrypt folds
      // its output into the running check. The stored value continues the body's key stream.
      m.CheckValue(expected);
      m.Decrypt(stored, 16);
      ok = EqualInConstantTime(stored, expected, 16);
    }
  }
  WipeBytes(block.data(), block.size());
  if (progress) services.EndProgress(ok);
  return ok;
}

// On success out has the full size of the container: the header as it was, the plain body and the
// decrypted check value. On failure it is empty. Since out is cleared first, data must not point
// into it.
bool DecryptContainer(const std::uint8_t* data, std::size_t size, const AnsiString& password, AnsiString& out) {
  out.clear();
  if (data == nullptr || size < static_cast<std::size_t>(EncryptedMinimumSize) ||
      !HasEncryptedSignature(data, size, static_cast<std::int64_t>(size)))
    return false;
  TEncryptionManager& m = GetEncryptionManager();
  out.assign(reinterpret_cast<const char*>(data), size);
  auto* bytes = reinterpret_cast<std::uint8_t*>(out.data());
  m.OpenHeader(bytes, password);
  m.Decrypt(bytes + EncryptedHeaderSize, size - EncryptedHeaderSize - EncryptedCheckSize);
  std::uint8_t expected[16];
  m.CheckValue(expected);
  m.Decrypt(bytes + size - EncryptedCheckSize, EncryptedCheckSize);
  if (EqualInConstantTime(bytes + size - EncryptedCheckSize, expected, 16)) return true;
  WipeText(out);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Opening

bool AskDocumentPassword(TDocLoadContext& context) {
  TDoc& doc = context.Doc;
  IPasswordServices& passwords = PasswordServices();
  TEncryptionManager& m = GetEncryptionManager();
  bool remembered = false;
  if (doc.Password.empty()) {
    AnsiString obscured;
    const TOptions* options = Options();
    if (passwords.CachedPassword(context.Options.FileName, obscured) ||
        (options != nullptr && (options->LoadSave.ReuseEncPass & 1) != 0 && passwords.ReusablePassword(obscured))) {
      doc.Password = obscured;
      remembered = true;
    }
  }
  ILoadServices& services = LoadServices();
  const bool progress = !services.ProgressSuppressed();
  for (;;) {
    if (doc.Password.empty()) {
      TRevealedText typed;
      if (!passwords.AskOpeningPassword(typed.Text())) return false;
      doc.Password = m.ObscureText(typed.Text());
    }
    // The check shows its own progress, so the loading display is closed before it and started
    // again after it.
    if (progress) services.EndProgress(false);
    const bool verified = VerifyEncryptedFile(doc.FileHandle, context.Options.FileName, doc.Password, progress);
    if (progress)
      services.BeginProgress(FormatDocMessage("Loading document \"%s\" ...", context.Options.FileName),
                             context.Input.FileSize);
    if (verified) break;
    // A remembered password that fails is dropped without a message, and the next round asks the
    // user. The question appears only for a password typed here or already set in the document.
    if (!remembered &&
        ShowMessageBox("Incorrect password. Would you like to try opening this encrypted document with another "
                       "password?",
                       mkConfirmation, mbsYesNo) != mrYes) {
      WipeText(doc.Password);
      return false;
    }
    WipeText(doc.Password);
    remembered = false;
  }
  return true;
}

bool ReadEncrypted(TDocLoadContext& context) {
  TDoc& doc = context.Doc;
  TEncryptionManager& m = GetEncryptionManager();
  TDocInput& in = context.Input;
  if (context.IsMemorySource()) {
    // A memory block is checked and decrypted whole, then read as it lies.
    TRevealedText password(m.RevealText(doc.Password));
    TRevealedText plain;
    if (!DecryptContainer(static_cast<const std::uint8_t*>(context.Options.Buffer),
                          static_cast<std::size_t>(std::max(context.Options.Size, 0)), password.Text(), plain.Text()))
      return false;
    // The reader works on context.Input, so the input is pointed at the decrypted block for the
    // call and then put back for the caller.
    TDocInput saved = in;
    in.OpenMemory(plain.Text().data(), plain.Text().size());
    const bool read = ReadRtf(context);
    in = saved;
    return read;
  }
  if (!AskDocumentPassword(context)) return false;
  // The first buffer is filled before the hook below is set, so its body bytes are decrypted by
  // hand. That needs the buffer to start at file offset 0 and to hold the whole header.
  in.FillReadBuffer();
  std::uint8_t* buffer = in.WritableBuffer();
  if (buffer == nullptr || in.FileOffset != 0 || in.Limit < EncryptedHeaderSize) return false;
  {
    TRevealedText password(m.RevealText(doc.Password));
    m.OpenHeader(buffer, password.Text());
  }
  m.Decrypt(buffer + EncryptedHeaderSize, in.Limit - EncryptedHeaderSize);
  // Later bytes are decrypted as they are read. The key stream has no positions to seek to, so
  // they must arrive in file order and once each. The check value is not compared here;
  // AskDocumentPassword has already done that.
  in.OnDataRead = [&m](TDocInput& input, std::size_t start, std::size_t count) {
    if (std::uint8_t* b = input.WritableBuffer()) m.Decrypt(b + start, count);
  };
  bool read = false;
  try {
    read = ReadRtf(context);
  } catch (...) {
    // The hook is removed on both ways out, so later reads through this input are not run through
    // the cipher.
    in.OnDataRead = nullptr;
    throw;
  }
  in.OnDataRead = nullptr;
  return read;
}

// ---------------------------------------------------------------------------------------------
// The save services' encryption

bool ISaveServices::CanEncrypt() { return true; }

// Starts an encrypted save: the body then goes through Encrypt in output order, CheckBlock
// follows, and its 16 bytes are encrypted last, as the readers expect. The password is revealed
// before CreateHeader because revealing would overwrite the new keys.
bool ISaveServices::BuildEncryptedHeader(TDoc& doc, std::uint8_t* header42) {
  if (doc.Password.empty()) return false;
  TEncryptionManager& m = GetEncryptionManager();
  TRevealedText password(m.RevealText(doc.Password));
  return m.CreateHeader(header42, password.Text(), !BatchConversion());
}

void ISaveServices::Encrypt(std::uint8_t* bytes, std::int32_t count) {
  // A negative count would turn into a huge size_t in the cast.
  if (count > 0) GetEncryptionManager().Encrypt(bytes, static_cast<std::size_t>(count));
}

void ISaveServices::CheckBlock(std::uint8_t* block16) { GetEncryptionManager().CheckValue(block16); }

bool ISaveServices::VerifyEncryptedFile(TDoc& doc, int fd) {
  // The leading :: selects the free function; without it the name would refer to this member.
  return ::VerifyEncryptedFile(fd, doc.FileName, doc.Password, !BatchConversion());
}

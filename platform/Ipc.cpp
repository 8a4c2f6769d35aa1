/*
 * Encodes and decodes the hand-over messages and answers, and supplies the channel that finds no
 * instance. PutU32 and GetU32 fix the byte order for both directions. THandOverReader gathers the
 * five header bytes first, checks them, then collects the name, over as many Feed calls as the
 * data needs.
 */
#include "platform/Ipc.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

void PutU32(AnsiString& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t GetU32(const char* p) {
  std::uint32_t v = 0;
  // The cast to unsigned char stops bytes from 0x80 up being sign-extended into the higher bits.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

class TNoInstances final : public IInstanceChannel {
 public:
  std::vector<AnsiString> ListInstances() override { return {}; }
  TSendOutcome Send(const AnsiString&, std::uint8_t, const AnsiString&, int, std::int32_t&) override {
    return TSendOutcome::Gone;
  }
  bool IsAlive(const AnsiString&, int) override { return false; }
};

}  // namespace

AnsiString EncodeHandOverMessage(std::uint8_t code, const AnsiString& name) {
  AnsiString out;
  out.reserve(HandOverHeaderSize + name.size());
  out += static_cast<char>(code);
  PutU32(out, static_cast<std::uint32_t>(name.size()));
  out += name;
  return out;
}

AnsiString EncodeHandOverAnswer(std::int32_t answer) {
  AnsiString out;
  PutU32(out, static_cast<std::uint32_t>(answer));
  return out;
}

bool DecodeHandOverAnswer(const AnsiString& bytes, std::int32_t& answer) {
  if (bytes.size() != HandOverAnswerSize) return false;
  answer = static_cast<std::int32_t>(GetU32(bytes.data()));
  return true;
}

void THandOverReader::Reset() { *this = THandOverReader(); }

THandOverReader::TState THandOverReader::Feed(const char* data, std::size_t size, std::size_t* taken) {
  std::size_t used = 0;
  // Once Complete or Error is reached nothing more is taken until Reset, so the bytes of a
  // following message stay with the caller.
  while (State_ == TState::NeedMore && used < size) {
    if (HeaderFilled_ < HandOverHeaderSize) {
      const std::size_t n = std::min(HandOverHeaderSize - HeaderFilled_, size - used);
      std::memcpy(Header_ + HeaderFilled_, data + used, n);
      HeaderFilled_ += n;
      used += n;
      if (HeaderFilled_ < HandOverHeaderSize) break;
      Code_ = static_cast<std::uint8_t>(Header_[0]);
      Length_ = GetU32(Header_ + 1);
      // Checked before the reserve below, so a bad length cannot cause a large allocation.
      if (Code_ >= HandOverCodeCount || Length_ > MaxHandOverNameLength) {
        State_ = TState::Error;
        break;
      }
      Name_.reserve(Length_);
    } else {
      const std::size_t n = std::min<std::size_t>(Length_ - Name_.size(), size - used);
      Name_.append(data + used, n);
      used += n;
    }
    // Tested right after the header too, because an empty name is complete at once: code 0 with
    // length 0 ends after 5 bytes.
    if (HeaderFilled_ == HandOverHeaderSize && Name_.size() == Length_) State_ = TState::Complete;
  }
  if (taken != nullptr) *taken = used;
  return State_;
}

IInstanceChannel& NoInstancesChannel() {
  static TNoInstances none;
  return none;
}

}  // namespace platform

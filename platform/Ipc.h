// The hand-over between instances of the program: a new process hands its documents to one
// that is already running. Every instance listens on a local socket of its own in the user's
// private runtime folder (PrivateRuntimeFolder); the folder is closed to other users and both
// ends also check the peer's user id.
//
// A message is one byte of code, the length of the name as 4 bytes (little-endian) and the
// name in UTF-8; the receiver answers every message with a 32-bit value (little-endian). This
// header holds the wire format, the receiver's handler interface and the sender's channel;
// platform/qt implements the server and the channel on local sockets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

namespace platform {

enum THandOverCode : std::uint8_t {
  hocRestore = 0,           // restore the application and bring it to the front
  hocCanTakeDocuments = 1,  // answer non-zero (low byte) when documents can be taken now
  hocOpen = 2,              // open the document named
  hocPrint = 3,             // print the document named
  hocIsMinimised = 4,       // answer 1 when the application is minimised
  hocMinimise = 5,          // minimise the application
};
inline constexpr std::uint8_t HandOverCodeCount = 6;

// The longest name a message may carry, in bytes.
inline constexpr std::size_t MaxHandOverNameLength = 65536;
inline constexpr std::size_t HandOverHeaderSize = 5;
inline constexpr std::size_t HandOverAnswerSize = 4;

AnsiString EncodeHandOverMessage(std::uint8_t code, const AnsiString& name);
AnsiString EncodeHandOverAnswer(std::int32_t answer);
// False unless Bytes holds exactly one answer.
bool DecodeHandOverAnswer(const AnsiString& bytes, std::int32_t& answer);

// Collects the bytes of one message as they arrive. A code above 5 or a length above the
// limit is an error at once, before the name is read.
class THandOverReader {
 public:
  enum class TState { NeedMore, Complete, Error };

  // Takes bytes; stops taking at the end of the message (Taken says how many were used).
  TState Feed(const char* data, std::size_t size, std::size_t* taken = nullptr);
  TState State() const { return State_; }
  std::uint8_t Code() const { return Code_; }
  const AnsiString& Name() const { return Name_; }
  void Reset();

 private:
  TState State_ = TState::NeedMore;
  char Header_[HandOverHeaderSize] = {};
  std::size_t HeaderFilled_ = 0;
  std::uint32_t Length_ = 0;
  std::uint8_t Code_ = 0;
  AnsiString Name_;
};

// The running instance's side: its main window answers the messages.
class IHandOverHandler {
 public:
  virtual ~IHandOverHandler() = default;
  virtual std::int32_t HandleHandOver(std::uint8_t code, const AnsiString& name) = 0;
};

// The sending side.
enum class TSendOutcome {
  Answered,
  NoAnswer,  // connected, but the answer did not come in time or was damaged
  Gone,      // nobody listens there (a dead instance's socket, which is removed) or not ours
};

class IInstanceChannel {
 public:
  virtual ~IInstanceChannel() = default;
  // The addresses of the other instances that may be running, in a fixed order; this
  // instance's own server is never among them.
  virtual std::vector<AnsiString> ListInstances() = 0;
  // Sends one message and waits at most TimeoutMs for its answer.
  virtual TSendOutcome Send(const AnsiString& instance, std::uint8_t code, const AnsiString& name,
                            int timeoutMs, std::int32_t& answer) = 0;
  // Whether an instance of this user listens at the address; a dead one's socket is removed.
  virtual bool IsAlive(const AnsiString& instance, int timeoutMs) = 0;
};

// The channel used until one is registered: no other instance is ever found.
IInstanceChannel& NoInstancesChannel();
// The registered channel (not owned).
inline TServiceSlot<IInstanceChannel> InstanceChannelSlot{"instance channel", &NoInstancesChannel};
inline IInstanceChannel& InstanceChannel() { return InstanceChannelSlot.Get(); }

}  // namespace platform

// The hand-over between instances on local sockets: the running instance's server and the
// new process's channel to it (the wire format and interfaces are in platform/Ipc.h).
//
// Each instance listens on "instance-<pid>" in the user's private runtime folder. Both ends
// take the peer's user id from the socket (SO_PEERCRED): another user's peer gets no answer,
// and a sender talks only to a server of its own user.
#pragma once

#include <QObject>

#include "platform/Ipc.h"

class QLocalServer;
class QLocalSocket;

namespace platform {

// The user id of the process at the other end of a connected local socket; -1 when unknown.
long PeerUserId(int socketDescriptor);

class THandOverServer final : public QObject {
  Q_OBJECT

 public:
  explicit THandOverServer(IHandOverHandler& handler, QObject* parent = nullptr);
  ~THandOverServer() override;

  // Starts listening in the runtime folder (or at Address); false when that fails. A stale
  // socket of a dead process with the same name is replaced.
  bool Listen();
  bool Listen(const AnsiString& address, bool worldAccess = false);
  void Close();
  const AnsiString& Address() const { return Address_; }

  // How long a peer may take to send its message before it is dropped.
  void SetPeerTimeoutMs(int ms) { PeerTimeoutMs_ = ms; }

 private:
  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);

  IHandOverHandler& Handler_;
  QLocalServer* Server_ = nullptr;
  AnsiString Address_;
  int PeerTimeoutMs_ = 5000;
};

// The sender's channel: lists the instances in the runtime folder and talks to them with
// blocking calls bounded by the time-out.
class TLocalSocketChannel final : public IInstanceChannel {
 public:
  // Folder: where the instances listen; empty for the runtime folder. Own: this process's
  // own server, never listed.
  explicit TLocalSocketChannel(AnsiString folder = AnsiString(), AnsiString own = AnsiString());

  std::vector<AnsiString> ListInstances() override;
  TSendOutcome Send(const AnsiString& instance, std::uint8_t code, const AnsiString& name, int timeoutMs,
                    std::int32_t& answer) override;
  bool IsAlive(const AnsiString& instance, int timeoutMs) override;

 private:
  AnsiString Folder() const;
  AnsiString Folder_;
  AnsiString Own_;
};

}  // namespace platform

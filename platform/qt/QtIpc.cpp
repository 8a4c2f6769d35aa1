#include "platform/qt/QtIpc.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include "platform/Shell.h"

namespace platform {

namespace {

constexpr const char* InstancePrefix = "instance-";

QString ToQString(const AnsiString& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

bool IsOurSocket(const AnsiString& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid();
}

int Remaining(const QDeadlineTimer& deadline) {
  return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

// What the server keeps of one connection.
struct TConnection {
  THandOverReader Reader;
  bool Answered = false;
};

// Connects to an instance of this user; Gone when nobody of ours listens there (a dead
// instance's socket is removed on the way).
TSendOutcome Connect(QLocalSocket& socket, const AnsiString& instance, const QDeadlineTimer& deadline) {
  socket.connectToServer(ToQString(instance));
  if (!socket.waitForConnected(Remaining(deadline))) {
    const auto error = socket.error();
    if (error == QLocalSocket::ConnectionRefusedError) {
      if (IsOurSocket(instance)) ::unlink(instance.c_str());
      return TSendOutcome::Gone;
    }
    if (error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::SocketAccessError)
      return TSendOutcome::Gone;
    return TSendOutcome::NoAnswer;
  }
  if (PeerUserId(static_cast<int>(socket.socketDescriptor())) != static_cast<long>(::geteuid())) {
    socket.abort();
    return TSendOutcome::Gone;
  }
  return TSendOutcome::Answered;
}

}  // namespace

long PeerUserId(int socketDescriptor) {
  ucred cred {};
  socklen_t length = sizeof cred;
  if (socketDescriptor < 0 || ::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
    return -1;
  return static_cast<long>(cred.uid);
}

// --- Server ---

THandOverServer::THandOverServer(IHandOverHandler& handler, QObject* parent) : QObject(parent), Handler_(handler) {}

THandOverServer::~THandOverServer() { Close(); }

bool THandOverServer::Listen() {
  const AnsiString folder = PrivateRuntimeFolder();
  if (folder.empty()) return false;
  return Listen(folder + "/" + InstancePrefix + std::to_string(::getpid()));
}

bool THandOverServer::Listen(const AnsiString& address, bool worldAccess) {
  Close();
  struct stat st {};
  if (::lstat(address.c_str(), &st) == 0) {
    if (!IsOurSocket(address)) return false;  // not ours to replace
    ::unlink(address.c_str());                 // left by a dead process with our number
  }
  Server_ = new QLocalServer(this);
  Server_->setSocketOptions(worldAccess ? QLocalServer::WorldAccessOption : QLocalServer::UserAccessOption);
  if (!Server_->listen(ToQString(address))) {
    delete Server_;
    Server_ = nullptr;
    return false;
  }
  connect(Server_, &QLocalServer::newConnection, this, &THandOverServer::OnNewConnection);
  Address_ = address;
  return true;
}

void THandOverServer::Close() {
  if (Server_ == nullptr) return;
  Server_->close();  // removes the socket file
  delete Server_;
  Server_ = nullptr;
  Address_.clear();
}

void THandOverServer::OnNewConnection() {
  while (Server_ != nullptr && Server_->hasPendingConnections()) {
    QLocalSocket* socket = Server_->nextPendingConnection();
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (PeerUserId(static_cast<int>(socket->socketDescriptor())) != static_cast<long>(::geteuid())) {
      socket->abort();  // another user's process: no answer
      socket->deleteLater();
      continue;
    }
    auto state = std::make_shared<TConnection>();
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, socket, [socket] {
      socket->abort();  // half a message or nothing in time
      socket->deleteLater();
    });
    timer->start(PeerTimeoutMs_);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, state, timer] {
      const QByteArray data = socket->readAll();
      if (state->Answered) return;
      const auto result = state->Reader.Feed(data.constData(), static_cast<std::size_t>(data.size()));
      if (result == THandOverReader::TState::Error) {
        socket->abort();
        socket->deleteLater();
        return;
      }
      if (result != THandOverReader::TState::Complete) return;
      state->Answered = true;
      timer->stop();
      QPointer<QLocalSocket> alive(socket);
      const std::int32_t answer = Handler_.HandleHandOver(state->Reader.Code(), state->Reader.Name());
      if (!alive) return;
      const AnsiString bytes = EncodeHandOverAnswer(answer);
      socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
      socket->flush();
      socket->disconnectFromServer();
    });
  }
}

// --- Channel ---

TLocalSocketChannel::TLocalSocketChannel(AnsiString folder, AnsiString own)
    : Folder_(std::move(folder)), Own_(std::move(own)) {}

AnsiString TLocalSocketChannel::Folder() const { return Folder_.empty() ? PrivateRuntimeFolder() : Folder_; }

std::vector<AnsiString> TLocalSocketChannel::ListInstances() {
  std::vector<AnsiString> list;
  const AnsiString folder = Folder();
  if (!IsPrivateFolder(folder)) return list;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return list;
  while (const dirent* e = ::readdir(dir)) {
    const AnsiString name = e->d_name;
    if (name.compare(0, std::char_traits<char>::length(InstancePrefix), InstancePrefix) != 0) continue;
    const AnsiString path = folder + "/" + name;
    if (path != Own_ && IsOurSocket(path)) list.push_back(path);
  }
  ::closedir(dir);
  std::sort(list.begin(), list.end());
  return list;
}

TSendOutcome TLocalSocketChannel::Send(const AnsiString& instance, std::uint8_t code, const AnsiString& name,
                                       int timeoutMs, std::int32_t& answer) {
  answer = 0;
  if (name.size() > MaxHandOverNameLength) return TSendOutcome::NoAnswer;
  const QDeadlineTimer deadline(timeoutMs);
  QLocalSocket socket;
  const TSendOutcome connected = Connect(socket, instance, deadline);
  if (connected != TSendOutcome::Answered) return connected;

  const AnsiString message = EncodeHandOverMessage(code, name);
  socket.write(message.data(), static_cast<qint64>(message.size()));
  while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(Remaining(deadline))) {
  }
  if (socket.bytesToWrite() > 0) return TSendOutcome::NoAnswer;

  AnsiString got;
  while (got.size() < HandOverAnswerSize) {
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(Remaining(deadline))) break;
    const QByteArray part = socket.read(static_cast<qint64>(HandOverAnswerSize - got.size()));
    if (part.isEmpty() && socket.state() != QLocalSocket::ConnectedState) break;
    got.append(part.constData(), static_cast<std::size_t>(part.size()));
  }
  socket.abort();
  return DecodeHandOverAnswer(got, answer) ? TSendOutcome::Answered : TSendOutcome::NoAnswer;
}

bool TLocalSocketChannel::IsAlive(const AnsiString& instance, int timeoutMs) {
  QLocalSocket socket;
  const bool alive = Connect(socket, instance, QDeadlineTimer(timeoutMs)) == TSendOutcome::Answered;
  if (alive) socket.abort();
  return alive;
}

}  // namespace platform

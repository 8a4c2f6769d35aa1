// A new process of the hand-over tests. With documents on its command line it does what the
// program's start-up does: hand them to a running instance. Exit code 0: handed over; 1: this
// process would start normally.
//   --probe <socket>   connects to one socket itself and asks code 1: exit 0 answered, 2
//                      connected but not answered, 3 cannot connect.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QLocalSocket>

#include "foundation/CommandLine.h"
#include "foundation/HandOver.h"
#include "platform/Ipc.h"
#include "platform/qt/QtIpc.h"

namespace {

int Probe(const char* socketPath) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromUtf8(socketPath));
  if (!socket.waitForConnected(3000)) return 3;
  const AnsiString message = platform::EncodeHandOverMessage(platform::hocCanTakeDocuments, AnsiString());
  socket.write(message.data(), static_cast<qint64>(message.size()));
  socket.waitForBytesWritten(3000);
  QByteArray answer;
  while (answer.size() < 4 && (socket.bytesAvailable() > 0 || socket.waitForReadyRead(3000))) answer += socket.readAll();
  return answer.size() >= 4 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--probe") == 0) return Probe(argv[2]);
  platform::TLocalSocketChannel channel;
  platform::TScopedService registration(platform::InstanceChannelSlot, channel);
  std::vector<AnsiString> params(argv + 1, argv + argc);
  SetCommandLineParams(params);
  ParseCommandLine();
  const bool handed = HandOverToRunningInstance();
  std::printf("%s\n", handed ? "handed over" : "not handed over");
  return handed ? 0 : 1;
}

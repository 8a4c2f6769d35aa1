// The other program of the drag-and-drop test: a small window that writes what is dropped on
// it (each MIME type on a line, then the RTF bytes into a second file) and that drags an RTF
// text with bold and italic words when the left button is pressed and moved on it.
//
//   dndpeer OUTFILE X Y
//
// OUTFILE lists the dropped types with their sizes; OUTFILE.rtf holds the dropped text/rtf. The window (title
// "dndpeer", 300 x 300) stands at X, Y.
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

#include <cstdio>

namespace {

class TPeer : public QWidget {
 public:
  explicit TPeer(QString out) : out_(std::move(out)) {
    setWindowTitle(QStringLiteral("dndpeer"));
    setAcceptDrops(true);
    resize(300, 300);
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (e->source() != nullptr) return;  // only drags of other programs
    e->setDropAction(Qt::CopyAction);
    e->accept();
  }
  void dragMoveEvent(QDragMoveEvent* e) override {
    e->setDropAction(Qt::CopyAction);
    e->accept();
  }
  void dropEvent(QDropEvent* e) override {
    QFile types(out_ + QStringLiteral(".tmp"));
    if (types.open(QIODevice::WriteOnly)) {
      // Each type with the size of its data.
      for (const QString& type : e->mimeData()->formats())
        types.write(type.toUtf8() + ' ' + QByteArray::number(e->mimeData()->data(type).size()) + '\n');
      types.close();
    }
    QFile rtf(out_ + QStringLiteral(".rtf"));
    if (rtf.open(QIODevice::WriteOnly)) rtf.write(e->mimeData()->data(QStringLiteral("text/rtf")));
    rtf.close();
    types.rename(out_);
    e->setDropAction(Qt::CopyAction);
    e->accept();
    std::printf("dropped\n");
    std::fflush(stdout);
  }
  void mousePressEvent(QMouseEvent* e) override { press_ = e->position().toPoint(); }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!(e->buttons() & Qt::LeftButton) || (e->position().toPoint() - press_).manhattanLength() < 8) return;
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"),
                  QByteArrayLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 {\\b peerbold} {\\i peeritalic} "
                                    "peerplain}"));
    data->setText(QStringLiteral("peerbold peeritalic peerplain"));
    // On the heap and left to Qt: on X the target fetches the data after exec returned, and
    // Qt deletes the drag when the target has finished.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    std::printf("dragged %d\n", static_cast<int>(result));
    std::fflush(stdout);
  }

 private:
  QString out_;
  QPoint press_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: dndpeer OUTFILE X Y\n");
    return 64;
  }
  TPeer peer(QString::fromLocal8Bit(argv[1]));
  peer.move(QString::fromLatin1(argv[2]).toInt(), QString::fromLatin1(argv[3]).toInt());
  peer.show();
  return app.exec();
}

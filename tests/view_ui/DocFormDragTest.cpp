// Drag and drop of the document window with other windows and programs, driven by the drag
// events a drop target gets: what a drag of the selection offers, foreign data dropped with the
// drop mark following the pointer, refusals, damaged data, file lists (inserted, or linked with
// Ctrl), and a move between two document windows that one undo in either takes back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDrag>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTest>

#include <string>
#include <vector>

#include "docmanager/PasteOperations.h"
#include "document/Dispatcher.h"
#include "document/HyperlinkOps.h"
#include "document/Paragraph.h"
#include "foundation/Options.h"
#include "foundation/Unicode.h"
#include "platform/Sound.h"
#include "platform/SoundEvents.h"
#include "resources/CommandIds.h"
#include "tests/view_ui/DocWindowFixture.h"
#include "view/Pagination.h"
#include "view/ui/DocForm.h"

namespace {

class DocFormDragTest : public viewuitest::DocWindowFixture {
 protected:
  DocFormDragTest() {
    RegisterPasteBodies(true);
    // The commands a drop runs, as the program's bodies do them.
    formHost.Run = [this](TDocForm& form, int command) {
      Commands.push_back(command);
      CommandMutes.push_back(Sounds.Muted);
      TDoc& doc = *form.Doc;
      if (command == cmPaste) PasteClipboard(doc, false, 0);
      if (command == cmDelete && doc.HasSelection()) {
        TDeleteParams params;
        params.Fragment = &doc.Selection;
        params.Start = doc.Selection.First().Start;
        params.End = doc.Selection.Last().End;
        doc.ExecuteOperation(ocDelete, &params);
      }
    };
  }
  ~DocFormDragTest() override {
    TDocForm::DragExec = Exec;
    RegisterPasteBodies(false);
  }

  static std::string Rtf(const std::string& body) {
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 " + body + "}";
  }
  TDocForm& OpenText(const std::string& name, const std::string& body) {
    TDocForm& form = Open(Write(name, Rtf(body)));
    QApplication::processEvents();
    return form;
  }
  static std::string Text(TDoc& doc) {
    std::string text;
    for (std::int32_t p = 0; p < doc.StoryCounts[stMain]; ++p) {
      WideString par;
      doc.GetParagraphDisplayText(p, par);
      while (!par.empty() && par.back() < u' ') par.pop_back();
      text += WideToUtf8(par) + "\n";
    }
    return text;
  }
  // A point over the character of the main text.
  static QPoint PointAt(TDocForm& form, std::int32_t par, std::int32_t offset) {
    TDoc& doc = *form.Doc;
    const TDocPosition caret = doc.Caret;
    const TCompoundFragment selection = doc.Selection;
    TDocPosition p{par, offset, 0, 0};
    view::LocatePosition(doc, p, false);
    doc.PlaceCaret(p, 4);
    form.RecreateCaret();
    const QPoint at(doc.CaretX - doc.ScrollOrigin.X + form.ViewRect.left + 1,
                    doc.CaretY - doc.ScrollOrigin.Y + form.ViewRect.top + std::max(1, form.CaretShape.Height / 2));
    doc.Selection.Assign(selection);
    doc.Caret = caret;
    return at;
  }
  // Enter, a move and the drop at the point; false when the window refused the drag.
  static bool DropAt(TDocForm& form, const QMimeData& data, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier,
                     Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction, Qt::DropAction* effect = nullptr) {
    QDragEnterEvent enter(at, allowed, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(&form, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, allowed, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(&form, &move);
    QDropEvent drop(QPointF(at), allowed, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(&form, &drop);
    QApplication::processEvents();
    if (effect != nullptr) *effect = drop.dropAction();
    return drop.isAccepted();
  }
  static QMimeData* Mime(const char* type, const std::string& bytes) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(type), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return data;
  }

  // The sound events as played, each with the mute depth of the moment.
  struct TSounds : platform::ISoundEventPlayer {
    void PlaySoundEvent(std::int32_t event) override { Played.emplace_back(event, Muted); }
    void Mute() override { ++Muted; }
    void Unmute() override { --Muted; }
    int Muted = 0;
    std::vector<std::pair<std::int32_t, int>> Played;
  } Sounds;
  platform::TScopedService<platform::ISoundEventPlayer> soundScope{platform::SoundEventPlayerSlot, Sounds};

  THyperlinkBodiesScope hyperlinks;
  std::vector<int> Commands;
  std::vector<int> CommandMutes;
  const std::function<Qt::DropAction(QDrag&, TDocForm&)> Exec = TDocForm::DragExec;
};

TEST_F(DocFormDragTest, ADragOffersRtfHtmlAndTextOrALonePictureAsPng) {
  TDocForm& form = OpenText("text.rtf", "plain {\\b bold} words\\par");
  TDoc& doc = *form.Doc;
  doc.SetSelection(0, 0, 0, 10, 2);
  std::unique_ptr<QMimeData> data(form.MakeDragData());
  EXPECT_TRUE(data->hasFormat("text/rtf"));
  EXPECT_TRUE(data->hasFormat("text/html"));
  EXPECT_EQ(data->data("text/plain;charset=utf-8").toStdString(), "plain bold");
  EXPECT_NE(data->data("text/rtf").indexOf("\\b"), -1);
  EXPECT_FALSE(data->hasFormat("image/png"));

  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  TDocForm& picture = OpenText("picture.rtf", "{\\pict\\pngblip\\picw4\\pich3 " + png.toHex().toStdString() + "}\\par");
  picture.Doc->SetSelection(0, 0, 0, 1, 2);
  ASSERT_TRUE(picture.Doc->IsSingleObjectSelected());
  data.reset(picture.MakeDragData());
  EXPECT_TRUE(data->hasFormat("image/png"));
  EXPECT_TRUE(data->hasFormat("text/rtf"));
  EXPECT_FALSE(data->hasFormat("text/plain;charset=utf-8"));
}

TEST_F(DocFormDragTest, ForeignRtfDroppedArrivesWithItsFormatsAsOneUndoStep) {
  TDocForm& form = OpenText("target.rtf", "first second\\par");
  TDoc& doc = *form.Doc;
  const std::unique_ptr<QMimeData> data(Mime("text/rtf", "{\\rtf1 {\\b dropped} }"));
  const QPoint at = PointAt(form, 0, 6);
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &enter);
  ASSERT_TRUE(enter.isAccepted());
  EXPECT_EQ(enter.dropAction(), Qt::MoveAction);
  // The drop mark stands at the pointer, the caret with it.
  EXPECT_TRUE(form.State & dwsDropMark);
  EXPECT_TRUE(form.State & dwsForeignDragOver);
  EXPECT_EQ(doc.Caret.Offset, 6);
  QDragMoveEvent copy(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::ControlModifier);
  QApplication::sendEvent(&form, &copy);
  EXPECT_EQ(copy.dropAction(), Qt::CopyAction);
  const std::int32_t before = doc.UndoIndex;
  QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(drop.dropAction(), Qt::MoveAction);
  EXPECT_FALSE(form.State & (dwsDropMark | dwsForeignDragOver));
  EXPECT_EQ(Text(doc), "first dropped second\n");
  // The paste ran silently; the drop's own sound came after it.
  ASSERT_EQ(Commands, std::vector<int>{cmPaste});
  EXPECT_EQ(CommandMutes, std::vector<int>{1});
  ASSERT_FALSE(Sounds.Played.empty());
  EXPECT_EQ(Sounds.Played.back(), std::make_pair(seDrop, 0));
  EXPECT_EQ(Sounds.Muted, 0);
  TCharFormat f;
  doc.GetCharFormatAt(TDocPosition{0, 8, 0, 0}, f);
  EXPECT_GT(f.Bold, 0);
  EXPECT_EQ(doc.UndoIndex, before + 1);
  doc.Undo(true);
  EXPECT_EQ(Text(doc), "first second\n");
}

TEST_F(DocFormDragTest, RefusalsWithDragAndDropOffOrNothingToInsert) {
  TDocForm& form = OpenText("refuse.rtf", "text\\par");
  const std::unique_ptr<QMimeData> text(Mime("text/plain;charset=utf-8", "more"));
  Options()->Edit.DragDrop = false;
  EXPECT_FALSE(DropAt(form, *text, PointAt(form, 0, 2)));
  Options()->Edit.DragDrop = true;
  const std::unique_ptr<QMimeData> unknown(Mime("application/x-unknown", "????"));
  EXPECT_FALSE(DropAt(form, *unknown, PointAt(form, 0, 2)));
  // A source that allows neither copy nor move.
  EXPECT_FALSE(DropAt(form, *text, PointAt(form, 0, 2), Qt::NoModifier, Qt::LinkAction));
  // Our clip library's type from another process counts as nothing.
  const std::unique_ptr<QMimeData> clip(Mime("application/x-quorvell-cliplib-1", "clip"));
  EXPECT_FALSE(DropAt(form, *clip, PointAt(form, 0, 2)));
  EXPECT_EQ(Text(*form.Doc), "text\n");
  EXPECT_TRUE(Commands.empty());
}

TEST_F(DocFormDragTest, DamagedAndHostileDataIsReadAsFarAsValidInOneStep) {
  TDocForm& form = OpenText("bad.rtf", "start\\par");
  TDoc& doc = *form.Doc;
  const struct {
    const char* type;
    std::string bytes;
    const char* kept;
  } cases[] = {
      {"text/rtf", "{\\rtf1 {\\b half {\\i open", ""},
      // A page with a script, as browsers offer it with its text.
      {"text/html", "<html><body><script>document.write('ran')</script><p>safe</p></body></html>", "safe"},
      {"text/plain;charset=utf-8", std::string("zero\0byte", 9), "zero"},
  };
  for (const auto& c : cases) {
    const std::unique_ptr<QMimeData> data(Mime(c.type, c.bytes));
    if (std::string(c.type) == "text/html") data->setData("text/plain;charset=utf-8", "safe");
    const std::int32_t before = doc.UndoIndex;
    DropAt(form, *data, PointAt(form, 0, 0));
    const std::string text = Text(doc);
    EXPECT_NE(text.find(c.kept), std::string::npos) << c.type << ": " << text;
    EXPECT_EQ(text.find("ran"), std::string::npos) << c.type;
    EXPECT_LE(doc.UndoIndex, before + 1) << c.type;
    while (doc.UndoIndex > before) doc.Undo(true);
    EXPECT_EQ(Text(doc), "start\n") << c.type;
  }
}

TEST_F(DocFormDragTest, DroppedFilesAreInsertedOrLinkedWithCtrlAndLongListsStayOneStep) {
  TDocForm& form = OpenText("files.rtf", "here\\par");
  TDoc& doc = *form.Doc;
  const std::string file = Write("inserted.txt", "file contents");
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file));
  auto list = [&](int missing) {
    std::string uris;
    for (int i = 0; i < missing; ++i) uris += "file:///nowhere/missing" + std::to_string(i) + ".txt\r\n";
    uris += url.toString().toStdString() + "\r\n";
    return Mime("text/uri-list", uris);
  };
  const std::unique_ptr<QMimeData> one(list(0));
  std::int32_t before = doc.UndoIndex;
  ASSERT_TRUE(DropAt(form, *one, PointAt(form, 0, 0)));
  EXPECT_NE(Text(doc).find("file contents"), std::string::npos);
  EXPECT_EQ(doc.UndoIndex, before + 1);
  doc.Undo(true);
  // With Ctrl: a hyperlink to the file.
  ASSERT_TRUE(DropAt(form, *one, PointAt(form, 0, 0), Qt::ControlModifier));
  EXPECT_NE(Text(doc).find(file), std::string::npos);
  EXPECT_EQ(Text(doc).find("file contents"), std::string::npos);
  doc.UpdateFieldPositions();
  EXPECT_FALSE(doc.Fields.empty());
  doc.Undo(true);
  EXPECT_EQ(Text(doc), "here\n");
  // Ten thousand names that lead nowhere and one file: the file, in one step.
  const std::unique_ptr<QMimeData> many(list(9999));
  before = doc.UndoIndex;
  ASSERT_TRUE(DropAt(form, *many, PointAt(form, 0, 0)));
  EXPECT_NE(Text(doc).find("file contents"), std::string::npos);
  EXPECT_EQ(doc.UndoIndex, before + 1);
}

TEST_F(DocFormDragTest, AMoveToAnotherDocumentUndoesInEither) {
  TDocForm& source = OpenText("source.rtf", "keep moved words\\par");
  TDocForm& target = OpenText("target.rtf", "into here\\par");
  // Wide enough for the whole page: the point stays over the same text whatever scrolls.
  for (TDocForm* form : {&source, &target}) qobject_cast<QMdiSubWindow*>(form->parentWidget())->resize(890, 600);
  QApplication::processEvents();
  const QPoint into = PointAt(target, 0, 5);
  // The system drag: the data dropped on the other window, which moves it.
  int execs = 0;
  TDocForm::DragExec = [&](QDrag& drag, TDocForm& from) {
    ++execs;
    EXPECT_EQ(&from, &source);
    EXPECT_EQ(TDocForm::DragSourceDoc, source.Doc);
    Qt::DropAction effect = Qt::IgnoreAction;
    EXPECT_TRUE(DropAt(target, *drag.mimeData(), into, Qt::NoModifier,
                       Qt::CopyAction | Qt::MoveAction, &effect));
    return effect;
  };
  TDoc& a = *source.Doc;
  TDoc& b = *target.Doc;
  QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(source.parentWidget());
  area.setActiveSubWindow(sub);
  // The drag over the other window makes it active, silently.
  std::vector<int> activationMutes;
  QObject::connect(&area, &QMdiArea::subWindowActivated, &area, [&](QMdiSubWindow* w) {
    if (w != nullptr && w->widget() == &target) activationMutes.push_back(Sounds.Muted);
  });
  a.SetSelection(0, 5, 0, 11, 2);
  const QPoint from = PointAt(source, 0, 7);
  QTest::mousePress(&source, Qt::LeftButton, Qt::NoModifier, from);
  ASSERT_TRUE(source.State & dwsSelectionDragMayStart);
  QTest::mouseMove(&source, from + QPoint(5, 0));
  QTest::mouseMove(&source, QPoint(-50, from.y()));
  QTest::mouseRelease(&source, Qt::LeftButton, Qt::NoModifier, QPoint(-50, from.y()));
  QApplication::processEvents();
  ASSERT_EQ(execs, 1);
  EXPECT_EQ(activationMutes, std::vector<int>{1});
  EXPECT_EQ(Text(a), "keep words\n");
  EXPECT_EQ(Text(b), "into moved here\n");
  EXPECT_EQ(TDocForm::DragSourceDoc, nullptr);
  // One undo in the target restores both; redo there does both again; undo in the source too.
  b.Undo(true);
  EXPECT_EQ(Text(a), "keep moved words\n");
  EXPECT_EQ(Text(b), "into here\n");
  b.Redo();
  EXPECT_EQ(Text(a), "keep words\n");
  EXPECT_EQ(Text(b), "into moved here\n");
  a.Undo(true);
  EXPECT_EQ(Text(a), "keep moved words\n");
  EXPECT_EQ(Text(b), "into here\n");
}

TEST_F(DocFormDragTest, OwnDragsInsideTheWindowDropNothingIntoTheSelectionAndDuplicateAtItsEnd) {
  TDocForm& form = OpenText("own.rtf", "one two three\\par");
  TDoc& doc = *form.Doc;
  doc.SetSelection(0, 4, 0, 7, 2);
  const QPoint word = PointAt(form, 0, 5);
  // Dropped inside its own selection: nothing moves, the selection goes.
  QTest::mousePress(&form, Qt::LeftButton, Qt::NoModifier, word);
  QTest::mouseMove(&form, word + QPoint(4, 0));
  QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, word + QPoint(4, 0));
  EXPECT_EQ(Text(doc), "one two three\n");
  EXPECT_FALSE(doc.HasSelection());
  // A Ctrl copy dropped at the selection's end duplicates it there.
  doc.SetSelection(0, 4, 0, 7, 2);
  const QPoint end = PointAt(form, 0, 7);
  QTest::mousePress(&form, Qt::LeftButton, Qt::ControlModifier, word);
  QTest::mouseMove(&form, word + QPoint(4, 0));
  QTest::mouseMove(&form, end);
  QTest::mouseRelease(&form, Qt::LeftButton, Qt::ControlModifier, end);
  // The copy gets the space it needs between words.
  EXPECT_EQ(Text(doc), "one two two three\n");
}

}  // namespace

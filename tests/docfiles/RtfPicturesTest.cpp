// RTF pictures and objects: the picture kinds, sizes and scales read, damaged picture data,
// objects with their data, pictures in link fields and linked-picture stand-ins, the writer's
// full and compact forms read back, and picture files loaded into a document.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docfiles/DocSave.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/Pictures.h"
#include "foundation/ColorReduction.h"
#include "foundation/Content.h"
#include "platform/MetafileWriter.h"
#include "tests/support/DocTestSupport.h"
#include "tests/support/PictureSamples.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace testsupport;

// Loads RTF strings and picture files into documents and checks the picture objects that come out,
// then saves some of these documents to memory and loads the result again. The tests with RTF
// input read a loaded document in two ways: one helper flattens the first paragraph into a short
// string that shows where pictures and fields stand, the other resolves the object handles in its
// content so that sizes, scales and pixels can be compared. Both walk the same content, so a
// picture's place and its data are checked apart. The objects belong to the document, which must
// outlive the pointers a test holds.
std::unique_ptr<TDoc> Load(const std::string& rtf) {
  auto doc = std::make_unique<TDoc>(true);
  EXPECT_TRUE(LoadMemory(*doc, rtf.data(), rtf.size(), dfRtf, false));
  return doc;
}

// The objects of the first paragraph in text order.
std::vector<TDocObject*> Objects(TDoc& doc, std::int32_t par = 0) {
  // The content holds handles only, so each one is resolved through the document's table. Tags of
  // other kinds are passed over, and the result keeps text order, not the order of doc.Pictures.
  std::vector<TDocObject*> out;
  for (TContentCursor c(doc.Par(par)->Content); !c.AtEnd(); c.Next()) {
    if (c.IsTag() && (c.Code() == tcPicture || c.Code() == tcObject)) out.push_back(doc.ObjectHandles.Resolve(c.Value()));
  }
  return out;
}

// Characters and extents of the first paragraph: text, <plain code>, [type ... ].
std::string Text(TDoc& doc) {
  // Pictures and objects come out by their plain codes, 10 and 11, so "a", a picture and "b" give
  // "a<10>b". A field shows its type number and a space after the bracket, as in "[88 <10>]". Tags
  // that fit no branch, such as formatting, add nothing.
  std::string out;
  for (TContentCursor c(doc.Par(0)->Content); !c.AtEnd(); c.Next()) {
    if (c.IsText()) out.append(reinterpret_cast<const char*>(c.RunData()), static_cast<std::size_t>(c.RunLength()));
    else if (c.IsCharacterTag()) out += "<" + std::to_string(c.PlainCode()) + ">";
    else if (c.Code() == tcExtentEnd) out += "]";
    else if (c.Code() == tcExtentStart) out += "[" + std::to_string(doc.FieldHandles.Resolve(c.Value())->FieldType) + " ";
  }
  return out;
}

TEST(RtfPicturesTest, PictureKindsSizesAndScales) {
  struct Case {
    std::string rtf;
    std::uint8_t kind;
    std::int32_t width, height, scaleX, scaleY;
  };
  // Sizes are in twips. The sample is 4 pixels wide, and 60 twips for 4 pixels is 15 twips a
  // pixel, so 45 twips are 3 pixels. With goal sizes present, scales are kept but limited: 5000
  // becomes 1000 and 0 becomes 1.
  const Case cases[] = {
      {"{\\pict\\pngblip\\picwgoal600\\pichgoal450 " + Hex(PngBytes()) + "}", ikBitmap, 600, 450, 100, 100},
      // without goal sizes the picture's own size at the screen resolution; scales reset
      {"{\\pict\\pngblip\\picscalex50 " + Hex(PngBytes()) + "}", ikBitmap, 60, 45, 100, 100},
      {"{\\pict\\pngblip\\picwgoal60\\pichgoal45\\picscalex5000\\picscaley0 " + Hex(PngBytes()) + "}", ikBitmap, 60,
       45, 1000, 1},
      {"{\\pict\\wmetafile8\\picw106\\pich79\\picwgoal60\\pichgoal45 " + Hex(WmfBytes()) + "}", ikMetafile, 60, 45,
       100, 100},
      {"{\\pict\\emfblip\\picwgoal60\\pichgoal45 " + Hex(EmfBytes()) + "}", ikMetafile, 60, 45, 100, 100},
      // an odd digit before the brace is dropped
      {"{\\pict\\pngblip\\picwgoal60\\pichgoal45 " + Hex(PngBytes()) + "0}", ikBitmap, 60, 45, 100, 100},
  };
  for (const Case& c : cases) {
    // The trace is cut to 60 characters because the rest is mostly hex data; the control words at
    // the front are enough to tell the cases apart.
    SCOPED_TRACE(c.rtf.substr(0, 60));
    auto doc = Load("{\\rtf1 a" + c.rtf + "b}");
    EXPECT_EQ(Text(*doc), "a<10>b");
    auto objects = Objects(*doc);
    // This must be an ASSERT: the next line indexes the first entry, which does not exist if the
    // picture was dropped.
    ASSERT_EQ(objects.size(), 1u);
    TDocObject& p = *objects[0];
    EXPECT_EQ(p.Image->ImageKind, c.kind);
    EXPECT_EQ(p.ObjWidth, c.width);
    EXPECT_EQ(p.ObjHeight, c.height);
    EXPECT_EQ(p.ScaleX, c.scaleX);
    EXPECT_EQ(p.ScaleY, c.scaleY);
    if (c.kind == ikBitmap) {
      EXPECT_EQ(Pixels(p), SamplePixels());
    }
  }
}

TEST(RtfPicturesTest, PictureThatIsNoPictureIsDropped) {
  const std::string bad[] = {
      "{\\pict\\pngblip 0123456789abcdef}",
      "{\\pict\\jpegblip 0123456789abcdef}",
      "{\\pict\\jpegblip " + Hex(HugeJpeg()) + "}",
      "{\\pict\\wmetafile8 0123}",
      "{\\pict\\emfblip 00}",
      "{\\pict\\picwgoal60 " + Hex(PngBytes()) + "}",  // no kind
      "{\\pict\\pngblip}",                              // no data
      "{\\pict\\dibitmap0 " + Hex(PngBytes()) + "}",   // a kind not read
      "{\\object\\objemb{\\*\\objdata 0102}}",          // an object without a picture
  };
  for (const std::string& rtf : bad) {
    SCOPED_TRACE(rtf.substr(0, 60));
    // The text and the second paragraph after the bad group show that reading goes on behind its
    // closing brace and that none of the hex digits leak into the body.
    auto doc = Load("{\\rtf1 a" + rtf + "b\\par c}");
    EXPECT_EQ(Text(*doc), "ab<2>");
    // The text alone would not reveal a picture that was created and then left in the list without
    // a tag pointing to it.
    EXPECT_TRUE(doc->Pictures.empty());
    EXPECT_EQ(doc->ParCount(), 2);
  }
}

TEST(RtfPicturesTest, PictureProperties) {
  // The property group is nested in the picture ahead of its kind and data, so the picture has to
  // survive a group that opens and closes inside it.
  auto doc = Load("{\\rtf1 {\\pict{\\*\\picprop{\\sp{\\sn fLockAspectRatio}{\\sv 0}}}\\pngblip\\zoomtofitpage "
                  "\\picwgoal60\\pichgoal45 " + Hex(PngBytes()) + "}}");
  ASSERT_EQ(Objects(*doc).size(), 1u);
  EXPECT_EQ(Objects(*doc)[0]->ObjectFlag, 0);
  EXPECT_EQ(Objects(*doc)[0]->FitToPage, 1);
}

TEST(RtfPicturesTest, ObjectsKeepTheirData) {
  // The object states 100 by 200, but its result picture has a goal width of 60, and that is the
  // width expected below. The \nonshppict copy must not add a second object.
  auto doc = Load("{\\rtf1 x{\\object\\objlink\\objw100\\objh200{\\*\\objclass Paint.Picture}{\\*\\objname Obj1}"
                  "{\\*\\objdata 01020304ff}{\\result{\\*\\shppict{\\pict\\pngblip\\picwgoal60\\pichgoal45 " +
                  Hex(PngBytes()) + "}}{\\nonshppict{\\pict\\wmetafile8 00}}}}y}");
  EXPECT_EQ(Text(*doc), "x<11>y");
  auto objects = Objects(*doc);
  ASSERT_EQ(objects.size(), 1u);
  auto* ole = dynamic_cast<TDocOLEObject*>(objects[0]);
  ASSERT_NE(ole, nullptr);
  EXPECT_EQ(ole->LinkKind, 2);
  EXPECT_EQ(ole->ClassName, "Paint.Picture");
  EXPECT_EQ(ole->Name, "Obj1");
  EXPECT_EQ(ole->NativeData, (std::vector<std::uint8_t>{1, 2, 3, 4, 0xFF}));
  EXPECT_EQ(ole->ObjWidth, 60);
  EXPECT_EQ(Pixels(*ole), SamplePixels());

  TMemory saved;
  // The compact form keeps the picture as a PNG. The full form would turn it into a metafile, and
  // the pixel comparison at the end of this test relies on a bitmap.
  doc->SetFlag(dsCompactRtf, true);
  ASSERT_EQ(SaveDocumentToMemory(*doc, saved), srSaved);
  auto back = Load(testsupport::Bytes(saved));
  auto again = Objects(*back);
  ASSERT_EQ(again.size(), 1u);
  auto* ole2 = dynamic_cast<TDocOLEObject*>(again[0]);
  ASSERT_NE(ole2, nullptr);
  EXPECT_EQ(ole2->NativeData, ole->NativeData);
  EXPECT_EQ(ole2->ClassName, ole->ClassName);
  EXPECT_EQ(ole2->LinkKind, 2);
  EXPECT_EQ(Pixels(*ole2), SamplePixels());
}

TEST(RtfPicturesTest, PicturesOfLinkFieldsAndLinkedPictures) {
  const std::string pict = "{\\pict\\pngblip\\picwgoal60\\pichgoal45 " + Hex(PngBytes()) + "}";
  struct Case {
    std::string rtf, text;
  };
  // In the expected text 88 is the field type of HYPERLINK and 67 that of INCLUDEPICTURE. The
  // second case has one bracket pair although two fields are read, which shows that the empty link
  // is gone.
  const Case cases[] = {
      // a link without text takes the picture before it
      {"a" + pict + "{\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\fldrslt }}b", "a[88 <10>]b"},
      // a picture already inside another link stays there; the empty link goes
      {"{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt " + pict + "}}{\\field{\\*\\fldinst HYPERLINK \"v\"}{\\fldrslt }}",
       "[88 <10>]"},
      // a linked picture without result gets the stand-in
      {"a{\\field{\\*\\fldinst INCLUDEPICTURE \"pic.png\"}{\\fldrslt }}b", "a[67 <10>]b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf.substr(0, 80));
    auto doc = Load("{\\rtf1 " + c.rtf + "}");
    EXPECT_EQ(Text(*doc), c.text);
  }
  auto doc = Load("{\\rtf1 {\\field{\\*\\fldinst INCLUDEPICTURE \"pic.png\"}{\\fldrslt }}}");
  ASSERT_EQ(Objects(*doc).size(), 1u);
  TDocObject& stand = *Objects(*doc)[0];
  EXPECT_EQ(stand.ObjWidth, 1440);
  EXPECT_EQ(stand.ObjHeight, 1440);
  EXPECT_EQ(Pixels(stand), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF}));
}

TEST(RtfPicturesTest, FullFormIsAMetafileOfTheSamePixelsCompactFormTheSameBytes) {
  const std::string rtf = "{\\rtf1 a{\\pict\\pngblip\\picwgoal60\\pichgoal45 " + Hex(PngBytes()) + "}b}";
  for (const bool compact : {false, true}) {
    SCOPED_TRACE(compact);
    auto doc = Load(rtf);
    doc->SetFlag(dsCompactRtf, compact);
    TMemory saved;
    ASSERT_EQ(SaveDocumentToMemory(*doc, saved), srSaved);
    const std::string text = testsupport::Bytes(saved);
    // Each form is recognised by the picture word it writes, before the text is read back.
    EXPECT_NE(text.find(compact ? "\\pngblip" : "\\wmetafile8"), std::string::npos);
    auto back = Load(text);
    auto objects = Objects(*back);
    ASSERT_EQ(objects.size(), 1u);
    TDocObject& p = *objects[0];
    EXPECT_EQ(p.ObjWidth, 60);
    EXPECT_EQ(p.ObjHeight, 45);
    EXPECT_EQ(p.Image->ImageKind, compact ? ikBitmap : ikMetafile);
    // (the metafile's pixels are compared where a drawing canvas exists: platform_qt tests)
    if (compact) {
      EXPECT_EQ(std::string(p.Image->PackedData.begin(), p.Image->PackedData.end()), PngBytes());
      EXPECT_EQ(Pixels(p), SamplePixels());
    } else {
      EXPECT_TRUE(p.Image->IsWmf);
    }
    // saving again gives the same bytes
    back->SetFlag(dsCompactRtf, compact);
    // In the full form this save starts from a metafile, while the first one started from the PNG.
    // Equal bytes therefore mean that a metafile passes through load and save unchanged.
    TMemory again;
    ASSERT_EQ(SaveDocumentToMemory(*back, again), srSaved);
    EXPECT_EQ(testsupport::Bytes(again), text);
  }
}

TEST(RtfPicturesTest, PictureFilesLoadByTheirContent) {
  testsupport::TempDir dir;
  TBitmap sample = Sample();
  const std::vector<std::uint8_t> bmp = sample.SaveToBmp();
  TJPEGImage jpeg;
  ASSERT_TRUE(jpeg.Assign(sample));
  struct Case {
    std::string name, bytes;
    std::uint8_t kind;
  };
  const Case cases[] = {
      {"a.png", PngBytes(), ikBitmap},
      {"png-named.bmp", PngBytes(), ikBitmap},  // the signature wins over the name
      {"b.bmp", std::string(bmp.begin(), bmp.end()), ikBitmap},
      {"c.jpg", std::string(jpeg.Data().begin(), jpeg.Data().end()), ikBitmap},
      {"d.emf", EmfBytes(), ikMetafile},
      {"e.wmf", PlaceableWmfBytes(), ikMetafile},
  };
  // One document collects the pictures of all cases, so the count after the loop also proves that
  // each insertion added exactly one.
  TDoc doc(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::WriteFile(dir.File(c.name), c.bytes);
    TDocPicture* p = doc.InsertPictureFile(dir.File(c.name), pftDetect, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Image->ImageKind, c.kind);
    EXPECT_FALSE(p->Image->Packed);
    EXPECT_EQ(p->ObjWidth, doc.ScreenPixelsToTwips(4));
    EXPECT_NE(doc.ObjectHandles.HandleOf(p), 0);
    // JPEG compression is lossy, so its pixels need not equal the sample's. Metafiles hold no
    // bitmap to compare here.
    if (c.kind == ikBitmap && c.name != "c.jpg") {
      EXPECT_EQ(Pixels(*p), SamplePixels());
    }
    EXPECT_EQ(p->Image->Jpeg != nullptr, c.name == "c.jpg");
  }
  EXPECT_EQ(doc.Pictures.size(), std::size(cases));
  // what cannot be read fails cleanly and adds nothing
  testsupport::WriteFile(dir.File("f.gif"), "GIF89a not really");
  // The PNG signature is intact and only what follows is damaged, so recognising the kind is not
  // enough for success.
  testsupport::WriteFile(dir.File("g.png"), "\x89PNG\r\n\x1a\n broken");
  for (const std::string name : {"f.gif", "g.png", "missing.png", ""}) {
    // The empty name stands for the directory itself, a path that exists but is no file.
    EXPECT_EQ(doc.InsertPictureFile(name.empty() ? dir.Path() : dir.File(name), pftDetect, 1), nullptr) << name;
  }
  EXPECT_EQ(doc.Pictures.size(), std::size(cases));
  TDocObject* first = doc.Pictures.front().get();
  // The handle has to be read before the deletion, since the pointer must not be used afterwards.
  // The old handle then resolves to null instead of to a removed object.
  const std::int32_t handle = doc.ObjectHandles.HandleOf(first);
  doc.DeletePicture(first);
  EXPECT_EQ(doc.ObjectHandles.Resolve(handle), nullptr);
  EXPECT_EQ(doc.Pictures.size(), std::size(cases) - 1);
}

}  // namespace

// The RTF reader's pictures and objects: \pict groups (PNG, JPEG, enhanced and Windows
// metafiles) with their sizes, scales and properties, \object groups with their class, name,
// native data and result picture, and the pictures that link fields hold.
#include <algorithm>
#include <cstring>

#include "docfiles/RtfReader.h"
#include "document/Document.h"
#include "document/Fields.h"
#include "document/Pictures.h"
#include "foundation/Content.h"

namespace {

// Turns \pict and \object groups into picture objects owned by the document. ReadPictureData does
// the decoding for body pictures, list pictures and object results: it first gathers the words and
// hexadecimal data of one group, then checks the data and fills the image. What belongs in the
// text is then recorded twice in the current paragraph, as a content tag holding the handle and as
// one plain-text byte, and tagRun_ is reset. While ReadObject runs, rfInObject and CurrentObject
// send pictures to the object instead of the text. The last two methods serve ReadField for fields
// that have no result text.
constexpr std::uint8_t ftHyperlink = 88;

// The most bytes of one picture's or object's data; larger data is no picture.
constexpr std::size_t MaxRtfPictureData = MaxPictureFileSize;

// The value 0 to 15 of a digit in either case ('b' gives 11), or -1, so callers test the sign.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Tells picture data from the blank runs that may stand between the words of a \pict group, so
// that a lone space does not start the data.
bool HasHexDigit(const TRtfToken& t) {
  for (int i = 0; i < t.Length; ++i) {
    if (HexValue(t.Data[i]) >= 0) return true;
  }
  return false;
}

// Pairs of digits across text runs; a digit left without its partner at the end is dropped.
struct THexDecoder {
  std::vector<std::uint8_t>& Out;
  std::size_t Limit;
  // The first digit of an unfinished pair, -1 when none is waiting. It outlives a Feed call, so
  // "4" at the end of one run and "F" at the start of the next still give 0x4F.
  int High = -1;
  bool Overflow = false;
  void Feed(const char* p, int n) {
    for (int i = 0; i < n; ++i) {
      const int v = HexValue(p[i]);
      // Blanks, line ends and other characters that are no digits are passed over without breaking
      // a pair.
      if (v < 0) continue;
      if (High < 0) {
        High = v;
        continue;
      }
      // At the limit further bytes are dropped but pairing goes on, so the caller can read the
      // group to its end and learn of the excess from Overflow.
      if (Out.size() < Limit) Out.push_back(static_cast<std::uint8_t>(High << 4 | v));
      else Overflow = true;
      High = -1;
    }
  }
};

bool EqualNoCase(const AnsiString& a, const char* b) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

enum TPictKind { pkNone, pkEmf, pkWmf, pkPng, pkJpeg };

}  // namespace

// Appends to out, and limit counts what out already holds, so callers pass an empty vector. A
// token the caller has already taken comes in as first and is fed before scanning goes on, which
// keeps the digits in file order.
bool TRtfReader::ReadHexData(std::vector<std::uint8_t>& out, std::size_t limit, const TRtfToken* first) {
  THexDecoder hex{out, limit};
  if (first != nullptr) hex.Feed(first->Data, first->Length);
  const int depth = scan_.Depth();
  for (const TRtfToken* t; scan_.NextAtGroupLevel(depth, t);) {
    if (t->Kind == rtkText) hex.Feed(t->Data, t->Length);
  }
  return !hex.Overflow;
}

// Each \sp group is reduced to one name and one value; other groups are skipped whole. A group
// without \sn leaves the name empty and so matches nothing.
void TRtfReader::ReadPictureProperties(TDocObject& picture) {
  // {\*\picprop {\sp{\sn name}{\sv value}} ...}
  const int depth = scan_.Depth();
  for (const TRtfToken* t; scan_.NextInGroup(depth, t);) {
    if (t->Kind != rtkGroupOpen) continue;
    if (!scan_.Peek().IsWord(kw_sp)) {
      scan_.SkipGroup();
      continue;
    }
    scan_.Next();
    AnsiString name, value;
    const int spDepth = scan_.Depth();
    for (const TRtfToken* s; scan_.NextInGroup(spDepth, s);) {
      if (s->Kind != rtkGroupOpen) continue;
      const TRtfToken& w = scan_.Peek();
      if (w.IsWord(kw_sn) || w.IsWord(kw_sv)) {
        // Settled before Next, because w refers to the token that is only peeked at here.
        const bool isName = w.IsWord(kw_sn);
        scan_.Next();
        ReadGroupText(isName ? &name : &value, nullptr);
      } else {
        scan_.SkipGroup();
      }
    }
    auto trim = [](AnsiString& s) {
      while (!s.empty() && static_cast<std::uint8_t>(s.front()) <= 32) s.erase(s.begin());
      while (!s.empty() && static_cast<std::uint8_t>(s.back()) <= 32) s.pop_back();
    };
    trim(name);
    trim(value);
    if (EqualNoCase(name, "fLockAspectRatio")) {
      char* end = nullptr;
      const long v = std::strtol(value.c_str(), &end, 10);
      // Only a value that is wholly a decimal number can clear the flag: "0" gives 0, "2" gives 1,
      // and an empty value or "1x" gives 1.
      picture.ObjectFlag = (end == value.c_str() || *end != 0) ? 1 : static_cast<std::uint8_t>(v != 0);
    }
  }
}

// Words and data are collected in locals, so a failure up to the first check leaves the object's
// image as it was. Once the image has been cleared, a failure leaves the object without its former
// picture. The size and scales are set only after the data has been accepted.
bool TRtfReader::ReadPictureData(TDocObject& picture) {
  TPictKind kind = pkNone;
  std::int32_t width = 0, height = 0, picw = 0, pich = 0, mapMode = 8;
  std::int32_t scaleX = 100, scaleY = 100;
  std::uint8_t fit = 0;
  std::vector<std::uint8_t> data, jpegData;
  bool ok = true;
  const int depth = scan_.Depth();
  for (const TRtfToken* t; scan_.NextInGroup(depth, t);) {
    if (t->Kind == rtkGroupOpen) {
      const TRtfToken& w = scan_.Peek();
      if (w.IsWord(kw_jpegdata)) {
        scan_.Next();
        jpegData.clear();
        ok = ReadHexData(jpegData, MaxRtfPictureData) && ok;
        // The group itself settles the kind, and the loop goes on because words or data of the
        // enclosing \pict may still follow.
        kind = pkJpeg;
      } else if (w.IsWord(kw_picprop)) {
        scan_.Next();
        ReadPictureProperties(picture);
      } else {
        scan_.SkipGroup();
      }
      continue;
    }
    // The run is handed on as the first token, or its digits would be lost. ReadHexData also takes
    // the group's closing brace, so the loop has to stop here.
    if (t->Kind == rtkText && HasHexDigit(*t)) {
      // The data runs to the group's end.
      ok = ReadHexData(data, MaxRtfPictureData, t) && ok;
      break;
    }
    if (t->Kind != rtkWord) continue;
    const std::int32_t n = t->Param;
    switch (t->Code) {
      case kw_emfblip: kind = pkEmf; break;
      case kw_wmetafile: kind = pkWmf; mapMode = n; break;
      case kw_pngblip: kind = pkPng; break;
      case kw_jpegblip: kind = pkJpeg; break;
      case kw_picwgoal: width = n; break;
      case kw_pichgoal: height = n; break;
      // Scales are kept within 1 to 1000 percent: 0 becomes 1 and 5000 becomes 1000.
      case kw_picscalex: scaleX = std::clamp<std::int32_t>(n, 1, 1000); break;
      case kw_picscaley: scaleY = std::clamp<std::int32_t>(n, 1, 1000); break;
      case kw_picw: picw = n; break;
      case kw_pich: pich = n; break;
      case kw_zoomtofitpage: fit = 1; break;
      default: break;
    }
  }
  // Data over the limit counts as no picture rather than as a shortened one, as does a group that
  // names no known kind or holds no bytes.
  if (!ok || kind == pkNone || (data.empty() && jpegData.empty())) return false;
  TDocObjectImage& image = *picture.Image;
  // An object can meet several \pict groups. All earlier forms go first, since later code judges
  // by which of these members are filled.
  image.Bitmap.reset();
  image.Jpeg.reset();
  image.Metafile.reset();
  image.PackedData.clear();
  image.PngData.clear();
  if (kind == pkEmf || kind == pkWmf) {
    image.ImageKind = ikMetafile;
    image.IsWmf = kind == pkWmf;
    image.Compressed = false;
    image.MetafilePict = platform::TMetafilePict{mapMode, picw, pich};
    // Checked now: data that is no metafile gives no picture.
    auto metafile = image.IsWmf ? platform::TMetafile::FromWmf(data.data(), data.size(), image.MetafilePict)
                                : platform::TMetafile::FromEmf(data.data(), data.size());
    if (!metafile) return false;
    // The size is taken before the move, which gives the buffer away. The metafile built for the
    // check is not kept; the image holds the file bytes.
    image.UnpackedSize = static_cast<std::int32_t>(data.size());
    image.PackedData = std::move(data);
  } else if (kind == pkJpeg) {
    auto jpeg = std::make_unique<TJPEGImage>();
    // Data from a \jpegdata group takes precedence over the digits of the \pict group itself.
    const std::vector<std::uint8_t>& bytes = jpegData.empty() ? data : jpegData;
    if (!jpeg->LoadFromMemory(bytes.data(), bytes.size()) || jpeg->Width() == 0) return false;
    const TBitmap* decoded = jpeg->GetBitmap();
    if (decoded == nullptr) return false;
    image.ImageKind = ikBitmap;
    // The pixels are copied before DropBitmap is called on the JPEG. The JPEG object is kept
    // beside the copy and PackedData stays empty, so the image does not count as packed.
    image.Bitmap = std::make_unique<TPNGImage>(*decoded);
    jpeg->DropBitmap();
    image.Jpeg = std::move(jpeg);
  } else {
    // The probe only proves that the data can be decoded; the image keeps the PNG bytes and is
    // unpacked later.
    TPNGImage probe;
    if (!probe.LoadFromMemory(data.data(), data.size())) return false;
    image.ImageKind = ikBitmap;
    image.PackedData = std::move(data);
  }
  image.Packed = !image.PackedData.empty();
  image.ColorCount = 0;
  picture.ScaleX = scaleX;
  picture.ScaleY = scaleY;
  picture.FitToPage = fit;
  // If either goal size is missing or not positive, both are replaced by the picture's pixel size
  // and the scales go back to 100. With \picwgoal 2880 and no \pichgoal, the 2880 is dropped too.
  // The pixel size needs the decoded image, so failing to unpack means no picture.
  if (width < 1 || height < 1) {
    if (!image.SetPacked(false)) return false;
    std::int32_t pw = 1, ph = 1;
    if (image.Bitmap) {
      pw = image.Bitmap->Width();
      ph = image.Bitmap->Height();
    } else if (image.Metafile) {
      pw = image.Metafile->PixelSize().cx;
      ph = image.Metafile->PixelSize().cy;
    }
    picture.ScaleX = picture.ScaleY = 100;
    width = ctx_.Doc.ScreenPixelsToTwips(pw);
    height = ctx_.Doc.ScreenPixelsToTwips(ph);
  }
  picture.ObjWidth = width;
  picture.ObjHeight = height;
  // Set again because unpacking for the size may have produced a bitmap or metafile; packed means
  // that only the file bytes are there.
  image.Packed = !image.PackedData.empty() && !image.Bitmap && !image.Metafile;
  return true;
}

// The group is read to the end even when its text is skipped, because the scanner must get past
// it. A picture inside an object leaves no tag of its own; a list picture joins the document and
// ListPictures but not the text.
void TRtfReader::ReadPicture() {
  if ((Flags & rfInObject) != 0 && CurrentObject != nullptr) {
    ReadPictureData(*CurrentObject);
    return;
  }
  auto picture = std::make_unique<TDocPicture>(&ctx_.Doc);
  if (!ReadPictureData(*picture)) return;
  if ((Flags & rfInListPicture) != 0) {
    TDocObject* raw = picture.get();
    ctx_.Doc.AddPicture(std::move(picture));
    ListPictures.push_back(raw);
    return;
  }
  if (SkipText()) return;
  const std::int32_t handle = ctx_.Doc.AddPicture(std::move(picture));
  TPar* par = ctx_.CurrentPar;
  AppendTag(par->Content, tcPicture, handle);
  par->PlainText.AppendByte(pcPicture);
  // tagRun_ describes attribute tags with nothing after them, which no longer holds once the
  // picture tag follows.
  tagRun_ = {};
}

// Looks for \pict directly in the group or inside \shppict, which is followed by recursion only
// below RtfMaxGroupDepth. Several pictures overwrite one another, so the last one decoded stays.
void TRtfReader::ReadObjectResult(TDocOLEObject& object, int depth) {
  for (const TRtfToken* t; scan_.NextInGroup(depth, t);) {
    if (t->Kind != rtkGroupOpen) continue;
    const TRtfToken& w = scan_.Peek();
    if (w.IsWord(kw_pict)) {
      scan_.Next();
      ReadPictureData(object);
    } else if (w.IsWord(kw_shppict) && w.Depth < RtfMaxGroupDepth) {
      scan_.Next();
      ReadObjectResult(object, scan_.Depth());
    } else {
      scan_.SkipGroup();
    }
  }
}

// The object is built apart from the document and joins it only if it has an image, its data kept
// within the limit and text is not being skipped. Otherwise it is freed on return and the text
// gets no tag.
void TRtfReader::ReadObject() {
  if ((Flags & rfInObject) != 0) {  // an object inside an object: not read
    scan_.SkipGroup();
    return;
  }
  Flags |= rfInObject;
  auto object = std::make_unique<TDocOLEObject>(&ctx_.Doc);
  CurrentObject = object.get();
  bool dataOk = true;
  const int depth = scan_.Depth();
  for (const TRtfToken* t; scan_.NextInGroup(depth, t);) {
    if (t->Kind == rtkWord) {
      switch (t->Code) {
        case kw_objemb: object->LinkKind = 1; break;
        case kw_objlink: object->LinkKind = 2; break;
        case kw_objautlink: object->LinkKind = 3; break;
        case kw_objhtml: object->LinkKind = 4; break;
        case kw_objocx: object->LinkKind = 5; break;
        case kw_objw: object->ObjWidth = t->Param; break;
        case kw_objh: object->ObjHeight = t->Param; break;
        default: break;
      }
      continue;
    }
    if (t->Kind != rtkGroupOpen) continue;
    const TRtfToken& w = scan_.Peek();
    if (w.IsWord(kw_objclass) || w.IsWord(kw_objname)) {
      AnsiString& target = w.IsWord(kw_objclass) ? object->ClassName : object->Name;
      scan_.Next();
      target.clear();
      ReadGroupText(&target, nullptr);
    } else if (w.IsWord(kw_objdata)) {
      scan_.Next();
      object->NativeData.clear();
      // Data over the limit discards the whole object at the end, not just the excess.
      dataOk = ReadHexData(object->NativeData, MaxRtfPictureData);
      object->NativeData.shrink_to_fit();
    } else if (w.IsWord(kw_result)) {
      scan_.Next();
      ReadObjectResult(*object, scan_.Depth());
    } else {
      scan_.SkipGroup();
    }
  }
  // Both are reset before the early return below; a flag left set would make every later \object
  // be skipped.
  CurrentObject = nullptr;
  Flags &= static_cast<std::uint16_t>(~rfInObject);
  const TDocObjectImage& image = *object->Image;
  const bool hasImage = image.Bitmap != nullptr || image.Metafile != nullptr || !image.PackedData.empty();
  if (!hasImage || !dataOk || SkipText()) return;
  if (object->LinkKind == 0) object->LinkKind = 1;
  const std::int32_t handle = ctx_.Doc.AddPicture(std::move(object));
  TPar* par = ctx_.CurrentPar;
  AppendTag(par->Content, tcObject, handle);
  par->PlainText.AppendByte(pcObject);
  tagRun_ = {};
}

// A single white pixel saved as PNG and shown at 1440 twips, one inch, each way. It gives a field
// without result text a character to enclose.
void TRtfReader::AddPlaceholderPicture() {
  TPNGImage white(TBitmap(1, 1, 24));
  std::memset(white.ScanLine(0), 0xFF, 3);
  auto picture = std::make_unique<TDocPicture>(&ctx_.Doc);
  picture->ObjWidth = picture->ObjHeight = 1440;
  picture->Image->ImageKind = ikBitmap;
  picture->Image->PackedData = white.SaveToMemory();
  picture->Image->Packed = true;
  const std::int32_t handle = ctx_.Doc.AddPicture(std::move(picture));
  TPar* par = ctx_.CurrentPar;
  AppendTag(par->Content, tcPicture, handle);
  par->PlainText.AppendByte(pcPicture);
  tagRun_ = {};
}

// Turns the order picture tag, field start tag into field start tag, picture tag. The plain text
// needs no change, since the picture remains the paragraph's last character.
bool TRtfReader::MovePictureIntoLink(TField* field) {
  TDoc& doc = ctx_.Doc;
  TPar* par = ctx_.CurrentPar;
  const std::int32_t own = doc.FieldHandles.HandleOf(field);
  // The last character, and whether a link's end comes after it.
  std::int32_t pictureAt = -1;
  std::int32_t pictureValue = 0;
  bool inLink = false;
  // Every character overwrites what was noted for the one before, so after the loop pictureAt is
  // the offset of the last character if that is a picture, else -1. Tags that are no characters
  // leave it alone, except that a hyperlink's end after the picture marks it as taken.
  for (TContentCursor c(par->Content); !c.AtEnd(); c.Next()) {
    if (c.IsCharacter()) {
      pictureAt = c.IsTag() && c.Code() == tcPicture ? c.Offset() : -1;
      pictureValue = c.IsTag() ? c.Value() : 0;
      inLink = false;
    } else if (c.IsTag() && c.Code() == tcExtentEnd && pictureAt >= 0) {
      const TField* f = doc.FieldHandles.Resolve(c.Value());
      if (f != nullptr && f->Kind == fkField && f->FieldType == ftHyperlink) inLink = true;
    }
  }
  if (pictureAt < 0 || inLink) return false;
  // A hyperlink still open around this place would already contain the picture.
  for (const TField* f : ctx_.OpenExtents) {
    if (f != field && f->Kind == fkField && f->FieldType == ftHyperlink) return false;
  }
  // Rebuilt: the picture tag leaves its place and follows the field's start tag.
  TMemory rebuilt;
  bool placed = false;
  for (TContentCursor c(par->Content); !c.AtEnd(); c.Next()) {
    const std::int32_t size = c.IsText() ? c.RunLength() : ContentTagSize;
    if (c.Offset() == pictureAt) continue;
    rebuilt.AppendBlock(par->Content.Data() + c.Offset(), size);
    if (!placed && c.IsTag() && c.Code() == tcExtentStart && c.Value() == own) {
      AppendTag(rebuilt, tcPicture, pictureValue);
      placed = true;
    }
  }
  // The work was done on a copy, so the paragraph is still unchanged when the field's start tag is
  // not in it.
  if (!placed) return false;
  par->Content.SetSize(0);
  par->Content.AppendBlock(rebuilt.Data(), rebuilt.Size());
  tagRun_ = {};
  return true;
}

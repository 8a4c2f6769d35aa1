// List definitions (bulleted, numbered and multilevel lists) and list numbers.
//
// A paragraph belongs to a list when its format's List field holds a handle of the document's
// ListHandles registry; the definition itself is a TAutoList owned by TDoc::Lists. ListLevel
// (0..8) picks one of the definition's nine levels; a single-level ("simple") list answers
// every level number with level 0.
//
// Number format codes (TListLevel::NumberFormat, and the note number formats of a section):
//   0..22   numbering formats (0 decimal, 1 upper roman, 2 lower roman, 3 upper letters,
//           4 lower letters, 5 ordinal, 6 cardinal words, 7 ordinal words, 22 decimal with a
//           leading zero below 10; the rest are shown as decimal)
//   23..254 bullets (23 is the plain bullet format)
//   255     no number
// Number style codes (page numbers, field number switches): 0 decimal, 1 lower letters,
// 2 upper letters, 3 lower roman, 4 upper roman.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "document/Document.h"
#include "document/EditServices.h"
#include "foundation/FormatRecords.h"
#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TDoc;
class TPar;
class TDocObject;

inline constexpr int ListLevelCount = 9;

// Number format codes with a name of their own.
inline constexpr std::int32_t nfDecimal = 0;
inline constexpr std::int32_t nfUpperRoman = 1;
inline constexpr std::int32_t nfLowerRoman = 2;
inline constexpr std::int32_t nfUpperLetter = 3;
inline constexpr std::int32_t nfLowerLetter = 4;
inline constexpr std::int32_t nfOrdinal = 5;
inline constexpr std::int32_t nfCardinalText = 6;
inline constexpr std::int32_t nfOrdinalText = 7;
inline constexpr std::int32_t nfDecimalZero = 22;
inline constexpr std::int32_t nfBullet = 23;
inline constexpr std::int32_t nfNone = 255;

// Number style codes.
inline constexpr std::int32_t nsDecimal = 0;
inline constexpr std::int32_t nsLowerLetter = 1;
inline constexpr std::int32_t nsUpperLetter = 2;
inline constexpr std::int32_t nsLowerRoman = 3;
inline constexpr std::int32_t nsUpperRoman = 4;

// Follower of a level's number (TListLevel::Follow): lfTab, lfSpace, lfNone (EditServices.h).

// One level of a list definition. A plain value: copying copies the strings; the picture
// bullet is a reference to a picture object owned by the document that owns the list.
struct TListLevel {
  std::int32_t Start = 1;
  std::int32_t NumberFormat = nfDecimal;
  TDocObject* Picture = nullptr;  // picture bullet, owned by the document's Pictures
  TCharFormat CharFormat;         // all NotSet in a new list
  TParFormat ParFormat;           // all NotSet in a new list
  std::uint8_t Alignment = 0;     // 0 left, 1 centre, 2 right
  // Literal characters, and characters 0..8 standing for the current numbers of levels 0..8;
  // for a bullet level the bullet character.
  WideString Text;
  std::uint8_t Follow = 0;        // lfTab, lfSpace, lfNone
  std::uint8_t NoRestart = 0;     // not restarted after a paragraph of a higher level
  std::uint8_t Legal = 0;         // numbers of the levels in the text shown in decimal
  // Old-style paragraph numbering (read from files only).
  AnsiString TextBefore;
  AnsiString TextAfter;
  std::uint8_t IncludePrevious = 0;
  // While a file is read: the picture bullet is named by a number resolved after loading.
  std::uint8_t PicturePending = 0;
  std::int32_t PictureNumber = 0;

  TListLevel();  // Start 1, formats all NotSet, everything else 0 or empty
};

class TAutoList {
 public:
  TAutoList();  // nine new levels, Simple false, empty lists
  ~TAutoList() = default;
  TAutoList(const TAutoList&) = delete;
  TAutoList& operator=(const TAutoList&) = delete;

  // Readers only: the list id of the file (RTF \listid, Word list identifier).
  std::int32_t ListId = 0;
  // Levels read so far while the RTF list table is read.
  std::int32_t LevelsRead = 0;
  // OpenDocument reader only.
  AnsiString XmlId;
  AnsiString ListStyleName;
  // Single-level list: only level 0 is used.
  bool Simple = false;
  std::array<TListLevel, ListLevelCount> Levels;
  // RTF list override numbers (\ls) that refer to this list.
  std::vector<std::int32_t> OverrideNumbers;
  // Word list format override numbers (LFO, from 0) that refer to this list.
  std::vector<std::int32_t> WordLfoNumbers;
  // The list's paragraphs met so far by the numbering, in document order; the first
  // NumberedCount entries are in use. Not owned.
  std::vector<TPar*> NumberedPars;
  std::int32_t NumberedCount = 0;
  // Where a renumbering from a later paragraph takes up the walk (Lists.cpp): this list's
  // numbering state before every 1024th paragraph, in paragraph order, as far as
  // NumberingPointsThrough (-1: none yet); a list without a point there had no paragraph
  // before it.
  struct TNumberingPoint {
    std::int32_t Par = 0;
    std::int32_t NumberedCount = 0;
    bool Counting = false;  // the list has paragraphs before Par in Par's story
    std::array<std::int32_t, ListLevelCount> Last{};
    std::array<bool, ListLevelCount> Same{};
    std::array<bool, ListLevelCount> Deeper{};
  };
  std::vector<TNumberingPoint> NumberingPoints;
  std::int32_t NumberingPointsThrough = -1;
  // Working fields of the reader's conversion and of the writers (used flag).
  std::int32_t Mark = 0;
  // Number of the list in the file being written (1, 2, 3, ...).
  std::int32_t WriteNumber = 0;

  // The level consulted for level number level: level for a multilevel list, 0 for a simple
  // one. A number outside 0..8 gives level 0 (and asserts in debug builds).
  int UsedLevelIndex(int level) const;
  TListLevel& Level(int level) { return Levels[static_cast<std::size_t>(UsedLevelIndex(level))]; }
  const TListLevel& Level(int level) const {
    return Levels[static_cast<std::size_t>(UsedLevelIndex(level))];
  }
  // 1 for a simple list, 9 otherwise.
  int UsedLevelCount() const { return Simple ? 1 : ListLevelCount; }

  // Copies Simple and the nine levels (strings copied, picture references shared).
  void Assign(const TAutoList& source);
  // Assign, then every used level with a picture gets a copy of the picture made in target
  // (ClonePicture hook). Without a registered hook the picture reference is dropped, so the
  // copy never refers to another document's picture.
  void CopyInto(const TAutoList& source, TDoc& target);
  // Same Simple and, for every used level, the same level values (Start only unless
  // ignoreStart; TextBefore, TextAfter, IncludePrevious and the picture-number fields take no
  // part); pictures compared by LevelPicturesEqual.
  bool SameAs(const TAutoList& other, bool ignoreStart) const;
  // 0 bulleted (simple, level 0 a bullet), 1 numbered (simple otherwise), 2 multilevel.
  int GetKind() const;
  bool IsBulletLevel(int level) const;
  bool IsNumberedLevel(int level) const;
  // No used level is a numbered level.
  bool IsBulletsOnly() const;
};

inline constexpr int lkBulleted = 0;
inline constexpr int lkNumbered = 1;
inline constexpr int lkMultilevel = 2;

// A new list definition ready for TDoc::Lists (owned pointer with its deleter).
TOwnedPtr<TAutoList> NewAutoList();

// --- What lists ask of the picture code ---
// The picture code registers its implementation at start-up; until then the plain services
// answer: only the same object is the same picture, and no picture can be copied.
class IListPictureServices {
 public:
  virtual ~IListPictureServices() = default;
  // Two different picture bullets hold the same packed image (both packed first).
  virtual bool PicturesEqual(TDocObject* /*a*/, TDocObject* /*b*/) { return false; }
  // A copy of a picture made in target (appended to target's Pictures); nullptr when it
  // cannot be copied.
  virtual TDocObject* ClonePicture(TDoc& /*target*/, TDocObject* /*source*/) { return nullptr; }
};
inline platform::TServiceSlot<IListPictureServices> ListPictureServicesSlot{"list picture services",
                                                                           platform::PlainService};
inline IListPictureServices& ListPictureServices() { return ListPictureServicesSlot.Get(); }

// Both none: true; one none: false; the same object: true; otherwise the picture services.
bool LevelPicturesEqual(TDocObject* a, TDocObject* b);

// --- Number formats ---
// code >= 23 and code != 255.
bool IsBulletNumberFormat(std::int32_t format);
// Not a bullet format (255 counts as numbering).
bool IsNumberingNumberFormat(std::int32_t format);

// value in a number style: decimal (with a minus sign when negative), letters (a .. z, aa ..)
// or Roman numerals; style codes above 4 are upper-case Roman. Letters and Roman numerals of
// values <= 0 are empty.
void FormatNumber(std::int32_t value, std::int32_t style, AnsiString& text);
// value in a number format code for notes and the note and page-number dialogs: 0..4 as
// FormatNumber; any other code the symbol sequence *, dagger, double dagger, section sign
// (Windows-1252 bytes 0x2A 0x86 0x87 0xA7), each repeated ceil(value / 4) times. Values <= 0
// give the empty text.
// Symbols repeat once for every four numbers, at most this many times.
inline constexpr std::int32_t MaxSymbolRepeat = 1024;
void FormatListNumber(std::int32_t value, std::int32_t format, AnsiString& text);
// value as a paragraph list number in a level's number format (Word's codes): 0..4 as
// FormatNumber, 5 ordinal (1st), 6 cardinal words (One), 7 ordinal words (First) of the
// magnitude in primaryLanguage, 22 two digits below 10; every other code, bullet formats and
// 255 included, the empty text.
void FormatLevelNumber(std::int32_t value, std::int32_t format, int primaryLanguage,
                       WideString& text);

// The RTF \levelnumbers data of a level text: for each level 0..8 whose placeholder occurs,
// the character whose code is the 1-based position of its first occurrence.
void BuildLevelNumberPositions(const WideString& levelText, AnsiString& positions);

// Recognises a number typed at the start of a paragraph ("1.", "a)", "(iv)"). True when
// something was recognised: levelText := the prefix with the number replaced by the level-0
// placeholder (UTF-16), and formats / values receive one matching entry per candidate, in
// order. False leaves all three unchanged.
bool DetectTypedListNumber(const AnsiString& prefix, WideString& levelText,
                           std::vector<std::int32_t>& formats, std::vector<std::int32_t>& values);

// --- The document's lists ---
// The list of a handle (TParFormat::List); nullptr for 0, NotSet or an unknown handle.
TAutoList* ResolveList(const TDoc& doc, std::int32_t handle);
// Appends list to doc.Lists and registers it; returns its handle (0 when list is null).
std::int32_t AddList(TDoc& doc, TOwnedPtr<TAutoList> list);
// The level a paragraph with this List and ListLevel shows; nullptr when the list is unknown.
const TListLevel* ResolveListLevel(const TDoc& doc, std::int32_t handle, std::int32_t level);
// What the paragraph code asks through IEditServices::GetListLevel: whether the level has a
// numbering format and its follower. False when the list is unknown.
bool GetListLevelInfo(const TDoc& doc, std::int32_t handle, std::int32_t level,
                      TListLevelInfo& info);

// --- List numbers and labels ---
// The text of a level for the given current numbers of levels 0..8: placeholders replaced by
// the numbers in their levels' formats (in decimal for a Legal level; a placeholder of a level
// with no number (255) or a bullet level gives nothing); a bullet level gives its text as it
// stands. Characters 0..8 never remain in the result.
void BuildLevelText(const TAutoList& list, int level,
                    const std::array<std::int32_t, ListLevelCount>& numbers, int primaryLanguage,
                    WideString& text);

// The preview text of a level for the list dialogs: each placeholder shows its level's start
// value (a single-level list shows level 0's start + level, so that the nine previews count
// up), in decimal for a Legal level or a bullet level's placeholder.
void PreviewLevelNumbers(const TAutoList& list, int level, std::array<std::int32_t, ListLevelCount>& numbers);
void FormatListNumberText(const TAutoList& list, int level, int primaryLanguage, WideString& text);

// Renumbers the list paragraphs of the document (all stories; each story numbered on its own,
// in paragraph order): ListLevelInUse, ListNumber and the label paragraph ListLabel (the
// number's format tags, UTF-16 character tags, the tags back to the paragraph end's format,
// then the follower: a tab, a space or nothing; a picture bullet's label holds the picture's
// tag), with LabelAlignment and LabelOwner (the layout sets LabelShift); label paragraphs carry
// ListLabelParFlag. Paragraphs outside any known list lose their label. Fills each list's
// NumberedPars / NumberedCount. changedPars (when given) receives the indexes of the
// paragraphs whose number or label changed, so that the caller can lay them out again.
//
// A paragraph's number is its level's start after a restart (a paragraph of a higher level,
// unless the level has NoRestart), one more than the last paragraph of its level otherwise;
// deeper items met since the restart stand for an implied item of the level, so the next one
// counts one on. Placeholders of other levels show the last number of that level since it
// restarted, or its start value.
//
// Paragraphs before firstPar must be unchanged since the last renumbering: their numbers are
// only read to rebuild the counters, and their labels are left alone, so that an edit costs a
// label rebuild only for the paragraphs from the edit on.
inline constexpr std::uint8_t ListLabelParFlag = 0x04;
void UpdateListNumbers(TDoc& doc, std::vector<std::int32_t>* changedPars = nullptr, std::int32_t firstPar = 0);

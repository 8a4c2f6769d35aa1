// The RTF reader: turns the RTF in the input of a load context into the document's paragraphs,
// sections, format records, style sheet and document information.
//
// The reader works on the token layer of docfiles/RtfScanner.h. It keeps its own stack of group
// states (character format, the paragraph format of the paragraph being filled, the skip-text
// flag); plain nested groups are handled in one loop without recursion, and the \uc value
// lives in the scanner. Destinations are read by routines of their own: the font, colour and
// style tables, the information group with its texts and dates, and \upr/\ud here; the
// destinations whose model objects are built elsewhere (fields, notes, headers and footers,
// bookmarks, pictures, objects and the list tables) are read by handlers registered with
// RegisterRtfDestination, and skipped whole until one is registered -- except \field, whose
// result text is read into the body like ordinary text.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "docfiles/DocLoad.h"
#include "docfiles/RtfScanner.h"
#include "foundation/FormatRecords.h"
#include "platform/Core.h"

class TStyle;
class TField;
class TDocObject;
class TDocOLEObject;

// Reads the RTF of the context's input into context.Doc; true on success. Runs inside
// TDoc.Load (formats dfRtf and dfEncrypted). Damaged input is read as far as it goes; read
// errors (EAbort) and other exceptions leave it to the loader, which reports them.
bool ReadRtf(TDocLoadContext& context);

// The byte of a UTF-16 character in the default code page; '?' when it has none.
char RtfAnsiByteOf(WideChar c);

// Reader flags (TRtfReader::Flags).
inline constexpr std::uint16_t rfMacCharset = 0x0001;
inline constexpr std::uint16_t rfInStyleSheet = 0x0002;
inline constexpr std::uint16_t rfAltNote = 0x0004;
inline constexpr std::uint16_t rfInHeaderFooter = 0x0008;
inline constexpr std::uint16_t rfInTocResult = 0x0020;
inline constexpr std::uint16_t rfInFieldInstruction = 0x0040;
inline constexpr std::uint16_t rfInListPicture = 0x0080;
inline constexpr std::uint16_t rfInObject = 0x0100;
inline constexpr std::uint16_t rfInListOverride = 0x0200;
inline constexpr std::uint16_t rfOverrideStartAt = 0x0400;

// One font-table entry while reading.
struct TDocFontInfo {
  std::int32_t Number = 0;     // the file's font number
  std::int32_t FontIndex = 0;  // in the font manager's table
  AnsiString Name;
  std::int32_t Charset = NotSet;
};
inline constexpr std::int32_t RtfDefaultFontNumber = 2147483647;

// Where the words of HandleControlWord go: the reader's character format with attribute tags
// in the current paragraph (the body), or the formats of a style or list level being defined.
struct TRtfFormatTarget {
  TCharFormat* Char = nullptr;
  TParFormat* Par = nullptr;
  bool Tags = false;  // character changes are recorded as attribute tags in CurrentPar
};

class TRtfReader;
// Reads the destination group whose word (code) was just taken; returns with the group's
// closing brace taken (reader.FinishGroup / reader.SkipGroup).
using TRtfDestinationHandler = void (*)(TRtfReader& reader, int code);
// Registers (nullptr: removes) the handler of a destination word. Returns the previous one.
TRtfDestinationHandler RegisterRtfDestination(int code, TRtfDestinationHandler handler);

class TRtfReader {
 public:
  explicit TRtfReader(TDocLoadContext& context);
  ~TRtfReader();
  TRtfReader(const TRtfReader&) = delete;
  TRtfReader& operator=(const TRtfReader&) = delete;

  // Reads the document group; true (damaged input ends where the data ends).
  bool Run();

  // ---- services for destination handlers
  TDocLoadContext& Context() { return ctx_; }
  TDoc& Doc() { return ctx_.Doc; }
  TRtfScanner& Scanner() { return scan_; }
  // Reads the rest of the current group as body text and words up to its closing brace (taken).
  // With scope the group gets its own formatting scope (pushed now, popped at the brace).
  void ParseGroup(bool scope);
  // Passes the rest of the current group and its closing brace.
  void SkipGroup() { scan_.SkipGroup(); }
  // Reads the text of the rest of the current group, up to and with its closing brace: as
  // UTF-16 (wide) or as 8-bit text. Formatting words apply as usual; nothing is inserted.
  void ReadGroupText(AnsiString* ansi, WideString* wide);
  // Applies one word to the target (the body when target is nullptr).
  void HandleControlWord(const TRtfToken& word, const TRtfFormatTarget* target = nullptr);
  // Text of the current paragraph: bytes that are already in the code page of the current font.
  void AppendText(const char* bytes, int count);
  // Bytes as the file gives them: translated from the Macintosh character set where the
  // document and the font ask for it, special bytes (tab, 0x96, 0x97, 0xA0) becoming special
  // characters only in a single-byte code page, control bytes dropped.
  void AppendFileText(const char* bytes, int count);
  void AppendSpecialChar(std::uint8_t plainCode);
  void AppendWideChar(WideChar c);
  // A UTF-16 character as \uN gives it: in the current font's code page, in the same face of
  // another character set, or as a UTF-16 tag.
  void AppendUnicode(WideChar c) { HandleUnicode(c); }
  // A byte that is a special character (tab, 0x96, 0x97, 0xA0) is appended as one; false for
  // every other byte.
  bool AddSpecialByte(std::uint8_t b);
  void SetCharField(int field, std::int32_t value);
  // Paragraph and section ends (par, cell, row, sect, a backslash before a line end).
  void EndParagraph(int code);
  void PushGroupState();
  void PopGroupState();

  // ---- reader state
  TCharFormat CharFormat;
  std::uint16_t Flags = 0;
  std::vector<TDocFontInfo> FontTable;
  std::vector<std::int32_t> ColorTable;
  TStyle* CurrentStyle = nullptr;
  std::int32_t CurrentColumn = 0;
  std::int32_t WriterVersion = 0;
  // The document takes no section, page or column breaks (a text for a note, header or
  // footer). Set by whoever loads such a text.
  bool Restricted = false;
  // \widowctrl: widow control for the first paragraph and after every \pard.
  bool WidowControl = false;
  // \deflangcoding: the document's coding language.
  std::int32_t CodingLanguage = 0;
  // \ansicpg: the code page of 8-bit text; 0 until given.
  std::int32_t AnsiCodePage = 0;
  // \deff: the file's number of the default font, which \plain gives; NotSet until given.
  std::int32_t DefaultFontNumber = NotSet;
  // The paragraph list being filled instead of the main story (headers, notes); nullptr for
  // the main story.
  std::vector<std::unique_ptr<TPar>>* TargetPars = nullptr;
  // Date parts of creatim, revtim, printim.
  std::int32_t DateParts[6] = {0, 0, 0, 0, 0, 0};
  // The field whose instruction was read last in the \field group being read (nullptr none).
  TField* CurrentField = nullptr;

  // ---- stories, fields and bookmarks (RtfReaderStories.cpp)
  void ReadHeaderFooter(int code);
  void ReadFootnote();
  void ReadField();
  void ReadFieldInstruction();
  void ReadBookmarkStart();
  void ReadBookmarkEnd();
  // A field of the instruction (its first word names the type when type is 255): nullptr
  // when the text is empty or names no field. The field joins the document's fields and the
  // open extents, and its start tag is appended to CurrentPar.
  TField* CreateFieldFromInstruction(const AnsiString& text, int type);
  TField* MakeTypedField(int type, AnsiString instruction);

  // ---- pictures and objects (RtfReaderPictures.cpp)
  void ReadPicture();
  void ReadObject();
  // The object whose \object group is being read (nullptr outside one).
  TDocOLEObject* CurrentObject = nullptr;
  // The pictures of \listpicture, in order (owned by the document).
  std::vector<TDocObject*> ListPictures;
  // ---- tables (RtfReaderTables.cpp)
  void ReadFontTable();
  void ReadColorTable();
  void ReadStyleSheet();
  // The font index of font-table number N (the first entry when none has N).
  std::int32_t FontOfNumber(std::int32_t number) const;
  // The colour of table entry N, AutoColor outside the table.
  std::int32_t ColorOfIndex(std::int32_t index) const;
  TDateTime ReadDate();
  void ReadGenerator();
  void ReadAutosavedFormat();
  void ReadAutosavedName();

 private:
  struct TGroupState {
    TCharFormat Char;
    TParFormat Par;
    bool SkipText = false;
    int Depth = 0;  // the scanner depth inside the group
  };

  // The body loop: tokens until the group at baseDepth closes (its brace taken) or the data ends.
  void ParseBody(int baseDepth);
  // After a rtkGroupOpen: a destination is dispatched (true), else false (an ordinary group).
  bool TryDestination(bool ignorable);
  void DispatchDestination(int code);
  void ReadInfoGroup();
  void ReadInfoText(int code);
  void ReadUpr();
  void ReadUd();
  void ReadStyleEntry(int entryDepth);
  void ReadStyleHotKey();
  void FinishStyleName(AnsiString name);
  void ResolveStyleNumbers();
  void HandleUnicode(WideChar c);
  void ApplyPendingTabs(TParFormat& format);
  std::int32_t CodePageOfFont(std::int32_t font) const;
  // The code page the bytes of a \mac document's Roman-set fonts are written in.
  std::int32_t MacSourceCodePage() const;
  // Appends 8-bit text of the current font, with special bytes only in a single-byte code page.
  void AppendBytes(const char* bytes, int count, bool specials);
  // The font that \plain gives: the \deff font once the table has it, else the default.
  std::int32_t PlainFont() const;
  TPar* NewPar();
  // The byte's text form for ReadGroupText.
  void AppendTextTo(AnsiString* ansi, WideString* wide, const char* bytes, int count);
  bool SkipText() const { return skipText_; }

  // A side text (header, footer, note) read into its own paragraph list.
  struct TSideText {
    TCharFormat Char;
    bool SkipText = false;
    std::vector<std::unique_ptr<TPar>>* Target = nullptr;
    TPar* Par = nullptr;
    std::size_t StackSize = 0;
    std::vector<TField*> OpenExtents;
  };
  void BeginSideText(TSideText& saved, std::vector<std::unique_ptr<TPar>>& pars);
  // Closes what the side text left open in its last paragraph, then returns to the text the
  // side text interrupted, with its formatting.
  void EndSideText(TSideText& saved);
  // The paragraph before CurrentPar in the list being filled (CurrentPar when it is the first).
  TPar* PreviousPar();
  // The words and data of one \pict group into the object's image; false when it gives no
  // picture that can be decoded.
  bool ReadPictureData(TDocObject& picture);
  void ReadPictureProperties(TDocObject& picture);
  // Hexadecimal digits up to the group's closing brace (taken), at most limit bytes kept;
  // false when there were more.
  bool ReadHexData(std::vector<std::uint8_t>& out, std::size_t limit, const TRtfToken* first = nullptr);
  void ReadObjectResult(TDocOLEObject& object, int depth);
  // A link field without result text: the picture right before it moves inside it; false when
  // there is none (or it already belongs to another link).
  bool MovePictureIntoLink(TField* field);
  // The stand-in picture of a linked picture (replaced after loading).
  void AddPlaceholderPicture();
  // Removes the field's start tag from CurrentPar and the field from the document.
  void DropField(TField* field);
  // Fields of the document by name (bookmark names seen while reading, upper-cased).
  bool BookmarkNameTaken(const AnsiString& name);

  TDocLoadContext& ctx_;
  TRtfScanner scan_;
  int sideTextDepth_ = 0;
  int fieldDepth_ = 0;
  bool bookmarkNamesRead_ = false;
  std::vector<AnsiString> bookmarkNames_;  // sorted, upper-cased
  std::vector<TGroupState> stack_;
  bool skipText_ = false;
  int destinationNesting_ = 0;
  std::vector<char> macBuffer_;
  // The attribute tags SetCharField appended last, with nothing after them: [Start, End) of
  // Par's content.
  struct TTagRun {
    const TPar* Par = nullptr;
    std::int32_t Start = 0;
    std::int32_t End = 0;
  } tagRun_;
};

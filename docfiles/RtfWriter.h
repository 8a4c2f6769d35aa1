// The RTF writer: the range of one SaveToFile call as RTF, in the dialect of docfiles/RTF.h.
// The frame (encrypted header, "{\rtf1\ansi", font, colour and style tables, list tables,
// information, document settings, body, closing brace, check block), and the body: text with
// its character and paragraph formatting written as changes only, sections with their page
// setup, columns, headers and footers and note options, fields, bookmarks, notes, pictures
// and objects.
//
// Fields, notes, lists and pictures are described to the writer by the save services
// (docfiles/DocSave.h); what they do not describe is left out.
#pragma once

#include <cstdint>
#include <vector>

#include "docfiles/DocSave.h"
#include "foundation/FormatRecords.h"
#include "foundation/Memory.h"

class TPar;

// Serves formats 0 (RTF), 4 (encrypted) and every memory save that asks for RTF. 0, or 2 when
// any exception ends the writing.
int WriteRtf(TSaveContext& ctx);

class TRtfWriter {
 public:
  explicit TRtfWriter(TSaveContext& ctx);
  TRtfWriter(const TRtfWriter&) = delete;
  TRtfWriter& operator=(const TRtfWriter&) = delete;

  // The whole frame; throws on failure (WriteRtf turns that into 2).
  void Write();

  // ---- words and text
  void WriteKeyword(int index);
  void WriteToggleKeyword(int index, bool on);
  void WriteKeywordNumber(int index, std::int64_t n);
  void WriteRtfString(const char* text);
  void WriteRtfString(const AnsiString& text);
  // With a double-byte code page, its two-byte characters are written as \'hh\'hh: a
  // second byte that is a backslash or a brace is part of the character, not RTF syntax.
  void WriteRtfText(const std::uint8_t* bytes, std::int32_t count, std::int32_t codePage = 0);
  void WriteRtfText(const AnsiString& text, std::int32_t codePage = 0) {
    WriteRtfText(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::int32_t>(text.size()),
                 codePage);
  }
  void WriteRtfWideText(const WideString& text);
  std::int32_t WriteHighBytes(const std::uint8_t* bytes, std::int32_t count);
  void WriteHexBlock(const std::uint8_t* bytes, std::int32_t count);
  void WriteDestination(int index, const AnsiString& text);
  void WriteTextProperty(int index, const WideString& text);

  // ---- formatting words
  void WriteCharAttribute(int field, std::int32_t value);
  void WriteParFormatFields(const TParFormat& now, const TParFormat& base);
  bool WriteParFormatChange(const TParFormat& now, const TParFormat& current);
  void ResetFormatting();

  // ---- tables
  void WriteFontTable();
  void WriteColorTable();
  void WriteStylesheet();
  void WriteStyleHotKey(std::int32_t hotKey);
  void WriteListTables();
  void WriteListLevel(const TSavedListLevel& level, std::int32_t pictureIndex);
  void WriteInfoGroup();
  void WriteDocumentSettings();
  void WriteEncryptedHeader();

  // ---- body
  void WriteBody();
  void WriteParagraph(std::int32_t p, std::int32_t start, std::int32_t end);
  void WriteExtent(const TContentTag& tag, std::int32_t p, std::int32_t position);
  void WriteNoteText();
  void PushFormatState();
  void PopFormatState();
  void WriteSectionFormat(const TSection& section);
  void WriteSectionBreakKind(const TSection& section);
  void WriteHeaderFooter(const TSection& section, int slot, int word, bool first);
  void WritePicture(std::int32_t handle);
  void WritePictureData(const TSavedPicture& picture);
  void WriteShapeProperty(int index, std::int32_t value);
  void WriteObject(std::int32_t handle);

  // ---- state
  bool CompactMarks = false;
  bool CompactPictures = false;
  bool KeywordPending = false;
  bool InStylesheet = false;
  bool InListTable = false;
  bool SuppressText = false;
  bool NotePending = false;
  TCharFormat CurrentChar;
  TParFormat CurrentPar;
  std::vector<TCharFormat> CharStack;
  std::vector<TParFormat> ParStack;
  TPar* CurrentParagraph = nullptr;
  std::int32_t DefaultCharStyle = 0;
  std::vector<std::int32_t> OpenExtents;  // field handles
  TMemory WmfBuffer;

 private:
  TSaveContext& ctx_;
  TDoc& doc_;
  std::int32_t pendingNote_ = 0;         // the note reference whose text is still to be written
  std::vector<std::int32_t> listPictures_;  // level pictures, in listpicture order

  void Out(const void* data, std::int32_t count) { ctx_.WriteOutputBlock(data, count); }
  void OutByte(std::uint8_t b) { ctx_.WriteOutputByte(b); }
  void WriteParEnd();
  // The two bytes of a double-byte character as escapes (nothing with SuppressText).
  void WriteDoubleByteChar(const std::uint8_t* bytes);
  // The base a paragraph's format is written against after \pard: every field of now that
  // differs from the defaults (where our reader starts) or from its style's effective format
  // (where other readers start) differs from it, the style number included.
  TParFormat StyleBaseFormat(const TParFormat& now) const;
  void WriteParagraphObject(TPar& par, std::int32_t p, std::int32_t start, std::int32_t end);
  void WriteListLabel(TPar& par, std::int32_t p);
  void WriteDate(int word, double date);
  void WriteCharDiff(const TCharFormat& target, int from, int to);
  bool IsTemporaryRun(const std::uint8_t* data, std::int32_t offset, std::int32_t stop) const;
  bool IsOpenExtent(std::int32_t handle) const;
  void CloseExtent(std::int32_t handle, int kind, std::int32_t p);
};

// The document window's keyboard input that needs no window: characters inserted by code (Alt
// codes in the OEM code page, the ANSI code page or Unicode, and the hexadecimal "X" form),
// the pending text of an input method taken one character at a time, the keystroke sounds, and
// the navigation keys as a table of moves for the window to carry out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

class TBitmap;

class TDoc;

namespace view {

// ---------------------------------------------------------------------------------------------
// Characters by code

enum class TCodeMode : std::uint8_t {
  Oem = 0,      // no leading zero: the OEM code page (437)
  Ansi = 1,     // "0": the ANSI code page, in the typing font
  Unicode = 2,  // "00", or any value from 256: a Unicode character
};

struct TCharacterCode {
  TCodeMode Mode = TCodeMode::Oem;
  char32_t Value = 0;
  AnsiString Digits;  // the code as typed, without its "X", "0" or "00"
  friend bool operator==(const TCharacterCode&, const TCharacterCode&) = default;
};

// An Alt code ("233", "0233", "00233") or a hexadecimal code after "X" ("X263A", "X00E9").
// The value saturates, so a code of any length is read safely; nullopt for an empty or invalid
// text and for a value outside the accepted range: 1 to 255 in the OEM code page (1 to 31 are
// the control glyphs), 32 to 255 in the ANSI code page, 32 to 0xFFFD in Unicode, never a
// surrogate half.
std::optional<TCharacterCode> ParseCharacterCode(std::string_view text);

// A character the input method delivered: Unicode, any scalar value from 32 (characters
// beyond the Basic Multilingual Plane too; a surrogate pair arrives here as one character).
// nullopt for control characters and surrogate halves.
std::optional<TCharacterCode> ImeCharacterCode(char32_t c);

// The characters code page 437 shows for the control codes 1 to 31; 0 outside 1..31.
char16_t ControlGlyph(std::uint32_t code);

// The document's code of the optional hyphen.
inline constexpr char16_t kOptionalHyphenChar = 16;

struct TCodedCharacter {
  std::u16string Text;     // one character (two units for one beyond the BMP); empty: none
  bool TypingFont = false; // set in the typing format's font; otherwise a font that has it
};
// The character a code stands for: OEM codes 1 to 31 as their control glyphs and the others
// through code page 437 (a soft hyphen becomes the optional hyphen), ANSI codes through the
// ANSI code page; the typing font for ANSI codes and for an OEM no-break space or optional
// hyphen.
TCodedCharacter ResolveCharacterCode(const TCharacterCode& code);

// What inserting a character by code asks of the document.
class ICharacterInsertion {
 public:
  virtual ~ICharacterInsertion() = default;
  // The typing format is refreshed from the caret.
  virtual void RefreshTypingFormat() = 0;
  virtual AnsiString TypingFontName() = 0;
  // A font that has the character (the typing font preferred); false when none has it.
  virtual bool FindFontForCharacter(char32_t c, AnsiString& fontName) = 0;
  // Runs the insert-symbol operation.
  virtual void InsertSymbol(const std::u16string& text, const AnsiString& fontName, TCodeMode mode) = 0;
  virtual void ShowInformation(const AnsiString& text) = 0;
};

inline constexpr char kNoFontForCodeMessage[] = "Sorry but no font on your system has a character with code %s.";

// Inserts the character of an Alt code or "X" code (ParseCharacterCode); false when the code
// inserts nothing or no font has the character (the information message is shown then).
bool InsertCharacterByCode(std::string_view text, ICharacterInsertion& insertion);
// Inserts a character of the input method's text (ImeCharacterCode) in one insertion.
bool InsertImeCharacter(char32_t c, ICharacterInsertion& insertion);
bool InsertCharacter(const TCharacterCode& code, ICharacterInsertion& insertion);

// The input method's result text, waiting to be inserted one character at a time. A surrogate
// pair is one character; a lone surrogate half is dropped. Any length is taken in one pass.
class TPendingImeText {
 public:
  void Append(std::u16string_view text);
  // The next character; false when nothing is left.
  bool Next(char32_t& c);
  bool Empty() const { return pos_ >= text_.size(); }
  void Clear();

 private:
  std::u16string text_;
  std::size_t pos_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Typed characters

// How the characters of a key go into the document: as bytes of the typing font's code page
// when it has every one of them (each converting back to itself), else as the UTF-16 text
// itself (Cyrillic in a Western document, CJK, emoji), never as '?'. Control characters
// (below 32, and DEL) and lone surrogate halves are left out; nothing left: both empty.
struct TTypedText {
  AnsiString Bytes;     // the code-page form, when Unicode is false
  std::u16string Wide;  // the characters kept, always
  bool Unicode = false;
  bool Empty() const { return Wide.empty(); }
};
TTypedText TypedText(std::u16string_view text, int codePage);

// ---------------------------------------------------------------------------------------------
// Keystroke sounds

// The sound event of a typed key: Space 12300, digits 12200..12209, letters (either case)
// 12100..12125, anything else 12000 ("Keystroke").
int KeystrokeSoundEvent(int keyCode);

// ---------------------------------------------------------------------------------------------
// Navigation keys

// Page Up 33 .. Down 40.
bool IsNavigationKey(int vk);
// Page Up, Home, Left and Up: with a selection and no Shift they start from its start.
bool IsBackwardKey(int vk);

enum class TNavMove : std::uint8_t {
  NotConsumed,       // left to the hot keys (Alt with an arrow key)
  PrevWordStart,
  NextWordStart,
  SelectionStart,    // collapse to the selection's start
  SelectionEnd,      // collapse to the selection's end
  PrevChar,          // through the paragraph marks of the story
  NextChar,
  ParStart,          // the caret paragraph's start, from offset 0 the previous paragraph's
  NextParStart,      // in the story's last paragraph its end
  LineAboveInLayout, // FindLineAbove at the goal x
  LineBelowInLayout,
  PrevLineInStory,   // the previous line of the paragraph or story (headers and footers)
  NextLineInStory,
  StoryStart,
  StoryEnd,
  LineStart,
  LineEnd,
  PageUp,            // the page move of the window
  PageDown,
  Command,           // a command of the browse object
  LockKey,           // Caps Lock or Num Lock: a sound and a state mark, not consumed
};

struct TNavStep {
  TNavMove Move = TNavMove::NotConsumed;
  bool Extend = false;       // Shift extends the selection instead of collapsing it
  bool Consumed = false;
  int Command = 0;           // for Command
  int SoundEvent = 0;        // for LockKey (played when typing sounds are on)
  std::uint32_t State = 0;   // window state bit set by LockKey
  friend bool operator==(const TNavStep&, const TNavStep&) = default;
};

inline constexpr std::uint32_t kStateCapsLockPressed = 0x200000;
inline constexpr std::uint32_t kStateNumLockPressed = 0x400000;

// The step of a key (virtual key, modifier bits 1 Shift 2 Alt 4 Ctrl). editingHeaderFooter:
// a header or footer is being edited (Up and Down then go by the story's lines). repeat: the
// key auto-repeats (lock keys do nothing then). A key outside the table is NotConsumed.
TNavStep NavigationStep(int vk, std::uint8_t modifiers, bool hasSelection, bool editingHeaderFooter,
                        bool repeat = false);

// ---------------------------------------------------------------------------------------------
// The popup lists of typing: word completion and clip names

// The quote characters (ANSI codes 34, 39, 96, 132, 145 to 148, 171, 187).
bool IsQuoteChar(unsigned char c);

// The highlighted entry after a key in a shown popup list of count entries, visibleRows of
// them shown: Page Up and Page Down by a list page less one, Home and End to the ends, Up and
// Down by one going round; -1 for another key (it goes to the document).
std::int32_t PopupListIndex(int vk, std::int32_t index, std::int32_t count, std::int32_t visibleRows);

// An abbreviation of the clip library typed before the caret: one to three asterisks and the
// text after them (no list for four or more, nor for two characters or fewer after fewer than
// three asterisks). Start: the offset of the first asterisk in the paragraph.
struct TClipAbbreviation {
  int Stars = 0;  // 1 clip files, 2 folders, 3 clip files of the current folder
  AnsiString Abbreviation;
  std::int32_t Start = 0;
  friend bool operator==(const TClipAbbreviation&, const TClipAbbreviation&) = default;
};
// textBeforeCaret: the paragraph's text up to the caret (only its last 260 characters count).
std::optional<TClipAbbreviation> FindClipAbbreviation(std::string_view textBeforeCaret, std::int32_t caretOffset);

// What the popup lists ask of the language tools and the clip library. The plain answers:
// no completions, no clips, nothing inserted.
// The transparent colour of clip folder pictures (olive, 0x00RRGGBB), the toolbar pictures' own.
inline constexpr std::uint32_t ClipFolderTransparent = 0x808000;

class ITypingPopupServices {
 public:
  virtual ~ITypingPopupServices() = default;
  // The completions of the word being typed before the caret, best first; wordStart gets
  // the word's first offset in the caret paragraph.
  virtual std::vector<AnsiString> WordCompletions(TDoc& /*doc*/, std::int32_t& /*wordStart*/) { return {}; }
  // A completion was accepted (the word-completion store's usage counts).
  virtual void CompletionAccepted(TDoc& /*doc*/, const AnsiString& /*word*/) {}
  // The clips (files) or folders (ending in "/") an abbreviation names.
  virtual std::vector<AnsiString> FindClips(const TClipAbbreviation& /*abbreviation*/) { return {}; }
  // The entries of a clip folder.
  virtual std::vector<AnsiString> FolderEntries(const AnsiString& /*folder*/) { return {}; }
  // Inserts a clip at the caret; false when nothing was inserted.
  virtual bool InsertClip(TDoc& /*doc*/, const AnsiString& /*clip*/) { return false; }
  // The list of these clips shows thumbnails.
  virtual bool ShowsClipThumbnails(const std::vector<AnsiString>& /*clips*/) { return false; }
  // The 40 x 40 thumbnail of a clip; false: a white placeholder or none.
  virtual bool ClipThumbnail(const AnsiString& /*clip*/, TBitmap& /*bitmap*/) { return false; }
  // The clip in a preview window of its own (nothing when it cannot be read).
  virtual void PreviewClip(const AnsiString& /*clip*/) {}
  // The 16 x 16 picture of a clip folder's row (the toolbar picture of the folder's kind); the
  // pixels of ClipFolderTransparent are not drawn. false: none.
  virtual bool ClipFolderPicture(const AnsiString& /*folder*/, TBitmap& /*bitmap*/) { return false; }
};
inline platform::TServiceSlot<ITypingPopupServices> TypingPopupServicesSlot{"typing popup services",
                                                                         platform::PlainService};
inline ITypingPopupServices& TypingPopupServices() { return TypingPopupServicesSlot.Get(); }

}  // namespace view

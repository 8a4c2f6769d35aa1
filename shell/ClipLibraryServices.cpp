/*
 * Tests a proposed clip name by rules that need no service first (blank, length, characters) and
 * against the selected folder last, showing one message and stopping at the first rule that fails.
 */
#include "shell/ClipLibraryServices.h"

#include "foundation/Files.h"
#include "foundation/MessageBox.h"
#include "foundation/StrUtils.h"
#include "foundation/Unicode.h"

namespace {

// Counted in UTF-16 units, so a character stored as a surrogate pair counts twice.
constexpr std::size_t kMaxClipNameLength = 128;
// The straight double quote, the characters file names may not hold on some systems and the
// typographic quotes.
constexpr char16_t kInvalidClipNameChars[] = u"\"*/:<>?[\\]{|}\u201E\u201C\u201D\u00AB\u00BB";

// Cuts off as many characters as the stem has: "a/Note.rtf" gives ".rtf", a name without an
// extension gives an empty text.
AnsiString ExtensionOf(const AnsiString& fileName) {
  const AnsiString name = ExtractFileName(fileName);
  return name.substr(RemoveFileExt(name).size());
}

}  // namespace

bool ValidateClipName(const WideString& name) {
  if (name.empty()) {
    ShowInformation("Please specify a non-blank clip name.");
    return false;
  }
  if (name.size() > kMaxClipNameLength) {
    ShowInformation("The clip name is too long.");
    return false;
  }
  for (char16_t c : name) {
    // Control characters have no place in a file name either.
    if (c >= 0x20 && WideString(kInvalidClipNameChars).find(c) == WideString::npos) continue;
    ShowInformation(FormatMessageText("The clip name contains invalid character: \"%s\"", {WideToUtf8(WideString(1, c))}));
    return false;
  }
  IClipLibraryServices& library = ClipLibraryServices();
  const AnsiString current = library.CurrentClip();
  const AnsiString fileName = WideToUtf8(name) + ExtensionOf(current);
  for (const AnsiString& file : library.SelectedFolderClips()) {
    // The current clip is no clash with itself, so a rename that only changes letter case passes.
    if (file == current || !SameTextIgnoreCase(ExtractFileName(file), fileName)) continue;
    ShowInformation(FormatMessageText(
        "A clip with same name (\"%s\") is already present in the current clip folder. Please choose a different name.",
        {WideToUtf8(name)}));
    return false;
  }
  return true;
}

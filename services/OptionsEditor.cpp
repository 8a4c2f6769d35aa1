/*
 * Holds the rules behind the options dialogs as plain functions and one class, so that lists,
 * names, answer bytes and file checks can be worked out without a window. Apart from the scheme
 * list and the last page shown, no state is kept here: callers pass their own vectors and bytes in
 * and store what comes back. TColorSchemeList relies on one layout, the built-in schemes in front
 * and the user's behind them, and its index tests follow from that. The settings check reads a
 * file in full and judges its text before the program is started again with it. The favourites and
 * association functions read the disk and the registry afresh at every call.
 */
#include "services/OptionsEditor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "foundation/Constant.h"
#include "foundation/FileAssoc.h"
#include "foundation/MessageBox.h"
#include "foundation/OptionsHolder.h"
#include "foundation/OptionsProgram.h"
#include "foundation/Settings.h"
#include "platform/Registry.h"

int LastOptionsPage = 0;

// ---------------------------------------------------------------------------------------------
// Colour schemes

namespace {

// Puts the value in place of the first "%s" by plain concatenation, so a percent sign inside a
// scheme name is copied and never read as a format. A format without "%s" comes back unchanged.
AnsiString Format1(const char* format, const AnsiString& value) {
  AnsiString out;
  const char* p = std::strstr(format, "%s");
  if (p == nullptr) return format;
  out.assign(format, static_cast<std::size_t>(p - format));
  out += value;
  out += p + 2;
  return out;
}

}  // namespace

const std::vector<TColorScheme>& BuiltInColorSchemeList() {
  // Built once, on the first call, and then shared by reference; each TColorSchemeList takes its
  // own copy, so edits there do not reach this list.
  static const std::vector<TColorScheme> schemes = [] {
    std::vector<TColorScheme> list;
    for (const TColorSchemeInfo& row : BuiltInColorSchemes) {
      TColorScheme scheme;
      scheme.LoadFromText(row.Scheme);
      // Set after the text is loaded, so the table's name is the one that stands.
      scheme.Name = row.Name;
      list.push_back(scheme);
    }
    return list;
  }();
  return schemes;
}

TColorSchemeList::TColorSchemeList() : schemes_(BuiltInColorSchemeList()) {}

// User schemes are appended in the order given, behind the built-in ones. Names are not checked
// here as they are in SaveAs.
TColorSchemeList::TColorSchemeList(const std::vector<std::pair<AnsiString, AnsiString>>& userSchemes)
    : schemes_(BuiltInColorSchemeList()) {
  for (const auto& [name, text] : userSchemes) {
    TColorScheme scheme;
    scheme.LoadFromText(text);
    scheme.Name = name;
    schemes_.push_back(scheme);
  }
}

std::vector<std::pair<AnsiString, AnsiString>> TColorSchemeList::UserSchemes() const {
  std::vector<std::pair<AnsiString, AnsiString>> out;
  // Starting at the built-in count skips exactly the schemes that IsBuiltIn reports, so these are
  // not written out with the user's. This needs the built-in table to hold that many rows.
  for (std::size_t i = BuiltInColorSchemeCount; i < schemes_.size(); ++i) {
    AnsiString text;
    schemes_[i].SaveToText(text);
    out.emplace_back(schemes_[i].Name, text);
  }
  return out;
}

int TColorSchemeList::IndexOfName(const AnsiString& name) const {
  for (std::size_t i = 0; i < schemes_.size(); ++i)
    if (schemes_[i].Name == name) return static_cast<int>(i);
  return -1;
}

// Names play no part. As the search runs from the front, a user scheme with the colours of a
// built-in one yields the built-in index.
int TColorSchemeList::IndexOfEqual(const TColorScheme& scheme) const {
  for (std::size_t i = 0; i < schemes_.size(); ++i)
    if (TColorManager::SchemesEqual(schemes_[i], scheme)) return static_cast<int>(i);
  return -1;
}

AnsiString TColorSchemeList::FreeSchemeName() const {
  // Ends because the list is finite: with numbers 1 and 3 taken, 1 is found, 2 is not, and "Color
  // Scheme 2" is returned.
  for (int n = 1;; ++n) {
    const AnsiString name = "Color Scheme " + std::to_string(n);
    if (IndexOfName(name) < 0) return name;
  }
}

// Characters are tested as unsigned, so the bytes of UTF-8 letters (0x80 and up) do not count as
// negative and pass. The name of an existing user scheme passes too, since SaveAs then overwrites
// it.
AnsiString TColorSchemeList::CheckSaveName(const AnsiString& name) const {
  if (name.empty()) return "Please specify name for the color scheme.";
  // A name is stored as one settings value and shown in a list: no line breaks or other
  // control characters, and no "/", which the settings paths use.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/')
      return "The name of a color scheme cannot contain control characters or \"/\".";
  // An unknown name gives -1, which IsBuiltIn answers with false, so no separate test is needed.
  const int index = IndexOfName(name);
  if (IsBuiltIn(index))
    return Format1("\"%s\" is the name of a built-in color scheme of Quorvell.\rYou cannot modify built-in color schemes.",
                   name);
  return {};
}

int TColorSchemeList::SaveAs(const AnsiString& name, const TColorScheme& colors, AnsiString* error) {
  const AnsiString problem = CheckSaveName(name);
  if (!problem.empty()) {
    if (error) *error = problem;
    return -1;
  }
  // CheckSaveName has already refused built-in names, so an index found here belongs to a user
  // scheme and may be overwritten.
  int index = IndexOfName(name);
  if (index < 0) {
    TColorScheme scheme;
    scheme.Name = name;
    schemes_.push_back(scheme);
    index = static_cast<int>(schemes_.size()) - 1;
  }
  schemes_[static_cast<std::size_t>(index)].Assign(colors);
  return index;
}

bool TColorSchemeList::Delete(int index, AnsiString* error) {
  // An index outside the list returns false and leaves the error text untouched; only the built-in
  // case fills it.
  if (index < 0 || index >= static_cast<int>(schemes_.size())) return false;
  if (IsBuiltIn(index)) {
    if (error) *error = "The built-in color schemes of Quorvell cannot be deleted.";
    return false;
  }
  // Schemes behind the erased one move down by one, so indexes a caller remembered beyond this
  // point have to be adjusted.
  schemes_.erase(schemes_.begin() + index);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Optional messages

const std::uint8_t ListedOptionalMessages[ListedOptionalMessageCount] = {
    0,  3,  36, 4,  1,  2,  5,  6,  25, 24, 23, 7,  18, 8,  15, 32, 38, 45, 16, 35, 9,  10, 12,
    33, 22, 19, 37, 14, 29, 30, 31, 39, 40, 41, 48, 26, 27, 28, 13, 21, 20, 44, 42, 34, 43, 46};

// Works character by character: "Delete %d files?" becomes "Delete # files?". A "\r\n" pair gives
// two spaces, and a percent sign not followed by "s" or "d" is kept. At the last character p[1] is
// the closing zero, so a trailing "%" is simply copied.
AnsiString OptionalMessageListText(const char* text) {
  AnsiString out;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\r' || *p == '\n') {
      out += ' ';
    } else if (*p == '%' && p[1] == 's') {
      out += "###";
      // Steps over the letter after the percent sign; the loop's own increment steps over the
      // sign.
      ++p;
    } else if (*p == '%' && p[1] == 'd') {
      out += '#';
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// Bit b of the mask stands for button b. The result is in ascending order, which is what makes
// front() in UntickedAnswer the lowest offered button.
std::vector<std::uint8_t> OptionalAnswerButtons(std::uint16_t buttons) {
  std::vector<std::uint8_t> out;
  for (std::uint8_t b = 0; b < MessageButtonCount; ++b)
    if (b != mbCancel && (buttons & (1u << b)) != 0) out.push_back(b);
  return out;
}

std::uint8_t UntickedAnswer(std::uint8_t answer, std::uint16_t buttons) {
  // Bit 7 is only a flag, so it is cleared before the button number is compared. If 5 is
  // remembered but the lowest offered button is 2, the result is 2 with bit 7 set, 0x82.
  std::uint8_t button = answer & 0x7F;
  const std::vector<std::uint8_t> offered = OptionalAnswerButtons(buttons);
  if (std::find(offered.begin(), offered.end(), button) == offered.end() && !offered.empty()) button = offered.front();
  return static_cast<std::uint8_t>(button | 0x80);
}

// ---------------------------------------------------------------------------------------------
// Font sizes

AnsiString FontSizeText(std::int32_t halfPoints) {
  AnsiString text = std::to_string(halfPoints / 2);
  if (halfPoints % 2 != 0) text += ".5";
  return text;
}

// The list must be sorted ascending without duplicates, and this keeps it so. 10.3 points gives
// 20.6, rounded to 21, so 10.5 is listed.
int AddFontSize(std::vector<std::int32_t>& sizes, double points) {
  const auto size = static_cast<std::int32_t>(std::lround(points * 2.0));
  // The first entry not below the size: either the size itself, or the place where inserting it
  // keeps the order.
  const auto at = std::lower_bound(sizes.begin(), sizes.end(), size);
  if (at != sizes.end() && *at == size) return static_cast<int>(at - sizes.begin());
  const auto inserted = sizes.insert(at, size);
  return static_cast<int>(inserted - sizes.begin());
}

bool RemoveFontSize(std::vector<std::int32_t>& sizes, int index) {
  // The size test comes first, so the last remaining entry cannot be removed. A false result
  // therefore also covers an index outside the list.
  if (sizes.size() <= 1 || index < 0 || index >= static_cast<int>(sizes.size())) return false;
  sizes.erase(sizes.begin() + index);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Formats and templates

const TSavableFormat SavableFormats[SavableFormatCount] = {
    {"Rich Text Format", 0}, {"MS Word DOC", 1}, {"MS Word DOCX", 2}, {"Encrypted Document", 4}, {"Plain Text", 6}};

// Returns a reference into the caller's structure, so assigning to the result changes that
// template. Kind 0 and every number outside 1 to 4 select the RTF template.
AnsiString& TemplateOfKind(TDefDocTemplates& templates, int kind) {
  switch (kind) {
    case 1: return templates.Template_DOC;
    case 2: return templates.Template_DOCX;
    case 3: return templates.Template_COD;
    case 4: return templates.Template_TXT;
    default: return templates.Template_RTF;
  }
}

// ---------------------------------------------------------------------------------------------
// Settings files

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

}  // namespace

// Goes through the text line by line and stops at the first line that does not fit. Accepted are
// blank lines, comments starting with ";" or "#", "[section]" lines and "key=value" lines. At
// least one section must begin with the program's current or legacy settings path, otherwise any
// well-formed INI file would pass. An empty result means accepted; otherwise it is the end of a
// sentence that CheckSettingsFileForLoading begins with the file name.
AnsiString CheckSettingsText(const char* data, std::size_t size) {
  const AnsiString damaged = "is damaged or does not hold Quorvell settings";
  if (size > static_cast<std::size_t>(MaxSettingsFileSize)) return "is too large to hold Quorvell settings";
  const std::string_view text(data, size);
  bool ours = false;
  std::size_t pos = 0;
  // A UTF-8 byte order mark may lead.
  if (StartsWithNoCase(text, "\xEF\xBB\xBF")) pos = 3;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // Skips one line-end character. In a "\r\n" file the "\n" then gives an extra empty line,
    // which is passed over below; after the last line pos lies beyond the text and the loop ends.
    pos = end + 1;
    for (unsigned char c : line)
      if ((c < 0x20 && c != '\t') || c == 0x7F) return damaged;  // binary data
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // A lone "[" fails here, so the section line has at least two characters when size() - 2 is
      // taken.
      if (line.back() != ']') return damaged;
      const std::string_view section = line.substr(1, line.size() - 2);
      // Only the beginning is compared, without regard to case, so sections for deeper settings
      // paths count as well.
      if (StartsWithNoCase(section, SettingsBasePath) || StartsWithNoCase(section, LegacySettingsBasePath)) ours = true;
      continue;
    }
    // A line needs "=" with something before it: "Zoom=" passes, "=100" and "Zoom" do not.
    if (line.find('=') == std::string_view::npos || line.front() == '=') return damaged;
  }
  if (!ours) return damaged;
  return {};
}

// Returns a full message for the user, or an empty string when the file can be loaded. The
// error_code overloads keep file system errors from being thrown.
AnsiString CheckSettingsFileForLoading(const AnsiString& fileName) {
  const AnsiString prefix = "The file \"" + fileName + "\" ";
  std::error_code ec;
  const std::filesystem::path path(fileName);
  if (!std::filesystem::is_regular_file(path, ec)) return "Cannot open file \"" + fileName + "\".";
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return "Cannot open file \"" + fileName + "\".";
  // Tested before the buffer is allocated, so a huge file is refused without being read into
  // memory.
  if (size > static_cast<std::uintmax_t>(MaxSettingsFileSize))
    return prefix + "is too large to hold Quorvell settings.\rThe current settings stay.";
  std::ifstream in(path, std::ios::binary);
  if (!in) return "Cannot open file \"" + fileName + "\".";
  AnsiString text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  // Cut to what was really read, in case the file became shorter after its size was taken.
  text.resize(static_cast<std::size_t>(in.gcount()));
  const AnsiString problem = CheckSettingsText(text.data(), text.size());
  if (!problem.empty()) return prefix + problem + ".\rThe current settings stay.";
  return {};
}

std::vector<AnsiString> LoadSettingsArguments(const AnsiString& fileName) { return {"-lsi", "-sfn", fileName}; }

// ---------------------------------------------------------------------------------------------
// Mouse modes

std::uint8_t NextMouseMode(std::int32_t command, std::uint8_t mode) {
  // Command 750 switches between modes 3 and 1: from 3 it goes to 1, from any other mode to 3. The
  // other commands carry their mode as an offset from 700, and choosing the current mode again
  // returns to 0: 702 gives 2 from mode 1 and 0 from mode 2.
  if (command == 750) return mode == 3 ? 1 : 3;
  const auto n = static_cast<std::uint8_t>(command - 700);
  return mode == n ? 0 : n;
}

// ---------------------------------------------------------------------------------------------
// Favourites

namespace {

// Adds each folder before going into it, so parents precede their children; siblings come in the
// order the directory yields them. A folder that cannot be read adds nothing and the walk goes on
// with the others.
void AddSubFolders(const std::filesystem::path& folder, const AnsiString& relative, std::vector<AnsiString>& out) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    // is_directory follows links, so links are excluded separately; one pointing to a parent
    // folder would otherwise make the recursion go round.
    if (!it->is_directory(typeError) || it->is_symlink(typeError)) continue;
    const AnsiString name = it->path().filename().string();
    const AnsiString path = relative.empty() ? name : relative + "/" + name;
    out.push_back(path);
    AddSubFolders(it->path(), path, out);
  }
}

}  // namespace

std::vector<AnsiString> ListFavoriteFolders(const AnsiString& root) {
  std::vector<AnsiString> out{AnsiString()};
  AddSubFolders(std::filesystem::path(root), AnsiString(), out);
  return out;
}

// With the root "/home/u/Fav/", an empty relative path gives "Fav". "a/b" has one slash and so
// depth 2, which gives ten spaces and "b".
AnsiString FavoriteFolderLabel(const AnsiString& root, const AnsiString& relative) {
  if (relative.empty()) {
    AnsiString folder = root;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::size_t slash = folder.rfind('/');
    return slash == AnsiString::npos ? folder : folder.substr(slash + 1);
  }
  const auto depth = static_cast<std::size_t>(std::count(relative.begin(), relative.end(), '/') + 1);
  const std::size_t slash = relative.rfind('/');
  return AnsiString(depth * 5, ' ') + (slash == AnsiString::npos ? relative : relative.substr(slash + 1));
}

// ---------------------------------------------------------------------------------------------
// File associations

std::vector<AnsiString> AssociationChoices(const std::vector<AnsiString>& associated) {
  static const char* const offered[] = {"qrvp", "cod", "doc", "docx", "dot", "ini", "rtf", "txt", "wri"};
  auto lower = [](AnsiString s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::vector<AnsiString> out;
  for (const char* ext : offered) {
    // Only the associated names are folded, as the offered ones are already in lower case. They
    // must come without dots, as AssociatedExtensions returns them.
    const bool taken = std::any_of(associated.begin(), associated.end(),
                                   [&](const AnsiString& a) { return lower(a) == ext; });
    if (!taken) out.emplace_back(ext);
  }
  return out;
}

// Treats the stored list as candidates only. An extension is dropped when its class key is
// missing, when the class names no type of the program, or when another desktop application has
// become the default for its MIME type.
std::vector<AnsiString> AssociatedExtensions() {
  AnsiString listed;
  {
    platform::TRegistry user(platform::HKEY_CURRENT_USER);
    if (user.OpenKey(AnsiString(SettingsBasePath) + "Internal", false)) listed = user.ReadString("FileAssoc").value_or(AnsiString());
  }
  std::vector<AnsiString> out;
  std::size_t pos = 0;
  while (pos < listed.size()) {
    std::size_t blank = listed.find(' ', pos);
    if (blank == AnsiString::npos) blank = listed.size();
    AnsiString ext = listed.substr(pos, blank - pos);
    pos = blank + 1;
    // Dots are removed wherever they stand, so ".rtf" and "rtf" in the list count as the same
    // extension.
    ext.erase(std::remove(ext.begin(), ext.end(), '.'), ext.end());
    if (ext.empty()) continue;
    platform::TRegistry classes(platform::HKEY_CLASSES_ROOT);
    if (!classes.OpenKey("\\." + ext, false)) continue;
    if (classes.ReadString("").value_or(AnsiString()).find("Quorvell.") == AnsiString::npos) continue;
    const AnsiString mime = MimeTypeOfExtension("." + ext);
    // An extension without a known MIME type has no desktop default to compare, so the class entry
    // alone decides.
    if (!mime.empty() && GetDefaultApplication(mime).find(DesktopEntryName) == AnsiString::npos) continue;
    if (std::find(out.begin(), out.end(), ext) == out.end()) out.push_back(ext);
  }
  std::sort(out.begin(), out.end());
  return out;
}

AnsiString CheckedExtension(const AnsiString& text) {
  // Blanks and dots are stripped before the length is measured: " .RTF " becomes "rtf". A dot
  // inside, as in "tar.gz", is not an allowed character and gives an empty result.
  AnsiString ext = text;
  while (!ext.empty() && (ext.front() == ' ' || ext.front() == '.')) ext.erase(ext.begin());
  while (!ext.empty() && ext.back() == ' ') ext.pop_back();
  if (ext.empty() || ext.size() > 16) return {};
  for (char& c : ext) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '_' && c != '+' && c != '-') return {};
    c = static_cast<char>(std::tolower(u));
  }
  return ext;
}

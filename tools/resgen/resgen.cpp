// resgen: compiles the resource folder into a C++ source that holds the program's resource
// table (see resources/README.md for the layout).
//
//   resgen <resource folder> <output .cpp>     the table
//   resgen --keys <source .keys> <output>      one keyed string table, as raw bytes
//   resgen --menu <source .menu> <output>      one menu description, as raw bytes
//   resgen --hotkeys <source .hotkeys> <output> one hot-key table, as raw bytes
//   resgen --command-ids <resource folder> <names> <output .h>   the command identifiers
//
// Every file <folder>/<TYPE>/<NAME>[.ext] becomes the resource NAME of type TYPE (both upper
// case); a file <NAME>.keys is a keyed string table written as "key<TAB>text" lines and is
// compiled into the binary table. Any fault in the folder stops the build with a message.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure(path.string() + ": cannot be read");
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Windows-1252 for the code points 0x80..0x9F (0 where the code page has no character).
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int ToCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == c) return 0x80 + i;
  return -1;
}

// Decodes one UTF-8 sequence at text[pos]; -1 when it is malformed.
long DecodeUtf8(const std::string& text, std::size_t& pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b = byte(pos);
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (extra < 0 || pos + static_cast<std::size_t>(extra) >= text.size()) return -1;
  long c = extra == 0 ? b : b & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    unsigned char n = byte(pos + i);
    if ((n & 0xC0) != 0x80) return -1;
    c = (c << 6) | (n & 0x3F);
  }
  static const long kMin[] = {0, 0x80, 0x800, 0x10000};
  if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
  pos += static_cast<std::size_t>(extra) + 1;
  return c;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text of a source line in the program's code page (Windows-1252), escapes resolved.
std::string EncodeText(const std::string& text, const std::string& where) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == '\\') {
      if (pos + 1 >= text.size()) throw Failure(where + ": '\\' at the end of the line");
      char e = text[pos + 1];
      pos += 2;
      switch (e) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 'x': {
          int hi = pos < text.size() ? HexDigit(text[pos]) : -1;
          int lo = pos + 1 < text.size() ? HexDigit(text[pos + 1]) : -1;
          if (hi < 0 || lo < 0) throw Failure(where + ": \\x needs two hexadecimal digits");
          out += static_cast<char>(hi * 16 + lo);
          pos += 2;
          break;
        }
        default: throw Failure(where + ": unknown escape \\" + std::string(1, e));
      }
      continue;
    }
    long c = DecodeUtf8(text, pos);
    if (c < 0) throw Failure(where + ": the text is not valid UTF-8");
    int b = ToCp1252(static_cast<char32_t>(c));
    if (b < 0) throw Failure(where + ": a character has no Windows-1252 form (use \\xHH)");
    out += static_cast<char>(b);
  }
  return out;
}

std::int32_t ParseKey(const std::string& s, const std::string& where) {
  bool negative = !s.empty() && s[0] == '-';
  std::string digits = negative ? s.substr(1) : s;
  bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
  if (hex) digits = digits.substr(2);
  if (digits.empty()) throw Failure(where + ": missing key");
  unsigned long long value = 0;
  for (char c : digits) {
    int d = hex ? HexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (d < 0) throw Failure(where + ": bad key \"" + s + "\"");
    value = value * (hex ? 16 : 10) + static_cast<unsigned>(d);
    if (value > 0xFFFFFFFFull) throw Failure(where + ": key out of range");
  }
  // Hexadecimal keys give the bit pattern (0xFFFFFFFF is -1); decimal ones must fit.
  if (hex && !negative) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  long long v = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
  if (v < INT32_MIN || v > INT32_MAX) throw Failure(where + ": key out of range");
  return static_cast<std::int32_t>(v);
}

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Calls each(line, "file:number") for every line of source, a trailing CR dropped.
template <typename Each>
void ForEachLine(const std::string& source, const std::string& file, Each each) {
  std::size_t lineNo = 0, start = 0;
  while (start < source.size()) {
    std::size_t end = source.find('\n', start);
    if (end == std::string::npos) end = source.size();
    std::string line = source.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    each(line, file + ":" + std::to_string(lineNo));
  }
}

// "key<TAB>text" lines (a key alone gives an empty text; blank lines and lines starting with
// '#' are skipped) into the binary table, entries in ascending key order.
std::string CompileKeyedTable(const std::string& source, const std::string& file) {
  std::map<std::int32_t, std::string> entries;
  ForEachLine(source, file, [&](const std::string& line, const std::string& where) {
    if (line.empty() || line[0] == '#') return;
    std::size_t tab = line.find('\t');
    std::int32_t key = ParseKey(line.substr(0, tab), where);
    std::string text = tab == std::string::npos ? "" : EncodeText(line.substr(tab + 1), where);
    if (text.size() > 255) throw Failure(where + ": the text is longer than 255 bytes");
    if (!entries.emplace(key, text).second)
      throw Failure(where + ": key " + std::to_string(key) + " appears twice");
  });
  std::string out;
  PutU32(out, static_cast<std::uint32_t>(entries.size()));
  for (const auto& [key, text] : entries) PutU32(out, static_cast<std::uint32_t>(key));
  std::uint64_t offset = 4 + 8 * static_cast<std::uint64_t>(entries.size());
  std::string texts;
  for (const auto& [key, text] : entries) {
    if (offset + text.size() > 0xFFFFFF) throw Failure(file + ": the table exceeds 16 MB");
    PutU32(out, static_cast<std::uint32_t>(offset << 8 | text.size()));
    offset += text.size();
    texts += text;
  }
  return out + texts;
}

// Menu descriptions written as text: one entry a line, "caption<TAB>command" (a caption
// alone has command 0), two more spaces in front for each sub-menu level; blank lines and
// lines starting with '#' are skipped. Compiled into the binary form: a length byte, the
// caption in Windows-1252, the command as a little-endian i32, 0xFE before and 0xFF after
// the entries of a sub-menu.
std::string CompileMenu(const std::string& source, const std::string& file) {
  std::string out;
  int depth = 0;
  bool any = false;
  ForEachLine(source, file, [&](const std::string& line, const std::string& where) {
    std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos || line[indent] == '#') return;
    if (indent % 2 != 0) throw Failure(where + ": indent sub-menus by two spaces a level");
    int level = static_cast<int>(indent / 2);
    if (level > depth + 1 || (level > depth && !any)) throw Failure(where + ": a sub-menu needs an entry before it");
    if (level == depth + 1) out += static_cast<char>(0xFE);
    for (; depth > level; --depth) out += static_cast<char>(0xFF);
    depth = level;
    std::string body = line.substr(indent);
    std::size_t tab = body.rfind('\t');
    std::string caption = EncodeText(body.substr(0, tab), where);
    std::int32_t command = tab == std::string::npos ? 0 : ParseKey(body.substr(tab + 1), where);
    if (caption.size() > 253) throw Failure(where + ": a caption may be at most 253 bytes");
    out += static_cast<char>(caption.size());
    out += caption;
    PutU32(out, static_cast<std::uint32_t>(command));
    any = true;
  });
  for (; depth > 0; --depth) out += static_cast<char>(0xFF);
  return out;
}

// Tips written one a line in UTF-8 ("#" and digits at the end give the help context, as in
// the resource); blank lines and lines starting with "##" are skipped. Compiled into one
// Windows-1252 text with a carriage return between the tips.
std::string CompileTips(const std::string& source, const std::string& file) {
  std::string out;
  bool first = true;
  ForEachLine(source, file, [&](const std::string& line, const std::string& where) {
    if (line.empty() || line.rfind("##", 0) == 0) return;
    if (!first) out += '\r';
    out += EncodeText(line, where);
    first = false;
  });
  return out;
}

// The virtual key of a key name as the program shows it ("F5", "BkSp", "- (NumPad)", the US
// names of the punctuation keys), "Clear" for the keypad's 5 without Num Lock, or 0xHH.
int VirtualKeyOfName(const std::string& name, const std::string& where) {
  static const std::map<std::string, int> kNames = {
      {"BkSp", 8},   {"Tab", 9},     {"Clear", 12}, {"Enter", 13}, {"Pause", 19}, {"Esc", 27},
      {"Space", 32}, {"PgUp", 33},   {"PgDn", 34},  {"End", 35},   {"Home", 36},  {"Left", 37},
      {"Up", 38},    {"Right", 39},  {"Down", 40},  {"Ins", 45},   {"Del", 46},
      {"* (NumPad)", 106}, {"+ (NumPad)", 107}, {"- (NumPad)", 109}, {"/ (NumPad)", 111},
      {";", 0xBA},   {"=", 0xBB},    {",", 0xBC},   {"-", 0xBD},   {".", 0xBE},   {"/", 0xBF},
      {"`", 0xC0},   {"[", 0xDB},    {"\\", 0xDC},  {"]", 0xDD},   {"'", 0xDE}};
  if (auto it = kNames.find(name); it != kNames.end()) return it->second;
  if (name.size() == 1 && ((name[0] >= '0' && name[0] <= '9') || (name[0] >= 'A' && name[0] <= 'Z')))
    return name[0];
  if (name.size() == 10 && name[0] >= '0' && name[0] <= '9' && name.substr(1) == " (NumPad)")
    return 96 + (name[0] - '0');
  if (name.size() >= 2 && name[0] == 'F' && name.find_first_not_of("0123456789", 1) == std::string::npos &&
      name.size() <= 3) {
    int n = std::stoi(name.substr(1));
    if (n >= 1 && n <= 24) return 111 + n;
  }
  if (name.size() == 4 && name[0] == '0' && name[1] == 'x' && HexDigit(name[2]) >= 0 && HexDigit(name[3]) >= 0) {
    int vk = HexDigit(name[2]) * 16 + HexDigit(name[3]);
    if (vk != 0) return vk;
  }
  throw Failure(where + ": unknown key name \"" + name + "\"");
}

// "Ctrl+Shift+Alt+F5" or "Ctrl+K, Y" as the packed hot key: the modifiers in byte 0 (1 Shift,
// 2 Alt, 4 Ctrl), the key in byte 1, a second stroke's key in byte 2.
std::uint32_t ParseHotKey(const std::string& text, const std::string& where) {
  std::string first = text, second;
  if (std::size_t comma = text.find(", "); comma != std::string::npos) {
    first = text.substr(0, comma);
    second = text.substr(comma + 2);
  }
  std::uint32_t mods = 0;
  static const std::pair<const char*, std::uint32_t> kMods[] = {{"Ctrl+", 4}, {"Shift+", 1}, {"Alt+", 2}};
  for (bool more = true; more;) {
    more = false;
    for (const auto& [prefix, bit] : kMods) {
      std::string p = prefix;
      if (first.size() > p.size() && first.compare(0, p.size(), p) == 0 && !(mods & bit)) {
        mods |= bit;
        first = first.substr(p.size());
        more = true;
      }
    }
  }
  std::uint32_t key = mods | static_cast<std::uint32_t>(VirtualKeyOfName(first, where)) << 8;
  if (!second.empty()) key |= static_cast<std::uint32_t>(VirtualKeyOfName(second, where)) << 16;
  return key;
}

// The default hot-key table written as "command<TAB>key" lines in table order (blank lines
// and lines starting with '#' skipped). The commands must not decrease (the program finds a
// command's keys by binary search). Compiled into the keys (u32 each) followed by the
// commands (i32 each), little-endian.
std::string CompileHotKeys(const std::string& source, const std::string& file) {
  std::vector<std::uint32_t> keys;
  std::vector<std::int32_t> commands;
  ForEachLine(source, file, [&](const std::string& line, const std::string& where) {
    if (line.empty() || line[0] == '#') return;
    std::size_t tab = line.find('\t');
    if (tab == std::string::npos) throw Failure(where + ": a binding is <command><TAB><key>");
    std::int32_t command = ParseKey(line.substr(0, tab), where);
    if (!commands.empty() && command < commands.back())
      throw Failure(where + ": the commands must be in ascending order");
    std::uint32_t key = ParseHotKey(line.substr(tab + 1), where);
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key && commands[i] == command) throw Failure(where + ": the binding appears twice");
    keys.push_back(key);
    commands.push_back(command);
  });
  std::string out;
  for (std::uint32_t k : keys) PutU32(out, k);
  for (std::int32_t c : commands) PutU32(out, static_cast<std::uint32_t>(c));
  return out;
}

// The texts of a keyed table source by key, as written (UTF-8, escapes left as they are).
std::map<std::int32_t, std::string> ReadKeyedTexts(const fs::path& path) {
  std::map<std::int32_t, std::string> entries;
  ForEachLine(ReadAll(path), path.string(), [&](const std::string& line, const std::string& where) {
    if (line.empty() || line[0] == '#') return;
    std::size_t tab = line.find('\t');
    entries[ParseKey(line.substr(0, tab), where)] = tab == std::string::npos ? "" : line.substr(tab + 1);
  });
  return entries;
}

bool IsIdentifier(const std::string& name) {
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// The name a command takes from its text: "cm" and each word with a capital first letter,
// "&" dropped ("&&" is "And"), "%s" and "(s)" left out, every other character a word break.
std::string CommandNameOfText(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "&&") == 0) {
      plain += " And ";
      ++i;
    } else if (text.compare(i, 2, "%s") == 0) {
      ++i;
    } else if (text.compare(i, 3, "(s)") == 0) {
      i += 2;
    } else if (text[i] != '&') {
      plain += text[i];
    }
  }
  std::string name = "cm";
  bool wordStart = true;
  for (char c : plain) {
    if (static_cast<unsigned char>(c) >= 0x80 || !std::isalnum(static_cast<unsigned char>(c))) {
      wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    wordStart = false;
  }
  return name;
}

// The header of the command identifiers: every command of the menu captions and hints
// (COMMANDHINTS/MENUCOMMANDS.keys and COMMANDHINTS.keys) and of the menus (_MENU) under the
// name its caption, or else its hint or its menu item, gives, unless the names file ("identifier<TAB>name" lines) names it; the names
// file also names the identifiers without a text. Two identifiers under one name, or a name
// given twice, stop the build.
std::string GenerateCommandIds(const fs::path& root, const fs::path& namesFile) {
  const std::map<std::int32_t, std::string> captions = ReadKeyedTexts(root / "COMMANDHINTS" / "MENUCOMMANDS.keys");
  const std::map<std::int32_t, std::string> hints = ReadKeyedTexts(root / "COMMANDHINTS" / "COMMANDHINTS.keys");
  std::map<std::int32_t, std::string> names;
  ForEachLine(ReadAll(namesFile), namesFile.string(), [&](const std::string& line, const std::string& where) {
    if (line.empty() || line[0] == '#') return;
    std::size_t tab = line.find('\t');
    if (tab == std::string::npos) throw Failure(where + ": a line is \"identifier<TAB>name\"");
    const std::int32_t id = ParseKey(line.substr(0, tab), where);
    const std::string name = line.substr(tab + 1);
    if (!IsIdentifier(name) || name.compare(0, 2, "cm") != 0)
      throw Failure(where + ": \"" + name + "\" is not a command name");
    if (!names.emplace(id, name).second) throw Failure(where + ": " + std::to_string(id) + " is named twice");
  });
  auto describe = [&](std::int32_t id) {
    auto hint = hints.find(id);
    return hint != hints.end() ? hint->second : std::string();
  };
  for (const auto* table : {&captions, &hints})
    for (const auto& [id, text] : *table)
      if (!names.count(id)) names[id] = CommandNameOfText(text);
  // Commands only a menu shows: the item's caption, after the menu's name for a popup menu
  // ("HLINK" and "&Open" give cmHlinkOpen), from the first menu in name order that has it.
  std::vector<fs::path> menus;
  for (const auto& entry : fs::directory_iterator(root / "_MENU"))
    if (entry.path().extension() == ".menu") menus.push_back(entry.path());
  std::sort(menus.begin(), menus.end());
  std::sort(menus.begin(), menus.end(), [](const fs::path& a, const fs::path& b) {
    return (a.stem() == "MAIN") > (b.stem() == "MAIN");
  });
  for (const fs::path& menu : menus) {
    std::string prefix;
    if (menu.stem() != "MAIN") {
      prefix = menu.stem().string();
      std::transform(prefix.begin() + 1, prefix.end(), prefix.begin() + 1,
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    ForEachLine(ReadAll(menu), menu.string(), [&](const std::string& line, const std::string& where) {
      if (line.empty() || line[0] == '#') return;
      std::size_t tab = line.find('\t');
      if (tab == std::string::npos) return;
      const std::int32_t id = ParseKey(line.substr(tab + 1), where);
      std::string caption = line.substr(0, tab);
      caption.erase(0, caption.find_first_not_of(' '));
      if (id == 0 || names.count(id) || caption == "-" || caption == "?") return;
      names[id] = CommandNameOfText(prefix + " " + caption);
    });
  }
  std::map<std::string, std::int32_t> ids;
  for (const auto& [id, name] : names)
    if (auto [at, added] = ids.emplace(name, id); !added)
      throw Failure(namesFile.string() + ": " + std::to_string(at->second) + " and " + std::to_string(id) +
                    " are both " + name + " (name one of them there)");
  std::string out =
      "// Generated by tools/resgen from resources/COMMANDHINTS, resources/_MENU and\n"
      "// resources/CommandNames.txt: the command identifiers, each under one name.\n"
      "#pragma once\n\n#include <cstdint>\n\n";
  for (const auto& [id, name] : names) {
    out += "inline constexpr std::int32_t " + name + " = " + std::to_string(id) + ";";
    std::string hint = describe(id);
    std::replace(hint.begin(), hint.end(), '\\', '/');
    if (!hint.empty()) out += "  // " + hint;
    out += "\n";
  }
  return out;
}

std::string UpperName(const std::string& s, const std::string& what, const fs::path& path) {
  if (s.empty()) throw Failure(path.string() + ": empty " + what);
  std::string out;
  for (char c : s) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-';
    if (!ok) throw Failure(path.string() + ": a " + what + " may hold only A-Z, 0-9, '_', '-'");
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

struct Resource {
  std::string Type;
  std::string Name;
  std::string Bytes;
  fs::path Source;
};

std::vector<Resource> CollectResources(const fs::path& root) {
  std::map<std::pair<std::string, std::string>, Resource> found;
  std::vector<fs::path> typeDirs;
  for (const auto& entry : fs::directory_iterator(root))
    // The help pages ("help") are files beside the program, not resources.
    if (entry.is_directory() && entry.path().filename().string()[0] != '.' && entry.path().filename() != "help")
      typeDirs.push_back(entry.path());
  for (const fs::path& dir : typeDirs) {
    std::string type = UpperName(dir.filename().string(), "type", dir);
    for (const auto& entry : fs::directory_iterator(dir)) {
      std::string file = entry.path().filename().string();
      if (file[0] == '.') continue;
      if (!entry.is_regular_file())
        throw Failure(entry.path().string() + ": resources are files directly in a type folder");
      std::size_t dot = file.find('.');
      std::string name = UpperName(file.substr(0, dot), "name", entry.path());
      std::string ext = dot == std::string::npos ? "" : file.substr(dot + 1);
      std::string bytes = ReadAll(entry.path());
      if (ext == "keys") bytes = CompileKeyedTable(bytes, entry.path().string());
      if (ext == "menu") bytes = CompileMenu(bytes, entry.path().string());
      if (ext == "tips") bytes = CompileTips(bytes, entry.path().string());
      if (ext == "hotkeys") bytes = CompileHotKeys(bytes, entry.path().string());
      auto [it, fresh] = found.try_emplace({type, name}, Resource{type, name, bytes, entry.path()});
      if (!fresh)
        throw Failure(entry.path().string() + ": the resource " + type + "/" + name +
                      " is also given by " + it->second.Source.string());
    }
  }
  std::vector<Resource> out;
  for (auto& [key, r] : found) out.push_back(std::move(r));
  return out;
}

std::string GenerateSource(const std::vector<Resource>& resources) {
  static const char kHex[] = "0123456789abcdef";
  std::string out =
      "// Generated by tools/resgen from the files under resources/; do not edit.\n"
      "#include <cstdint>\n\n"
      "#include \"platform/Resources.h\"\n"
      "#include \"resources/ProgramResources.h\"\n\n"
      "namespace {\n\n";
  for (std::size_t i = 0; i < resources.size(); ++i) {
    const std::string& bytes = resources[i].Bytes;
    out += "// " + resources[i].Type + "/" + resources[i].Name + "\n";
    out += "alignas(4) const std::uint8_t kData" + std::to_string(i) + "[] = {";
    if (bytes.empty()) out += "0";
    for (std::size_t j = 0; j < bytes.size(); ++j) {
      if (j % 16 == 0) out += "\n   ";
      auto b = static_cast<unsigned char>(bytes[j]);
      out += " 0x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
      out += ',';
    }
    out += "\n};\n\n";
  }
  out += "const platform::TResourceEntry kEntries[] = {\n";
  for (std::size_t i = 0; i < resources.size(); ++i)
    out += "    {\"" + resources[i].Type + "\", \"" + resources[i].Name + "\", kData" +
           std::to_string(i) + ", " + std::to_string(resources[i].Bytes.size()) + "u},\n";
  if (resources.empty()) out += "    {\"\", \"\", nullptr, 0u},\n";
  out += "};\n\n}  // namespace\n\nnamespace resources {\n\n";
  out += "void RegisterProgramResources() {\n";
  out += "  platform::RegisterResources(kEntries, " + std::to_string(resources.size()) + ");\n";
  out += "}\n\n}  // namespace resources\n";
  return out;
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  fs::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw Failure(tmp.string() + ": cannot be written");
  }
  fs::rename(tmp, path);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--keys") {
      WriteAll(args[2], CompileKeyedTable(ReadAll(args[1]), args[1]));
      return 0;
    }
    if (args.size() == 3 && args[0] == "--menu") {
      WriteAll(args[2], CompileMenu(ReadAll(args[1]), args[1]));
      return 0;
    }
    if (args.size() == 3 && args[0] == "--hotkeys") {
      WriteAll(args[2], CompileHotKeys(ReadAll(args[1]), args[1]));
      return 0;
    }
    if (args.size() == 4 && args[0] == "--command-ids") {
      // Written only when it changes, so that the code using it is not compiled again for
      // every change of a text.
      const std::string header = GenerateCommandIds(args[1], args[2]);
      std::error_code error;
      if (!fs::exists(args[3], error) || ReadAll(args[3]) != header) WriteAll(args[3], header);
      return 0;
    }
    if (args.size() != 2) {
      std::fprintf(stderr, "usage: resgen <resource folder> <output.cpp>\n"
                           "       resgen --keys <table.keys> <output>\n"
                           "       resgen --menu <menu.menu> <output>\n"
                           "       resgen --hotkeys <table.hotkeys> <output>\n"
                           "       resgen --command-ids <resource folder> <names> <output.h>\n");
      return 2;
    }
    WriteAll(args[1], GenerateSource(CollectResources(args[0])));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "resgen: %s\n", e.what());
    return 1;
  }
}

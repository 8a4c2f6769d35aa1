#include "docmanager/CsvImport.h"

#include <algorithm>

#include "foundation/Unicode.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"

namespace {

bool IsUtf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = s + bytes.size();
  while (s < end) {
    if (*s < 0x80) {
      ++s;
      continue;
    }
    int n = 0;
    if ((*s & 0xE0) == 0xC0 && *s >= 0xC2)
      n = 1;
    else if ((*s & 0xF0) == 0xE0)
      n = 2;
    else if ((*s & 0xF8) == 0xF0 && *s <= 0xF4)
      n = 3;
    else
      return false;
    if (end - s <= n) return false;
    for (int k = 1; k <= n; ++k)
      if ((s[k] & 0xC0) != 0x80) return false;
    s += n + 1;
  }
  return true;
}

struct TRecord {
  std::vector<AnsiString> Fields;
  std::int32_t Line = 0;
  bool Bad = false;
};

// Reads records from the text; each one starts on a line of its own.
class TCsvReader {
 public:
  TCsvReader(std::string_view text, char separator) : text_(text), sep_(separator) {}

  // The next non-blank record; false at the end.
  bool Next(TRecord& record) {
    while (pos_ < text_.size() && IsBreak(text_[pos_])) SkipBreak();
    if (pos_ >= text_.size()) return false;
    record = {};
    record.Line = line_;
    const std::size_t start = pos_;
    const std::int32_t startLine = line_;
    if (!ReadRecord(record)) {
      // An unclosed quote: the record is left out and reading goes on after its first line.
      record.Fields.clear();
      record.Bad = true;
      pos_ = start;
      line_ = startLine;
      while (pos_ < text_.size() && !IsBreak(text_[pos_])) ++pos_;
      if (pos_ < text_.size()) SkipBreak();
    }
    return true;
  }

 private:
  static bool IsBreak(char c) { return c == '\r' || c == '\n'; }
  void SkipBreak() {
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    ++line_;
  }

  bool ReadRecord(TRecord& record) {
    AnsiString field;
    bool quoted = false;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\0') record.Bad = true;
      if (quoted) {
        if (c == '"') {
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
            field += '"';
            pos_ += 2;
          } else {
            quoted = false;
            ++pos_;
          }
        } else if (IsBreak(c)) {
          field += "\r\n";
          SkipBreak();
        } else {
          field += c;
          ++pos_;
        }
      } else if (c == sep_) {
        Push(record, field);
        ++pos_;
      } else if (IsBreak(c)) {
        SkipBreak();
        break;
      } else if (c == '"' && field.empty()) {
        quoted = true;
        ++pos_;
      } else {
        field += c;
        ++pos_;
      }
      if (field.size() > MaxCsvField) {
        record.Bad = true;
        field.clear();
      }
    }
    if (quoted) return false;
    // A separator at the very end adds no empty last field.
    if (!field.empty() || record.Fields.empty() || LastCharBeforeEndWasNotSeparator()) Push(record, field);
    return true;
  }

  bool LastCharBeforeEndWasNotSeparator() const {
    std::size_t p = pos_;
    while (p > 0 && IsBreak(text_[p - 1])) --p;
    return p == 0 || text_[p - 1] != sep_;
  }

  void Push(TRecord& record, AnsiString& field) {
    record.Fields.push_back(std::move(field));
    field.clear();
  }

  std::string_view text_;
  char sep_;
  std::size_t pos_ = 0;
  std::int32_t line_ = 1;
};

// Whether the separator splits the header line (outside quotes).
bool SplitsHeader(std::string_view text, char sep) {
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '\r' || c == '\n')) return false;
    if (!quoted && c == sep) return true;
  }
  return false;
}

AnsiString Trimmed(const AnsiString& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

std::ptrdiff_t HeaderIndex(const std::vector<AnsiString>& header, const AnsiString& name) {
  for (std::size_t k = 0; k < header.size(); ++k)
    if (SameAddressText(header[k], name)) return static_cast<std::ptrdiff_t>(k);
  return -1;
}

struct TBuiltInSet {
  const char* Required[6];
  std::vector<const char*> Selection;
  const char* Template;
};

const TBuiltInSet& BuiltInSet(int k) {
  static const TBuiltInSet sets[2] = {
      {{"Name", "Home Street", "Home City", "Home Postal Code", "Home State", "Home Country/Region"},
       {"Name", "Home Street", "Home City", "Home Postal Code", "Home State", "Home Country/Region"},
       "011223"},
      {{"Nom", "Rue (domicile)", "Ville (domicile)", "Code postal (domicile)", "D\xC3\xA9partement (domicile)",
        "Pays/r\xC3\xA9gion (domicile)"},
       {"Nom", "Rue (domicile)", "Code postal (domicile)", "Ville (domicile)", "Pays/r\xC3\xA9gion (domicile)"},
       "01223"},
  };
  return sets[k];
}

}  // namespace

char CsvSeparatorFor(WideChar decimalSeparator) { return decimalSeparator == u',' ? ';' : ','; }

char CsvSeparator() { return CsvSeparatorFor(platform::DecimalSeparator()); }

bool ParseCsv(std::string_view bytes, char separator, TCsvTable& table) {
  table = {};
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::string converted;
  if (!IsUtf8(bytes)) {
    WideString w;
    platform::MultiByteToWide(AddressBookCodePage, bytes, w);
    converted = WideToUtf8(w);
    bytes = converted;
  }
  std::size_t first = 0;
  while (first < bytes.size() && (bytes[first] == '\r' || bytes[first] == '\n')) ++first;
  const std::string_view headerText = bytes.substr(first);
  const char other = separator == ';' ? ',' : ';';
  if (!SplitsHeader(headerText, separator) && SplitsHeader(headerText, other)) separator = other;
  table.Separator = separator;

  TCsvReader reader(bytes, separator);
  TRecord record;
  bool haveHeader = false;
  while (reader.Next(record)) {
    if (record.Bad) {
      table.BadLines.push_back(record.Line);
      continue;
    }
    if (!haveHeader) {
      for (AnsiString& f : record.Fields) f = Trimmed(f);
      table.Header = std::move(record.Fields);
      haveHeader = true;
    } else {
      table.Rows.push_back(std::move(record.Fields));
    }
  }
  return haveHeader && table.Header.size() >= 2 && !table.Rows.empty();
}

AnsiString CsvRefusedMessage(const AnsiString& fileName) {
  return "Quorvell cannot import addresses from \"" + fileName +
         "\" because it is not a valid CSV file, or it contains no information to import.";
}

AnsiString CsvBadLinesMessage(const TCsvTable& table) {
  if (table.BadLines.empty()) return {};
  AnsiString text = std::to_string(table.BadLines.size()) + " damaged record(s) were not imported (line";
  text += table.BadLines.size() > 1 ? "s " : " ";
  const std::size_t shown = std::min<std::size_t>(table.BadLines.size(), 10);
  for (std::size_t k = 0; k < shown; ++k) {
    if (k > 0) text += ", ";
    text += std::to_string(table.BadLines[k]);
  }
  if (shown < table.BadLines.size()) text += ", ...";
  return text + ").";
}

AnsiString ResetCsvTemplate(std::size_t count) {
  AnsiString t;
  for (std::size_t i = 0; i < count; ++i) {
    int line = 0;
    if (i == 0)
      line = 0;
    else if (i + 1 < count)
      line = std::min<int>(MaxCsvTemplateLine, static_cast<int>((i + 1) / 2));
    else
      line = std::min(MaxCsvTemplateLine, t.back() - '0' + 1);
    t += static_cast<char>('0' + line);
  }
  return t;
}

AnsiString RepairCsvTemplate(const AnsiString& tmpl, std::size_t count) {
  bool ok = tmpl.size() == count;
  for (std::size_t i = 0; ok && i < tmpl.size(); ++i)
    ok = tmpl[i] >= '0' && tmpl[i] <= '5' && (i == 0 || tmpl[i] >= tmpl[i - 1]);
  if (ok) return tmpl;
  AnsiString t;
  for (std::size_t i = 0; i < count; ++i) t += static_cast<char>('0' + std::min<std::size_t>(5, i / 2));
  return t;
}

TCsvChoice InitialCsvChoice(const std::vector<AnsiString>& header, const AnsiString& rememberedNames,
                            const AnsiString& rememberedTemplate) {
  TCsvChoice choice;
  std::vector<AnsiString> names;
  for (const AnsiString& n : SplitAddressLines(rememberedNames))
    if (!n.empty()) names.push_back(n);
  bool fits = !names.empty();
  for (const AnsiString& n : names) fits = fits && HeaderIndex(header, n) >= 0;
  if (fits) {
    for (const AnsiString& n : names) choice.Selection.push_back(header[static_cast<std::size_t>(HeaderIndex(header, n))]);
    choice.Template = RepairCsvTemplate(rememberedTemplate, choice.Selection.size());
    return choice;
  }
  for (int k = 0; k < 2; ++k) {
    const TBuiltInSet& set = BuiltInSet(k);
    bool all = true;
    for (const char* n : set.Required) all = all && HeaderIndex(header, n) >= 0;
    if (!all) continue;
    for (const char* n : set.Selection) choice.Selection.push_back(header[static_cast<std::size_t>(HeaderIndex(header, n))]);
    choice.Template = set.Template;
    return choice;
  }
  return choice;
}

AnsiString CsvChoiceNames(const TCsvChoice& choice) {
  AnsiString text;
  for (std::size_t k = 0; k < choice.Selection.size(); ++k) {
    if (k > 0) text += "\r\n";
    text += choice.Selection[k];
  }
  return text;
}

AnsiString FormatCsvAddress(const TCsvTable& table, const TCsvChoice& choice, std::size_t row) {
  if (choice.Selection.empty() || row == 0 || row > table.Rows.size()) return {};
  const std::vector<AnsiString>& fields = table.Rows[row - 1];
  auto value = [&](std::size_t column) -> AnsiString {
    const std::ptrdiff_t at = HeaderIndex(table.Header, choice.Selection[column]);
    if (at < 0 || static_cast<std::size_t>(at) >= fields.size()) return {};
    return fields[static_cast<std::size_t>(at)];
  };
  const AnsiString tmpl = RepairCsvTemplate(choice.Template, choice.Selection.size());
  AnsiString text;
  for (int k = 0; k < tmpl[0] - '0'; ++k) text += "\r\n";
  text += value(0);
  for (std::size_t c = 1; c < choice.Selection.size(); ++c) {
    const int d = tmpl[c] - tmpl[c - 1];
    if (d > 0) {
      text += "\r\n";
      for (int k = 1; k < d; ++k) text += " \r\n";
    }
    const AnsiString v = value(c);
    if (v.empty()) continue;
    if (!text.empty() && text.back() != '\n' && text.back() != ' ') text += ' ';
    text += v;
  }
  AnsiString result;
  for (const AnsiString& line : SplitAddressLines(text))
    if (!line.empty()) result += line + "\r\n";
  return result;
}

std::vector<bool> UsableCsvRows(const TCsvTable& table, const TCsvChoice& choice) {
  std::vector<bool> usable(table.Rows.size(), true);
  if (choice.Selection.size() <= 3) return usable;
  std::vector<std::ptrdiff_t> at;
  for (const AnsiString& n : choice.Selection) at.push_back(HeaderIndex(table.Header, n));
  auto field = [&](const std::vector<AnsiString>& row, std::ptrdiff_t k) -> bool {
    return k >= 0 && static_cast<std::size_t>(k) < row.size() && !row[static_cast<std::size_t>(k)].empty();
  };
  bool any = false;
  for (std::size_t r = 0; r < table.Rows.size(); ++r) {
    bool others = false;
    for (std::size_t c = 1; c < at.size() && !others; ++c) others = field(table.Rows[r], at[c]);
    usable[r] = !(field(table.Rows[r], at[0]) && !others);
    any = any || usable[r];
  }
  if (!any) usable.assign(table.Rows.size(), true);
  return usable;
}

TEnvAddressList CsvAddresses(const TCsvTable& table, const TCsvChoice& choice) {
  TEnvAddressList list;
  if (choice.Selection.empty()) return list;
  const std::vector<bool> usable = UsableCsvRows(table, choice);
  for (std::size_t r = 0; r < table.Rows.size(); ++r) {
    if (!usable[r]) continue;
    TEnvAddress e;
    e.Address = FormatCsvAddress(table, choice, r + 1);
    if (e.Address.size() > MaxAddressText) e.Address.resize(MaxAddressText);
    while (!e.Address.empty() && (e.Address.back() == '\r' || e.Address.back() == '\n')) e.Address.pop_back();
    e.Title = e.Address.substr(0, e.Address.find('\r'));
    if (e.Title.size() > MaxAddressTitle) e.Title.resize(MaxAddressTitle);
    if (e.Title.empty()) e.Title = "Address " + std::to_string(r + 1);
    if (e.Address.empty()) continue;  // a row with nothing in the chosen columns
    list.push_back(std::move(e));
  }
  return list;
}

void MoveCsvColumn(TCsvChoice& choice, std::size_t from, int line, std::size_t before) {
  const std::size_t n = choice.Selection.size();
  if (n < 2 || from >= n || choice.Template.size() != n) return;
  line = std::clamp(line, 0, MaxCsvTemplateLine);
  AnsiString name = choice.Selection[from];
  choice.Selection.erase(choice.Selection.begin() + static_cast<std::ptrdiff_t>(from));
  choice.Template.erase(from, 1);
  // The position must lie among the columns of the target line.
  std::size_t lo = 0;
  while (lo < choice.Template.size() && choice.Template[lo] - '0' < line) ++lo;
  std::size_t hi = lo;
  while (hi < choice.Template.size() && choice.Template[hi] - '0' == line) ++hi;
  const std::size_t at = std::clamp(before, lo, hi);
  choice.Selection.insert(choice.Selection.begin() + static_cast<std::ptrdiff_t>(at), std::move(name));
  choice.Template.insert(at, 1, static_cast<char>('0' + line));
  const char lowest = choice.Template[0];
  for (char& c : choice.Template) c = static_cast<char>(c - (lowest - '0'));
}

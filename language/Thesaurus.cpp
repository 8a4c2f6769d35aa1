/*
 * Looks words up in a thesaurus kept as two text files: the index becomes a sorted table once, and
 * an entry is then read from the data at the offset the table gives. The service class opens the
 * files at the first lookup, converts text to UTF-8 and back, and remembers damage so that later
 * lookups stop at once. The data class parses and reaches the data only through a reader callback;
 * its lookups find nothing until Open has succeeded.
 */
#include "language/Thesaurus.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <string_view>

#include "foundation/StrUtils.h"
#include "foundation/Unicode.h"
#include "platform/AtomicFile.h"
#include "platform/Locale.h"

namespace {

// The next line of text from at (without "\r\n" or "\n"); false at the end. complete tells
// whether the line ended with a line break.
bool NextLine(std::string_view text, std::size_t& at, std::string_view& line, bool* complete = nullptr) {
  if (at >= text.size()) return false;
  const std::size_t end = text.find('\n', at);
  const std::size_t stop = end == std::string_view::npos ? text.size() : end;
  line = text.substr(at, stop - at);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (complete != nullptr) *complete = end != std::string_view::npos;
  at = end == std::string_view::npos ? text.size() : end + 1;
  return true;
}

// The whole text must be the number: from_chars stops at the first foreign character, so "12x"
// leaves end short and fails. A value too large for T fails as well.
template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  if (text.empty() || text.size() > 19) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

std::string LowerUtf8(const std::string& word) {
  return WideToUtf8(platform::LowerCaseWide(Utf8ToWide(word)));
}

const char* const kDamaged = "damaged";

}  // namespace

bool TThesaurusData::Open(std::string index, std::uint64_t dataSize, TThesaurusDataReader reader, AnsiString& error) {
  // Reset first, so that a failed Open leaves the object closed even when words_ is already partly
  // filled.
  open_ = false;
  words_.clear();
  index_ = std::move(index);
  dataSize_ = dataSize;
  reader_ = std::move(reader);
  const std::string_view text(index_);
  std::size_t at = 0;
  std::string_view line;
  if (text.size() > MaxIndexSize || !NextLine(text, at, line) || line != "UTF-8") {
    error = "the index names no UTF-8 encoding";
    return false;
  }
  std::uint64_t count = 0;
  // An entry takes at least one byte of the index, so a count above the text size cannot hold; the
  // test also bounds the reserve below.
  if (!NextLine(text, at, line) || !ParseNumber(line, count) || count > text.size()) {
    error = "the index has no entry count";
    return false;
  }
  words_.reserve(static_cast<std::size_t>(count));
  while (words_.size() < count) {
    if (!NextLine(text, at, line)) {
      error = "the index ends early";
      return false;
    }
    const std::size_t bar = line.rfind('|');
    std::uint64_t offset = 0;
    // The last bar separates word and offset. The offset must lie inside the data, because Lookup
    // subtracts it from dataSize_ without another test.
    if (bar == std::string_view::npos || bar == 0 || !ParseNumber(line.substr(bar + 1), offset) || offset >= dataSize_) {
      error = "an index line is " + AnsiString(kDamaged);
      return false;
    }
    // The word is kept as a position in index_, and 32 bits are enough because MaxIndexSize is 64
    // MiB.
    words_.push_back({static_cast<std::uint32_t>(line.data() - text.data()), static_cast<std::uint32_t>(bar), offset});
  }
  // Lookup searches in plain byte order, which the index need not follow. Equal words stay in file
  // order, and lower_bound finds the first.
  std::stable_sort(words_.begin(), words_.end(), [&](const TWord& a, const TWord& b) {
    return text.substr(a.At, a.Length) < text.substr(b.At, b.Length);
  });
  open_ = true;
  return true;
}

bool TThesaurusData::Lookup(const std::string& word, std::vector<TThesaurusEntry>& meanings, AnsiString& error) const {
  meanings.clear();
  if (!open_ || word.empty()) return true;
  const std::string key = LowerUtf8(word);
  const std::string_view text(index_);
  const auto it = std::lower_bound(words_.begin(), words_.end(), key, [&](const TWord& w, const std::string& k) {
    return text.substr(w.At, w.Length) < std::string_view(k);
  });
  if (it == words_.end() || text.substr(it->At, it->Length) != key) return true;
  // With 1000 bytes of data and an offset of 900, 100 bytes are asked for.
  const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(MaxEntrySize, dataSize_ - it->Offset));
  std::string entry;
  if (!reader_ || !reader_(it->Offset, size, entry) || entry.size() > size) {
    error = "the data cannot be read";
    return false;
  }
  const bool toEnd = it->Offset + entry.size() >= dataSize_;
  std::size_t at = 0;
  std::string_view line;
  bool complete = false;
  int count = 0;
  if (!NextLine(entry, at, line, &complete) || !complete) {
    error = "an entry is " + AnsiString(kDamaged);
    return false;
  }
  const std::size_t bar = line.rfind('|');
  if (bar == std::string_view::npos || LowerUtf8(std::string(line.substr(0, bar))) != key ||
      !ParseNumber(line.substr(bar + 1), count) || count < 1 || count > MaxMeanings) {
    error = "an entry does not match its index line";
    return false;
  }
  for (int i = 0; i < count; ++i) {
    // A last line without a line break counts only when the block reaches the end of the data;
    // elsewhere the size limit or a short read may have cut it.
    if (!NextLine(entry, at, line, &complete) || (!complete && !(toEnd && at >= entry.size()))) {
      error = "an entry ends early";
      meanings.clear();
      return false;
    }
    TThesaurusEntry meaning;
    std::size_t from = 0;
    bool first = true;
    // The first field is the part of speech even when empty, and empty synonyms are dropped:
    // "(noun)|car||auto" gives "(noun)" with "car" and "auto". Without a further bar, from becomes
    // the line length plus one and ends the loop.
    while (from <= line.size()) {
      const std::size_t next = std::min(line.find('|', from), line.size());
      const std::string_view field = line.substr(from, next - from);
      if (first)
        meaning.PartOfSpeech = std::string(field);
      else if (!field.empty())
        meaning.Synonyms.emplace_back(field);
      first = false;
      from = next + 1;
    }
    meanings.push_back(std::move(meaning));
  }
  return true;
}

bool TThesaurusServices::Available() {
  if (damaged_) return false;
  if (data_.IsOpen()) return true;
  struct stat st{};
  return ::stat(indexFile_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::stat(dataFile_.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode);
}

bool TThesaurusServices::EnsureOpen(AnsiString& error) {
  if (data_.IsOpen()) return true;
  std::string index;
  struct stat st{};
  AnsiString reason;
  if (platform::ReadWholeFile(indexFile_, TThesaurusData::MaxIndexSize, index) != 0 ||
      ::stat(dataFile_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    reason = "the files cannot be read";
  } else {
    // The reader outlives this call inside data_, so it holds its own copy of the name.
    const AnsiString file = dataFile_;
    auto reader = [file](std::uint64_t offset, std::size_t size, std::string& out) {
      const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return false;
      out.assign(size, '\0');
      std::size_t got = 0;
      // pread may deliver less than asked. At the end or on an error the loop stops, and the
      // shortened block is left for Lookup to judge.
      while (got < size) {
        const ssize_t n = ::pread(fd, out.data() + got, size - got, static_cast<off_t>(offset + got));
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      ::close(fd);
      out.resize(got);
      return true;
    };
    if (data_.Open(std::move(index), static_cast<std::uint64_t>(st.st_size), reader, reason)) return true;
  }
  damaged_ = true;
  error = FormatMessageText("The thesaurus data \"%s\" is damaged or incomplete (%s).\rThe thesaurus is not available.",
                            {dataFile_, reason});
  return false;
}

bool TThesaurusServices::Lookup(const AnsiString& word, std::vector<TThesaurusMeaning>& meanings, AnsiString& error) {
  meanings.clear();
  // After the first failure error stays untouched, so the message is given once.
  if (damaged_) return false;
  if (!EnsureOpen(error)) return false;
  std::vector<TThesaurusEntry> entries;
  AnsiString reason;
  if (!data_.Lookup(WideToUtf8(AnsiToWide(word)), entries, reason)) {
    damaged_ = true;
    error = FormatMessageText("The thesaurus data \"%s\" is damaged or incomplete (%s).\rThe thesaurus is not available.",
                              {dataFile_, reason});
    return false;
  }
  for (const TThesaurusEntry& entry : entries) {
    TThesaurusMeaning meaning;
    meaning.PartOfSpeech = WideToAnsi(Utf8ToWide(entry.PartOfSpeech));
    for (const std::string& synonym : entry.Synonyms) meaning.Synonyms.push_back(WideToAnsi(Utf8ToWide(synonym)));
    meanings.push_back(std::move(meaning));
  }
  return true;
}

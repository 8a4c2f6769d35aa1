// The built-in thesaurus: the English thesaurus data of the Debian package mythes-en-us (an
// index of "word|offset" lines after the encoding and the entry count, and the data, where each
// entry is "word|count" followed by that many "(part of speech)|synonym|..." lines), read as
// data only. Nothing is ever loaded as code.
//
// Damaged or truncated data is refused with a message and never read past its end: an index
// whose count, lines or offsets do not hold, or an entry that does not match its index line or
// ends early.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "document/ThesaurusServices.h"
#include "platform/Core.h"

// Reads up to size bytes of the data at offset into out (fewer at its end); false on failure.
using TThesaurusDataReader = std::function<bool(std::uint64_t offset, std::size_t size, std::string& out)>;

struct TThesaurusEntry {
  std::string PartOfSpeech;  // UTF-8
  std::vector<std::string> Synonyms;
};

class TThesaurusData {
 public:
  static constexpr std::size_t MaxIndexSize = 64u << 20;
  static constexpr std::size_t MaxEntrySize = 256u << 10;
  static constexpr int MaxMeanings = 1000;

  // The index text and the data's size and reader; false with error on damage.
  bool Open(std::string index, std::uint64_t dataSize, TThesaurusDataReader reader, AnsiString& error);
  bool IsOpen() const { return open_; }
  std::size_t WordCount() const { return words_.size(); }

  // The meanings of a word (UTF-8, compared in lower case); false with error on damage.
  bool Lookup(const std::string& word, std::vector<TThesaurusEntry>& meanings, AnsiString& error) const;

 private:
  std::string index_;
  // Word (offset and length in index_) and data offset, sorted by word.
  struct TWord {
    std::uint32_t At;
    std::uint32_t Length;
    std::uint64_t Offset;
  };
  std::vector<TWord> words_;
  std::uint64_t dataSize_ = 0;
  TThesaurusDataReader reader_;
  bool open_ = false;
};

// The program's thesaurus over the files (opened on first use): index and data file names.
class TThesaurusServices : public IThesaurusServices {
 public:
  TThesaurusServices(AnsiString indexFile, AnsiString dataFile)
      : indexFile_(std::move(indexFile)), dataFile_(std::move(dataFile)) {}
  bool Available() override;
  bool Lookup(const AnsiString& word, std::vector<TThesaurusMeaning>& meanings, AnsiString& error) override;

 private:
  bool EnsureOpen(AnsiString& error);
  AnsiString indexFile_;
  AnsiString dataFile_;
  TThesaurusData data_;
  bool damaged_ = false;
};

// The English thesaurus files as the Debian package installs them.
inline constexpr const char* ThesaurusIndexFile = "/usr/share/mythes/th_en_US_v2.idx";
inline constexpr const char* ThesaurusDataFile = "/usr/share/mythes/th_en_US_v2.dat";

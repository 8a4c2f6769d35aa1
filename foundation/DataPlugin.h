// Tagged data-plugin files: a four-byte kind number, then named, length-prefixed elements
// whose payloads may themselves be element sequences. The one kind in use is the sound
// scheme (".qrvn"): "SOUND" elements holding an "EVENT" name and a zlib-compressed "WAVE".
//
// Element layout (little-endian): Size (signed 32-bit: the bytes that follow it, 2 + name +
// payload), Type (u8), NameLength (u8), Name, payload. Offsets are computed in 64 bits: every
// element must end after its start, hold its name and lie within the range being listed.
//
// Only names and offsets are read while listing; payloads are read from the file on demand.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/ZStream.h"
#include "platform/Core.h"

inline constexpr std::uint32_t DataPluginKindSoundScheme = 0xAFE54C04;

class TDataPlugin;

struct TDPElement {
  AnsiString Name;
  std::uint8_t Type = 0;
  std::int64_t DataStart = 0;  // file offset of the payload's first byte
  std::int64_t DataEnd = 0;    // file offset just past the element
  TDataPlugin* Plugin = nullptr;

  std::int64_t GetDataSize() const { return DataEnd - DataStart; }
  // Moves the plugin's stream to DataStart.
  void SeekData() const;
  // SeekData, then the payload into buffer (resized to it); the bytes actually read.
  std::int64_t ReadData(std::vector<std::uint8_t>& buffer) const;
  // The payload as single-byte text (shortened to what could be read).
  void ReadText(AnsiString& text) const;
};

class TDPElementList {
 public:
  // Lists the elements of [start, end) of the plugin's stream. A range that is not one of
  // whole, valid elements (or lies outside the file) raises EAbort.
  TDPElementList(std::int64_t start, std::int64_t end, TDataPlugin& plugin);

  const std::vector<std::unique_ptr<TDPElement>>& Items() const { return items_; }
  TDataPlugin& Plugin() const { return plugin_; }

  // The first element of exactly that name (byte for byte), or null.
  const TDPElement* Find(const AnsiString& name) const;
  // Text := the payload of the first element of that name, or defaultText.
  void GetText(const AnsiString& name, const AnsiString& defaultText, AnsiString& text) const;

 private:
  std::vector<std::unique_ptr<TDPElement>> items_;
  TDataPlugin& plugin_;
};

class TDataPlugin {
 public:
  TDataPlugin() = default;
  ~TDataPlugin();  // frees Elements, then closes the stream
  TDataPlugin(const TDataPlugin&) = delete;
  TDataPlugin& operator=(const TDataPlugin&) = delete;

  // Opens the file for reading with a shared lock (others may read, nobody may hold it for
  // writing): a file that cannot be opened or locked gives the error box "Cannot open file
  // "%s"." with Retry and Cancel. Then checks the kind and lists the top-level elements; a
  // wrong kind or a damaged listing gives "File "%s" is not a valid data plugin" and false
  // (the file then stays open, Elements null).
  bool Open(const AnsiString& fileName, std::uint32_t kind);
  // The same over a stream that the plugin takes over (the file name is only for messages).
  bool OpenStream(std::unique_ptr<TStream> stream, const AnsiString& fileName, std::uint32_t kind);

  const AnsiString& FileName() const { return fileName_; }
  TStream* Stream() const { return stream_.get(); }
  const TDPElementList* Elements() const { return elements_.get(); }

 private:
  AnsiString fileName_;
  std::unique_ptr<TStream> stream_;
  std::unique_ptr<TDPElementList> elements_;
};

// FileName when that file exists; else the file of the same name in the documents data folder
// when it exists there; else FileName unchanged.
void LocateDataPluginFile(const AnsiString& fileName, AnsiString& result);

// Format signatures and detection on the buffered start of a file. Every test looks only at the
// bytes present in the buffer (and the file size); a short file simply fails the test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "docfiles/DocLoad.h"

// The signature of the encrypted container (not encrypted itself).
inline constexpr char EncryptedSignature[] = "987D Ttcad";
inline constexpr std::size_t EncryptedSignatureLength = 10;
inline constexpr std::int64_t EncryptedMinimumSize = 59;

// The tests on raw bytes: Bytes[0..Count) are the bytes present, FileSize the size of the whole
// file (or block).
bool HasRtfSignature(const std::uint8_t* bytes, std::size_t count, std::int64_t fileSize);
bool HasEncryptedSignature(const std::uint8_t* bytes, std::size_t count, std::int64_t fileSize);
bool HasWriteSignature(const std::uint8_t* bytes, std::size_t count, std::int64_t fileSize);
// Some byte is below 9 or from 17 to 30.
bool HasBinaryBytes(const std::uint8_t* bytes, std::size_t count);

// The file of the context is in the format (plain text always fits). Word, DOCX and ODT use the
// tests registered in docfiles/ForeignFormats.h (none: false).
bool IsFormatSignature(TDocLoadContext& context, TDocFormat format);
// Write, encrypted, ODT, DOCX, Word, RTF in this order; the first that fits, else plain text.
TDocFormat DetectFormat(TDocLoadContext& context);
// The buffered bytes hold a byte that text files do not have.
bool ContainsBinaryBytes(TDocLoadContext& context);

// Containers of the foreign formats, tested on the opened file (never for memory sources). A
// test registered in docfiles/ForeignFormats.h for the format takes the place of the built-in.
//
// The OLE compound file holds a stream "WordDocument" whose first word is 0xA5DC or 0xA5EC and
// whose second is above 100: WordTestState 1 and Fib filled; otherwise WordTestState 2.
bool IsWordDocFile(TDocLoadContext& context);
// The file starts "PK\3\4": lists it into context.Zip rooted at a new private temporary folder
// (context.TempFolder), once per load. True when the package is open.
bool OpenZipPackage(TDocLoadContext& context);
// "[Content_Types].xml" names the main document part of a word-processing document or template.
bool IsDocxPackage(TDocLoadContext& context);
// The entry "mimetype" holds exactly "application/vnd.oasis.opendocument.text".
bool IsOdtPackage(TDocLoadContext& context);
// Frees the package and removes its temporary folder (every way out of a load).
void ReleasePackage(TDocLoadContext& context);

// The first count bytes of a named stream of an OLE compound file, read through readAt(offset,
// buffer, bytes) -> all bytes read. False when the file is no compound file, has no such
// stream, the stream is shorter than count, or a chain of sectors is damaged.
using TReadAt = std::function<bool(std::uint64_t offset, void* buffer, std::size_t count)>;
bool ReadCompoundStreamStart(const TReadAt& readAt, std::uint64_t fileSize, const std::u16string& streamName,
                             std::uint8_t* out, std::size_t count);

// Format signatures and detection on the buffered start of a file. Every test looks only at the
// bytes present in the buffer (and the file size); a short file simply fails the test.
#pragma once

#include <cstddef>
#include <cstdint>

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
// The buffered bytes hold a byte that text files do not have (UTF-16 text with its mark has
// none).
bool ContainsBinaryBytes(TDocLoadContext& context);

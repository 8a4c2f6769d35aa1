// The editing primitives' flags and state flags, and the registration of their operation
// bodies. The primitives themselves are TDoc operations (Document.h): inserting insertion
// streams and plain text (InsertStream.cpp), deleting and replacing text and typing
// (Typing.cpp), and the formatting operations (FormatOperations.cpp).
#pragma once

#include <cstdint>

#include "document/DocumentFlags.h"

// The 16-bit flag set of the insert, delete and replace routines.
inline constexpr std::uint16_t ieNoTrailingFormat = 0x0001;   // no format-after-caret tags at the end
inline constexpr std::uint16_t ieSelectInserted = 0x0002;     // select the inserted content
inline constexpr std::uint16_t ieNoObjectOwnership = 0x0004;  // sections, fields, pictures stay the caller's
inline constexpr std::uint16_t ieNoFormatHandOver = 0x0008;   // a join keeps the second paragraph's format
inline constexpr std::uint16_t ieNoStoryCleanUp = 0x0010;     // no note or header clean-up after a delete
inline constexpr std::uint16_t ieSmartSpacing = 0x0020;
inline constexpr std::uint16_t ieSmartSpacingWholeWords = 0x0040;
inline constexpr std::uint16_t ieLastMarkMayGo = 0x0080;      // whole trailing paragraphs may go
inline constexpr std::uint16_t ieHandOverAtListStart = 0x0200;
inline constexpr std::uint16_t ieUtf16 = 0x0400;
inline constexpr std::uint16_t ieKeepSections = 0x0800;       // no header moves, no first-section settings

// Registers (or, with false, removes) the bodies of opcodes 0-13, 15, 16 and 19-22 (9-11: the
// style bodies of StyleBodies.h).
void RegisterEditingBodies(bool on = true);

// The bodies registered for the life of the scope.
class TEditingBodiesScope {
 public:
  TEditingBodiesScope() { RegisterEditingBodies(true); }
  ~TEditingBodiesScope() { RegisterEditingBodies(false); }
  TEditingBodiesScope(const TEditingBodiesScope&) = delete;
  TEditingBodiesScope& operator=(const TEditingBodiesScope&) = delete;
};

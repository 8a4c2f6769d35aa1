// What line building asks of the hyphenation data of the language tools: whether a language
// has patterns or user hyphenations, and the points at which a word may be hyphenated. The
// language tools register their manager at start-up; until then the plain services have no
// data for any language and yield no points.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Core.h"
#include "platform/ServiceSlot.h"

// The longest word that is hyphenated automatically.
inline constexpr int MaxHyphenatedWordLength = 48;

class IHyphenationServices {
 public:
  virtual ~IHyphenationServices() = default;
  // The language has built-in patterns or at least one user hyphenation.
  virtual bool HasHyphenationData(std::int32_t /*language*/) { return false; }
  // Fills points with the hyphenation points of a word of 1..48 characters: a point k means a
  // hyphen may follow the word's k-th character.
  virtual void Hyphenate(std::int32_t /*language*/, const AnsiString& /*word*/, std::vector<int>& points) {
    points.clear();
  }
};

inline platform::TServiceSlot<IHyphenationServices> HyphenationServicesSlot{
    "hyphenation services", platform::PlainService};
inline IHyphenationServices& HyphenationServices() { return HyphenationServicesSlot.Get(); }

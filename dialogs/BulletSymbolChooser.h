// What the bullet symbol command asks of the symbol chooser: a character of a font, starting
// from the level's own. The symbol window registers its chooser when it is built; until then
// the plain chooser makes no choice, so that the command leaves the list alone.
#pragma once

#include <cstdint>

#include "platform/ServiceSlot.h"

class IBulletSymbolChooser {
 public:
  virtual ~IBulletSymbolChooser() = default;
  // font (a font table index) and symbol hold the current bullet on entry and the chosen one
  // when the answer is true.
  virtual bool ChooseSymbol(std::int32_t& /*font*/, char16_t& /*symbol*/) { return false; }
};
inline platform::TServiceSlot<IBulletSymbolChooser> BulletSymbolChooserSlot{"bullet symbol chooser",
                                                                           platform::PlainService};
inline IBulletSymbolChooser& BulletSymbolChooser() { return BulletSymbolChooserSlot.Get(); }

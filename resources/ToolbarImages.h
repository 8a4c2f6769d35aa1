// The toolbar picture resources, made at build time from ToolbarImages.txt (resources/
// toolbarstrip): type "TOOLBARIMAGECOMMANDS" name "TOOLBARIMAGECOMMANDS", the ascending picture
// keys as little-endian 32-bit integers; type "BITMAP" names "NORMALTOOLBARIMAGES",
// "GRAYEDTOOLBARIMAGES" (16 x 16 pictures side by side in key order) and "NORMALTOOLBARIMAGES32",
// "GRAYEDTOOLBARIMAGES32" (32 x 32), olive (RGB 128, 128, 0) where transparent; "MORECMDS",
// the 8 x 11 arrow of the More buttons button.
#pragma once

namespace resources {

// Makes them known to platform::FindResource; calling it again does nothing.
void RegisterToolbarImages();

}  // namespace resources

// The Bullet Picture Size dialog: a picture bullet either follows the size of its paragraph's
// end mark (variable) or has a fixed size in points, which the level's label size holds.
#pragma once

#include <cstdint>

#include "document/Document.h"
#include "document/Lists.h"

class QWidget;

// Runs the dialog on the level of list (its picture bullet). OK stores the choice in the
// level's label size: NotSet for a variable size, twice the points for a fixed one. False on
// Cancel, leaving the list alone.
bool ExecuteBulletPictureSizeDialog(TAutoList& list, int level, const TDoc& doc, QWidget* parent = nullptr);

// The fixed size (points) the dialog offers for a variable size: the smallest size of 2 to
// 2000 points whose 85 % has a screen font height of at least the picture's height in pixels;
// without one, the picture's height in whole points.
std::int32_t OfferedBulletPictureSize(const TDoc& doc, std::int32_t pictureHeightPixels);

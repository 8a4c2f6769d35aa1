// The LZW coding of GIF image data and the reduction of true-colour pictures to 256 colours that
// GIF files need.
//
// GIF image data is the minimum code size byte followed by the data sub-blocks (a length byte
// and that many bytes, ended by a zero length), codes packed least significant bit first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Bitmap.h"

// Decodes GIF image data into a bitmap of 1, 4 or 8 bits per pixel already set to the frame's
// size; colorBits (1..8) is the frame's colour-table size exponent, the mask of the pixel values.
// False when the data ends inside the codes; damaged data (a code size outside 2..9, a string
// longer than 4096 pixels) stops decoding without failure. Pixels the data does not reach are 0.
bool GifLzwDecode(const std::uint8_t* data, std::size_t size, int colorBits, bool interlaced, TBitmap& target);

// Appends the image data of a bitmap of 1, 4 or 8 bits per pixel to out.
void GifLzwEncode(const TBitmap& bitmap, std::vector<std::uint8_t>& out);

// A picture of any depth reduced to 8 bits per pixel with a 256-entry popularity palette: the
// colours of the picture, with component bits dropped until at most 2049 remain, the 256 most
// frequent as the palette (grey after the last colour), every other the nearest entry.
std::unique_ptr<TBitmap> PopularityReduce(const TBitmap& bitmap);

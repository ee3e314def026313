#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Picture files made in code: small 8-bit palettized pictures in each upload format, greyscale and
// colour JPEGs and true-colour PNGs. Each writer returns false when the file could not be written as
// described (the PNG and JPEG writers also check what Qt wrote).
namespace testing_support
{

struct RgbColour
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

struct IndexedPicture
{
    int width = 0;
    int height = 0;
    std::vector<RgbColour> palette; // at most 256 colours
    std::vector<uint8_t> pixels;    // top-down rows of width indices
};

// 5 x 3 pixels (an odd width, so rows need padding) over five distinct colours.
IndexedPicture SmallIndexedPicture();

// Uncompressed BMP with the palette's own colour count; rows bottom-up.
bool WriteBmp8(const std::string& path, const IndexedPicture& picture);
// Run-length encoded PCX with the 256-colour palette at the end.
bool WritePcx8(const std::string& path, const IndexedPicture& picture);
// Uncompressed colour-mapped TGA (type 1) with 24-bit map entries; rows bottom-up.
bool WriteTga8(const std::string& path, const IndexedPicture& picture);
// GIF89a with a global colour table; LZW codes are all literals, with a clear code often enough
// that the code width stays at 9 bits.
bool WriteGif8(const std::string& path, const IndexedPicture& picture);
// PNG of colour type 3 (palette) and bit depth 8, written by Qt.
bool WritePng8(const std::string& path, const IndexedPicture& picture);

// A one-component JPEG at the highest quality of the given grey levels (top-down rows), written by Qt.
bool WriteGreyJpeg(const std::string& path, int width, int height, const std::vector<uint8_t>& levels);
// A three-component JPEG of a few colours, written by Qt.
bool WriteColourJpeg(const std::string& path);
// A true-colour PNG, with an alpha channel (colour type 6) or without (colour type 2), written by Qt.
bool WriteTrueColourPng(const std::string& path, bool alpha);


} // namespace testing_support

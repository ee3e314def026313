#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A picture file for upload: GIF, PNG, PCX, BMP, JPG or TGA, with the format taken from its
// contents (TGA by its extension). Only 8-bit palettized pictures (and 8-bit greyscale JPG,
// which gets a grey palette) are taken; anything else is refused with its reason.
namespace platform {

struct PaletteEntry
{
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t reserved = 0;
};

class PictureFile
{
public:
    enum class Status
    {
        Ok,
        CannotOpen,     // the file cannot be read
        NotAPicture,    // not a picture of a known format, damaged, or too large
        NotPalettized,  // a picture, but not 8 bits per pixel with a palette
    };

    // Loads the file; on failure the object is empty and Error() says why. A picture of more than
    // 4096 x 4096 pixels, or more than 8192 on a side, is refused before it is decoded.
    Status Load(std::string_view path);

    // A message for the last failure, naming the file's real format where it is known
    // (for example "not an 8-bit palettized picture (PNG, 24 bits per pixel)"); empty after a success.
    const std::string& Error() const { return m_error; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bitsPerPixel; }  // of the file as loaded (8 when Ok)

    // 256 entries; those past the file's colour count are black.
    const std::array<PaletteEntry, 256>& Palette() const { return m_palette; }
    int ColorCount() const { return m_colorCount; }

    // The palette indices of row y, from the top, Width() bytes.
    const uint8_t* Row(int y) const { return m_pixels.data() + static_cast<size_t>(y) * m_width; }

    // The pixel rows as the original picture loader gave them: bottom-up, each padded to a
    // multiple of 4 bytes.
    std::vector<uint8_t> BottomUpRows() const;

private:
    void Clear();

    int m_width = 0;
    int m_height = 0;
    int m_bitsPerPixel = 0;
    int m_colorCount = 0;
    std::array<PaletteEntry, 256> m_palette{};
    std::vector<uint8_t> m_pixels;  // top-down, Width() bytes a row
    std::string m_error;
};

}  // namespace platform

#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Utilities.h"

// Pictures in memory while the editor converts, encodes or decodes them.
namespace imaging
{

// A full-colour pixel. The spare byte is carried along by copies; no conversion reads or sets it.
struct Rgb32Pixel
{
    uint8_t m_nRed = 0;
    uint8_t m_nGreen = 0;
    uint8_t m_nBlue = 0;
    uint8_t m_nSpare = 0;

    // Red, green and blue from the RGB565 value at pValue (any alignment), each rounded to the nearest
    // 8-bit value, halves up. A null pointer changes nothing.
    void SetRgb565(const uint16_t* pValue);
    // Each channel rounded to the nearest 5- or 6-bit value, halves up; an RGB565 value converted by
    // SetRgb565 comes back unchanged.
    uint16_t ToRgb565() const;
};

// A row-major picture: element y * width + x is column x of row y, row 0 at the top. Used with
// Rgb32Pixel (full colour) and with uint32_t (palette indices, codeword numbers, 1-bit mask words).
template <typename T> class Image
{
public:
    std::vector<T> m_pixels;
    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;

    void Assign(const Image& other)
    {
        m_pixels = other.m_pixels;
        m_nWidth = other.m_nWidth;
        m_nHeight = other.m_nHeight;
    }

    // Swaps x and y in place: the result is height wide and width high. An image whose element count
    // is not width * height is a consistency failure: it is left as it is and false returned.
    bool Transpose();
};

// A paletted picture: one palette index per pixel, then the palette.
class IndexedImage : public Image<uint32_t>
{
public:
    std::vector<Rgb32Pixel> m_palette;

    // Pixel i is palette entry index[i]. An index outside the palette gives a black pixel, and an index
    // array shorter than width * height leaves the missing pixels black.
    Image<Rgb32Pixel> ToImage() const;
};

namespace vq
{

// A vector-quantised picture: one codeword number per 2 x 2 block, (width / 2) * (height / 2) of them
// in block-row-major order, with width and height those of the picture in pixels; then the codebook.
class VQImage : public Image<uint32_t>
{
public:
    // One codeword as pixels: row 0 (top-left, top-right), row 1 (bottom-left, bottom-right).
    struct PalElem
    {
        using Row = std::array<Rgb32Pixel, 2>;

        Row& operator[](int nRow) { return m_rows[nRow]; }
        const Row& operator[](int nRow) const { return m_rows[nRow]; }

        std::array<Row, 2> m_rows{};
    };

    std::vector<PalElem> m_codebook;
};

// The encoder's interface: plain encoding and sprite encoding (pure white is transparent).
class Codec
{
public:
    virtual ~Codec() = default;
    virtual void Encode(const Image<Rgb32Pixel>& image, VQImage& out) = 0;
    virtual void EncodeSprite(const Image<Rgb32Pixel>& image, VQImage& out) = 0;
};

// Encodes the pictures with one codebook shared by all of them (the codec's codebook size bounds the
// whole group): out gets one VQ image per picture, each with its own copy of the codebook. Sizes must
// be even; false, with out emptied, for an odd size, a pixel count that is not width * height, or a
// group too large for one combined image.
bool EncodeShared(const std::vector<Image<Rgb32Pixel>>& pictures, std::vector<VQImage>& out, Codec& codec,
                  bool bSprite);

} // namespace vq

template <typename T> bool Image<T>::Transpose()
{
    const uint64_t nCount = static_cast<uint64_t>(m_nWidth) * m_nHeight;
    if (nCount != m_pixels.size())
    {
        DebugHalt("Image::Transpose of an image whose element count does not fit its size");
        return false;
    }
    std::vector<T> transposed(m_pixels.size());
    for (uint32_t y = 0; y < m_nHeight; ++y)
        for (uint32_t x = 0; x < m_nWidth; ++x)
            transposed[static_cast<std::size_t>(x) * m_nHeight + y] =
                m_pixels[static_cast<std::size_t>(y) * m_nWidth + x];
    m_pixels.swap(transposed);
    const uint32_t nWidth = m_nWidth;
    m_nWidth = m_nHeight;
    m_nHeight = nWidth;
    return true;
}

} // namespace imaging

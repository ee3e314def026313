/*
 * Expands paletted and vector-quantised pictures to full colour, converts single pixels to and
 * from RGB565, and encodes a group of pictures with a shared codebook. For the group, EncodeShared
 * rearranges all pictures into one image two rows high, lets the codec encode it once, and cuts
 * the resulting block numbers back into one run per picture.
 */
#include "engine/imaging/VqImage.h"

#include "engine/imaging/VqEncoder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace imaging
{

namespace
{

// nearest(c * 255 / nMax), halves up: the quotient scaled by 256, plus one when its bit 7 is set.
uint8_t ExpandChannel(uint32_t c, uint32_t nMax)
{
    // For c = 16 and nMax = 31 the scaled quotient is 33692, which is 131 * 256 + 156; bit 7 is
    // set, so 131 becomes 132 (exactly 131.6). The largest product here, 63 * 255 * 256, fits
    // easily in 32 bits.
    const uint32_t t = c * 255 * 256 / nMax;
    return static_cast<uint8_t>(t / 256 + ((t >> 7) & 1));
}

} // namespace

void Rgb32Pixel::SetRgb565(const uint16_t* pValue)
{
    if (pValue == nullptr)
        return;
    uint16_t nValue;
    std::memcpy(&nValue, pValue, sizeof nValue);
    m_nRed = ExpandChannel(nValue >> 11, 31);
    m_nGreen = ExpandChannel((nValue >> 5) & 0x3F, 63);
    m_nBlue = ExpandChannel(nValue & 0x1F, 31);
}

uint16_t Rgb32Pixel::ToRgb565() const
{
    return RgbTo565(m_nRed, m_nGreen, m_nBlue);
}

Image<Rgb32Pixel> IndexedImage::ToImage() const
{
    Image<Rgb32Pixel> image;
    image.m_nWidth = m_nWidth;
    image.m_nHeight = m_nHeight;
    image.m_pixels.resize(static_cast<size_t>(m_nWidth) * m_nHeight);
    // Indices beyond width * height are ignored.
    const size_t nCount = std::min(image.m_pixels.size(), m_pixels.size());
    for (size_t i = 0; i < nCount; ++i)
    {
        if (m_pixels[i] < m_palette.size())
            image.m_pixels[i] = m_palette[m_pixels[i]];
    }
    return image;
}

namespace vq
{

void SDCodec::Decode(const VQImage& image, Image<Rgb32Pixel>& out)
{
    const size_t w = image.m_nWidth;
    // Halving rounds down, so the last column or row of an odd size belongs to no block and keeps
    // the black fill.
    const size_t nBlockColumns = w / 2;
    const size_t nBlockRows = image.m_nHeight / 2;
    out.m_nWidth = image.m_nWidth;
    out.m_nHeight = image.m_nHeight;
    out.m_pixels.assign(w * image.m_nHeight, Rgb32Pixel{});
    for (size_t j = 0; j < nBlockRows; ++j)
    {
        for (size_t i = 0; i < nBlockColumns; ++i)
        {
            const size_t nBlock = j * nBlockColumns + i;
            if (nBlock >= image.m_pixels.size() || image.m_pixels[nBlock] >= image.m_codebook.size())
                continue;
            const VQImage::PalElem& e = image.m_codebook[image.m_pixels[nBlock]];
            // With w = 8, block row 1 and block column 2 start at element 2 * 8 + 4 = 20; the
            // block covers 20, 21, 28 and 29.
            const size_t nTopLeft = 2 * j * w + 2 * i;
            out.m_pixels[nTopLeft] = e[0][0];
            out.m_pixels[nTopLeft + 1] = e[0][1];
            out.m_pixels[nTopLeft + w] = e[1][0];
            out.m_pixels[nTopLeft + w + 1] = e[1][1];
        }
    }
}

bool EncodeShared(const std::vector<Image<Rgb32Pixel>>& pictures, std::vector<VQImage>& out, Codec& codec,
                  bool bSprite)
{
    // Emptied first and resized only after the last check, so each false return leaves it empty.
    out.clear();
    uint64_t nCombinedWidth = 0;
    for (const Image<Rgb32Pixel>& picture : pictures)
    {
        const uint64_t nPixels = static_cast<uint64_t>(picture.m_nWidth) * picture.m_nHeight;
        if (picture.m_nWidth % 2 != 0 || picture.m_nHeight % 2 != 0 || picture.m_pixels.size() != nPixels)
            return false;
        // Each block takes two columns of the two-row image, so a 4 x 4 picture adds 8 columns.
        nCombinedWidth += nPixels / 2;
    }
    if (nCombinedWidth > std::numeric_limits<uint32_t>::max())
        return false;

    // Even rows of every picture side by side above their odd rows: combined block k is one 2 x 2 block
    // of one picture, in block-row-major order, picture after picture.
    Image<Rgb32Pixel> combined;
    combined.m_nWidth = static_cast<uint32_t>(nCombinedWidth);
    combined.m_nHeight = 2;
    combined.m_pixels.resize(2 * nCombinedWidth);
    auto evenRow = combined.m_pixels.begin();
    auto oddRow = evenRow + static_cast<ptrdiff_t>(nCombinedWidth);
    for (const Image<Rgb32Pixel>& picture : pictures)
    {
        for (uint32_t y = 0; y < picture.m_nHeight; ++y)
        {
            auto row =
                picture.m_pixels.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y) * picture.m_nWidth);
            // A reference, so the copy advances the chosen row's write position and the next row
            // of that parity continues there. In a 4 x 4 picture rows 0 and 2 fill columns 0-3 and
            // 4-7 above rows 1 and 3, which makes combined block 2 the picture's block at row 1,
            // column 0.
            auto& target = y % 2 == 0 ? evenRow : oddRow;
            target = std::copy(row, row + picture.m_nWidth, target);
        }
    }

    VQImage encoded;
    const uint64_t nBlocks = nCombinedWidth / 2;
    // Without blocks the codec is not called, and the pictures get their sizes with no indices and
    // an empty codebook.
    if (nBlocks != 0)
    {
        if (bSprite)
            codec.EncodeSprite(combined, encoded);
        else
            codec.Encode(combined, encoded);
        // SDCodec leaves its output empty when it refuses a picture. The check also keeps the
        // index ranges cut out below inside the array.
        if (encoded.m_pixels.size() < nBlocks)
            return false;
    }

    out.resize(pictures.size());
    auto nextIndex = encoded.m_pixels.begin();
    for (size_t m = 0; m < pictures.size(); ++m)
    {
        const size_t nPictureBlocks = static_cast<size_t>(pictures[m].m_nWidth) * pictures[m].m_nHeight / 4;
        out[m].m_nWidth = pictures[m].m_nWidth;
        out[m].m_nHeight = pictures[m].m_nHeight;
        // The combined blocks follow picture order, so each picture's indices are the next
        // nPictureBlocks elements.
        out[m].m_pixels.assign(nextIndex, nextIndex + static_cast<ptrdiff_t>(nPictureBlocks));
        out[m].m_codebook = encoded.m_codebook;
        nextIndex += static_cast<ptrdiff_t>(nPictureBlocks);
    }
    return true;
}

} // namespace vq

} // namespace imaging

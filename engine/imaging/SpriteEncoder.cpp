/*
 * Encodes a sprite, treating pure white pixels as transparent, into a vector-quantised image with
 * one codebook. EncodeSprite sorts the 2 x 2 blocks into classes by which of their pixels are
 * white, trains a codebook for each class, sets the white positions back to exact white, then
 * merges the codebooks and builds the index image from the result. The class lists and class
 * codebooks are members that carry data from step to step, so the steps must run in that order.
 */
#include "engine/imaging/VqEncoder.h"

#include <algorithm>
#include <cstddef>

namespace imaging::vq
{

namespace
{

bool IsWhite(const Rgb32Pixel& pixel)
{
    return pixel.m_nRed == 255 && pixel.m_nGreen == 255 && pixel.m_nBlue == 255;
}

} // namespace

// Class 0 is all white and class 15 has no white pixel; a block white only at top left has mask 1
// and class 14. WhitenTransparentPixels reverses the subtraction, so the bit order must match
// there.
int SDCodec::BlockClass(const Rgb32Pixel& topLeft, const Rgb32Pixel& topRight, const Rgb32Pixel& bottomLeft,
                        const Rgb32Pixel& bottomRight)
{
    const int nMask = (IsWhite(topLeft) ? 1 : 0) | (IsWhite(topRight) ? 2 : 0) |
                      (IsWhite(bottomLeft) ? 4 : 0) | (IsWhite(bottomRight) ? 8 : 0);
    return 15 - nMask;
}

// Class 0 gets one codeword, enough for blocks that are all alike. With 256 codewords and two
// other classes of 300 and 100 blocks, the first gets 255 * 300 / 400 = 191 and the last the
// remaining 64.
std::array<uint32_t, SDCodec::kClassCount>
SDCodec::ShareCodewords(const std::array<uint32_t, kClassCount>& classCounts, uint32_t nCodebookSize)
{
    std::array<uint32_t, kClassCount> shares{};
    shares[0] = 1;
    uint64_t nBudget = nCodebookSize > 0 ? nCodebookSize - 1 : 0;
    uint64_t nRemaining = 0;
    uint64_t nLaterClasses = 0;
    for (int c = 1; c < kClassCount; ++c)
    {
        nRemaining += classCounts[c];
        if (classCounts[c] > 0)
            ++nLaterClasses;
    }
    for (int c = 1; c < kClassCount; ++c)
    {
        const uint64_t n = classCounts[c];
        if (n == 0)
            continue;
        --nLaterClasses;
        // Proportional share, but never so much that a later class with blocks would find none left.
        uint64_t nShare = nBudget * n / nRemaining;
        nShare = std::min(nShare, nBudget > nLaterClasses ? nBudget - nLaterClasses : 0);
        // A class with blocks gets a codeword even when the budget is spent, so the shares can
        // exceed a very small nCodebookSize.
        nShare = std::max<uint64_t>(nShare, 1);
        shares[c] = static_cast<uint32_t>(nShare);
        nBudget = nBudget > nShare ? nBudget - nShare : 0;
        nRemaining -= n;
    }
    return shares;
}

void SDCodec::ClassifyBlocks(const Image<Rgb32Pixel>& image)
{
    for (std::vector<SpriteVector>& list : m_classLists)
        list.clear();
    const uint32_t nBlockColumns = image.m_nWidth / 2;
    const uint32_t nBlocks = nBlockColumns * (image.m_nHeight / 2);
    // An odd last column or row is left out. A width below 2 gives no blocks, so nothing is
    // divided by zero.
    for (uint32_t j = 0; j < nBlocks; ++j)
    {
        const uint32_t x = 2 * (j % nBlockColumns);
        const uint32_t y = 2 * (j / nBlockColumns);
        const std::size_t nTopLeft = static_cast<std::size_t>(y) * image.m_nWidth + x;
        const std::size_t nBottomLeft = nTopLeft + image.m_nWidth;
        const int nClass = BlockClass(image.m_pixels[nTopLeft], image.m_pixels[nTopLeft + 1],
                                      image.m_pixels[nBottomLeft], image.m_pixels[nBottomLeft + 1]);
        m_classLists[nClass].push_back({ReadBlock(image, x, y), j});
    }
}

void SDCodec::TrainClasses(const std::array<uint32_t, kClassCount>& shares)
{
    for (int c = 0; c < kClassCount; ++c)
    {
        Codebook<SpriteVector>& codebook = m_classCodebooks[c];
        codebook.m_codewords.clear();
        codebook.Resize(shares[c]);
        LbgTrainer<SpriteVector>(m_classLists[c], codebook).Run(m_nIterations);
        // From here on the members name blocks of the picture, not places in the class list.
        for (Codeword<SpriteVector>& codeword : codebook.m_codewords)
            for (uint32_t& nMember : codeword.m_members)
                nMember = m_classLists[c][nMember].m_nPosition;
    }
}

void SDCodec::WhitenTransparentPixels()
{
    const ColorTriple white{1.0f, 0.5f, 0.5f};
    for (int c = 0; c < kClassCount - 1; ++c)
    {
        const int nMask = 15 - c;
        // Class 5 gives mask 10, bits 1 and 3: the right pixel of each row.
        for (Codeword<SpriteVector>& codeword : m_classCodebooks[c].m_codewords)
            for (int nBit = 0; nBit < 4; ++nBit)
                if (nMask & (1 << nBit))
                    codeword.m_centroid.m_block[nBit / 2][nBit % 2] = white;
    }
}

Codebook<SDCodec::SpriteVector> SDCodec::MergeClassCodebooks()
{
    Codebook<SpriteVector> merged;
    // Class order puts the all-white class at the front, ahead of the sort by use.
    for (int c = 0; c < kClassCount; ++c)
        for (Codeword<SpriteVector>& codeword : m_classCodebooks[c].m_codewords)
            merged.m_codewords.push_back(std::move(codeword));
    return merged;
}

void SDCodec::EncodeSprite(const Image<Rgb32Pixel>& image, VQImage& out)
{
    if (!CheckImage(image, out))
        return;
    out.m_nWidth = image.m_nWidth;
    out.m_nHeight = image.m_nHeight;
    ClassifyBlocks(image);
    std::array<uint32_t, kClassCount> counts{};
    for (int c = 0; c < kClassCount; ++c)
        counts[c] = static_cast<uint32_t>(m_classLists[c].size());
    TrainClasses(ShareCodewords(counts, m_nCodebookSize));
    WhitenTransparentPixels();
    Codebook<SpriteVector> merged = MergeClassCodebooks();
    merged.SortByUseAfterFirst();
    StoreCodebook(merged, out);
    BuildIndexImage(merged, out);
}

} // namespace imaging::vq

/*
 * Turns a full-colour picture into a vector-quantised one: pixels become luma/chroma blocks, a
 * codebook is trained on them, and each block is replaced by the number of a codeword. Encode
 * drives the steps and their order matters: training leaves member lists in the codebook, sorting
 * by use reads those lists, storing the codebook reads the sorted order, and the index image needs
 * both that order and the number of codewords stored. A training vector is named by its place in
 * the training array, which for Encode is also its block number.
 */
#include "engine/imaging/VqEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "engine/base/Utilities.h"

namespace imaging::vq
{

namespace
{

constexpr float kKr = 0.2125f;
constexpr float kKg = 0.7154f;
constexpr float kKb = 0.0721f;
// With r, g and b in 0..1, b - y reaches at most 1 - kKb either way, so dividing by twice that and
// adding 0.5 gives 0..1. Pure blue has y = 0.0721, so (1 - 0.0721) / 1.8558 + 0.5 = 1.
const double kCbScale = 2.0 * (1.0 - static_cast<double>(kKb));
const double kCrScale = 2.0 * (1.0 - static_cast<double>(kKr));

// The value times 255, truncated toward zero, low 8 bits.
uint8_t ChannelByte(float fValue)
{
    const double fScaled = std::trunc(static_cast<double>(fValue) * 255.0);
    return static_cast<uint8_t>(static_cast<int32_t>(fScaled) & 0xFF);
}

PixelBlock Midpoint(const PixelBlock& a, const PixelBlock& b)
{
    PixelBlock mid;
    for (int row = 0; row < 2; ++row)
    {
        for (int col = 0; col < 2; ++col)
        {
            mid[row][col].m_fY = 0.5f * a[row][col].m_fY + 0.5f * b[row][col].m_fY;
            mid[row][col].m_fCb = 0.5f * a[row][col].m_fCb + 0.5f * b[row][col].m_fCb;
            mid[row][col].m_fCr = 0.5f * a[row][col].m_fCr + 0.5f * b[row][col].m_fCr;
        }
    }
    return mid;
}

VQImage::PalElem ToPalElem(const PixelBlock& block)
{
    VQImage::PalElem elem;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            elem[row][col] = YCbCrToRgb(block[row][col]);
    return elem;
}

// Lists the codewords in number order, then sorts only the entries from nFirstSorted on. Member
// counts 3, 0, 5 give the order 2, 0, 1 when sorting from 0, and 0, 2, 1 when sorting from 1.
template <typename T> void SortEntries(Codebook<T>& codebook, std::size_t nFirstSorted)
{
    codebook.m_useOrder.clear();
    for (std::size_t i = 0; i < codebook.m_codewords.size(); ++i)
        codebook.m_useOrder.push_back(
            {static_cast<uint32_t>(codebook.m_codewords[i].m_members.size()), static_cast<uint32_t>(i)});
    // Also keeps the begin iterator below from passing the end when the codebook is empty.
    if (codebook.m_useOrder.size() <= nFirstSorted)
        return;
    std::stable_sort(codebook.m_useOrder.begin() + static_cast<std::ptrdiff_t>(nFirstSorted),
                     codebook.m_useOrder.end(),
                     [](const auto& a, const auto& b) { return a.m_nMemberCount > b.m_nMemberCount; });
}

} // namespace

ColorTriple RgbToYCbCr(const Rgb32Pixel& pixel)
{
    const float r = static_cast<float>(pixel.m_nRed / 255.0);
    const float g = static_cast<float>(pixel.m_nGreen / 255.0);
    const float b = static_cast<float>(pixel.m_nBlue / 255.0);
    ColorTriple color;
    color.m_fY = static_cast<float>(static_cast<double>(kKr) * r + static_cast<double>(kKg) * g +
                                    static_cast<double>(kKb) * b);
    // The luma is read back after rounding to float, so the chroma differences are taken from the
    // same value that YCbCrToRgb later adds back.
    const double y = color.m_fY;
    color.m_fCb = static_cast<float>((b - y) / kCbScale + 0.5);
    color.m_fCr = static_cast<float>((r - y) / kCrScale + 0.5);
    return color;
}

Rgb32Pixel YCbCrToRgb(const ColorTriple& color)
{
    const double y = color.m_fY;
    const float b = static_cast<float>((color.m_fCb - 0.5) * kCbScale + y);
    const float r = static_cast<float>((color.m_fCr - 0.5) * kCrScale + y);
    // Green is not stored; it is the luma equation solved for g, so b and r must be computed
    // first.
    const float g = static_cast<float>((y - static_cast<double>(kKb) * b - static_cast<double>(kKr) * r) /
                                       static_cast<double>(kKg));
    Rgb32Pixel pixel;
    pixel.m_nRed = ChannelByte(r);
    pixel.m_nGreen = ChannelByte(g);
    pixel.m_nBlue = ChannelByte(b);
    return pixel;
}

// The differences are summed over the four pixels, not averaged. Blocks that differ in one pixel
// by 0.1 in luma and 0.05 in Cb are 0.1 + 2 * 0.05 = 0.2 apart.
float BlockDistance(const PixelBlock& a, const PixelBlock& b)
{
    double fLuma = 0.0;
    double fCb = 0.0;
    double fCr = 0.0;
    for (int row = 0; row < 2; ++row)
    {
        for (int col = 0; col < 2; ++col)
        {
            const ColorTriple& p = a[row][col];
            const ColorTriple& q = b[row][col];
            fLuma += std::fabs(p.m_fY - q.m_fY);
            fCb += std::fabs(p.m_fCb - q.m_fCb);
            fCr += std::fabs(p.m_fCr - q.m_fCr);
        }
    }
    return static_cast<float>(fLuma * 1.0 + (fCb + fCr) * 2.0);
}

template <typename T> void Codebook<T>::SortByUse()
{
    SortEntries(*this, 0);
}

template <typename T> void Codebook<T>::SortByUseAfterFirst()
{
    SortEntries(*this, 1);
}

// All centroids start equal, so the first assignment puts every vector into codeword 0, and the
// splits spread them from there. Radii must be current before SplitCells, which picks cells by
// radius. Each round ends with an assignment, so the final member lists belong to the final
// centroids; with 0 iterations everything stays in codeword 0.
template <typename T> void LbgTrainer<T>::Run(uint32_t nIterations)
{
    InitCodewords();
    Assign();
    UpdateRadii();
    for (uint32_t i = 0; i < nIterations; ++i)
    {
        SplitCells();
        UpdateCentroids();
        Assign();
        UpdateRadii();
    }
}

template <typename T> void LbgTrainer<T>::InitCodewords()
{
    for (Codeword<T>& codeword : m_codebook.m_codewords)
        codeword.m_centroid = T{};
}

template <typename T> void LbgTrainer<T>::Assign()
{
    for (Codeword<T>& codeword : m_codebook.m_codewords)
        codeword.m_members.clear();
    // FindNearest reads codeword 0 without checking that it exists.
    if (m_codebook.m_codewords.empty())
        return;
    for (std::size_t k = 0; k < m_training.size(); ++k)
        m_codebook.m_codewords[FindNearest(m_training[k].Block())].m_members.push_back(
            static_cast<uint32_t>(k));
}

template <typename T> uint32_t LbgTrainer<T>::FindNearest(const PixelBlock& block) const
{
    uint32_t nBest = 0;
    float fBest = BlockDistance(block, m_codebook.m_codewords[0].m_centroid.Block());
    for (std::size_t i = 1; i < m_codebook.m_codewords.size(); ++i)
    {
        const float fDistance = BlockDistance(block, m_codebook.m_codewords[i].m_centroid.Block());
        // The strict comparison gives a tie to the lowest codeword number.
        if (fDistance < fBest)
        {
            fBest = fDistance;
            nBest = static_cast<uint32_t>(i);
        }
    }
    return nBest;
}

template <typename T> void LbgTrainer<T>::UpdateRadii()
{
    for (Codeword<T>& codeword : m_codebook.m_codewords)
        UpdateRadius(codeword);
}

template <typename T> void LbgTrainer<T>::UpdateRadius(Codeword<T>& codeword)
{
    codeword.m_fRadius = 0.0f;
    for (uint32_t nMember : codeword.m_members)
    {
        const float fDistance = BlockDistance(m_training[nMember].Block(), codeword.m_centroid.Block());
        if (fDistance > codeword.m_fRadius)
            codeword.m_fRadius = fDistance;
    }
}

template <typename T> void LbgTrainer<T>::UpdateCentroids()
{
    for (Codeword<T>& codeword : m_codebook.m_codewords)
        UpdateCentroid(codeword);
}

template <typename T> void LbgTrainer<T>::UpdateCentroid(Codeword<T>& codeword)
{
    // An empty cell keeps its old centroid; there is no first member to start from and the count
    // would be a zero divisor.
    if (codeword.m_members.empty())
        return;
    // The centroid itself serves as the accumulator: it starts as a copy of the first member, the
    // others are added, then it is divided by the count. Lumas 0.2, 0.4 and 0.9 add up to 1.5 and
    // give 0.5. Any field of T outside Block() keeps the first member's value.
    codeword.m_centroid = m_training[codeword.m_members[0]];
    PixelBlock& sum = codeword.m_centroid.Block();
    for (std::size_t i = 1; i < codeword.m_members.size(); ++i)
    {
        const PixelBlock& member = m_training[codeword.m_members[i]].Block();
        for (int row = 0; row < 2; ++row)
        {
            for (int col = 0; col < 2; ++col)
            {
                sum[row][col].m_fY += member[row][col].m_fY;
                sum[row][col].m_fCb += member[row][col].m_fCb;
                sum[row][col].m_fCr += member[row][col].m_fCr;
            }
        }
    }
    const float fCount = static_cast<float>(codeword.m_members.size());
    for (int row = 0; row < 2; ++row)
    {
        for (int col = 0; col < 2; ++col)
        {
            sum[row][col].m_fY /= fCount;
            sum[row][col].m_fCb /= fCount;
            sum[row][col].m_fCr /= fCount;
        }
    }
}

template <typename T> std::size_t LbgTrainer<T>::FindEmptyCell(std::size_t nFrom) const
{
    const std::size_t n = m_codebook.m_codewords.size();
    for (std::size_t i = nFrom; i < n; ++i)
        if (m_codebook.m_codewords[i].m_members.empty())
            return i;
    return n;
}

template <typename T> std::size_t LbgTrainer<T>::FindWidestCell() const
{
    const std::size_t n = m_codebook.m_codewords.size();
    std::size_t nWidest = n;
    for (std::size_t i = 0; i < n; ++i)
    {
        const Codeword<T>& codeword = m_codebook.m_codewords[i];
        // A cell with a single member cannot be divided. The first cell that qualifies is taken
        // even with radius 0, and n stands for no such cell.
        if (codeword.m_members.size() >= 2 &&
            (nWidest == n || codeword.m_fRadius > m_codebook.m_codewords[nWidest].m_fRadius))
            nWidest = i;
    }
    return nWidest;
}

template <typename T>
uint32_t LbgTrainer<T>::FarthestMember(const Codeword<T>& codeword, const PixelBlock& from) const
{
    // The cell must have a member. On equal distances the earlier member wins.
    uint32_t nFarthest = codeword.m_members[0];
    float fFarthest = BlockDistance(m_training[nFarthest].Block(), from);
    for (std::size_t i = 1; i < codeword.m_members.size(); ++i)
    {
        const uint32_t nMember = codeword.m_members[i];
        const float fDistance = BlockDistance(m_training[nMember].Block(), from);
        if (fDistance > fFarthest)
        {
            fFarthest = fDistance;
            nFarthest = nMember;
        }
    }
    return nFarthest;
}

// Fills each empty cell p with part of the widest cell q. The two new centres lie halfway from the
// old centroid c to m1, the member farthest from c, and to m2, the member farthest from m1. For
// blocks that differ in one luma value, 0, 0.2 and 1.0, c is 0.4, m1 is 1.0 and m2 is 0; the
// centres 0.7 and 0.2 leave 1.0 in q and move 0 and 0.2 to p, whose centroid becomes 0.1.
template <typename T> void LbgTrainer<T>::SplitCells()
{
    std::vector<Codeword<T>>& codewords = m_codebook.m_codewords;
    const std::size_t n = codewords.size();
    std::size_t p = FindEmptyCell(0);
    while (p < n)
    {
        const std::size_t q = FindWidestCell();
        // No cell has two members left, so the remaining cells stay empty, as happens when there
        // are fewer blocks than codewords.
        if (q == n)
            return;
        Codeword<T>& wide = codewords[q];
        Codeword<T>& empty = codewords[p];
        const PixelBlock& m1 = m_training[FarthestMember(wide, wide.m_centroid.Block())].Block();
        const PixelBlock& m2 = m_training[FarthestMember(wide, m1)].Block();
        // A copy, because the next line overwrites the centroid while the one after still needs
        // the old value.
        const PixelBlock c = wide.m_centroid.Block();
        wide.m_centroid.Block() = Midpoint(m1, c);
        empty.m_centroid.Block() = Midpoint(m2, c);

        std::vector<uint32_t> stay;
        std::vector<uint32_t> move;
        for (uint32_t nMember : wide.m_members)
        {
            const PixelBlock& member = m_training[nMember].Block();
            // Ties move. If all members are identical, both centres coincide and the whole cell
            // moves to p, leaving q empty.
            if (BlockDistance(member, empty.m_centroid.Block()) <=
                BlockDistance(member, wide.m_centroid.Block()))
                move.push_back(nMember);
            else
                stay.push_back(nMember);
        }
        // With nothing moved, p would still be empty and the search would return it again, so the
        // loop could not advance.
        if (move.empty())
            return;
        wide.m_members.swap(stay);
        empty.m_members.swap(move);
        // Each centroid comes before its radius, which is measured from it; the next
        // FindWidestCell compares these radii.
        UpdateCentroid(wide);
        UpdateRadius(wide);
        UpdateCentroid(empty);
        UpdateRadius(empty);
        // Cell p now has members, so the search moves strictly forward and the loop ends after at
        // most n passes.
        p = FindEmptyCell(p);
    }
}

bool SDCodec::CheckImage(const Image<Rgb32Pixel>& image, VQImage& out) const
{
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and match an empty pixel
    // array.
    const uint64_t nPixels = static_cast<uint64_t>(image.m_nWidth) * image.m_nHeight;
    const char* pFault = nullptr;
    if (image.m_nWidth % 2 != 0 || image.m_nHeight % 2 != 0)
        pFault = "SDCodec: a picture of odd width or height cannot be cut into 2 x 2 blocks";
    else if (image.m_pixels.size() != nPixels)
        pFault = "SDCodec: the pixel count does not fit the picture's size";
    else if (nPixels / 4 > std::numeric_limits<uint32_t>::max())
        pFault = "SDCodec: the picture has too many blocks";
    else if (m_nCodebookSize == 0)
        pFault = "SDCodec: a codebook size of 0";
    if (pFault == nullptr)
        return true;
    DebugHalt(pFault);
    out.m_pixels.clear();
    out.m_nWidth = 0;
    out.m_nHeight = 0;
    out.m_codebook.clear();
    return false;
}

PixelBlock SDCodec::ReadBlock(const Image<Rgb32Pixel>& image, uint32_t x, uint32_t y)
{
    // For a picture 6 wide and the block at (2, 2), the elements read are 14 and 15, then 20 and
    // 21 one row below. Both x + 1 and y + 1 must lie inside the picture, which the even sizes
    // ensure.
    const std::size_t nTopLeft = static_cast<std::size_t>(y) * image.m_nWidth + x;
    PixelBlock block;
    block[0][0] = RgbToYCbCr(image.m_pixels[nTopLeft]);
    block[0][1] = RgbToYCbCr(image.m_pixels[nTopLeft + 1]);
    block[1][0] = RgbToYCbCr(image.m_pixels[nTopLeft + image.m_nWidth]);
    block[1][1] = RgbToYCbCr(image.m_pixels[nTopLeft + image.m_nWidth + 1]);
    return block;
}

void SDCodec::ExtractBlocks(const Image<Rgb32Pixel>& image)
{
    const uint32_t nBlockColumns = image.m_nWidth / 2;
    const uint32_t nBlockRows = image.m_nHeight / 2;
    m_training.clear();
    m_training.reserve(static_cast<std::size_t>(nBlockColumns) * nBlockRows);
    // Block-row-major order makes the training index the block number, which BuildIndexImage
    // relies on when it writes through the member lists.
    for (uint32_t r = 0; r < nBlockRows; ++r)
        for (uint32_t c = 0; c < nBlockColumns; ++c)
            m_training.push_back(ReadBlock(image, 2 * c, 2 * r));
}

template <typename T> void SDCodec::StoreCodebook(const Codebook<T>& codebook, VQImage& out)
{
    out.m_codebook.clear();
    if (codebook.m_useOrder.empty())
        return;
    // Member counts fall from position 1 on, so the first codeword without members ends the used
    // part: counts 5, 3, 0, 0 store two codewords. Position 0 is stored even if it has no members.
    std::size_t nStored = 1;
    while (nStored < codebook.m_useOrder.size() && !codebook.ByUse(nStored).m_members.empty())
        ++nStored;
    for (std::size_t i = 0; i < nStored; ++i)
        out.m_codebook.push_back(ToPalElem(codebook.ByUse(i).m_centroid.Block()));
}

template <typename T> void SDCodec::BuildIndexImage(const Codebook<T>& codebook, VQImage& out)
{
    const std::size_t nBlocks = static_cast<std::size_t>(out.m_nWidth / 2) * (out.m_nHeight / 2);
    out.m_pixels.assign(nBlocks, 0);
    // The stored codebook's size limits the loop, so StoreCodebook must have run on the same use
    // order. The positions left out have no members, so no block loses its index.
    for (std::size_t i = 0; i < out.m_codebook.size(); ++i)
        for (uint32_t nBlock : codebook.ByUse(i).m_members)
            out.m_pixels[nBlock] = static_cast<uint32_t>(i);
}

void SDCodec::Encode(const Image<Rgb32Pixel>& image, VQImage& out)
{
    if (!CheckImage(image, out))
        return;
    out.m_nWidth = image.m_nWidth;
    out.m_nHeight = image.m_nHeight;
    ExtractBlocks(image);
    // Resize alone would keep codewords from an earlier picture.
    m_codebook.m_codewords.clear();
    m_codebook.Resize(m_nCodebookSize);
    LbgTrainer<PixelBlock>(m_training, m_codebook).Run(m_nIterations);
    m_codebook.SortByUse();
    StoreCodebook(m_codebook, out);
    BuildIndexImage(m_codebook, out);
}

// The template bodies are in this source file, so other source files can link only against the
// element types instantiated here.
template class Codebook<PixelBlock>;
template class Codebook<SDCodec::SpriteVector>;
template class LbgTrainer<PixelBlock>;
template class LbgTrainer<SDCodec::SpriteVector>;
template void SDCodec::StoreCodebook(const Codebook<SDCodec::SpriteVector>&, VQImage&);
template void SDCodec::BuildIndexImage(const Codebook<SDCodec::SpriteVector>&, VQImage&);

} // namespace imaging::vq

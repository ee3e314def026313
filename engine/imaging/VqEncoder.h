#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/imaging/VqImage.h"

// The VQ encoder: 2 x 2 blocks in a luma/chroma space, clustered with the Linde-Buzo-Gray algorithm.
namespace imaging::vq
{

// One colour: luma Y' in 0..1 and the chroma differences Cb, Cr in 0..1 with 0.5 for grey.
struct ColorTriple
{
    float m_fY = 0.0f;
    float m_fCb = 0.0f;
    float m_fCr = 0.0f;
};

// A 2 x 2 block of colours: row 0 (top-left, top-right), row 1 (bottom-left, bottom-right).
struct PixelBlock
{
    using Row = std::array<ColorTriple, 2>;

    Row& operator[](int nRow) { return m_rows[nRow]; }
    const Row& operator[](int nRow) const { return m_rows[nRow]; }

    // The part of a training vector that distances and means are taken on.
    PixelBlock& Block() { return *this; }
    const PixelBlock& Block() const { return *this; }

    std::array<Row, 2> m_rows{};
};

// BT.709 luma weights; every step is rounded to single precision.
ColorTriple RgbToYCbCr(const Rgb32Pixel& pixel);
// Each channel is truncated, so a colour converted there and back often loses one in a channel; pure
// white comes back exactly. The spare byte of the result is 0.
Rgb32Pixel YCbCrToRgb(const ColorTriple& color);
// Weighted L1 distance: luma differences count once, chroma differences twice.
float BlockDistance(const PixelBlock& a, const PixelBlock& b);

template <typename T> class Codeword
{
public:
    // Entry of a use order.
    struct Index
    {
        uint32_t m_nMemberCount = 0;
        uint32_t m_nNumber = 0;
    };

    T m_centroid{};
    std::vector<uint32_t> m_members; // numbers of the training vectors assigned to this codeword
    float m_fRadius = 0.0f;          // largest member distance from the centroid, as last computed
};

template <typename T> class Codebook
{
public:
    // New codewords have no members; the training sets their centroids.
    void Resize(std::size_t nSize) { m_codewords.resize(nSize); }
    // One use-order entry per codeword, largest member count first; equal counts keep codeword order.
    void SortByUse();
    // As SortByUse, but entry 0 always names codeword 0 and only the others are sorted.
    void SortByUseAfterFirst();
    Codeword<T>& ByUse(std::size_t nPosition) { return m_codewords[m_useOrder[nPosition].m_nNumber]; }
    const Codeword<T>& ByUse(std::size_t nPosition) const
    {
        return m_codewords[m_useOrder[nPosition].m_nNumber];
    }

    std::vector<Codeword<T>> m_codewords;
    std::vector<typename Codeword<T>::Index> m_useOrder;
};

// Trains a codebook, whose size the caller has set, on a training array: always iteration count + 1
// assignments, the empty cells filled by splitting the widest ones between them.
template <typename T> class LbgTrainer
{
public:
    LbgTrainer(const std::vector<T>& training, Codebook<T>& codebook)
        : m_training(training), m_codebook(codebook)
    {
    }

    void Run(uint32_t nIterations);

private:
    void InitCodewords();
    void Assign();
    uint32_t FindNearest(const PixelBlock& block) const;
    void UpdateRadii();
    void UpdateRadius(Codeword<T>& codeword);
    void UpdateCentroids();
    void UpdateCentroid(Codeword<T>& codeword);
    void SplitCells();
    std::size_t FindEmptyCell(std::size_t nFrom) const;
    std::size_t FindWidestCell() const;
    uint32_t FarthestMember(const Codeword<T>& codeword, const PixelBlock& from) const;

    const std::vector<T>& m_training;
    Codebook<T>& m_codebook;
};

class SDCodec : public Codec
{
public:
    // A block of a sprite with its number in the picture's block-row-major order.
    struct SpriteVector
    {
        PixelBlock& Block() { return m_block; }
        const PixelBlock& Block() const { return m_block; }

        PixelBlock m_block;
        uint32_t m_nPosition = 0;
    };

    static constexpr int kClassCount = 16;
    static constexpr uint32_t kDefaultIterations = 10;
    static constexpr uint32_t kDefaultCodebookSize = 256;

    // Width and height must be even and the pixel count width * height, and the codebook size at least
    // 1; otherwise the picture is refused as a consistency failure and out is left empty.
    void Encode(const Image<Rgb32Pixel>& image, VQImage& out) override;
    // Pure white pixels are transparent: they decode to exactly white, and codeword 0 is the all-white
    // block that every fully transparent block uses. Refuses what Encode refuses.
    void EncodeSprite(const Image<Rgb32Pixel>& image, VQImage& out) override;

    // Expands the blocks to full colour; out takes the picture's width and height. A block whose
    // codeword number lies outside the codebook, or that has no number, stays black.
    static void Decode(const VQImage& image, Image<Rgb32Pixel>& out);

    // Class of a block from its four pixels: 15 minus the mask of its pure white pixels (bit 0
    // top-left, 1 top-right, 2 bottom-left, 3 bottom-right).
    static int BlockClass(const Rgb32Pixel& topLeft, const Rgb32Pixel& topRight, const Rgb32Pixel& bottomLeft,
                          const Rgb32Pixel& bottomRight);
    // Codebook size of each class from the block counts of the classes: one for class 0, the rest of
    // the budget shared in proportion to the counts, at least one for each class that has blocks. The
    // budget always keeps one codeword for each later class with blocks, so the total stays within
    // nCodebookSize unless that is below the number of classes with blocks.
    static std::array<uint32_t, kClassCount>
    ShareCodewords(const std::array<uint32_t, kClassCount>& classCounts, uint32_t nCodebookSize);

    uint32_t m_nIterations = kDefaultIterations;
    uint32_t m_nCodebookSize = kDefaultCodebookSize;

private:
    bool CheckImage(const Image<Rgb32Pixel>& image, VQImage& out) const;
    // The block whose top-left pixel is at (x, y), converted to Y', Cb, Cr.
    static PixelBlock ReadBlock(const Image<Rgb32Pixel>& image, uint32_t x, uint32_t y);
    void ExtractBlocks(const Image<Rgb32Pixel>& image);
    // Use-order position 0 and the following positions while their codeword has members.
    template <typename T> static void StoreCodebook(const Codebook<T>& codebook, VQImage& out);
    // Every member of the codeword at stored position i gets index i; members name blocks.
    template <typename T> static void BuildIndexImage(const Codebook<T>& codebook, VQImage& out);

    void ClassifyBlocks(const Image<Rgb32Pixel>& image);
    void TrainClasses(const std::array<uint32_t, kClassCount>& shares);
    void WhitenTransparentPixels();
    Codebook<SpriteVector> MergeClassCodebooks();

    std::vector<PixelBlock> m_training;
    Codebook<PixelBlock> m_codebook;
    std::array<std::vector<SpriteVector>, kClassCount> m_classLists;
    std::array<Codebook<SpriteVector>, kClassCount> m_classCodebooks;
};

} // namespace imaging::vq

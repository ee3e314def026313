#include "engine/imaging/Picture.h"

#include "engine/base/FileSystem.h"
#include "engine/base/GameString.h"
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr uint8_t kPictureRecordTag = '>';
constexpr uint8_t kPaletteRecordTag = '?';
constexpr uint8_t kFramesTag = '@';
// Data records align the picture data or the colours to 4 bytes from the record start.
constexpr uint32_t kDataRecordAlign = 4;

// BMP file fields.
constexpr uint32_t kBmpPixelOffsetAt = 10;
constexpr uint32_t kBmpInfoSizeAt = 14;
constexpr uint32_t kBmpWidthAt = 18;
constexpr uint32_t kBmpHeightAt = 22;
constexpr uint32_t kBmpBitCountAt = 28;
constexpr uint32_t kBmpCompressionAt = 30;
constexpr uint32_t kBmpColourTableAt = 54;
constexpr uint32_t kBmpInfoSize = 40;
constexpr uint32_t kBmpMinSize = kBmpColourTableAt + 8; // a two-entry colour table

uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void Put16(uint8_t* p, uint16_t n)
{
    p[0] = static_cast<uint8_t>(n);
    p[1] = static_cast<uint8_t>(n >> 8);
}

void Put32(uint8_t* p, uint32_t n)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(n >> (8 * i));
}

uint32_t MaskRowWords(uint32_t nWidth)
{
    return nWidth ? (nWidth - 1) / 32 + 1 : 0;
}

// Index count of the stored form of a picture of the kind.
uint64_t IndexCount(uint8_t nKind, uint32_t nWidth, uint32_t nHeight)
{
    const uint64_t nPixels = static_cast<uint64_t>(nWidth) * nHeight;
    return nKind == kPictureKindPal ? nPixels : nPixels / 4;
}

// Offset of the palette or codebook after n indices of the kind.
uint64_t TableOffset(uint8_t nKind, uint64_t n)
{
    if (nKind == kPictureKindVq16)
        return kPictureHeaderSize + 2 * n;
    return kPictureHeaderSize + n + (n & 1);
}

// Transfers n bytes in pieces that fit the serializer's 16-bit byte count.
bool SerializeLargeBytes(CSerializer* pSerializer, uint8_t* pData, uint32_t n)
{
    constexpr uint32_t kPiece = 0xFFFC;
    for (uint32_t nDone = 0; nDone < n;)
    {
        const uint32_t nPiece = n - nDone < kPiece ? n - nDone : kPiece;
        if (!pSerializer->Bytes(pData + nDone, static_cast<uint16_t>(nPiece)))
            return false;
        nDone += nPiece;
    }
    return !pSerializer->HasFailed();
}

void ClearImage(imaging::Image<uint32_t>& image)
{
    image.m_pixels.clear();
    image.m_nWidth = 0;
    image.m_nHeight = 0;
}
} // namespace

// ---- Stored picture accessors ----

uint8_t PictureBlobType(const uint8_t* pData)
{
    return pData[0];
}

uint16_t PictureBlobWidth(const uint8_t* pData)
{
    return Get16(pData + 2);
}

uint16_t PictureBlobHeight(const uint8_t* pData)
{
    return Get16(pData + 4);
}

const uint8_t* PictureBlobPixels(const uint8_t* pData)
{
    return pData + kPictureHeaderSize;
}

uint32_t PictureBlobPaletteOffset(const uint8_t* pData)
{
    const uint8_t nKind = PictureBlobType(pData);
    return static_cast<uint32_t>(
        TableOffset(nKind, IndexCount(nKind, PictureBlobWidth(pData), PictureBlobHeight(pData))));
}

const uint8_t* PictureBlobPalette(const uint8_t* pData)
{
    return pData + PictureBlobPaletteOffset(pData);
}

uint64_t PictureBlobSize(const uint8_t* pData)
{
    const uint8_t nKind = PictureBlobType(pData);
    const uint32_t nWidth = PictureBlobWidth(pData);
    const uint32_t nHeight = PictureBlobHeight(pData);
    const uint64_t nEntries = Get16(pData + 6);
    switch (nKind)
    {
    case kPictureKindPal:
        return TableOffset(nKind, IndexCount(nKind, nWidth, nHeight)) + 2 * nEntries;
    case kPictureKindVq8:
    case kPictureKindVq16:
        return TableOffset(nKind, IndexCount(nKind, nWidth, nHeight)) + 8 * nEntries;
    case kPictureKindBit:
        return kPictureHeaderSize + 4ull * MaskRowWords(nWidth) * nHeight;
    default:
        return 0;
    }
}

uint32_t PictureBlobColourCount(const uint8_t* pData)
{
    const uint32_t nEntries = Get16(pData + 6);
    switch (PictureBlobType(pData))
    {
    case kPictureKindPal:
        return nEntries;
    case kPictureKindVq8:
    case kPictureKindVq16:
        return 4 * nEntries;
    default:
        return 0;
    }
}

bool PictureDataFitsRecord(uint32_t nDataSize)
{
    // The record's tag, aligned for the data.
    return nDataSize <= kWorldRecordCapacity - kDataRecordAlign;
}

bool PaletteFitsPicture(const uint8_t* pData, uint32_t nColourCount)
{
    const uint32_t nNeeded = PictureBlobColourCount(pData);
    return nNeeded > 0 && nColourCount == nNeeded;
}

bool CheckPictureBlob(const uint8_t* pData, uint32_t nSize)
{
    if (!pData || nSize < kPictureHeaderSize)
        return false;
    const uint64_t nNeeded = PictureBlobSize(pData);
    if (nNeeded == 0 || nNeeded > nSize)
        return false;
    const uint8_t nKind = PictureBlobType(pData);
    if (nKind == kPictureKindBit)
        return true;
    const uint64_t n = IndexCount(nKind, PictureBlobWidth(pData), PictureBlobHeight(pData));
    const uint32_t nEntries = Get16(pData + 6);
    const uint8_t* pIndices = PictureBlobPixels(pData);
    for (uint64_t i = 0; i < n; ++i)
    {
        const uint32_t nIndex = nKind == kPictureKindVq16 ? Get16(pIndices + 2 * i) : pIndices[i];
        if (nIndex >= nEntries)
            return false;
    }
    return true;
}

uint8_t PictureBlobTypeOf(const uint8_t* pData)
{
    return PictureBlobType(pData);
}

// ---- Sizes and writers ----

uint32_t VQPictureSize(const imaging::vq::VQImage& image)
{
    const uint8_t nKind = image.m_codebook.size() > kVq8MaxCodewords ? kPictureKindVq16 : kPictureKindVq8;
    return static_cast<uint32_t>(TableOffset(nKind, image.m_pixels.size()) + 8 * image.m_codebook.size());
}

uint32_t PalPictureSize(const imaging::IndexedImage& image)
{
    return static_cast<uint32_t>(TableOffset(kPictureKindPal, image.m_pixels.size()) +
                                 2 * image.m_palette.size());
}

uint32_t BitPictureSize(const imaging::Image<uint32_t>& mask)
{
    return static_cast<uint32_t>(kPictureHeaderSize + 4 * mask.m_pixels.size());
}

namespace
{
// The header fields fit 16 bits, the indices fit the width and height, the buffer has the right size.
bool CanWrite(uint8_t nKind, uint32_t nWidth, uint32_t nHeight, size_t nIndices, size_t nEntries,
              uint32_t nSize, uint32_t nWanted)
{
    if (nWidth > 0xFFFF || nHeight > 0xFFFF || nEntries > 0xFFFF || nSize != nWanted)
        return false;
    if (nKind == kPictureKindBit)
        return nIndices == static_cast<uint64_t>(MaskRowWords(nWidth)) * nHeight;
    return nIndices == IndexCount(nKind, nWidth, nHeight);
}

void WriteHeader(uint8_t* pBuffer, uint8_t nKind, bool bTransparent, uint32_t nWidth, uint32_t nHeight,
                 size_t nEntries)
{
    CPictureHeaderRef header(pBuffer);
    header.SetKind(nKind);
    header.SetFlags(bTransparent ? kPictureFlagTransparent : 0);
    header.SetWidth(static_cast<uint16_t>(nWidth));
    header.SetHeight(static_cast<uint16_t>(nHeight));
    header.SetEntryCount(static_cast<uint16_t>(nEntries));
}
} // namespace

bool WriteVQPicture(const imaging::vq::VQImage& image, uint8_t* pBuffer, uint32_t nSize, bool bTransparent)
{
    const size_t nEntries = image.m_codebook.size();
    const uint8_t nKind = nEntries > kVq8MaxCodewords ? kPictureKindVq16 : kPictureKindVq8;
    if (!pBuffer || !CanWrite(nKind, image.m_nWidth, image.m_nHeight, image.m_pixels.size(), nEntries, nSize,
                              VQPictureSize(image)))
        return false;
    WriteHeader(pBuffer, nKind, bTransparent, image.m_nWidth, image.m_nHeight, nEntries);
    const size_t n = image.m_pixels.size();
    uint8_t* pIndices = pBuffer + kPictureHeaderSize;
    for (size_t i = 0; i < n; ++i)
    {
        if (nKind == kPictureKindVq16)
            Put16(pIndices + 2 * i, static_cast<uint16_t>(image.m_pixels[i]));
        else
            pIndices[i] = static_cast<uint8_t>(image.m_pixels[i]);
    }
    if (nKind == kPictureKindVq8 && (n & 1))
        pIndices[n] = 0;
    uint8_t* pCodebook = pBuffer + TableOffset(nKind, n);
    for (size_t j = 0; j < nEntries; ++j)
    {
        const imaging::vq::VQImage::PalElem& codeword = image.m_codebook[j];
        uint8_t* pCodeword = pCodebook + 8 * j;
        Put16(pCodeword, codeword[0][0].ToRgb565());
        Put16(pCodeword + 2, codeword[0][1].ToRgb565());
        Put16(pCodeword + 4, codeword[1][0].ToRgb565());
        Put16(pCodeword + 6, codeword[1][1].ToRgb565());
    }
    return true;
}

bool WritePalPicture(const imaging::IndexedImage& image, uint8_t* pBuffer, uint32_t nSize, bool bTransparent)
{
    const size_t nEntries = image.m_palette.size();
    if (!pBuffer || !CanWrite(kPictureKindPal, image.m_nWidth, image.m_nHeight, image.m_pixels.size(),
                              nEntries, nSize, PalPictureSize(image)))
        return false;
    WriteHeader(pBuffer, kPictureKindPal, bTransparent, image.m_nWidth, image.m_nHeight, nEntries);
    const size_t n = image.m_pixels.size();
    uint8_t* pIndices = pBuffer + kPictureHeaderSize;
    for (size_t i = 0; i < n; ++i)
        pIndices[i] = static_cast<uint8_t>(image.m_pixels[i]);
    if (n & 1)
        pIndices[n] = 0;
    uint8_t* pPalette = pBuffer + TableOffset(kPictureKindPal, n);
    for (size_t j = 0; j < nEntries; ++j)
        Put16(pPalette + 2 * j, image.m_palette[j].ToRgb565());
    return true;
}

bool WriteBitPicture(const imaging::Image<uint32_t>& mask, uint8_t* pBuffer, uint32_t nSize)
{
    if (!pBuffer || !CanWrite(kPictureKindBit, mask.m_nWidth, mask.m_nHeight, mask.m_pixels.size(), 0, nSize,
                              BitPictureSize(mask)))
        return false;
    WriteHeader(pBuffer, kPictureKindBit, false, mask.m_nWidth, mask.m_nHeight, 0);
    for (size_t i = 0; i < mask.m_pixels.size(); ++i)
        Put32(pBuffer + kPictureHeaderSize + 4 * i, mask.m_pixels[i]);
    return true;
}

// ---- Readers ----

bool ReadVQPicture(const uint8_t* pData, uint32_t nSize, imaging::vq::VQImage& image, bool& bTransparent)
{
    image.m_codebook.clear();
    ClearImage(image);
    if (!pData || nSize < kPictureHeaderSize)
        return false;
    // Any kind but 1 is read with 16-bit indices.
    const uint8_t nKind = PictureBlobType(pData) == kPictureKindVq8 ? kPictureKindVq8 : kPictureKindVq16;
    const uint32_t nWidth = PictureBlobWidth(pData);
    const uint32_t nHeight = PictureBlobHeight(pData);
    const uint32_t nEntries = Get16(pData + 6);
    const uint64_t n = IndexCount(nKind, nWidth, nHeight);
    const uint64_t nCodebookAt = TableOffset(nKind, n);
    if (nCodebookAt + 8ull * nEntries > nSize)
        return false;
    const uint8_t* pIndices = pData + kPictureHeaderSize;
    image.m_pixels.resize(n);
    for (uint64_t i = 0; i < n; ++i)
    {
        const uint32_t nIndex = nKind == kPictureKindVq16 ? Get16(pIndices + 2 * i) : pIndices[i];
        if (nIndex >= nEntries)
        {
            image.m_pixels.clear();
            return false;
        }
        image.m_pixels[i] = nIndex;
    }
    image.m_codebook.resize(nEntries);
    for (uint32_t j = 0; j < nEntries; ++j)
    {
        const uint8_t* pCodeword = pData + nCodebookAt + 8ull * j;
        imaging::vq::VQImage::PalElem& codeword = image.m_codebook[j];
        for (int k = 0; k < 4; ++k)
        {
            const uint16_t nColour = Get16(pCodeword + 2 * k);
            codeword[k / 2][k % 2].SetRgb565(&nColour);
        }
    }
    image.m_nWidth = nWidth;
    image.m_nHeight = nHeight;
    bTransparent = (pData[1] & kPictureFlagTransparent) != 0;
    return true;
}

bool ReadPalPicture(const uint8_t* pData, uint32_t nSize, imaging::IndexedImage& image, bool& bTransparent)
{
    image.m_palette.clear();
    ClearImage(image);
    if (!pData || nSize < kPictureHeaderSize)
        return false;
    const uint32_t nWidth = PictureBlobWidth(pData);
    const uint32_t nHeight = PictureBlobHeight(pData);
    const uint32_t nEntries = Get16(pData + 6);
    const uint64_t n = IndexCount(kPictureKindPal, nWidth, nHeight);
    const uint64_t nPaletteAt = TableOffset(kPictureKindPal, n);
    if (nPaletteAt + 2ull * nEntries > nSize)
        return false;
    const uint8_t* pIndices = pData + kPictureHeaderSize;
    image.m_pixels.resize(n);
    for (uint64_t i = 0; i < n; ++i)
    {
        if (pIndices[i] >= nEntries)
        {
            image.m_pixels.clear();
            return false;
        }
        image.m_pixels[i] = pIndices[i];
    }
    image.m_palette.resize(nEntries);
    for (uint32_t j = 0; j < nEntries; ++j)
    {
        const uint16_t nColour = Get16(pData + nPaletteAt + 2ull * j);
        image.m_palette[j].SetRgb565(&nColour);
    }
    image.m_nWidth = nWidth;
    image.m_nHeight = nHeight;
    bTransparent = (pData[1] & kPictureFlagTransparent) != 0;
    return true;
}

bool ReadBitPicture(const uint8_t* pData, uint32_t nSize, imaging::Image<uint32_t>& mask)
{
    ClearImage(mask);
    if (!pData || nSize < kPictureHeaderSize)
        return false;
    const uint32_t nWidth = PictureBlobWidth(pData);
    const uint32_t nHeight = PictureBlobHeight(pData);
    const uint64_t nWords = static_cast<uint64_t>(MaskRowWords(nWidth)) * nHeight;
    if (kPictureHeaderSize + 4 * nWords > nSize)
        return false;
    mask.m_pixels.resize(nWords);
    for (uint64_t i = 0; i < nWords; ++i)
        mask.m_pixels[i] = Get32(pData + kPictureHeaderSize + 4 * i);
    mask.m_nWidth = nWidth;
    mask.m_nHeight = nHeight;
    return true;
}

// ---- 1-bit masks from BMP files ----

int BmpMaskPaletteKind(const uint8_t* pColourTable)
{
    auto isColour = [pColourTable](int nEntry, uint8_t nValue)
    {
        const uint8_t* p = pColourTable + 4 * nEntry;
        return p[0] == nValue && p[1] == nValue && p[2] == nValue;
    };
    if (isColour(0, 255) && isColour(1, 0))
        return 1;
    if (isColour(0, 0) && isColour(1, 255))
        return 2;
    return 0;
}

uint32_t BmpRowStride(uint32_t nWidth, uint32_t nBitsPerPixel)
{
    const uint64_t nBits = static_cast<uint64_t>(nWidth) * nBitsPerPixel;
    return static_cast<uint32_t>((nBits + 31) / 32 * 4);
}

uint8_t ReverseByteBits(uint8_t nValue)
{
    uint8_t nResult = 0;
    for (int i = 0; i < 8; ++i)
        if (nValue & (1u << i))
            nResult |= static_cast<uint8_t>(0x80u >> i);
    return nResult;
}

uint32_t ReverseBitsInBytes(uint32_t nValue)
{
    uint32_t nResult = 0;
    for (int i = 0; i < 4; ++i)
        nResult |= static_cast<uint32_t>(ReverseByteBits(static_cast<uint8_t>(nValue >> (8 * i)))) << (8 * i);
    return nResult;
}

bool LoadBmpMask(const uint8_t* pFile, uint32_t nSize, imaging::Image<uint32_t>& mask)
{
    ClearImage(mask);
    if (!pFile || nSize < kBmpMinSize || pFile[0] != 'B' || pFile[1] != 'M')
        return false;
    if (Get32(pFile + kBmpInfoSizeAt) != kBmpInfoSize || Get16(pFile + kBmpBitCountAt) != 1 ||
        Get32(pFile + kBmpCompressionAt) != 0)
        return false;
    const int32_t nWidth = static_cast<int32_t>(Get32(pFile + kBmpWidthAt));
    const int32_t nStoredHeight = static_cast<int32_t>(Get32(pFile + kBmpHeightAt));
    if (nWidth <= 0 || nStoredHeight == 0 || nStoredHeight == INT32_MIN)
        return false;
    const uint32_t nHeight = static_cast<uint32_t>(nStoredHeight < 0 ? -nStoredHeight : nStoredHeight);
    const uint32_t nStride = BmpRowStride(static_cast<uint32_t>(nWidth), 1);
    const uint64_t nPixelsAt = Get32(pFile + kBmpPixelOffsetAt);
    if (nPixelsAt + static_cast<uint64_t>(nStride) * nHeight > nSize)
        return false;

    const int nPaletteKind = BmpMaskPaletteKind(pFile + kBmpColourTableAt);
    const uint32_t nRowWords = nStride / 4;
    const uint32_t nTailBits = static_cast<uint32_t>(nWidth) & 31;
    mask.m_pixels.resize(static_cast<size_t>(nRowWords) * nHeight);
    for (uint32_t y = 0; y < nHeight; ++y)
    {
        const uint32_t nStoredRow = nStoredHeight < 0 ? y : nHeight - 1 - y;
        const uint8_t* pRow = pFile + nPixelsAt + static_cast<uint64_t>(nStoredRow) * nStride;
        uint32_t* pOut = &mask.m_pixels[static_cast<size_t>(y) * nRowWords];
        for (uint32_t w = 0; w < nRowWords; ++w)
        {
            uint32_t nWord = Get32(pRow + 4 * w);
            if (nPaletteKind != 2)
                nWord = ~nWord;
            pOut[w] = ReverseBitsInBytes(nWord);
        }
        if (nTailBits)
            pOut[nRowWords - 1] &= (1u << nTailBits) - 1;
    }
    mask.m_nWidth = static_cast<uint32_t>(nWidth);
    mask.m_nHeight = nHeight;
    return true;
}

bool LoadBmpMaskFile(CFileSystem* pFileSystem, const char* pName, imaging::Image<uint32_t>& mask)
{
    ClearImage(mask);
    if (!pFileSystem || !pName)
        return false;
    uint32_t nSize = 0;
    uint8_t* pFile = pFileSystem->ReadAll(pName, &nSize);
    if (!pFile)
        return false;
    const bool bLoaded = LoadBmpMask(pFile, nSize, mask);
    std::free(pFile);
    return bLoaded;
}

void TransposeMask(imaging::Image<uint32_t>& mask)
{
    const uint32_t nWidth = mask.m_nWidth;
    const uint32_t nHeight = mask.m_nHeight;
    const uint32_t nRowWords = MaskRowWords(nWidth);
    if (mask.m_pixels.size() != static_cast<uint64_t>(nRowWords) * nHeight)
    {
        DebugHalt("TransposeMask: the word count does not fit the mask's size");
        return;
    }
    const uint32_t nNewRowWords = MaskRowWords(nHeight);
    std::vector<uint32_t> transposed(static_cast<size_t>(nNewRowWords) * nWidth, 0);
    for (uint32_t y = 0; y < nHeight; ++y)
        for (uint32_t x = 0; x < nWidth; ++x)
            if (mask.m_pixels[static_cast<size_t>(y) * nRowWords + x / 32] & (1u << (x & 31)))
                transposed[static_cast<size_t>(x) * nNewRowWords + y / 32] |= 1u << (y & 31);
    mask.m_pixels.swap(transposed);
    mask.m_nWidth = nHeight;
    mask.m_nHeight = nWidth;
}

// ---- CPicture ----

CPicture::~CPicture()
{
    std::free(m_pRawCopy);
    std::free(m_pData);
}

int CPicture::LoadFromDatabase(CPdbFile* pDb, uint16_t nRecord)
{
    if (!pDb)
        return 0;
    CMemBlock* pRecord = pDb->ReadRecord(nRecord);
    if (!pRecord)
        return 0;
    int nResult = 0;
    if (CheckPictureBlob(pRecord->GetData(), pRecord->GetSize()))
    {
        std::free(m_pData);
        m_pData = pRecord->Duplicate();
        m_nDataSize = pRecord->GetSize();
        nResult = 1;
    }
    delete pRecord;
    return nResult;
}

bool CPicture::WriteDataRecord(CWorld*, CPdbWriter* pWriter, uint16_t* pCounter, CSerializer* pSerializer)
{
    if (!pWriter || !pCounter || !pSerializer || (!m_pData && m_nDataSize))
        return false;
    pSerializer->Rewind();
    if (!pSerializer->Tag(kPictureRecordTag) || !pSerializer->Align(kDataRecordAlign) ||
        !SerializeLargeBytes(pSerializer, m_pData, m_nDataSize))
        return false;
    pWriter->AddRecord(*pCounter, pSerializer);
    ++*pCounter;
    return true;
}

int CPicture::GetWidth() const
{
    return m_pData && m_nDataSize >= kPictureHeaderSize ? PictureBlobWidth(m_pData) : 0;
}

int CPicture::GetHeight() const
{
    return m_pData && m_nDataSize >= kPictureHeaderSize ? PictureBlobHeight(m_pData) : 0;
}

// ---- CPalette ----

CPalette::CPalette()
{
    ResetFrames();
}

CPalette::~CPalette()
{
    std::free(m_pColors);
    std::free(m_pName);
}

void CPalette::ResetFrames()
{
    for (int i = 0; i < kPaletteFrameCount; ++i)
    {
        m_nHueShift[i] = 0;
        m_nSaturationShift[i] = 0;
        m_nLightnessShift[i] = 0;
        m_bEnabled[i] = 1;
        m_nHueFrom[i] = 0;
        m_nHueTo[i] = 255;
    }
}

bool CPalette::SerializeFrames(CSerializer* pSerializer)
{
    if (!pSerializer || !pSerializer->Tag(kFramesTag))
        return false;
    for (int i = 0; i < kPaletteFrameCount; ++i)
    {
        pSerializer->Short(m_nHueShift[i]);
        pSerializer->Short(m_nSaturationShift[i]);
        pSerializer->Short(m_nLightnessShift[i]);
        pSerializer->Byte(m_bEnabled[i]);
        pSerializer->Byte(m_nHueFrom[i]);
        pSerializer->Byte(m_nHueTo[i]);
    }
    return !pSerializer->HasFailed();
}

void CPalette::CopyFrames(const CPalette& other)
{
    for (int i = 0; i < kPaletteFrameCount; ++i)
    {
        m_nHueShift[i] = other.m_nHueShift[i];
        m_nSaturationShift[i] = other.m_nSaturationShift[i];
        m_nLightnessShift[i] = other.m_nLightnessShift[i];
        m_bEnabled[i] = other.m_bEnabled[i];
        m_nHueFrom[i] = other.m_nHueFrom[i];
        m_nHueTo[i] = other.m_nHueTo[i];
    }
}

void CPalette::CopyFrom(const CPalette& other)
{
    if (&other == this)
        return;
    AssignFrom(other);
    std::free(m_pName);
    m_pName = other.m_pName ? StrDup(other.m_pName) : nullptr;
    if (other.m_nColorCount == 0)
        DebugHalt("CPalette::CopyFrom of a palette without colours");
    m_nColorCount = other.m_nColorCount;
    std::free(m_pColors);
    m_pColors = static_cast<uint16_t*>(MemAlloc(2u * m_nColorCount));
    if (m_nColorCount && other.m_pColors)
        MemCopy(m_pColors, other.m_pColors, 2u * m_nColorCount);
    else
        MemSet(m_pColors, 2u * m_nColorCount, 0);
    CopyFrames(other);
}

CPalette* CPalette::Clone() const
{
    CPalette* pCopy = new CPalette;
    pCopy->CopyFrom(*this);
    return pCopy;
}

bool CPalette::SerializeColors(CSerializer* pSerializer, uint32_t nBytes)
{
    // The colours are little-endian u16 values whatever the host's byte order.
    std::vector<uint8_t> bytes(nBytes);
    if (pSerializer->IsWriting())
        for (uint32_t i = 0; i < nBytes / 2; ++i)
            Put16(&bytes[2 * i], m_pColors[i]);
    if (!SerializeLargeBytes(pSerializer, bytes.data(), nBytes))
        return false;
    if (!pSerializer->IsWriting())
        for (uint32_t i = 0; i < nBytes / 2; ++i)
            m_pColors[i] = Get16(&bytes[2 * i]);
    return true;
}

bool CPalette::WriteDataRecord(CWorld*, CPdbWriter* pWriter, uint16_t* pCounter, CSerializer* pSerializer)
{
    if (!pWriter || !pCounter || !pSerializer || (!m_pColors && m_nColorCount))
        return false;
    pSerializer->Rewind();
    if (!pSerializer->Tag(kPaletteRecordTag) || !pSerializer->Align(kDataRecordAlign) ||
        !SerializeColors(pSerializer, 2u * m_nColorCount) || !SerializeFrames(pSerializer))
        return false;
    pWriter->AddRecord(*pCounter, pSerializer);
    ++*pCounter;
    return true;
}

void CPalette::Serialize(CSerializer* pSerializer, int, bool bWriting)
{
    if (!pSerializer)
        return;
    if (!pSerializer->Tag(kPaletteRecordTag) || !pSerializer->Align(kDataRecordAlign))
        return;
    CNamedRef::Serialize(pSerializer, bWriting);
    if (pSerializer->HasFailed() || !pSerializer->CString(m_pName))
        return;
    uint16_t nLength = 0;
    if (bWriting)
    {
        if (2u * m_nColorCount > 0xFFFF || (!m_pColors && m_nColorCount))
        {
            pSerializer->Fail();
            return;
        }
        nLength = static_cast<uint16_t>(2u * m_nColorCount);
    }
    if (!pSerializer->Short(nLength))
        return;
    if (!bWriting)
    {
        std::free(m_pColors);
        m_nColorCount = static_cast<uint16_t>(nLength / 2);
        m_pColors = static_cast<uint16_t*>(MemAlloc(2u * m_nColorCount));
        MemSet(m_pColors, 2u * m_nColorCount, 0);
    }
    // An odd stored length keeps its last byte in the record but not in the colours.
    if (!SerializeColors(pSerializer, 2u * m_nColorCount) || !pSerializer->Skip(nLength & 1))
        return;
    SerializeFrames(pSerializer);
}

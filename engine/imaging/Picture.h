#pragma once
#include "engine/base/NamedRef.h"
#include "engine/imaging/VqImage.h"

#include <cstdint>

class CFileSystem;
class CImportPackage;
class CPdbFile;
class CPdbWriter;
class CSerializer;
class CWorld;

// Kinds of stored picture data (the header's first byte).
constexpr uint8_t kPictureKindPal = 0;
constexpr uint8_t kPictureKindVq8 = 1;
constexpr uint8_t kPictureKindVq16 = 2;
constexpr uint8_t kPictureKindBit = 3;

constexpr uint32_t kPictureHeaderSize = 8;
constexpr uint8_t kPictureFlagTransparent = 0x01;
// Codebooks up to this size are stored with 8-bit indices.
constexpr uint32_t kVq8MaxCodewords = 256;

// Stored picture data: an 8-byte little-endian header {kind, flags, u16 width, u16 height, u16 entry
// count}, then 8-bit palette indices (PAL), codeword numbers (VQ8 bytes, VQ16 u16) or 32-bit mask words
// (BIT), a zero pad byte after an odd number of byte indices, then the RGB565 palette (PAL) or the
// codebook of four RGB565 colours a codeword (top-left, top-right, bottom-left, bottom-right).
//
// The accessors read what the header says and check nothing: they are for data that passed
// CheckPictureBlob (the catalogue checks every picture it loads).
uint8_t PictureBlobType(const uint8_t* pData);
uint16_t PictureBlobWidth(const uint8_t* pData);
uint16_t PictureBlobHeight(const uint8_t* pData);
const uint8_t* PictureBlobPixels(const uint8_t* pData);
// The palette or codebook; meaningless for BIT pictures.
const uint8_t* PictureBlobPalette(const uint8_t* pData);
uint32_t PictureBlobPaletteOffset(const uint8_t* pData);
// The number of bytes the header asks for; 0 for an unknown kind.
uint64_t PictureBlobSize(const uint8_t* pData);
// The colours that a palette drawn in place of the picture's own needs: one an entry of a PAL picture, four
// a codeword of a VQ picture; 0 for other kinds.
uint32_t PictureBlobColourCount(const uint8_t* pData);
// True when a palette of that many colours can be drawn in place of the picture's own: exactly the colours
// PictureBlobColourCount asks for. Every view leaves out a palette that does not fit.
bool PaletteFitsPicture(const uint8_t* pData, uint32_t nColourCount);
// True when a picture's data of that size fits the one world record that a save writes it in.
bool PictureDataFitsRecord(uint32_t nDataSize);
// True when nSize bytes hold a whole picture of a known kind whose indices all lie inside its palette
// or codebook: data that can be drawn and decoded without reading outside it.
bool CheckPictureBlob(const uint8_t* pData, uint32_t nSize);

// A view of a picture header for reading and writing its fields.
class CPictureHeaderRef
{
public:
    explicit CPictureHeaderRef(uint8_t* pData) : m_pData(pData) {}

    uint8_t GetKind() const { return m_pData[0]; }
    uint8_t GetFlags() const { return m_pData[1]; }
    uint16_t GetWidth() const { return GetShort(2); }
    uint16_t GetHeight() const { return GetShort(4); }
    uint16_t GetEntryCount() const { return GetShort(6); }
    void SetKind(uint8_t nKind) { m_pData[0] = nKind; }
    void SetFlags(uint8_t nFlags) { m_pData[1] = nFlags; }
    void SetWidth(uint16_t n) { SetShort(2, n); }
    void SetHeight(uint16_t n) { SetShort(4, n); }
    void SetEntryCount(uint16_t n) { SetShort(6, n); }

private:
    uint16_t GetShort(int nOffset) const
    {
        return static_cast<uint16_t>(m_pData[nOffset] | m_pData[nOffset + 1] << 8);
    }
    void SetShort(int nOffset, uint16_t n)
    {
        m_pData[nOffset] = static_cast<uint8_t>(n);
        m_pData[nOffset + 1] = static_cast<uint8_t>(n >> 8);
    }

    uint8_t* m_pData;
};

uint8_t PictureBlobTypeOf(const uint8_t* pData);

// Sizes of the stored forms of in-memory pictures; a mask is an image of 32-bit words,
// ((width - 1) / 32 + 1) a row.
uint32_t VQPictureSize(const imaging::vq::VQImage& image);
uint32_t PalPictureSize(const imaging::IndexedImage& image);
uint32_t BitPictureSize(const imaging::Image<uint32_t>& mask);

// Writers fill a buffer of exactly the size above; false (nothing written) for a buffer of another size
// or an image whose index or word count does not fit its width and height.
bool WriteVQPicture(const imaging::vq::VQImage& image, uint8_t* pBuffer, uint32_t nSize, bool bTransparent);
bool WritePalPicture(const imaging::IndexedImage& image, uint8_t* pBuffer, uint32_t nSize, bool bTransparent);
bool WriteBitPicture(const imaging::Image<uint32_t>& mask, uint8_t* pBuffer, uint32_t nSize);

// Readers replace the image's contents. False, with the image emptied, when the nSize bytes are too short
// for what the header says or an index lies outside the palette or codebook. ReadVQPicture reads 8-bit
// indices for kind 1 and 16-bit ones for any other kind; the caller dispatches on the kind first.
bool ReadVQPicture(const uint8_t* pData, uint32_t nSize, imaging::vq::VQImage& image, bool& bTransparent);
bool ReadPalPicture(const uint8_t* pData, uint32_t nSize, imaging::IndexedImage& image, bool& bTransparent);
bool ReadBitPicture(const uint8_t* pData, uint32_t nSize, imaging::Image<uint32_t>& mask);

// A mask from the bytes of a whole 1-bit BMP file (40-byte information header, no compression): a set bit
// is a white pixel whatever the order of the two-colour table. False, with the mask emptied, for any other
// file or one too short for its rows.
bool LoadBmpMask(const uint8_t* pFile, uint32_t nSize, imaging::Image<uint32_t>& mask);
// The same for a BMP file read through the engine's file access.
bool LoadBmpMaskFile(CFileSystem* pFileSystem, const char* pName, imaging::Image<uint32_t>& mask);
// Swaps x and y of a mask.
void TransposeMask(imaging::Image<uint32_t>& mask);
// 1 for a colour table white, black; 2 for black, white; 0 otherwise.
int BmpMaskPaletteKind(const uint8_t* pColourTable);
// Bytes of a stored BMP row, a multiple of 4.
uint32_t BmpRowStride(uint32_t nWidth, uint32_t nBitsPerPixel);
// Reverses the bit order inside each of the four bytes, the bytes staying in place.
uint32_t ReverseBitsInBytes(uint32_t nValue);
uint8_t ReverseByteBits(uint8_t nValue);

// A picture in its stored form with its record id.
class CPicture : public CNamedRef
{
public:
    CPicture() = default;
    ~CPicture() override;

    // The record's bytes, checked with CheckPictureBlob, become the data. 0 when the record is missing or
    // is no picture.
    int LoadFromDatabase(CPdbFile* pDb, uint16_t nRecord);
    // Writes the data record ('>', aligned to 4, the data) under *pCounter and advances the counter;
    // false (nothing written) when the record could not be made.
    bool WriteDataRecord(CWorld* pWorld, CPdbWriter* pWriter, uint16_t* pCounter, CSerializer* pSerializer);
    // From the data's header; 0 without data.
    int GetWidth() const;
    int GetHeight() const;
    void Lock() {}
    void Unlock() {}

    uint8_t* m_pRawCopy = nullptr; // malloc; the data as first added in this session, never stored
    uint32_t m_nRawCopySize = 0;
    uint8_t* m_pData = nullptr; // malloc; the stored picture data, null until loaded
    uint32_t m_nDataSize = 0;
    uint16_t m_nIndex = 0; // catalogue index; 0 until numbered
};

// Per-frame recipe from which the editor derives a palette: shifts added to colours whose hue lies in
// hue from..hue to (wrapping when from > to).
constexpr int kPaletteFrameCount = 3;

// A named replacement colour list for a picture: as many colours as a PAL picture's palette, or four a
// codeword of a VQ picture.
class CPalette : public CNamedRef
{
public:
    using CNamedRef::CopyFrom;
    using CNamedRef::Serialize;

    CPalette();
    ~CPalette() override;

    void ResetFrames();
    bool SerializeFrames(CSerializer* pSerializer);
    void CopyFrames(const CPalette& other);
    // Everything but the overview colour.
    void CopyFrom(const CPalette& other);
    CPalette* Clone() const;
    // Writes the data record ('?', aligned to 4, the colours, the frames) under *pCounter and advances it;
    // false (nothing written) when the record could not be made.
    bool WriteDataRecord(CWorld* pWorld, CPdbWriter* pWriter, uint16_t* pCounter, CSerializer* pSerializer);
    // The whole palette as one block for export and import. A palette of more than 32,767 colours does not
    // fit the block's 16-bit length and fails the write.
    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    void OnImported(CImportPackage*) {}
    void Lock() {}
    void Unlock() {}

    uint16_t* m_pColors = nullptr; // malloc; RGB565, null until loaded
    char* m_pName = nullptr;       // malloc display name, or null
    uint16_t m_nColorCount = 0;
    uint16_t m_nIndex = 0;               // catalogue index; 0 until numbered
    uint16_t m_nUseMark = 0;             // uses counted by the world writer before a save
    uint16_t m_nIndexNumber = 0;         // 1-based place in the world's palette index table
    imaging::Rgb32Pixel m_OverviewColor; // set by the editor's surface overview; never stored
    int16_t m_nHueShift[kPaletteFrameCount];
    int16_t m_nSaturationShift[kPaletteFrameCount];
    int16_t m_nLightnessShift[kPaletteFrameCount];
    uint8_t m_bEnabled[kPaletteFrameCount];
    uint8_t m_nHueFrom[kPaletteFrameCount];
    uint8_t m_nHueTo[kPaletteFrameCount];

private:
    bool SerializeColors(CSerializer* pSerializer, uint32_t nBytes);
};

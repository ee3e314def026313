#pragma once
#include "engine/imaging/VqImage.h"

#include <cstdint>

class CGame;
class CPalette;
class CPdbFile;
class CPdbWriter;
class CPicture;
class CSerializer;
class CViewDescriptor;
class CWorld;

// Room the game's catalogue starts with, and the step by which it grows.
constexpr uint16_t kCatalogPictureStart = 1500;
constexpr uint16_t kCatalogPaletteStart = 1000;
constexpr uint16_t kCatalogGrowStep = 100;
// GetPaletteAt of this slot, and GetPaletteSlot of a palette that is not there.
constexpr uint16_t kNoPaletteSlot = 0xFFFF;

// The game's table of all loaded pictures and palettes, numbered from 1 (0 none). Renumbering publishes
// the stored data and the colours by catalogue index to the renderer's view descriptor.
class CPictureCatalog
{
public:
    CPictureCatalog() = default;
    ~CPictureCatalog();
    CPictureCatalog(const CPictureCatalog&) = delete;
    CPictureCatalog& operator=(const CPictureCatalog&) = delete;

    void Init(CGame* pGame);
    // Deletes every picture and palette and frees the tables.
    void Clear();
    void Free();
    // Slots never pass 65,535; false when the table is already that large.
    bool GrowPictures(uint16_t n);
    bool GrowPalettes(uint16_t n);

    // The catalogue takes the picture or palette; false (not taken) when the table is full.
    bool AppendPicture(CPicture* pPicture);
    CPalette* AppendPalette(CPalette* pPalette);
    CPalette* AppendNamedPalette(CPalette* pPalette, const char* pId);
    // The name text is taken over (malloc).
    CPalette* CreatePalette(const char* pId, char* pName);
    // The colours are taken over (malloc).
    CPalette* CreatePaletteWithColours(const char* pId, uint16_t* pColors, uint16_t nCount);
    // The editor's upload: the block (malloc) is taken over as the data, a copy becomes the raw copy, and
    // the catalogue is renumbered. Null (block freed) when the table is full.
    CPicture* AddPicture(uint8_t* pData, uint32_t nSize, const char* pId);
    // The first picture or palette of the id leaves its slot, which stays empty, and is retired (the game's
    // CRetiredThings); nothing when none has the id.
    void RemovePicture(const char* pId);
    void RemovePalette(const char* pId);

    CPicture* FindPicture(const char* pId) const;
    uint16_t FindPictureIndex(const char* pId) const;
    CPalette* FindPalette(const char* pId) const;
    uint16_t FindPaletteIndex(const char* pId) const;
    CPicture* FindAndLockPicture(const char* pId) const;
    CPalette* FindAndLockPalette(const char* pId) const;
    void LockPicture(CPicture*) {}
    void UnlockPicture(CPicture*) {}
    void LockPalette(CPalette*) {}
    void UnlockPalette(CPalette*) {}

    CPicture* GetPictureAt(uint16_t nSlot) const;
    CPalette* GetPaletteAt(uint16_t nSlot) const;
    uint16_t GetPaletteSlot(const CPalette* pPalette) const;
    uint16_t GetPictureCount() const { return m_nPictureCount; }
    uint16_t GetPaletteCount() const { return m_nPaletteCount; }

    // From the published data table; 0 for an empty entry.
    int GetWidthAt(uint16_t nIndex) const;
    int GetHeightAt(uint16_t nIndex) const;
    void GetSizeAt(uint16_t nIndex, int* pWidth, int* pHeight) const;
    int GetPictureWidth(const CPicture* pPicture) const;
    int GetPictureHeight(const CPicture* pPicture) const;
    void GetPictureSize(const CPicture* pPicture, int* pWidth, int* pHeight) const;
    void GetPictureInfo(const CPicture* pPicture, int* pKind, uint32_t* pDataSize, int* pWidth,
                        int* pHeight) const;
    int GetPictureType(const CPicture* pPicture) const;

    void UpdatePictureIndex(const CPicture* pPicture);
    void UpdatePaletteIndex(const CPalette* pPalette);
    void RebuildIndex();

    // The tables published to the renderer, indexed by catalogue index.
    const uint8_t* const* GetPictureDataTable() const { return m_pPictureData; }
    const uint16_t* const* GetPaletteColorTable() const { return m_pPaletteColors; }
    const uint16_t* GetPaletteSizeTable() const { return m_pPaletteSizes; }
    int8_t* GetPictureBytes() const { return m_pPictureBytes; }

    // 1 when loaded; 0 when the record is missing, too short or holds no valid picture or palette.
    int LoadPictureData(CPicture* pPicture, CPdbFile* pDb, uint16_t nRecord);
    int LoadPaletteData(CPalette* pPalette, CPdbFile* pDb, uint16_t nRecord);
    // The picture and palette records of one world from *pCounter on; 1 on success, 0 for a missing or
    // damaged record (pictures and palettes read before it stay in the catalogue).
    int Load(CPdbFile* pDb, uint16_t* pCounter, CSerializer* pSerializer);
    // Writes the pictures and palettes whose ids carry the world's prefix; 1 when every record was made.
    int Save(const CWorld* pWorld, CPdbWriter* pWriter, uint16_t* pCounter, CSerializer* pSerializer);
    int SaveWithPrefix(const char* pPrefix, CPdbWriter* pWriter, uint16_t* pCounter,
                       CSerializer* pSerializer);

    // A new image (the caller deletes it); empty when the picture has no valid data. A palette whose size
    // does not fit the picture is left out.
    imaging::Image<imaging::Rgb32Pixel>* Decode(const CPicture* pPicture, const CPalette* pPalette) const;
    imaging::Image<imaging::Rgb32Pixel>* DecodePicture(const char* pId) const;
    // The palette when it fits the picture (PaletteFitsPicture), else null: what the views draw it with.
    static const CPalette* FittingPalette(const CPicture* pPicture, const CPalette* pPalette);
    imaging::Image<imaging::Rgb32Pixel>* DecodePictureWithPalette(const char* pId,
                                                                  const char* pPaletteId) const;
    imaging::Image<imaging::Rgb32Pixel>* DecodePictureAt(uint16_t nSlot) const;
    imaging::Image<imaging::Rgb32Pixel>* DecodePictureAtWithPalette(uint16_t nSlot,
                                                                    const char* pPaletteId) const;
    // Two thirds of (121, 91, 41) and one third of the image's average; an image without pixels leaves the
    // colour as it is.
    void GetAverageColor(const imaging::Image<imaging::Rgb32Pixel>* pImage, imaging::Rgb32Pixel& color) const;

private:
    bool EnsurePictureSlot();
    bool EnsurePaletteSlot();
    // Points the main game screen's view descriptor at the tables.
    void Publish();
    CViewDescriptor* GetViewDescriptor() const;

    CGame* m_pGame = nullptr;
    CPicture** m_pPictures = nullptr;         // slot 0 unused; owned with the pictures
    const uint8_t** m_pPictureData = nullptr; // per slot: the picture's data, published
    int8_t* m_pPictureBytes = nullptr;        // per slot: read by the renderer with the picture
    uint16_t m_nPictureCount = 1;             // slots in use including slot 0
    uint16_t m_nPictureCapacity = 0;
    CPalette** m_pPalettes = nullptr;            // slot 0 unused; owned with the palettes
    const uint16_t** m_pPaletteColors = nullptr; // per slot: the palette's colours, published
    uint16_t* m_pPaletteSizes = nullptr;         // per slot: the number of those colours, published
    uint16_t m_nPaletteCount = 1;
    uint16_t m_nPaletteCapacity = 0;
};

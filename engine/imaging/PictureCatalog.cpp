/*
 * Keeps pictures and palettes in two numbered sets of parallel tables and shows the renderer their
 * raw data through the main game screen's view descriptor. The append functions put an object into
 * the next slot. RebuildIndex then writes the slot number into the object and fills its published
 * entries, and the two Update functions refresh one entry later. Loading and saving move the same
 * objects between slots and numbered database records: a list record, then one data record for
 * each object. Decoding turns stored data into an RGB image and leaves the catalogue as it is.
 * Init has to come first, since without the game pointer nothing is published.
 */
#include "engine/imaging/PictureCatalog.h"

#include "engine/base/NamedRef.h"
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/VqEncoder.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/RetiredThings.h"
#include "engine/world/World.h"

#include <cstdlib>

namespace
{
// A record opens with its tag, so a reader handed the wrong record number stops at the first byte.
constexpr uint8_t kPictureListTag = '<';
constexpr uint8_t kPictureRecordTag = '>';
constexpr uint8_t kPaletteListTag = '=';
constexpr uint8_t kPaletteRecordTag = '?';
// Picture and palette data records keep their data from this offset on.
constexpr uint32_t kDataRecordOffset = 4;
// Also the bound for record numbers in SaveWithPrefix. With at most 65,535 slots the highest slot
// is 65,534, so kNoPaletteSlot never names a real one and a uint16_t loop over the capacity ends
// without wrapping.
constexpr uint16_t kMaxSlots = 0xFFFF;

// A table of n entries with the first nOld taken from pOld (freed), the rest zero.
template <class T> T* GrowTable(T* pOld, uint16_t nOld, uint16_t n)
{
    // The empty parentheses zero the new entries; searches and RebuildIndex rely on null meaning
    // an empty slot.
    T* pNew = new T[n]();
    for (uint16_t i = 0; i < nOld; ++i)
        pNew[i] = pOld[i];
    // Frees the array alone, since the objects it pointed to live on in the new one. The first
    // growth passes null here, which delete[] accepts.
    delete[] pOld;
    return pNew;
}
} // namespace

CPictureCatalog::~CPictureCatalog()
{
    // Clear ends in Publish, which follows m_pGame to the main game screen, so a catalogue that
    // was given a game must be destroyed while both can still be read.
    Clear();
}

// Both growths publish, but this reaches the renderer only if the main game screen exists by now.
// Otherwise a later growth or RebuildIndex hands the tables over. A second call adds room and does
// not reset anything.
void CPictureCatalog::Init(CGame* pGame)
{
    m_pGame = pGame;
    GrowPictures(kCatalogPictureStart);
    GrowPalettes(kCatalogPaletteStart);
}

void CPictureCatalog::Clear()
{
    // Slots emptied by removal hold null, which delete ignores; their retired objects are not
    // deleted here.
    for (uint16_t i = 1; i < m_nPictureCount; ++i)
        delete m_pPictures[i];
    for (uint16_t i = 1; i < m_nPaletteCount; ++i)
        delete m_pPalettes[i];
    delete[] m_pPictures;
    delete[] m_pPictureData;
    delete[] m_pPictureBytes;
    delete[] m_pPalettes;
    delete[] m_pPaletteColors;
    delete[] m_pPaletteSizes;
    m_pPictures = nullptr;
    m_pPictureData = nullptr;
    m_pPictureBytes = nullptr;
    m_pPalettes = nullptr;
    m_pPaletteColors = nullptr;
    m_pPaletteSizes = nullptr;
    m_nPictureCount = 1;
    m_nPictureCapacity = 0;
    m_nPaletteCount = 1;
    m_nPaletteCapacity = 0;
    // Until this call the descriptor still points at the arrays freed above; now it gets null
    // tables. m_pGame is kept, so the catalogue can be filled again.
    Publish();
}

void CPictureCatalog::Free()
{
    Clear();
}

// Growing keeps the published entries of the old slots and publishes the new tables at once, so the
// renderer never holds a freed table.
bool CPictureCatalog::GrowPictures(uint16_t n)
{
    const uint16_t nOld = m_nPictureCapacity;
    // Comparing with the room left avoids a 16-bit wrap: at 65,500 slots and n = 100, 100 exceeds
    // 35, so the new capacity is 65,535.
    const uint16_t nNew = n > kMaxSlots - nOld ? kMaxSlots : static_cast<uint16_t>(nOld + n);
    if (nNew == nOld)
        return false;
    // The three tables share one capacity and must grow together, because one slot number indexes
    // them all.
    m_pPictures = GrowTable(m_pPictures, nOld, nNew);
    m_pPictureData = GrowTable(m_pPictureData, nOld, nNew);
    m_pPictureBytes = GrowTable(m_pPictureBytes, nOld, nNew);
    m_nPictureCapacity = nNew;
    Publish();
    return true;
}

bool CPictureCatalog::GrowPalettes(uint16_t n)
{
    const uint16_t nOld = m_nPaletteCapacity;
    const uint16_t nNew = n > kMaxSlots - nOld ? kMaxSlots : static_cast<uint16_t>(nOld + n);
    if (nNew == nOld)
        return false;
    m_pPalettes = GrowTable(m_pPalettes, nOld, nNew);
    m_pPaletteColors = GrowTable(m_pPaletteColors, nOld, nNew);
    m_pPaletteSizes = GrowTable(m_pPaletteSizes, nOld, nNew);
    m_nPaletteCapacity = nNew;
    Publish();
    return true;
}

// Grows one slot before the table is full, then reports whether the next slot exists. With count
// 1,499 and capacity 1,500 it grows to 1,600. At the limit growth is refused, yet count 65,534
// with capacity 65,535 still returns true, so the last slot gets used.
bool CPictureCatalog::EnsurePictureSlot()
{
    if (m_nPictureCount + 1 >= m_nPictureCapacity)
        GrowPictures(kCatalogGrowStep);
    return m_nPictureCount < m_nPictureCapacity;
}

bool CPictureCatalog::EnsurePaletteSlot()
{
    if (m_nPaletteCount + 1 >= m_nPaletteCapacity)
        GrowPalettes(kCatalogGrowStep);
    return m_nPaletteCount < m_nPaletteCapacity;
}

// Sets neither m_nIndex nor the published entry. Several appends can therefore share one
// RebuildIndex, which must run before the pictures are used by index.
bool CPictureCatalog::AppendPicture(CPicture* pPicture)
{
    if (!pPicture || !EnsurePictureSlot())
        return false;
    m_pPictures[m_nPictureCount++] = pPicture;
    return true;
}

CPalette* CPictureCatalog::AppendPalette(CPalette* pPalette)
{
    if (!pPalette || !EnsurePaletteSlot())
        return nullptr;
    m_pPalettes[m_nPaletteCount++] = pPalette;
    return pPalette;
}

// The id is set before the append, so a palette refused by a full table already carries the new id
// and still belongs to the caller.
CPalette* CPictureCatalog::AppendNamedPalette(CPalette* pPalette, const char* pId)
{
    if (!pPalette)
        return nullptr;
    pPalette->SetNameText(pId);
    return AppendPalette(pPalette);
}

CPalette* CPictureCatalog::CreatePalette(const char* pId, char* pName)
{
    CPalette* pPalette = new CPalette;
    pPalette->SetNameText(pId);
    pPalette->m_pName = pName;
    if (!AppendPalette(pPalette))
    {
        delete pPalette;
        return nullptr;
    }
    return pPalette;
}

// Like CreatePalette, and unlike AddPicture, this leaves the renumbering to the caller; the
// renderer gets the colours with the next RebuildIndex.
CPalette* CPictureCatalog::CreatePaletteWithColours(const char* pId, uint16_t* pColors, uint16_t nCount)
{
    CPalette* pPalette = new CPalette;
    pPalette->SetNameText(pId);
    pPalette->m_pColors = pColors;
    pPalette->m_nColorCount = nCount;
    if (!AppendPalette(pPalette))
    {
        delete pPalette;
        return nullptr;
    }
    return pPalette;
}

CPicture* CPictureCatalog::AddPicture(uint8_t* pData, uint32_t nSize, const char* pId)
{
    if (!pData)
    {
        DebugHalt("CPictureCatalog::AddPicture without data");
        return nullptr;
    }
    CPicture* pPicture = new CPicture;
    pPicture->SetNameText(pId);
    pPicture->m_pData = pData;
    pPicture->m_nDataSize = nSize;
    // The raw copy is a block of its own, so replacing or changing m_pData later does not touch
    // it.
    pPicture->m_pRawCopy = static_cast<uint8_t*>(MemAlloc(nSize));
    MemCopy(pPicture->m_pRawCopy, pData, nSize);
    pPicture->m_nRawCopySize = nSize;
    if (!AppendPicture(pPicture))
    {
        delete pPicture;
        return nullptr;
    }
    // Gives the picture its index and publishes its data. This walks both whole tables, and it
    // also zeroes the picture bytes of all slots.
    RebuildIndex();
    return pPicture;
}

// The published entry of a removed slot is cleared at once, so that the renderer no longer draws it; the
// slots keep their numbers, and play may hold the retired picture or palette until the game releases it.
void CPictureCatalog::RemovePicture(const char* pId)
{
    if (!pId)
        return;
    for (uint16_t i = 1; i < m_nPictureCount; ++i)
    {
        CPicture* pPicture = m_pPictures[i];
        if (pPicture && pPicture->NameIs(pId))
        {
            RetireThing(m_pGame, pPicture);
            m_pPictures[i] = nullptr;
            m_pPictureData[i] = nullptr;
            return;
        }
    }
}

void CPictureCatalog::RemovePalette(const char* pId)
{
    if (!pId)
        return;
    // The id is hashed once, outside the loop, and handed to Matches together with the text.
    const uint16_t nHash = HashName(pId);
    for (uint16_t i = 1; i < m_nPaletteCount; ++i)
    {
        CPalette* pPalette = m_pPalettes[i];
        if (pPalette && pPalette->Matches(pId, nHash))
        {
            RetireThing(m_pGame, pPalette);
            m_pPalettes[i] = nullptr;
            m_pPaletteColors[i] = nullptr;
            // Cleared together with the colours, so the table never gives a size for colours that
            // are gone.
            m_pPaletteSizes[i] = 0;
            return;
        }
    }
}

// Searches from slot 1 upwards, so the lowest slot wins when two pictures share an id. Emptied
// slots are skipped, and the picture returned still belongs to the catalogue.
CPicture* CPictureCatalog::FindPicture(const char* pId) const
{
    if (!pId)
        return nullptr;
    const uint16_t nHash = HashName(pId);
    for (uint16_t i = 1; i < m_nPictureCount; ++i)
        if (m_pPictures[i] && m_pPictures[i]->Matches(pId, nHash))
            return m_pPictures[i];
    return nullptr;
}

// Returns the index stored in the picture, not the slot where the search found it, so a picture
// appended since the last RebuildIndex does not have its number yet. 0 means not found.
uint16_t CPictureCatalog::FindPictureIndex(const char* pId) const
{
    const CPicture* pPicture = FindPicture(pId);
    return pPicture ? pPicture->m_nIndex : 0;
}

CPalette* CPictureCatalog::FindPalette(const char* pId) const
{
    if (!pId)
        return nullptr;
    const uint16_t nHash = HashName(pId);
    for (uint16_t i = 1; i < m_nPaletteCount; ++i)
        if (m_pPalettes[i] && m_pPalettes[i]->Matches(pId, nHash))
            return m_pPalettes[i];
    return nullptr;
}

uint16_t CPictureCatalog::FindPaletteIndex(const char* pId) const
{
    const CPalette* pPalette = FindPalette(pId);
    return pPalette ? pPalette->m_nIndex : 0;
}

// The lock is taken on the picture itself; the catalogue's own LockPicture has an empty body and
// is no substitute.
CPicture* CPictureCatalog::FindAndLockPicture(const char* pId) const
{
    CPicture* pPicture = FindPicture(pId);
    if (pPicture)
        pPicture->Lock();
    return pPicture;
}

CPalette* CPictureCatalog::FindAndLockPalette(const char* pId) const
{
    CPalette* pPalette = FindPalette(pId);
    if (pPalette)
        pPalette->Lock();
    return pPalette;
}

CPicture* CPictureCatalog::GetPictureAt(uint16_t nSlot) const
{
    if (nSlot >= m_nPictureCount)
    {
        DebugHalt("CPictureCatalog::GetPictureAt: slot past the count");
        return nullptr;
    }
    // After Clear the count is 1 but the table is null, so slot 0 passes the range check and is
    // caught here. Slot 0 and emptied slots give null without a halt.
    return m_pPictures ? m_pPictures[nSlot] : nullptr;
}

CPalette* CPictureCatalog::GetPaletteAt(uint16_t nSlot) const
{
    // Tested before the range check, so that "no palette" is a normal answer and does not halt.
    if (nSlot == kNoPaletteSlot)
        return nullptr;
    if (nSlot >= m_nPaletteCount)
    {
        DebugHalt("CPictureCatalog::GetPaletteAt: slot past the count");
        return nullptr;
    }
    return m_pPalettes ? m_pPalettes[nSlot] : nullptr;
}

// The reverse of GetPaletteAt. It compares pointers, not ids, and returns the position in the
// table, so it is right even for a palette appended but not yet renumbered.
uint16_t CPictureCatalog::GetPaletteSlot(const CPalette* pPalette) const
{
    if (!pPalette)
        return kNoPaletteSlot;
    for (uint16_t i = 1; i < m_nPaletteCount; ++i)
        if (m_pPalettes[i] == pPalette)
            return i;
    return kNoPaletteSlot;
}

// Checks the capacity, not the count, because the data table is null-filled up to its capacity.
// With capacity 0 the test fails before the null table is read.
int CPictureCatalog::GetWidthAt(uint16_t nIndex) const
{
    return nIndex < m_nPictureCapacity && m_pPictureData[nIndex] ? PictureBlobWidth(m_pPictureData[nIndex])
                                                                 : 0;
}

int CPictureCatalog::GetHeightAt(uint16_t nIndex) const
{
    return nIndex < m_nPictureCapacity && m_pPictureData[nIndex] ? PictureBlobHeight(m_pPictureData[nIndex])
                                                                 : 0;
}

// Unlike GetWidthAt and GetHeightAt, this halts on an empty entry, then still writes zeros. Either
// output pointer may be null.
void CPictureCatalog::GetSizeAt(uint16_t nIndex, int* pWidth, int* pHeight) const
{
    int nWidth = 0;
    int nHeight = 0;
    if (nIndex < m_nPictureCapacity && m_pPictureData[nIndex])
    {
        nWidth = PictureBlobWidth(m_pPictureData[nIndex]);
        nHeight = PictureBlobHeight(m_pPictureData[nIndex]);
    }
    else
    {
        DebugHalt("CPictureCatalog::GetSizeAt: no picture at the index");
    }
    if (pWidth)
        *pWidth = nWidth;
    if (pHeight)
        *pHeight = nHeight;
}

int CPictureCatalog::GetPictureWidth(const CPicture* pPicture) const
{
    return pPicture ? pPicture->GetWidth() : 0;
}

int CPictureCatalog::GetPictureHeight(const CPicture* pPicture) const
{
    return pPicture ? pPicture->GetHeight() : 0;
}

// After the halt the zeros for a null picture come from GetPictureWidth and GetPictureHeight.
void CPictureCatalog::GetPictureSize(const CPicture* pPicture, int* pWidth, int* pHeight) const
{
    if (!pPicture)
        DebugHalt("CPictureCatalog::GetPictureSize of no picture");
    if (pWidth)
        *pWidth = GetPictureWidth(pPicture);
    if (pHeight)
        *pHeight = GetPictureHeight(pPicture);
}

void CPictureCatalog::GetPictureInfo(const CPicture* pPicture, int* pKind, uint32_t* pDataSize, int* pWidth,
                                     int* pHeight) const
{
    if (!pPicture)
        DebugHalt("CPictureCatalog::GetPictureInfo of no picture");
    // Data shorter than a header counts as none, so even a non-zero m_nDataSize is then reported
    // as 0.
    const bool bHasData = pPicture && pPicture->m_pData && pPicture->m_nDataSize >= kPictureHeaderSize;
    if (pKind)
        *pKind = bHasData ? PictureBlobType(pPicture->m_pData) : 0;
    if (pDataSize)
        *pDataSize = bHasData ? pPicture->m_nDataSize : 0;
    if (pWidth)
        *pWidth = bHasData ? pPicture->GetWidth() : 0;
    if (pHeight)
        *pHeight = bHasData ? pPicture->GetHeight() : 0;
}

// Gives -1 without usable data, where GetPictureInfo gives kind 0. The value otherwise is the one
// Decode switches on.
int CPictureCatalog::GetPictureType(const CPicture* pPicture) const
{
    if (!pPicture || !pPicture->m_pData || pPicture->m_nDataSize < kPictureHeaderSize)
        return -1;
    return PictureBlobTypeOf(pPicture->m_pData);
}

// Call this whenever m_pData of a numbered picture changes, or the renderer keeps the old pointer.
// Index 0 means not numbered and is passed over. No Publish is needed, because the table itself
// stays where it is.
void CPictureCatalog::UpdatePictureIndex(const CPicture* pPicture)
{
    if (pPicture && pPicture->m_nIndex && pPicture->m_nIndex < m_nPictureCapacity)
        m_pPictureData[pPicture->m_nIndex] = pPicture->m_pData;
}

void CPictureCatalog::UpdatePaletteIndex(const CPalette* pPalette)
{
    if (pPalette && pPalette->m_nIndex && pPalette->m_nIndex < m_nPaletteCapacity)
    {
        m_pPaletteColors[pPalette->m_nIndex] = pPalette->m_pColors;
        // A palette without colours is published with size 0, whatever its m_nColorCount says.
        m_pPaletteSizes[pPalette->m_nIndex] = pPalette->m_pColors ? pPalette->m_nColorCount : 0;
    }
}

void CPictureCatalog::RebuildIndex()
{
    // Runs to the capacity, not the count, so unused slots are reset as well. The index given is
    // the slot number, so gaps left by removals stay and other objects keep their numbers.
    for (uint16_t i = 0; i < m_nPictureCapacity; ++i)
    {
        CPicture* pPicture = m_pPictures[i];
        if (pPicture)
            pPicture->m_nIndex = i;
        m_pPictureData[i] = pPicture ? pPicture->m_pData : nullptr;
        // Values written through GetPictureBytes are lost here and must be set again after a
        // renumbering.
        m_pPictureBytes[i] = 0;
    }
    for (uint16_t i = 0; i < m_nPaletteCapacity; ++i)
    {
        CPalette* pPalette = m_pPalettes[i];
        if (pPalette)
            pPalette->m_nIndex = i;
        m_pPaletteColors[i] = pPalette ? pPalette->m_pColors : nullptr;
        m_pPaletteSizes[i] = pPalette && pPalette->m_pColors ? pPalette->m_nColorCount : 0;
    }
    Publish();
}

CViewDescriptor* CPictureCatalog::GetViewDescriptor() const
{
    if (!m_pGame || !m_pGame->m_pMainGameScreen)
        return nullptr;
    return &m_pGame->m_pMainGameScreen->m_view;
}

// Hands over the table pointers, not copies. A changed entry is therefore seen at once, while a
// replaced or freed array needs another call. Without a game or main game screen it does nothing.
void CPictureCatalog::Publish()
{
    CViewDescriptor* pView = GetViewDescriptor();
    if (!pView)
        return;
    pView->m_pPictureTable = m_pPictureData;
    pView->m_pPaletteTable = m_pPaletteColors;
    pView->m_pPaletteSizes = m_pPaletteSizes;
    pView->m_pPictureAnchors = m_pPictureBytes;
}

// ---- World records ----

int CPictureCatalog::LoadPictureData(CPicture* pPicture, CPdbFile* pDb, uint16_t nRecord)
{
    if (!pPicture || !pDb)
        return 0;
    // Data already present is kept and counts as success; the record is not read again.
    if (pPicture->m_pData)
        return 1;
    CMemBlock* pRecord = pDb->ReadRecord(nRecord);
    if (!pRecord)
        return 0;
    const uint8_t* pBytes = pRecord->GetData();
    // The size comes from the list record and must be set before the call. It is added to the
    // offset in 64 bits below because a 32-bit sum could wrap: 0xFFFFFFFE + 4 would become 2 and
    // pass the length check.
    const uint32_t nSize = pPicture->m_nDataSize;
    int nResult = 0;
    if (pRecord->GetSize() < 1 || pBytes[0] != kPictureRecordTag)
    {
        DebugHalt("CPictureCatalog::LoadPictureData: not a picture data record");
    }
    else if (static_cast<uint64_t>(kDataRecordOffset) + nSize <= pRecord->GetSize() &&
             CheckPictureBlob(pBytes + kDataRecordOffset, nSize))
    {
        // Copied, since the record block is deleted below while the picture keeps its data.
        pPicture->m_pData = static_cast<uint8_t*>(MemAlloc(nSize));
        MemCopy(pPicture->m_pData, pBytes + kDataRecordOffset, nSize);
        nResult = 1;
    }
    delete pRecord;
    if (nResult)
        UpdatePictureIndex(pPicture);
    return nResult;
}

int CPictureCatalog::LoadPaletteData(CPalette* pPalette, CPdbFile* pDb, uint16_t nRecord)
{
    if (!pPalette || !pDb)
        return 0;
    if (pPalette->m_pColors)
        return 1;
    CMemBlock* pRecord = pDb->ReadRecord(nRecord);
    if (!pRecord)
        return 0;
    // A serializer of its own is needed: the one in Load is still partway through the list record.
    CSerializer serializer(m_pGame);
    serializer.AttachBlock(pRecord);
    uint16_t* pColors = static_cast<uint16_t*>(MemAlloc(2u * pPalette->m_nColorCount));
    bool bRead = serializer.Tag(kPaletteRecordTag) && serializer.Align(kDataRecordOffset);
    for (uint32_t i = 0; bRead && i < pPalette->m_nColorCount; ++i)
    {
        uint8_t colour[2];
        bRead = serializer.Bytes(colour, 2);
        // The low byte comes first, whatever the machine's byte order: bytes 0x34, 0x12 give
        // 0x1234.
        pColors[i] = static_cast<uint16_t>(colour[0] | colour[1] << 8);
    }
    // The frames follow the colours in the same record; if they fail, the whole palette fails.
    bRead = bRead && pPalette->SerializeFrames(&serializer);
    delete pRecord;
    if (!bRead)
    {
        // The palette has not received the block yet, so it is freed here, and m_pColors stays
        // null.
        std::free(pColors);
        return 0;
    }
    pPalette->m_pColors = pColors;
    UpdatePaletteIndex(pPalette);
    return 1;
}

// Expects a picture list at *pCounter, its data records, then a palette list and its data records.
// From 10 with 3 pictures and 2 palettes: list 10, data 11 to 13, list 14, data 15 and 16, and the
// counter ends at 17. Data records are found by the numbers in the list; the counter moves by the
// counts alone. The new objects are not numbered here, so RebuildIndex must follow.
int CPictureCatalog::Load(CPdbFile* pDb, uint16_t* pCounter, CSerializer* pSerializer)
{
    if (!pDb || !pCounter || !pSerializer)
        return 0;

    CMemBlock* pList = pDb->ReadRecord(*pCounter);
    if (!pList)
        return 0;
    pSerializer->AttachBlock(pList);
    uint16_t nPictures = 0;
    bool bRead = pSerializer->Tag(kPictureListTag) && pSerializer->Short(nPictures);
    for (uint16_t i = 0; bRead && i < nPictures; ++i)
    {
        CPicture* pPicture = new CPicture;
        uint16_t nRecord = 0;
        // The order matters: LoadPictureData needs the size read just before it, and the append
        // comes last so that a picture that failed anywhere is still ours to delete.
        bRead = pSerializer->Object(*pPicture) && pSerializer->Long(pPicture->m_nDataSize) &&
                pSerializer->Short(nRecord) && LoadPictureData(pPicture, pDb, nRecord) &&
                AppendPicture(pPicture);
        if (!bRead)
            delete pPicture;
    }
    // Detached before the block is deleted, because the serializer belongs to the caller and
    // outlives it.
    pSerializer->AttachBlock(nullptr);
    delete pList;
    // A failure among the pictures leaves *pCounter unchanged; one among the palettes leaves it at
    // the palette list.
    if (!bRead)
        return 0;
    *pCounter = static_cast<uint16_t>(*pCounter + nPictures + 1);

    pList = pDb->ReadRecord(*pCounter);
    if (!pList)
        return 0;
    pSerializer->AttachBlock(pList);
    uint16_t nPalettes = 0;
    bRead = pSerializer->Tag(kPaletteListTag) && pSerializer->Short(nPalettes);
    for (uint16_t i = 0; bRead && i < nPalettes; ++i)
    {
        CPalette* pPalette = new CPalette;
        uint16_t nRecord = 0;
        // The colour count must be read before LoadPaletteData, which sizes its block and its loop
        // by it.
        bRead = pSerializer->Object(*pPalette) && pSerializer->CString(pPalette->m_pName) &&
                pSerializer->Short(pPalette->m_nColorCount) && pSerializer->Short(nRecord) &&
                LoadPaletteData(pPalette, pDb, nRecord) && AppendPalette(pPalette);
        if (!bRead)
            delete pPalette;
    }
    pSerializer->AttachBlock(nullptr);
    delete pList;
    if (!bRead)
        return 0;
    *pCounter = static_cast<uint16_t>(*pCounter + nPalettes + 1);
    return 1;
}

int CPictureCatalog::Save(const CWorld* pWorld, CPdbWriter* pWriter, uint16_t* pCounter,
                          CSerializer* pSerializer)
{
    return pWorld ? SaveWithPrefix(pWorld->GetPrefix(), pWriter, pCounter, pSerializer) : 0;
}

int CPictureCatalog::SaveWithPrefix(const char* pPrefix, CPdbWriter* pWriter, uint16_t* pCounter,
                                    CSerializer* pSerializer)
{
    if (!pPrefix || !pWriter || !pCounter || !pSerializer)
        return 0;

    // Counted in a pass of its own because the number stands ahead of the entries. The counting,
    // list and data passes use the same prefix test in the same slot order; otherwise the record
    // numbers in the list would point at the wrong data.
    uint16_t nOwn = 0;
    for (uint16_t i = 1; i < m_nPictureCount; ++i)
        if (m_pPictures[i] && m_pPictures[i]->HasPrefix(pPrefix))
            ++nOwn;
    // The list and its data records must keep to 16-bit record numbers.
    if (nOwn >= kMaxSlots - *pCounter)
        return 0;
    pSerializer->Rewind();
    pSerializer->Tag(kPictureListTag);
    const uint16_t nListRecord = (*pCounter)++;
    // The list announces record numbers before the data is written, so they are counted in nNext
    // while *pCounter waits at the first data record for WriteDataRecord.
    uint16_t nNext = *pCounter;
    pSerializer->Short(nOwn);
    for (uint16_t i = 1; i < m_nPictureCount; ++i)
    {
        CPicture* pPicture = m_pPictures[i];
        if (!pPicture || !pPicture->HasPrefix(pPrefix))
            continue;
        pSerializer->Object(*pPicture);
        pSerializer->Long(pPicture->m_nDataSize);
        pSerializer->Short(nNext);
        ++nNext;
    }
    // The writes above are not checked one by one; this single test keeps a broken list from being
    // added.
    if (pSerializer->HasFailed())
        return 0;
    pWriter->AddRecord(nListRecord, pSerializer);
    for (uint16_t i = 1; i < m_nPictureCount; ++i)
    {
        CPicture* pPicture = m_pPictures[i];
        if (pPicture && pPicture->HasPrefix(pPrefix) &&
            !pPicture->WriteDataRecord(nullptr, pWriter, pCounter, pSerializer))
            return 0;
    }

    nOwn = 0;
    for (uint16_t i = 1; i < m_nPaletteCount; ++i)
        if (m_pPalettes[i] && m_pPalettes[i]->HasPrefix(pPrefix))
            ++nOwn;
    // Checked afresh, as the picture records have moved the counter. At 65,530 the difference is
    // 5, so 4 palettes pass: the list takes 65,530, the data 65,531 to 65,534, and the counter
    // ends at 65,535 without wrapping.
    if (nOwn >= kMaxSlots - *pCounter)
        return 0;
    pSerializer->Rewind();
    pSerializer->Tag(kPaletteListTag);
    const uint16_t nPaletteListRecord = (*pCounter)++;
    nNext = *pCounter;
    pSerializer->Short(nOwn);
    for (uint16_t i = 1; i < m_nPaletteCount; ++i)
    {
        CPalette* pPalette = m_pPalettes[i];
        if (!pPalette || !pPalette->HasPrefix(pPrefix))
            continue;
        // The fields must keep the order in which Load reads them: object, name, colour count,
        // record number.
        pSerializer->Object(*pPalette);
        pSerializer->CString(pPalette->m_pName);
        pSerializer->Short(pPalette->m_nColorCount);
        pSerializer->Short(nNext);
        ++nNext;
    }
    if (pSerializer->HasFailed())
        return 0;
    pWriter->AddRecord(nPaletteListRecord, pSerializer);
    for (uint16_t i = 1; i < m_nPaletteCount; ++i)
    {
        CPalette* pPalette = m_pPalettes[i];
        if (pPalette && pPalette->HasPrefix(pPrefix) &&
            !pPalette->WriteDataRecord(nullptr, pWriter, pCounter, pSerializer))
            return 0;
    }
    return 1;
}

// ---- Decoding for the editor ----

imaging::Image<imaging::Rgb32Pixel>* CPictureCatalog::Decode(const CPicture* pPicture,
                                                             const CPalette* pPalette) const
{
    auto* pImage = new imaging::Image<imaging::Rgb32Pixel>;
    if (!pPicture)
    {
        DebugHalt("CPictureCatalog::Decode of no picture");
        return pImage;
    }
    const uint8_t* pData = pPicture->m_pData;
    const uint32_t nSize = pPicture->m_nDataSize;
    if (!pData || nSize < kPictureHeaderSize)
        return pImage;
    bool bTransparent = false;
    switch (PictureBlobTypeOf(pData))
    {
    case kPictureKindPal:
    {
        imaging::IndexedImage indexed;
        if (!ReadPalPicture(pData, nSize, indexed, bTransparent))
            return pImage;
        if (pPalette)
        {
            // The count must match exactly. On a mismatch the picture keeps the colours read from
            // its own data.
            if (!pPalette->m_pColors || pPalette->m_nColorCount != indexed.m_palette.size())
                DebugHalt("CPictureCatalog::Decode: the palette does not fit the picture");
            else
                for (uint16_t i = 0; i < pPalette->m_nColorCount; ++i)
                    indexed.m_palette[i].SetRgb565(&pPalette->m_pColors[i]);
        }
        *pImage = indexed.ToImage();
        return pImage;
    }
    case kPictureKindBit:
    {
        imaging::Image<uint32_t> mask;
        if (!ReadBitPicture(pData, nSize, mask))
            return pImage;
        // Each row starts on a new 32-bit word: width 32 takes 1 word, width 33 takes 2. Width 0
        // is handled apart to keep 0 - 1 out of the formula.
        const uint32_t nRowWords = mask.m_nWidth ? (mask.m_nWidth - 1) / 32 + 1 : 0;
        pImage->m_nWidth = mask.m_nWidth;
        pImage->m_nHeight = mask.m_nHeight;
        pImage->m_pixels.resize(static_cast<size_t>(mask.m_nWidth) * mask.m_nHeight);
        for (uint32_t y = 0; y < mask.m_nHeight; ++y)
            for (uint32_t x = 0; x < mask.m_nWidth; ++x)
            {
                // The lowest bit is the leftmost pixel. With width 40 a row has 2 words, so x =
                // 37, y = 1 is bit 5 of word 1 * 2 + 1 = 3.
                const bool bSet =
                    mask.m_pixels[static_cast<size_t>(y) * nRowWords + x / 32] & (1u << (x & 31));
                imaging::Rgb32Pixel& pixel = pImage->m_pixels[static_cast<size_t>(y) * mask.m_nWidth + x];
                // A set bit becomes white, a clear one black; no palette is applied to this kind.
                pixel.m_nRed = pixel.m_nGreen = pixel.m_nBlue = bSet ? 255 : 0;
            }
        return pImage;
    }
    default:
    {
        imaging::vq::VQImage vq;
        if (!ReadVQPicture(pData, nSize, vq, bTransparent))
            return pImage;
        if (pPalette)
        {
            // A codebook entry uses four palette colours, so 1,024 colours fit 256 entries. Entry
            // j takes colours 4j to 4j + 3: colour 11 goes to m_codebook[2][1][1].
            if (!pPalette->m_pColors || pPalette->m_nColorCount / 4u != vq.m_codebook.size())
                DebugHalt("CPictureCatalog::Decode: the palette does not fit the picture");
            else
                for (size_t j = 0; j < vq.m_codebook.size(); ++j)
                    for (int k = 0; k < 4; ++k)
                        vq.m_codebook[j][k / 2][k % 2].SetRgb565(&pPalette->m_pColors[4 * j + k]);
        }
        imaging::vq::SDCodec::Decode(vq, *pImage);
        return pImage;
    }
    }
}

// An unknown id reaches Decode as null, which halts and returns an empty image, so the result is
// never null.
imaging::Image<imaging::Rgb32Pixel>* CPictureCatalog::DecodePicture(const char* pId) const
{
    return Decode(FindPicture(pId), nullptr);
}

const CPalette* CPictureCatalog::FittingPalette(const CPicture* pPicture, const CPalette* pPalette)
{
    // The data pointer and header size are tested first because PaletteFitsPicture is given the
    // data without its length.
    const bool bFits = pPicture && pPalette && pPalette->m_pColors && pPicture->m_pData &&
                       pPicture->m_nDataSize >= kPictureHeaderSize &&
                       PaletteFitsPicture(pPicture->m_pData, pPalette->m_nColorCount);
    return bFits ? pPalette : nullptr;
}

imaging::Image<imaging::Rgb32Pixel>* CPictureCatalog::DecodePictureWithPalette(const char* pId,
                                                                               const char* pPaletteId) const
{
    // An unknown palette id gives null, and the picture is then decoded with its own colours.
    return Decode(FindPicture(pId), FindPalette(pPaletteId));
}

imaging::Image<imaging::Rgb32Pixel>* CPictureCatalog::DecodePictureAt(uint16_t nSlot) const
{
    return Decode(GetPictureAt(nSlot), nullptr);
}

imaging::Image<imaging::Rgb32Pixel>* CPictureCatalog::DecodePictureAtWithPalette(uint16_t nSlot,
                                                                                 const char* pPaletteId) const
{
    return Decode(GetPictureAt(nSlot), FindPalette(pPaletteId));
}

void CPictureCatalog::GetAverageColor(const imaging::Image<imaging::Rgb32Pixel>* pImage,
                                      imaging::Rgb32Pixel& color) const
{
    if (!pImage || pImage->m_pixels.empty())
    {
        DebugHalt("CPictureCatalog::GetAverageColor of an image without pixels");
        return;
    }
    // 64-bit sums, since 32 bits could overflow at 255 a pixel beyond about 16.8 million pixels.
    uint64_t nRed = 0;
    uint64_t nGreen = 0;
    uint64_t nBlue = 0;
    for (const imaging::Rgb32Pixel& pixel : pImage->m_pixels)
    {
        nRed += pixel.m_nRed;
        nGreen += pixel.m_nGreen;
        nBlue += pixel.m_nBlue;
    }
    const uint64_t n = pImage->m_pixels.size();
    // 242 is twice 121, so the fixed tint weighs two thirds: an average red of 100 gives (100 +
    // 242) / 3 = 114. The largest result is (255 + 242) / 3 = 165, which fits the byte.
    color.m_nRed = static_cast<uint8_t>((nRed / n + 242) / 3);
    color.m_nGreen = static_cast<uint8_t>((nGreen / n + 182) / 3);
    color.m_nBlue = static_cast<uint8_t>((nBlue / n + 82) / 3);
    // Taken from the last pixel, not averaged.
    color.m_nSpare = pImage->m_pixels.back().m_nSpare;
}

/*
 * Finds the layout of a form for a device kind in one binary record and hands out its size and
 * items. The record is a chain of offsets: a form table leads to a kind table, and this to a
 * layout with its items. The lookups share FindFormLayout, and CLayoutRecordReader checks the
 * bounds of what they read. The surface's view rectangle is set from such an item, after which the
 * projection is set up again.
 */
#include "engine/ui/LayoutTable.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/render/Renderer.h"
#include "engine/screens/MainGameScreen.h"

#include <bit>

// Items are handed out in place: their little-endian numbers must read as they are.
static_assert(std::endian::native == std::endian::little, "layout items are read in place");

namespace
{

// The step from one item to the next. CLayoutItem must have its fields where the record has them,
// because FindLayoutItem returns pointers into the record.
constexpr uint32_t kLayoutItemSize = 10;

// Bounds-checked reads of the layout record. Offsets are taken even, as the table stores them.
class CLayoutRecordReader
{
public:
    // A null record gives size 0, so Read and Holds fail and callers need no null check of their
    // own.
    explicit CLayoutRecordReader(const CMemBlock* pRecord)
        : m_pData(pRecord ? pRecord->GetData() : nullptr), m_nSize(pRecord ? pRecord->GetSize() : 0)
    {
    }

    // Drops the lowest bit of the offset, so 7 reads the two bytes at 6. In a record of 8 bytes
    // that is the last number that fits. The bytes 34 12 (hex) give 0x1234. On failure nValue is
    // left as it was.
    bool Read(uint32_t nOffset, uint16_t& nValue) const
    {
        nOffset &= ~1u;
        if (!m_pData || nOffset + 2 > m_nSize)
            return false;
        nValue = static_cast<uint16_t>(m_pData[nOffset] | m_pData[nOffset + 1] << 8);
        return true;
    }
    // Takes the offset as it stands, without rounding it, so callers pass even ones. Offsets and
    // counts come from 16-bit numbers, so the sums stay far below the 32-bit limit.
    bool Holds(uint32_t nOffset, uint32_t nLength) const { return m_pData && nOffset + nLength <= m_nSize; }
    // Makes no bounds check; Holds has to succeed for the same range first.
    const uint8_t* At(uint32_t nOffset) const { return m_pData + (nOffset & ~1u); }

private:
    const uint8_t* m_pData;
    uint32_t m_nSize;
};

enum class LayoutSearch
{
    kFound,
    kMissing,
    kDamaged
};

// The offset of the first layout of the form for the device kind: form entries in order, and within the
// first form entry whose kind table has the kind, that entry. A form entry without the kind passes the
// search on to the following form entries.
LayoutSearch FindFormLayout(const CLayoutRecordReader& reader, uint16_t nFormId, uint16_t nKind,
                            uint32_t& nLayout)
{
    // The record starts with the number of forms, followed by 4 bytes per form: the offset of its
    // kind table, then its id. Form 2, counted from 0, thus has its offset at 10 and its id at 12.
    uint16_t nForms = 0;
    if (!reader.Read(0, nForms))
        return LayoutSearch::kDamaged;
    for (uint32_t i = 0; i < nForms; ++i)
    {
        uint16_t nKindTable = 0;
        uint16_t nId = 0;
        if (!reader.Read(2 + 4 * i, nKindTable) || !reader.Read(4 + 4 * i, nId))
            return LayoutSearch::kDamaged;
        if (nId != nFormId)
            continue;
        uint16_t nKinds = 0;
        if (!reader.Read(nKindTable, nKinds))
            return LayoutSearch::kDamaged;
        for (uint32_t j = 0; j < nKinds; ++j)
        {
            uint16_t nLayoutOffset = 0;
            uint16_t nKindOfEntry = 0;
            // A kind table is a count followed by 4 bytes per kind: the layout's offset, then the
            // kind.
            const uint32_t nEntry = (nKindTable & ~1u) + 2 + 4 * j;
            if (!reader.Read(nEntry, nLayoutOffset) || !reader.Read(nEntry + 2, nKindOfEntry))
                return LayoutSearch::kDamaged;
            if (nKindOfEntry == nKind)
            {
                // The offset is passed on even, as callers add to it and give the sum to Holds,
                // which does not round.
                nLayout = nLayoutOffset & ~1u;
                return LayoutSearch::kFound;
            }
        }
    }
    return LayoutSearch::kMissing;
}

} // namespace

// Returns the first item with the key, or null. A form, kind or key that is not in the record is
// an ordinary null; just a missing or damaged record raises DebugHalt. The item lies inside the
// record, so the pointer must not be freed or kept beyond the record's life.
const CLayoutItem* CGame::FindLayoutItem(int nFormId, int nKey) const
{
    if (!m_pLayoutRecord)
    {
        DebugHalt("CGame::FindLayoutItem: no layout record");
        return nullptr;
    }
    const CLayoutRecordReader reader(m_pLayoutRecord);
    uint32_t nLayout = 0;
    const LayoutSearch search =
        FindFormLayout(reader, static_cast<uint16_t>(nFormId), static_cast<uint16_t>(m_nDeviceKind), nLayout);
    if (search == LayoutSearch::kDamaged)
        DebugHalt("CGame::FindLayoutItem: damaged layout record");
    if (search != LayoutSearch::kFound)
        return nullptr;
    uint16_t nItems = 0;
    if (!reader.Read(nLayout + 4, nItems))
    {
        DebugHalt("CGame::FindLayoutItem: damaged layout record");
        return nullptr;
    }
    for (uint32_t k = 0; k < nItems; ++k)
    {
        // A layout begins with width, height and item count, 6 bytes in all, so item 3 lies at 6 +
        // 30 = 36 from its start.
        const uint32_t nItem = nLayout + 6 + kLayoutItemSize * k;
        if (!reader.Holds(nItem, kLayoutItemSize))
        {
            DebugHalt("CGame::FindLayoutItem: damaged layout record");
            return nullptr;
        }
        const CLayoutItem* pItem = reinterpret_cast<const CLayoutItem*>(reader.At(nItem));
        if (pItem->m_nKey == nKey)
            return pItem;
    }
    return nullptr;
}

// Asks about any device kind, not just the game's own. A missing or damaged record counts as
// having no layout.
bool CGame::HasFormLayout(int nFormId, int nKind) const
{
    const CLayoutRecordReader reader(m_pLayoutRecord);
    uint32_t nLayout = 0;
    return FindFormLayout(reader, static_cast<uint16_t>(nFormId), static_cast<uint16_t>(nKind), nLayout) ==
           LayoutSearch::kFound;
}

// Follows every form and kind to the end of its item list, whereas a lookup touches only its own
// path. It uses the same offsets as FindFormLayout and FindLayoutItem, so a change of the format
// has to be made in all three. Only bounds are checked, not ids, kinds or keys.
bool CGame::IsLayoutRecordWhole() const
{
    const CLayoutRecordReader reader(m_pLayoutRecord);
    uint16_t nForms = 0;
    if (!reader.Read(0, nForms))
        return false;
    for (uint32_t i = 0; i < nForms; ++i)
    {
        uint16_t nKindTable = 0;
        uint16_t nKinds = 0;
        if (!reader.Read(2 + 4 * i, nKindTable) || !reader.Holds(4 + 4 * i, 2) ||
            !reader.Read(nKindTable, nKinds))
            return false;
        for (uint32_t j = 0; j < nKinds; ++j)
        {
            uint16_t nLayout = 0;
            uint16_t nItems = 0;
            const uint32_t nEntry = (nKindTable & ~1u) + 2 + 4 * j;
            if (!reader.Holds(nEntry, 4) || !reader.Read(nEntry, nLayout) ||
                !reader.Read(nLayout + 4, nItems) ||
                !reader.Holds((nLayout & ~1u) + 6, kLayoutItemSize * nItems))
                return false;
        }
    }
    return true;
}

// On failure both outputs keep their values, so the caller should set them beforehand.
void CGame::GetFormSize(int nFormId, int& nWidth, int& nHeight) const
{
    if (!m_pLayoutRecord)
    {
        DebugHalt("CGame::GetFormSize: no layout record");
        return;
    }
    const CLayoutRecordReader reader(m_pLayoutRecord);
    uint32_t nLayout = 0;
    uint16_t nFormWidth = 0;
    uint16_t nFormHeight = 0;
    if (FindFormLayout(reader, static_cast<uint16_t>(nFormId), static_cast<uint16_t>(m_nDeviceKind),
                       nLayout) != LayoutSearch::kFound ||
        !reader.Read(nLayout, nFormWidth) || !reader.Read(nLayout + 2, nFormHeight))
    {
        DebugHalt("CGame::GetFormSize: no layout of the form for the device kind");
        return;
    }
    nWidth = nFormWidth;
    nHeight = nFormHeight;
}

void CSurface::SetViewRectForDevice()
{
    if (!m_pGame || !m_pGame->GetMainGameScreen())
        return;
    const CGamePrefs& prefs = m_pGame->m_Prefs;
    // The position and the scheme of the controls choose one of four forms; any position other
    // than 0 takes the second pair.
    int nFormId = kLayoutFormMainGame;
    if (prefs.m_nControlsPos == 0)
        nFormId = prefs.m_nControlScheme == 0 ? kLayoutFormMainGame : 49;
    else
        nFormId = prefs.m_nControlScheme == 0 ? 51 : 52;
    const CLayoutItem* pItem = m_pGame->FindLayoutItem(nFormId, kLayoutKeyView);
    if (!pItem)
        return;
    const int x = pItem->m_nX;
    const int y = pItem->m_nY;
    const int w = pItem->m_nWidth;
    const int h = pItem->m_nHeight;
    CViewDescriptor& view = m_pGame->GetMainGameScreen()->m_view;
    switch (m_pGame->m_nDeviceKind)
    {
    case 9:
    case 10:
    case 11:
    case 14:
    case 15:
    {
        // A stored view size can be any number: the products are taken wide.
        const int64_t s = m_nOrientation == 0   ? prefs.m_nViewSize
                          : m_nOrientation == 1 ? prefs.m_nLeftViewSize
                                                : prefs.m_nRightViewSize;
        // Each step of s takes a quarter of the surplus over kSurfaceViewWidth off each side,
        // which keeps the view centred. With a surplus of 80, s = 1 moves x by 20 and narrows the
        // view by 40; s = 2 leaves exactly kSurfaceViewWidth. The height works alike.
        view.m_nViewX = static_cast<int32_t>(x + s * (w - kSurfaceViewWidth) / 4);
        view.m_nViewY = static_cast<int32_t>(y + s * (h - kSurfaceViewHeight) / 4);
        view.m_nViewWidth = static_cast<int32_t>(w - s * (w - kSurfaceViewWidth) / 2);
        view.m_nViewHeight = static_cast<int32_t>(h - s * (h - kSurfaceViewHeight) / 2);
        break;
    }
    default:
        // The other kinds use the item's rectangle unscaled, whatever view size is stored.
        view.m_nViewX = x;
        view.m_nViewY = y;
        view.m_nViewWidth = w;
        view.m_nViewHeight = h;
        break;
    }
    // Comes last, when the view already has its new rectangle.
    if (m_pRenderer)
        m_pRenderer->SetupProjection();
}

/*
 * Chooses the sky for an hour and a cloud value, or by id, and stores the sky types. Both lookups
 * end in Select, which copies the scroll, fog and view distance to the caller and turns the sky's
 * id into a picture index. The id therefore does double duty as the record's name and the name of
 * its picture.
 */
#include "engine/world/SkyTypeTable.h"

#include "engine/base/Serializer.h"
#include "engine/game/Game.h"
#include "engine/world/ReferenceVisitor.h"
#include "engine/world/TextField.h"

#include <cstdlib>

namespace
{
// No sky type is this far from any cloud value.
constexpr int64_t kNoCloudDistance = 1000;

// Hours 6, 7, 20 and 21 are morning or evening and 8 to 19 are daylight. Everything else is night,
// including values outside the clock such as -1 or 24.
uint8_t DayKindForHour(int nHour)
{
    if (nHour == 6 || nHour == 7 || nHour == 20 || nHour == 21)
        return kSkyMorningEvening;
    if (nHour >= 8 && nHour <= 19)
        return kSkyDaylight;
    return kSkyNight;
}
} // namespace

CSkyType::~CSkyType()
{
    std::free(m_pSecondPictureId);
}

// Version-dependent fields sit between the fixed ones, so the order of the tests is the record
// layout. A field that the version lacks keeps its value, and a failed step leaves the later
// fields untouched.
void CSkyType::Serialize(CSerializer* pSerializer, int nVersion, bool)
{
    if (!pSerializer->Tag(kSkyTypeTag) || !pSerializer->Object(m_Id))
        return;
    if (nVersion >= kVersionSkySecondPicture && !pSerializer->CString(m_pSecondPictureId))
        return;
    if (!pSerializer->Byte(m_nDayKind) || !pSerializer->Byte(m_nCloud))
        return;
    if (nVersion >= kVersionSkyFog &&
        (!pSerializer->Short(m_nFogColor) || !pSerializer->Byte(m_nViewDistance)))
        return;
    if (nVersion >= kVersionSkyScroll)
        pSerializer->Byte(m_nScroll);
}

void CSkyType::CopyFrom(const CSkyType& other)
{
    if (&other == this)
        return;
    m_Id.CopyFrom(other.m_Id);
    SetSecondPictureId(other.m_pSecondPictureId);
    m_nDayKind = other.m_nDayKind;
    m_nCloud = other.m_nCloud;
    m_nScroll = other.m_nScroll;
    m_nFogColor = other.m_nFogColor;
    m_nViewDistance = other.m_nViewDistance;
}

CSkyType* CSkyType::Clone() const
{
    CSkyType* pCopy = new CSkyType;
    pCopy->CopyFrom(*this);
    return pCopy;
}

void CSkyType::SetSecondPictureId(const char* pText)
{
    AssignTextField(m_pSecondPictureId, pText);
}

// On 0 the output arguments are not written, so the caller's values stand.
int CSkyTypeTable::SelectById(const char* pId, int& nScroll, uint16_t& nFogColor, int& nViewDistance,
                              int& nPictureIndex) const
{
    const CSkyType* pSky = FindById(pId);
    if (!pSky)
        return 0;
    Select(*pSky, nScroll, nFogColor, nViewDistance, nPictureIndex);
    return 1;
}

// Looks only at sky types of the hour's day kind and takes the one with the nearest cloud value.
// The result is 2 even when none matched; the outputs then keep what the caller put in them, so
// they need sensible values beforehand.
int CSkyTypeTable::SelectForTime(int nHour, int nCloud, int& nScroll, uint16_t& nFogColor, int& nViewDistance,
                                 int& nPictureIndex) const
{
    const uint8_t nWanted = DayKindForHour(nHour);
    int64_t nBest = kNoCloudDistance;
    for (int i = 0; i < m_list.GetCount(); ++i)
    {
        const CSkyType* pSky = m_list.GetAt(i);
        if (pSky->m_nDayKind != nWanted)
            continue;
        // Widened to 64 bits before subtracting, so an extreme nCloud cannot overflow.
        const int64_t nDistance = std::llabs(static_cast<int64_t>(nCloud) - pSky->m_nCloud);
        // Strictly less, so the earlier entry wins a tie: for cloud 50, types at 40 and 60 are
        // both 10 away and the first in the list stays.
        if (nDistance < nBest)
        {
            nBest = nDistance;
            // Outputs are overwritten at each improvement, so the last write comes from the
            // nearest type.
            Select(*pSky, nScroll, nFogColor, nViewDistance, nPictureIndex);
        }
    }
    return 2;
}

void CSkyTypeTable::Select(const CSkyType& sky, int& nScroll, uint16_t& nFogColor, int& nViewDistance,
                           int& nPictureIndex) const
{
    nScroll = sky.m_nScroll;
    nFogColor = sky.m_nFogColor;
    nViewDistance = sky.m_nViewDistance;
    // The index is 0 for a table without a game, as there is no catalogue to search.
    nPictureIndex = m_pGame ? m_pGame->m_PictureCatalog.FindPictureIndex(sky.GetId().GetName()) : 0;
}

void CSkyType::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (!pPackage)
        return;
    // The id is the sky picture's name; a rename of the picture leaves the record to its own dialog.
    if (!m_Id.IsEmpty())
        VisitIdCopy(pPackage, kRefPicture, m_Id.GetName());
    // Passed as the member itself, so here, unlike for the id above, a rewrite by the visitor
    // takes effect in the record.
    if (m_pSecondPictureId)
        pPackage->VisitId(kRefPicture, m_pSecondPictureId);
}

/*
 * Serializes and copies one disease record, with the effect list that forms its last part.
 */
#include "engine/world/DiseaseTable.h"

#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"

void CDisease::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CDisease::Serialize: no serializer");
        return;
    }
    if (!pSerializer->Tag(kDiseaseTag) || !pSerializer->Object(m_Id) || !pSerializer->CString(m_pName) ||
        !pSerializer->Byte(m_nSeriousness))
        return;
    // Writing stores the flag whatever nVersion is. Data read from before version 121 has no such
    // byte, so skipping it keeps the effects aligned and leaves m_bEnchantable as it was.
    if ((bWriting || nVersion >= kVersionDiseaseEnchantable) && !pSerializer->Byte(m_bEnchantable))
        return;
    m_effects.Serialize(pSerializer, nVersion, bWriting);
}

void CDisease::CopyFrom(const CDisease& other)
{
    if (&other == this)
        return;
    m_Id.CopyFrom(other.m_Id);
    SetName(other.m_pName);
    m_nSeriousness = other.m_nSeriousness;
    m_bEnchantable = other.m_bEnchantable;
    m_effects.CopyFrom(other.m_effects);
}

CDisease* CDisease::Clone() const
{
    CDisease* pCopy = new CDisease;
    pCopy->CopyFrom(*this);
    return pCopy;
}

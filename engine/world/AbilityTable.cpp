/*
 * Serializes and copies an ability as its id, name and effects, taken in that order.
 */
#include "engine/world/AbilityTable.h"

#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"

void CAbility::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CAbility::Serialize: no serializer");
        return;
    }
    // A failed step ends the call, so the effects are not touched after one.
    if (!pSerializer->Tag(kAbilityTag) || !pSerializer->Object(m_Id) || !pSerializer->CString(m_pName))
        return;
    m_effects.Serialize(pSerializer, nVersion, bWriting);
}

void CAbility::CopyFrom(const CAbility& other)
{
    if (&other == this)
        return;
    m_Id.CopyFrom(other.m_Id);
    SetName(other.m_pName);
    m_effects.CopyFrom(other.m_effects);
}

CAbility* CAbility::Clone() const
{
    CAbility* pCopy = new CAbility;
    pCopy->CopyFrom(*this);
    // The caller owns the copy and has to delete it.
    return pCopy;
}

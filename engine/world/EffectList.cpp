#include "engine/world/EffectList.h"

#include "engine/base/GameString.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/world/TextField.h"

#include <cstdlib>

CEffect::~CEffect()
{
    std::free(m_pArgument);
}

void CEffect::SetArgument(const char* pText)
{
    AssignTextField(m_pArgument, pText);
}

CEffect* CEffect::CopyFrom(const CEffect& other)
{
    SetArgument(other.m_pArgument);
    m_nMagnitudeBase = other.m_nMagnitudeBase;
    m_nMagnitudePerLevel = other.m_nMagnitudePerLevel;
    m_nDurationBase = other.m_nDurationBase;
    m_nDurationPerLevel = other.m_nDurationPerLevel;
    m_nRadius = other.m_nRadius;
    m_nSubIndex = other.m_nSubIndex;
    m_nMode = other.m_nMode;
    m_nKind = other.m_nKind;
    return this;
}

CEffect* CEffect::Clone() const
{
    return (new CEffect)->CopyFrom(*this);
}

bool CEffect::IsEqual(const CEffect& other) const
{
    if (m_nMode != other.m_nMode || m_nKind != other.m_nKind || m_nSubIndex != other.m_nSubIndex ||
        m_nRadius != other.m_nRadius || m_nMagnitudeBase != other.m_nMagnitudeBase ||
        m_nMagnitudePerLevel != other.m_nMagnitudePerLevel || m_nDurationBase != other.m_nDurationBase ||
        m_nDurationPerLevel != other.m_nDurationPerLevel)
        return false;
    if (!m_pArgument || !other.m_pArgument)
        return !m_pArgument && !other.m_pArgument;
    return StrCmp(m_pArgument, other.m_pArgument) == 0;
}

bool CEffect::SaveState(CSerializer* pSerializer)
{
    return SerializeState(pSerializer);
}

bool CEffect::LoadState(CSerializer* pSerializer)
{
    return SerializeState(pSerializer);
}

bool CEffect::SerializeState(CSerializer* pSerializer)
{
    if (!pSerializer)
    {
        DebugHalt("CEffect: no serializer");
        return false;
    }
    return pSerializer->CString(m_pArgument) && pSerializer->Short(m_nMagnitudeBase) &&
           pSerializer->Short(m_nMagnitudePerLevel) && pSerializer->Short(m_nDurationBase) &&
           pSerializer->Short(m_nDurationPerLevel) && pSerializer->Byte(m_nSubIndex) &&
           pSerializer->Byte(m_nMode) && pSerializer->Byte(m_nKind) && pSerializer->Byte(m_nRadius);
}

CEffect* CEffectList::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_entries.GetCount())
        return nullptr;
    return m_entries.GetAt(nIndex);
}

void CEffectList::Add(CEffect* pEffect)
{
    if (pEffect && !m_entries.Add(pEffect))
        delete pEffect;
}

void CEffectList::CopyFrom(const CEffectList& other)
{
    if (&other == this)
        return;
    m_nPriceValue = other.m_nPriceValue;
    m_entries.CopyFrom(other.m_entries);
}

CEffectList* CEffectList::Clone() const
{
    CEffectList* pList = new CEffectList;
    pList->CopyFrom(*this);
    return pList;
}

bool CEffectList::IsEqual(const CEffectList* pOther) const
{
    if (!pOther || pOther->GetCount() != GetCount())
        return false;
    for (int i = 0; i < GetCount(); ++i)
    {
        const CEffect* pMine = m_entries.GetAt(i);
        const CEffect* pTheirs = pOther->m_entries.GetAt(i);
        if (!pMine || !pTheirs || !pMine->IsEqual(*pTheirs))
            return false;
    }
    return true;
}

bool CEffectList::SaveState(CSerializer* pSerializer)
{
    if (!pSerializer)
    {
        DebugHalt("CEffectList::SaveState: no serializer");
        return false;
    }
    uint16_t nCount = static_cast<uint16_t>(m_entries.GetCount());
    if (!pSerializer->Long(m_nPriceValue) || !pSerializer->Short(nCount))
        return false;
    for (int i = 0; i < m_entries.GetCount(); ++i)
    {
        if (!m_entries.GetAt(i)->SaveState(pSerializer))
            return false;
    }
    return true;
}

bool CEffectList::LoadState(CSerializer* pSerializer)
{
    if (!pSerializer)
    {
        DebugHalt("CEffectList::LoadState: no serializer");
        return false;
    }
    uint16_t nCount = 0;
    if (!pSerializer->Long(m_nPriceValue) || !pSerializer->Short(nCount))
        return false;
    for (int i = 0; i < nCount; ++i)
    {
        CEffect* pEffect = new CEffect;
        if (!pEffect->LoadState(pSerializer))
        {
            delete pEffect;
            return false;
        }
        Add(pEffect);
    }
    return true;
}

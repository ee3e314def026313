#include "engine/world/AbilityTable.h"

#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/world/TextField.h"

#include <cstdlib>

CAbility::~CAbility()
{
    std::free(m_pName);
}

void CAbility::SetName(const char* pText)
{
    AssignTextField(m_pName, pText);
}

CEffect* CAbility::GetEffect(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_effects.GetCount())
    {
        DebugHalt("CAbility::GetEffect: bad index");
        return nullptr;
    }
    return m_effects.GetAt(nIndex);
}

void CAbility::AddEffect(CEffect* pEffect)
{
    if (!pEffect)
    {
        DebugHalt("CAbility::AddEffect: null entry");
        return;
    }
    if (!m_effects.Add(pEffect))
        delete pEffect;
}

void CAbility::RemoveEffect(CEffect* pEffect)
{
    if (!pEffect)
    {
        DebugHalt("CAbility::RemoveEffect: null entry");
        return;
    }
    m_effects.Remove(pEffect);
    delete pEffect;
}

void CAbility::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CAbility::Serialize: no serializer");
        return;
    }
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
    return pCopy;
}

void CAbility::VisitDependencies(CExportPackage* pPackage)
{
    if (!pPackage)
    {
        DebugHalt("CAbility::VisitDependencies: no package");
        return;
    }
    m_effects.VisitRefs(pPackage);
}

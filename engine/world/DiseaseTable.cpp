#include "engine/world/DiseaseTable.h"

#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/world/TextField.h"

#include <cstdlib>

CDisease::~CDisease()
{
    std::free(m_pName);
}

void CDisease::SetName(const char* pText)
{
    AssignTextField(m_pName, pText);
}

CEffect* CDisease::GetEffect(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_effects.GetCount())
    {
        DebugHalt("CDisease::GetEffect: bad index");
        return nullptr;
    }
    return m_effects.GetAt(nIndex);
}

void CDisease::AddEffect(CEffect* pEffect)
{
    if (!pEffect)
    {
        DebugHalt("CDisease::AddEffect: null entry");
        return;
    }
    if (!m_effects.Add(pEffect))
        delete pEffect;
}

void CDisease::RemoveEffect(CEffect* pEffect)
{
    if (!pEffect)
    {
        DebugHalt("CDisease::RemoveEffect: null entry");
        return;
    }
    m_effects.Remove(pEffect);
    delete pEffect;
}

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

void CDisease::VisitDependencies(CExportPackage* pPackage)
{
    if (!pPackage)
    {
        DebugHalt("CDisease::VisitDependencies: no package");
        return;
    }
    m_effects.VisitRefs(pPackage);
}

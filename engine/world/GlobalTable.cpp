/*
 * Moves globals between storage and the table in two forms: worlds carry a marker and an id, saved
 * games an id and a value. SaveValues writes a tag, a count and then each global's state, and
 * ReadValues walks that same layout, finding each global by id, so the table's order may differ
 * between saving and loading.
 */
#include "engine/world/GlobalTable.h"

#include "engine/base/Serializer.h"

#include <cstdlib>

void CGlobal::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer->Tag(kGlobalTag) || !pSerializer->Object(m_Id))
        return;
    // Data of version 67 has a value after the id, data of version 68 does not. The old value is
    // read only to move past it, then set back to 0.
    if (!bWriting && nVersion < kVersionGlobalsWithoutValues)
    {
        pSerializer->Value(m_Value);
        m_Value.SetInt(0);
    }
}

void CGlobal::SerializeState(CSerializer* pSerializer, int nVersion)
{
    if (pSerializer->Object(m_Id))
        SerializeValue(pSerializer, nVersion);
}

void CGlobal::SerializeValue(CSerializer* pSerializer, int)
{
    pSerializer->Value(m_Value);
}

void CGlobal::CopyFrom(const CGlobal& other)
{
    m_Id.CopyFrom(other.m_Id);
    m_Value = other.m_Value;
}

CGlobal* CGlobal::Clone() const
{
    CGlobal* pCopy = new CGlobal;
    pCopy->CopyFrom(*this);
    return pCopy;
}

void CGlobalTable::ResetValues()
{
    for (int i = 0; i < m_list.GetCount(); ++i)
        m_list.GetAt(i)->m_Value.SetInt(0);
}

int CGlobalTable::SaveValues(CSerializer* pSerializer, int nVersion)
{
    if (!pSerializer)
    {
        DebugHalt("CGlobalTable::SaveValues: no serializer");
        return 0;
    }
    pSerializer->Tag(kGlobalTableTag);
    uint16_t nCount = static_cast<uint16_t>(m_list.GetCount());
    pSerializer->Short(nCount);
    for (int i = 0; i < nCount && !pSerializer->HasFailed(); ++i)
        m_list.GetAt(i)->SerializeState(pSerializer, nVersion);
    return pSerializer->HasFailed() ? 0 : 1;
}

// With bApply false no global is looked up, so each value lands in a scratch one. The check thus
// meets the same bytes and failures as a load.
int CGlobalTable::ReadValues(CSerializer* pSerializer, int nVersion, bool bApply)
{
    if (!pSerializer)
    {
        DebugHalt("CGlobalTable::LoadValues: no serializer");
        return 0;
    }
    uint16_t nCount = 0;
    // A save of another kind is refused without a halt.
    if (!pSerializer->MatchByte(kGlobalTableTag) || !pSerializer->Short(nCount))
        return 0;
    for (int i = 0; i < nCount; ++i)
    {
        char* pId = nullptr;
        if (!pSerializer->CString(pId))
            return 0;
        CGlobal* pGlobal = bApply ? FindById(pId) : nullptr;
        std::free(pId);
        if (pGlobal)
        {
            pGlobal->SerializeValue(pSerializer, nVersion);
        }
        else
        {
            // The value has to be read even when nothing takes it, or the next id would be read
            // from its bytes.
            CGlobal scratch;
            scratch.SerializeValue(pSerializer, nVersion);
        }
        if (pSerializer->HasFailed())
            return 0;
    }
    return 1;
}

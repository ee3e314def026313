/*
 * Stores, copies and looks up the portraits that conversations show. A face is stored as a tag,
 * its id and, from version 11 on, the player flag byte. CopyPlayerFaceIds hands out sorted copies
 * of the player face ids, and NamesOnlyFaces later checks such a list against the table by way of
 * FindById.
 */
#include "engine/world/NpcFaceTable.h"

#include "engine/base/GameString.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/world/ReferenceVisitor.h"

#include <cstdlib>
#include <cstring>

void CNpcFace::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CNpcFace::Serialize: no serializer");
        return;
    }
    if (!pSerializer->Tag(kNpcFaceTag) || !pSerializer->Object(m_Id))
        return;
    // A face read from version 10 has no flag byte, so the flag is cleared instead of keeping an
    // earlier value.
    if (bWriting || nVersion >= kVersionPlayerFace)
        pSerializer->Byte(m_bPlayerFace);
    else
        m_bPlayerFace = 0;
}

void CNpcFace::CopyFrom(const CNpcFace& other)
{
    if (&other == this)
        return;
    m_Id.CopyFrom(other.m_Id);
    m_bPlayerFace = other.m_bPlayerFace;
}

CNpcFace* CNpcFace::Clone() const
{
    CNpcFace* pCopy = new CNpcFace;
    pCopy->CopyFrom(*this);
    return pCopy;
}

CNpcFace* CNpcFaceTable::FindById(const char* pId) const
{
    if (!pId)
        return nullptr;
    for (int i = 0; i < m_list.GetCount(); ++i)
    {
        CNpcFace* pFace = m_list.GetAt(i);
        if (pFace && StrCmp(pFace->GetId().GetName(), pId) == 0)
            return pFace;
    }
    return nullptr;
}

void CNpcFaceTable::CopyPlayerFaceIds(CStrArray& ids) const
{
    ids.RemoveAll();
    for (int i = 0; i < GetCount(); ++i)
    {
        const CNpcFace* pFace = GetList().GetAt(i);
        const char* pId = pFace ? pFace->GetId().GetName() : nullptr;
        if (!pFace || !pFace->m_bPlayerFace || !pId || !*pId)
            continue;
        char* pCopy = strdup(pId);
        // A refused copy is still owned here and must be freed; the ids added so far stay and are
        // sorted.
        if (!ids.Add(pCopy))
        {
            free(pCopy);
            break;
        }
    }
    ids.Sort();
}

bool CNpcFaceTable::NamesOnlyFaces(const CStrArray& ids) const
{
    for (int i = 0; i < ids.GetCount(); ++i)
    {
        // A null id fails the list too, while an empty list passes.
        if (!FindById(ids.GetAt(i)))
            return false;
    }
    return true;
}

void CNpcFace::VisitDependencies(CReferenceVisitor* pPackage)
{
    // A rename of the picture leaves the record to its own dialog.
    if (pPackage && !m_Id.IsEmpty())
        VisitIdCopy(pPackage, kRefPicture, m_Id.GetName());
}

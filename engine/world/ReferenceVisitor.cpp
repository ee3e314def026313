#include "engine/world/ReferenceVisitor.h"

#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"

#include <cstdlib>

CGameString VisitIdCopy(CReferenceVisitor* pVisitor, int nType, const char* pId, const char* pOwnerId)
{
    char* pCopy = StrDup(pId ? pId : "");
    char* pOwner = StrDup(pOwnerId ? pOwnerId : "");
    pVisitor->VisitId(nType, pCopy, pOwner);
    CGameString visited(pCopy ? pCopy : "");
    std::free(pCopy);
    std::free(pOwner);
    return visited;
}

void VisitIdString(CReferenceVisitor* pVisitor, int nType, CGameString& id)
{
    if (id.IsEmpty())
        return;
    char* pCopy = StrDup(id.GetString());
    pVisitor->VisitId(nType, pCopy);
    id.Assign(pCopy ? pCopy : "");
    std::free(pCopy);
}

void VisitIdList(CReferenceVisitor* pVisitor, int nType, CStrArray& ids)
{
    for (int i = 0; i < ids.GetCount(); ++i)
    {
        char*& pId = ids.GetAt(i);
        if (pId && *pId)
            pVisitor->VisitId(nType, pId);
    }
}

#include "engine/game/Player.h"

#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/game/EditorHost.h"
#include "engine/world/AbilityTable.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/ReferenceVisitor.h"
#include "engine/world/SpellTable.h"

#include <cstdlib>

namespace
{

// Records the party holds by pointer go to the visitor as copies of their ids: a rename leaves the pointer
// as it is, and a delete ends the hold through the record's own release.
template <class TRecord>
void VisitHeldRecords(CReferenceVisitor* pVisitor, int nType, const CGameArray<TRecord>* pList)
{
    for (int i = 0; pList && i < pList->GetCount(); ++i)
    {
        if (const TRecord* pRecord = pList->GetAt(i))
            VisitIdCopy(pVisitor, nType, pRecord->GetId().GetName());
    }
}

// What the text of an effect list's entries names; 0 for lists whose entries name nothing.
int EffectTextKind(int nList)
{
    switch (nList)
    {
    case kEffectListResistDisease:
        return kExportDisease;
    case kEffectListResistSpell:
    case kEffectListFortifySpell:
        return kExportSpell;
    default:
        return 0;
    }
}

// Deletes the entries the predicate picks; true when one went.
template <class T, class TPick> bool DeletePicked(CGameArray<T>& list, TPick pick)
{
    bool bDeleted = false;
    for (int i = list.GetCount() - 1; i >= 0; --i)
    {
        if (pick(*list.GetAt(i)))
        {
            delete list.RemoveAt(i);
            bDeleted = true;
        }
    }
    return bDeleted;
}

} // namespace

void CPlayer::VisitDependencies(CReferenceVisitor* pVisitor)
{
    for (int i = 0; i < m_quests.GetCount(); ++i)
        pVisitor->VisitRef(kExportZared, *m_quests.GetAt(i));
    for (int nSchool = 1; nSchool < kPlayerSpellSchoolCount; ++nSchool)
        VisitHeldRecords(pVisitor, kExportSpell, m_pSpellsBySchool[nSchool]);
    VisitHeldRecords(pVisitor, kExportAbility, &m_abilities);
    VisitHeldRecords(pVisitor, kExportDisease, &m_diseases);
    VisitIdString(pVisitor, kExportNpcFace, m_face);
    VisitIdList(pVisitor, kExportItemType, m_booksRead);
    for (int i = 0; i < m_markedPositions.GetCount(); ++i)
    {
        CMarkedPosition* pMark = m_markedPositions.GetAt(i);
        if (!pMark->m_worldId.IsEmpty())
            VisitIdString(pVisitor, kExportMap, pMark->m_mapId);
    }
    for (int nList = 1; nList < kPlayerEffectListCount; ++nList)
    {
        const int nKind = EffectTextKind(nList);
        CGameArray<CPlayerEffect>* pEffects = nKind ? m_pEffectLists[nList] : nullptr;
        for (int i = 0; pEffects && i < pEffects->GetCount(); ++i)
        {
            if (CPlayerEffect* pEffect = pEffects->GetAt(i); pEffect->m_pText)
                pVisitor->VisitId(nKind, pEffect->m_pText);
        }
    }
}

// A visitor that ends a hold leaves an empty text where the id was.
void CPlayer::DropEmptiedIds()
{
    bool bDropped = DeletePicked(m_quests, [](const CPlayerZared& zared) { return zared.IsEmpty(); });
    for (int i = m_booksRead.GetCount() - 1; i >= 0; --i)
    {
        if (!m_booksRead.GetAt(i) || !*m_booksRead.GetAt(i))
        {
            std::free(m_booksRead.RemoveAt(i));
            bDropped = true;
        }
    }
    for (int i = 0; i < m_markedPositions.GetCount(); ++i)
    {
        CMarkedPosition* pMark = m_markedPositions.GetAt(i);
        if (!pMark->m_worldId.IsEmpty() && pMark->m_mapId.IsEmpty())
        {
            bDropped = true;
            *pMark = CMarkedPosition();
        }
    }
    for (int nList = 1; nList < kPlayerEffectListCount; ++nList)
    {
        if (EffectTextKind(nList) && m_pEffectLists[nList])
            bDropped = DeletePicked(*m_pEffectLists[nList], [](const CPlayerEffect& effect)
                                    { return effect.m_pText && !*effect.m_pText; }) ||
                       bDropped;
    }
    if (bDropped)
        RefreshTestPlayerField(ETestPlayerField::List);
}

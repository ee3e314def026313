#include "engine/world/ExportPackage.h"

#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/TextField.h"
#include "engine/world/World.h"

#include <cstdlib>

namespace
{

// Base-world ids that an import never moves.
const char* const kBaseIdPrefixes[] = {"bres_", "base_"};

bool IsEmptyId(const char* pId)
{
    return !pId || !pId[0];
}

enum class EExportRole
{
    kObject,
    kDependency,
    kPalette,
    kOther
};

EExportRole RoleOf(int nType)
{
    switch (nType)
    {
    case kExportBaseMonsterType:
    case kExportBaseItemType:
    case kExportNpcFace:
    case kExportSpellAnim:
    case kExportMapObjectType:
    case kExportInteriorPicture:
        return EExportRole::kDependency;
    case kExportItemPalette:
    case kExportMonsterPalette:
    case kExportFpsPalette:
    case kExportSpellAnimPalette:
    case kExportMapObjectPalette:
        return EExportRole::kPalette;
    default:
        return nType >= kExportZared && nType <= kExportSharedGreeting ? EExportRole::kObject
                                                                       : EExportRole::kOther;
    }
}

} // namespace

CExportDependency::~CExportDependency()
{
    std::free(m_pId);
    std::free(m_pOwnerId);
}

void CExportDependency::SetId(const char* pText)
{
    AssignTextField(m_pId, pText);
}

void CExportDependency::SetOwnerId(const char* pText)
{
    AssignTextField(m_pOwnerId, pText);
}

CExportPackage::CExportPackage(CGame* pGame, int nMode) : m_nMode(nMode), m_pGame(pGame) {}

int CExportPackage::FindEntry(const CGameArray<CExportDependency>& list, int nType, const char* pId)
{
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const CExportDependency* pEntry = list.GetAt(i);
        if (pEntry->m_nType == nType && StrCmp(pEntry->GetId(), pId) == 0)
            return i;
    }
    return -1;
}

void CExportPackage::Append(CGameArray<CExportDependency>& list, int nType, const char* pId,
                            const char* pOwnerId)
{
    CExportDependency* pEntry = new CExportDependency;
    pEntry->m_nType = nType;
    pEntry->SetId(pId);
    pEntry->SetOwnerId(pOwnerId);
    if (!list.Add(pEntry))
        delete pEntry;
}

bool CExportPackage::HasDependency(int nType, const char* pId) const
{
    return FindEntry(m_dependencies, nType, pId) >= 0;
}

bool CExportPackage::HasReferenced(int nType, const char* pId) const
{
    return FindEntry(m_referenced, nType, pId) >= 0;
}

bool CExportPackage::HasSelected(int nType, const char* pId) const
{
    return FindEntry(m_selected, nType, pId) >= 0;
}

void CExportPackage::RemoveReferenced(int nType, const char* pId)
{
    delete m_referenced.RemoveAt(FindEntry(m_referenced, nType, pId));
}

void CExportPackage::AddSelected(int nType, const char* pId, const char* pOwnerId)
{
    if (IsEmptyId(pId) || HasSelected(nType, pId))
        return;
    RemoveReferenced(nType, pId);
    Append(m_selected, nType, pId, pOwnerId);
    VisitObject(nType, pId);
}

void CExportPackage::AddReferenced(int nType, const char* pId, const char* pOwnerId)
{
    if (IsEmptyId(pId) || HasSelected(nType, pId) || HasReferenced(nType, pId))
        return;
    Append(m_referenced, nType, pId, pOwnerId);
    VisitObject(nType, pId);
}

void CExportPackage::AddDependency(int nType, const char* pId, const char* pOwnerId)
{
    if (IsEmptyId(pId) || HasDependency(nType, pId))
        return;
    Append(m_dependencies, nType, pId, pOwnerId);
}

// The game's record of an object type; the kinds whose tables the game has are looked up.
bool CExportPackage::HoldsObject(int nType, const char* pId) const
{
    if (!m_pGame)
        return false;
    switch (nType)
    {
    case kExportZared:
        return m_pGame->m_quests.FindById(pId) != nullptr;
    case kExportGlobal:
        return m_pGame->m_globals.FindById(pId) != nullptr;
    case kExportScript:
        return m_pGame->m_scripts.FindById(pId) != nullptr;
    case kExportSpell:
        return m_pGame->m_spells.FindById(pId) != nullptr;
    case kExportDisease:
        return m_pGame->m_diseases.FindById(pId) != nullptr;
    case kExportAbility:
        return m_pGame->m_abilities.FindById(pId) != nullptr;
    case kExportItemType:
        return m_pGame->m_ItemTypeTable.FindItemType(pId) != nullptr;
    case kExportMonsterType:
        return m_pGame->m_MonsterTypeTable.FindMonsterType(pId) != nullptr;
    case kExportAlchemyRecipe:
        return m_pGame->m_recipes.FindById(pId) != nullptr;
    case kExportNpcType:
        return m_pGame->m_npcTypes.FindById(pId) != nullptr;
    case kExportSharedTopic:
        return m_pGame->m_dialogue.FindTopicList(pId) != nullptr;
    case kExportSharedGreeting:
        return m_pGame->m_dialogue.FindGreetingList(pId) != nullptr;
    default:
        return false;
    }
}

void CExportPackage::VisitObject(int nType, const char* pId)
{
    if (!m_pGame || IsEmptyId(pId))
        return;
    auto visit = [this](auto* pRecord)
    {
        if (pRecord)
            pRecord->VisitDependencies(this);
    };
    switch (nType)
    {
    case kExportZared:
        visit(m_pGame->m_quests.FindById(pId));
        break;
    case kExportGlobal:
        visit(m_pGame->m_globals.FindById(pId));
        break;
    case kExportScript:
        visit(m_pGame->m_scripts.FindById(pId));
        break;
    case kExportSpell:
        visit(m_pGame->m_spells.FindById(pId));
        break;
    case kExportDisease:
        visit(m_pGame->m_diseases.FindById(pId));
        break;
    case kExportAbility:
        visit(m_pGame->m_abilities.FindById(pId));
        break;
    case kExportItemType:
        visit(m_pGame->m_ItemTypeTable.FindItemType(pId));
        break;
    case kExportMonsterType:
        visit(m_pGame->m_MonsterTypeTable.FindMonsterType(pId));
        break;
    case kExportAlchemyRecipe:
        visit(m_pGame->m_recipes.FindById(pId));
        break;
    case kExportNpcType:
        visit(m_pGame->m_npcTypes.FindById(pId));
        break;
    case kExportSharedTopic:
        visit(m_pGame->m_dialogue.FindTopicList(pId));
        break;
    case kExportSharedGreeting:
        visit(m_pGame->m_dialogue.FindGreetingList(pId));
        break;
    default:
        break;
    }
}

void CExportPackage::Record(int nType, const char* pId, const char* pOwnerId)
{
    if (IsEmptyId(pId))
        return;
    switch (RoleOf(nType))
    {
    case EExportRole::kObject:
        if (HoldsObject(nType, pId))
            AddReferenced(nType, pId, nullptr);
        break;
    case EExportRole::kDependency:
        AddDependency(nType, pId, nullptr);
        break;
    case EExportRole::kPalette:
        if (!IsEmptyId(pOwnerId))
            AddReferenced(nType, pId, pOwnerId);
        else
            DebugHalt("CExportPackage: a palette without its owner");
        break;
    case EExportRole::kOther:
        DebugHalt("CExportPackage: an export type that no record refers to");
        break;
    }
}

void CExportPackage::RewriteId(CGameString& id) const
{
    const CWorld* pWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
    if (!pWorld || id.IsEmpty())
        return;
    for (const char* pBase : kBaseIdPrefixes)
    {
        if (StrNCmp(id.GetString(), pBase, kWorldPrefixLength) == 0)
            return;
    }
    if (StrNCmp(id.GetString(), pWorld->GetPrefix(), kWorldPrefixLength) == 0)
        return;
    if (id.GetLength() >= kWorldPrefixLength && id.GetAt(kWorldPrefixLength - 1) == '_')
        id.Delete(0, kWorldPrefixLength);
    id.Insert(0, pWorld->GetPrefix());
}

void CExportPackage::VisitId(int nType, char*& pId)
{
    if (m_nMode == kModeExport)
    {
        Record(nType, pId, nullptr);
        return;
    }
    if (IsEmptyId(pId))
        return;
    CGameString id(pId);
    RewriteId(id);
    AssignTextField(pId, id.GetString());
}

void CExportPackage::VisitId(int nType, char*& pId, char*& pOwnerId)
{
    if (m_nMode == kModeExport)
        Record(nType, pId, pOwnerId);
    else
        VisitId(nType, pId);
}

void CExportPackage::VisitRef(int nType, CNamedRef& id)
{
    if (m_nMode == kModeExport)
    {
        Record(nType, id.GetName(), nullptr);
        return;
    }
    if (id.IsEmpty())
        return;
    CGameString text(id.GetName());
    RewriteId(text);
    id.SetName(text.GetString());
}

void CExportPackage::VisitRef(int nType, CNamedRef& id, CNamedRef& owner)
{
    if (m_nMode == kModeExport)
        Record(nType, id.GetName(), owner.GetName());
    else
        VisitRef(nType, id);
}

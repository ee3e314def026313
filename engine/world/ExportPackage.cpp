/*
 * Moves chosen game records and maps, with what they refer to, from one world to another through a
 * PDB file. One visitor runs in two modes: on export, record visits gather ids into the selected,
 * referenced and dependency lists; on import, the same visits rewrite ids to the open world's
 * prefix. The writers put each list into its own range of record numbers, opened by a count
 * record, so the lists should be complete and sorted before writing. The checks read those records
 * without changing the game and collect what is missing in a shared list. The imports then change
 * the game's tables and note an undo step for each added or overwritten record, which TakeBack
 * runs; maps are replaced without such a step.
 */
#include "engine/world/ExportPackage.h"

#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/References.h"
#include "engine/imaging/Picture.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/AbilityTable.h"
#include "engine/world/AlchemyRecipeTable.h"
#include "engine/world/Dialogue.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/GlobalTable.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/PictureList.h"
#include "engine/world/RecordTable.h"
#include "engine/world/ScriptTable.h"
#include "engine/world/SpellAnimTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/TextField.h"
#include "engine/world/World.h"
#include "engine/world/ZaredTable.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{

// Base-world ids that an import never moves.
const char* const kBaseIdPrefixes[] = {"bres_", "base_"};

// Null and "" count as the same absent id, so callers can pass optional ids and owners without
// testing for both.
bool IsEmptyId(const char* pId)
{
    return !pId || !pId[0];
}

// How the package treats an export type. An object travels with its full record, a dependency only
// by name because the receiving world must already have it, and a palette travels with its data
// but needs the record that owns it. The rest, maps among them, get handling of their own.
enum class EExportRole
{
    kObject,
    kDependency,
    kPalette,
    kOther
};

// The named cases have to come before the range test in the default branch. That test takes the
// types from kExportZared to kExportSharedGreeting as objects, so it relies on the enum keeping
// the object types next to each other.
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

// A palette of the catalogue, whichever record's list owns it.
bool IsPaletteKind(int nKind)
{
    return RoleOf(nKind) == EExportRole::kPalette || nKind == kRefPalette;
}

// Record numbers after the count record of the referenced and the selected entries stay below these.
constexpr uint32_t kExportReferencedEnd = kExportSelectedRecord;
// Both ends are exclusive: a list may use numbers up to one below the count record of the next
// list, and the writers refuse to go further.
constexpr uint32_t kExportSelectedEnd = kExportMapRecord;

// The owner of a palette type: its kind and its name in the "Missing" lines.
struct CPaletteOwner
{
    // The kind reported as missing when the owner cannot be found; it also picks the advice line
    // later.
    int nKind;
    const char* pName;
};
CPaletteOwner PaletteOwnerOf(int nType)
{
    // The default branch answers for kExportMapObjectPalette, so only palette types belong here;
    // another type would get the map object owner as well.
    switch (nType)
    {
    case kExportItemPalette:
        return {kExportBaseItemType, "item palette owner"};
    case kExportMonsterPalette:
        return {kExportBaseMonsterType, "monster palette owner"};
    case kExportFpsPalette:
        return {kRefFpsItem, "fps palette owner"};
    case kExportSpellAnimPalette:
        return {kExportSpellAnim, "spell effect palette owner"};
    default:
        return {kExportMapObjectType, "map object palette owner"};
    }
}

// The kind names of the "Missing" lines: an export type's own, another kind's noun.
const char* KindName(int nType)
{
    // An empty pMissing marks a kind without wording of its own, and the general noun stands in.
    const CReferenceKindWords& words = ReferenceKindWords(nType);
    return words.pMissing[0] ? words.pMissing : words.pNoun;
}

// Writes the record of an object type (1 to 12) as the world database stores it; false when the game
// does not hold it.
bool WriteObjectBody(CGame* pGame, int nType, const char* pId, CSerializer* pSer, int nVersion)
{
    // Works for each table because the lookups return a pointer to the record or null, and the
    // records share the Serialize call. The last argument, true, means writing; ReadObjectRecord
    // passes false for the same layout.
    auto write = [&](auto* pRecord)
    {
        if (!pRecord)
            return false;
        pRecord->Serialize(pSer, nVersion, true);
        return true;
    };
    switch (nType)
    {
    case kExportZared:
        return write(pGame->m_quests.FindById(pId));
    case kExportGlobal:
        return write(pGame->m_globals.FindById(pId));
    case kExportScript:
        return write(pGame->m_scripts.FindById(pId));
    case kExportAlchemyRecipe:
        return write(pGame->m_recipes.FindById(pId));
    case kExportSpell:
        return write(pGame->m_spells.FindById(pId));
    case kExportDisease:
        return write(pGame->m_diseases.FindById(pId));
    case kExportAbility:
        return write(pGame->m_abilities.FindById(pId));
    case kExportItemType:
        return write(pGame->m_ItemTypeTable.FindItemType(pId));
    case kExportNpcType:
        return write(pGame->m_npcTypes.FindById(pId));
    case kExportMonsterType:
        return write(pGame->m_MonsterTypeTable.FindMonsterType(pId));
    case kExportSharedTopic:
    case kExportSharedGreeting:
    {
        // Topics and greetings share one record class but sit in separate lists, so the type
        // decides which list is searched. Their Serialize takes one more flag, which
        // ReadObjectRecord has to pass with the same value for the layouts to match.
        CTopicList* pList = nType == kExportSharedTopic ? pGame->m_dialogue.FindTopicList(pId)
                                                        : pGame->m_dialogue.FindGreetingList(pId);
        if (!pList)
            return false;
        pList->Serialize(pSer, nVersion, true, true);
        return true;
    }
    default:
        return false;
    }
}

// The header of a package record: type, id and, for referenced entries, the owner id.
void WriteEntryHeader(CSerializer* pSer, const CExportDependency* pEntry, bool bOwner)
{
    // The serializer uses the same calls for reading and writing and takes its values by
    // reference. Hence the local copies and the const_cast: the entry's own pointers are not
    // handed over. ReadEntry reads these fields back in the same order and with the same choice
    // about the owner.
    uint32_t nType = static_cast<uint32_t>(pEntry->m_nType);
    pSer->Long(nType);
    char* pId = const_cast<char*>(pEntry->GetId());
    pSer->CString(pId);
    if (bOwner)
    {
        char* pOwner = const_cast<char*>(pEntry->GetOwnerId());
        pSer->CString(pOwner);
    }
}

// An insertion sort that swaps only when the left rank is strictly higher, so entries of equal
// rank stay in the order they were added. Ranks 3, 1, 3 become 1, 3, 3 with the two threes in
// their old order.
void SortByRank(CGameArray<CExportDependency>& list)
{
    for (int i = 1; i < list.GetCount(); ++i)
    {
        for (int j = i; j > 0 && CExportPackage::RankOf(list.GetAt(j - 1)->m_nType) >
                                     CExportPackage::RankOf(list.GetAt(j)->m_nType);
             --j)
            list.Swap(j - 1, j);
    }
}

// A record of the kind read from the rest of the serializer's record, as the world database stores it;
// null when the body is damaged.
template <class T> std::unique_ptr<T> ReadObjectRecord(CGame* pGame, CSerializer* pSerializer, int nVersion)
{
    // The record is held by a unique_ptr until the read has succeeded, so a damaged body frees the
    // half-filled record. Record classes that have SetOwner get the game before Serialize runs;
    // the others are compiled without that call.
    auto pRecord = std::make_unique<T>();
    if constexpr (requires(T & record) { record.SetOwner(pGame); })
        pRecord->SetOwner(pGame);
    if constexpr (std::is_same_v<T, CTopicList>)
        pRecord->Serialize(pSerializer, nVersion, false, true);
    else
        pRecord->Serialize(pSerializer, nVersion, false);
    if (pSerializer->HasFailed())
        return nullptr;
    return pRecord;
}

// Reads the record of an object type and hands it to visit; false for a damaged body or another type.
template <class TVisit>
bool ReadObjectRecordOf(int nType, CGame* pGame, CSerializer* pSerializer, int nVersion, TVisit visit)
{
    // The record lives only for the duration of the visit and is destroyed when this lambda
    // returns, so visit must not keep a pointer to it or to its strings.
    const auto read = [&](auto pRecord)
    {
        if (pRecord)
            visit(*pRecord);
        return pRecord != nullptr;
    };
    // Needs the same types as WriteObjectBody: a type written there but absent here would be taken
    // for a damaged record.
    switch (nType)
    {
    case kExportZared:
        return read(ReadObjectRecord<CZared>(pGame, pSerializer, nVersion));
    case kExportGlobal:
        return read(ReadObjectRecord<CGlobal>(pGame, pSerializer, nVersion));
    case kExportScript:
        return read(ReadObjectRecord<CScript>(pGame, pSerializer, nVersion));
    case kExportAlchemyRecipe:
        return read(ReadObjectRecord<CAlchemyRecipe>(pGame, pSerializer, nVersion));
    case kExportSpell:
        return read(ReadObjectRecord<CSpell>(pGame, pSerializer, nVersion));
    case kExportDisease:
        return read(ReadObjectRecord<CDisease>(pGame, pSerializer, nVersion));
    case kExportAbility:
        return read(ReadObjectRecord<CAbility>(pGame, pSerializer, nVersion));
    case kExportItemType:
        return read(ReadObjectRecord<CItemType>(pGame, pSerializer, nVersion));
    case kExportNpcType:
        return read(ReadObjectRecord<CNpcType>(pGame, pSerializer, nVersion));
    case kExportMonsterType:
        return read(ReadObjectRecord<CMonsterType>(pGame, pSerializer, nVersion));
    case kExportSharedTopic:
    case kExportSharedGreeting:
        return read(ReadObjectRecord<CTopicList>(pGame, pSerializer, nVersion));
    default:
        return false;
    }
}

// Hands every reference of the records it visits to the check, as the record holds it.
class CReferenceCheckVisitor : public CReferenceVisitor
{
public:
    using Check = std::function<void(int nType, const char* pId)>;

    // A read-only counterpart of CExportPackage as visitor. It runs over records that were read
    // just for checking, passes on the id as exported, and leaves any rewriting to the check. The
    // owner in the two-name visits is not passed on.
    CReferenceCheckVisitor(CGame* pGame, Check check) : m_pGame(pGame), m_check(std::move(check)) {}

    CGame* GetGame() const override { return m_pGame; }
    void VisitId(int nType, char*& pId) override { m_check(nType, pId); }
    void VisitId(int nType, char*& pId, char*&) override { m_check(nType, pId); }
    void VisitRef(int nType, CNamedRef& id) override { m_check(nType, id.GetName()); }
    void VisitRef(int nType, CNamedRef& id, CNamedRef&) override { m_check(nType, id.GetName()); }

private:
    CGame* m_pGame;
    Check m_check;
};

// Where the designer makes a thing of the kind; null for kinds without a manager of their own.
const char* WhereMade(int nKind)
{
    // AppendMissingAdvice joins the result for object kinds to a string without testing for null,
    // so a new object type needs a case here. For the other kinds null is a valid answer and leads
    // to the general wording.
    switch (nKind)
    {
    case kExportZared:
        return "World > Manage Quests";
    case kExportGlobal:
        return "World > Manage Globals";
    case kExportScript:
        return "World > Manage Scripts";
    case kExportAlchemyRecipe:
        return "World > Manage Alchemy Recipes";
    case kExportSpell:
        return "World > Manage Spells";
    case kExportDisease:
        return "World > Manage Diseases";
    case kExportAbility:
        return "World > Manage Abilities";
    case kExportItemType:
        return "World > Manage Item Types";
    case kExportNpcType:
        return "World > Manage NPC Types";
    case kExportMonsterType:
        return "World > Manage Monster Types";
    case kExportSharedTopic:
    case kExportSharedGreeting:
        return "World > Advanced > Manage Shared Dialogs";
    case kExportBaseMonsterType:
        return "World > Advanced > Manage Base Monster Types";
    case kExportBaseItemType:
        return "World > Advanced > Manage Base Item Types";
    case kExportMap:
        return "Map > New Map";
    case kExportNpcFace:
    case kRefFaceOrBaseMonster:
        return "World > Advanced > Manage NPC Faces";
    case kExportSpellAnim:
        return "World > Advanced > Manage Spell animations";
    case kRefFpsItem:
        return "World > Advanced > Manage Fps Pictures";
    case kExportMapObjectType:
        return "World > Advanced > Manage Map Object Types";
    case kExportInteriorPicture:
        return "World > Advanced > Manage Interior Pictures";
    case kRefWavSound:
    case kRefModMusic:
    case kRefModBase:
        return "World > Advanced > Manage Sounds";
    case kRefScene:
        return "World > Advanced > Manage Scenes";
    default:
        return nullptr;
    }
}

} // namespace

// The entry owns both texts. They are released with free, so they have to come from the C
// allocator and not from new.
CExportDependency::~CExportDependency()
{
    std::free(m_pId);
    std::free(m_pOwnerId);
}

// Append passes ids that belong to game records, so the entry needs a text of its own here; the
// destructor frees it.
void CExportDependency::SetId(const char* pText)
{
    AssignTextField(m_pId, pText);
}

void CExportDependency::SetOwnerId(const char* pText)
{
    AssignTextField(m_pOwnerId, pText);
}

// The mode decides what each later visit does: kModeExport records ids and leaves the records
// unchanged, while another mode rewrites the ids in place. One package therefore serves one
// direction.
CExportPackage::CExportPackage(CGame* pGame, int nMode) : m_nMode(nMode), m_pGame(pGame) {}

// A linear search on type and id together, since a spell and a script may share an id. The owner
// is not compared: a palette id met again under a second owner finds the first entry. Gives -1
// when nothing matches.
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

// The list takes over the entry only when Add succeeds; otherwise the entry is deleted here and
// the list stays as it was.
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
    // RemoveAt hands the entry back to the caller, which deletes it. AddSelected calls this
    // without looking first, so RemoveAt has to accept the index -1 of an absent entry and return
    // null for it.
    delete m_referenced.RemoveAt(FindEntry(m_referenced, nType, pId));
}

// Selecting an object outranks merely referring to it: an entry already in the referenced list is
// taken out, so an id is written in one list only. The entry is appended before its record is
// visited, because a record that leads back to itself must already be found by HasSelected.
void CExportPackage::AddSelected(int nType, const char* pId, const char* pOwnerId)
{
    if (IsEmptyId(pId) || HasSelected(nType, pId))
        return;
    RemoveReferenced(nType, pId);
    Append(m_selected, nType, pId, pOwnerId);
    VisitObject(nType, pId);
}

// Works through the references recursively: VisitObject makes the record report its ids, Record
// sorts them, and objects come back here. Appending before visiting ends cycles. If spell A names
// script B and B names A, A is added, B is added, and the second visit of A returns at the first
// test.
void CExportPackage::AddReferenced(int nType, const char* pId, const char* pOwnerId)
{
    if (IsEmptyId(pId) || HasSelected(nType, pId) || HasReferenced(nType, pId))
        return;
    Append(m_referenced, nType, pId, pOwnerId);
    VisitObject(nType, pId);
}

// Nothing is visited from here, because a dependency's own record does not travel; only its name
// is written for the receiving side to look up.
void CExportPackage::AddDependency(int nType, const char* pId, const char* pOwnerId)
{
    if (IsEmptyId(pId) || HasDependency(nType, pId))
        return;
    Append(m_dependencies, nType, pId, pOwnerId);
}

// The game's record of an object type; the kinds whose tables the game has are looked up.
bool CExportPackage::HoldsObject(int nType, const char* pId) const
{
    // Dependencies, palettes and maps fall to the default branch and give false, so callers should
    // test the role first. Without a game nothing counts as held.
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
    // In export mode the visit leads back into this package through VisitId and VisitRef and from
    // there to Record. An id without a record is passed over, and so are dependency and palette
    // types, which have no case here.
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
    case kExportMap:
        // Maps are looked up in the open world only; without one, a selected map adds no
        // references.
        if (m_pGame->m_pCurrentWorld)
            visit(m_pGame->m_pCurrentWorld->FindMap(pId));
        break;
    default:
        break;
    }
}

void CExportPackage::Record(int nType, const char* pId, const char* pOwnerId)
{
    if (IsEmptyId(pId))
        return;
    // The role picks the list. An object id that the game does not hold is left out, since there
    // would be no record to write; CheckReferences can still report it on import from the record
    // that names it. Dependencies are listed without a lookup.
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
        // A palette is useless to the importer without the record whose list should name it, so
        // the owner has to come from the two-name visits.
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

// Swaps the exporting world's prefix for the open one's. With five-character prefixes and the open
// world "abcd_", "wxyz_key" becomes "abcd_key" and "key" becomes "abcd_key". Ids with a base
// prefix or already with the open prefix stay, so a second call changes nothing; entry headers and
// record bodies can thus be rewritten separately and still agree. Without an open world the id
// stays as it is.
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
    // An underscore in the last place of the prefix length is the only sign of an old prefix. The
    // length test comes first, so a shorter id is not read past its end and simply gets the new
    // prefix put in front.
    if (id.GetLength() >= kWorldPrefixLength && id.GetAt(kWorldPrefixLength - 1) == '_')
        id.Delete(0, kWorldPrefixLength);
    id.Insert(0, pWorld->GetPrefix());
}

// IsCarried tells export types from mere reference kinds by one comparison, which holds only while
// the reference kinds begin directly after the last export type.
static_assert(kRefRace == kExportInteriorPicture + 1, "reference kinds follow the export types");

bool CExportPackage::IsCarried(int nType)
{
    // Reference kinds above the export types, such as sounds or scenes, have no entry in a
    // package. Export visits skip them, and CheckReferences deals with them on import.
    return nType > 0 && nType <= kExportInteriorPicture;
}

bool CExportPackage::IsRewritten(int nType)
{
    // Map targets keep their names, since ImportMaps also files the maps under the ids they were
    // exported with.
    return ReferenceKindOf(nType) != kRefMapTarget;
}

void CExportPackage::VisitId(int nType, char*& pId)
{
    // On export the field is only read. Returning here matters: going on would rewrite ids in the
    // live records of the exporting world.
    if (m_nMode == kModeExport)
    {
        if (IsCarried(nType))
            Record(nType, pId, nullptr);
        return;
    }
    if (IsEmptyId(pId) || !IsRewritten(nType))
        return;
    // The rewriting is done on a copy, because the new id may be longer than the old text;
    // AssignTextField then puts the result into the record's own field.
    CGameString id(pId);
    RewriteId(id);
    AssignTextField(pId, id.GetString());
}

// The owner matters only on export, where a palette entry needs it. On import only the id is
// rewritten here and the owner field is left alone.
void CExportPackage::VisitId(int nType, char*& pId, char*& pOwnerId)
{
    if (m_nMode == kModeExport)
    {
        if (IsCarried(nType))
            Record(nType, pId, pOwnerId);
        return;
    }
    VisitId(nType, pId);
}

// The same rules as for VisitId, for ids kept in a CNamedRef, whose name is changed through
// SetName instead of the text field.
void CExportPackage::VisitRef(int nType, CNamedRef& id)
{
    if (m_nMode == kModeExport)
    {
        if (IsCarried(nType))
            Record(nType, id.GetName(), nullptr);
        return;
    }
    if (id.IsEmpty() || !IsRewritten(nType))
        return;
    CGameString text(id.GetName());
    RewriteId(text);
    id.SetName(text.GetString());
}

// Passes the owner's name along on export for palette entries; on import the owner is not touched,
// as in the two-name VisitId.
void CExportPackage::VisitRef(int nType, CNamedRef& id, CNamedRef& owner)
{
    if (m_nMode == kModeExport)
    {
        if (IsCarried(nType))
            Record(nType, id.GetName(), owner.GetName());
        return;
    }
    VisitRef(nType, id);
}

// The table is indexed by the type number, with an unused first place, and needs one rank for each
// type up to kExportInteriorPicture. Type 24 has rank 1, type 3 rank 2 and type 1 rank 3, so they
// sort as 24, 3, 1. A number outside the range gets 0 and would sort first.
int CExportPackage::RankOf(int nType)
{
    static const int kRanks[] = {0, 3, 4,  2,  24, 16, 23, 22, 21, 15, 17, 13, 14,
                                 5, 6, 19, 18, 20, 7,  8,  9,  10, 11, 12, 1};
    return nType > 0 && nType <= kExportInteriorPicture ? kRanks[nType] : 0;
}

void CExportPackage::SortDependencies()
{
    SortByRank(m_dependencies);
}

// The writers follow list order and the import follows record order, so sorting before writing
// also fixes the order in which records enter the other world.
void CExportPackage::SortReferenced()
{
    SortByRank(m_referenced);
}

void CExportPackage::SortSelected()
{
    SortByRank(m_selected);
}

// Puts the dependencies into one record: a count, then type, id and owner for each. The record is
// written even when the count is 0, because CheckDependencies treats its absence as a failure. On
// a serializer failure no record is added.
int CExportPackage::WriteDependencies(CPdbWriter* pWriter, CSerializer* pSerializer, int)
{
    pSerializer->Rewind();
    uint32_t nCount = 0;
    // Counted with the same role test as the loop below; a count that differed would make the
    // reader run past the entries or stop early.
    for (int i = 0; i < m_dependencies.GetCount(); ++i)
        nCount += RoleOf(m_dependencies.GetAt(i)->m_nType) == EExportRole::kDependency ? 1 : 0;
    pSerializer->Long(nCount);
    for (int i = 0; i < m_dependencies.GetCount(); ++i)
    {
        const CExportDependency* pEntry = m_dependencies.GetAt(i);
        if (RoleOf(pEntry->m_nType) != EExportRole::kDependency)
            continue;
        // Ids vary in length, so each entry is brought back to a multiple of four first.
        // CheckDependencies aligns at the same place.
        pSerializer->Align(4);
        uint32_t nType = static_cast<uint32_t>(pEntry->m_nType);
        pSerializer->Long(nType);
        char* pId = const_cast<char*>(pEntry->GetId());
        pSerializer->CString(pId);
        // Dependencies have no owner, but the reader expects the field in each entry, so an empty
        // one is written.
        char* pNoOwner = nullptr;
        pSerializer->CString(pNoOwner);
    }
    if (pSerializer->HasFailed())
        return 0;
    pWriter->AddRecord(kExportDependencyRecord, pSerializer);
    return 1;
}

// Writes the count record, then one record per entry with header and body together, or two for an
// NPC type. Entries that carry a palette name its owner in the header. A return of 0 may leave
// earlier records already added to the writer.
int CExportPackage::WriteReferencedObjects(CPdbWriter* pWriter, CSerializer* pSerializer, int nVersion)
{
    pSerializer->Rewind();
    uint32_t nCount = static_cast<uint32_t>(m_referenced.GetCount());
    pSerializer->Long(nCount);
    if (pSerializer->HasFailed())
        return 0;
    pWriter->AddRecord(kExportReferencedRecord, pSerializer);
    uint32_t nRecord = kExportReferencedRecord + 1;
    for (int i = 0; i < m_referenced.GetCount(); ++i)
    {
        const CExportDependency* pEntry = m_referenced.GetAt(i);
        const bool bNpc = pEntry->m_nType == kExportNpcType;
        // An NPC type needs two free numbers. With nRecord one below the end, another entry still
        // fits, but for an NPC the sum equals the end and the writing stops.
        if (nRecord + (bNpc ? 1 : 0) >= kExportReferencedEnd)
            return 0;
        pSerializer->Rewind();
        WriteEntryHeader(pSerializer, pEntry, true);
        if (bNpc)
        {
            // The header of an NPC type fills a record alone and the body starts a fresh one.
            // ReadEntry depends on this split when it opens a second record for the type.
            pWriter->AddRecord(nRecord++, pSerializer);
            pSerializer->Rewind();
            WriteObjectBody(m_pGame, pEntry->m_nType, pEntry->GetId(), pSerializer, nVersion);
        }
        else if (RoleOf(pEntry->m_nType) == EExportRole::kPalette)
        {
            // A palette that is absent or empty leaves just the header. TakePalette recognises
            // that through HasBody and passes the entry over.
            CPalette* pPalette = m_pGame->m_PictureCatalog.FindPalette(pEntry->GetId());
            if (pPalette && !pPalette->IsEmpty())
                pPalette->Serialize(pSerializer, nVersion, true);
        }
        else
        {
            WriteObjectBody(m_pGame, pEntry->m_nType, pEntry->GetId(), pSerializer, nVersion);
        }
        if (pSerializer->HasFailed())
            return 0;
        pWriter->AddRecord(nRecord++, pSerializer);
    }
    return 1;
}

// Follows the same layout as the referenced records, but without an owner in the header, so the
// reader must be told not to expect one.
int CExportPackage::WriteSelectedObjects(CPdbWriter* pWriter, CSerializer* pSerializer, int nVersion)
{
    pSerializer->Rewind();
    uint32_t nCount = static_cast<uint32_t>(m_selected.GetCount());
    pSerializer->Long(nCount);
    if (pSerializer->HasFailed())
        return 0;
    pWriter->AddRecord(kExportSelectedRecord, pSerializer);
    uint32_t nRecord = kExportSelectedRecord + 1;
    for (int i = 0; i < m_selected.GetCount(); ++i)
    {
        const CExportDependency* pEntry = m_selected.GetAt(i);
        const bool bNpc = pEntry->m_nType == kExportNpcType;
        if (nRecord + (bNpc ? 1 : 0) >= kExportSelectedEnd)
            return 0;
        pSerializer->Rewind();
        WriteEntryHeader(pSerializer, pEntry, false);
        if (bNpc)
        {
            pWriter->AddRecord(nRecord++, pSerializer);
            pSerializer->Rewind();
        }
        // A selected map gets only its header here, which keeps it in the count; its contents are
        // written by WriteMaps in the map range.
        if (pEntry->m_nType != kExportMap)
            WriteObjectBody(m_pGame, pEntry->m_nType, pEntry->GetId(), pSerializer, nVersion);
        if (pSerializer->HasFailed())
            return 0;
        pWriter->AddRecord(nRecord++, pSerializer);
    }
    return 1;
}

// The ids are added as copies, so the receiving array has to be set to own its items, as both
// callers do before calling.
void CExportPackage::GetSelectedMapIds(CStrArray& ids) const
{
    for (int i = 0; i < m_selected.GetCount(); ++i)
    {
        const CExportDependency* pEntry = m_selected.GetAt(i);
        if (pEntry->m_nType == kExportMap && pEntry->GetId())
            ids.Add(StrDup(pEntry->GetId()));
    }
}

// Collects from both lists; a type is not listed twice, because selecting an object takes it out
// of the referenced list. The pointers belong to the game's table and are valid only while its
// types stay there. Without a game the result is empty.
std::vector<const CMonsterType*> CExportPackage::GetExportedMonsterTypes() const
{
    std::vector<const CMonsterType*> types;
    for (const CGameArray<CExportDependency>* pList : {&m_referenced, &m_selected})
    {
        for (int i = 0; m_pGame && i < pList->GetCount(); ++i)
        {
            const CExportDependency* pEntry = pList->GetAt(i);
            const CMonsterType* pType = pEntry->m_nType == kExportMonsterType
                                            ? m_pGame->m_MonsterTypeTable.FindMonsterType(pEntry->GetId())
                                            : nullptr;
            if (pType)
                types.push_back(pType);
        }
    }
    return types;
}

// Gives the item types their index numbers from the same maps and monster types that WriteMaps
// passes on. The lists must not change between this call and the writing, or the numbers in the
// records would no longer fit the index.
void CExportPackage::NumberItemTypes()
{
    CWorld* pWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
    if (!pWorld)
        return;
    CStrArray mapIds(4);
    mapIds.SetOwnsItems(true);
    GetSelectedMapIds(mapIds);
    const std::vector<const CMonsterType*> carriers = GetExportedMonsterTypes();
    pWorld->NumberItemTypes(&mapIds, &carriers);
}

// Writes the map range in a fixed order that ImportMaps repeats: count, type indexes, monster type
// index, a directory with the header of each map, then the contents map by map.
int CExportPackage::WriteMaps(CPdbWriter* pWriter, CSerializer* pSerializer, int nVersion)
{
    CStrArray mapIds(4);
    mapIds.SetOwnsItems(true);
    GetSelectedMapIds(mapIds);
    pSerializer->Rewind();
    uint32_t nCount = static_cast<uint32_t>(mapIds.GetCount());
    pSerializer->Long(nCount);
    if (pSerializer->HasFailed())
        return 0;
    pWriter->AddRecord(kExportMapRecord, pSerializer);
    CWorld* pWorld = m_pGame->m_pCurrentWorld;
    // An export without maps is complete without an open world; one with maps has nowhere to take
    // them from and fails.
    if (!pWorld)
    {
        if (nCount == 0)
            return 1;
        DebugHalt("CExportPackage::WriteMaps: no current world");
        return 0;
    }

    // Without maps the index records follow only when exported monster types carry item types: their
    // entries are numbered by the item type index.
    const std::vector<const CMonsterType*> carriers = GetExportedMonsterTypes();
    if (nCount == 0 && pWorld->NumberItemTypes(&mapIds, &carriers) == 0)
        return 1;
    uint16_t nRecord = kExportMapRecord + 1;
    // The save calls move nRecord on past what they write, so the order of the calls sets the
    // layout. Putting the call before "&& bOk" makes the second index run even after the first has
    // failed, while the failure is kept.
    bool bOk = pWorld->SaveTypeIndexes(pWriter, nRecord, pSerializer, nVersion, &mapIds, &carriers);
    bOk = pWorld->SaveMonsterTypeIndex(pWriter, nRecord, pSerializer, nVersion, &mapIds) && bOk;
    if (nCount == 0)
        return bOk ? 1 : 0;

    std::vector<CMapArea*> maps;
    pSerializer->Rewind();
    // The directory itself takes nRecord, so the first map's contents start one record later and
    // each further map starts kMapRecordCount after the one before. This holds only as long as
    // SaveContents writes exactly that many records for a map.
    uint16_t nFirst = static_cast<uint16_t>(nRecord + 1);
    for (int i = 0; i < mapIds.GetCount(); ++i)
    {
        // All maps are found before the directory is added, so a missing one stops the work before
        // any contents are written.
        CMapArea* pMap = pWorld->FindMap(mapIds.GetAt(i));
        if (!pMap)
        {
            DebugHalt("CExportPackage::WriteMaps: a selected map does not exist");
            return 0;
        }
        maps.push_back(pMap);
        pSerializer->Short(nFirst);
        char* pId = const_cast<char*>(pMap->GetId().GetName());
        pSerializer->CString(pId);
        pMap->SerializeHeader(pSerializer, nVersion, true);
        nFirst = static_cast<uint16_t>(nFirst + kMapRecordCount);
    }
    if (pSerializer->HasFailed())
        return 0;
    pWriter->AddRecord(nRecord++, pSerializer);

    for (CMapArea* pMap : maps)
    {
        // The map keeps the place of its records in its own world.
        const uint16_t nOwnFirst = pMap->m_nFirstRecord;
        // The call comes before "&& bOk" so that the remaining maps are still written after a
        // failure and keep the places the directory has promised them.
        bOk = pMap->SaveContents(pWriter, nRecord, pSerializer, nVersion) && bOk;
        pMap->m_nFirstRecord = nOwnFirst;
    }
    return bOk ? 1 : 0;
}

// Looks up each listed thing in the open world under its rewritten id. A missing one is reported
// and the loop goes on, so the report names them all at once; a damaged record ends the check at
// once. Both give 0, but only the first adds to the report.
int CExportPackage::CheckDependencies(CPdbFile* pDb, CSerializer* pSerializer, int, CGameString& report)
{
    CTableRecordReader record(pDb, kExportDependencyRecord, pSerializer);
    uint32_t nCount = 0;
    if (!record.IsPresent() || !pSerializer->Long(nCount))
        return 0;
    int nResult = 1;
    for (uint32_t i = 0; i < nCount; ++i)
    {
        uint32_t nType = 0;
        char* pId = nullptr;
        char* pOwner = nullptr;
        const bool bRead = pSerializer->Align(4) && pSerializer->Long(nType) && pSerializer->CString(pId) &&
                           pSerializer->CString(pOwner);
        // The serializer allocates the texts while reading, so they are copied and freed before
        // the result is tested; a read that failed halfway leaks nothing this way.
        CGameString id(pId ? pId : "");
        CGameString owner(pOwner ? pOwner : "");
        std::free(pId);
        std::free(pOwner);
        if (!bRead)
            return 0;
        // Kept before the rewriting, so the advice can show the id from the exporting world beside
        // the one needed here.
        const std::string exportedId = id.GetString();
        const std::string exportedOwner = owner.GetString();
        RewriteId(id);
        RewriteId(owner);
        const char* pText = id.GetString();
        bool bFound = true;
        switch (static_cast<int>(nType))
        {
        case kExportBaseMonsterType:
            bFound = m_pGame->m_MonsterTypeTable.FindBaseMonsterType(pText) != nullptr;
            break;
        case kExportBaseItemType:
            bFound = m_pGame->m_ItemTypeTable.FindBaseItemType(pText) != nullptr;
            break;
        case kExportNpcFace:
            bFound = m_pGame->m_npcFaces.FindById(pText) != nullptr;
            break;
        case kExportSpellAnim:
            bFound = m_pGame->m_spellAnims.FindById(pText) != nullptr;
            break;
        case kExportMapObjectType:
            bFound = m_pGame->m_MapObjectTypes.FindType(pText) != nullptr;
            break;
        case kExportInteriorPicture:
            bFound = m_pGame->m_interiorPictures.FindById(pText) != nullptr;
            break;
        case kExportItemPalette:
        case kExportMonsterPalette:
        case kExportFpsPalette:
        case kExportSpellAnimPalette:
        case kExportMapObjectPalette:
        {
            CPictureList* pOwnerList = FindPaletteOwner(static_cast<int>(nType), owner.GetString());
            // A palette can only be looked for in its owner's list. When the owner is absent, the
            // owner is reported in place of the palette, and several palettes of one owner give a
            // single line.
            if (!pOwnerList)
            {
                const CPaletteOwner ownerKind = PaletteOwnerOf(static_cast<int>(nType));
                ReportMissing(ownerKind.nKind, ownerKind.pName, owner.GetString(), exportedOwner.c_str(),
                              report);
                nResult = 0;
                continue;
            }
            bFound = !id.IsEmpty() && pOwnerList->HasName(pText);
            break;
        }
        case kExportMap:
            bFound = m_pGame->m_WorldList.FindMap(pText) != nullptr;
            break;
        default:
            // A type outside the known roles is skipped and does not count as missing; the other
            // object types are looked up in their tables.
            if (RoleOf(static_cast<int>(nType)) != EExportRole::kObject)
            {
                DebugHalt("CExportPackage::CheckDependencies: a type that the list does not hold");
                continue;
            }
            bFound = HoldsObject(static_cast<int>(nType), pText);
            break;
        }
        if (!bFound)
        {
            ReportMissing(static_cast<int>(nType), KindName(static_cast<int>(nType)), pText,
                          exportedId.c_str(), report);
            nResult = 0;
        }
    }
    return nResult;
}

void CExportPackage::ReportMissing(int nKind, const char* pWords, const char* pId, const char* pExportedId,
                                   CGameString& report)
{
    // The list is kept across the checks, so a thing that several records or both checks miss gets
    // one line in the report and one line of advice.
    for (const CMissing& missing : m_missing)
    {
        if (missing.words == pWords && missing.id == pId)
            return;
    }
    report.AppendFormat("Missing %s: %s\n", pWords, pId);
    m_missing.push_back(CMissing{nKind, pWords, pId, pExportedId});
}

// Meant to run after the checks, when the list is complete. With an id that was rewritten, a line
// starts like "abcd_key (wxyz_key where the export was made)" and then says how to get the thing;
// the bracket is left out when both ids are equal.
void CExportPackage::AppendMissingAdvice(CGameString& report) const
{
    if (m_missing.empty())
        return;
    report.Append("\nBring these into this world first, under the IDs above:\n");
    for (const CMissing& missing : m_missing)
    {
        std::string line = missing.id;
        if (missing.exportedId != missing.id)
            line += " (" + missing.exportedId + " where the export was made)";
        const char* pWhere = WhereMade(missing.nKind);
        // The order of the tests matters: an object can be added to the export, so that advice
        // comes first. A palette has no screen of its own and is made at its owner. What is left
        // cannot travel, with a place named if WhereMade knows one.
        if (RoleOf(missing.nKind) == EExportRole::kObject)
            line += std::string(": tick it in the export too, or make it with ") + pWhere;
        else if (IsPaletteKind(missing.nKind))
            line += ": make it among its owner's palettes";
        else if (pWhere)
            line += std::string(": an export cannot carry it; make it with ") + pWhere;
        else
            line += ": an export cannot carry it; make it in this world";
        report.Append((line + ".\n").c_str());
    }
}

const char* CExportPackage::GetOverwriteKindName(int nType)
{
    // Only objects can be overwritten one by one after a question, so other types, maps included,
    // get an empty name.
    return RoleOf(nType) == EExportRole::kObject ? ReferenceKindWords(nType).pOverwrite : "";
}

bool CExportPackage::IsObjectType(int nType)
{
    return RoleOf(nType) == EExportRole::kObject || nType == kExportMap;
}

// Tells before writing whether both lists fit, by the same count the writers use. With first
// number 101 and end 104, an NPC type and one spell take 101 to 103; the sum reaches 104, which
// still fits, and one more entry would not.
bool CExportPackage::FitsRecordRanges() const
{
    const auto fits = [](const CGameArray<CExportDependency>& list, uint32_t nFirst, uint32_t nEnd)
    {
        uint32_t nRecord = nFirst;
        for (int i = 0; i < list.GetCount(); ++i)
            nRecord += list.GetAt(i)->m_nType == kExportNpcType ? 2 : 1;
        return nRecord <= nEnd;
    };
    return fits(m_referenced, kExportReferencedRecord + 1, kExportReferencedEnd) &&
           fits(m_selected, kExportSelectedRecord + 1, kExportSelectedEnd);
}

namespace
{

// The map's cells are in the screen's window.
bool ShowsMap(const CMainGameScreen& screen, const CMapArea* pMap)
{
    // Both the window's own test and its array of maps are asked, because a map that is merely
    // visible beside the current one also has cells loaded.
    return screen.IsWindowMap(pMap) ||
           std::find(std::begin(screen.m_windowMaps), std::end(screen.m_windowMaps), pMap) !=
               std::end(screen.m_windowMaps);
}

// Bytes other than the records' zero padding follow the serializer's place.
bool HasBody(const CSerializer* pSerializer)
{
    // Must be called right after the header has been read, when the offset stands at the body.
    // Zero bytes cannot be told from padding, so a rest of zeros counts as no body.
    const uint8_t* pData = pSerializer->GetData();
    return pData && std::any_of(pData + pSerializer->GetOffset(), pData + pSerializer->GetSize(),
                                [](uint8_t nByte) { return nByte != 0; });
}

// The count record of the referenced or the selected entries; an export without it has none.
bool ReadCount(CPdbFile* pDb, uint16_t nRecord, CSerializer* pSerializer, uint32_t& nCount)
{
    // A missing count record gives true with a count of 0, so the callers' loops just do nothing.
    // Only a record that is there but cannot be read gives false.
    CTableRecordReader record(pDb, nRecord, pSerializer);
    nCount = 0;
    return !record.IsPresent() || pSerializer->Long(nCount);
}

} // namespace

// Reads one entry, rewrites its ids and calls handle with the serializer standing at the body.
// nRecord moves on past the entry, by two for an NPC type, so callers loop without knowing the
// layout. Zero from the handler, or a damaged header, tells the caller to stop.
template <class THandler>
int CExportPackage::ReadEntry(CPdbFile* pDb, uint32_t& nRecord, CSerializer* pSerializer, bool bOwner,
                              THandler handle)
{
    // The counter is wider than a record number, so a false count from the file runs into this
    // test instead of wrapping round to record 0.
    if (nRecord > UINT16_MAX)
        return 0;
    // The reader stays alive until the handler has returned, because the handler goes on reading
    // the body from the same record.
    auto pReader = std::make_unique<CTableRecordReader>(pDb, static_cast<uint16_t>(nRecord++), pSerializer);
    uint32_t nType = 0;
    char* pId = nullptr;
    char* pOwner = nullptr;
    const bool bRead = pReader->IsPresent() && pSerializer->Long(nType) && pSerializer->CString(pId) &&
                       (!bOwner || pSerializer->CString(pOwner));
    // Copied so that the allocated texts can be freed on each path. The handler gets pointers into
    // these locals and must copy what it wants to keep.
    CGameString id(pId ? pId : "");
    CGameString owner(pOwner ? pOwner : "");
    std::free(pId);
    std::free(pOwner);
    if (!bRead)
        return 0;
    RewriteId(id);
    RewriteId(owner);
    if (nType == kExportNpcType)
    {
        // The NPC record follows its header; it is consumed whatever becomes of the entry.
        pReader.reset();
        if (nRecord > UINT16_MAX)
            return 0;
        pReader = std::make_unique<CTableRecordReader>(pDb, static_cast<uint16_t>(nRecord++), pSerializer);
        if (!pReader->IsPresent())
            return 0;
    }
    return handle(static_cast<int>(nType), id.GetString(), owner.GetString());
}

bool CExportPackage::TakeObject(int nType, const char* pId, CSerializer* pSerializer, int nVersion)
{
    // Reads the record; a new one is added, an existing one takes its fields. Either is taken back later
    // through remove or the old fields.
    const auto take = [&](auto* pExisting, auto add, auto remove)
    {
        using T = std::remove_pointer_t<decltype(pExisting)>;
        // The record is read and its ids rewritten before anything in the game is touched, so a
        // damaged body returns false with the tables unchanged.
        std::unique_ptr<T> pRecord = ReadObjectRecord<T>(m_pGame, pSerializer, nVersion);
        if (!pRecord)
            return false;
        // The record's own id and its references are rewritten by the package acting as visitor,
        // which works only in import mode. The result agrees with pId, which ReadEntry has
        // rewritten by the same rule.
        VisitRef(nType, RecordIdOf(*pRecord));
        pRecord->VisitDependencies(this);
        // Copying the fields into the existing object, instead of replacing it, keeps pointers to
        // it elsewhere in the game valid.
        if (pExisting)
        {
            // The record keeps its place; a take back copies its old fields into it again.
            std::shared_ptr<T> pOld = std::make_shared<T>();
            if constexpr (requires(T & record, CGame * pGame) { record.SetOwner(pGame); })
                pOld->SetOwner(m_pGame);
            pOld->CopyFrom(*pExisting);
            pExisting->CopyFrom(*pRecord);
            // The old copy is shared because std::function needs a closure that can be copied,
            // which one holding a unique_ptr could not be.
            m_takeBack.push_back([pExisting, pOld] { pExisting->CopyFrom(*pOld); });
        }
        else
        {
            // Ownership passes to add whatever its answer. A table that does not take the record
            // gives no undo step, and the import goes on as if the entry had been passed over.
            T* pAdded = pRecord.release();
            if (add(pAdded))
                m_takeBack.push_back([pAdded, remove] { remove(pAdded); });
        }
        return true;
    };
    // A record table; a record that its full list does not take is deleted.
    const auto takeFrom = [&](auto& table)
    {
        return take(
            table.FindById(pId),
            [&table](auto* pRecord)
            {
                if (table.Add(pRecord))
                    return true;
                delete pRecord;
                return false;
            },
            [&table](auto* pRecord) { table.Remove(pRecord); });
    };
    // The undo closures outlive this call, so they hold the game pointer by value or a reference
    // to a table inside the game, and no locals.
    CGame* pGame = m_pGame;
    switch (nType)
    {
    case kExportZared:
        return takeFrom(pGame->m_quests);
    case kExportGlobal:
        return takeFrom(pGame->m_globals);
    case kExportScript:
        return takeFrom(pGame->m_scripts);
    case kExportAlchemyRecipe:
        return takeFrom(pGame->m_recipes);
    case kExportSpell:
        return takeFrom(pGame->m_spells);
    case kExportDisease:
        return takeFrom(pGame->m_diseases);
    case kExportAbility:
        return takeFrom(pGame->m_abilities);
    case kExportItemType:
        return take(
            pGame->m_ItemTypeTable.FindItemType(pId),
            [pGame](CItemType* pType)
            {
                // Success is judged by the count growing, since an add that is turned down leaves
                // it unchanged.
                const int nBefore = pGame->m_ItemTypeTable.GetItemTypeCount();
                return pGame->m_ItemTypeTable.AddItemType(pType) > nBefore;
            },
            [pGame](CItemType* pType) { pGame->m_ItemTypeTable.RemoveItemType(pType); });
    case kExportNpcType:
        return takeFrom(pGame->m_npcTypes);
    case kExportMonsterType:
        return take(
            pGame->m_MonsterTypeTable.FindMonsterType(pId),
            [pGame](CMonsterType* pType)
            {
                // The count is read again after the call, as the add's own result is not used
                // here; only a type that really joined gets an undo step.
                const int nBefore = pGame->m_MonsterTypeTable.GetMonsterTypeCount();
                pGame->m_MonsterTypeTable.AddMonsterType(pType);
                return pGame->m_MonsterTypeTable.GetMonsterTypeCount() > nBefore;
            },
            [pGame](CMonsterType* pType) { pGame->m_MonsterTypeTable.RemoveMonsterType(pType); });
    case kExportSharedTopic:
        return take(
            pGame->m_dialogue.FindTopicList(pId),
            [pGame](CTopicList* pList) { return pGame->m_dialogue.AddTopicList(pList) != 0; },
            [pGame](CTopicList* pList) { pGame->m_dialogue.RemoveTopicList(pList); });
    case kExportSharedGreeting:
        return take(
            pGame->m_dialogue.FindGreetingList(pId),
            [pGame](CTopicList* pList) { return pGame->m_dialogue.AddGreetingList(pList) != 0; },
            [pGame](CTopicList* pList) { pGame->m_dialogue.RemoveGreetingList(pList); });
    default:
        return false;
    }
}

CPictureList* CExportPackage::FindPaletteOwner(int nType, const char* pOwnerId) const
{
    switch (nType)
    {
    case kExportItemPalette:
    {
        // The base item type with its inventory picture set.
        const CBaseItemType* pBase = m_pGame->m_ItemTypeTable.FindBaseItemType(pOwnerId);
        // Takes two steps, because the palettes hang on the picture set and not on the base item
        // type; a type without a picture set therefore has no owner list, and the palette is
        // passed over.
        const char* pSet = pBase ? pBase->GetInventoryPicture() : nullptr;
        return pSet ? m_pGame->m_ItemTypeTable.FindBaseItemPicture(pSet) : nullptr;
    }
    case kExportMonsterPalette:
        return m_pGame->m_MonsterTypeTable.FindBaseMonsterType(pOwnerId);
    case kExportFpsPalette:
        return m_pGame->m_ItemTypeTable.FindFpsItem(pOwnerId);
    case kExportSpellAnimPalette:
        return m_pGame->m_spellAnims.FindById(pOwnerId);
    case kExportMapObjectPalette:
        return m_pGame->m_MapObjectTypes.FindType(pOwnerId);
    default:
        return nullptr;
    }
}

// Only a damaged body gives false and stops the import. An entry that cannot or need not be taken
// gives true, so the following entries are still read.
bool CExportPackage::TakePalette(int nType, const char* pId, const char* pOwnerId, CSerializer* pSerializer,
                                 int nVersion)
{
    CPictureList* pOwner = IsEmptyId(pOwnerId) ? nullptr : FindPaletteOwner(nType, pOwnerId);
    // Passed over: no owner, a palette the owner already names, or a header without body.
    if (!pOwner || IsEmptyId(pId) || pOwner->HasName(pId) || !HasBody(pSerializer))
        return true;
    auto pPalette = std::make_unique<CPalette>();
    // The name from the header is set first and the body is read over it; the rewriting below then
    // brings whichever name results under the open world's prefix.
    pPalette->SetNameText(pId);
    pPalette->Serialize(pSerializer, nVersion, false);
    if (pSerializer->HasFailed())
        return false;
    VisitRef(nType, *pPalette);
    // The owner is asked again with the final name, which comes from the palette itself and may
    // differ from the id in the header.
    const char* pName = pPalette->GetName();
    if (IsEmptyId(pName) || pOwner->HasName(pName))
        return true;
    // A palette the catalogue already holds is named by the owner, not held twice.
    CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
    if (!catalog.FindPalette(pName))
    {
        // When the catalogue does not take the palette, the unique_ptr still owns it and frees it.
        // Only after a successful append is it released to the catalogue.
        if (!catalog.AppendPalette(pPalette.get()))
            return true;
        pPalette.release();
        const std::string name = pName;
        m_takeBack.push_back([&catalog, name] { catalog.RemovePalette(name.c_str()); });
    }
    // Added after the catalogue step, so that undoing in reverse order removes the name from the
    // owner before the palette it stands for.
    pOwner->AddName(pName);
    m_takeBack.push_back([pOwner, name = std::string(pName)] { pOwner->DeleteName(name.c_str()); });
    return true;
}

// Runs the undo steps from the newest to the oldest. If an id was added and then overwritten, its
// fields are restored first and the record is removed after that; the other order would copy into
// a record already gone. Each step leaves the list before it runs, so it runs only once.
void CExportPackage::TakeBack()
{
    while (!m_takeBack.empty())
    {
        const std::function<void()> takeBack = std::move(m_takeBack.back());
        m_takeBack.pop_back();
        takeBack();
    }
}

// Brings in the records that the selected ones need. A failure returns 0 with the earlier entries
// still in the game; undoing them is left to TakeBack.
int CExportPackage::ImportReferencedObjects(CPdbFile* pDb, CSerializer* pSerializer, int nVersion,
                                            CGameString&)
{
    uint32_t nCount = 0;
    if (!ReadCount(pDb, kExportReferencedRecord, pSerializer, nCount))
        return 0;
    uint32_t nRecord = kExportReferencedRecord + 1;
    const auto handle = [&](int nType, const char* pId, const char* pOwnerId)
    {
        switch (RoleOf(nType))
        {
        case EExportRole::kObject:
            // A record the game already holds is kept without a question and its body is not read;
            // only the user's own selection may overwrite.
            return HoldsObject(nType, pId) || TakeObject(nType, pId, pSerializer, nVersion) ? 1 : 0;
        case EExportRole::kPalette:
            return TakePalette(nType, pId, pOwnerId, pSerializer, nVersion) ? 1 : 0;
        default:
            DebugHalt("CExportPackage::ImportReferencedObjects: a type out of place");
            return 1;
        }
    };
    for (uint32_t i = 0; i < nCount; ++i)
    {
        if (!ReadEntry(pDb, nRecord, pSerializer, true, handle))
            return 0;
    }
    return 1;
}

// Rejects records whose id would stay outside the open world. After the rewriting in ReadEntry, an
// id without the open prefix is one with a base prefix. The game is not changed, and each refused
// record gets its own line.
int CExportPackage::CheckOwnIds(CPdbFile* pDb, CSerializer* pSerializer, CGameString& report)
{
    const CWorld* pWorld = m_pGame->m_pCurrentWorld;
    if (!pWorld)
        return 0;
    int nResult = 1;
    const auto refuse = [&](int nType, const char* pId)
    {
        report.AppendFormat("Not importable %s: %s (a base world's id, which a save of this world does not "
                            "keep)\n",
                            KindName(nType), pId);
        nResult = 0;
    };
    const auto isOwn = [pWorld](const char* pId)
    { return IsEmptyId(pId) || StrNCmp(pId, pWorld->GetPrefix(), kWorldPrefixLength) == 0; };
    // Referenced records the game holds are passed over, so only new ones count.
    const auto referenced = [&](int nType, const char* pId, const char* pOwnerId)
    {
        if (isOwn(pId))
            return 1;
        if (RoleOf(nType) == EExportRole::kObject && !HoldsObject(nType, pId))
            refuse(nType, pId);
        else if (RoleOf(nType) == EExportRole::kPalette)
        {
            // Applies the conditions of TakePalette beforehand: a palette without an owner here,
            // or already named or catalogued, would bring no new record and is not refused.
            const CPictureList* pOwner = IsEmptyId(pOwnerId) ? nullptr : FindPaletteOwner(nType, pOwnerId);
            if (pOwner && !pOwner->HasName(pId) && !m_pGame->m_PictureCatalog.FindPalette(pId))
                refuse(nType, pId);
        }
        return 1;
    };
    // A selected record is added or overwritten.
    const auto selected = [&](int nType, const char* pId, const char*)
    {
        if (RoleOf(nType) == EExportRole::kObject && !isOwn(pId))
            refuse(nType, pId);
        return 1;
    };
    if (!ScanEntries(pDb, pSerializer, referenced, selected))
        return 0;
    return nResult;
}

// Walks the referenced entries and then the selected ones, with the handlers free to read the
// bodies. A handler's 0 ends the whole scan with false, so a check that merely finds something to
// report must return 1.
template <class TReferenced, class TSelected>
bool CExportPackage::ScanEntries(CPdbFile* pDb, CSerializer* pSerializer, TReferenced referenced,
                                 TSelected selected)
{
    const auto scan = [&](uint16_t nCountRecord, bool bOwner, const auto& handle)
    {
        uint32_t nCount = 0;
        if (!ReadCount(pDb, nCountRecord, pSerializer, nCount))
            return false;
        uint32_t nRecord = nCountRecord + 1u;
        for (uint32_t i = 0; i < nCount; ++i)
        {
            if (!ReadEntry(pDb, nRecord, pSerializer, bOwner, handle))
                return false;
        }
        return true;
    };
    return scan(kExportReferencedRecord, true, referenced) && scan(kExportSelectedRecord, false, selected);
}

// Needs two passes over the entries, since a record may refer to one that comes later. The first
// pass lists what the file carries; the second reads each record to be taken and tests its
// references against the game and that list. Nothing is added to the game.
int CExportPackage::CheckReferences(CPdbFile* pDb, CSerializer* pSerializer, int nVersion,
                                    CGameString& report)
{
    // What the export carries, under the ids the import gives it.
    struct CCarried
    {
        int nType;
        std::string id;
        std::string ownerId;
    };
    std::vector<CCarried> carried;
    const auto collect = [&carried](int nType, const char* pId, const char* pOwnerId)
    {
        carried.push_back(CCarried{nType, pId, pOwnerId ? pOwnerId : ""});
        return 1;
    };
    if (!ScanEntries(pDb, pSerializer, collect, collect))
        return 0;
    // A carried palette comes in only with its owner.
    const auto carries = [&](int nKind, const char* pId)
    {
        // An object must match in kind and id, while a palette of any carried type satisfies any
        // palette kind with that id, as all palettes share one catalogue. Maps do not count as
        // carried here.
        return std::any_of(carried.begin(), carried.end(),
                           [&](const CCarried& entry)
                           {
                               if (entry.id != pId)
                                   return false;
                               if (RoleOf(entry.nType) == EExportRole::kPalette)
                                   return IsPaletteKind(nKind) &&
                                          FindPaletteOwner(entry.nType, entry.ownerId.c_str()) != nullptr;
                               return entry.nType == nKind && RoleOf(nKind) == EExportRole::kObject;
                           });
    };
    int nResult = 1;
    CReferenceCheckVisitor checker(
        m_pGame,
        [&](int nType, const char* pExportedId)
        {
            // The visited type is first reduced to its general kind, as the wording, the lookup
            // and the comparison with the carried entries work on that. Empty ids and map targets
            // are not checked.
            const int nKind = ReferenceKindOf(nType);
            if (IsEmptyId(pExportedId) || !IsRewritten(nKind))
                return;
            CGameString id(pExportedId);
            RewriteId(id);
            if (ReferenceResolves(*m_pGame, nKind, id.GetString()) || carries(nKind, id.GetString()))
                return;
            ReportMissing(nKind, KindName(nKind), id.GetString(), pExportedId, report);
            nResult = 0;
        });
    // The records the import would add or overwrite: a referenced record that the game holds stays as it is.
    const auto check = [&](bool bReferenced)
    {
        return [&, bReferenced](int nType, const char* pId, const char*)
        {
            // Selected records are checked even if the game holds them, because the user may still
            // choose to overwrite.
            if (RoleOf(nType) != EExportRole::kObject || (bReferenced && HoldsObject(nType, pId)))
                return 1;
            return ReadObjectRecordOf(nType, m_pGame, pSerializer, nVersion,
                                      [&checker](auto& record) { record.VisitDependencies(&checker); })
                       ? 1
                       : 0;
        };
    };
    if (!ScanEntries(pDb, pSerializer, check(true), check(false)))
        return 0;
    return nResult;
}

// Takes the selected objects in file order and asks before overwriting. The two "to all" answers
// hold for the rest of this call only. A declined record counts as handled, and a cancel ends the
// loop without being a failure.
int CExportPackage::ImportSelectedObjects(CPdbFile* pDb, CSerializer* pSerializer, int nVersion, CGameString&)
{
    uint32_t nCount = 0;
    if (!ReadCount(pDb, kExportSelectedRecord, pSerializer, nCount))
        return 0;
    uint32_t nRecord = kExportSelectedRecord + 1;
    bool bAllYes = false;
    bool bAllNo = false;
    bool bCancelled = false;
    const auto handle = [&](int nType, const char* pId, const char*)
    {
        // The map's entry only announces it; ImportMaps brings in the contents from the map range.
        if (nType == kExportMap)
            return 1;
        if (RoleOf(nType) != EExportRole::kObject)
        {
            DebugHalt("CExportPackage::ImportSelectedObjects: a type out of place");
            return 1;
        }
        // New records are taken without a question, even after "no to all", which concerns only
        // ids the game already holds.
        if (HoldsObject(nType, pId) && !bAllYes)
        {
            if (bAllNo)
                return 1;
            // Without a prompt the answer is no, so an import that cannot ask leaves existing
            // records as they are.
            const int nAnswer = m_prompt ? m_prompt(GetOverwriteKindName(nType), pId) : kOverwriteNo;
            switch (nAnswer)
            {
            case kOverwriteYes:
                break;
            case kOverwriteYesToAll:
                bAllYes = true;
                break;
            case kOverwriteNoToAll:
                bAllNo = true;
                return 1;
            case kOverwriteCancel:
                bCancelled = true;
                return 1;
            default:
                return 1;
            }
        }
        return TakeObject(nType, pId, pSerializer, nVersion) ? 1 : 0;
    };
    for (uint32_t i = 0; i < nCount && !bCancelled; ++i)
    {
        if (!ReadEntry(pDb, nRecord, pSerializer, false, handle))
            return 0;
    }
    return 1;
}

// Works in stages: indexes, directory, contents, and only then the exchange of maps. TakeBack has
// no step for a replaced map, so everything that may fail on the maps comes before the first
// AddMap.
int CExportPackage::ImportMaps(CPdbFile* pDb, CSerializer* pSerializer, int nVersion, CGameString&)
{
    uint32_t nCount = 0;
    {
        // The inner block closes this reader before the next record is opened on the same
        // serializer. WriteMaps adds the count record even for 0 maps, so its absence is a failure
        // here.
        CTableRecordReader record(pDb, kExportMapRecord, pSerializer);
        if (!record.IsPresent() || !pSerializer->Long(nCount))
            return 0;
    }
    if (nCount == 0)
        return 1;
    CWorld* pWorld = m_pGame->m_pCurrentWorld;
    if (!pWorld)
    {
        DebugHalt("CExportPackage::ImportMaps: no current world");
        return 0;
    }
    uint16_t nRecord = kExportMapRecord + 1;
    // The maps name their types by the ids of the exporting world, which the import has rewritten.
    const CWorld::IndexIdRewrite rewrite = [this](CGameString& id) { RewriteId(id); };
    // Both loads move nRecord on, so that it stands at the directory afterwards; their order has
    // to be that of WriteMaps.
    if (!pWorld->LoadTypeIndexes(pDb, nRecord, pSerializer, nVersion, rewrite) ||
        !pWorld->LoadMonsterTypeIndex(pDb, nRecord, pSerializer, nVersion, rewrite))
        return 0;

    // The whole directory is read before the world changes: a damaged one leaves the world's maps alone.
    struct CDirectoryEntry
    {
        // The new maps are owned by the directory until they join the world, so each early return
        // below frees them.
        CGameString id;
        std::unique_ptr<CMapArea> pMap;
    };
    std::vector<CDirectoryEntry> directory;
    std::vector<uint16_t> firstRecords;
    {
        CTableRecordReader record(pDb, nRecord, pSerializer);
        if (!record.IsPresent())
            return 0;
        for (uint32_t i = 0; i < nCount; ++i)
        {
            // First record number, id and header follow each other as WriteMaps put them; the text
            // is freed before the result is tested.
            uint16_t nFirst = 0;
            char* pId = nullptr;
            const bool bRead = pSerializer->Short(nFirst) && pSerializer->CString(pId);
            CGameString id(pId ? pId : "");
            std::free(pId);
            if (!bRead)
                return 0;
            auto pMap = std::make_unique<CMapArea>();
            pMap->SetGame(m_pGame);
            pMap->m_pWorld = pWorld;
            pMap->m_nFirstRecord = nFirst;
            if (!pMap->SerializeHeader(pSerializer, nVersion, false))
                return 0;
            directory.push_back({id, std::move(pMap)});
            firstRecords.push_back(nFirst);
        }
    }
    // The record numbers come from the file, so the maps' ranges are tested for overlap before any
    // contents are read from them.
    if (!CWorld::HaveSeparateRecords(firstRecords))
        return 0;

    // Every map is read whole before the world changes.
    for (CDirectoryEntry& entry : directory)
    {
        if (!entry.pMap->LoadContents(pDb, pSerializer, nVersion))
            return 0;
        // The ids inside the map follow the records imported under the open world's prefix.
        entry.pMap->VisitDependencies(this);
    }

    CMainGameScreen* pScreen = m_pGame->GetMainGameScreen();
    bool bReloadWindow = false;
    for (CDirectoryEntry& entry : directory)
    {
        // The old map is looked up before the new one is added, since both have the same id. The
        // id is the one from the file, without rewriting. If a directory names an id twice, the
        // later map replaces the earlier.
        CMapArea* pOld = pWorld->FindMap(entry.id.GetString());
        CMapArea* pMap = entry.pMap.release();
        pWorld->AddMap(pMap);
        if (pOld)
        {
            // The game moves to the replacement before the old map goes.
            if (pWorld->GetCurrentMap() == pOld)
                pWorld->SetCurrentMap(pMap);
            if (pScreen && pScreen->m_pViewMap == pOld)
                pScreen->m_pViewMap = pMap;
            // The test has to come before the old map is deleted, as the window is compared by
            // pointer. The flag stays set once a shown map has been replaced.
            bReloadWindow = bReloadWindow || (pScreen && ShowsMap(*pScreen, pOld));
            pWorld->DeleteMap(pOld);
        }
    }
    // The screen's window held the cells of a replaced map.
    if (bReloadWindow)
        pScreen->LoadWindow();
    return 1;
}

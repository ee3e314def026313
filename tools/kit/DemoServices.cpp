/*
 * Fills a town map with townsmen who offer services and with a shelf of goods to go with them.
 * Definitions go into the game's tables first: pictures, NPC types, monster types, a spell, item
 * types and a recipe. The map then gets monsters, objects and an item pile that refer to these
 * definitions. Most of these links are id strings rather than pointers, so an id constant must be
 * the same where a thing is defined and where it is named. AddDemoServices runs the steps in order
 * and stops at the first failure, and what was added before that stays in the game and on the map.
 */
#include "tools/kit/Kit.h"
#include "tools/kit/WorldArt.h"
#include "tools/kit/WorldBuilder.h"

#include "engine/game/Game.h"
#include "engine/world/AlchemyRecipeTable.h"
#include "engine/world/Dialogue.h"
#include "engine/world/EffectList.h"
#include "engine/world/InteriorPictureTable.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/TextField.h"

#include <QPainter>

#include <string>

namespace kit
{

namespace
{

// Index of a cell's south side in m_pWalls and m_faceObjects. AddNpc uses the same number, shifted
// into place, for a monster that faces south.
constexpr int kSouth = 2;

// Item categories and subtypes the demo's goods use.
constexpr uint8_t kBook = 5;
constexpr uint8_t kBookSubtype = 1;
// A category of its own, used with subtype 0 for the purse. kSpellbook below is a subtype instead,
// used under kItemCategoryMagic beside kMagicWand.
constexpr uint8_t kMoney = 10;
constexpr uint8_t kSpellbook = 2;
constexpr uint8_t kAttribute = 3; // endurance
// Monster type flag: the monster keeps its place.
constexpr uint8_t kStandsStill = 0x10;

// The tool shelf hangs on the houses' south face west of the goods shelf (the houses stand on row 4).
constexpr int kToolShelfX = 6;
constexpr int kHouseY = 4;

// Built-in skill numbers.
constexpr uint8_t kSkillAttackMagic = 10;

// One row for each townsman; AddNpc turns a row into an NPC type, a monster type, a placed monster
// and a map object.
struct Npc
{
    // Serves as the id of both the NPC type and the monster type, as the map object's name and
    // target, and as the stem of the greeting list's id, so it must differ from row to row.
    const char* pId;
    const char* pName;
    const char* pGreeting;
    const char* pWelcome; // shown above the services
    // Compared as a whole with kNpcServiceCards to decide who gets the tavern interior, so a row
    // with cards plus another service would not match.
    uint8_t nServices;
    int x, y;
    const char* pFaceId; // of the resource world
};
// The gambler has the tavern for an interior, so that talking to him opens his services.
constexpr Npc kNpcs[] = {
    {kDemoGamblerId, "Lucky Tam", "Fancy a game of cards? I never bet more than I can lose.",
     "Cards slap on the table and the mugs are full.", kNpcServiceCards, 5, 6, kGamblerFaceId},
    {kDemoTrainerId, "Master Orrin", "Fire answers those who practise. I can teach you Attack Magic.",
     "Scorch marks cover the practice targets.", kNpcServiceTraining, 12, 6, kTrainerFaceId},
    {kDemoSmithId, "Brenna the Smith",
     "Notched blades and dented mail: bring them here and I will mend them.",
     "The forge glows and the anvil rings.", kNpcServiceRepairing, 14, 12, kSmithFaceId},
    {kDemoEnchanterId, "Ysolde", "I bind spells into steel and wood, and fill wands that have run dry.",
     "Candles burn beside shelves of wands and runes.", kNpcServiceEnchanting, 8, 11, kEnchanterFaceId},
};

// The tavern behind the gambler: a wall, a counter with mugs and a table with cards, the size of the NPC
// services screen's interior place.
QImage DrawTavern()
{
    // A new QImage holds undefined pixels, so the fill must cover it before the painter adds to
    // it.
    QImage image(288, 180, QImage::Format_ARGB32);
    image.fill(QColor(90, 60, 36));
    QPainter painter(&image);
    painter.setPen(QColor(70, 46, 28));
    // Plank lines at y 0, 14 and so on to 98; the next would be 112, below the wall's edge at 110
    // where the floor begins.
    for (int y = 0; y < 110; y += 14)
        painter.drawLine(0, y, 287, y);
    painter.fillRect(QRect(0, 110, 288, 70), QColor(60, 40, 24));
    painter.fillRect(QRect(20, 70, 110, 40), QColor(120, 80, 44));
    painter.setBrush(QColor(200, 190, 160));
    // The mugs stand on the counter: their top at 56 plus their height of 14 gives 70, the
    // counter's upper edge.
    for (int i = 0; i < 3; ++i)
        painter.drawRect(QRect(30 + 30 * i, 56, 12, 14));
    painter.setBrush(QColor(40, 100, 60));
    painter.drawEllipse(QRect(150, 112, 120, 50));
    painter.setBrush(QColor(240, 235, 220));
    // Cards 10 wide at steps of 14, so x is 180, 194, 208 and 222 with gaps of 4, all within the
    // table's ellipse.
    for (int i = 0; i < 4; ++i)
        painter.drawRect(QRect(180 + 14 * i, 126, 10, 14));
    painter.setBrush(QColor(250, 200, 90));
    painter.drawEllipse(QRect(240, 20, 20, 30));
    return image;
}

// Registers the drawing as a picture, then an interior whose single part shows that picture. Both
// use kDemoTavernId, the id that AddNpc gives the gambler. If the picture cannot be added, no
// interior is made.
bool AddInterior(CGame* pGame)
{
    if (!AddPicture(pGame, kDemoTavernId, DrawTavern(), false))
        return false;
    CInteriorPicture* pInterior = new CInteriorPicture;
    pInterior->GetId().SetName(kDemoTavernId);
    CInteriorPicturePart* pBase = new CInteriorPicturePart;
    pBase->SetPicture(kDemoTavernId);
    pInterior->AddPart(pBase);
    pGame->m_interiorPictures.Add(pInterior);
    return true;
}

// An NPC type with a greeting and a welcome, a standing townsman who speaks for it and the map object that
// names it.
bool AddNpc(CGame* pGame, CMapArea* pTown, const Npc& npc)
{
    CNpcType* pNpc = new CNpcType;
    pNpc->GetId().SetName(npc.pId);
    AssignTextField(pNpc->m_pName, npc.pName);
    AssignTextField(pNpc->m_pFaceId, npc.pFaceId);
    pNpc->m_nServices = npc.nServices;
    // The bet limit, training skill and levels are filled in for every townsman whatever he
    // offers; the rows differ in m_nServices, not in these fields.
    pNpc->m_nMaxBet = kDemoGamblerMaxBet;
    pNpc->m_nTrainingSkill = kSkillAttackMagic;
    pNpc->m_nTrainingMax = kDemoTrainerMaxLevel;
    pNpc->m_nEnchantLevel = kDemoEnchanterLevel;
    AssignTextField(pNpc->m_pInteriorWelcome, npc.pWelcome);
    if (npc.nServices == kNpcServiceCards)
        AssignTextField(pNpc->m_pInteriorId, kDemoTavernId);
    // The dialogue is built for this NPC type and then handed back to it by SetDialogue, once its
    // greeting list holds its one topic.
    CDialogue* pDialogue = new CDialogue(pNpc);
    CTopicList* pGreeting = new CTopicList;
    // The list's id is derived from the row's id, ending in "hello", so each townsman has his own
    // greeting list. The temporary string lives until the call returns.
    pGreeting->GetId().SetName((std::string(npc.pId) + "hello").c_str());
    pGreeting->SetTitle("Greeting");
    CTopic* pHello = new CTopic;
    pHello->SetText(npc.pGreeting);
    pGreeting->AddTopic(pHello);
    pDialogue->AddGreetingList(pGreeting);
    pNpc->SetDialogue(pDialogue);
    pGame->m_npcTypes.Add(pNpc);

    CMonsterType* pType = new CMonsterType;
    pType->GetId().SetName(npc.pId);
    pType->SetBaseType(pGame->m_MonsterTypeTable.FindBaseMonsterType("bres_townsman"));
    pType->SetName(npc.pName);
    // The link from the monster on the map to its services and dialogue: the id under which the
    // NPC type was added above.
    pType->SetNpcTypeId(npc.pId);
    pType->m_nKind = kMonsterKindCityNpc;
    // Stands still at the place, never attacks.
    pType->m_nFlags = kStandsStill;
    pType->m_nAttackKind = 0;
    pType->m_nStats[kStatHitPoints] = 20;
    pGame->m_MonsterTypeTable.AddMonsterType(pType);

    // The monster carries the position from the row. The map object below is created with
    // kObjectNoPosition and is tied to the monster by its id instead.
    CMonsterInstance* pMonster = pTown->CreateMonster(pType, npc.x, npc.y);
    CMapObject* pObject = pTown->CreateMapObject(kObjectClassMonster, kObjectNoPosition, kObjectNoPosition);
    if (!pMonster || !pObject)
        return false;
    pObject->SetName(npc.pId);
    pObject->SetTarget(npc.pId);
    pMonster->m_nLinkedObject = pObject->m_nId;
    // Faces south, towards the street, so that a party coming up to him meets his face, not his back.
    constexpr uint8_t kFacingSouth = 2 << 3;
    // Clears the facing bits and sets the new direction, keeping the other bits. South is 2, and
    // shifted by 3 it gives 16.
    pMonster->m_nInitialFlags =
        static_cast<uint8_t>((pMonster->m_nInitialFlags & ~kMonsterFacingMask) | kFacingSouth);
    // The current flags are copied from the initial ones, so that the monster starts out with the
    // facing just set.
    pMonster->m_nFlags = pMonster->m_nInitialFlags;
    return true;
}

// The attack spell that the spellbook teaches and the wand casts.
void AddFireBolt(CGame* pGame)
{
    CSpell* pSpell = new CSpell;
    // The spellbook and the wand give this id as their effect's argument.
    pSpell->GetId().SetName(kDemoFireBoltId);
    AssignTextField(pSpell->m_pName, "Fire Bolt");
    AssignTextField(pSpell->m_pDescription, "A bolt of flame strikes the target.");
    AssignTextField(pSpell->m_pMoveAnim, "bres_spark");
    AssignTextField(pSpell->m_pTargetAnim, "bres_spark");
    AssignTextField(pSpell->m_pMoveSound, "bsnd_spellcast0");
    pSpell->m_nSchool = kSchoolAttack;
    pSpell->m_nTargetMode = kSpellTargetTarget;
    pSpell->m_nPrice = 60;
    pSpell->m_nManaBase = 4;
    // InitForUsage hands back the effect it was called on, so creation and setup fit in one
    // expression.
    CEffect* pBurn = (new CEffect)->InitForUsage(kUsageSpell);
    pBurn->m_nKind = kEffectDamageAll;
    pBurn->m_nMagnitudeBase = 6;
    pBurn->m_nMagnitudePerLevel = 50;
    pSpell->AddEffect(pBurn);
    pGame->m_spells.Add(pSpell);
}

// Gives the item type a new effect list with exactly one effect, deleting the list it had. A
// second call for the same type replaces the effect rather than adding to it, and pointers into
// the old list become invalid. The list is returned so that a caller can finish the effect through
// GetAt(0), as the spellbook, the root and the wand do.
CEffectList* EffectsOf(CItemType* pType, int nUsage, uint8_t nKind, int16_t nMagnitude)
{
    CEffect* pEffect = (new CEffect)->InitForUsage(nUsage);
    pEffect->m_nKind = nKind;
    pEffect->m_nMagnitudeBase = nMagnitude;
    delete pType->m_pEffects;
    pType->m_pEffects = new CEffectList;
    pType->m_pEffects->Add(pEffect);
    return pType->m_pEffects;
}

// Becomes the book's description. Paragraphs are parted by two carriage returns, not newlines. The
// compiler joins the literals, so a piece that breaks within a sentence ends with a space.
constexpr const char* kHistoryText =
    "The old keep was raised by the first settlers of the fields, who feared what slept beneath the "
    "hill. For three generations its lever stayed untouched and its door stayed barred.\r\r"
    "Then the cyclops came up from below. The keeper's grandfather walled the cellar stairs, and the "
    "townsfolk moved their houses out to the square by the fountain.\r\r"
    "Those who still go down say the walls below are older than the keep itself, and that the stairs go "
    "deeper than anyone has dared to follow. Whoever reads this: take a light, a blade and a friend.";

// The goods of the tool shelf: a book to read, a spellbook of the fire bolt, a mortar and the two
// ingredients of the vigour potion's recipe, a repair hammer with a notched sword to mend, a wand of fire
// bolts and a purse of gold.
bool AddGoods(CGame* pGame)
{
    const CBaseItemType* pBook =
        AddDrawnBaseItemType(pGame, "demo_bookbase", "demo_book", kBook, kBookSubtype);
    const CBaseItemType* pSpellbookBase =
        AddDrawnBaseItemType(pGame, "demo_spellbookbase", "demo_spellbook", kItemCategoryMagic, kSpellbook);
    const CBaseItemType* pMortarBase =
        AddDrawnBaseItemType(pGame, "demo_mortarbase", "demo_mortar", kItemCategoryAlchemy, 1);
    const CBaseItemType* pLeafBase =
        AddDrawnBaseItemType(pGame, "demo_redleafbase", "demo_redleaf", kItemCategoryIngredient, 1);
    const CBaseItemType* pRootBase =
        AddDrawnBaseItemType(pGame, "demo_bitterrootbase", "demo_bitterroot", kItemCategoryIngredient, 1);
    const CBaseItemType* pHammerBase =
        AddDrawnBaseItemType(pGame, "demo_hammerbase", "demo_hammer", kItemCategoryRepair, 1);
    const CBaseItemType* pWandBase =
        AddDrawnBaseItemType(pGame, "demo_wandbase", "demo_wand", kItemCategoryMagic, kMagicWand);
    const CBaseItemType* pPurseBase = AddDrawnBaseItemType(pGame, "demo_pursebase", "demo_purse", kMoney, 0);
    // The flask and the sword base are looked up, not drawn here, so both must be in the item type
    // table before this runs.
    const CBaseItemType* pFlask = pGame->m_ItemTypeTable.FindBaseItemType("base_potionbase");
    const CBaseItemType* pSwordBase = pGame->m_ItemTypeTable.FindBaseItemType("base_longswordbase");
    // All ten bases are checked before the first item type is built on them.
    if (!pBook || !pSpellbookBase || !pMortarBase || !pLeafBase || !pRootBase || !pHammerBase || !pWandBase ||
        !pPurseBase || !pFlask || !pSwordBase)
        return false;

    CItemType* pHistory = AddItemType(pGame, pBook, kDemoBookId, "History of the Keep", 15, 0);
    pHistory->SetDescription(kHistoryText);

    CItemType* pSpellbook = AddItemType(pGame, pSpellbookBase, kDemoSpellbookId, "Fire Bolt", 80, 0);
    pSpellbook->SetDescription("Hold the flame in the mind, then let it fly: the bolt goes where the eye "
                               "goes.");
    // The magnitude is 0 because what matters is the spell, which the mode and argument set below
    // name by id.
    CEffectList* pTeach = EffectsOf(pSpellbook, kUsageSpellbook, kEffectCastSpell, 0);
    pTeach->GetAt(0)->m_nMode = kEffectModeCastSpell;
    pTeach->GetAt(0)->SetArgument(kDemoFireBoltId);

    AddItemType(pGame, pMortarBase, kDemoMortarId, "Mortar and pestle", 25, 0);
    CItemType* pLeaf = AddItemType(pGame, pLeafBase, kDemoRedleafId, "Redleaf", 3, 0);
    EffectsOf(pLeaf, kUsageIngredient, kEffectRestoreHp, 5);
    CItemType* pRoot = AddItemType(pGame, pRootBase, kDemoBitterrootId, "Bitterroot", 3, 0);
    // The sub-index picks the attribute to fortify. It has to equal the one the recipe asks for in
    // its second requirement.
    EffectsOf(pRoot, kUsageIngredient, kEffectFortifyAttribute, 5)->GetAt(0)->m_nSubIndex = kAttribute;

    // The recipe: Redleaf's healing and Bitterroot's endurance make a vigour potion.
    CItemType* pVigour = AddItemType(pGame, pFlask, kDemoVigourPotionId, "Vigour", 25, 0);
    // The finished potion has only the healing effect, with magnitude 10. It is not among the
    // shelf's goods, but the cellar's potion chest holds one, named by the same id.
    EffectsOf(pVigour, kUsagePotion, kEffectRestoreHp, 10);
    CAlchemyRecipe* pRecipe = new CAlchemyRecipe;
    pRecipe->GetId().SetName(kDemoVigourRecipeId);
    // Requirements are kinds of effect, not items: slot 0 matches Redleaf's effect and slot 1
    // Bitterroot's. Only slot 1 needs a sub-index, since its kind covers several attributes.
    pRecipe->m_nRequirementKinds[0] = kEffectRestoreHp;
    pRecipe->m_nRequirementKinds[1] = kEffectFortifyAttribute;
    pRecipe->m_nRequirementSubIndexes[1] = kAttribute;
    pRecipe->SetResult(kDemoVigourPotionId);
    pRecipe->m_nValueBase = 10;
    pRecipe->m_nValuePerSkill = 50;
    pRecipe->m_nMinSkill = 5;
    pGame->m_recipes.Add(pRecipe);

    AddItemType(pGame, pHammerBase, kDemoHammerId, "Repair hammer", 20, 0);
    // The type itself says nothing of wear; the sword is notched because its shelf entry has a
    // lower condition.
    CItemType* pNotched = AddItemType(pGame, pSwordBase, kDemoNotchedSwordId, "Notched Sword", 30, 0);
    pNotched->m_nEnchantStorage = 200;

    CItemType* pWand = AddItemType(pGame, pWandBase, kDemoWandId, "Fire Bolt", 40, 0);
    // The number of charges goes in as the effect's base magnitude, where the spellbook passes 0.
    CEffect* pCast = EffectsOf(pWand, kUsageWand, kEffectCastSpell, kDemoWandCharges)->GetAt(0);
    pCast->m_nMode = kEffectModeCastSpell;
    pCast->m_nMagnitudePerLevel = 20;
    pCast->SetArgument(kDemoFireBoltId);

    AddItemType(pGame, pPurseBase, kDemoPurseId, "Purse", kDemoPurseGold, 0);
    return true;
}

// The shelf and its goods, hanging on the house wall's south face.
bool AddToolShelf(CGame* pGame, CMapArea* pTown)
{
    CMapObjectType* pShelf = pGame->m_MapObjectTypes.FindType("bres_shelf");
    CMapCell* pCell = pTown->GetCell(kToolShelfX, kHouseY);
    CMapObject* pObject = pTown->CreateMapObject(kObjectClassObject, kToolShelfX, kHouseY);
    CItemPile* pGoods = pTown->CreateItemPile();
    // The object and the pile are created before this test, so a missing shelf type or cell still
    // leaves them on the map.
    if (!pShelf || !pCell || !pObject || !pGoods)
        return false;
    pObject->SetName(kDemoToolShelfId);
    struct Goods
    {
        const char* pId;
        uint8_t nCount;
        uint8_t nCondition;
    };
    // The ids are those AddGoods registers. Condition is 100 for everything but the sword, which
    // gets kDemoNotchedSwordCondition.
    const Goods goods[] = {{kDemoBookId, 1, 100},
                           {kDemoSpellbookId, 1, 100},
                           {kDemoMortarId, 1, 100},
                           {kDemoRedleafId, 2, 100},
                           {kDemoBitterrootId, 2, 100},
                           {kDemoHammerId, 1, 100},
                           {kDemoNotchedSwordId, 1, kDemoNotchedSwordCondition},
                           {kDemoWandId, 1, 100},
                           {kDemoPurseId, 1, 100}};
    for (const Goods& g : goods)
    {
        CItemEntry* pEntry = new CItemEntry;
        pEntry->SetItemType(g.pId);
        pEntry->m_nCount = g.nCount;
        pEntry->m_nChance = 100;
        pEntry->m_nCondition = g.nCondition;
        pGoods->AddEntry(pEntry);
    }
    pGoods->m_nFlags = kPilePersistent;
    // The goods are reached by a chain of ids: the cell's south face names the object, the object
    // names the pile, and the pile's entries name the item types.
    pObject->m_nItemPile = pGoods->m_nId;
    // The shelf's type and its object must go under the same side index, or the visible shelf and
    // the one holding the goods would be on different faces.
    pCell->m_pWalls[kSouth] = pShelf;
    pCell->m_faceObjects[kSouth] = pObject->m_nId;
    return true;
}

} // namespace

// Expects the game to have its basic types loaded already, such as the townsman, the shelf and the
// flask. Returns false on a null argument or at the first step that fails.
bool AddDemoServices(CGame* pGame, CMapArea* pTown)
{
    // The null tests come first because AddInterior uses the game at once.
    if (!pGame || !pTown || !AddInterior(pGame))
        return false;
    for (const Npc& npc : kNpcs)
    {
        if (!AddNpc(pGame, pTown, npc))
            return false;
    }
    AddFireBolt(pGame);
    // The shelf is built only if AddGoods succeeded, so its entries name item types that exist.
    return AddGoods(pGame) && AddToolShelf(pGame, pTown);
}

} // namespace kit

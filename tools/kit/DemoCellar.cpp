#include "tools/kit/Kit.h"
#include "tools/kit/WorldBuilder.h"

#include "engine/game/Game.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/SceneTable.h"
#include "engine/world/World.h"

#include <QPainter>

#include <string>

namespace kit
{

namespace
{

constexpr int kNorth = 0;
constexpr int kSouth = 2;
constexpr int kWest = 3;

// The cellar's rooms: C (x 10-14, y 10-14) where the stairs come down, the corridor east (x 15-17, y 12)
// to room D (x 18-22, y 9-15), and the corridor north (x 12, y 7-9) to room E (x 10-14, y 3-6). The
// locked door stands in the east corridor; the lockpicks lie in a chest on room E's north wall; the
// potions in a chest on room D's south wall, and a tapestry on its east wall shows the scene.
constexpr int kDoorX = 16;
constexpr int kDoorY = 12;
constexpr int kPickChestX = 12;
constexpr int kPickChestY = 2;
constexpr int kPotionChestX = 20;
constexpr int kPotionChestY = 16;
constexpr int kTapestryX = 23;
constexpr int kTapestryY = 12;

// Item categories and subtypes: a key of the lockpick subtype, a potion.
constexpr uint8_t kKeyCategory = 11;
constexpr uint8_t kLockpickSubtype = 2;
// Qualities of the potions, from none to superior: above the two the keep's keeper stocks, so that his
// shop keeps its one loaf.
constexpr uint8_t kGoodQuality = 3;
constexpr uint8_t kBetterQuality = 4;
// The door's trap level in tens (state word bits 10-13, after its lock level); its key nobody has, and
// its trap is a fire trap.
constexpr int kTrapShift = 10;

// The note's script, which names the note kDemoNoticeId: state 0 offers the list, 1 waits for the pick, 2
// once a provision has been taken. A pick (or Cancel, which picks nothing) runs the script again at 1.
constexpr const char* kNoticeScriptSource =
    "// The keeper's note: one provision for the road.\n"
    "if (demo_larder.getstate() == 2)\n"
    "{\n"
    "\tmessage(\"You have had your share of the keeper's provisions.\");\n"
    "\treturn;\n"
    "}\n"
    "if (demo_larder.getstate() == 0)\n"
    "{\n"
    "\tdemo_larder.setstate(1);\n"
    "\tcreateobjectlist(\"Take one for the road\");\n"
    "\taddobjecttolist(\"base_bread\", \"A loaf of bread\");\n"
    "\taddobjecttolist(\"base_waterskin\", \"A waterskin\");\n"
    "\taddobjecttolist(\"base_homepotion\", \"A healing potion\");\n"
    "\tshowobjectlist();\n"
    "\treturn;\n"
    "}\n"
    "demo_larder.setstate(0);\n"
    "if (getobjectlistresult() == \"\")\n"
    "{\n"
    "\tmessage(\"You leave the provisions where they are.\");\n"
    "\treturn;\n"
    "}\n"
    "player.receiveitem(getobjectlistresult(), 1);\n"
    "demo_larder.setstate(2);\n"
    "if (getobjectlistresult() == \"base_homepotion\")\n"
    "\tmessage(\"You take the potion. The keeper must trust you.\");\n"
    "else\n"
    "\tmessage(\"You take it and leave the rest for the next traveller.\");\n";

const char* const kScenePictureIds[] = {"demo_scene1", "demo_scene2", "demo_scene3"};
struct SceneText
{
    const char* pMessage;
};
constexpr SceneText kSceneTexts[] = {
    {"Long before the keep, the hill was a barrow. The first settlers dug into it looking for stone and "
     "found steps going down."},
    {"Far below, something slept on a bed of old bones. It opened one eye when the lanterns came near, and "
     "the settlers fled."},
    {"They built the keep over the steps and barred the door, and for a hundred years the hill was quiet. "
     "Now the cellar stands open again."},
};

// The scene's pictures: the hill with the steps, the sleeper in the dark, the keep over the hill.
QImage DrawScenePicture(int n)
{
    QImage image(kScenePictureWidth, kScenePictureHeight, QImage::Format_ARGB32);
    const int w = kScenePictureWidth;
    const int h = kScenePictureHeight;
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    if (n == 1)
    {
        image.fill(QColor(10, 8, 12));
        painter.setBrush(QColor(60, 56, 50));
        for (int i = 0; i < 9; ++i)
            painter.drawEllipse(QRect(20 + 30 * i, h - 40 + (i % 3) * 4, 26, 10));
        painter.setBrush(QColor(40, 60, 40));
        painter.drawEllipse(QRect(w / 2 - 90, h / 2 - 10, 180, 70));
        painter.setBrush(QColor(240, 200, 60));
        painter.drawEllipse(QRect(w / 2 + 40, h / 2 + 6, 16, 10));
        painter.setBrush(QColor(20, 10, 0));
        painter.drawEllipse(QRect(w / 2 + 46, h / 2 + 7, 4, 8));
        painter.setBrush(QColor(250, 220, 140));
        painter.drawEllipse(QRect(16, 20, 10, 14));
        return image;
    }
    image.fill(n == 0 ? QColor(120, 150, 200) : QColor(70, 60, 110));
    painter.setBrush(n == 0 ? QColor(90, 130, 60) : QColor(50, 70, 40));
    painter.drawEllipse(QRect(-w / 4, h / 2, w * 3 / 2, h));
    if (n == 0)
    {
        // Steps going down into the hill.
        painter.setBrush(QColor(30, 26, 22));
        painter.drawRect(QRect(w / 2 - 24, h / 2 + 30, 48, 40));
        painter.setBrush(QColor(110, 100, 90));
        for (int i = 0; i < 4; ++i)
            painter.drawRect(QRect(w / 2 - 20 + 2 * i, h / 2 + 36 + 9 * i, 40 - 4 * i, 4));
        painter.setBrush(QColor(80, 60, 40));
        painter.drawRect(QRect(60, h / 2 + 34, 8, 26));
        painter.drawRect(QRect(90, h / 2 + 30, 8, 30));
    }
    else
    {
        // The keep on the hilltop under the evening sky.
        painter.setBrush(QColor(90, 84, 80));
        painter.drawRect(QRect(w / 2 - 50, h / 2 - 30, 100, 70));
        painter.drawRect(QRect(w / 2 - 70, h / 2 - 56, 30, 96));
        painter.drawRect(QRect(w / 2 + 40, h / 2 - 56, 30, 96));
        painter.setBrush(QColor(30, 24, 20));
        painter.drawRect(QRect(w / 2 - 12, h / 2 + 10, 24, 30));
        painter.setBrush(QColor(240, 230, 190));
        painter.drawEllipse(QRect(w - 50, 18, 18, 18));
    }
    return image;
}

// A chest on the face of the wall cell that looks into the room, holding a pile of the items.
bool AddChest(CGame* pGame, CMapArea* pMap, const char* pId, int x, int y, int nSide,
              std::initializer_list<std::pair<const char*, uint8_t>> items)
{
    CMapObjectType* pChest = pGame->m_MapObjectTypes.FindType("bres_chest");
    CMapCell* pCell = pMap->GetCell(x, y);
    CMapObject* pObject = pMap->CreateMapObject(kObjectClassObject, x, y);
    CItemPile* pPile = pMap->CreateItemPile();
    if (!pChest || !pCell || !pObject || !pPile)
        return false;
    pObject->SetName(pId);
    pObject->m_nFlags |= kObjectOff;
    pObject->m_nInitialFlags |= kObjectOff;
    for (const auto& [pItem, nCount] : items)
    {
        CItemEntry* pEntry = new CItemEntry;
        pEntry->SetItemType(pItem);
        pEntry->m_nCount = nCount;
        pEntry->m_nChance = 100;
        pEntry->m_nCondition = 100;
        pPile->AddEntry(pEntry);
    }
    pPile->m_nFlags = kPilePersistent;
    pObject->m_nItemPile = pPile->m_nId;
    pCell->m_pWalls[nSide] = pChest;
    pCell->m_faceObjects[nSide] = pObject->m_nId;
    return true;
}

bool AddCellarItems(CGame* pGame)
{
    const CBaseItemType* pPickBase =
        AddDrawnBaseItemType(pGame, "demo_lockpickbase", "demo_lockpick", kKeyCategory, kLockpickSubtype);
    if (!pPickBase)
        return false;
    CItemType* pPick = AddItemType(pGame, pPickBase, kDemoLockpickId, "Lockpick", 12, 0);
    pPick->SetDescription("A bent steel pick. It wears with every try, and breaks in the end.");

    const CBaseItemType* pFlask = pGame->m_ItemTypeTable.FindBaseItemType("base_potionbase");
    if (!pFlask)
        return false;
    struct Potion
    {
        const char* pId;
        const char* pName;
        uint8_t nKind;
        int16_t nMagnitude;
        uint8_t nQuality;
    };
    const Potion potions[] = {
        {kDemoHealingDraughtId, "Healing Draught", kEffectRestoreHp, 30, kBetterQuality},
        {kDemoAntidoteId, "Antidote", kEffectCurePoison, 1, kGoodQuality},
    };
    for (const Potion& potion : potions)
    {
        CItemType* pType = AddItemType(pGame, pFlask, potion.pId, potion.pName, 40, 0);
        pType->m_nAutoStyle = potion.nQuality;
        CEffect* pEffect = (new CEffect)->InitForUsage(kUsagePotion);
        pEffect->m_nKind = potion.nKind;
        pEffect->m_nMagnitudeBase = potion.nMagnitude;
        delete pType->m_pEffects;
        pType->m_pEffects = new CEffectList;
        pType->m_pEffects->Add(pEffect);
    }
    return true;
}

// The scene the tapestry shows: a title and three views, each a picture with its text.
bool AddScene(CGame* pGame)
{
    CScene* pScene = new CScene;
    pScene->GetId().SetName(kDemoSceneId);
    pScene->SetTitle("The Sleeper Below");
    for (int i = 0; i < 3; ++i)
    {
        if (!AddPicture(pGame, kScenePictureIds[i], DrawScenePicture(i), false))
        {
            delete pScene;
            return false;
        }
        CScenePicture* pPicture = new CScenePicture;
        pPicture->GetId().SetName(kScenePictureIds[i]);
        pGame->m_scenes.AddPicture(pPicture);
        CSceneView* pView = new CSceneView;
        pView->SetPictureId(kScenePictureIds[i]);
        pView->SetMessage(kSceneTexts[i].pMessage);
        pScene->GetViews().Add(pView);
    }
    return pGame->m_scenes.AddScene(pScene) > 0;
}

} // namespace

bool AddCellarTreasure(CGame* pGame, CWorld* pWorld, CMapArea* pCellar)
{
    if (!pGame || !pWorld || !pCellar || !AddCellarItems(pGame) || !AddScene(pGame))
        return false;
    const CMapObjectTypes& known = pGame->m_MapObjectTypes;
    CMapObjectType* pDoor = known.FindType("bres_door");
    CMapObjectType* pDoorLeaf = known.FindType("bres_doorinner");
    CMapObjectType* pBanner = known.FindType("bres_banner");
    CMapCell* pDoorCell = pCellar->GetCell(kDoorX, kDoorY);
    CMapCell* pTapestryCell = pCellar->GetCell(kTapestryX, kTapestryY);
    if (!pDoor || !pDoorLeaf || !pBanner || !pDoorCell || !pTapestryCell)
        return false;

    // The locked, trapped door: closed, opened only by a key nobody has, so the lockpicks must do.
    CMapObject* pDoorObject = pCellar->CreateMapObject(kObjectClassObject, kDoorX, kDoorY);
    if (!pDoorObject)
        return false;
    pDoorObject->SetName(kDemoCellarDoorId);
    pDoorObject->m_nFlags |= kObjectOff;
    pDoorObject->m_nInitialFlags |= kObjectOff;
    pDoorObject->m_nState =
        static_cast<uint16_t>(kDemoCellarDoorLock << kDoorLockShift | kDemoCellarDoorTrap << kTrapShift);
    pDoorCell->m_pBlock = pDoor;
    pDoorCell->m_pOverlay = pDoorLeaf;
    pDoorCell->m_nBlockObject = pDoorObject->m_nId;
    pDoorCell->m_nBlockOption = kDoorOpenerKey | kFireTrapType;

    if (!AddChest(pGame, pCellar, kDemoPickChestId, kPickChestX, kPickChestY, kSouth,
                  {{kDemoLockpickId, 2}, {kDemoAntidoteId, 1}}) ||
        !AddChest(pGame, pCellar, kDemoPotionChestId, kPotionChestX, kPotionChestY, kNorth,
                  {{kDemoHealingDraughtId, 2},
                   {kDemoAntidoteId, 1},
                   {kDemoVigourPotionId, 1},
                   {"base_homepotion", 2}}))
        return false;

    // The tapestry plays the scene when used.
    CMapObject* pTapestry = pCellar->CreateMapObject(kObjectClassObject, kTapestryX, kTapestryY);
    if (!pTapestry)
        return false;
    pTapestry->SetName(kDemoTapestryId);
    const std::string source = std::string("playscene(\"") + kDemoSceneId + "\");\n";
    if (!CompileScript(pGame, pWorld, kDemoTapestryScriptId, source.c_str()))
        return false;
    pTapestry->SetScript(kDemoTapestryScriptId);
    pTapestryCell->m_pWalls[kWest] = pBanner;
    pTapestryCell->m_faceObjects[kWest] = pTapestry->m_nId;

    // The note hangs on a banner facing the room.
    CMapCell* pNoticeCell = pCellar->GetCell(kDemoNoticeX, kDemoNoticeY);
    CMapObject* pNotice = pCellar->CreateMapObject(kObjectClassObject, kDemoNoticeX, kDemoNoticeY);
    if (!pNoticeCell || !pNotice)
        return false;
    pNotice->SetName(kDemoNoticeId);
    if (!CompileScript(pGame, pWorld, kDemoNoticeScriptId, kNoticeScriptSource))
        return false;
    pNotice->SetScript(kDemoNoticeScriptId);
    pNoticeCell->m_pWalls[kNorth] = pBanner;
    pNoticeCell->m_faceObjects[kNorth] = pNotice->m_nId;
    return true;
}

} // namespace kit

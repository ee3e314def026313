#pragma once
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/Picture.h"
#include "engine/render/ViewRecords.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/script/ScriptValue.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectKinds.h"
#include "engine/world/MapObjectTypes.h"
#include "tests/support/CataloguePictures.h"
#include "tests/support/MainGameScreenDouble.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kind_testing
{

// The main game screen as the kinds see it: the party's cell, the walls beside the cell being built and
// the weight on a pile are set by the test; messages, dialogs, piles opened and moves are recorded.
class ScreenDouble : public CMainGameScreen
{
public:
    struct DoorDialog
    {
        std::string text;
        CMapObject* pObject;
        CMapObjectType* pType;
        int nKind;
        int bNoticed;
        int bHasLockpick;
        int bNotLocked;
    };
    // A move that a kind asked for. EnterMap leaves mapId empty, puts the object id into objectId and -1
    // into nFlag; QueueMoveTo puts the object id into mapId, the prompt into objectId and its step-back flag
    // into nFlag. Target() and Prompt() read them by meaning.
    struct Move
    {
        std::string mapId;
        std::string objectId;
        int nMode;
        int nFlag;

        const std::string& Target() const { return mapId.empty() ? objectId : mapId; }
        std::string Prompt() const { return mapId.empty() ? std::string() : objectId; }
    };

    bool IsPartyCell(const CMapCell* pCell) override { return pCell && pCell == pPartyCell; }
    int IsOpenAtSides() override { return nOpenAtSides; }
    int GetPileWeight(CMapArea*, CMapObject*, CMapCell*) override { return nPileWeight; }
    void ShowContainer(CMapArea*, CMapObject* pObject) override { openedPiles.push_back(pObject); }
    void QueueDoorDialog(const char* pText, CMapArea*, CMapObject* pObject, CMapCell*, CMapObjectType* pType,
                         int nKind, int bNoticed, int bHasLockpick, int bNotLocked) override
    {
        dialogs.push_back({pText, pObject, pType, nKind, bNoticed, bHasLockpick, bNotLocked});
    }
    void QueueMessage(const char* pText, int nFlags, const char* pSound) override
    {
        messages.push_back(pText ? pText : "");
        messageFlags.push_back(nFlags);
        messageSounds.push_back(pSound ? pSound : "<click>");
    }
    void EnterMap(const char* pObjectId, int nMoveMode) override
    {
        moves.push_back({"", pObjectId, nMoveMode, -1});
    }
    void QueueMoveTo(const char* pObjectId, const char* pPrompt, int nMoveMode, int bStepBack) override
    {
        moves.push_back({pObjectId, pPrompt, nMoveMode, bStepBack});
    }

    const CMapCell* pPartyCell = nullptr;
    int nOpenAtSides = 1;
    int nPileWeight = 0;
    std::vector<CMapObject*> openedPiles;
    std::vector<DoorDialog> dialogs;
    std::vector<std::string> messages;
    std::vector<int> messageFlags;
    std::vector<std::string> messageSounds;
    std::vector<Move> moves;
};

// The player as the kinds see it: skills, armour class, lockpick and carried items are set by the test;
// items given and taken and damage are recorded.
class PlayerDouble : public CPlayer
{
public:
    struct ItemCall
    {
        std::string id;
        int n;
        int bNotify;
    };

    const char* GetName() const override { return "Tester"; }
    uint32_t GetGold() const override { return 0; }
    int GetCrime() const override { return 0; }
    int ExecuteCommand(int, CScriptValue*, CScriptValue*, CScriptValue*, CScriptValue**) override
    {
        return 0;
    }
    void AddItems(const char* pItemTypeId, int n, int bNotify) override
    {
        added.push_back({pItemTypeId ? pItemTypeId : "", n, bNotify});
    }
    void RemoveItems(const char* pItemTypeId, int n, int bNotify) override
    {
        removed.push_back({pItemTypeId ? pItemTypeId : "", n, bNotify});
        carried[pItemTypeId ? pItemTypeId : ""] -= n;
    }
    int CountItems(const char* pItemTypeId) const override
    {
        const auto it = carried.find(pItemTypeId ? pItemTypeId : "");
        return it == carried.end() ? 0 : it->second;
    }
    int HasLockpick() const override { return bLockpick ? 1 : 0; }
    void FormatItemName(const CItemType*, int n, CGameString& text) const override
    {
        text.Append(n == 1 ? "a red flower" : "red flowers");
    }
    void ChangeCrime(int, int) override {}
    int GetArmorClass() const override { return nArmorClass; }
    void GetFirstDiseaseName(CGameString& text) const override { text.Empty(); }
    const char* GetRaceName() const override { return "Human"; }
    int GetSkillValue(int nSkill) const override
    {
        const auto it = skills.find(nSkill);
        return it == skills.end() ? 0 : it->second;
    }
    void TakeDamage(int nAmount, int nSide) override { damage.push_back({nAmount, nSide}); }

    bool bLockpick = false;
    int nArmorClass = 0;
    std::map<int, int> skills;
    std::map<std::string, int> carried;
    std::vector<ItemCall> added;
    std::vector<ItemCall> removed;
    std::vector<std::pair<int, int>> damage;
};

// A game with the two doubles installed and one 35 x 35 dungeon map with a cell and an object of the kind
// under test at (5, 5).
struct KindFixture
{
    static constexpr int kX = 5;
    static constexpr int kY = 5;

    KindFixture()
    {
        game.Init(kDeviceKindEditor);
        screen = new ScreenDouble;
        testing_support::ReplaceMainGameScreen(game, screen);
        player = new PlayerDouble;
        game.m_pPlayer = player;
        game.m_pRandom->Seed(1);
        map.SetGame(&game);
        map.Create("test_dungeon", "A dungeon", false);
        cell = map.GetCell(kX, kY);
        blockPalette.m_nIndex = 7;
        cell->m_pBlockPalette = &blockPalette;
    }

    // A type of the kind, made by the collection's factory and added to it, whose slots show the given
    // catalogue indexes; the catalogue holds pictures up to them.
    CMapObjectType* MakeType(int nKind, const char* pId, std::vector<uint16_t> pictures = {})
    {
        CMapObjectType* pType = game.m_MapObjectTypes.CreateType(nKind, false);
        pType->GetId().SetName(pId);
        for (uint16_t nPicture : pictures)
        {
            testing_support::FillCatalogueTo(game, nPicture);
            auto* pSlot = new CPictureName;
            if (nPicture)
                pSlot->m_pName = StrDup("pic");
            pType->AddPictureSlot(pSlot);
            pType->m_pictureIndexes.Add(nPicture);
        }
        game.m_MapObjectTypes.AddType(pType);
        return pType;
    }

    // A picture of the given size in the catalogue; its index.
    uint16_t Picture(const char* pId, uint16_t nWidth, uint16_t nHeight = 2)
    {
        return testing_support::CatalogueIndex(
            testing_support::AddCataloguePicture(game, pId, nWidth, nHeight));
    }

    // The type as the cell's block, with a fresh automatic object.
    CMapObject* Place(CMapObjectType* pType)
    {
        cell->m_pBlock = pType;
        object = map.CreateMapObject(kObjectClassObject, kX, kY);
        cell->m_nBlockObject = object->m_nId;
        return object;
    }

    int Event(CMapObjectType* pType, int nEvent)
    {
        int nChanged = 0;
        pType->OnEvent(nEvent, &map, object, cell, kX, kY, &nChanged);
        return nChanged;
    }

    // Runs an object command; the integer result, or -1 when the command gave none.
    int Command(CMapObjectType* pType, int nOpcode, int nArg = 0, int* pChanged = nullptr,
                const char* pTextArg = nullptr)
    {
        CScriptValue arg1(nArg);
        if (pTextArg)
            arg1.SetString(pTextArg);
        CScriptValue arg2(nArg);
        CScriptValue* pResult = nullptr;
        int nChanged = 0;
        pType->ScriptProperty(&map, object, kX, kY, nOpcode, &arg1, &arg2, nullptr, &pResult, &nChanged);
        if (pChanged)
            *pChanged = nChanged;
        const int nResult = pResult ? pResult->GetInt() : -1;
        delete pResult;
        return nResult;
    }

    // Destroyed after the game.
    CPalette blockPalette;
    CPalette overlayPalette;
    CGame game;
    ScreenDouble* screen = nullptr; // owned by the game
    PlayerDouble* player = nullptr; // owned by the game
    CMapArea map;
    CMapCell* cell = nullptr;
    CMapObject* object = nullptr;
};

} // namespace kind_testing

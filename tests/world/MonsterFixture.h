/*
 * Supplies the monster tests with a host that stands in for player, script host and screen, and
 * with a small game to run the rules in. The host answers queries from plain fields and keeps
 * requests as totals, counters or lists, so a test sets the answers, runs a rule and then reads
 * what was asked. The fixture's constructor prepares the game, one map and one base type; helpers
 * then add types, spells and effects. Nothing here connects m_host to the game, so a test passes
 * it to the rules itself.
 */
#pragma once
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/EffectList.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/SpellTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace monster_testing
{

// Records what the monster rules ask of the player, the script host and the main game screen, and
// answers as the test sets it.
class RecordingHost : public CMonsterRulesHost
{
public:
    struct Launch
    {
        int x, y, nDirection;
        const CFpsItem* pItem;
        const CPalette* pPalette;
    };
    struct Cast
    {
        int x, y, nDirection;
        const CSpell* pSpell;
        int nSkill;
    };

    int GetDamage() override { return m_nDamage; }
    // The mask keeps the index inside the two-entry array: hand 2 reads entry 0 and hand 3 reads
    // entry 1.
    const CItem* GetWeapon(int nHand) override { return m_pWeapons[nHand & 1]; }
    const char* GetSpellId() override { return m_pSpellId; }
    int GetSpellSkill() override { return m_nSpellSkill; }
    int GetPlayerRace() override { return m_nRace; }
    // Adds signed amounts to a total that starts at 0, so the field holds the net change and not a
    // player's hit points: -5 followed by 2 leaves -3.
    void ChangePlayerHp(int nAmount) override { m_nPlayerHp += nAmount; }
    void ChangePlayerMana(int nAmount) override { m_nPlayerMana += nAmount; }
    void ChangeCrime(int nAmount) override { m_nCrime += nAmount; }
    void ChangeFame(int nAmount) override { m_nFame += nAmount; }
    // Keeps just the latest type; a second call overwrites the first.
    void GiveCarriedItems(const CMonsterType* pType) override { m_pGivenItems = pType; }
    void TakeMonsterHit(CMapArea*, CMonsterInstance*) override { ++m_nMeleeHits; }
    // Null is recorded as an empty string, since a std::string must not be built from a null
    // pointer. The call still shows in the number of messages.
    void QueueMessage(const char* pText) override { m_messages.push_back(pText ? pText : ""); }
    void RebuildCreatures() override { ++m_nRebuilds; }
    void RefreshView() override { ++m_nRefreshes; }
    bool IsPlayerCast() override { return m_bPlayerCast; }
    int GetPartyX() override { return m_nPartyX; }
    int GetPartyY() override { return m_nPartyY; }
    int GetFacing() override { return m_nFacing; }
    int VolumeForDistance(int, int) override { return 10; }
    // Every monster gets the same state object, so a change made through one monster is seen
    // through the others.
    CCreatureState* GetCreatureState(const CMonsterInstance*) override { return &m_sprite; }
    void MarkPictureUsed(int nPicture) override { m_usedPictures.push_back(nPicture); }
    void QueueDeferredUse(CMapArea*, CMapObject*, CMonsterInstance*) override { ++m_nDeferredUses; }
    void QueueDetectMind(CMapArea*, CMonsterInstance*, int) override {}
    void TurnToFace(CMonsterInstance*) override { ++m_nTurns; }
    int TalkToMonster(CMapArea*, CMapObject*, CMonsterInstance*) override
    {
        ++m_nTalks;
        return 0;
    }
    // Looks at the turn record without using it up, so repeated calls give the same answer. The
    // monster is ignored, and the outputs stay untouched when there is no record.
    bool FindTurnRecord(const CMonsterInstance*, int& x, int& y, bool& bSidestep) override
    {
        if (!m_bHasTurn)
            return false;
        x = m_nTurnX;
        y = m_nTurnY;
        bSidestep = m_bSidestep;
        return true;
    }
    // Uses the record up: the flag is cleared, and a second call returns false until SetTurn is
    // called again. It reports the direction, where FindTurnRecord reports the sidestep.
    bool TakeTurnRecord(const CMonsterInstance*, int& x, int& y, int& nDirection, CMapArea*& pMap) override
    {
        if (!m_bHasTurn)
            return false;
        m_bHasTurn = false;
        x = m_nTurnX;
        y = m_nTurnY;
        nDirection = m_nTurnDirection;
        pMap = nullptr;
        return true;
    }
    void LaunchThrownItem(int x, int y, int nDirection, CMapArea*, CMonsterInstance*, const CFpsItem* pItem,
                          const CPalette* pPalette) override
    {
        // Stores the item and palette as bare pointers, so both must still exist when the test
        // looks at the launch.
        m_launches.push_back({x, y, nDirection, pItem, pPalette});
    }
    void CastMonsterSpell(int x, int y, int nDirection, CMonsterInstance*, const CSpell* pSpell,
                          int nSkill) override
    {
        m_casts.push_back({x, y, nDirection, pSpell, nSkill});
    }

    // Gives the monster a turn record at the cell.
    void SetTurn(int x, int y, int nDirection = 0, bool bSidestep = false)
    {
        // There is room for one record, so a second call replaces the first, and leaving out the
        // last arguments resets direction and sidestep.
        m_bHasTurn = true;
        m_nTurnX = x;
        m_nTurnY = y;
        m_nTurnDirection = nDirection;
        m_bSidestep = bSidestep;
    }

    // Answers to set before a rule runs. The host itself changes just the turn fields among them.
    int m_nDamage = 0;
    const CItem* m_pWeapons[2] = {};
    const char* m_pSpellId = nullptr;
    int m_nSpellSkill = 0;
    int m_nRace = 0;
    bool m_bPlayerCast = true;
    int m_nPartyX = 17;
    int m_nPartyY = 17;
    int m_nFacing = 0;
    bool m_bHasTurn = false;
    int m_nTurnX = 0;
    int m_nTurnY = 0;
    int m_nTurnDirection = 0;
    bool m_bSidestep = false;

    // Results to read afterwards. The host does not reset them, but googletest builds a new
    // fixture for each test, so they start from zero there.
    int m_nPlayerHp = 0;
    int m_nPlayerMana = 0;
    int m_nCrime = 0;
    int m_nFame = 0;
    const CMonsterType* m_pGivenItems = nullptr;
    int m_nMeleeHits = 0;
    int m_nRebuilds = 0;
    int m_nRefreshes = 0;
    int m_nDeferredUses = 0;
    int m_nTurns = 0;
    int m_nTalks = 0;
    std::vector<std::string> m_messages;
    std::vector<int> m_usedPictures;
    std::vector<Launch> m_launches;
    std::vector<Cast> m_casts;
    CCreatureState m_sprite;
};

// A game with a seeded generator, one map and the base type "test_beast" (7 slots with frame indexes 10
// to 16) of which monster types are made.
class MonsterTest : public testing::Test
{
protected:
    MonsterTest()
    {
        m_game.Init(kDeviceKindEditor);
        // The generator is reached through the game, so it is seeded after Init. The fixed seed
        // makes each run draw the same numbers.
        m_game.m_pRandom->Seed(1234);
        m_map.SetGame(&m_game);
        m_map.Create("test_map", "Map", false);
        m_pBase = AddBase("test_beast", 1, kMonsterFrameSlots);
    }

    CBaseMonsterType* AddBase(const char* pId, uint8_t nKind, int nSlots)
    {
        CBaseMonsterType* pBase = new CBaseMonsterType;
        pBase->GetId().SetName(pId);
        pBase->m_nKind = nKind;
        pBase->SetSlotCount(nSlots);
        for (int i = 0; i < nSlots; ++i)
        {
            const std::string picture = std::string(pId) + "_frame" + std::to_string(i);
            pBase->SetPictureSlot(i, picture.c_str());
            // The index tells the slot: frame 13 is slot 3. Bases made with different ids still
            // share these indexes.
            pBase->SetFrameIndex(i, static_cast<uint16_t>(10 + i));
        }
        m_game.m_MonsterTypeTable.AddBaseMonsterType(pBase);
        return pBase;
    }

    // A type of the base with the hit points and the given kind; every other stat 0.
    CMonsterType* AddType(const char* pId, int nHp, uint8_t nKind = 2, const char* pBaseId = "test_beast")
    {
        // The base is named by id and not looked up here, so a misspelt base id goes unnoticed at
        // this point.
        CMonsterType* pType = new CMonsterType;
        pType->GetId().SetName(pId);
        pType->SetBaseTypeId(pBaseId);
        pType->SetOwner(&m_game);
        pType->m_nStats[kStatHitPoints] = static_cast<uint16_t>(nHp);
        pType->m_nKind = nKind;
        m_game.m_MonsterTypeTable.AddMonsterType(pType);
        return pType;
    }

    static CEffect* MakeEffect(int nKind, int nMode, int nMagnitude = 0, int nDuration = 0,
                               const char* pArgument = nullptr, int nSubIndex = 0)
    {
        // The int parameters spare the callers casts but are narrowed here: a kind of 256 would
        // become 0. The caller holds the new effect until it hands it on, for example to AddSpell.
        CEffect* pEffect = new CEffect;
        pEffect->m_nKind = static_cast<uint8_t>(nKind);
        pEffect->m_nMode = static_cast<uint8_t>(nMode);
        pEffect->m_nMagnitudeBase = static_cast<int16_t>(nMagnitude);
        pEffect->m_nDurationBase = static_cast<int16_t>(nDuration);
        pEffect->m_nSubIndex = static_cast<uint8_t>(nSubIndex);
        pEffect->SetArgument(pArgument);
        return pEffect;
    }

    CSpell* AddSpell(const char* pId, uint8_t nTarget, std::initializer_list<CEffect*> effects)
    {
        CSpell* pSpell = new CSpell;
        pSpell->GetId().SetName(pId);
        pSpell->m_nTargetMode = nTarget;
        for (CEffect* pEffect : effects)
            pSpell->AddEffect(pEffect);
        m_game.m_spells.Add(pSpell);
        return pSpell;
    }

    // Declared before the map, so the map is destroyed first, while its game still exists.
    CGame m_game;
    CMapArea m_map;
    CBaseMonsterType* m_pBase = nullptr;
    RecordingHost m_host;
};

} // namespace monster_testing

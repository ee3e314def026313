/*
 * Builds a game with a known player and a screen that writes calls down instead of acting on them,
 * so tests of player rules can compare exact numbers. PlayerRulesTest puts a PlayerScreen into the
 * game and gives the player fixed attributes and skills. A test then fills the game's tables
 * through the Add helpers, seeds the generator if the rule draws random numbers, runs the rule,
 * and reads the outcome from the effect lists or the screen's vectors. Nothing here empties those
 * vectors, so a second step also sees the entries of the first.
 */
#pragma once
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/AbilityTable.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/SpellTable.h"
#include "tests/support/MainGameScreenDouble.h"
#include "tests/support/RecordingMainGameScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace player_rules_testing
{

// A main game screen that also records the displays and events that the player's rules ask for.
class PlayerScreen : public testing_support::RecordingMainGameScreen
{
public:
    void RefreshPlayerStatus(int, int) override { ++m_nStatusRefreshes; }
    void ShowPlayerHit(int nAmount, int nSide) override { m_hits.push_back({nAmount, nSide}); }
    void ShowPoisonLoss(int nAmount) override { m_poisonLosses.push_back(nAmount); }
    void ShowDiseaseLoss(int nAmount) override { m_diseaseLosses.push_back(nAmount); }
    const CFpsItem* FindShieldAnimation(int nSide) override
    {
        // The side is stored before the answer is given, so a test sees the lookup even while
        // m_pShieldAnimation is still null.
        m_shieldSides.push_back(nSide);
        return m_pShieldAnimation;
    }
    void CastSpellForPlayer(const CSpell* pSpell, int nSkill) override
    {
        m_casts.push_back({pSpell, nSkill});
    }
    void QueueEvent(int nKind, int nValue) override { m_events.push_back({nKind, nValue}); }

    // The texts the player showed through the script host.
    std::vector<std::string> Shown() const
    {
        // Copies the texts in the order they were appended and leaves m_appended as it is, so a
        // second call returns the earlier texts again.
        std::vector<std::string> texts;
        for (const Message& message : m_appended)
            texts.push_back(message.text);
        return texts;
    }

    const CFpsItem* m_pShieldAnimation = nullptr;
    int m_nStatusRefreshes = 0;
    std::vector<std::pair<int, int>> m_hits; // amount, side
    std::vector<int> m_poisonLosses;
    std::vector<int> m_diseaseLosses;
    std::vector<int> m_shieldSides;
    std::vector<std::pair<const CSpell*, int>> m_casts;
    std::vector<std::pair<int, int>> m_events; // kind, value
};

// A game whose main game screen records, with a living player of race 2 whose attributes are all 20
// (hp 80 of 80, mana 100 of 100) and whose skills are all 10.
class PlayerRulesTest : public testing::Test
{
protected:
    PlayerRulesTest()
    {
        m_game.Init(kDeviceKindEditor);
        m_pScreen = new PlayerScreen;
        testing_support::ReplaceMainGameScreen(m_game, m_pScreen);
        m_game.m_ScriptHost.ResetContext(kScriptModeMainGame);
        CPlayer& player = Player();
        player.Init(&m_game);
        player.m_nRace = 2;
        // Both loops start at 1 because index 0 stands for no attribute and no skill.
        for (int i = 1; i < kPlayerAttributeSlots; ++i)
            player.m_attributeBase[i] = 20;
        for (int i = 1; i < kPlayerSkillSlots; ++i)
            player.m_skillBase[i] = 10;
        // Endurance 20 allows 4 * 20 = 80 hp and intelligence 20 allows 5 * 20 = 100 mana, so the
        // player starts exactly full.
        player.m_nHp = 80;
        player.m_nMana = 100;
    }

    CPlayer& Player() { return *m_game.GetPlayer(); }

    // Seeds the game's generator with the first seed for which the draws of the test give what it wants;
    // the test replays on a generator exactly the draws that the operation makes.
    void SeedFor(const std::function<bool(CRandom&)>& wanted)
    {
        // The callback must make the same draws, in the same order and ranges, as the operation
        // under test. Nothing may draw from the game's generator between this call and the
        // operation, or the sequence shifts.
        for (uint32_t nSeed = 1; nSeed < 100000; ++nSeed)
        {
            // A fresh generator for each seed keeps the trial draws away from m_pRandom, which is
            // seeded on a match only and then still stands before its first draw.
            CRandom random;
            random.Seed(nSeed);
            if (wanted(random))
            {
                m_game.m_pRandom->Seed(nSeed);
                return;
            }
        }
        // FAIL leaves this function only; the test itself runs on unless it checks for a fatal
        // failure.
        FAIL() << "no seed gives the draws";
    }

    static CEffect* MakeEffect(int nKind, int nMode, int nMagnitude, int nDuration = 0, int nSubIndex = 0,
                               const char* pArgument = nullptr)
    {
        // The casts below narrow silently: kind, mode and sub index keep 8 bits, so 256 would
        // become 0, and magnitude and duration keep 16 signed bits. The caller gets a bare pointer
        // and has to pass it on or free it.
        CEffect* pEffect = new CEffect;
        pEffect->m_nKind = static_cast<uint8_t>(nKind);
        pEffect->m_nMode = static_cast<uint8_t>(nMode);
        pEffect->m_nMagnitudeBase = static_cast<int16_t>(nMagnitude);
        pEffect->m_nDurationBase = static_cast<int16_t>(nDuration);
        pEffect->m_nSubIndex = static_cast<uint8_t>(nSubIndex);
        pEffect->SetArgument(pArgument);
        return pEffect;
    }

    // An item type of the game's table with the effects (none: no effect list).
    CItemType* AddItemType(const char* pId, const char* pName, int nCategory, int nSubtype,
                           std::initializer_list<CEffect*> effects = {})
    {
        CItemType* pType = new CItemType;
        pType->GetId().SetName(pId);
        pType->SetName(pName);
        pType->SetOwner(&m_game);
        pType->m_nCategory = static_cast<uint8_t>(nCategory);
        pType->m_nSubtype = static_cast<uint8_t>(nSubtype);
        if (effects.size() > 0)
        {
            pType->m_pEffects = new CEffectList;
            for (CEffect* pEffect : effects)
                pType->m_pEffects->Add(pEffect);
        }
        m_game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }

    // A stack of the type in the backpack, worn in the slot unless it is 0.
    CItem* AddStack(CItemType* pType, int nSlot = 0, int nCondition = 1000)
    {
        CItem* pStack = new CItem;
        pStack->m_pType = pType;
        pStack->m_nCondition = static_cast<uint16_t>(nCondition);
        Player().m_backpack.AddItem(pStack);
        // The slot gets the same pointer as the backpack, not a second item, so a worn stack is
        // still among the carried ones.
        if (nSlot)
            Player().m_pEquipment[nSlot] = pStack;
        return pStack;
    }

    CSpell* AddSpell(const char* pId, int nSchool, std::initializer_list<CEffect*> effects)
    {
        CSpell* pSpell = new CSpell;
        pSpell->GetId().SetName(pId);
        pSpell->m_nSchool = static_cast<uint8_t>(nSchool);
        for (CEffect* pEffect : effects)
            pSpell->AddEffect(pEffect);
        m_game.m_spells.Add(pSpell);
        return pSpell;
    }

    CDisease* AddDiseaseRecord(const char* pId, const char* pName, std::initializer_list<CEffect*> effects)
    {
        CDisease* pDisease = new CDisease;
        pDisease->GetId().SetName(pId);
        pDisease->SetName(pName);
        for (CEffect* pEffect : effects)
            pDisease->AddEffect(pEffect);
        m_game.m_diseases.Add(pDisease);
        return pDisease;
    }

    CAbility* AddAbilityRecord(const char* pId, const char* pName, std::initializer_list<CEffect*> effects)
    {
        CAbility* pAbility = new CAbility;
        pAbility->GetId().SetName(pId);
        pAbility->SetName(pName);
        for (CEffect* pEffect : effects)
            pAbility->AddEffect(pEffect);
        m_game.m_abilities.Add(pAbility);
        return pAbility;
    }

    int Count(int nList) { return Player().GetEffectList(nList)->GetCount(); }
    CPlayerEffect* Entry(int nList, int i = 0) { return Player().GetEffectList(nList)->GetAt(i); }
    int Sum(int nList, int nKey = 0, const char* pText = nullptr)
    {
        return Player().GetEffectSum(nList, nKey, pText, nullptr);
    }

    CGame m_game;
    // Kept to read the records back; this fixture does not delete it.
    PlayerScreen* m_pScreen = nullptr;
};

} // namespace player_rules_testing

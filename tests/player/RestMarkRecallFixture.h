#pragma once
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/MarkRecallForm.h"
#include "engine/screens/player/NpcServicesScreen.h"
#include "engine/screens/player/RestForm.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "tests/screens/WindowFixture.h"
#include "tests/support/FontFixtures.h"
#include "tests/support/InterfaceDataFixtures.h"
#include "tests/support/LayoutFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rest_testing
{

// The rest form on a clock that the test sets, with its sounds recorded.
class ClockedRestForm : public CRestForm
{
public:
    uint32_t nNow = 50000;
    std::vector<std::string> sounds; // "loop <id> <volume>" and "stop"

protected:
    uint32_t GetNow() const override { return nNow; }
    void PlayLoop(const char* pSoundId, int nVolume) override
    {
        sounds.push_back("loop " + std::string(pSoundId) + " " + std::to_string(nVolume));
    }
    void StopSounds() override { sounds.push_back("stop"); }
};

// A play screen that keeps its messages' texts and whose weather leaves the rain level the test asks for.
class RecordingPlayScreen : public CMainGameScreen
{
public:
    void QueueMessage(const char* pText, int, const char*) override
    {
        messages.push_back(pText ? pText : "");
    }
    void UpdateWeather(int) override { m_nWeatherRain = nRainAfter; }

    std::vector<std::string> messages;
    int nRainAfter = 0;
};

// Writes the interface database (every record the game's start reads, with the fire frames the test
// names) before the game of the fixture starts.
struct InterfaceDatabase
{
    explicit InterfaceDatabase(const std::vector<uint16_t>& fireRecords)
    {
        std::vector<testing_support::PdbRecordBytes> records = testing_support::CompleteInterfaceRecords();
        for (uint16_t nRecord : fireRecords)
            records.push_back({nRecord, testing_support::MakeMarkedPicture(nRecord)});
        ok = testing_support::WriteInterfaceDatabase(records);
    }
    bool ok = false;
};

// Form 1, the rest form, and form 22, the mark and recall form, laid out for the desktop kind; the list of
// form 22 is 40 pixels high.
inline std::vector<testing_support::FormEntrySpec> RestAndMarkRecallLayout()
{
    using testing_support::LayoutItemSpec;
    const std::vector<LayoutItemSpec> rest = {
        {19, 0, 0, 240, 160}, {6, 8, 8, 224, 144},  {2, 10, 10, 220, 16},  {1, 80, 30, 80, 60},
        {3, 60, 94, 40, 16},  {4, 104, 94, 60, 16}, {7, 10, 112, 220, 30}, {5, 100, 142, 40, 14}};
    const std::vector<LayoutItemSpec> markRecall = {
        {19, 0, 0, 200, 120},   {16, 4, 4, 192, 16},   {233, 4, 24, 160, 40}, {234, 170, 24, 20, 16},
        {235, 170, 48, 20, 16}, {231, 20, 96, 60, 16}, {232, 120, 96, 60, 16}};
    return {{kLayoutFormRest, {{4, 240, 160, rest}}},
            {kLayoutFormMarkRecall, {{4, 200, 120, markRecall}}},
            testing_support::PlainForm(kLayoutFormNpcServices)};
}

// A started game over the interface database with four of the eight fire frames, the world "test" with
// the dungeon map "test_hall", and a recording play screen (not the game's own) attached to the game with
// the party at (10, 20) facing north. The player's attributes are 50 and hit points and mana 10 and 20.
class RestMarkRecallFixture : public testing::Test
{
protected:
    RestMarkRecallFixture()
    {
        testing_support::SetLayoutRecord(f.game,
                                         testing_support::MakeLayoutRecord(RestAndMarkRecallLayout()));
        hall = f.AddMap("test_hall", false);
        screen.Attach(&f.game);
        f.Enter(screen, hall, 10, 20);
        player = f.game.GetPlayer();
        for (int nAttribute = 1; nAttribute < kPlayerAttributeSlots; ++nAttribute)
            player->m_attributeBase[nAttribute] = 50;
        player->m_nHp = 10;
        player->m_nMana = 20;
    }

    // A food (subtype 1) or water (2) stack in the backpack.
    void Carry(const char* pTypeId, uint8_t nSubtype)
    {
        CItemType* pType = new CItemType;
        pType->GetId().SetName(pTypeId);
        pType->SetOwner(&f.game);
        pType->m_nCategory = kComestibleCategory;
        pType->m_nSubtype = nSubtype;
        f.game.m_ItemTypeTable.AddItemType(pType);
        CItem* pItem = new CItem;
        pItem->m_pType = pType;
        player->m_backpack.AddItem(pItem);
    }

    static constexpr uint8_t kComestibleCategory = 14;
    static constexpr uint8_t kFood = 1;
    static constexpr uint8_t kWater = 2;

    InterfaceDatabase database{{3062, 3063, 3065, 3069}};
    window_testing::WindowFixture f;
    RecordingPlayScreen screen;
    CMapArea* hall = nullptr;
    CPlayer* player = nullptr;
};

} // namespace rest_testing

#pragma once
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/front/NewPlayerScreen.h"
#include "tests/screens/WindowFixture.h"
#include "tests/support/FontFixtures.h"
#include "tests/support/FormTestHelpers.h"
#include "tests/support/InterfaceDataFixtures.h"
#include "tests/support/LayoutFixtures.h"

#include <algorithm>
#include <string>
#include <vector>

namespace new_player_testing
{

// The interface database with every slot picture and the five race portraits 3070..3074; a marked
// picture's width is its record less 3000.
inline bool WriteDatabaseWithPortraits()
{
    std::vector<testing_support::PdbRecordBytes> records = testing_support::CompleteInterfaceRecords();
    for (uint16_t nRecord = 3070; nRecord <= 3074; ++nRecord)
        records.push_back({nRecord, testing_support::MakeMarkedPicture(nRecord)});
    std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return testing_support::WriteInterfaceDatabase(records);
}

// Layouts for kind 4 of the new player screen (16), the race (18), class (9) and skill (10) forms, the
// keyboard (17) and the progress display (3).
inline std::vector<uint8_t> NewPlayerLayouts()
{
    using testing_support::LayoutItemSpec;
    std::vector<LayoutItemSpec> screen = {
        {19, 0, 0, 240, 320},    {551, 0, 0, 240, 20},   {552, 0, 20, 240, 100},  {560, 0, 120, 240, 60},
        {561, 0, 180, 240, 80},  {553, 0, 260, 240, 60}, {16, 0, 2, 240, 16},     {139, 2, 24, 50, 12},
        {155, 56, 24, 100, 12},  {140, 58, 24, 96, 12},  {141, 160, 24, 60, 12},  {145, 2, 40, 50, 12},
        {146, 56, 40, 60, 12},   {147, 120, 40, 60, 12}, {142, 2, 56, 50, 12},    {143, 56, 56, 100, 12},
        {144, 160, 56, 60, 12},  {148, 2, 72, 50, 12},   {149, 80, 72, 40, 40},   {153, 56, 84, 12, 12},
        {154, 130, 84, 12, 12},  {150, 2, 120, 50, 12},  {152, 56, 120, 120, 12}, {151, 180, 120, 50, 12},
        {156, 56, 136, 180, 12}, {25, 20, 290, 40, 20},  {26, 180, 300, 40, 20}};
    for (uint16_t i = 0; i < 6; ++i)
        screen.push_back({static_cast<uint16_t>(57 + i), 56, static_cast<uint16_t>(152 + 20 * i), 180, 16});

    std::vector<LayoutItemSpec> race = {
        {19, 0, 0, 220, 200},     {16, 4, 2, 200, 16},    {205, 0, 20, 100, 150},  {201, 4, 20, 90, 100},
        {200, 6, 22, 86, 96},     {202, 100, 20, 60, 60}, {203, 100, 84, 116, 30}, {204, 100, 118, 116, 30},
        {206, 100, 150, 116, 30}, {25, 20, 180, 30, 16},  {26, 160, 180, 30, 16}};
    std::vector<LayoutItemSpec> cls = {{19, 0, 0, 220, 200},  {16, 4, 2, 200, 16},   {55, 0, 20, 100, 150},
                                       {54, 4, 20, 90, 100},  {53, 6, 22, 86, 96},   {56, 100, 20, 116, 14},
                                       {25, 20, 180, 30, 16}, {26, 160, 180, 30, 16}};
    for (uint16_t i = 0; i < 6; ++i)
        cls.push_back({static_cast<uint16_t>(57 + i), 100, static_cast<uint16_t>(40 + 16 * i), 116, 14});

    std::vector<LayoutItemSpec> skill = {{19, 0, 0, 240, 300},  {16, 4, 2, 200, 16},   {83, 0, 20, 240, 210},
                                         {85, 4, 232, 200, 14}, {84, 4, 248, 230, 30}, {25, 20, 282, 30, 16},
                                         {26, 180, 282, 30, 16}};
    for (uint16_t s = 0; s < 20; ++s)
        skill.push_back({static_cast<uint16_t>(63 + s), static_cast<uint16_t>(4 + 118 * (s % 2)),
                         static_cast<uint16_t>(22 + 20 * (s / 2)), 114, 18});

    std::vector<LayoutItemSpec> keyboard = {{19, 0, 0, 240, 160},
                                            {40, 10, 10, 220, 16},
                                            {199, 8, 8, 224, 20},
                                            {25, 20, 130, 30, 16},
                                            {26, 180, 130, 30, 16}};
    std::vector<LayoutItemSpec> progress = {{12, 20, 100, 200, 40}};

    return testing_support::MakeLayoutRecord({{16, {{4, 240, 320, screen}}},
                                              {18, {{4, 220, 200, race}}},
                                              {9, {{4, 220, 200, cls}}},
                                              {10, {{4, 240, 300, skill}}},
                                              {17, {{4, 240, 160, keyboard}}},
                                              {3, {{4, 240, 320, progress}}}});
}

// A started game on one room with the interface database and the layouts above; screen 10 is the game's.
struct NewPlayerFixture
{
    NewPlayerFixture()
    {
        testing_support::SetLayoutRecord(f.game, NewPlayerLayouts());
        f.Enter(f.AddMap("test_room", false));
        screen = dynamic_cast<CNewPlayerScreen*>(f.game.GetScreen(kScreenNewPlayer));
    }
    NewPlayerFixture(const NewPlayerFixture&) = delete;
    NewPlayerFixture& operator=(const NewPlayerFixture&) = delete;

    // Switches the game to screen 10, as the scene screen does.
    void Open() { f.game.SwitchScreen(kScreenNewPlayer); }
    // The command to the current screen; a screen id it returns is switched to, as the game does.
    int Command(uint16_t nCommand)
    {
        const int nId = f.game.m_pCurrentScreen ? f.game.m_pCurrentScreen->OnCommand(nCommand) : 0;
        if (nId)
            f.game.SwitchScreen(static_cast<uint32_t>(nId));
        return nId;
    }
    CGame& Game() { return f.game; }
    // The full names of the six primary skills, joined by ", ".
    std::string SkillNames() const
    {
        std::string text;
        for (int i = 0; i < kPrimarySkillCount; ++i)
        {
            const char* pName = f.game.m_skills.GetName(screen->m_primarySkills[i]);
            text += (i ? ", " : "") + std::string(pName ? pName : "?");
        }
        return text;
    }

    bool bDatabase = WriteDatabaseWithPortraits();
    window_testing::WindowFixture f;
    CNewPlayerScreen* screen = nullptr;
};

// A parent form that records the commands its modal child passes up.
using RecordingParent = testing_support::CommandRecordingParent<uint16_t>;

} // namespace new_player_testing

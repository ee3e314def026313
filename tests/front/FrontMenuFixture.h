#pragma once
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/front/NewPlayerScreen.h"
#include "engine/screens/front/SettingsScreen.h"
#include "engine/screens/front/WorldsScreen.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/ui/TextBox.h"
#include "tests/support/FontFixtures.h"
#include "tests/support/FormTestHelpers.h"
#include "tests/support/InterfaceDataFixtures.h"
#include "tests/support/LayoutFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace front_testing
{

// Rectangles of the main menu (form 3), the load and save screen (form 11) and the death screen (form 13);
// the new player, settings and worlds screens that the menu leads to, without items.
// A picture button is as large as its first picture (a marked picture: record - 3000 wide, one pixel high),
// so the load and save buttons lie in rows of their own.
inline std::vector<testing_support::FormEntrySpec> MenuLayouts()
{
    using testing_support::FormEntrySpec;
    return {
        FormEntrySpec{3,
                      {{4,
                        480,
                        320,
                        {{10, 0, 0, 60, 60},
                         {13, 420, 0, 60, 60},
                         {14, 0, 260, 60, 60},
                         {11, 420, 260, 60, 60},
                         {12, 100, 60, 280, 240},
                         {15, 380, 300, 90, 16}}}}},
        FormEntrySpec{11,
                      {{4,
                        480,
                        320,
                        {{19, 0, 0, 480, 320},
                         {16, 10, 5, 300, 20},
                         {96, 10, 30, 220, 120},
                         {86, 15, 35, 80, 50},
                         {87, 100, 35, 120, 50},
                         {97, 250, 30, 220, 120},
                         {88, 255, 35, 80, 50},
                         {89, 340, 35, 120, 50},
                         {98, 10, 160, 220, 120},
                         {90, 15, 165, 80, 50},
                         {91, 100, 165, 120, 50},
                         {99, 250, 160, 220, 120},
                         {92, 255, 165, 80, 50},
                         {93, 340, 165, 120, 50},
                         {94, 10, 290, 20, 1},
                         {95, 10, 300, 20, 1},
                         {26, 10, 310, 20, 1}}}}},
        FormEntrySpec{13,
                      {{4,
                        480,
                        320,
                        {{562, 0, 0, 160, 200},
                         {107, 160, 0, 160, 200},
                         {563, 320, 0, 160, 200},
                         {40, 20, 210, 440, 60},
                         {25, 220, 280, 40, 30}}}}},
        testing_support::PlainForm(kLayoutFormNewPlayer),
        testing_support::PlainForm(kLayoutFormSettings),
        testing_support::PlainForm(kLayoutFormWorlds),
    };
}

// A started game on an interface database of its own: the complete start-up records, the pictures that
// the death screen and the main menu load themselves, and the layouts above.
class FrontMenuFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<testing_support::PdbRecordBytes> records = testing_support::CompleteInterfaceRecords();
        for (uint16_t nRecord : {3518, 3519, 3520, 3080, 3081, 3082, 3083})
            records.push_back({nRecord, testing_support::MakeMarkedPicture(nRecord)});
        ASSERT_TRUE(testing_support::WriteInterfaceDatabase(records));
        m_game.Init(0);
        testing_support::SetLayoutRecord(m_game, testing_support::MakeLayoutRecord(MenuLayouts()));
    }

    // A tap: pen down and up at one point; the result of the release.
    static int Tap(CGameForm& form, int x, int y)
    {
        form.OnPen(x, y, 1, 0);
        return form.OnPen(x, y, 0, 0);
    }

    CGame m_game;
};

} // namespace front_testing

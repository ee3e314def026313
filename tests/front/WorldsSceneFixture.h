#pragma once
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/GameWidget.h"
#include "engine/ui/TextBox.h"
#include "tests/support/CataloguePictures.h"
#include "tests/support/FontFixtures.h"
#include "tests/support/FormTestHelpers.h"
#include "tests/support/InterfaceDataFixtures.h"
#include "tests/support/LayoutFixtures.h"
#include "tests/support/PdbFixtures.h"
#include "tests/support/TestFolders.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace front_testing
{

// A game started on a complete interface database of the data folder, with the layout forms given.
struct StartedGame
{
    explicit StartedGame(const std::vector<testing_support::FormEntrySpec>& forms)
    {
        EXPECT_TRUE(testing_support::WriteInterfaceDatabase(testing_support::CompleteInterfaceRecords()));
        game.Init(kDeviceKindEditor);
        testing_support::SetLayoutRecord(game, testing_support::MakeLayoutRecord(forms));
    }

    CGame game;
};

// 10 x 10 catalogue pictures in place of the {normal, pressed} interface pictures of the records, so that
// picture buttons get a size that takes the pen; the game's own pictures go back at the end.
class ButtonPictures
{
public:
    ButtonPictures(CGame& game, std::initializer_list<int> records)
        : m_game(game), m_saved(testing_support::PutButtonPictures(game, records))
    {
    }
    ~ButtonPictures()
    {
        for (const auto& [nSlot, pPicture] : m_saved)
            m_game.m_apUiPictures[nSlot] = pPicture;
    }
    ButtonPictures(const ButtonPictures&) = delete;
    ButtonPictures& operator=(const ButtonPictures&) = delete;

private:
    CGame& m_game;
    std::map<int, CPicture*> m_saved;
};

// Presses and releases the pen in the middle of the widget: the answer of the press, else of the release.
inline int Tap(CGameForm& form, const CGameWidget& widget)
{
    return testing_support::TapAnswer(form, widget);
}

// A world database "<file>.pdb" of the data folder holding only its header record.
inline void WriteWorldDatabase(const char* pFile, const char* pName, const char* pId, uint8_t nDemo)
{
    std::vector<uint8_t> header{0, 0, 0, 0, 158, 'I', 17, 124, 1, 5};
    for (const char* pText : {pName, pId, "file"})
        header.insert(header.end(), pText, pText + std::string(pText).size() + 1);
    header.push_back(1);
    header.push_back(nDemo);
    if (header.size() % 2)
        header.push_back(0);
    header.insert(header.end(), {0, 0, 0, 0, 0});
    const std::vector<uint8_t> file = testing_support::MakePdbBytes("VrLW", "VrLm", {{3999, header}});
    ASSERT_TRUE(
        testing_support::WriteFileBytes(testing_support::DataPath(std::string(pFile) + ".pdb"), file));
}

} // namespace front_testing

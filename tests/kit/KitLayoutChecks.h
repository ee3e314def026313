#pragma once
#include "tools/kit/Kit.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/InterfacePictureMap.h"
#include "engine/imaging/Picture.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/ui/LayoutTable.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/ListSelectionForm.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kit_testing
{

constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 320;
// The play view that the popups are centred on or stand in.
constexpr int kMainViewWidth = 380;

// Runs the kit generator with the arguments; its exit status, or -1 when it did not exit.
inline int RunKit(const std::string& arguments)
{
    const std::string command = std::string(VELMORAN_KIT_PROGRAM) + " " + arguments + " 2>/dev/null";
    const int nStatus = std::system(command.c_str());
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

// The folder the kit generator wrote into once for this test process (removed when the process ends);
// empty when it failed.
inline const std::string& GeneratedKitFolder()
{
    struct Generated
    {
        Generated()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "velmoran-kit-XXXXXX").string();
            if (mkdtemp(pattern.data()) && RunKit(pattern) == 0)
                folder = pattern;
            else if (!pattern.empty())
                std::filesystem::remove_all(pattern);
        }
        ~Generated()
        {
            std::error_code ignored;
            if (!folder.empty())
                std::filesystem::remove_all(folder, ignored);
        }
        std::string folder;
    };
    static const Generated generated;
    return generated.folder;
}

// Copies the kit, generated once per test process, into the test's data folder.
inline void InstallGeneratedKit()
{
    const std::string& source = GeneratedKitFolder();
    ASSERT_FALSE(source.empty()) << "the kit generator failed";
    std::error_code error;
    std::filesystem::copy(source, testing_support::DataFolder(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          error);
    ASSERT_FALSE(error) << error.message();
}

// Loads the kit's worlds of the test's data folder into the game and puts the party in the demo keep's room
// A at (12, 12), facing north, with its view drawn. Call it through ASSERT_NO_FATAL_FAILURE.
inline void EnterDemoKeep(CGame& game)
{
    ASSERT_TRUE(kit::LoadWorlds(game, testing_support::DataFolder()));
    CMainGameScreen* pScreen = game.GetMainGameScreen();
    ASSERT_NE(pScreen, nullptr);
    CMapArea* pMap = game.m_pCurrentWorld->FindMap("demo_keep");
    ASSERT_NE(pMap, nullptr);
    pScreen->Reset();
    game.m_pCurrentWorld->SetCurrentMap(pMap);
    pScreen->m_playerX = 12;
    pScreen->m_playerY = 12;
    pScreen->m_facing = 0;
    pScreen->LoadWindow();
    pScreen->RenderView();
}

// Sets the list selection form up with twelve rows, more than it shows at once; the list lives in the form.
inline void SetupListOfTwelve(CListSelectForm& form, CGameListBox& list)
{
    list.Attach(&form);
    list.SetFont(1, 0x161616, 0x94D6E7, nullptr);
    for (int i = 0; i < 12; ++i)
        list.AddItem(("key" + std::to_string(i)).c_str(), ("Row " + std::to_string(i)).c_str(), 0);
    list.SetRect(0, 0, 160, 8 * 19);
    list.UpdateLayout(0);
    form.Setup(&list, "Take which?");
}

inline bool Overlap(const CLayoutItem& a, const CLayoutItem& b)
{
    return a.m_nX < b.m_nX + b.m_nWidth && b.m_nX < a.m_nX + a.m_nWidth && a.m_nY < b.m_nY + b.m_nHeight &&
           b.m_nY < a.m_nY + a.m_nHeight;
}

inline std::vector<int> Range(int nFirst, int nLast)
{
    std::vector<int> keys;
    for (int n = nFirst; n <= nLast; ++n)
        keys.push_back(n);
    return keys;
}

inline std::vector<int> Join(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A layout form of the kit and what it places.
struct FormCase
{
    const char* pName;
    int nFormId;
    int nMaxWidth;
    int nMaxHeight;
    // Every key the form places.
    std::vector<int> keys;
    // Frames, panels and texts shown over other places; the rest lie apart.
    std::vector<int> containers;
    // Widgets shown one at a time in a shared place.
    std::vector<std::pair<int, int>> sharing = {};
};

// Places of a form held by a frame of it.
struct FramedCase
{
    int nFormId, nFrame;
    std::vector<int> keys;
};

// Interface pictures drawn in a place of a form.
struct PictureCase
{
    int nFormId, nKey;
    std::vector<uint16_t> records;
};

// The kit generated into the test's data folder and a game initialised over it for the kit's layout kind.
class KitLayoutTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InstallGeneratedKit());
        ASSERT_TRUE(m_game.Init(kit::kLayoutDeviceKind)) << m_game.GetInitError();
    }

    CLayoutItem Item(int nFormId, int nKey) const
    {
        const CLayoutItem* pItem = m_game.FindLayoutItem(nFormId, nKey);
        return pItem ? *pItem : CLayoutItem{0, 0, 0, 0, 0};
    }

    // The picture of an interface record as the game loads it: through its slot, else from the database;
    // {-1, -1} when there is none.
    std::pair<int, int> PictureSize(uint16_t nRecord)
    {
        for (const InterfacePictureRun& run : kInterfacePictureRuns)
        {
            if (nRecord >= run.nFirstRecord && nRecord <= run.nFirstRecord + run.nLastSlot - run.nFirstSlot)
            {
                const CPicture* pPicture = m_game.m_apUiPictures[run.nFirstSlot + nRecord - run.nFirstRecord];
                return pPicture ? std::pair{pPicture->GetWidth(), pPicture->GetHeight()} : std::pair{-1, -1};
            }
        }
        CPicture picture;
        if (!picture.LoadFromDatabase(&m_game.m_InterfaceDb, nRecord))
            return {-1, -1};
        return {picture.GetWidth(), picture.GetHeight()};
    }

    // Each form fits its bounds and places every key inside itself; places other than containers lie
    // apart unless they share a place, and sharing places stand at the same spot.
    void ExpectFormsPlaceEveryKeyInsideThemAndApart(const std::vector<FormCase>& cases)
    {
        for (const FormCase& c : cases)
        {
            int nWidth = 0;
            int nHeight = 0;
            m_game.GetFormSize(c.nFormId, nWidth, nHeight);
            EXPECT_GT(nWidth, 0) << c.pName;
            EXPECT_LE(nWidth, c.nMaxWidth) << c.pName;
            EXPECT_LE(nHeight, c.nMaxHeight) << c.pName;
            std::vector<CLayoutItem> places;
            for (int nKey : c.keys)
            {
                const CLayoutItem* pItem = m_game.FindLayoutItem(c.nFormId, nKey);
                ASSERT_NE(pItem, nullptr) << c.pName << " key " << nKey;
                EXPECT_GT(pItem->m_nWidth, 0) << c.pName << " key " << nKey;
                EXPECT_GT(pItem->m_nHeight, 0) << c.pName << " key " << nKey;
                EXPECT_LE(pItem->m_nX + pItem->m_nWidth, nWidth) << c.pName << " key " << nKey;
                EXPECT_LE(pItem->m_nY + pItem->m_nHeight, nHeight) << c.pName << " key " << nKey;
                bool bContainer = false;
                for (int nContainer : c.containers)
                    bContainer |= nContainer == nKey;
                if (!bContainer)
                    places.push_back(*pItem);
            }
            auto shares = [&](int a, int b)
            {
                for (const auto& [x, y] : c.sharing)
                {
                    if ((x == a && y == b) || (x == b && y == a))
                        return true;
                }
                return false;
            };
            for (size_t i = 0; i < places.size(); ++i)
            {
                for (size_t j = i + 1; j < places.size(); ++j)
                {
                    if (!shares(places[i].m_nKey, places[j].m_nKey))
                    {
                        EXPECT_FALSE(Overlap(places[i], places[j]))
                            << c.pName << ": keys " << places[i].m_nKey << " and " << places[j].m_nKey;
                    }
                }
            }
            for (const auto& [a, b] : c.sharing)
            {
                const CLayoutItem first = Item(c.nFormId, a);
                const CLayoutItem second = Item(c.nFormId, b);
                EXPECT_EQ(first.m_nX, second.m_nX) << c.pName << " keys " << a << ", " << b;
                EXPECT_EQ(first.m_nY, second.m_nY) << c.pName << " keys " << a << ", " << b;
            }
        }
    }

    // Places held by a frame lie inside it.
    void ExpectFramedPlacesInside(const std::vector<FramedCase>& cases) const
    {
        for (const FramedCase& c : cases)
        {
            const CLayoutItem frame = Item(c.nFormId, c.nFrame);
            for (int nKey : c.keys)
            {
                const CLayoutItem place = Item(c.nFormId, nKey);
                EXPECT_GE(place.m_nX, frame.m_nX) << "form " << c.nFormId << " key " << nKey;
                EXPECT_GE(place.m_nY, frame.m_nY) << "form " << c.nFormId << " key " << nKey;
                EXPECT_LE(place.m_nX + place.m_nWidth, frame.m_nX + frame.m_nWidth)
                    << "form " << c.nFormId << " key " << nKey;
                EXPECT_LE(place.m_nY + place.m_nHeight, frame.m_nY + frame.m_nHeight)
                    << "form " << c.nFormId << " key " << nKey;
            }
        }
    }

    // The pictures of the records have the size of the place they are drawn in.
    void ExpectPicturesFillPlaces(const std::vector<PictureCase>& cases)
    {
        for (const PictureCase& c : cases)
        {
            const CLayoutItem place = Item(c.nFormId, c.nKey);
            for (uint16_t nRecord : c.records)
            {
                const auto [nWidth, nHeight] = PictureSize(nRecord);
                EXPECT_EQ(nWidth, place.m_nWidth) << "record " << nRecord << " form " << c.nFormId;
                EXPECT_EQ(nHeight, place.m_nHeight) << "record " << nRecord << " form " << c.nFormId;
            }
        }
    }

    CGame m_game;
};

} // namespace kit_testing

// The inn's rest through the NPC services screen of the game: the room is rented, the rest form shows the
// night with the innkeeper, and its Ok ends the rest with the interior's music chosen again.
#include "RestMarkRecallFixture.h"

#include "engine/imaging/Surface.h"
#include "engine/screens/player/NpcServicesScreen.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/world/InteriorPictureTable.h"
#include "engine/world/NpcTypeTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using rest_testing::RestMarkRecallFixture;

namespace
{

// The game's play screen with the music it starts recorded; every music plays on channel 3.
class MusicScreen : public CMainGameScreen
{
public:
    int PlayScreenMusic(const char* pName) override
    {
        music.emplace_back(pName ? pName : "");
        return 3;
    }
    std::vector<std::string> music;
};

class RestAtTheInn : public RestMarkRecallFixture
{
protected:
    RestAtTheInn()
    {
        CMainGameScreen* pOld = f.game.m_pMainGameScreen;
        main = new MusicScreen;
        f.game.m_pMainGameScreen = main;
        delete pOld;
        main->Attach(&f.game);
        // The renderer draws into the view of the play screen that the game has now.
        if (f.game.m_pSurface)
            f.game.m_pSurface->BindRenderer();
        f.Enter(*main, hall, 10, 20);

        auto* pInterior = new CInteriorPicture;
        pInterior->GetId().SetName("test_inn");
        pInterior->SetMusic("bmus_inn");
        f.game.m_interiorPictures.Add(pInterior);
        npc.m_pName = strdup("Mira");
        npc.m_pInteriorId = strdup("test_inn");
        npc.m_nServices = kNpcServiceSleep;

        inn = f.game.m_pNpcServicesScreen;
        f.game.m_pCurrentScreen = inn;
    }
    ~RestAtTheInn() override
    {
        inn->Close();
        f.game.m_pCurrentScreen = nullptr;
    }

    MusicScreen* main = nullptr; // owned by the game
    CNpcServicesScreen* inn = nullptr;
    CNpcType npc;
};

} // namespace

TEST_F(RestAtTheInn, RentingARoomShowsTheNightWithTheInnkeeperAndOkEndsItWithTheInteriorsMusic)
{
    ASSERT_NE(inn, nullptr);
    player->m_nGold = 80;
    player->m_nPoisoned = 1;
    inn->Open(1, &npc, nullptr, 0);
    ASSERT_EQ(main->music, std::vector<std::string>{"bmus_inn"});
    const uint32_t nMinutes = main->GetMinutes();
    const auto nPrice = static_cast<uint32_t>(inn->GetRoomPrice());
    ASSERT_LE(nPrice, 80u);

    inn->OnCommand(kNpcCommandSleep);
    inn->OnCommand(kMessageYes);
    CRestForm& form = inn->m_restForm;
    EXPECT_EQ(inn->m_nModalState, kNpcModalRest);
    EXPECT_EQ(inn->m_pModal, &form);
    EXPECT_EQ(form.m_pParent, inn);
    EXPECT_EQ(form.m_pNpcType, &npc);
    EXPECT_EQ(form.m_nHours, 1);
    EXPECT_EQ(player->m_nGold, 80u - nPrice);
    EXPECT_EQ(main->GetMinutes(), nMinutes + 8 * 60);
    EXPECT_EQ(player->m_nHp, 10) << "the food comes at the end of the night";

    // Input and ticks reach the rest form while it is up; each tick finds the last hour two seconds back.
    for (int i = 0; i < 20 && form.m_nHours < kRestFormHours; ++i)
    {
        form.m_nLastStep -= 2000;
        inn->OnTimer(0);
    }
    ASSERT_EQ(form.m_nHours, 8);
    EXPECT_EQ(player->m_nHp, player->GetMaxHp() * 5 / 4);
    EXPECT_EQ(player->m_nMana, player->GetMaxMana() * 5 / 4);
    EXPECT_FALSE(player->IsPoisoned());
    EXPECT_EQ(std::string(form.m_wakeUpText.m_text.GetString()),
              "As you wake up, Mira serves delicious food and water.\rYou feel you're fully rested.\r"
              "(hp and sp are increased for a while).\rYou're no longer poisoned.\r");
    EXPECT_TRUE(form.m_okButton.IsVisible());

    form.OnCommand(kRestCommandOk);
    EXPECT_EQ(inn->m_nModalState, kNpcModalNone);
    EXPECT_EQ(inn->m_pModal, nullptr);
    EXPECT_EQ(form.m_bReady, 0);
    for (CPicture* pPicture : form.m_firePictures)
        EXPECT_EQ(pPicture, nullptr);
    EXPECT_EQ(main->music, (std::vector<std::string>{"bmus_inn", "bmus_inn"}))
        << "the music stopped for the night starts again";
}

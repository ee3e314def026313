/*
 * Checks the skill training form: the price it quotes, the reasons it gives for refusing, and what
 * a press on its train button does to the player's skill and gold. The fixture builds a layout, a
 * trainer and a player in a test game, then shows the form as the modal child of a recording
 * parent. Tests edit the trainer or the player first and set the form up afterwards, then read its
 * texts and the button's visibility. Taps enter through the parent, which also records the
 * commands the form hands on. The last test runs the same form type inside the NPC services
 * screen.
 */
#include "engine/screens/player/TrainingForm.h"

#include "engine/base/Utilities.h"
#include "engine/game/Player.h"
#include "engine/screens/player/NpcServicesScreen.h"
#include "engine/world/NpcTypeTable.h"
#include "tests/player/FaceTrainingRepairFixture.h"
#include "tests/screens/WindowFixture.h"
#include "tests/support/LayoutFixtures.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{

constexpr int kLightWeapon = 2; // governed by dexterity
constexpr int kHealMagic = 8;
constexpr int kUndeadMagic = 12;
constexpr int kMercantile = 15;

// Form 4 (and the NPC services screen's form 30) laid out for kind 4, OK and back pictures in their slots,
// a trainer "Orin" of Light Weapon up to 50, and a player without trading discount, with dexterity 40
// (so skills train up to 79) and 1000 gold.
class TrainingFormTest : public ::testing::Test
{
protected:
    TrainingFormTest()
    {
        std::vector<testing_support::LayoutItemSpec> services = {{19, 0, 0, 400, 300}};
        // Buttons 24 high at a step of 30 leave a gap of 6, so a tap meets one button only: the
        // first covers rows 10 to 33 and the second starts at 40.
        for (int i = 0; i < kNpcServicesButtonCount; ++i)
            services.push_back({static_cast<uint16_t>(kNpcServicesKeyFirstButton + i), 210,
                                static_cast<uint16_t>(10 + 30 * i), 180, 24});
        testing_support::SetLayoutRecord(
            f.game, testing_support::MakeLayoutRecord({{kLayoutFormTraining,
                                                        {{4,
                                                          200,
                                                          150,
                                                          {{19, 0, 0, 200, 150},
                                                           {16, 10, 10, 180, 20},
                                                           {20, 10, 40, 180, 16},
                                                           {21, 10, 60, 180, 16},
                                                           {22, 10, 80, 180, 16},
                                                           {17, 20, 110, 10, 10},
                                                           {18, 150, 110, 10, 10}}}}},
                                                       {kLayoutFormNpcServices, {{4, 400, 300, services}}}}));
        f.Enter(f.AddMap("test_hall", false));

        npc.m_pName = strdup("Orin");
        npc.m_nTrainingSkill = kLightWeapon;
        npc.m_nTrainingMax = 50;

        player = f.game.GetPlayer();
        // Slot 0 is left as it is. The low value keeps prices undiscounted: with personality 1 and
        // no mercantile, (0 + 1) / 14 gives 0 percent.
        for (int i = 1; i < kPlayerAttributeSlots; ++i)
            player->m_attributeBase[i] = 1;
        player->m_attributeBase[2] = 40;
        // Race 2 is refused Undead Magic but may learn Light Weapon; the refusal cases rely on
        // both.
        player->m_nRace = 2;
        player->m_nGold = 1000;

        form.Attach(&f.game);
        parent.ShowModal(&form);
    }

    void Setup(int nLevel)
    {
        // The level goes into whichever skill the trainer teaches at this moment, so a test that
        // changes m_nTrainingSkill must do so before calling Setup.
        player->m_skillBase[npc.m_nTrainingSkill] = static_cast<uint16_t>(nLevel);
        form.Setup(&npc);
    }
    std::string Cost() const { return form.m_costLine.m_text.GetString(); }
    bool TrainShown() const { return form.m_trainButton.IsVisible(); }

    // Declaration order matters: pictures is built from f.game, and the form attached to that game
    // is destroyed before it.
    window_testing::WindowFixture f;
    ButtonPictureSlots pictures{f.game, {3324, 3224}};
    CNpcType npc;
    CPlayer* player = nullptr;
    RecordingParentForm parent;
    CTrainingForm form;
};

TEST_F(TrainingFormTest, CostOfTheNextLevelFollowsThePricePointsOfTheBaseLevel)
{
    struct Case
    {
        int nLevel;
        const char* pWant;
    };
    // The fixture's limit of 50 would refuse levels 79 and 95 before a price is shown.
    npc.m_nTrainingMax = 100;
    for (const Case& c :
         {Case{0, "Cost for the next level: 50\t"}, Case{15, "Cost for the next level: 150\t"},
          Case{79, "Cost for the next level: 1460\t"}})
    {
        Setup(c.nLevel);
        EXPECT_EQ(Cost(), Glyphs(c.pWant)) << c.nLevel;
    }
    // Level 95 needs a governing attribute above 47.
    player->m_attributeBase[2] = 60;
    // Attribute 60 lets the skill train while it is below 2 x 60 = 120; the fixture's 40 would
    // stop it at 80.
    Setup(95);
    EXPECT_EQ(Cost(), Glyphs("Cost for the next level: 2500\t"));
    // The price is quoted although the player has only 1000 gold. Lack of money hides the button,
    // not the cost line.
    EXPECT_EQ(form.m_nCost, 2500);

    EXPECT_STREQ(form.m_title.m_text.GetString(), "Orin trains Light Weapon.");
    EXPECT_EQ(form.m_levelLine.m_text.GetString(), Glyphs("Your skill level: 95"));
    EXPECT_EQ(form.m_goldLine.m_text.GetString(), Glyphs("Your gold: 1000\t"));
}

TEST_F(TrainingFormTest, TradingDiscountStopsAtAQuarterOfTheBaseCost)
{
    struct Case
    {
        int nMercantile;
        int nWant;
    };
    // (2 x mercantile + personality) / 14 percent off: 28 percent, then 71 percent, then 85 (held at 25).
    for (const Case& c : {Case{200, 36}, Case{500, 15}, Case{600, 12}})
    {
        player->m_skillBase[kMercantile] = static_cast<uint16_t>(c.nMercantile);
        Setup(0);
        // The percentage and the saving both round down. 401 / 14 is 28 percent, and 50 - 14
        // leaves 36; 1001 / 14 is 71 percent, and 50 - 35 leaves 15. The last case is held at 50 /
        // 4 = 12.
        EXPECT_EQ(form.m_nCost, c.nWant) << c.nMercantile;
    }
}

TEST_F(TrainingFormTest, TrainButtonNeedsTheWholeCostInGold)
{
    // Exactly the price of going from level 9 to 10, so equality is enough; one coin less hides
    // the button.
    player->m_nGold = 95;
    Setup(9);
    EXPECT_TRUE(TrainShown());

    player->m_nGold = 94;
    Setup(9);
    EXPECT_FALSE(TrainShown());
    EXPECT_EQ(Cost(), Glyphs("Cost for the next level: 95\t"));
    // A Train command without the button trains nothing.
    form.OnCommand(kTrainingCommandTrain);
    EXPECT_EQ(player->m_skillBase[kLightWeapon], 9);
    EXPECT_EQ(player->m_nGold, 94u);
}

TEST_F(TrainingFormTest, TrainingPaysAndRaisesOneLevelUntilTheTrainersLimit)
{
    // From level 8 a limit of 10 leaves two steps, costing 90 and 95, so 1000 gold falls to 910
    // and then to 815.
    npc.m_nTrainingMax = 10;
    Setup(8);
    ASSERT_TRUE(TrainShown());
    Tap(parent, form.m_trainButton);
    EXPECT_EQ(player->m_skillBase[kLightWeapon], 9);
    EXPECT_EQ(player->m_nGold, 1000u - 90u);
    // No Setup follows the tap: the form itself brings its lines, the price and the button up to
    // date after training.
    EXPECT_EQ(form.m_levelLine.m_text.GetString(), Glyphs("Your skill level: 9"));
    EXPECT_EQ(form.m_goldLine.m_text.GetString(), Glyphs("Your gold: 910\t"));
    EXPECT_EQ(Cost(), Glyphs("Cost for the next level: 95\t"));

    Tap(parent, form.m_trainButton);
    EXPECT_EQ(player->m_skillBase[kLightWeapon], 10);
    EXPECT_EQ(player->m_nGold, 1000u - 90u - 95u);
    EXPECT_EQ(Cost(), "Orin cannot train you anymore.");
    EXPECT_FALSE(TrainShown());
    // The form handles training itself, so neither tap passed a command on to the parent.
    EXPECT_TRUE(parent.commands.empty());
}

TEST_F(TrainingFormTest, RefusalsNameWhatStandsInTheWay)
{
    struct Case
    {
        int nRace;
        int nSkill;
        int nLevel;
        const char* pWant;
    };
    player->m_attributeBase[4] = 40; // intelligence governs the magic skills
    for (const Case& c : {
             Case{1, kHealMagic, 0, "You cannot learn Heal Magic."},
             Case{2, kUndeadMagic, 0, "You cannot learn Undead Magic."},
             Case{1, kUndeadMagic, 0, "Cost for the next level: 50\t"},
             Case{2, kLightWeapon, 50, "Orin cannot train you anymore."},
             Case{2, kLightWeapon, 80, "Orin cannot train you anymore."},
         })
    {
        player->m_nRace = c.nRace;
        npc.m_nTrainingSkill = static_cast<uint8_t>(c.nSkill);
        // Level 50 stands exactly at the trainer's limit and 80 beyond it. At 80 the attribute
        // limit of 2 x 40 is reached as well, and the trainer's limit is the reason named.
        npc.m_nTrainingMax = c.nLevel >= 50 ? 50 : 100;
        Setup(c.nLevel);
        EXPECT_EQ(Cost(), Glyphs(c.pWant)) << c.nRace << " " << c.nSkill << " " << c.nLevel;
        // Among these texts only the price line starts with C, so the first letter tells whether
        // the button should show.
        EXPECT_EQ(TrainShown(), c.pWant[0] == 'C') << c.pWant;
    }

    // The base value has reached twice the governing attribute.
    npc.m_nTrainingMax = 100;
    // Relies on the loop's last case having left race 2 and Light Weapon in place. With the
    // trainer's limit out of the way, 2 x 40 = 80 is what refuses.
    Setup(80);
    EXPECT_EQ(Cost(), "You need higher Dexterity to learn Light Weapon.");
    EXPECT_FALSE(TrainShown());
}

TEST_F(TrainingFormTest, CloseGoesToTheParentAndOtherCommandsDoNothing)
{
    Setup(0);
    // An arbitrary answer: getting 7 back from the tap shows that the form returns what its parent
    // replied to the close command.
    parent.nAnswer = 7;
    EXPECT_EQ(Tap(parent, form.m_closeButton), 7);
    EXPECT_EQ(form.OnCommand(25), 0);
    EXPECT_EQ(parent.commands, std::vector<uint16_t>{kTrainingCommandClose});
    EXPECT_EQ(player->m_skillBase[kLightWeapon], 0);
}

TEST_F(TrainingFormTest, TrainerWithoutTypeOrWithABadSkillTeachesNothing)
{
    form.Setup(nullptr);
    EXPECT_FALSE(TrainShown());
    // 0 and 21 are the bad skill numbers. The form has to hide the button without a debug halt,
    // and a train command sent anyway must take no gold.
    npc.m_nTrainingSkill = 0;
    form.Setup(&npc);
    EXPECT_FALSE(TrainShown());
    npc.m_nTrainingSkill = 21;
    form.Setup(&npc);
    EXPECT_FALSE(TrainShown());
    form.OnCommand(kTrainingCommandTrain);
    EXPECT_EQ(player->m_nGold, 1000u);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(TrainingFormTest, TrainingButtonOfTheServicesScreenOpensTheFormAndItsCloseEndsIt)
{
    npc.m_nServices = kNpcServiceTraining;
    // This screen owns a training form of its own; the fixture's form takes no part here.
    CNpcServicesScreen screen;
    screen.Attach(&f.game);
    CMapObject object;
    screen.Open(1, &npc, &object, 7);
    ASSERT_EQ(screen.OnCommand(kNpcCommandTraining), 0);
    ASSERT_EQ(screen.m_pModal, &screen.m_trainingForm);
    CTrainingForm& training = screen.m_trainingForm;

    // Going from level 0 to 1 costs 50, and the form stays modal so that training can go on.
    Tap(screen, training.m_trainButton);
    EXPECT_EQ(player->m_skillBase[kLightWeapon], 1);
    EXPECT_EQ(player->m_nGold, 950u);
    EXPECT_EQ(screen.m_pModal, &training);

    // Refused: the barred skill.
    npc.m_nTrainingSkill = kUndeadMagic;
    // The skill was changed while the form was open, so it is set up again to take in the new one.
    training.Setup(&npc);
    EXPECT_EQ(training.m_costLine.m_text.GetString(), std::string("You cannot learn Undead Magic."));
    EXPECT_FALSE(training.m_trainButton.IsVisible());

    Tap(screen, training.m_closeButton);
    EXPECT_EQ(screen.m_pModal, nullptr);
    // Closed while object still exists: locals are destroyed in reverse order, so object goes
    // before screen.
    screen.Close();
}

} // namespace

/*
 * Tests the popup in which a spell stores the party's position in a numbered slot or takes the
 * party back to one. The slots belong to the player and grow with intelligence, while the screen
 * owns the form that lists them. Marking writes a slot at once; recalling checks the stored place,
 * queues a move and leaves the rest to the screen's event and transition handling. Cancel may
 * return the mana, depending on how the spell was cast. The slots must exist before a test fills
 * one directly.
 */
#include "RestMarkRecallFixture.h"

#include "engine/game/Player.h"
#include "engine/screens/GameEvent.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObjectKinds.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using rest_testing::RestMarkRecallFixture;

namespace
{

// The screen keeps its facing in degrees, a slot in quarter turns: 270 is stored as 3, and a
// stored 2 comes back as 180.
constexpr int kNorth = 0;
constexpr int kEast = 270;

// The fixture's world is "Testland"; the party stands in its hall.
class MarkRecall : public RestMarkRecallFixture
{
protected:
    // Marked rows and slots show this name, as in "2. Testland, A map", while places are looked up
    // by the world's id, "test".
    MarkRecall() { f.world->m_Name.Assign("Testland"); }

    // Every five points of intelligence give a slot, with at least one: 4 gives 1, 10 gives 2, 27
    // gives 5.
    void SetIntelligence(int nValue)
    {
        player->m_attributeBase[kAttributeIntelligence] = static_cast<uint16_t>(nValue);
    }
    // Null until the popup has first been opened; afterwards the screen keeps the form, so it can
    // still be read when the popup is closed.
    CMarkRecallForm* Form() { return static_cast<CMarkRecallForm*>(screen.m_pOwnedMarkRecallForm.get()); }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        // The check of Form() makes this an empty list before the first opening instead of a null
        // access.
        for (int i = 0; Form() && i < Form()->m_list.m_items.GetCount(); ++i)
            rows.emplace_back(Form()->m_list.m_items.GetAt(i)->m_Text.GetString());
        return rows;
    }
    // Opens the form by the spell's event, selects the row and presses the button.
    void Choose(bool bMark, int nRow, uint16_t nButton = kMarkRecallOk)
    {
        if (bMark)
            screen.OpenMark();
        else
            screen.OpenRecall();
        // A failed ASSERT returns from this helper alone, and the calling test carries on with its
        // own checks.
        ASSERT_EQ(screen.m_popupState, kPopupMarkRecall);
        ASSERT_EQ(screen.m_popupForm, Form());
        // The row must be selected before the button is pressed, because the command acts on the
        // current selection.
        Form()->m_list.SetSelection(nRow);
        Form()->OnCommand(nButton);
    }
    // Needed for maps outside the fixture's own world. The game and the world are set before
    // Create, and the map is then handed to pWorld and not deleted here.
    CMapArea* AddMap(CWorld* pWorld, const char* pId, const char* pName, bool bSurface)
    {
        CMapArea* pMap = new CMapArea;
        pMap->SetGame(&f.game);
        pMap->m_pWorld = pWorld;
        pMap->Create(pId, pName, bSurface);
        pWorld->AddMap(pMap);
        return pMap;
    }
    // Fills a slot without going through the form, using the ids as names too. The facing is in
    // quarter turns, and coordinates must fit a byte. The slot has to exist already, so callers
    // run EnsureMarkSlots first.
    void Mark(int nSlot, const char* pWorldId, const char* pMapId, int x, int y, int nFacing)
    {
        CMarkedPosition* pSlot = player->GetMarkSlot(nSlot);
        ASSERT_NE(pSlot, nullptr);
        pSlot->m_worldId.Assign(pWorldId);
        pSlot->m_worldName.Assign(pWorldId);
        pSlot->m_mapId.Assign(pMapId);
        pSlot->m_mapName.Assign(pMapId);
        pSlot->m_nX = static_cast<uint8_t>(x);
        pSlot->m_nY = static_cast<uint8_t>(y);
        pSlot->m_nFacing = static_cast<uint8_t>(nFacing);
    }
};

} // namespace

TEST_F(MarkRecall, MarkOffersIntelligenceOverFiveSlotsAndNeverDropsOne)
{
    struct Case
    {
        int nIntelligence;
        int nSlots;
    };
    // 27 makes five slots; falling back to 4 keeps them.
    for (const Case c : {Case{4, 1}, Case{27, 5}, Case{4, 5}})
    {
        SetIntelligence(c.nIntelligence);
        screen.OpenMark();
        EXPECT_EQ(player->m_markedPositions.GetCount(), c.nSlots) << c.nIntelligence;
        EXPECT_EQ(Rows().size(), static_cast<size_t>(c.nSlots)) << c.nIntelligence;
        // A free slot is listed by its number and a dash, so every slot has a row to choose.
        EXPECT_EQ(Rows().front(), "1. -");
        EXPECT_STREQ(Form()->m_title.m_text.GetString(), "Mark a position");
        EXPECT_EQ(Form()->m_list.m_nSelection, 0);
        Form()->OnCommand(kMarkRecallCancel);
        EXPECT_EQ(screen.m_popupState, kPopupNone);
        EXPECT_EQ(screen.m_popupForm, nullptr);
    }
}

TEST_F(MarkRecall, MarkStoresTheWorldMapCellAndFacingInTheChosenSlotOverwritingIt)
{
    SetIntelligence(10);
    CMapArea* pSurface = f.AddSurface(1, 1);
    // On a surface map the party's position is counted in the loaded window, one block further in
    // than the map's cell. Adding the block size here makes cell 10, 12 the one that has to be
    // stored.
    f.Enter(screen, pSurface, 10 + CMainGameScreen::kWindowBlockSize, 12 + CMainGameScreen::kWindowBlockSize);
    screen.m_facing = kEast;
    Choose(true, 1);

    // The pointer is kept across the second mark below, so the later checks show that the same
    // slot object is overwritten in place.
    const CMarkedPosition* pSlot = player->GetMarkSlot(1);
    ASSERT_NE(pSlot, nullptr);
    EXPECT_STREQ(pSlot->m_worldId.GetString(), "test");
    EXPECT_STREQ(pSlot->m_worldName.GetString(), "Testland");
    EXPECT_STREQ(pSlot->m_mapId.GetString(), "test_s0101");
    EXPECT_STREQ(pSlot->m_mapName.GetString(), "A map");
    EXPECT_EQ(pSlot->m_nX, 10) << "the map's cell, not the window's";
    EXPECT_EQ(pSlot->m_nY, 12);
    EXPECT_EQ(pSlot->m_nFacing, 3);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1. -", "2. Testland, A map"}));
    EXPECT_EQ(Form()->m_list.m_nSelection, 1);
    EXPECT_EQ(screen.messages, std::vector<std::string>{"Position has been marked."});
    EXPECT_EQ(screen.m_popupState, kPopupNone) << "Ok closes the popup";

    // The hall has no window offset, so 3, 4 is stored unchanged.
    f.Enter(screen, hall, 3, 4);
    screen.m_facing = kNorth;
    Choose(true, 1);
    EXPECT_STREQ(pSlot->m_mapId.GetString(), "test_hall");
    EXPECT_EQ(pSlot->m_nX, 3);
    EXPECT_EQ(pSlot->m_nY, 4);
    EXPECT_EQ(pSlot->m_nFacing, 0);
    // Both marks went to the second row, and the first slot must still be free.
    EXPECT_TRUE(player->GetMarkSlot(0)->m_worldId.IsEmpty());
}

TEST_F(MarkRecall, RecallTakesThePartyToTheStoredPlaceAlsoInAnotherWorld)
{
    CWorld* pOther = f.game.CreateWorld();
    pOther->SetId("othr");
    CMapArea* pCave = AddMap(pOther, "othr_cave", "Cave", false);
    CMapArea* pSurface = f.AddSurface(2, 3);
    // The party has to start in the fixture's world, or the second case would not be a move
    // between worlds.
    f.game.SetCurrentWorld(f.world);
    f.Enter(screen, hall, 10, 20);
    SetIntelligence(10);
    player->EnsureMarkSlots();

    struct Case
    {
        const char* what;
        CWorld* pWorld;
        CMapArea* pMap;
        int nWindowOffset;
    };
    // The surface case expects the window offset added back on arrival, 6 plus one block, while
    // the cave has none. GetMapX gives 6 for both.
    for (const Case& c : {Case{"surface of this world", f.world, pSurface, CMainGameScreen::kWindowBlockSize},
                          Case{"cave of another world", pOther, pCave, 0}})
    {
        Mark(1, c.pWorld->m_Id.GetString(), c.pMap->GetId().GetName(), 6, 9, 2);
        Choose(false, 1);
        EXPECT_STREQ(Form()->m_title.m_text.GetString(), "Recall a position");
        EXPECT_EQ(screen.m_popupState, kPopupNone) << c.what;
        EXPECT_TRUE(screen.messages.empty()) << c.what;
        // Ok only queues the move, so the party has not left the hall when the popup closes.
        ASSERT_EQ(screen.m_events.GetCount(), 1) << c.what << ": the move is queued";

        screen.RunNextEvent(0);
        // The limit of 100 steps turns a transition that never ends into a failed check instead of
        // a hanging test.
        for (int i = 0; i < 100 && screen.m_popupState == kPopupTransition; ++i)
            screen.UpdateTransition(0);
        EXPECT_EQ(f.game.m_pCurrentWorld, c.pWorld) << c.what;
        EXPECT_EQ(screen.GetCurrentMap(), c.pMap) << c.what;
        EXPECT_EQ(screen.m_playerX, 6 + c.nWindowOffset) << c.what;
        EXPECT_EQ(screen.m_playerY, 9 + c.nWindowOffset) << c.what;
        EXPECT_EQ(screen.GetMapX(), 6) << c.what;
        EXPECT_EQ(screen.m_facing, 180) << c.what;

        // Puts the party back at the start so that the next case moves from the same place.
        f.game.SetCurrentWorld(f.world);
        f.Enter(screen, hall, 10, 20);
    }
}

TEST_F(MarkRecall, RecallOfAFreeSlotDoesNothingAndOfAVanishedPlaceFails)
{
    // Intelligence 15 makes three slots, so row 2 is the last one and slot 0 is left for the mark
    // that recall needs.
    SetIntelligence(15);
    player->EnsureMarkSlots();
    const char* pSurfaceId = f.AddSurface(2, 3)->GetId().GetName();
    struct Case
    {
        const char* what;
        const char* pWorldId; // null: the slot stays free
        const char* pMapId;
        std::vector<std::string> messages;
        int x = 4;
        int y = 4;
    };
    // The free slot is silent, the others report failure. The last two go wrong in a single
    // direction, column 40 on the surface and row 35 in the hall, so checking one coordinate would
    // not be enough.
    const std::vector<Case> cases = {
        {"free slot", nullptr, nullptr, {}},
        {"world not loaded", "gone", "test_hall", {"Teleport failed."}},
        {"map no longer there", "test", "test_gone", {"Teleport failed."}},
        {"cell off the surface map", "test", pSurfaceId, {"Teleport failed."}, 200, 200},
        {"column off the surface map", "test", pSurfaceId, {"Teleport failed."}, 40, 3},
        {"cell off the hall", "test", "test_hall", {"Teleport failed."}, 3, 35},
    };
    for (const Case& c : cases)
    {
        // Removing the slots clears the marks of the previous case; the free slot case depends on
        // slot 2 being empty.
        player->m_markedPositions.RemoveAll();
        player->EnsureMarkSlots();
        Mark(0, "test", "test_hall", 1, 1, 0); // recall needs one marked position
        if (c.pWorldId)
            Mark(2, c.pWorldId, c.pMapId, c.x, c.y, 0);
        screen.messages.clear();
        const int nMana = player->m_nMana;
        Choose(false, 2);
        EXPECT_EQ(screen.messages, c.messages) << c.what;
        // The place is checked before anything is queued, so a failed recall leaves no event
        // behind that could move the party later.
        EXPECT_EQ(screen.m_events.GetCount(), 0) << c.what;
        EXPECT_EQ(screen.m_popupState, kPopupNone) << c.what;
        EXPECT_EQ(screen.GetCurrentMap(), hall) << c.what;
        EXPECT_EQ(f.game.m_pCurrentWorld, f.world) << c.what;
        EXPECT_EQ(player->m_nMana, nMana) << c.what << ": the spell stays paid";
    }
}

TEST_F(MarkRecall, CancelGivesTheManaBackOnlyForASpellFromTheSpellBook)
{
    const int nSkill = f.game.m_spells.GetSchoolSkill(kSchoolAttack);
    ASSERT_GT(nSkill, 0);
    for (const char* pId : {"base_spellmark", "base_spellrecall"})
    {
        auto* pSpell = new CSpell;
        pSpell->GetId().SetName(pId);
        pSpell->m_nSchool = kSchoolAttack;
        // This is the amount that Cancel gives back: 20 + 8 = 28. From three below the maximum it
        // would end five above it, so the result is held at the maximum.
        pSpell->m_nManaBase = 8;
        f.game.m_spells.Add(pSpell);
    }
    SetIntelligence(10);
    const int nMax = player->GetMaxMana();
    // The maximum must be well above 28, or the limit would also affect the ordinary refund cases.
    ASSERT_GT(nMax, 40);
    struct Case
    {
        const char* what;
        bool bMark;
        uint8_t nCastSource;
        bool bSpellKnown;
        int nManaBefore;
        int nManaAfter;
        int nUsesAfter;
    };
    // A cast source of 1 stands for the spell book here and 0 for a scroll or wand. A refund also
    // takes back the skill use, 5 to 4; without one both values stay as they were.
    const std::vector<Case> cases = {
        {"mark from the book", true, 1, true, 20, 28, 4},
        {"recall from the book", false, 1, true, 20, 28, 4},
        {"never above the maximum", true, 1, true, nMax - 3, nMax, 4},
        {"mark from a scroll", true, 0, true, 20, 20, 5},
        {"recall from a wand", false, 0, true, 20, 20, 5},
        {"world without the spell", true, 1, false, 20, 20, 5},
    };
    player->EnsureMarkSlots();
    Mark(0, "test", "test_hall", 1, 1, 0);
    for (const Case& c : cases)
    {
        // This case has to be the last, because the spell is taken out of the table and not put
        // back.
        if (!c.bSpellKnown)
            f.game.m_spells.Remove(f.game.m_spells.FindById("base_spellmark"));
        f.game.m_nCastSource = c.nCastSource;
        player->m_nMana = static_cast<uint16_t>(c.nManaBefore);
        player->m_skillUses[nSkill] = 5;
        Choose(c.bMark, 0, kMarkRecallCancel);
        EXPECT_EQ(player->m_nMana, c.nManaAfter) << c.what;
        EXPECT_EQ(player->m_skillUses[nSkill], c.nUsesAfter) << c.what;
        EXPECT_EQ(screen.m_popupState, kPopupNone) << c.what;
        EXPECT_EQ(player->GetMarkSlot(0)->m_nX, 1) << c.what << ": nothing is marked";
    }
}

TEST_F(MarkRecall, PageButtonsFollowTheRowsShown)
{
    // Intelligence 50 gives ten slots, more than a page holds, which the two ASSERTs on the page
    // size confirm before the buttons are tested.
    SetIntelligence(50);
    screen.OpenMark();
    ASSERT_EQ(Rows().size(), 10u);
    CMarkRecallForm& form = *Form();
    const int nPerPage = form.m_list.m_nRowsPerPage;
    ASSERT_GT(nPerPage, 0);
    ASSERT_LT(nPerPage, 10);
    EXPECT_FALSE(form.m_pageUp.IsEnabled());
    EXPECT_TRUE(form.m_pageDown.IsEnabled());

    form.OnCommand(kMarkRecallPageDown);
    EXPECT_EQ(form.m_list.m_nFirstShown, nPerPage);
    EXPECT_TRUE(form.m_pageUp.IsEnabled());
    // Reposition builds the list anew. Paging down had moved the selection to the first row of the
    // second page, and it must still be there afterwards.
    form.Reposition();
    EXPECT_EQ(form.m_list.m_nSelection, nPerPage) << "the selection survives a rebuild";

    form.OnCommand(kMarkRecallPageUp);
    EXPECT_EQ(form.m_list.m_nFirstShown, 0);
    EXPECT_FALSE(form.m_pageUp.IsEnabled());
}

TEST_F(MarkRecall, DrawsItsFrameAndListFromThePanelFrameSetOfTheWorldMap)
{
    screen.OpenMark();
    CMarkRecallForm& form = *Form();
    CPicture* const* ppPanel = f.game.FindInterfaceSlots(3015);
    ASSERT_NE(ppPanel, nullptr);
    // Compares addresses, not pictures: the panel must use the game's own array of frame pieces,
    // and the list the centre piece of that same array.
    EXPECT_EQ(form.m_panel.m_pFramePieces, ppPanel);
    ASSERT_NE(ppPanel[kFrameCentre], nullptr);
    EXPECT_EQ(form.m_list.m_pBackground, ppPanel[kFrameCentre]);
    // Holding the buttons by reference ties each record number to the form's real button, so a
    // swapped pair would fail.
    const struct
    {
        const CGameButton& button;
        uint16_t nRecord;
    } buttons[] = {{form.m_pageUp, 3330}, {form.m_pageDown, 3332}, {form.m_ok, 3324}, {form.m_cancel, 3224}};
    for (const auto& b : buttons)
        EXPECT_EQ(b.button.m_ppPictures, f.game.FindInterfaceSlots(b.nRecord)) << b.nRecord;
}

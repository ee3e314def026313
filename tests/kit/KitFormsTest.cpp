// The in-play popups and widgets drawn on the starter kit's own interface pictures and layout: a message
// box, a list selection form, the progress and keyboard forms, the automap and the equipment doll show
// their frames, pictures, keys and cells, not a blank box.
#include "tools/kit/Kit.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/ui/Automap.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/ui/ItemSlot.h"
#include "engine/ui/KeyboardForm.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/ListSelectionForm.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/ui/ProgressForm.h"
#include "engine/ui/TextBox.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/World.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace
{

// A colour none of the kit's interface pictures uses: what the surface holds where nothing was drawn.
constexpr uint16_t kUntouched = 0xF81F;

int RunKit(const std::string& arguments)
{
    const std::string command = std::string(VELMORAN_KIT_PROGRAM) + " " + arguments + " 2>/dev/null";
    const int nStatus = std::system(command.c_str());
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

struct Rect
{
    int x, y, w, h;
};

// A game initialised on the kit generated into the test's data folder, its surface cleared to the
// untouched colour before each form is drawn.
class KitForms : public testing::Test
{
protected:
    void SetUp() override
    {
        DebugHaltReset();
        ASSERT_EQ(RunKit(testing_support::DataFolder()), 0);
        ASSERT_TRUE(m_game.Init(kit::kLayoutDeviceKind)) << m_game.GetInitError();
        ASSERT_NE(m_game.m_pSurface, nullptr);
        ASSERT_NE(m_game.GetMainGameScreen(), nullptr);
        m_game.m_pSurface->FillRect(0, 0, kSurfaceWidth, kSurfaceHeight, kUntouched);
    }
    void TearDown() override { DebugHaltReset(); }

    uint16_t Pixel(int x, int y) const { return m_game.m_pSurface->GetBackBuffer()[y * kSurfaceWidth + x]; }

    // The share (0..1) of the rectangle's pixels that were drawn, and how many colours they show.
    double DrawnShare(const Rect& r, int* pColours = nullptr) const
    {
        int nDrawn = 0;
        int nAll = 0;
        std::set<uint16_t> colours;
        for (int y = r.y; y < r.y + r.h; ++y)
        {
            for (int x = r.x; x < r.x + r.w; ++x)
            {
                if (x < 0 || y < 0 || x >= kSurfaceWidth || y >= kSurfaceHeight)
                    continue;
                ++nAll;
                if (Pixel(x, y) != kUntouched)
                {
                    ++nDrawn;
                    colours.insert(Pixel(x, y));
                }
            }
        }
        if (pColours)
            *pColours = static_cast<int>(colours.size());
        return nAll ? static_cast<double>(nDrawn) / nAll : 0.0;
    }

    // The form's frame: its four corners and edges drawn in more than one colour (pieces with their
    // bevels), its inside covered.
    void ExpectFramed(const CGameForm& form, const char* pName) const
    {
        ASSERT_GT(form.m_nWidth, 32) << pName;
        ASSERT_GT(form.m_nHeight, 32) << pName;
        const int x = form.m_nX;
        const int y = form.m_nY;
        const int w = form.m_nWidth;
        const int h = form.m_nHeight;
        struct Part
        {
            const char* pWhere;
            Rect rect;
        };
        const Part parts[] = {
            {"top-left", {x, y, 8, 8}},
            {"top-right", {x + w - 8, y, 8, 8}},
            {"bottom-left", {x, y + h - 8, 8, 8}},
            {"bottom-right", {x + w - 8, y + h - 8, 8, 8}},
            {"top edge", {x + 8, y, w - 16, 8}},
            {"left edge", {x, y + 8, 8, h - 16}},
            {"inside", {x + 8, y + 8, w - 16, h - 16}},
        };
        for (const Part& part : parts)
        {
            int nColours = 0;
            EXPECT_EQ(DrawnShare(part.rect, &nColours), 1.0) << pName << " " << part.pWhere;
            EXPECT_GT(nColours, 1) << pName << " " << part.pWhere;
        }
        // Nothing is drawn outside the frame.
        EXPECT_EQ(DrawnShare({x - 4, y - 4, w + 8, 4}), 0.0) << pName;
    }

    // A button: its whole rectangle drawn, the caption's ink a colour of its own.
    void ExpectButton(const CGameWidget& button, const char* pName) const
    {
        ASSERT_GT(button.m_nWidth, 0) << pName;
        ASSERT_GT(button.m_nHeight, 0) << pName;
        int nColours = 0;
        EXPECT_EQ(DrawnShare({button.m_nX, button.m_nY, button.m_nWidth, button.m_nHeight}, &nColours), 1.0)
            << pName;
        EXPECT_GT(nColours, 2) << pName;
    }

    // The number of colours in the rectangle, drawn or not.
    int Colours(const Rect& r) const
    {
        std::set<uint16_t> colours;
        for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, kSurfaceHeight); ++y)
            for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, kSurfaceWidth); ++x)
                colours.insert(Pixel(x, y));
        return static_cast<int>(colours.size());
    }

    CGame m_game;
};

Rect RectOf(const CGameWidget& widget)
{
    return {widget.m_nX, widget.m_nY, widget.m_nWidth, widget.m_nHeight};
}

} // namespace

TEST_F(KitForms, EverySlotThePopupsReadHasAPicture)
{
    // The dialog frame 0-8, the button bars 9-14, the list box frame 50-58 but its unused centre, and the
    // list selection form's page keys 59-62.
    for (int nSlot = 0; nSlot <= 62; ++nSlot)
    {
        if (nSlot > 14 && nSlot < 50)
            continue;
        if (nSlot == 54)
            continue;
        ASSERT_NE(m_game.m_apUiPictures[nSlot], nullptr) << "slot " << nSlot;
        EXPECT_GT(m_game.m_apUiPictures[nSlot]->GetWidth(), 0) << "slot " << nSlot;
    }
    // Bar pieces share one height, so that a button's caps meet its middle.
    for (int nSlot = kUiSlotButtonBar; nSlot < kUiSlotButtonBar + 2 * kBarPieceCount; ++nSlot)
        EXPECT_EQ(m_game.m_apUiPictures[nSlot]->GetHeight(),
                  m_game.m_apUiPictures[kUiSlotButtonBar]->GetHeight())
            << "slot " << nSlot;
    // The page keys fill the 20 x 12 places the form gives them.
    for (int nSlot = 59; nSlot <= 62; ++nSlot)
    {
        EXPECT_EQ(m_game.m_apUiPictures[nSlot]->GetWidth(), 20) << "slot " << nSlot;
        EXPECT_EQ(m_game.m_apUiPictures[nSlot]->GetHeight(), 12) << "slot " << nSlot;
    }
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(KitForms, MessageBoxDrawsItsFrameTextAndButtons)
{
    struct Case
    {
        const char* pName;
        uint32_t nMask;
    };
    for (const Case& c : {Case{"Ok", kMessageOk}, Case{"Yes and No", kMessageYes | kMessageNo}})
    {
        m_game.m_pSurface->FillRect(0, 0, kSurfaceWidth, kSurfaceHeight, kUntouched);
        CMessageBoxForm box;
        CGameTextBox text;
        PrepareMessage(&m_game, "The trap springs!", c.nMask, &text, &box, nullptr);
        box.Draw();
        ExpectFramed(box, c.pName);
        ASSERT_EQ(box.m_controls.GetCount(), c.nMask == kMessageOk ? 1 : 2) << c.pName;
        for (int i = 0; i < box.m_controls.GetCount(); ++i)
        {
            const CGameWidget& button = *box.m_controls.GetAt(i);
            ExpectButton(button, c.pName);
            // The row of buttons lies inside the box.
            EXPECT_GE(button.m_nX, box.m_nX) << c.pName;
            EXPECT_LE(button.m_nX + button.m_nWidth, box.m_nX + box.m_nWidth) << c.pName;
            EXPECT_LE(button.m_nY + button.m_nHeight, box.m_nY + box.m_nHeight) << c.pName;
        }
        // The text shows on the frame's centre: more colours than the centre's own noise alone.
        int nTextColours = 0;
        DrawnShare({text.m_nX, text.m_nY, text.m_nWidth, 20}, &nTextColours);
        int nCentreColours = 0;
        DrawnShare({box.m_nX + 8, box.m_nY + box.m_nHeight - 16, 16, 8}, &nCentreColours);
        EXPECT_GT(nTextColours, nCentreColours) << c.pName;
    }
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(KitForms, ListSelectionDrawsItsFrameListButtonsAndPageKeys)
{
    CListSelectForm form;
    form.Attach(&m_game);
    CGameListBox list;
    list.Attach(&form);
    list.SetFont(1, 0x161616, 0x94D6E7, nullptr);
    for (int i = 0; i < 12; ++i)
        list.AddItem(("key" + std::to_string(i)).c_str(), ("Row " + std::to_string(i)).c_str(), 0);
    list.SetRect(0, 0, 160, 8 * 19);
    list.UpdateLayout(0);
    form.Setup(&list, "Take which?");
    ASSERT_EQ(form.m_bPaging, 1);
    form.Draw();

    ExpectFramed(form, "list selection");
    ExpectButton(form.m_ok, "Ok");
    ExpectButton(form.m_cancel, "Cancel");
    for (const CGameButton* pKey : {&form.m_pageUp, &form.m_pageDown})
    {
        // Keyed pictures: the arrow and its key drawn, in several colours.
        int nColours = 0;
        EXPECT_GT(DrawnShare({pKey->m_nX, pKey->m_nY, 20, 12}, &nColours), 0.5);
        EXPECT_GT(nColours, 2);
    }
    // The up and the down key differ.
    bool bDiffer = false;
    for (int y = 0; y < 12 && !bDiffer; ++y)
    {
        for (int x = 0; x < 20 && !bDiffer; ++x)
            bDiffer = Pixel(form.m_pageUp.m_nX + x, form.m_pageUp.m_nY + y) !=
                      Pixel(form.m_pageDown.m_nX + x, form.m_pageDown.m_nY + y);
    }
    EXPECT_TRUE(bDiffer);
    // The rows are drawn.
    EXPECT_GT(DrawnShare({list.m_nX, list.m_nY, list.m_nWidth, list.m_nHeight}), 0.5);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(KitForms, ProgressFormShowsTheMainMenuPicturesItsTextAndAGrowingBar)
{
    // The main menu loads its four pictures into slots 424-427, where the progress form finds them.
    for (int i = 0; i < 4; ++i)
    {
        auto pPicture = std::make_unique<CPicture>();
        ASSERT_EQ(pPicture->LoadFromDatabase(&m_game.m_InterfaceDb, static_cast<uint16_t>(3080 + i)), 1) << i;
        delete m_game.m_apUiPictures[424 + i];
        m_game.m_apUiPictures[424 + i] = pPicture.release();
    }
    CProgressForm form;
    form.Attach(&m_game);
    form.Rebuild();
    form.SetText("Opening the worlds");
    form.Start(4);
    form.Step();
    form.Step();

    ASSERT_EQ(form.m_controls.GetCount(), 7);
    for (const CGameImage& picture : form.m_pictures)
    {
        ASSERT_GT(picture.m_nWidth, 0);
        // The picture shows in its place: more colours than the black background alone.
        EXPECT_GT(Colours(RectOf(picture)), 4) << picture.m_nId;
    }
    EXPECT_GT(Colours(RectOf(form.m_label)), 1);
    // The bar is half full inside its frame: its left end lit, its right end still dark.
    const CGameProgressBar& bar = form.m_bar;
    ASSERT_GT(bar.m_nWidth, 4);
    ASSERT_GT(bar.m_nHeight, 0);
    EXPECT_EQ(bar.FilledWidth(), bar.m_nWidth / 2);
    EXPECT_NE(Pixel(bar.m_nX + 1, bar.m_nY), Pixel(bar.m_nX + bar.m_nWidth - 1, bar.m_nY));
    EXPECT_GT(Colours({form.m_frame.m_nX, form.m_frame.m_nY, form.m_frame.m_nWidth, 4}), 1);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(KitForms, KeyboardDrawsItsFrameEditFieldKeysAndButtons)
{
    CKeyboardForm form;
    form.Attach(&m_game);
    form.Build();
    form.SetText("Ann");
    form.Draw();

    ExpectFramed(form, "keyboard");
    // Every key, accept and cancel, the edit field and the frames are laid out inside the form.
    EXPECT_EQ(form.m_controls.GetCount(), CKeyboardForm::kKeyCount + 8);
    for (int i = 0; i < form.m_controls.GetCount(); ++i)
    {
        const CGameWidget& widget = *form.m_controls.GetAt(i);
        EXPECT_GE(widget.m_nX, form.m_nX) << widget.m_nId;
        EXPECT_GE(widget.m_nY, form.m_nY) << widget.m_nId;
        EXPECT_LE(widget.m_nX + widget.m_nWidth, form.m_nX + form.m_nWidth) << widget.m_nId;
        EXPECT_LE(widget.m_nY + widget.m_nHeight, form.m_nY + form.m_nHeight) << widget.m_nId;
    }
    for (const CGameButton& key : form.m_keys)
        ExpectButton(key, key.m_Caption.GetString());
    // Two keys side by side do not overlap.
    EXPECT_LE(form.m_keys[0].m_nX + form.m_keys[0].m_nWidth, form.m_keys[1].m_nX);
    // Accept and cancel show their pictures, and they differ.
    const Rect accept = RectOf(form.m_accept);
    const Rect cancel = RectOf(form.m_cancel);
    EXPECT_GT(Colours(accept), 3);
    EXPECT_GT(Colours(cancel), 3);
    bool bDiffer = false;
    for (int y = 0; y < accept.h && !bDiffer; ++y)
        for (int x = 0; x < accept.w && !bDiffer; ++x)
            bDiffer = Pixel(accept.x + x, accept.y + y) != Pixel(cancel.x + x, cancel.y + y);
    EXPECT_TRUE(bDiffer);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

// The demo keep loaded around the party at (12, 12) in room A, facing north.
class KitWidgetsOnTheDemo : public KitForms
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(KitForms::SetUp());
        ASSERT_TRUE(kit::LoadWorlds(m_game, testing_support::DataFolder()));
        m_pScreen = m_game.GetMainGameScreen();
        CMapArea* pMap = m_game.m_pCurrentWorld->FindMap("demo_keep");
        ASSERT_NE(pMap, nullptr);
        m_pScreen->Reset();
        m_game.m_pCurrentWorld->SetCurrentMap(pMap);
        m_pScreen->m_playerX = 12;
        m_pScreen->m_playerY = 12;
        m_pScreen->m_facing = 0;
        m_pScreen->LoadWindow();
        m_pScreen->RenderView();
        m_game.m_pSurface->FillRect(0, 0, kSurfaceWidth, kSurfaceHeight, kUntouched);
        m_form.Attach(&m_game);
    }

    CMainGameScreen* m_pScreen = nullptr;
    CGameForm m_form;
};

TEST_F(KitWidgetsOnTheDemo, AutomapShowsTheKeepsFloorWallsAndTheParty)
{
    CGameAutomap automap;
    automap.Attach(&m_form);
    automap.SetRect(20, 20, 150, 150);
    automap.Setup();
    automap.SetScroll();
    automap.Draw();

    const Rect whole = RectOf(automap);
    EXPECT_EQ(DrawnShare(whole), 1.0);
    // Background, floor, walls, the door, the lever and the arrow: many colours.
    EXPECT_GT(Colours(whole), 10);
    // The party's cell shows the arrow over the floor: the cell differs from the one beside it.
    const int s = automap.m_nCellSize;
    const Rect party{automap.m_nOriginX, automap.m_nOriginY, s, s};
    bool bDiffer = false;
    for (int y = 0; y < s && !bDiffer; ++y)
        for (int x = 0; x < s && !bDiffer; ++x)
            bDiffer = Pixel(party.x + x, party.y + y) != Pixel(party.x + x - s, party.y + y);
    EXPECT_TRUE(bDiffer);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(KitWidgetsOnTheDemo, EquipmentDollShowsItsBodyAndTheWornSword)
{
    CGameEquipmentDoll doll;
    doll.Attach(&m_form);
    doll.SetRect(10, 10, 170, 196);
    doll.Layout();
    doll.Draw();
    const Rect sword{doll.m_nX + doll.m_slotX[kSlotMainHand], doll.m_nY + doll.m_slotY[kSlotMainHand],
                     doll.ItemSize(), doll.ItemSize()};
    EXPECT_EQ(DrawnShare(RectOf(doll)), 1.0);
    const int nEmptyColours = Colours(sword);

    CItemType* pType = m_game.m_ItemTypeTable.FindItemType("base_longsword");
    ASSERT_NE(pType, nullptr);
    CItem item;
    item.m_pType = pType;
    CPlayer* pPlayer = m_game.GetPlayer();
    pPlayer->m_pEquipment[kSlotMainHand] = &item;
    doll.Draw();
    pPlayer->m_pEquipment[kSlotMainHand] = nullptr;
    // The sword's picture lies over the body in the main hand's square.
    EXPECT_GT(Colours(sword), nEmptyColours);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

// The keeper's note in the demo cellar: its script builds an object list of three provisions, the play
// screen shows it, and the script runs again with the player's pick.
#include "engine/game/Player.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/ListSelectionForm.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "tests/player/DemoGameFixture.h"

#include <gtest/gtest.h>

namespace
{

constexpr int kSouth = 180;
// The note hangs on the south wall of the room where the stairs come down, at (11, 15).
constexpr int kNoteFrontX = 11;
constexpr int kNoteFrontY = 14;

class DemoObjectList : public testing_support::DemoGameFixture
{
protected:
    void SetUp() override
    {
        DemoGameFixture::SetUp();
        if (HasFatalFailure())
            return;
        Enter("demo_cellar", kNoteFrontX, kNoteFrontY, kSouth);
        m_pGame->SwitchScreen(kScreenMainGame);
        m_pNote = m_pGame->m_pCurrentWorld->FindMap("demo_cellar")->FindMapObjectByName("demo_larder");
        ASSERT_NE(m_pNote, nullptr);
    }

    // Runs the queued events, closing the messages they show, until a choice opens or nothing is left.
    void RunEvents()
    {
        for (int i = 0; i < 10 && m_pScreen->m_popupState != kPopupItemChoice; ++i)
        {
            if (m_pScreen->m_popupState == kPopupMessage)
                m_pScreen->ClosePopup();
            else if (m_pScreen->m_popupState == kPopupNone && m_pScreen->m_events.GetCount() > 0)
                m_pScreen->RunNextEvent(0);
            else
                break;
        }
    }

    // Uses the note and runs the events it queued; the choice form when one opened.
    CListSelectForm* UseTheNote()
    {
        RunEvents();
        m_pScreen->Use(-1, 0);
        RunEvents();
        return m_pScreen->m_popupState == kPopupItemChoice
                   ? static_cast<CListSelectForm*>(m_pScreen->m_popupForm)
                   : nullptr;
    }

    // Taps the form's button.
    void Tap(const CGameWidget& button)
    {
        ++m_pGame->m_nTick;
        const int x = button.m_nX + button.m_nWidth / 2;
        const int y = button.m_nY + button.m_nHeight / 2;
        m_pScreen->OnPen(x, y, 1, 0);
        m_pScreen->OnPen(x, y, 0, 0);
    }

    CMapObject* m_pNote = nullptr;
};

TEST_F(DemoObjectList, TheNoteOffersThreeProvisionsAndGivesThePickedOne)
{
    CListSelectForm* pForm = UseTheNote();
    ASSERT_NE(pForm, nullptr) << "the note shows no list";
    ASSERT_NE(pForm->m_pList, nullptr);
    ASSERT_EQ(pForm->m_pList->m_items.GetCount(), 3);
    EXPECT_STREQ(pForm->m_title.m_text.GetString(), "What do you want?");

    pForm->m_pList->SetSelection(1);
    Tap(pForm->m_ok);
    EXPECT_EQ(m_pScreen->m_popupState, kPopupNone);
    EXPECT_EQ(Player().CountItems("base_waterskin"), 1);
    EXPECT_EQ(Player().CountItems("base_bread"), 0);
    EXPECT_EQ(m_pNote->m_nScriptState, 2);

    // One provision only: the next use shows no list.
    EXPECT_EQ(UseTheNote(), nullptr);
    EXPECT_EQ(Player().CountItems("base_waterskin"), 1);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(DemoObjectList, CancelTakesNothingAndTheNoteAsksAgainNextTime)
{
    CListSelectForm* pForm = UseTheNote();
    ASSERT_NE(pForm, nullptr);
    Tap(pForm->m_cancel);
    RunEvents();
    EXPECT_NE(m_pScreen->m_popupState, kPopupItemChoice) << "the list came back at once";
    EXPECT_EQ(m_pNote->m_nScriptState, 0);
    EXPECT_EQ(Player().CountItems("base_homepotion"), 0);

    pForm = UseTheNote();
    ASSERT_NE(pForm, nullptr);
    pForm->m_pList->SetSelection(2);
    Tap(pForm->m_ok);
    EXPECT_EQ(Player().CountItems("base_homepotion"), 1);
    EXPECT_EQ(DebugHaltCount(), 0);
}

} // namespace

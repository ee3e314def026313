/*
 * Drives the load and save screen by direct calls, with real save files in the test data folder. A
 * test opens the screen in one of its two modes, selects a slot with a pen tap, presses a button
 * and answers the message box through OnCommand. Outcomes are read from the value the screen
 * returns (stay, back or main menu), from its fields and from the files on disk. The screen counts
 * slots from 0 and the save manager's matching slots from 1, so both numberings appear side by
 * side. What Open reads depends on whether Close came before it, which one test pins down.
 */
#include "engine/screens/front/LoadSaveScreen.h"

#include "engine/game/SaveManager.h"
#include "tests/front/FrontMenuFixture.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

// Passed as the first value of Open. The main menu hands over the same 1 for loading and 0 for
// saving.
constexpr int kLoadMode = 1;
constexpr int kSaveMode = 0;

class LoadSaveTest : public front_testing::FrontMenuFixture
{
protected:
    CLoadSaveScreen& Screen() { return *static_cast<CLoadSaveScreen*>(m_game.GetScreen(kScreenLoadSave)); }

    // Takes the save manager's number: Save(1) fills screen slot 0. A failed ASSERT here leaves
    // only this helper, and the test itself runs on.
    void Save(unsigned nSlot) { ASSERT_EQ(m_game.m_pSaveManager->SaveGame(nSlot), 1) << nSlot; }
    // Must build the same name the save manager writes, for slot 3 "VelmoranSave3.pdb". The
    // failure tests also use this path to put a folder in the way.
    static std::string SaveFile(unsigned nSlot)
    {
        return testing_support::DataPath("VelmoranSave" + std::to_string(nSlot) + ".pdb");
    }
    std::string Message()
    {
        return testing_support::ShownMessage(Screen(), Screen().m_messageBox, Screen().m_messageText);
    }
    std::string SlotText(int i) { return Screen().m_slotLabels[i].m_text.GetString(); }
    // Taps the middle of a slot's frame.
    void TapSlot(int i)
    {
        const CGameFrame& frame = Screen().m_slotFrames[i];
        Tap(Screen(), frame.m_nX + frame.m_nWidth / 2, frame.m_nY + frame.m_nHeight / 2);
    }
    // Touches the button's top row one pixel in from its left edge, so the button's size is not
    // needed. The result is the screen's answer to the tap, which tests compare with kScreenStay
    // or kScreenBack.
    int TapButton(const CGameButton& button) { return Tap(Screen(), button.m_nX + 1, button.m_nY); }
    bool OkShown() { return Screen().m_okButton.IsVisible(); }
    bool DeleteShown() { return Screen().m_deleteButton.IsVisible(); }
};

TEST_F(LoadSaveTest, LoadingWithoutSavesShowsEmptySlotsAndOffersNothing)
{
    Screen().Open(kLoadMode, nullptr, nullptr, 0);
    EXPECT_STREQ(Screen().m_title.m_text.GetString(), "Load a game");
    for (int i = 0; i < kLoadSaveSlotCount; ++i)
    {
        EXPECT_EQ(SlotText(i), "- empty -") << i;
        // An empty slot can still be selected when loading; it just brings up neither button.
        TapSlot(i);
        EXPECT_EQ(Screen().m_nSelected, i);
        EXPECT_FALSE(OkShown()) << i;
        EXPECT_FALSE(DeleteShown()) << i;
    }
    EXPECT_EQ(TapButton(Screen().m_backButton), static_cast<int>(kScreenBack));
}

TEST_F(LoadSaveTest, SavingIntoAnEmptySlotAsksNothingAndReportsTheSave)
{
    Screen().Open(kSaveMode, nullptr, nullptr, 0);
    EXPECT_STREQ(Screen().m_title.m_text.GetString(), "Save a game");
    TapSlot(2);
    EXPECT_TRUE(OkShown());
    EXPECT_FALSE(DeleteShown());

    EXPECT_EQ(TapButton(Screen().m_okButton), static_cast<int>(kScreenStay));
    EXPECT_EQ(Message(), "The game has been saved.");
    EXPECT_TRUE(std::filesystem::exists(SaveFile(3))) << "screen slot 2 is save slot 3";
    // An ASSERT, because the next line dereferences the header.
    ASSERT_NE(Screen().m_apHeaders[2], nullptr);
    const CSaveSlotInfo& header = *Screen().m_apHeaders[2];
    EXPECT_EQ(SlotText(2),
              std::string(header.m_MapName.GetString()) + "\r" + header.m_Description.GetString());
    // Pointers are compared: the slot shows the header's own thumbnail, so the header must outlive
    // its use there.
    EXPECT_EQ(Screen().m_slotImages[2].m_pImage, header.m_pThumbnail);
    // Whatever closes the message leaves the screen.
    EXPECT_EQ(Screen().OnCommand(kMessageOk), static_cast<int>(kScreenBack));
}

TEST_F(LoadSaveTest, AFailedWriteShowsAnErrorAndNoSuccess)
{
    // A folder where the save's file would go: the file cannot be written.
    std::filesystem::create_directory(SaveFile(1));
    Screen().Open(kSaveMode, nullptr, nullptr, 0);
    TapSlot(0);
    EXPECT_EQ(TapButton(Screen().m_okButton), static_cast<int>(kScreenStay));
    EXPECT_EQ(Message(), "The game could not be saved.");
    // The slot must look untouched after the failure, with no header left behind for a save that
    // does not exist.
    EXPECT_EQ(Screen().m_apHeaders[0], nullptr);
    EXPECT_EQ(SlotText(0), "- empty -");

    // Closing the error keeps the screen open, the slot still selected.
    EXPECT_EQ(Screen().OnCommand(kMessageOk), static_cast<int>(kScreenStay));
    EXPECT_EQ(Message(), "<none>");
    EXPECT_EQ(Screen().m_nDialogState, kLoadSaveDialogNone);
    EXPECT_EQ(Screen().m_nSelected, 0);
    EXPECT_TRUE(OkShown());
}

TEST_F(LoadSaveTest, SavingOverASaveAsksFirst)
{
    Save(1);
    // Taken before the screen opens, so that an equal time after No shows the file was not written
    // again.
    const auto written = std::filesystem::last_write_time(SaveFile(1));
    Screen().Open(kSaveMode, nullptr, nullptr, 0);
    TapSlot(0);
    EXPECT_TRUE(OkShown());
    EXPECT_TRUE(DeleteShown());

    TapButton(Screen().m_okButton);
    EXPECT_EQ(Message(), "Do you want to overwrite this saved game?");
    // No: the slot stays as it was and the screen open.
    EXPECT_EQ(Screen().OnCommand(kMessageNo), static_cast<int>(kScreenStay));
    EXPECT_EQ(Message(), "<none>");
    EXPECT_EQ(std::filesystem::last_write_time(SaveFile(1)), written);
    EXPECT_NE(Screen().m_apHeaders[0], nullptr);

    // The slot is still selected after No, so OK can be pressed again without another tap.
    TapButton(Screen().m_okButton);
    EXPECT_EQ(Screen().OnCommand(kMessageYes), static_cast<int>(kScreenStay));
    EXPECT_EQ(Message(), "The game has been saved.");
    EXPECT_NE(Screen().m_apHeaders[0], nullptr);
}

TEST_F(LoadSaveTest, DeletingAsksThenEmptiesTheSlot)
{
    Save(4);
    Screen().Open(kLoadMode, nullptr, nullptr, 0);
    // Makes sure the slot was filled at first; otherwise the same check after the deletion would
    // prove nothing.
    EXPECT_NE(SlotText(3), "- empty -");
    TapSlot(3);
    EXPECT_TRUE(OkShown());
    ASSERT_TRUE(DeleteShown());

    TapButton(Screen().m_deleteButton);
    EXPECT_EQ(Message(), "Do you want to physically remove this saved game?");
    EXPECT_EQ(Screen().OnCommand(kMessageNo), static_cast<int>(kScreenStay));
    EXPECT_TRUE(std::filesystem::exists(SaveFile(4)));

    TapButton(Screen().m_deleteButton);
    EXPECT_EQ(Screen().OnCommand(kMessageYes), static_cast<int>(kScreenStay));
    // Unlike saving, a successful deletion shows no closing message.
    EXPECT_EQ(Message(), "<none>");
    EXPECT_FALSE(std::filesystem::exists(SaveFile(4)));
    EXPECT_EQ(SlotText(3), "- empty -");
    EXPECT_EQ(Screen().m_nSelected, 3);
    EXPECT_FALSE(DeleteShown());
    EXPECT_FALSE(OkShown()) << "nothing to load";
}

TEST_F(LoadSaveTest, ADeletionThatFailsShowsAnError)
{
    Save(1);
    Screen().Open(kSaveMode, nullptr, nullptr, 0);
    TapSlot(0);
    ASSERT_TRUE(DeleteShown());
    // The save's file becomes a folder, which no file deletion removes.
    std::filesystem::remove(SaveFile(1));
    // The swap has to come after Open: the screen already holds the header of the real save and
    // therefore still offers Delete.
    std::filesystem::create_directory(SaveFile(1));
    TapButton(Screen().m_deleteButton);
    EXPECT_EQ(Screen().OnCommand(kMessageYes), static_cast<int>(kScreenStay));
    EXPECT_EQ(Message(), "The saved game could not be removed.");
    EXPECT_EQ(Screen().OnCommand(kMessageOk), static_cast<int>(kScreenStay));
    EXPECT_EQ(Message(), "<none>");
    EXPECT_EQ(Screen().m_nDialogState, kLoadSaveDialogNone);
}

TEST_F(LoadSaveTest, OnlyAPenDownOnASlotFrameSelects)
{
    Screen().Open(kSaveMode, nullptr, nullptr, 0);
    TapSlot(1);
    ASSERT_EQ(Screen().m_nSelected, 1);
    // The first two cases are true presses, ruled out by position alone. The last two lie on a
    // frame and are ruled out by the move flag or the missing press. Slot 1 is selected beforehand
    // so that a wrong selection would show.
    struct Case
    {
        int x, y, bDown, bMove;
    };
    // Outside the frames; then a move and a release over slot 3.
    for (const Case& c :
         {Case{240, 100, 1, 0}, Case{5, 300, 1, 0}, Case{300, 200, 1, 1}, Case{300, 200, 0, 0}})
    {
        Screen().OnPen(c.x, c.y, c.bDown, c.bMove);
        EXPECT_EQ(Screen().m_nSelected, 1) << c.x << "," << c.y << " down " << c.bDown << " move " << c.bMove;
    }
}

TEST_F(LoadSaveTest, ASecondOpeningWithoutCloseReadsNoHeaders)
{
    Save(1);
    Screen().Open(kLoadMode, nullptr, nullptr, 0);
    ASSERT_NE(Screen().m_apHeaders[0], nullptr);
    // Takes away the first opening's controls but leaves out Close, so the second Open finds the
    // screen not closed.
    Screen().RemoveAllControls();
    Screen().Open(kSaveMode, nullptr, nullptr, 0);
    // With this flag set, all slots read "UNKNOWN", the filled one as well as the empty ones.
    EXPECT_TRUE(Screen().m_bHeadersUnread);
    for (int i = 0; i < kLoadSaveSlotCount; ++i)
        EXPECT_EQ(SlotText(i), "UNKNOWN") << i;
    // Saving into slot 1 does not ask, although a save is there.
    TapSlot(0);
    // The overwrite question depends on a header having been read, not on the file being there.
    EXPECT_TRUE(OkShown());
    TapButton(Screen().m_okButton);
    EXPECT_EQ(Message(), "The game has been saved.");

    // Close clears the flag: the next opening reads the headers again.
    Screen().Close();
    Screen().Open(kLoadMode, nullptr, nullptr, 0);
    EXPECT_FALSE(Screen().m_bHeadersUnread);
    EXPECT_NE(Screen().m_apHeaders[0], nullptr);
}

TEST_F(LoadSaveTest, AFailedLoadShowsAnErrorAndLeadsToTheMainMenu)
{
    // This game has no world: the saved map cannot be entered again.
    Save(2);
    Screen().Open(kLoadMode, nullptr, nullptr, 0);
    TapSlot(1);
    ASSERT_TRUE(OkShown());
    // The tap itself stays on the screen because the error is shown first. Closing that error is
    // what leads to the main menu, whereas closing a failed save's error keeps this screen open.
    EXPECT_EQ(TapButton(Screen().m_okButton), static_cast<int>(kScreenStay));
    EXPECT_EQ(Message(), "The saved game could not be loaded.");
    EXPECT_EQ(Screen().OnCommand(kMessageOk), static_cast<int>(kScreenMainMenu));
    EXPECT_EQ(Screen().m_nHandOver1, 0);
}

} // namespace

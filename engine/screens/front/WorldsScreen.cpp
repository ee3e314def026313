/*
 * Lists the additional worlds page by page and lets the player enable, disable or delete them.
 * Open scans for worlds into the game's list, merges the active flags from the preferences, builds
 * the widgets and fills the first page. Commands then arrive in OnCommand, where m_nDialogState
 * first decides whether they answer an open message. Row numbers count within the page and become
 * list entries through EntryOfRow, which depends on m_nPage and m_nRowsPerPage. Changes go to both
 * the list and the preferences, and are refused while m_bEditable is 0.
 */
#include "engine/screens/front/WorldsScreen.h"

#include "engine/base/PdbFile.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/SaveManager.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/WorldList.h"

#include <cstring>
#include <initializer_list>

// A key is the widget's place in the layout and, for the boxes and delete buttons, also the
// command that OnCommand compares. The name keys run from 658 to 664 for rows 0 to 6 but jump to
// 698 for row 7, so keys are looked up here and not computed from the row.
const CWorldsRowKeys kWorldsRowKeys[kWorldsRowCount] = {
    {658, 666, 674, 691, 682}, {659, 667, 675, 692, 683}, {660, 668, 676, 693, 684},
    {661, 669, 677, 694, 685}, {662, 670, 678, 695, 686}, {663, 671, 679, 696, 687},
    {664, 672, 680, 697, 688}, {698, 699, 700, 710, 701}, {702, 703, 704, 711, 705},
    {706, 707, 708, 712, 709},
};

namespace
{

constexpr const char* kWorldDatabaseType = "VrLW";

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = 0xC8C8C8;
constexpr uint32_t kOlive = 0x50A0A0;
constexpr uint32_t kLabelBackground = 0x161616;
constexpr int kTitleFace = 2;
constexpr int kTextFace = 1;

// Picture sets {normal, pressed}: records of device kinds 3 and 4, then of the small-screen group.
struct PictureSet
{
    int nRecord;
    int nSmallRecord;
};
constexpr PictureSet kOkSet = {3324, 3691};
constexpr PictureSet kEnabledBoxSet = {3324, 3691};
constexpr PictureSet kDisabledBoxSet = {3224, 3685};
constexpr PictureSet kDeleteSet = {3326, 3693};
constexpr PictureSet kPageLeftSet = {3220, 4229};
constexpr PictureSet kPageRightSet = {3222, 4231};

constexpr const char* kLockedMessage = "The game databases are loaded - you can't change the configuration.";
constexpr const char* kConfirmDelete = "Are you sure you want to delete this world?";
constexpr const char* kRemovedMessage = "The world has been removed.";
constexpr const char* kBadNameMessage = "The world's file name is not valid.";
constexpr const char* kDeleteFailedMessage = "The world could not be removed.";

// The largest result, 10, matches the ten rows listed in kWorldsRowKeys. A larger one would need
// more rows there.
int RowsPerPage(int32_t nKind)
{
    switch (nKind)
    {
    case 3:
    case 7:
    case 9:
    case 10:
    case 14:
    case 15:
    case 17:
        return 10;
    case 5:
    case 8:
        return 6;
    default:
        // Kinds 2, 4, 6, 11, 16 and 18, and those without a value of their own.
        return 7;
    }
}

// A bare database name of the data folder: no separator, no "..".
bool IsBareName(const char* pName)
{
    // Null and empty names fail. Two dots fail anywhere in the name, so "a..b" is refused too.
    return pName && *pName && !std::strchr(pName, '/') && !std::strchr(pName, '\\') &&
           !std::strstr(pName, "..");
}

} // namespace

void CWorldsScreen::Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4)
{
    CGameScreen::Open(nValue1, pValue2, pValue3, nValue4);
    const CMainGameScreen* pMain = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    // Once the main game screen is opened, the list can still be read and paged, but SetActive,
    // AskDeleteWorld and DeleteWorld return without doing anything.
    m_bEditable = pMain && pMain->m_bOpened ? 0 : 1;
    m_messageBox.Attach(m_pGame);
    ScanDataFolder();
    Build();
    m_nDialogState = kDialogNone;
    m_nPage = 0;
    UpdateList();
    // An empty list has nothing to lock. m_nDialogState stays kDialogNone for this message, so
    // OnCommand closes it through its m_pModal test.
    if (EntryCount() > 0 && !m_bEditable)
        ShowMessage(kLockedMessage, kMessageOk);
    Invalidate();
    Draw();
    ResetInputTick();
}

void CWorldsScreen::ScanDataFolder()
{
    if (!m_pGame)
        return;
    CGameValueArray<CWorldInfo>& list = m_pGame->m_WorldList.GetAdditionalWorlds();
    CPdbFile scanner;
    scanner.Init(m_pGame);
    scanner.ScanWorlds(kPdbDefaultCreator, kWorldDatabaseType, list);
    for (int i = 0; i < list.GetCount(); ++i)
    {
        CWorldInfo* pEntry = list.GetAt(i);
        // The active flag comes from the preferences. The first slot with the same id decides, and
        // an entry without a slot keeps the value it had after the scan.
        for (const CWorldSlot& slot : m_pGame->m_Prefs.m_worlds)
        {
            // At most four characters are compared, so a slot's id needs no terminator. A slot
            // whose id starts with a zero byte is skipped as empty.
            if (slot.m_id[0] && std::strncmp(slot.m_id, pEntry->m_WorldId.GetString(), 4) == 0)
            {
                pEntry->m_nActive = slot.m_nActive ? 1 : 0;
                break;
            }
        }
    }
}

int CWorldsScreen::EntryCount() const
{
    return m_pGame ? m_pGame->m_WorldList.GetAdditionalWorlds().GetCount() : 0;
}

CWorldInfo* CWorldsScreen::EntryOfRow(int nRow)
{
    // Null tells the caller that the row has no entry. A result other than null also proves that
    // m_pGame is set, which SetActive and DeleteWorld rely on.
    if (!m_pGame || nRow < 0 || nRow >= m_nRowsPerPage || nRow >= kWorldsRowCount)
        return nullptr;
    // With 7 rows a page, row 2 of page 1 is entry 2 + 1 * 7 = 9. A list of 9 entries ends at 8,
    // so that row gives null.
    const int nIndex = nRow + m_nPage * m_nRowsPerPage;
    CGameValueArray<CWorldInfo>& list = m_pGame->m_WorldList.GetAdditionalWorlds();
    return nIndex >= 0 && nIndex < list.GetCount() ? list.GetAt(nIndex) : nullptr;
}

// Leaves the rows, page buttons and empty notice hidden; UpdateList has to follow to show those in
// use.
void CWorldsScreen::Build()
{
    RemoveAllControls();
    SetFormId(kLayoutFormWorlds);
    SetBackgroundPicture(m_pGame ? m_pGame->m_pFormBackground : nullptr);
    const int32_t nKind = m_pGame ? m_pGame->m_nDeviceKind : 0;
    const auto label =
        [&](CGameLabel& widget, int nKey, const char* pText, uint32_t nAlign, int nFace, uint32_t nColour)
    {
        PlaceWidget(widget, kLayoutFormWorlds, nKey);
        widget.Setup(pText, nAlign, nFace, nColour, kLabelBackground);
    };
    const auto button = [&](CGameButton& widget, int nKey, PictureSet set, uint16_t nHotKey)
    {
        PlaceWidget(widget, kLayoutFormWorlds, nKey);
        CPicture* const* ppPictures =
            m_pGame ? m_pGame->FindInterfaceSlots(set.nRecord, set.nSmallRecord) : nullptr;
        widget.SetPictureSet(ppPictures, static_cast<uint32_t>(nKey), nHotKey, 0);
    };

    label(m_title, kWorldsKeyTitle, "Additional worlds", kLabelCentred, kTitleFace, kWhite);
    label(m_intro, kWorldsKeyIntro,
          "Here you can enable, disable or physically delete the installed additional worlds.", kLabelCentred,
          kTextFace, kGrey);
    const int headingKeys[] = {kWorldsKeyNameHeading, kWorldsKeyTypeHeading, kWorldsKeyEnableHeading,
                               kWorldsKeyDeleteHeading};
    const char* const headingTexts[] = {"Name", "Type", "Enable", "Del"};
    for (int i = 0; i < 4; ++i)
        label(m_headings[i], headingKeys[i], headingTexts[i], kLabelCentred, kTextFace, kGrey);
    // Every row of the table is set up, even where a page uses fewer, because FillRows hides them
    // all by index.
    for (int r = 0; r < kWorldsRowCount; ++r)
    {
        const CWorldsRowKeys& keys = kWorldsRowKeys[r];
        label(m_names[r], keys.m_nName, "", kLabelLeft, kTextFace, kOlive);
        label(m_types[r], keys.m_nType, "", kLabelCentred, kTextFace, kOlive);
        button(m_enabledBoxes[r], keys.m_nEnabledBox, kEnabledBoxSet, 0);
        button(m_disabledBoxes[r], keys.m_nDisabledBox, kDisabledBoxSet, 0);
        button(m_deleteButtons[r], keys.m_nDelete, kDeleteSet, 0);
        for (CGameButton* pBox : {&m_enabledBoxes[r], &m_disabledBoxes[r], &m_deleteButtons[r]})
            pBox->m_bKeyed = 1;
        for (CGameWidget* pWidget : std::initializer_list<CGameWidget*>{
                 &m_names[r], &m_types[r], &m_enabledBoxes[r], &m_disabledBoxes[r], &m_deleteButtons[r]})
            pWidget->Hide();
    }
    button(m_previousPage, kWorldsKeyPreviousPage, kPageLeftSet, 0);
    button(m_nextPage, kWorldsKeyNextPage, kPageRightSet, 0);
    m_previousPage.Hide();
    m_nextPage.Hide();
    label(m_empty, kWorldsKeyEmpty, "No additional worlds are installed.", kLabelCentred, kTitleFace, kGrey);
    m_empty.Hide();
    button(m_ok, kWorldsKeyOk, kOkSet, kMessageKeyUse);
    m_nRowsPerPage = RowsPerPage(nKind);
}

// Keeps the list of the last scan and the page shown. The rows have to be filled again because
// Build leaves them blank.
void CWorldsScreen::Reposition()
{
    const int32_t nPage = m_nPage;
    Build();
    m_nPage = nPage;
    UpdateList();
}

// Shows the page buttons and the empty notice but never hides them, so it belongs after Build,
// which does.
void CWorldsScreen::UpdateList()
{
    FillRows();
    const int nCount = EntryCount();
    if (nCount >= (m_nPage + 1) * m_nRowsPerPage)
    {
        m_previousPage.Show(1);
        m_nextPage.Show(1);
    }
    if (nCount == 0)
    {
        m_empty.Show(1);
        for (CGameLabel& heading : m_headings)
            heading.Hide();
    }
}

void CWorldsScreen::FillRows()
{
    // Hiding everything first keeps rows of a fuller page from staying on a shorter one, and a row
    // from showing both of its boxes.
    for (int r = 0; r < kWorldsRowCount; ++r)
    {
        for (CGameWidget* pWidget : std::initializer_list<CGameWidget*>{
                 &m_names[r], &m_types[r], &m_enabledBoxes[r], &m_disabledBoxes[r], &m_deleteButtons[r]})
            pWidget->Hide();
    }
    for (int r = 0; r < m_nRowsPerPage && r < kWorldsRowCount; ++r)
    {
        const CWorldInfo* pEntry = EntryOfRow(r);
        // Entries fill a page from the top, so the first row without one ends it.
        if (!pEntry)
            break;
        m_names[r].SetText(pEntry->m_WorldName.GetString());
        m_names[r].Show(1);
        m_types[r].SetText(pEntry->m_nDemo ? "Demo" : "Full");
        m_types[r].Show(1);
        (pEntry->m_nActive ? m_enabledBoxes[r] : m_disabledBoxes[r]).Show(1);
        m_deleteButtons[r].Show(1);
        // The hidden box is set as well, since SetActive may show it later without touching its
        // enabled state.
        for (CGameButton* pButton : {&m_enabledBoxes[r], &m_disabledBoxes[r], &m_deleteButtons[r]})
            pButton->Enable(m_bEditable);
    }
}

void CWorldsScreen::UpdatePageButtons()
{
    m_previousPage.Enable(m_nPage > 0);
    m_nextPage.Enable(EntryCount() >= (m_nPage + 1) * m_nRowsPerPage);
}

void CWorldsScreen::PreviousPage()
{
    // A page below 0 would give EntryOfRow negative indexes.
    if (m_nPage > 0)
        --m_nPage;
    FillRows();
    UpdatePageButtons();
}

void CWorldsScreen::NextPage()
{
    ++m_nPage;
    FillRows();
    UpdatePageButtons();
}

// Changes the list entry for the display and the preferences for the next scan, then saves at
// once. A locked list or a row without an entry changes nothing.
void CWorldsScreen::SetActive(int nRow, bool bActive)
{
    CWorldInfo* pEntry = m_bEditable ? EntryOfRow(nRow) : nullptr;
    if (!pEntry)
        return;
    pEntry->m_nActive = bActive ? 1 : 0;
    if (bActive)
        m_pGame->m_Prefs.ActivateWorld(pEntry->m_WorldId.GetString());
    else
        m_pGame->m_Prefs.DeactivateWorld(pEntry->m_WorldId.GetString());
    m_pGame->SavePrefs();
    // Only this row's state changed, so its two boxes are swapped and the page is not filled
    // again.
    m_enabledBoxes[nRow].Show(bActive ? 1 : 0);
    m_disabledBoxes[nRow].Show(bActive ? 0 : 1);
}

void CWorldsScreen::EnableWorld(int nRow)
{
    SetActive(nRow, true);
}

void CWorldsScreen::DisableWorld(int nRow)
{
    SetActive(nRow, false);
}

void CWorldsScreen::AskDeleteWorld(int nRow)
{
    if (!m_bEditable || !EntryOfRow(nRow))
        return;
    // The row counts within the page shown. It stays valid until the answer, since OnCommand takes
    // the next command as the reply before it looks at the page keys.
    m_nRowToDelete = nRow;
    ShowMessage(kConfirmDelete, kMessageYes | kMessageNo);
    m_nDialogState = kDialogConfirmDelete;
}

// Success and failure take the same way out: the screen is rebuilt and a message tells the result.
// The list and the preferences change only after DeleteDatabase has succeeded; a missing save
// manager counts as failure.
void CWorldsScreen::DeleteWorld(int nRow)
{
    CWorldInfo* pEntry = m_bEditable ? EntryOfRow(nRow) : nullptr;
    if (!pEntry)
        return;
    // Only a bare name of the data folder is deleted; its file must go before the entry does.
    const char* pMessage = kRemovedMessage;
    if (!IsBareName(pEntry->m_FileName.GetString()))
        pMessage = kBadNameMessage;
    else if (!m_pGame->m_pSaveManager ||
             !m_pGame->m_pSaveManager->DeleteDatabase(pEntry->m_FileName.GetString()))
        pMessage = kDeleteFailedMessage;
    else
    {
        CGameValueArray<CWorldInfo>& list = m_pGame->m_WorldList.GetAdditionalWorlds();
        // pEntry points into the list and no longer means this world after RemoveAt, so the calls
        // below work on a copy.
        const CWorldInfo removed = *pEntry;
        // The index is the distance from the first entry, which needs the entries to lie in one
        // block.
        list.RemoveAt(static_cast<int>(pEntry - list.GetAt(0)));
        m_pGame->m_WorldList.OnWorldRemoved(removed);
        m_pGame->m_Prefs.DeactivateWorld(removed.m_WorldId.GetString());
        m_pGame->SavePrefs();
    }
    DropDialog();
    Build();
    // The page shown keeps entries: the last entry of the last page gone, the page before is shown.
    const int nCount = EntryCount();
    // With 7 rows a page and 8 entries, deleting the one on page 1 leaves 7. As 1 * 7 >= 7, the
    // loop steps back to page 0.
    while (m_nPage > 0 && m_nPage * m_nRowsPerPage >= nCount)
        --m_nPage;
    UpdateList();
    // Past the first page the page buttons lead back to the others.
    if (m_nPage > 0)
    {
        m_previousPage.Show(1);
        m_nextPage.Show(1);
    }
    UpdatePageButtons();
    ShowMessage(pMessage, kMessageOk);
    // Makes OnCommand take the next command, whichever it is, as closing this message.
    m_nDialogState = kDialogMessage;
    Invalidate();
    Draw();
}

// The answer is handled in OnCommand. The leading :: in the call picks the free function; the
// plain name would find this member.
void CWorldsScreen::ShowMessage(const char* pText, uint32_t nMask)
{
    // The box takes the pen's release, so the button that opened it would stay pressed and miss its next
    // press.
    if (m_pGame && m_pGame->m_pPressedWidget)
        m_pGame->m_pPressedWidget->Release();
    ::ShowMessage(m_pGame, pText, nMask, &m_textBox, &m_messageBox, this);
}

void CWorldsScreen::DropDialog()
{
    EndModal();
    Invalidate();
}

// An open message comes first, so that its answer can't also work a row or page button. Leaving
// the screen returns kScreenBack, the other paths 0.
int CWorldsScreen::OnCommand(uint16_t nCommand)
{
    if (m_nDialogState == kDialogMessage)
    {
        m_nDialogState = kDialogNone;
        DropDialog();
        return 0;
    }
    if (m_nDialogState == kDialogConfirmDelete)
    {
        // Cleared before DeleteWorld, which sets kDialogMessage for its result; clearing it
        // afterwards would lose that state.
        m_nDialogState = kDialogNone;
        DropDialog();
        if (nCommand == kMessageYes)
            DeleteWorld(m_nRowToDelete);
        return 0;
    }
    // Reached by messages that set no state, such as the one Open shows for a locked list.
    if (nCommand == kMessageOk && m_pModal)
    {
        DropDialog();
        return 0;
    }
    if (nCommand == kWorldsKeyOk)
        return static_cast<int>(kScreenBack);
    if (nCommand == kWorldsKeyPreviousPage)
        PreviousPage();
    else if (nCommand == kWorldsKeyNextPage)
        NextPage();
    for (int r = 0; r < kWorldsRowCount; ++r)
    {
        const CWorldsRowKeys& keys = kWorldsRowKeys[r];
        // The box shown tells the present state, so pressing it asks for the opposite: the enabled
        // box disables the world.
        if (nCommand == keys.m_nEnabledBox)
            DisableWorld(r);
        else if (nCommand == keys.m_nDisabledBox)
            EnableWorld(r);
        else if (nCommand == keys.m_nDelete)
            AskDeleteWorld(r);
    }
    return 0;
}

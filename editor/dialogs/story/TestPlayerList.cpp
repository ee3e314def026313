/*
 * Shows one kind of the live player's belongings, or the game's globals, as list rows that each
 * carry the address of the record they show. Add, Update and Remove act straight on the player or
 * the global and then refill the list, since a row's address may no longer be good after a change.
 * Adding or removing an item also brings the game screen up to date, and the NPC buttons restart
 * the conversation or rebuild it after an edit. A second dialog offers the records the player
 * lacks and hands the chosen one back by id.
 */
#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/RecordIds.h"
#include "editor/dialogs/items/SelectItemTypeDlg.h"
#include "editor/dialogs/npc/NpcTypeDlg.h"
#include "editor/dialogs/rules/GlobalDlg.h"
#include "editor/dialogs/story/NpcDialogsDlg.h"
#include "editor/dialogs/story/TestPlayerDlg.h"
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/GameScreens.h"
#include "engine/game/Player.h"
#include "engine/screens/player/ConversationScreen.h"
#include "engine/world/Dialogue.h"
#include "engine/world/ItemPile.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/SpellLearning.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace test_player_dlg;

namespace
{

constexpr uint8_t kStateSolvedBit = 0x01;
constexpr uint8_t kStateFailedBit = 0x02;

// Shared by the main list and the add dialog, which differ only in the second heading. It appends
// columns, so callers check that the list has none yet; a second call would double them.
void SetListStyle(CXListCtrl* pList, const char* pSecondHeading)
{
    ListSetEditorFont(pList);
    ListInsertColumn(pList, Qt::AlignCenter, "id", 0, 100);
    ListInsertColumn(pList, Qt::AlignCenter, pSecondHeading, 1, 100);
    ListAutoSizeColumns(pList);
}

// The record's address goes into the row as its data and comes back through ListGetSelPtr as a
// plain cast. The reader must therefore ask for the type that was stored here, and the row must
// not outlive the record. A null id shows as empty text.
void AddRow(CXListCtrl* pList, const char* pId, const QString& value, const void* pData)
{
    const int nRow =
        pList->InsertItem(QString::fromLatin1(TextOrEmpty(pId)), reinterpret_cast<uintptr_t>(pData));
    pList->SetItemText(nRow, 1, value);
}

// Solved is tested first and wins when both bits are set: 0x03 and 0x01 read "solved", 0x02 reads
// "failed", and 0 or any state with neither bit reads "active".
const char* ZaredStateText(uint8_t nState)
{
    if (nState & kStateSolvedBit)
        return "solved";
    return (nState & kStateFailedBit) ? "failed" : "active";
}

// Every record of the table that the player may be given, with its id and name.
template <class TTable, class TOffers, class TName>
void AddOfferedRecords(CXListCtrl* pList, const TTable& table, TOffers offers, TName name)
{
    // The predicate gets a reference, so the table must hold no null entry. The rows keep the
    // table's order unless the list itself sorts them.
    for (int i = 0; i < table.GetCount(); ++i)
    {
        const auto* pRecord = table.GetAt(i);
        if (offers(*pRecord))
            AddRow(pList, pRecord->GetId().GetName(), QString::fromLatin1(TextOrEmpty(name(*pRecord))),
                   pRecord);
    }
}

// A spell that the player can learn and does not know yet: the spells of magic items are no player's, and
// the race rules out heal or undead magic.
bool CanBeLearnt(const CPlayer& player, const CSpell& spell)
{
    // All three tests must pass; the first looks at the spell alone, the other two depend on this
    // player.
    return IsLearnableSpell(&spell) && player.CanLearnSpell(&spell) && !player.KnowsSpellRecord(&spell);
}

} // namespace

void CTestPlayerDlg::SetUpList()
{
    if (m_pList->columnCount() == 0)
        SetListStyle(m_pList, "value");
}

int CTestPlayerDlg::GetListKind() const
{
    // The kind is the data of the selected combo row, not its position, so the rows of the combo
    // may be reordered freely.
    return static_cast<int>(ComboGetSelData(m_pListKind));
}

// Rebuilds the rows from the live data of the selected kind. The old rows go first, so that no
// address from an earlier kind or state remains to be cast to the wrong type.
void CTestPlayerDlg::RefreshList()
{
    const CPlayer* pPlayer = Player();
    m_pList->DeleteAllItems();
    switch (GetListKind())
    {
    case kListItems:
        // One row per backpack entry, with a fixed "1" as its value: three entries of one type
        // give three rows. An entry that is null or has no type still gets a row, with an empty
        // id.
        for (int i = 0; i < pPlayer->m_backpack.GetItemCount(); ++i)
        {
            const CItem* pItem = pPlayer->m_backpack.GetItem(i);
            const char* pTypeId = pItem && pItem->m_pType ? pItem->m_pType->GetId().GetName() : nullptr;
            AddRow(m_pList, pTypeId, QString::number(1), pItem);
        }
        break;
    case kListQuests:
        for (int i = 0; i < pPlayer->m_quests.GetCount(); ++i)
        {
            const CPlayerZared* pZared = pPlayer->m_quests.GetAt(i);
            AddRow(m_pList, pZared->GetName(), ZaredStateText(pZared->m_nState), pZared);
        }
        break;
    case kListSpells:
        for (const CGameArray<CSpell>* pSchool : pPlayer->m_pSpellsBySchool)
        {
            // A school without an array is skipped by the null test in the loop condition.
            for (int i = 0; pSchool && i < pSchool->GetCount(); ++i)
                AddRow(m_pList, pSchool->GetAt(i)->GetId().GetName(), QString(), pSchool->GetAt(i));
        }
        break;
    case kListAbilities:
        for (int i = 0; i < pPlayer->m_abilities.GetCount(); ++i)
            AddRow(m_pList, pPlayer->m_abilities.GetAt(i)->GetId().GetName(), QString(),
                   pPlayer->m_abilities.GetAt(i));
        break;
    case kListDiseases:
        for (int i = 0; i < pPlayer->m_diseases.GetCount(); ++i)
            AddRow(m_pList, pPlayer->m_diseases.GetAt(i)->GetId().GetName(), QString(),
                   pPlayer->m_diseases.GetAt(i));
        break;
    case kListGlobals:
        // Globals belong to the game and not to the player, which is why they can be updated here
        // but neither added nor removed.
        for (int i = 0; i < m_pGame->m_globals.GetCount(); ++i)
        {
            const CGlobal* pGlobal = m_pGame->m_globals.GetAt(i);
            AddRow(m_pList, pGlobal->GetId().GetName(),
                   QString::fromLatin1(TextOrEmpty(pGlobal->m_Value.GetString())), pGlobal);
        }
        break;
    default:
        break;
    }
    // The refill may have changed the selection, so the buttons are set again from what is
    // selected now.
    UpdateButtons();
}

void CTestPlayerDlg::UpdateButtons()
{
    const int nKind = GetListKind();
    const bool bSelected = m_pList->GetCurSel() >= 0;
    // With a row selected, quests enable all three buttons, globals only Update, and items,
    // spells, abilities and diseases Add and Remove. Add needs no selection.
    m_pAdd->setEnabled(nKind != kListGlobals);
    m_pUpdate->setEnabled(bSelected && (nKind == kListQuests || nKind == kListGlobals));
    m_pRemove->setEnabled(bSelected && nKind != kListGlobals);
}

void CTestPlayerDlg::OnListKindChange()
{
    // While the dialog writes its own controls, a change of the combo is not a user's choice and
    // must not trigger a refill.
    if (!m_bFilling)
        RefreshList();
}

void CTestPlayerDlg::OnListItemChanged()
{
    if (!m_bFilling)
        UpdateButtons();
}

void CTestPlayerDlg::OnAdd()
{
    // The pickers run while play goes on: the player is read again once they have answered.
    const int nKind = GetListKind();
    // The kind was read before the picker opens and decides both which picker is shown and which
    // call stores the answer, so the two cannot disagree.
    if (nKind == kListItems)
    {
        CSelectItemTypeDlg dlg(this, static_cast<const CItem*>(nullptr));
        // Ok without a chosen type gives nothing; the list is still refilled below.
        if (dlg.exec() == QDialog::Accepted && dlg.m_pItem->m_pType)
        {
            Player()->GiveItems(dlg.m_pItem->m_pType, 1);
            RefreshItemScreen();
        }
    }
    else if (nKind >= kListQuests && nKind <= kListDiseases)
    {
        CAddTestObjectDlg dlg(this, nKind);
        // Cancel refills too: play went on behind the picker, so the rows may no longer match the
        // player.
        if (dlg.exec() != QDialog::Accepted || !dlg.GetChosenId())
            return RefreshList();
        const char* pId = dlg.GetChosenId();
        CPlayer* pPlayer = Player();
        if (nKind == kListQuests)
            pPlayer->AddZared(pId, 0);
        else if (nKind == kListSpells)
            pPlayer->LearnSpell(pId, 0);
        else if (nKind == kListAbilities)
            pPlayer->AddAbility(pId, 0);
        else
            pPlayer->AddDisease(pId, 0);
    }
    RefreshList();
}

void CTestPlayerDlg::OnUpdate()
{
    const int nKind = GetListKind();
    if (nKind == kListQuests)
    {
        const CPlayerZared* pEntry = ListGetSelPtr<const CPlayerZared>(m_pList);
        if (!pEntry)
            return;
        // Solved becomes failed; open or failed becomes solved.
        const std::string id = TextOrEmpty(pEntry->GetName());
        // The name was copied out of the entry first, so the id stays valid for both calls below,
        // whatever the change does to the entry.
        CPlayer* pPlayer = Player();
        pPlayer->SetZaredResult(id.c_str(), pPlayer->IsZaredSolved(id.c_str()) ? 0 : 1, 0);
    }
    else if (nKind == kListGlobals)
    {
        CGlobal* pGlobal = ListGetSelPtr<CGlobal>(m_pList);
        if (!pGlobal)
            return;
        // The dialog edits a working copy. Only the value is copied back, into the game's own
        // global, so its id and address stay as they were.
        CGlobalDlg dlg(this, pGlobal);
        dlg.m_bIdLocked = true;
        // A global of another world opens read-only and ends as Cancel.
        if (dlg.exec() == QDialog::Accepted)
            pGlobal->m_Value.CopyFrom(dlg.m_pWork->m_Value);
    }
    RefreshList();
}

void CTestPlayerDlg::OnRemove()
{
    const void* pSelected = ListGetSelPtr<const void>(m_pList);
    if (!pSelected)
        return;
    CPlayer* pPlayer = Player();
    // The rows were filled for the kind selected now, because a change of kind refills the list;
    // each case may therefore cast the address to the type that RefreshList stored for it.
    switch (GetListKind())
    {
    case kListItems:
        if (const CItem* pItem = static_cast<const CItem*>(pSelected); pItem->m_pType)
        {
            // The removal names the type and not the selected entry: with two entries of one type,
            // either row asks for the same thing. The id is copied first because the item may be
            // gone once the call returns.
            const std::string id = TextOrEmpty(pItem->m_pType->GetId().GetName());
            pPlayer->RemoveItems(id.c_str(), 1, 0);
            RefreshItemScreen();
        }
        break;
    case kListQuests:
        // The temporary string lives until the end of the whole call, so the name stays readable
        // even if the entry is deleted during it.
        pPlayer->RemoveZared(
            std::string(TextOrEmpty(static_cast<const CPlayerZared*>(pSelected)->GetName())).c_str(), 0);
        break;
    case kListSpells:
        pPlayer->ForgetSpell(static_cast<const CSpell*>(pSelected)->GetId().GetName(), 0);
        break;
    case kListAbilities:
        pPlayer->RemoveAbility(static_cast<const CAbility*>(pSelected)->GetId().GetName(), 0);
        break;
    case kListDiseases:
        pPlayer->CureDisease(static_cast<const CDisease*>(pSelected)->GetId().GetName(), 0);
        break;
    default:
        break;
    }
    // The selected address may now point at a deleted record; the refill replaces the row before
    // it can be used again.
    RefreshList();
}

void CTestPlayerDlg::RefreshItemScreen()
{
    CGameScreen* pScreen = m_pGame ? m_pGame->m_pCurrentScreen : nullptr;
    if (!pScreen)
        return;
    // Inventory and shop list the backpack themselves and need the extra step below; conversation
    // and services only lose their forms and are redrawn. On any other screen nothing happens.
    const bool bLists =
        pScreen == m_pGame->GetScreen(kScreenInventory) || pScreen == m_pGame->GetScreen(kScreenShop);
    if (!bLists && pScreen != m_pGame->GetScreen(kScreenConversation) &&
        pScreen != m_pGame->GetScreen(kScreenNpcServices))
        return;
    // The forms over the screen (repair, enchanting, alchemy and the like) offer items of the backpack.
    pScreen->CloseChildForms();
    // Comes after the forms are closed and before the drawing, so that the picture shows the new
    // lists.
    if (bLists)
        pScreen->Reposition();
    pScreen->Draw();
}

// The NPC's buttons

void CTestPlayerDlg::OnMeetAgain()
{
    // Only a conversation or the NPC's services start afresh; never the main game screen.
    CGameScreen* pScreen = m_pGame ? m_pGame->m_pCurrentScreen : nullptr;
    if (!m_pNpcType || !pScreen ||
        (pScreen != m_pGame->GetScreen(kScreenConversation) &&
         pScreen != m_pGame->GetScreen(kScreenNpcServices)))
        return;
    // The screen pointer was taken before closing, so the same screen is opened again even if
    // Close changes the game's current screen. It gets the NPC type and map object this dialog was
    // opened with.
    pScreen->Close();
    pScreen->Open(0, m_pNpcType, m_pMapObject, 0);
    pScreen->Draw();
}

void CTestPlayerDlg::OnEditNpc()
{
    if (!m_pNpcType)
        return;
    // The edits are made on the dialog's working copy; the live type changes only after Ok.
    // Without an NPC type, as in item-list use, the button does nothing.
    CNpcTypeDlg dlg(this, m_pNpcType);
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_pNpcType->CopyFrom(*dlg.m_pWork);
    RefreshConversation();
}

void CTestPlayerDlg::OnEditDialogues()
{
    CDialogue* pBlock = m_pNpcType ? m_pNpcType->GetDialogue() : nullptr;
    if (!pBlock)
        return;
    // An NPC type of another world shows its block read-only and never gets it back.
    const bool bForeign = IsOtherWorldRecord(m_pNpcType->GetId());
    CNpcDialogsDlg dlg(this, pBlock, false, bForeign);
    if (dlg.exec() != QDialog::Accepted || bForeign)
        return;
    // The block is overwritten in place, so the NPC type keeps the same block and the rebuilt
    // topics read the new content.
    pBlock->CopyFrom(*dlg.m_pWork);
    RefreshConversation();
}

void CTestPlayerDlg::RefreshConversation()
{
    // Topics exist only on the conversation screen; with any other screen up there is nothing to
    // rebuild.
    if (!m_pGame || m_pGame->m_pCurrentScreen != m_pGame->GetScreen(kScreenConversation))
        return;
    auto* pTalk = dynamic_cast<CConversationScreen*>(m_pGame->m_pCurrentScreen);
    if (pTalk)
        pTalk->RefreshTopics();
}

// The add dialog

CAddTestObjectDlg::CAddTestObjectDlg(QWidget* pParent, int nKind)
    : CEditorDlg(pParent), m_nKind(nKind), m_pList(new CXListCtrl(this, true))
{
    setWindowTitle(EditorCaption("Add NPC Dialog test object"));
    m_pList->setObjectName(QString::number(kAddObjectListId));
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(MakeStatic(this, "Available objects:"));
    pLayout->addWidget(m_pList, 1);
    AddOkCancel(this, pLayout);
    // The button exists only once AddOkCancel has run, and it must be found before the signal is
    // connected, because the handler uses it unchecked.
    m_pOk = GetDlgItem<QPushButton>(1);
    connect(m_pList, &CXListCtrl::ItemChanged, this, [this] { OnListItemChanged(); });
}

bool CAddTestObjectDlg::OnInitDialog()
{
    CEditorDlg::OnInitDialog();
    if (m_pList->columnCount() == 0)
        SetListStyle(m_pList, "name");
    m_pList->DeleteAllItems();
    // The player is read when the dialog opens, so the offer leaves out what the player has at
    // that moment. The four cases differ only in the table, the test and the source of the name.
    const CPlayer* pPlayer = m_pGame->GetPlayer();
    switch (m_nKind)
    {
    case kListQuests:
        AddOfferedRecords(
            m_pList, m_pGame->m_quests,
            [pPlayer](const CZared& zared) { return !pPlayer->HasZared(zared.GetId().GetName()); },
            [](const CZared& zared) { return zared.GetTitle(); });
        break;
    case kListSpells:
        AddOfferedRecords(
            m_pList, m_pGame->m_spells,
            [pPlayer](const CSpell& spell) { return CanBeLearnt(*pPlayer, spell); },
            [](const CSpell& spell) { return static_cast<const char*>(spell.m_pName); });
        break;
    case kListAbilities:
        AddOfferedRecords(
            m_pList, m_pGame->m_abilities,
            [pPlayer](const CAbility& ability) { return !pPlayer->HasAbility(ability.GetId().GetName()); },
            [](const CAbility& ability) { return ability.GetName(); });
        break;
    case kListDiseases:
        AddOfferedRecords(
            m_pList, m_pGame->m_diseases,
            [pPlayer](const CDisease& disease) { return !pPlayer->HasDisease(disease.GetId().GetName()); },
            [](const CDisease& disease) { return disease.GetName(); });
        break;
    default:
        break;
    }
    // The first row is preselected so that Ok works at once.
    if (m_pList->GetItemCount() > 0)
        m_pList->SetCurSel(0);
    // Called directly because an empty list selects nothing and might send no change; Ok is then
    // disabled.
    OnListItemChanged();
    return true;
}

void CAddTestObjectDlg::OnListItemChanged()
{
    m_pOk->setEnabled(m_pList->GetCurSel() >= 0);
}

void CAddTestObjectDlg::accept()
{
    // Without a selection the dialog stays open. When it does end with Accepted, m_pChosen is
    // therefore set.
    m_pChosen = ListGetSelPtr<const void>(m_pList);
    if (!m_pChosen)
        return;
    CEditorDlg::accept();
}

const char* CAddTestObjectDlg::GetChosenId() const
{
    if (!m_pChosen)
        return nullptr;
    // The address has lost its type, so the kind has to name it again; these casts must match the
    // tables used in OnInitDialog. A new kind needs a case in both places, or its id comes back
    // null and OnAdd adds nothing.
    switch (m_nKind)
    {
    case kListQuests:
        return static_cast<const CZared*>(m_pChosen)->GetId().GetName();
    case kListSpells:
        return static_cast<const CSpell*>(m_pChosen)->GetId().GetName();
    case kListAbilities:
        return static_cast<const CAbility*>(m_pChosen)->GetId().GetName();
    case kListDiseases:
        return static_cast<const CDisease*>(m_pChosen)->GetId().GetName();
    default:
        return nullptr;
    }
}

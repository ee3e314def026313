/*
 * Keeps the two list controls in step with the topic and greeting arrays of m_pWork and brings the
 * list picked in either of them to the right-hand controls. Both kinds share one set of methods,
 * told apart by bTopics or a CListSide. Each row carries its CTopicList pointer as item data;
 * OnListSelChanged makes it m_pCurrentList, clears the other side and calls ShowCurrentList, which
 * picks a response and refreshes condition, question and responses. Handlers that change m_pWork
 * do so first and rebuild the rows after it; by then m_pCurrentList must point to a living list or
 * be null.
 */
#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/IdDlg.h"
#include "editor/dialogs/common/RecordIds.h"
#include "editor/dialogs/story/DialogueText.h"
#include "editor/dialogs/story/NpcDialogsDlg.h"
#include "editor/dialogs/story/SharedDialoguesDlg.h"
#include "engine/world/Dialogue.h"
#include "platform/MessageBox.h"

#include <QLabel>
#include <QPushButton>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace
{

const char* const kIdTaken = "A shared topic/greeting with this ID already exists.";

// A null list and a null title both give "", so the result can go straight into a std::string.
const char* NameOf(const CTopicList* pList)
{
    return pList && pList->GetTitle() ? pList->GetTitle() : "";
}

const char* IdOf(const CTopicList* pList)
{
    return pList && pList->GetId().GetName() ? pList->GetId().GetName() : "";
}

// Puts the list at nFrom to nTo of its array; the others keep their order. The block offers only a sort
// by title, so every list gets its wanted position as a temporary title and gets its own title back.
void MoveListInBlock(CDialogue& block, bool bTopics, int nFrom, int nTo)
{
    const int nCount = bTopics ? block.GetTopicListCount() : block.GetGreetingListCount();
    std::vector<CTopicList*> order;
    for (int i = 0; i < nCount; ++i)
        order.push_back(bTopics ? block.GetTopicList(i) : block.GetGreetingList(i));
    CTopicList* pMoved = order[nFrom];
    // nTo is the final index, counted after the moved list is taken out: moving 1 to 2 in A B C D
    // leaves A C D, and B goes in at 2 for A C B D. Both indices must be in range.
    order.erase(order.begin() + nFrom);
    order.insert(order.begin() + nTo, pMoved);
    // The optional keeps a missing title apart from an empty one, so a null title goes back as
    // null.
    std::vector<std::optional<std::string>> titles;
    for (size_t i = 0; i < order.size(); ++i)
    {
        titles.push_back(order[i]->GetTitle() ? std::optional<std::string>(order[i]->GetTitle())
                                              : std::nullopt);
        char key[24];
        // The zero padding makes the text order of the keys equal to their number order; without
        // it "10" would sort before "2".
        std::snprintf(key, sizeof key, "%08zu", i);
        order[i]->SetTitle(key);
    }
    if (bTopics)
        block.SortTopicLists();
    else
        block.SortGreetingLists();
    // titles[i] belongs to order[i] wherever the sort has put that list in the block. The titles
    // may only come back after the sort, which reads the keys.
    for (size_t i = 0; i < order.size(); ++i)
        order[i]->SetTitle(titles[i] ? titles[i]->c_str() : nullptr);
}

} // namespace

int CNpcDialogsDlg::ListCount(bool bTopics) const
{
    return bTopics ? m_pWork->GetTopicListCount() : m_pWork->GetGreetingListCount();
}

CTopicList* CNpcDialogsDlg::ListAt(bool bTopics, int nIndex) const
{
    return bTopics ? m_pWork->GetTopicList(nIndex) : m_pWork->GetGreetingList(nIndex);
}

// Compares pointers, so equal titles do not matter. The rename, delete and move handlers also take
// -1 as the sign that the current list is of the other kind, and then do nothing.
int CNpcDialogsDlg::CurrentIndex(bool bTopics) const
{
    for (int i = 0; m_pCurrentList && i < ListCount(bTopics); ++i)
    {
        if (ListAt(bTopics, i) == m_pCurrentList)
            return i;
    }
    return -1;
}

void CNpcDialogsDlg::FillTopicList()
{
    FillLists(m_topicSide);
}

void CNpcDialogsDlg::FillGreetingList()
{
    FillLists(m_greetingSide);
}

// Rebuilds one side from the working copy and selects the row of m_pCurrentList again. The rebuild
// runs with signals blocked, so the selection handling is called by hand at the end.
void CNpcDialogsDlg::FillLists(CListSide& side)
{
    int nCurrentRow = -1;
    {
        CSuppress suppress(m_nSuppress);
        QSignalBlocker blocker(side.pList);
        side.pList->setUpdatesEnabled(false);
        side.pList->DeleteAllItems();
        for (int i = 0; i < ListCount(side.bTopics); ++i)
        {
            CTopicList* pList = ListAt(side.bTopics, i);
            // The star marks a shared list inside an NPC block: "Rumours" shows as "*Rumours". In
            // shared mode the mark is left out. It is only in the row text, not in the title.
            std::string name = pList->IsShared() && !m_bSharedMode ? "*" : "";
            name += NameOf(pList);
            const int nRow =
                side.pList->InsertItem(QString::fromLatin1(name.c_str()), reinterpret_cast<uintptr_t>(pList));
            side.pList->SetItemText(nRow, 1, QString::fromLatin1(IdOf(pList)));
            if (pList == m_pCurrentList)
                nCurrentRow = nRow;
        }
        side.pList->SetCurSel(nCurrentRow);
        side.pList->setUpdatesEnabled(true);
    }
    // The topic side handles its selection even when no row is selected, which also refreshes the
    // right-hand controls. The greeting side without a selected row only turns its buttons off, so
    // filling it does not disturb a selected topic.
    if (side.bTopics || nCurrentRow >= 0)
        OnListSelChanged(side);
    else
        DisableListButtons(side);
}

void CNpcDialogsDlg::OnTopicSelChanged()
{
    OnListSelChanged(m_topicSide);
}

void CNpcDialogsDlg::OnGreetingSelChanged()
{
    OnListSelChanged(m_greetingSide);
}

void CNpcDialogsDlg::OnListSelChanged(CListSide& side)
{
    const int nRow = side.pList->GetCurSel();
    // m_pCurrentList is left as it is here; ShowCurrentList then works out m_bEditable again from
    // it, or shows empty controls when it is null.
    if (nRow < 0)
    {
        m_bEditable = false;
        DisableListButtons(side);
        ShowCurrentList();
        return;
    }
    m_pCurrentList = reinterpret_cast<CTopicList*>(side.pList->GetItemData(nRow));
    UpdateEditable();
    ShowListLabel();
    // Renaming changes the list itself, so it needs m_bEditable. Deleting and moving only need
    // bOwn, because they change the block's array: a shared list in an NPC block cannot be renamed
    // there, but can be taken out or moved.
    side.pRename->setEnabled(m_bEditable && !m_bReadOnly);
    // A shared list of another world stays as its world has it.
    const bool bOwn = !IsForeignSharedList();
    side.pDelete->setEnabled(bOwn && !m_bReadOnly);
    // With three lists, row 0 can only go down, row 1 both ways and row 2 only up.
    side.pUp->setEnabled(nRow > 0 && bOwn && !m_bReadOnly);
    side.pDown->setEnabled(nRow < side.pList->GetItemCount() - 1 && bOwn && !m_bReadOnly);
    // At most one list row is selected in the dialog; the question box follows that row.
    ClearSelection(Side(!side.bTopics));
    // Has to follow the clearing of the other side: ShowQuestion asks whether a topic row is
    // selected, and an old topic selection would enable the question box for a greeting.
    ShowCurrentList();
}

void CNpcDialogsDlg::ClearSelection(CListSide& side)
{
    QSignalBlocker blocker(side.pList);
    side.pList->SetCurSel(-1);
    DisableListButtons(side);
}

void CNpcDialogsDlg::DisableListButtons(CListSide& side)
{
    for (QPushButton* pButton : {side.pRename, side.pDelete, side.pUp, side.pDown})
        pButton->setEnabled(false);
}

// In NPC mode a list is editable unless it is shared; in shared mode, unless it belongs to another
// world. m_bReadOnly is not part of the flag, so code that allows a change has to ask CanEdit or
// test both.
void CNpcDialogsDlg::UpdateEditable()
{
    m_bEditable = m_pCurrentList && (m_bSharedMode || !m_pCurrentList->IsShared()) && !IsForeignSharedList();
}

bool CNpcDialogsDlg::IsForeignSharedList() const
{
    return m_bSharedMode && m_pCurrentList && IsOtherWorldRecord(m_pCurrentList->GetId());
}

void CNpcDialogsDlg::ShowListLabel()
{
    std::string label = NameOf(m_pCurrentList);
    if (m_pCurrentList && m_pCurrentList->IsShared())
        label += " (shared)";
    m_pListName->setText(QString::fromLatin1(label.c_str()));
}

bool CNpcDialogsDlg::IsTopicRowSelected() const
{
    return m_topicSide.pList->GetCurSel() >= 0;
}

// Starts the right-hand controls afresh for m_pCurrentList, with its first response as the current
// one. m_bEditable and m_pCurrentResponse have to be set before the calls at the end, which read
// them.
void CNpcDialogsDlg::ShowCurrentList()
{
    if (m_pCurrentList)
    {
        UpdateEditable();
        m_pCurrentResponse = m_pCurrentList->GetTopicCount() > 0 ? m_pCurrentList->GetTopic(0) : nullptr;
        m_pNewResponse->setEnabled(CanEdit());
        m_pDeleteResponse->setEnabled(m_pCurrentResponse && CanEdit());
        m_pCloneResponse->setEnabled(m_pCurrentResponse && CanEdit());
        // The current response is at index 0, so it cannot go up, and it can go down only when
        // there is a second one.
        m_pMoveUp->setEnabled(false);
        m_pMoveDown->setEnabled(m_pCurrentList->GetTopicCount() >= 2 && CanEdit());
    }
    else
    {
        m_bEditable = false;
        m_pCurrentResponse = nullptr;
        for (QPushButton* pButton :
             {m_pNewResponse, m_pDeleteResponse, m_pCloneResponse, m_pMoveUp, m_pMoveDown})
            pButton->setEnabled(false);
    }
    m_pResponses->setEnabled(m_pCurrentList != nullptr);
    ShowInitialCondition();
    ShowQuestion();
    FillResponseList();
    ShowResponse();
}

void CNpcDialogsDlg::ShowQuestion()
{
    // Setting the text may report a change; the raised counter makes OnQuestionChanged ignore it.
    CSuppress suppress(m_nSuppress);
    m_pQuestion->SetText(m_pCurrentList ? m_pCurrentList->GetQuestion() : "");
    m_pQuestion->setEnabled(m_pCurrentList && IsTopicRowSelected() && CanEdit());
}

void CNpcDialogsDlg::OnQuestionChanged()
{
    if (m_nSuppress || !m_pCurrentList || !IsTopicRowSelected() || !CanEdit())
        return;
    m_pCurrentList->SetQuestion(ToEngineText(m_pQuestion->text()).c_str());
}

// Topics and greetings share one set of IDs, so both arrays are searched whichever kind is being
// named. pSelf is skipped so that a renamed list can keep its ID; for a new list it is null.
bool CNpcDialogsDlg::IsIdTaken(const std::string& id, const CTopicList* pSelf) const
{
    for (bool bTopics : {true, false})
    {
        for (int i = 0; i < ListCount(bTopics); ++i)
        {
            const CTopicList* pList = ListAt(bTopics, i);
            if (pList != pSelf && id == IdOf(pList))
                return true;
        }
    }
    return false;
}

bool CNpcDialogsDlg::AskListNameId(bool bTopics, bool bRename, const CTopicList* pSelf, std::string& name,
                                   std::string& id)
{
    const std::string kind = bTopics ? "Topic" : "Greeting";
    std::string caption = (bRename ? "Rename " : "New ") + kind;
    if (!m_bSharedMode)
    {
        // Without shared mode only a name is asked: the ID dialog is borrowed for it, its m_id
        // carries the name, and the caller's id stays untouched.
        CIdDlg dlg(this);
        dlg.m_caption = !bRename && !bTopics ? caption + ":" : caption;
        dlg.m_label = kind + " name";
        dlg.m_applyPrefix = false;
        dlg.m_id = name;
        if (dlg.exec() != QDialog::Accepted)
            return false;
        name = dlg.m_id;
        return true;
    }
    for (;;)
    {
        CNameIdDlg dlg(this);
        dlg.m_caption = caption;
        dlg.m_nameLabel = kind + " name:";
        dlg.m_idLabel = kind + " ID:";
        dlg.m_name = name;
        dlg.m_id = id;
        if (dlg.exec() != QDialog::Accepted)
            return false;
        // Both entries are taken over before the ID is tested, so after a refusal the dialog opens
        // again with what was typed. After Cancel they may therefore hold refused values, and the
        // callers drop them.
        name = dlg.m_name;
        id = dlg.m_id;
        if (!IsIdTaken(id, pSelf))
            return true;
        ShowPlainMessage(kIdTaken);
    }
}

void CNpcDialogsDlg::OnNewTopic()
{
    OnNewList(true);
}

void CNpcDialogsDlg::OnNewGreeting()
{
    OnNewList(false);
}

void CNpcDialogsDlg::OnNewList(bool bTopics)
{
    if (m_bReadOnly)
        return;
    std::string name;
    std::string id;
    if (!AskListNameId(bTopics, false, nullptr, name, id))
        return;
    CTopicList* pList = new CTopicList;
    pList->SetTitle(name.c_str());
    if (m_bSharedMode)
        pList->GetId().SetName(id.c_str());
    // A full array refuses (and deletes) the list.
    if ((bTopics ? m_pWork->AddTopicList(pList) : m_pWork->AddGreetingList(pList)) == 0)
        return;
    // Set before FillLists, which looks for this pointer to select the new row. After a refused
    // add pList is already deleted and must not get here.
    m_pCurrentList = pList;
    ShowListLabel();
    FillLists(Side(bTopics));
    ClearSelection(Side(!bTopics));
    ShowCurrentList();
}

void CNpcDialogsDlg::OnRenameTopic()
{
    OnRenameList(true);
}

void CNpcDialogsDlg::OnRenameGreeting()
{
    OnRenameList(false);
}

void CNpcDialogsDlg::OnRenameList(bool bTopics)
{
    if (CurrentIndex(bTopics) < 0 || !CanEdit())
        return;
    std::string name = NameOf(m_pCurrentList);
    std::string id = IdOf(m_pCurrentList);
    if (!AskListNameId(bTopics, true, m_pCurrentList, name, id))
        return;
    m_pCurrentList->SetTitle(name.c_str());
    if (m_bSharedMode)
        m_pCurrentList->GetId().SetName(id.c_str());
    ShowListLabel();
    // The list object is the same, so its row is found again under the new name. The refill also
    // makes the first response current again.
    FillLists(Side(bTopics));
}

void CNpcDialogsDlg::OnDeleteTopic()
{
    OnDeleteList(true);
}

void CNpcDialogsDlg::OnDeleteGreeting()
{
    OnDeleteList(false);
}

void CNpcDialogsDlg::OnDeleteList(bool bTopics)
{
    // CanEdit would be too strict here, since it is false for a shared list in an NPC block, and
    // such a list may be dropped from the block.
    if (CurrentIndex(bTopics) < 0 || m_bReadOnly || IsForeignSharedList())
        return;
    const std::string question = std::string("All the responses/answers/script blocks of the selected ") +
                                 (bTopics ? "topic" : "greeting") + " would be deleted. Are you sure?";
    if (platform::MessageBox(question, "Velmoran Editor", platform::MessageKind::YesNo) !=
        platform::MessageButton::Yes)
        return;
    // A shared list removed from an NPC block is only dropped from it.
    if (bTopics)
        m_pWork->RemoveTopicList(m_pCurrentList);
    else
        m_pWork->RemoveGreetingList(m_pCurrentList);
    // Both pointers are cleared before the refill, which would otherwise work with a list that may
    // be gone.
    m_pCurrentList = nullptr;
    m_pCurrentResponse = nullptr;
    m_pListName->clear();
    FillLists(Side(bTopics));
    // Needed for greetings: with no current row FillLists only turns their buttons off, and the
    // deleted list's responses would stay on show.
    ShowCurrentList();
}

void CNpcDialogsDlg::OnMoveTopicUp()
{
    OnMoveList(true, -1);
}

void CNpcDialogsDlg::OnMoveTopicDown()
{
    OnMoveList(true, 1);
}

void CNpcDialogsDlg::OnMoveGreetingUp()
{
    OnMoveList(false, -1);
}

void CNpcDialogsDlg::OnMoveGreetingDown()
{
    OnMoveList(false, 1);
}

void CNpcDialogsDlg::OnMoveList(bool bTopics, int nStep)
{
    const int nIndex = CurrentIndex(bTopics);
    const int nTo = nIndex + nStep;
    // nIndex needs its own test: for a list not found, -1 plus a step of 1 gives 0, which passes
    // the range tests on nTo.
    if (nIndex < 0 || m_bReadOnly || IsForeignSharedList() || nTo < 0 || nTo >= ListCount(bTopics))
        return;
    MoveListInBlock(*m_pWork, bTopics, nIndex, nTo);
    FillLists(Side(bTopics));
}

void CNpcDialogsDlg::OnAddSharedTopic()
{
    OnAddShared(true);
}

void CNpcDialogsDlg::OnAddSharedGreeting()
{
    OnAddShared(false);
}

void CNpcDialogsDlg::OnAddShared(bool bTopics)
{
    if (m_bSharedMode || m_bReadOnly)
        return;
    CSharedDialoguesDlg dlg(this, m_pWork.get(), bTopics);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The sort goes by title over the whole greeting array, not just over added lists. Topics are
    // not sorted here.
    if (!bTopics)
        m_pWork->SortGreetingLists();
    FillLists(Side(bTopics));
    ClearSelection(Side(!bTopics));
    ShowCurrentList();
}

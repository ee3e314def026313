/*
 * Shows and edits the responses of the current list, along with the texts and result script of the
 * selected one. A list row holds its CTopic pointer, and OnResponseSelChanged turns the selected
 * row into m_pCurrentResponse, sets the buttons and fills the controls. New, delete, clone and
 * move change the list under a raised suppress counter, refill the rows, and call
 * OnResponseSelChanged once the counter is down again. A script edit locks the controls outside
 * the script pane until the code is compiled or reverted, so the current response cannot be
 * switched through them in between.
 */
#include "editor/ColorEdit/ColorEditWnd.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/MultiLineEdit.h"
#include "editor/dialogs/story/DialogueText.h"
#include "editor/dialogs/story/NpcDialogsDlg.h"
#include "engine/world/Dialogue.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdlib>
#include <string>

namespace
{

constexpr const char* kNewResponseText = "<new text>";
constexpr int kRowTextLength = 50;
constexpr int kMaxTypedText = 9999;
constexpr char kEllipsis = '\x85';

enum EResponseColumn
{
    kColumnText,
    kColumnCond1,
    // Leaves columns 1 to 3 for the first three conditions, so answers are column 4 and script
    // column 5. FillResponseRow's loop over three conditions has to match.
    kColumnAnswers = kColumnCond1 + 3,
    kColumnScript,
};

// Every slot, empty conditions and answers included, as the responses list shows them until stored.
void CopyResponseExactly(CTopic& to, const CTopic& from)
{
    // An empty slot is passed on as null, so that the target does not keep an old condition there.
    // Filled slots are cloned, which gives each response its own objects.
    for (int i = 0; i < kTopicConditionSlots; ++i)
        to.SetCondition(i, from.GetCondition(i) ? from.GetCondition(i)->Clone() : nullptr);
    for (int i = 0; i < kTopicAnswerSlots; ++i)
        to.SetAnswer(i, from.GetAnswer(i) ? from.GetAnswer(i)->Clone() : nullptr);
    to.SetText(from.GetText());
    to.SetCode(from.GetCode(), from.GetCodeLength());
}

// The list keeps its response objects in place; their contents change places.
void SwapResponses(CTopic& a, CTopic& b)
{
    // A third response holds a's contents while a is overwritten. A pointer to a response shows
    // other contents after the swap, so callers have to set m_pCurrentResponse anew.
    CTopic swap;
    CopyResponseExactly(swap, a);
    CopyResponseExactly(a, b);
    CopyResponseExactly(b, swap);
}

// Gives -1 for a null list, a null response or one not in the list, so callers that test for a
// negative index need no null tests of their own.
int IndexOf(const CTopicList* pList, const CTopic* pResponse)
{
    for (int i = 0; pList && pResponse && i < pList->GetTopicCount(); ++i)
    {
        if (pList->GetTopic(i) == pResponse)
            return i;
    }
    return -1;
}

// The typed text of a multi-line box as the engine stores it, at most 9,999 characters, cleaned.
std::string ReadTextBox(const QPlainTextEdit* pBox)
{
    return CleanEditText(ToEngineText(FromBoxLines(pBox->toPlainText()).left(kMaxTypedText)));
}

// Makes one line of at most 50 characters; a null or empty text gives a blank. A carriage return
// or tab becomes a blank and a line feed is dropped, so "Yes\r\nNo" shows as "Yes No". The cut
// comes first, so dropped line feeds make the row shorter.
std::string RowText(const char* pText)
{
    std::string text = pText && pText[0] ? pText : " ";
    text = text.substr(0, kRowTextLength);
    std::string row;
    for (char c : text)
    {
        if (c == '\n')
            continue;
        row += c == '\r' || c == '\t' ? ' ' : c;
    }
    return row;
}

// An answer counts by its condition kind alone; a text without a condition in use does not.
// pResponse must not be null.
bool HasAnswerInUse(const CTopic* pResponse)
{
    for (int i = 0; i < kTopicAnswerSlots; ++i)
    {
        const CTopicAnswer* pAnswer = pResponse->GetAnswer(i);
        if (pAnswer && pAnswer->GetCondition() && pAnswer->GetCondition()->m_nKind != CTopicCondition::kNone)
            return true;
    }
    return false;
}

} // namespace

void CNpcDialogsDlg::FillResponseList()
{
    CSuppress suppress(m_nSuppress);
    m_pResponses->setUpdatesEnabled(false);
    m_pResponses->DeleteAllItems();
    int nCurrentRow = -1;
    for (int i = 0; m_pCurrentList && i < m_pCurrentList->GetTopicCount(); ++i)
    {
        CTopic* pResponse = m_pCurrentList->GetTopic(i);
        const int nRow = m_pResponses->InsertItem(QString(), reinterpret_cast<uintptr_t>(pResponse));
        FillResponseRow(nRow, pResponse);
        if (pResponse == m_pCurrentResponse)
            nCurrentRow = nRow;
    }
    // Only the row is chosen here, not m_pCurrentResponse. After a delete the caller's
    // OnResponseSelChanged makes the response of row 0 current.
    if (nCurrentRow < 0 && m_pResponses->GetItemCount() > 0)
        nCurrentRow = 0;
    // FillResponseRow selects each row it fills, so the wanted selection has to be set after the
    // loop.
    m_pResponses->SetCurSel(nCurrentRow);
    m_pResponses->setUpdatesEnabled(true);
}

void CNpcDialogsDlg::FillResponseRow(int nRow, CTopic* pResponse)
{
    CSuppress suppress(m_nSuppress);
    // A negative row stands for the selected one, which RefreshResponseRow relies on.
    if (nRow < 0)
        nRow = m_pResponses->GetCurSel();
    if (nRow < 0 || !pResponse)
        return;
    m_pResponses->SetItemText(nRow, kColumnText, QString::fromLatin1(RowText(pResponse->GetText()).c_str()));
    for (int i = 0; i < 3; ++i)
        m_pResponses->SetItemText(nRow, kColumnCond1 + i,
                                  QString::fromLatin1(FormatCondition(pResponse->GetCondition(i)).c_str()));
    m_pResponses->SetItemText(nRow, kColumnAnswers, HasAnswerInUse(pResponse) ? "x" : "-");
    m_pResponses->SetItemText(nRow, kColumnScript, pResponse->GetCode() ? "x" : "-");
    m_pResponses->SetItemData(nRow, reinterpret_cast<uintptr_t>(pResponse));
    m_pResponses->SetCurSel(nRow);
}

void CNpcDialogsDlg::RefreshResponseRow()
{
    FillResponseRow(-1, m_pCurrentResponse);
}

void CNpcDialogsDlg::OnResponseSelChanged()
{
    if (m_nSuppress || !m_pCurrentList)
        return;
    const int nRow = m_pResponses->GetCurSel();
    m_pCurrentResponse = nRow < 0 ? nullptr : reinterpret_cast<CTopic*>(m_pResponses->GetItemData(nRow));
    UpdateResponseButtons();
    ShowResponse();
}

void CNpcDialogsDlg::UpdateResponseButtons()
{
    const bool bCan = m_pCurrentResponse && CanEdit();
    const int nIndex = IndexOf(m_pCurrentList, m_pCurrentResponse);
    m_pDeleteResponse->setEnabled(bCan);
    m_pCloneResponse->setEnabled(bCan);
    // m_pCurrentList is read only when bCan holds, and UpdateEditable grants editing only with a
    // current list.
    m_pMoveDown->setEnabled(bCan && nIndex < m_pCurrentList->GetTopicCount() - 1);
    m_pMoveUp->setEnabled(bCan && nIndex > 0);
}

void CNpcDialogsDlg::ShowResponse()
{
    for (int i = 0; i < kResponseConditionRows; ++i)
        ShowConditionRow(i);
    {
        CSuppress suppress(m_nSuppress);
        // setPlainText emits textChanged; with the counter raised OnResultTextChanged returns, so
        // merely showing a text does not store it back shortened and cleaned.
        m_pResultText->setPlainText(ToBoxLines(m_pCurrentResponse ? m_pCurrentResponse->GetText() : nullptr));
        m_pResultText->setEnabled(m_pCurrentResponse && CanEdit());
    }
    for (int i = 0; i < kResponseAnswerRows; ++i)
        ShowAnswerRow(i);
    ShowResponseScript();
}

void CNpcDialogsDlg::ShowAnswerText(int nRow)
{
    CSuppress suppress(m_nSuppress);
    const CTopicAnswer* pAnswer = m_pCurrentResponse ? m_pCurrentResponse->GetAnswer(nRow) : nullptr;
    const CTopicCondition* pCondition = pAnswer ? pAnswer->GetCondition() : nullptr;
    m_pAnswerTexts[nRow]->setPlainText(ToBoxLines(pAnswer ? pAnswer->GetText() : nullptr));
    m_pAnswerTexts[nRow]->setEnabled(pCondition && pCondition->m_nKind != CTopicCondition::kNone &&
                                     CanEdit());
}

void CNpcDialogsDlg::OnNewResponse()
{
    if (!m_pCurrentList || !CanEdit())
        return;
    {
        CSuppress suppress(m_nSuppress);
        CTopic* pResponse = new CTopic;
        pResponse->SetText(kNewResponseText);
        // A full list refuses (and deletes) the response.
        if (m_pCurrentList->AddTopic(pResponse) == 0)
            return;
        m_pCurrentResponse = pResponse;
        FillResponseList();
    }
    // Has to stand outside the block above: OnResponseSelChanged returns at once while the
    // suppress counter is raised.
    OnResponseSelChanged();
}

void CNpcDialogsDlg::OnDeleteResponse()
{
    if (!m_pCurrentList || !m_pCurrentResponse || !CanEdit())
        return;
    {
        CSuppress suppress(m_nSuppress);
        m_pCurrentList->RemoveTopic(m_pCurrentResponse);
        // Cleared before the refill, so that no row is compared with the removed response. Row 0
        // is selected next, or none when the list is now empty.
        m_pCurrentResponse = nullptr;
        FillResponseList();
    }
    OnResponseSelChanged();
}

// The clone is appended and swapped upwards until it follows its original. Cloning index 1 of five
// responses gives a count of 6 with the clone at 5; the swaps 5-4, 4-3 and 3-2 bring it to 2.
// Cloning the last response needs no swap.
void CNpcDialogsDlg::OnCloneResponse()
{
    const int nIndex = IndexOf(m_pCurrentList, m_pCurrentResponse);
    if (nIndex < 0 || !CanEdit())
        return;
    {
        CSuppress suppress(m_nSuppress);
        const int nCount = m_pCurrentList->AddTopic(m_pCurrentResponse->Clone());
        if (nCount == 0)
            return;
        // Appended, then brought to the place after the original.
        for (int i = nCount - 1; i > nIndex + 1; --i)
            SwapResponses(*m_pCurrentList->GetTopic(i), *m_pCurrentList->GetTopic(i - 1));
        // The swaps moved contents, not objects, so the clone is now whatever object stands at
        // this index.
        m_pCurrentResponse = m_pCurrentList->GetTopic(nIndex + 1);
        FillResponseList();
    }
    OnResponseSelChanged();
}

void CNpcDialogsDlg::OnMoveResponseDown()
{
    MoveResponse(1);
}

void CNpcDialogsDlg::OnMoveResponseUp()
{
    MoveResponse(-1);
}

void CNpcDialogsDlg::MoveResponse(int nStep)
{
    const int nIndex = IndexOf(m_pCurrentList, m_pCurrentResponse);
    const int nTo = nIndex + nStep;
    // The index is tested first: -1 plus 1 would pass as target 0, and a null list also ends here
    // before its count is read.
    if (nIndex < 0 || !CanEdit() || nTo < 0 || nTo >= m_pCurrentList->GetTopicCount())
        return;
    {
        CSuppress suppress(m_nSuppress);
        SwapResponses(*m_pCurrentList->GetTopic(nIndex), *m_pCurrentList->GetTopic(nTo));
        m_pCurrentResponse = m_pCurrentList->GetTopic(nTo);
        FillResponseList();
    }
    OnResponseSelChanged();
}

void CNpcDialogsDlg::OnResultTextChanged()
{
    if (m_nSuppress || !m_pCurrentResponse || !CanEdit())
        return;
    std::string text = ReadTextBox(m_pResultText);
    // Each one-byte ellipsis becomes three dots and the search goes on behind them: in "a\x85b" it
    // is found at 1, the text becomes "a...b", and the next search starts at 4.
    for (size_t nAt = text.find(kEllipsis); nAt != std::string::npos; nAt = text.find(kEllipsis, nAt + 3))
        text.replace(nAt, 1, "...");
    m_pCurrentResponse->SetText(text.c_str());
    RefreshResponseRow();
}

void CNpcDialogsDlg::OnAnswerTextChanged(int nRow)
{
    CTopicAnswer* pAnswer = m_pCurrentResponse ? m_pCurrentResponse->GetAnswer(nRow) : nullptr;
    if (m_nSuppress || !pAnswer || !CanEdit())
        return;
    // The row needs no refresh, since its answers column depends on condition kinds and not on
    // texts.
    pAnswer->SetText(ReadTextBox(m_pAnswerTexts[nRow]).c_str());
}

void CNpcDialogsDlg::ShowResponseScript()
{
    if (!m_pCurrentResponse)
    {
        Disable();
        return;
    }
    // Loading the code into the edit window is no edit of the designer.
    m_bSkipScriptChange = true;
    SetCode(m_pCurrentResponse->GetCode(), m_pCurrentResponse->GetCodeLength());
    // OnScriptChanged clears the flag as well, but if loading reports no change it would stay set
    // and swallow the designer's first real edit.
    m_bSkipScriptChange = false;
    if (!CanEdit())
        Disable();
}

void CNpcDialogsDlg::OnScriptChanged()
{
    if (!m_pCurrentList || !m_pCurrentResponse)
        return;
    if (m_bSkipScriptChange)
    {
        m_bSkipScriptChange = false;
        return;
    }
    // Comes before the lock, which decides by IsUpToDate.
    OnModified();
    LockForScriptEdit();
}

void CNpcDialogsDlg::OnCompileScript()
{
    if (!m_pCurrentList || !m_pCurrentResponse)
        return;
    OnCompile();
    // When the pane is still not up to date after compiling, the response keeps its former code
    // and the dialog stays locked.
    if (IsUpToDate())
        StoreResponseCode();
    LockForScriptEdit();
    RefreshResponseRow();
}

void CNpcDialogsDlg::OnRevertScript()
{
    if (!m_pCurrentList || !m_pCurrentResponse)
        return;
    // The pane shows its held code again; that is no edit either.
    m_bSkipScriptChange = true;
    OnRevert();
    m_bSkipScriptChange = false;
    StoreResponseCode();
    LockForScriptEdit();
    RefreshResponseRow();
}

// Both callers make sure that there is a current response.
void CNpcDialogsDlg::StoreResponseCode()
{
    uint8_t* pCode = nullptr;
    uint16_t nSize = 0;
    StoreCode(&pCode, &nSize);
    m_pCurrentResponse->SetCode(pCode, nSize);
    // The buffer from StoreCode is released here, so nothing may hold on to pCode afterwards. free
    // accepts null, so a script without code needs no test.
    std::free(pCode);
}

// Brings the lock in line with IsUpToDate, and may be called after every script event.
// m_savedStates doubles as the lock flag: empty means unlocked.
void CNpcDialogsDlg::LockForScriptEdit()
{
    if (!m_pCurrentList || !m_pCurrentResponse)
        return;
    // The states are saved only on the first change. Saving again at the next keystroke would
    // record the controls as disabled, and unlocking would leave them so.
    if (!IsUpToDate() && m_savedStates.empty())
    {
        for (QWidget* pControl : LockableControls())
        {
            m_savedStates.push_back({pControl, pControl->isEnabled()});
            pControl->setEnabled(false);
        }
    }
    else if (IsUpToDate() && !m_savedStates.empty())
    {
        // Each control gets its own former state: a Move Up button that was off before the edit
        // stays off.
        for (const CSavedControlState& state : m_savedStates)
            state.pControl->setEnabled(state.bEnabledBefore);
        m_savedStates.clear();
    }
}

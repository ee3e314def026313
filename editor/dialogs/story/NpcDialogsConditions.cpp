/*
 * Shows topic conditions in rows of kind, argument, operator and value controls and writes the
 * user's changes back. The same helpers serve a list's initial condition, a response's conditions
 * and the conditions of its answers. ShowCondition carries a condition into a row, and the change
 * handlers carry a row into the condition through the Apply methods. Filling a control raises the
 * same signals as a user's change, so the fillers hold m_nSuppress and the handlers return while
 * it is set. A kind change creates a missing condition; the other changes need an existing one.
 */
#include "editor/Controls/PanelControls.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/story/ConditionKinds.h"
#include "editor/dialogs/story/NpcDialogsDlg.h"
#include "engine/world/Dialogue.h"

#include <QComboBox>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

// Item data is unsigned, so the step through intptr_t brings back a kind that was negative when it
// was stored.
int SelectedKind(const QComboBox* pCombo)
{
    return static_cast<int>(static_cast<intptr_t>(ComboGetSelData(pCombo)));
}

} // namespace

// Each item carries its kind as data, because the position differs: kind 3 is the fourth item in a
// condition row but the fifth in an answer row, after the blank kNone item.
void CNpcDialogsDlg::FillKindCombo()
{
    CSuppress suppress(m_nSuppress);
    const auto fill = [](QComboBox* pCombo, bool bAnswer)
    {
        pCombo->clear();
        if (bAnswer)
            ComboAddItem(pCombo, "", static_cast<uintptr_t>(CTopicCondition::kNone));
        // Kind 0 has an empty name, which an answer row could not tell from the blank kNone item,
        // so there it reads "Always".
        for (int nKind = 0; nKind <= CTopicCondition::kLastKind; ++nKind)
            ComboAddItem(pCombo, bAnswer && nKind == 0 ? "Always" : GetConditionKindName(nKind),
                         uintptr_t(nKind));
        pCombo->setCurrentIndex(0);
    };
    fill(m_initial.pKind, false);
    for (CConditionControls& row : m_conditions)
        fill(row.pKind, false);
    for (CConditionControls& row : m_answers)
        fill(row.pKind, true);
}

void CNpcDialogsDlg::SetDefaultArgument(CTopicCondition* pCondition) const
{
    SetDefaultConditionArgument(m_pGame, pCondition);
}

// Rebuilds the argument combo for the condition's kind and selects the stored argument. With
// bEnable set this can also write to the condition, since a missing argument is replaced by the
// kind's default.
void CNpcDialogsDlg::FillArgumentCombo(CConditionControls& row, CTopicCondition* pCondition, bool bEnable)
{
    CSuppress suppress(m_nSuppress);
    QComboBox* pCombo = row.pArgument;
    pCombo->clear();
    pCombo->setEnabled(bEnable);
    const int nKind = pCondition ? int(pCondition->m_nKind) : int(CTopicCondition::kAlways);
    if (nKind == CTopicCondition::kAlways || nKind == CTopicCondition::kNone)
    {
        pCombo->setEnabled(false);
        ComboAddItem(pCombo, "", uintptr_t(0));
        pCombo->setCurrentIndex(0);
        return;
    }
    if (!ConditionTakesArgument(nKind))
    {
        pCombo->setEnabled(false);
        return;
    }
    std::vector<CArgEntry> entries = GetConditionArguments(m_pGame, nKind);
    // A condition of a list that cannot be changed is shown as it is; only an editable one gets a default.
    if (!ConditionHasArgument(pCondition) && bEnable)
        SetDefaultArgument(pCondition);
    // An argument that the list lacks (an object of another world, a removed record) is shown as it is.
    const bool bNumber = ConditionArgumentIsNumber(nKind);
    if (ConditionHasArgument(pCondition) && !ArgumentsHold(entries, pCondition))
        entries.push_back(bNumber
                              ? CArgEntry{std::to_string(pCondition->m_nArgument), pCondition->m_nArgument}
                              : CArgEntry{pCondition->GetArgument(), kIdArgument});
    // Number kinds compare the data, id kinds the text, and the "(any)" entry matches only a
    // condition without argument text. A stored 3 selects the entry whose data is 3. The first
    // match wins; with none, -1 leaves the combo without a selection.
    int nSelect = -1;
    for (const CArgEntry& entry : entries)
    {
        ComboAddItem(pCombo, entry.text.c_str(), entry.nData);
        const bool bMatch =
            bNumber ? entry.nData == pCondition->m_nArgument
                    : (entry.nData == kAnyArgument
                           ? !pCondition->GetArgument()
                           : pCondition->GetArgument() && entry.text == pCondition->GetArgument());
        if (bMatch && nSelect < 0)
            nSelect = pCombo->count() - 1;
    }
    pCombo->setCurrentIndex(nSelect);
}

// The items carry the operator numbers from 1 on, as m_nOperator holds them, so an operator of 2
// selects the second item. Without a condition, or for kAlways and kNone, the combo stays empty
// and disabled.
void CNpcDialogsDlg::FillOperatorCombo(CConditionControls& row, CTopicCondition* pCondition, bool bEnable)
{
    CSuppress suppress(m_nSuppress);
    QComboBox* pCombo = row.pOperator;
    pCombo->clear();
    pCombo->setEnabled(false);
    if (!pCondition || pCondition->m_nKind == CTopicCondition::kAlways ||
        pCondition->m_nKind == CTopicCondition::kNone)
        return;
    for (int i = 1; i <= GetConditionOperatorCount(); ++i)
        ComboAddItem(pCombo, GetConditionOperatorText(i), uintptr_t(i));
    pCombo->setEnabled(bEnable);
    ComboSelectByData(pCombo, uintptr_t(pCondition->m_nOperator));
}

// Clearing or setting the box emits textChanged, so without the guard ApplyValue would write to
// the condition while it is only being shown.
void CNpcDialogsDlg::ShowValue(CConditionControls& row, CTopicCondition* pCondition, bool bEnable)
{
    CSuppress suppress(m_nSuppress);
    if (!pCondition || pCondition->m_nKind == CTopicCondition::kAlways ||
        pCondition->m_nKind == CTopicCondition::kNone)
    {
        row.pValue->clear();
        row.pValue->setEnabled(false);
        return;
    }
    row.pValue->SetLong(pCondition->m_nValue);
    row.pValue->setEnabled(bEnable);
}

// Shows one condition in a row, or an empty row when pCondition is null. nNoKind is the kind to
// select then: kAlways in the initial and response rows, the blank kNone in the answer rows.
void CNpcDialogsDlg::ShowCondition(CConditionControls& row, CTopicCondition* pCondition, bool bEnable,
                                   int nNoKind)
{
    CSuppress suppress(m_nSuppress);
    ComboSelectByData(row.pKind, static_cast<uintptr_t>(pCondition ? pCondition->m_nKind : nNoKind));
    row.pKind->setEnabled(bEnable);
    FillArgumentCombo(row, pCondition, bEnable);
    FillOperatorCombo(row, pCondition, bEnable);
    ShowValue(row, pCondition, bEnable);
}

// The row is enabled by the current list, not by an existing condition: choosing a kind in an
// empty row is how OnInitialKindChanged comes to create one.
void CNpcDialogsDlg::ShowInitialCondition()
{
    ShowCondition(m_initial, GetInitialCondition(), m_pCurrentList && CanEdit(), CTopicCondition::kAlways);
}

void CNpcDialogsDlg::ShowConditionRow(int nRow)
{
    ShowCondition(m_conditions[nRow], GetResponseCondition(nRow), m_pCurrentResponse && CanEdit(),
                  CTopicCondition::kAlways);
}

CTopicCondition* CNpcDialogsDlg::GetAnswerCondition(int nRow) const
{
    const CTopicAnswer* pAnswer = m_pCurrentResponse ? m_pCurrentResponse->GetAnswer(nRow) : nullptr;
    return pAnswer ? pAnswer->GetCondition() : nullptr;
}

void CNpcDialogsDlg::ShowAnswerRow(int nRow)
{
    ShowCondition(m_answers[nRow], GetAnswerCondition(nRow), m_pCurrentResponse && CanEdit(),
                  CTopicCondition::kNone);
    ShowAnswerText(nRow);
}

// Takes the row's kind into the condition and resets the operator to kGreater and the value to 0.
// With bKeepArgument an argument such as "base_sword" stays if the new kind's list holds it, and
// otherwise gives way to the default. Without it the argument is dropped, and FillArgumentCombo
// sets the default.
void CNpcDialogsDlg::ApplyKind(CConditionControls& row, CTopicCondition* pCondition, bool bKeepArgument)
{
    CSuppress suppress(m_nSuppress);
    // The kind is stored first, as the default, the argument list and the operator combo are all
    // worked out from m_nKind.
    pCondition->m_nKind = static_cast<int8_t>(SelectedKind(row.pKind));
    const int nKind = pCondition->m_nKind;
    if (!bKeepArgument)
    {
        pCondition->m_nArgument = 0;
        pCondition->SetArgument(nullptr);
    }
    else if (ConditionTakesArgument(nKind) &&
             !(ConditionHasArgument(pCondition) &&
               ArgumentsHold(GetConditionArguments(m_pGame, nKind), pCondition)))
    {
        if (ConditionArgumentIsNumber(nKind))
            pCondition->m_nArgument = 0;
        else
            pCondition->SetArgument(nullptr);
        SetDefaultArgument(pCondition);
    }
    FillArgumentCombo(row, pCondition, true);
    pCondition->m_nOperator = CTopicCondition::kGreater;
    FillOperatorCombo(row, pCondition, true);
    pCondition->m_nValue = 0;
    ShowValue(row, pCondition, true);
}

// Number kinds store the item's data in 8 bits, id kinds the item's text. The "(any)" item is
// known by its data and stored as a null argument, so its label does not end up as an id. Without
// a selected item both keep the old argument.
void CNpcDialogsDlg::ApplyArgument(CConditionControls& row, CTopicCondition* pCondition)
{
    const int nIndex = row.pArgument->currentIndex();
    const int nKind = pCondition->m_nKind;
    if (nKind == CTopicCondition::kAlways)
        pCondition->m_nArgument = 0;
    else if (ConditionArgumentIsNumber(nKind) && nIndex >= 0)
        pCondition->m_nArgument = static_cast<uint8_t>(ComboGetSelData(row.pArgument));
    else if (ConditionTakesArgument(nKind) && nIndex >= 0)
        pCondition->SetArgument(ComboGetSelData(row.pArgument) == kAnyArgument
                                    ? nullptr
                                    : row.pArgument->currentText().toLatin1().constData());
}

// kAlways has no operator items to read, so it stores 0, which lies outside the operators 1 to 6.
void CNpcDialogsDlg::ApplyOperator(CConditionControls& row, CTopicCondition* pCondition)
{
    pCondition->m_nOperator = pCondition->m_nKind != CTopicCondition::kAlways
                                  ? static_cast<uint8_t>(ComboGetSelData(row.pOperator))
                                  : 0;
}

void CNpcDialogsDlg::ApplyValue(CConditionControls& row, CTopicCondition* pCondition)
{
    pCondition->m_nValue = row.pValue->GetLongAs<int16_t>();
}

void CNpcDialogsDlg::OnInitialKindChanged()
{
    if (m_nSuppress || !m_pCurrentList || !CanEdit())
        return;
    // A list may have no condition; the first choice of a kind makes one, which is handed to the
    // list before ApplyKind fills it.
    if (!m_pCurrentList->GetCondition())
        m_pCurrentList->SetCondition(new CTopicCondition);
    ApplyKind(m_initial, m_pCurrentList->GetCondition(), false);
}

// Common path of argument, operator and value changes. A null condition is left alone, as only a
// kind change creates one. bRefreshRow is set for response and answer rows, which the response
// list summarises in its columns; the initial condition has no column there.
void CNpcDialogsDlg::ChangeCondition(CConditionControls& row, CTopicCondition* pCondition, ApplyFn pApply,
                                     bool bRefreshRow)
{
    if (m_nSuppress || !pCondition || !CanEdit())
        return;
    (this->*pApply)(row, pCondition);
    if (bRefreshRow)
        RefreshResponseRow();
}

CTopicCondition* CNpcDialogsDlg::GetResponseCondition(int nRow) const
{
    return m_pCurrentResponse ? m_pCurrentResponse->GetCondition(nRow) : nullptr;
}

CTopicCondition* CNpcDialogsDlg::GetInitialCondition() const
{
    return m_pCurrentList ? m_pCurrentList->GetCondition() : nullptr;
}

void CNpcDialogsDlg::OnInitialArgumentChanged()
{
    ChangeCondition(m_initial, GetInitialCondition(), &CNpcDialogsDlg::ApplyArgument, false);
}

void CNpcDialogsDlg::OnInitialOperatorChanged()
{
    ChangeCondition(m_initial, GetInitialCondition(), &CNpcDialogsDlg::ApplyOperator, false);
}

void CNpcDialogsDlg::OnInitialValueChanged()
{
    ChangeCondition(m_initial, GetInitialCondition(), &CNpcDialogsDlg::ApplyValue, false);
}

void CNpcDialogsDlg::OnConditionKindChanged(int nRow)
{
    if (m_nSuppress || !m_pCurrentResponse || !CanEdit())
        return;
    if (!m_pCurrentResponse->GetCondition(nRow))
        m_pCurrentResponse->SetCondition(nRow, new CTopicCondition);
    ApplyKind(m_conditions[nRow], m_pCurrentResponse->GetCondition(nRow), false);
    RefreshResponseRow();
}

void CNpcDialogsDlg::OnConditionArgumentChanged(int nRow)
{
    ChangeCondition(m_conditions[nRow], GetResponseCondition(nRow), &CNpcDialogsDlg::ApplyArgument, true);
}

void CNpcDialogsDlg::OnConditionOperatorChanged(int nRow)
{
    ChangeCondition(m_conditions[nRow], GetResponseCondition(nRow), &CNpcDialogsDlg::ApplyOperator, true);
}

void CNpcDialogsDlg::OnConditionValueChanged(int nRow)
{
    ChangeCondition(m_conditions[nRow], GetResponseCondition(nRow), &CNpcDialogsDlg::ApplyValue, true);
}

void CNpcDialogsDlg::OnAnswerKindChanged(int nRow)
{
    if (m_nSuppress || !m_pCurrentResponse || !CanEdit())
        return;
    if (!m_pCurrentResponse->GetAnswer(nRow))
        m_pCurrentResponse->SetAnswer(nRow, new CTopicAnswer);
    CTopicAnswer* pAnswer = m_pCurrentResponse->GetAnswer(nRow);
    if (!pAnswer)
        return;
    if (!pAnswer->GetCondition())
        pAnswer->SetCondition(new CTopicCondition);
    // Only answer rows keep a fitting argument across a kind change; the initial and response rows
    // pass false and start from the default.
    ApplyKind(m_answers[nRow], pAnswer->GetCondition(), true);
    ShowAnswerText(nRow);
    RefreshResponseRow();
}

void CNpcDialogsDlg::OnAnswerArgumentChanged(int nRow)
{
    ChangeCondition(m_answers[nRow], GetAnswerCondition(nRow), &CNpcDialogsDlg::ApplyArgument, true);
}

void CNpcDialogsDlg::OnAnswerOperatorChanged(int nRow)
{
    ChangeCondition(m_answers[nRow], GetAnswerCondition(nRow), &CNpcDialogsDlg::ApplyOperator, true);
}

void CNpcDialogsDlg::OnAnswerValueChanged(int nRow)
{
    ChangeCondition(m_answers[nRow], GetAnswerCondition(nRow), &CNpcDialogsDlg::ApplyValue, true);
}

std::string CNpcDialogsDlg::FormatCondition(const CTopicCondition* pCondition) const
{
    return FormatTopicCondition(m_pGame, pCondition);
}

/*
 * Holds the helpers the setting groups build on: choice lists, the palette lookup, and the widget
 * and form each group fills. A group calls Begin first, since AddCombo, AddLabel, LockByte and
 * MapChanged all use the pointers it stores.
 */
#include "editor/dialogs/mapobjects/SettingGroupControls.h"

#include "editor/Controls/PanelControls.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "engine/world/MapCell.h"

#include <QFormLayout>
#include <QLabel>

int FillChoices(QComboBox* pCombo, std::span<const GroupChoice> choices, int nValue)
{
    pCombo->clear();
    for (const GroupChoice& choice : choices)
        ComboAddItem(pCombo, choice.pText, static_cast<uintptr_t>(choice.nValue));
    ComboSelectByData(pCombo, static_cast<uintptr_t>(nValue));
    return SelectedValue(pCombo);
}

void OnUserChoice(QComboBox* pCombo, std::function<void()> handler)
{
    // activated fires only on the user's action, so FillChoices can select an entry without
    // running the handler.
    QObject::connect(pCombo, &QComboBox::activated, pCombo, [handler](int) { handler(); });
}

int SelectedValue(const QComboBox* pCombo)
{
    return static_cast<int>(ComboGetSelData(pCombo));
}

// Level 2 reads the high cell and other levels the base cell; a null cell gives null. For example,
// level 2 with side 1 gives the high cell's m_pWallPalettes[1], and side -1 its block palette.
CPalette* PositionPalette(const PropertyContext& context)
{
    const bool bSide = context.nSide >= 0 && context.nSide < 4;
    if (context.nLevel == 2)
    {
        const CMapCellHigh* pCell = context.pHighCell;
        return !pCell ? nullptr : bSide ? pCell->m_pWallPalettes[context.nSide] : pCell->m_pBlockPalette;
    }
    const CMapCell* pCell = context.pBaseCell;
    return !pCell ? nullptr : bSide ? pCell->m_pWallPalettes[context.nSide] : pCell->m_pBlockPalette;
}

QWidget* CSettingGroup::Begin(CEditorDlg* pDlg, PropertyContext& context)
{
    m_pDlg = pDlg;
    // Only the address is kept, so the context must outlive the group.
    m_pContext = &context;
    m_pWidget = new QWidget(pDlg);
    m_pForm = new QFormLayout(m_pWidget);
    m_pForm->setContentsMargins(0, 0, 0, 0);
    m_pForm->setSpacing(kDialogSpacing);
    return m_pWidget;
}

CAutoWidthComboBox* CSettingGroup::AddCombo(int nId, const char* pLabel, int nLabelId)
{
    auto* pCombo = static_cast<CAutoWidthComboBox*>(MakeControl(m_pWidget, {nId, Ctl::Combo, ""}));
    if (!*pLabel)
        m_pForm->addRow(pCombo);
    else
        m_pForm->addRow(MakeStatic(m_pWidget, pLabel, nLabelId), pCombo);
    return pCombo;
}

QLabel* CSettingGroup::AddLabel(const char* pText, int nId)
{
    return MakeStatic(m_pWidget, pText, nId);
}

// Returns a reference into the map, so assigning to it changes the cell directly. pBaseCell must
// not be null, even on level 2.
uint8_t& CSettingGroup::LockByte() const
{
    return m_pContext->pBaseCell->m_nBlockOption;
}

void CSettingGroup::MapChanged() const
{
    if (m_pContext->onMapChanged)
        m_pContext->onMapChanged();
}

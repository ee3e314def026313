#pragma once
#include "editor/dialogs/mapobjects/PropertyGroup.h"

#include <cstdint>
#include <functional>
#include <span>

class CAutoWidthComboBox;
class CPalette;
class QComboBox;
class QFormLayout;
class QLabel;

// One entry of a fixed choice list: its data word and its text.
struct GroupChoice
{
    int nValue;
    const char* pText;
};

// The value of a bit field of a state word or lock byte.
inline int GetBits(unsigned nWord, int nShift, int nWidth)
{
    return static_cast<int>((nWord >> nShift) & ((1u << nWidth) - 1));
}
// Sets the field to the value masked to its width, keeping the other bits.
template <class T> void SetBits(T& nWord, int nShift, int nWidth, int nValue)
{
    const unsigned nMask = ((1u << nWidth) - 1) << nShift;
    nWord = static_cast<T>((nWord & ~nMask) | ((static_cast<unsigned>(nValue) << nShift) & nMask));
}

// Empties the combo box, adds the choices and selects the entry with the value (entry 0 when none has
// it); returns the selected entry's value.
int FillChoices(QComboBox* pCombo, std::span<const GroupChoice> choices, int nValue);
// Runs the handler when the user picks an entry (not when the code selects one).
void OnUserChoice(QComboBox* pCombo, std::function<void()> handler);
// The selected entry's data word as a number.
int SelectedValue(const QComboBox* pCombo);

// The palette of the edited position's object: the block's or the wall side's, on its level.
CPalette* PositionPalette(const PropertyContext& context);

// The shared part of the setting groups: the dialog, its context and the group's widget with a form.
class CSettingGroup : public CPropertyGroup
{
protected:
    // Makes the group's widget, a child of the dialog, with an empty form.
    QWidget* Begin(CEditorDlg* pDlg, PropertyContext& context);
    // A combo box with the id in a form row, with a label (a static text with its id when nLabelId is
    // not 0; no label for an empty text).
    CAutoWidthComboBox* AddCombo(int nId, const char* pLabel, int nLabelId = 0);
    QLabel* AddLabel(const char* pText, int nId);

    CMapObject* Object() const { return m_pContext->pObject; }
    // The byte of the base cell that holds door, trap and arrival settings.
    uint8_t& LockByte() const;
    // Tells the dialog that the map changed.
    void MapChanged() const;

    CEditorDlg* m_pDlg = nullptr;
    PropertyContext* m_pContext = nullptr;
    QWidget* m_pWidget = nullptr;
    QFormLayout* m_pForm = nullptr;
};

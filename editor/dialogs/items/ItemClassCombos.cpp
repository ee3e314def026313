/*
 * Fills combo boxes with item class and type names, each carrying its number as data word, and
 * formats weights kept in hundredths.
 */
#include "editor/dialogs/items/ItemClassCombos.h"

#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/items/ItemClasses.h"

#include <QComboBox>

void AddItemClassEntries(QComboBox* pCombo)
{
    for (int nClass = 1; nClass <= kItemClassCount; ++nClass)
        ComboAddItem(pCombo, GetItemClassName(nClass), static_cast<uintptr_t>(nClass));
}

void AddItemTypeEntries(QComboBox* pCombo, int nClass)
{
    // Type 0 is left out, so "hand" of class 1 is not offered.
    for (int nType = 1; nType <= GetHighestItemType(nClass); ++nType)
        ComboAddItem(pCombo, GetItemTypeName(nClass, nType), static_cast<uintptr_t>(nType));
}

QString FormatItemWeight(uint16_t nWeight)
{
    return QString::asprintf("%u.%02u", nWeight / 100u, nWeight % 100u);
}

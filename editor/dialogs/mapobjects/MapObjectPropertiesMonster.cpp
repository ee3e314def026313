// The monster and city NPC group of the map object properties dialog.
#include "editor/Controls/PanelControls.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/mapobjects/MapObjectPropertiesDlg.h"
#include "editor/dialogs/monsters/MonsterTypeDlg.h"
#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// SetupMonster creates either the aggression pair or the view pair, so GetDlgItem finds only one
// of them in a given dialog.
constexpr int kAggressionCurrent = 1579;
constexpr int kAggressionDefault = 1580;
constexpr int kViewCurrent = 1581;
constexpr int kViewDefault = 1582;
constexpr int kEditMonsterTypeButton = 1351;
constexpr int kTypeInfo = 1578;

// Entries of the aggression combos.
constexpr uintptr_t kAggressionFromType = 0;
// These values are item data of the combos, not flag bits; AggressionOf and SetAggression
// translate between the two.
constexpr uintptr_t kAggressionAggressive = 1;
constexpr uintptr_t kAggressionPeaceful = 2;

// The facing is stored in the monster's flags from bit 3 upwards.
constexpr int kFacingShift = 3;
// The index is the stored facing value, so the order must stay: 0 is north and 3 is east.
constexpr const char* kDirections[] = {"north", "west", "south", "east"};

// A monster without a type counts as an ordinary monster.
bool IsCityPerson(const CMonsterInstance* pMonster)
{
    return pMonster->m_pType && pMonster->m_pType->IsCityNpc();
}

// The "from type" bit wins: while it is set, the aggressive bit is not looked at.
uintptr_t AggressionOf(uint8_t nFlags)
{
    if (nFlags & kMonsterTypeAggression)
        return kAggressionFromType;
    return (nFlags & kMonsterAggressive) ? kAggressionAggressive : kAggressionPeaceful;
}

// Clears both bits before setting at most one, so an earlier choice cannot linger. Peaceful is the
// state with neither bit set.
void SetAggression(uint8_t& nFlags, uintptr_t nValue)
{
    nFlags = static_cast<uint8_t>(nFlags & ~(kMonsterTypeAggression | kMonsterAggressive));
    if (nValue == kAggressionFromType)
        nFlags |= kMonsterTypeAggression;
    else if (nValue == kAggressionAggressive)
        nFlags |= kMonsterAggressive;
}

// Replaces the facing and keeps the other flags. South is 2, and 2 << 3 = 16 goes into the field;
// the mask keeps a larger value from spilling into neighbouring bits.
void SetFacing(uint8_t& nFlags, uintptr_t nDirection)
{
    nFlags = static_cast<uint8_t>((nFlags & ~kMonsterFacingMask) |
                                  ((nDirection << kFacingShift) & kMonsterFacingMask));
}

} // namespace

// Builds the monster group under the preview. A city NPC gets combos for the view direction, any
// other monster combos for its aggression. Needs m_pMonster and the preview column; the contents
// come from FillMonster.
void CMapObjectPropertiesDlg::SetupMonster()
{
    const bool bCity = IsCityPerson(m_pMonster);
    QGridLayout* pGrid = new QGridLayout;
    pGrid->addWidget(MakeStatic(this, bCity ? "City npc type info:" : "Monster type info:"), 0, 0, 1, 3);
    QPlainTextEdit* pInfo = new QPlainTextEdit(this);
    pInfo->setObjectName(QString::number(kTypeInfo));
    pInfo->setReadOnly(true);
    pGrid->addWidget(pInfo, 1, 0, 1, 3);
    pGrid->addWidget(MakeStatic(this, bCity ? "View direction:" : "Agressivity:"), 2, 0, 1, 3);
    const int nCurrent = bCity ? kViewCurrent : kAggressionCurrent;
    const int nDefault = bCity ? kViewDefault : kAggressionDefault;
    pGrid->addWidget(MakeStatic(this, "Current:"), 3, 0);
    pGrid->addWidget(MakeControl(this, {nCurrent, Ctl::Combo, ""}), 3, 1);
    pGrid->addWidget(MakeStatic(this, "Default:"), 4, 0);
    pGrid->addWidget(MakeControl(this, {nDefault, Ctl::Combo, ""}), 4, 1);
    QPushButton* pEdit = MakeButton(this, "Edit this type", kEditMonsterTypeButton);
    pGrid->addWidget(pEdit, 5, 0, 1, 2);
    m_pPreviewColumn->addLayout(pGrid);

    // Both combos lead to one handler, which stores the current and the default value together.
    for (int nId : {nCurrent, nDefault})
        connect(GetDlgItem<QComboBox>(nId), &QComboBox::currentIndexChanged, this,
                [this, bCity]
                {
                    if (bCity)
                        OnViewDirectionChange();
                    else
                        OnAggressionChange();
                });
    connect(pEdit, &QPushButton::clicked, this, [this] { OnEditMonsterType(); });
}

// Fills the pair of combos that SetupMonster created and the type text. It makes the same city NPC
// test again, and the answer must match the one at set-up, because the other pair does not exist
// and its pointers are used without a check.
void CMapObjectPropertiesDlg::FillMonster()
{
    const CMonsterType* pType = m_pMonster->m_pType;
    m_bFilling = true;
    if (IsCityPerson(m_pMonster))
    {
        QComboBox* pCurrent = GetDlgItem<QComboBox>(kViewCurrent);
        QComboBox* pDefault = GetDlgItem<QComboBox>(kViewDefault);
        for (QComboBox* pCombo : {pCurrent, pDefault})
        {
            pCombo->clear();
            for (uintptr_t i = 0; i < std::size(kDirections); ++i)
                ComboAddItem(pCombo, kDirections[i], i);
        }
        // Brings the facing down to an index: facing bits of 16 give 16 >> 3 = 2, which selects
        // "south".
        ComboSelectByData(pCurrent, uintptr_t((m_pMonster->m_nFlags & kMonsterFacingMask) >> kFacingShift));
        ComboSelectByData(pDefault,
                          uintptr_t((m_pMonster->m_nInitialFlags & kMonsterFacingMask) >> kFacingShift));
    }
    else
    {
        // Names what the type currently gives, so the user sees the effect of leaving the choice
        // to it. A missing type counts as peaceful.
        const QString fromType =
            QString("from type (%1)").arg(pType && pType->IsAggressive() ? "agressive" : "peaceful");
        QComboBox* pCurrent = GetDlgItem<QComboBox>(kAggressionCurrent);
        QComboBox* pDefault = GetDlgItem<QComboBox>(kAggressionDefault);
        for (QComboBox* pCombo : {pCurrent, pDefault})
        {
            pCombo->clear();
            ComboAddItem(pCombo, fromType, kAggressionFromType);
            ComboAddItem(pCombo, "agressive", kAggressionAggressive);
            ComboAddItem(pCombo, "peaceful", kAggressionPeaceful);
        }
        ComboSelectByData(pCurrent, AggressionOf(m_pMonster->m_nFlags));
        ComboSelectByData(pDefault, AggressionOf(m_pMonster->m_nInitialFlags));
    }
    m_bFilling = false;

    CGameString info;
    if (pType)
        pType->GetInfoText(info);
    // The buffer may be null, as when there is no type; the text is then empty. Line ends are
    // reduced to a bare newline for the Qt text field.
    QString text = QString::fromLatin1(info.GetBuffer() ? info.GetBuffer() : "");
    text.replace("\r\n", "\n");
    if (QPlainTextEdit* pInfo = GetDlgItem<QPlainTextEdit>(kTypeInfo))
        pInfo->setPlainText(text);
}

// Writes both flag bytes whichever combo changed; the untouched one just stores its own value
// again. This is why both combos must be filled before m_bFilling is cleared.
void CMapObjectPropertiesDlg::OnAggressionChange()
{
    if (m_bFilling)
        return;
    SetAggression(m_pMonster->m_nFlags, ComboGetSelData(GetDlgItem<QComboBox>(kAggressionCurrent)));
    SetAggression(m_pMonster->m_nInitialFlags, ComboGetSelData(GetDlgItem<QComboBox>(kAggressionDefault)));
}

// Stores both facings in the same way, keeping the other flag bits.
void CMapObjectPropertiesDlg::OnViewDirectionChange()
{
    if (m_bFilling)
        return;
    SetFacing(m_pMonster->m_nFlags, ComboGetSelData(GetDlgItem<QComboBox>(kViewCurrent)));
    SetFacing(m_pMonster->m_nInitialFlags, ComboGetSelData(GetDlgItem<QComboBox>(kViewDefault)));
}

// Edits the type, not this one monster. The dialog's result is taken from its m_pWork only on
// acceptance; after a cancel the type is left alone. Without a type or a game there is nothing to
// edit.
void CMapObjectPropertiesDlg::OnEditMonsterType()
{
    CMonsterType* pType = m_pMonster->m_pType;
    if (!pType || !m_pGame)
        return;
    const CBaseMonsterType* pBase = m_pGame->m_MonsterTypeTable.FindBaseMonsterType(pType->GetBaseTypeId());
    CMonsterTypeDlg dlg(this, pBase, pType);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Copies into the existing type object, so pointers to it stay valid and other monsters that
    // point to it change too.
    pType->CopyFrom(*dlg.m_pWork);
    // Follows the copy because the accepted type may name other pictures than before.
    m_pGame->RebuildPictureIndexes();
}

/*
 * Edits what an object at a map position refers to: the NPC type or the text kept in its target
 * string, and the ingredient item a flower yields. In each group Create builds the controls and
 * ties them to handlers, and Fill shows the map's current values. The NPC and text handlers write
 * into the object at once and then call MapChanged. The ingredient handler changes the item type
 * itself and only refreshes its own row.
 */
#include "editor/dialogs/mapobjects/NpcTextGroups.h"

#include "editor/Controls/PanelControls.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/MultiLineEdit.h"
#include "editor/dialogs/common/TextLimits.h"
#include "editor/dialogs/items/ItemTypeDlg.h"
#include "editor/dialogs/npc/NpcTypeDlg.h"
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/World.h"

#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>
#include <string>

namespace
{

// These numbers become the controls' object names, which is how GetDlgItem finds a control again.
constexpr int kNpcLabelCtl = 1399;
constexpr int kNpcCtl = 1057;
constexpr int kNewNpcCtl = 1410;
constexpr int kEditNpcCtl = 1408;
constexpr int kCloneNpcCtl = 1411;
constexpr int kIngredientLabelCtl = 1264;
constexpr int kIngredientNameCtl = 1413;
constexpr int kEditIngredientCtl = 1409;
constexpr int kTextCtl = 1564;

} // namespace

// NPC.

QWidget* CNpcGroup::Create(CEditorDlg* pDlg, PropertyContext& context)
{
    // Begin has to come first, because AddCombo puts its row into the widget and form that Begin
    // makes.
    QWidget* pWidget = Begin(pDlg, context);
    m_pNpc = AddCombo(kNpcCtl, "NPC:", kNpcLabelCtl);
    // AddCombo returns only the combo box, so the label it made is looked up by its id.
    m_pLabel = pDlg->GetDlgItem<QLabel>(kNpcLabelCtl);
    auto* pButtons = new QHBoxLayout;
    m_pNew = MakeButton(pWidget, "New", kNewNpcCtl);
    m_pEdit = MakeButton(pWidget, "Edit", kEditNpcCtl);
    m_pClone = MakeButton(pWidget, "Clone", kCloneNpcCtl);
    for (QPushButton* pButton : {m_pNew, m_pEdit, m_pClone})
        pButtons->addWidget(pButton);
    m_pForm->addRow(pButtons);
    OnUserChoice(m_pNpc, [this] { OnNpcTypeChange(); });
    QObject::connect(m_pNew, &QPushButton::clicked, pWidget, [this] { OnNewNpcType(); });
    QObject::connect(m_pEdit, &QPushButton::clicked, pWidget, [this] { OnEditNpcType(); });
    QObject::connect(m_pClone, &QPushButton::clicked, pWidget, [this] { OnCloneNpcType(); });
    return pWidget;
}

void CNpcGroup::Fill()
{
    FillNpc(false);
}

// Clearing and selecting here do not run OnNpcTypeChange, since that is tied to the user's picks
// only. That is why bApply calls it directly.
void CNpcGroup::FillNpc(bool bApply)
{
    CMapObject* pObject = Object();
    const CNpcTypeTable& table = m_pDlg->m_pGame->m_npcTypes;
    const CNpcType* pCurrent = pObject && pObject->GetTarget() && pObject->GetTarget()[0]
                                   ? table.FindById(pObject->GetTarget())
                                   : nullptr;
    const CWorld* pWorld = m_pDlg->m_pGame->m_pCurrentWorld;
    m_pNpc->clear();
    // The data word 0 reads back as a null type in OnNpcTypeChange and as "nothing selected" in
    // UpdateButtons.
    ComboAddItem(m_pNpc, "(none)", uintptr_t{0});
    for (int i = 0; i < table.GetCount(); ++i)
    {
        const CNpcType* pType = table.GetAt(i);
        if (!pType->GetId().IsInWorld(pWorld))
            continue;
        const QString text =
            QString("%1 (%2)").arg(QString::fromLatin1(TextOrEmpty(pType->GetId().GetName())),
                                   QString::fromLatin1(TextOrEmpty(pType->m_pName)));
        // The entry holds the address of the table's own type, so the list must be rebuilt after a
        // type is added, and an edited type has to stay at its address.
        ComboAddItem(m_pNpc, text, reinterpret_cast<uintptr_t>(pType));
    }
    ComboSelectByData(m_pNpc, pCurrent);
    for (QWidget* pControl :
         {static_cast<QWidget*>(m_pNpc), static_cast<QWidget*>(m_pNew), static_cast<QWidget*>(m_pLabel)})
        pControl->setEnabled(pObject != nullptr);
    // With bApply set and no object, OnNpcTypeChange returns before UpdateButtons, so these two
    // lines are what leaves the buttons off in that case.
    m_pEdit->setEnabled(false);
    m_pClone->setEnabled(false);
    if (bApply)
        OnNpcTypeChange();
    else
        UpdateButtons();
}

void CNpcGroup::UpdateButtons()
{
    const bool bObject = Object() != nullptr;
    const bool bSelected = bObject && ComboGetSelData(m_pNpc) != 0;
    m_pNew->setEnabled(bObject);
    m_pEdit->setEnabled(bSelected);
    m_pClone->setEnabled(bSelected);
}

// Stores the type's id name, not its pointer, or null for "(none)". MapChanged comes last so that
// the dialog refreshes with both the target and the item pile already settled.
void CNpcGroup::OnNpcTypeChange()
{
    CMapObject* pObject = Object();
    if (!pObject)
        return;
    const CNpcType* pType = ComboGetSelPtr<CNpcType>(m_pNpc);
    pObject->SetTarget(pType ? pType->GetId().GetName() : nullptr);
    UpdateButtons();
    if (pType)
        MatchItemPile(pType);
    MapChanged();
}

// Needs an object and a type; OnNpcTypeChange checks both. A shop whose pile number is found keeps
// that pile, so going from one shop type to another keeps the stock. With pile 5, choosing a type
// without a shop deletes pile 5 and sets the number to 0. A shop on a map with no room for another
// pile also ends up with 0.
void CNpcGroup::MatchItemPile(const CNpcType* pType)
{
    CMapObject* pObject = Object();
    CMapArea* pMap = m_pContext->pMap;
    const bool bShop = (pType->GetServices() & kNpcServiceShop) != 0;
    if (bShop && !pMap->FindItemPile(pObject->m_nItemPile))
    {
        CItemPile* pPile = pMap->CanAddItemPiles(1) ? pMap->CreateItemPile() : nullptr;
        pObject->m_nItemPile = pPile ? pPile->m_nId : 0;
    }
    else if (!bShop && pObject->m_nItemPile)
    {
        pMap->DeleteItemPile(pObject->m_nItemPile);
        pObject->m_nItemPile = 0;
    }
}

// The target is set first because FillNpc looks up the entry to select by it. Applying the
// selection then also matches the item pile to the type's services.
void CNpcGroup::UseNpcType(const CNpcType* pType)
{
    Object()->SetTarget(pType->GetId().GetName());
    FillNpc(true);
}

void CNpcGroup::OnNewNpcType()
{
    if (!Object())
        return;
    CNpcTypeDlg dlg(m_pDlg, nullptr);
    if (dlg.exec() != QDialog::Accepted)
        return;
    auto pType = std::make_unique<CNpcType>();
    pType->CopyFrom(*dlg.m_pWork);
    // The unique_ptr frees the new type if the table refuses it. Once Add succeeds the table keeps
    // the pointer, so ownership is released below.
    if (!m_pDlg->m_pGame->m_npcTypes.Add(pType.get()))
        return;
    UseNpcType(pType.release());
}

void CNpcGroup::OnEditNpcType()
{
    CNpcType* pType = ComboGetSelPtr<CNpcType>(m_pNpc);
    if (!pType || !Object())
        return;
    CNpcTypeDlg dlg(m_pDlg, pType);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Copying into the existing type keeps its address valid for the table. The target and pile
    // are then applied again, because the edit may have changed the id or the shop service.
    pType->CopyFrom(*dlg.m_pWork);
    UseNpcType(pType);
}

void CNpcGroup::OnCloneNpcType()
{
    const CNpcType* pType = ComboGetSelPtr<CNpcType>(m_pNpc);
    if (!pType || !Object())
        return;
    CNpcTypeTable& table = m_pDlg->m_pGame->m_npcTypes;
    CGameString id;
    table.MakeUniqueId(pType->GetId().GetName(), id);
    std::unique_ptr<CNpcType> pCopy(pType->Clone());
    // The copy gets its own id before it enters the table: objects name their type by id, so two
    // types sharing one could not be told apart.
    pCopy->GetId().SetNameText(id.GetString());
    if (!table.Add(pCopy.get()))
        return;
    UseNpcType(pCopy.release());
}

// Ingredient.

QWidget* CIngredientGroup::Create(CEditorDlg* pDlg, PropertyContext& context)
{
    QWidget* pWidget = Begin(pDlg, context);
    m_pLabel = AddLabel("Ingredient:", kIngredientLabelCtl);
    m_pName = AddLabel("", kIngredientNameCtl);
    m_pEdit = MakeButton(pWidget, "Edit", kEditIngredientCtl);
    m_pEdit->setEnabled(false);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(m_pName, 1);
    pRow->addWidget(m_pEdit);
    m_pForm->addRow(m_pLabel, pRow);
    m_pLabel->setEnabled(Object() != nullptr);
    QObject::connect(m_pEdit, &QPushButton::clicked, pWidget, [this] { OnEditIngredient(); });
    // The palette group writes the new palette first: it was set up before this group.
    if (auto* pPalette = pDlg->GetDlgItem<QComboBox>(1370))
    {
        // currentIndexChanged also covers changes made by code, while activated also fires when
        // the user picks the same entry again.
        QObject::connect(pPalette, &QComboBox::currentIndexChanged, pWidget, [this] { Fill(); });
        OnUserChoice(pPalette, [this] { Fill(); });
    }
    return pWidget;
}

// Gives null for a position without a type and for any kind but a flower; Fill then shows "(none)"
// and keeps Edit disabled.
CItemType* CIngredientGroup::FindIngredient() const
{
    const CMapObjectType* pType = m_pContext->pType;
    if (!pType || pType->m_nKind != kKindFlower)
        return nullptr;
    return pType->FindIngredientItem(PositionPalette(*m_pContext));
}

void CIngredientGroup::Fill()
{
    const bool bObject = Object() != nullptr;
    const CItemType* pIngredient = FindIngredient();
    m_pLabel->setEnabled(bObject);
    m_pName->setText(pIngredient ? QString::fromLatin1(TextOrEmpty(pIngredient->GetName())) : "(none)");
    m_pEdit->setEnabled(pIngredient && bObject);
}

// Accepted changes go into the ingredient's item type in place, so they show wherever that type is
// used. The object is not touched, which is why only the row is filled again.
void CIngredientGroup::OnEditIngredient()
{
    CItemType* pIngredient = FindIngredient();
    if (!pIngredient)
        return;
    CGame* pGame = m_pDlg->m_pGame;
    CItemTypeDlg dlg(m_pDlg, pGame->m_ItemTypeTable.FindBaseItemType(m_pContext->pType->m_pSecondTypeId),
                     pIngredient);
    if (dlg.exec() != QDialog::Accepted)
        return;
    pIngredient->CopyFrom(*dlg.m_pWork);
    // Set after the copy, so the owner is this game whatever the copy brought along.
    pIngredient->SetOwner(pGame);
    Fill();
}

// Text.

QWidget* CTextGroup::Create(CEditorDlg* pDlg, PropertyContext& context)
{
    QWidget* pWidget = Begin(pDlg, context);
    m_pText = new QPlainTextEdit(pWidget);
    DeclareText(m_pText, "Text");
    m_pText->setObjectName(QString::number(kTextCtl));
    m_pForm->addRow("Text:", m_pText);
    QObject::connect(m_pText, &QPlainTextEdit::textChanged, pWidget, [this] { OnTextChange(); });
    return pWidget;
}

// Showing the text does not store it: cleaning would change a stored text nobody edited.
void CTextGroup::Fill()
{
    CMapObject* pObject = Object();
    // setPlainText emits textChanged before it returns, so the flag has to be up around the call
    // for OnTextChange to ignore it.
    m_bFilling = true;
    m_pText->setPlainText(pObject ? ToBoxLines(pObject->GetTarget()) : QString());
    m_bFilling = false;
    m_pText->setEnabled(pObject != nullptr);
}

void CTextGroup::OnTextChange()
{
    CMapObject* pObject = Object();
    if (m_bFilling || !pObject)
        return;
    // Runs on every change of the text: line breaks are turned into the stored form, then the text
    // becomes Latin-1 and is cleaned. The result is not written back here, so the box can differ
    // from the stored text until the next Fill.
    const std::string clean = CleanEditText(FromBoxLines(m_pText->toPlainText()).toLatin1().toStdString());
    pObject->SetTarget(clean.c_str());
    MapChanged();
}

/*
 * Lets the user choose one of the game's base item types whose category and subtype match the pair
 * given to the constructor. OnInitDialog fills the combo box with the matches, each entry carrying
 * its type's pointer, and calls OnSelChanged once by hand; later changes of selection reach it
 * through the signal. OnSelChanged stores the pointer in m_pChosen, from which ShowValues and
 * ShowPicture then draw, so it has to run first. The dialog does not own the chosen type, and its
 * opener gets the pointer itself, not a copy.
 */
#include "editor/dialogs/items/SelectBaseItemTypeDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "engine/game/Game.h"
#include "engine/world/ItemTypeTable.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

constexpr int kComboId = 1428;
constexpr int kValueId = 1087;
constexpr int kWeightId = 1088;
constexpr int kEnchantId = 1090;
constexpr int kMinDamageId = 1046;
constexpr int kMaxDamageId = 1047;
constexpr int kArmorClassId = 1048;
constexpr int kPreviewId = 1059;
// The fields that OnInitDialog disables. A new value row needs its id here too, or the user could
// type into it.
constexpr int kValueIds[] = {kValueId, kWeightId, kEnchantId, kMinDamageId, kMaxDamageId, kArmorClassId};

} // namespace

CSelectBaseItemTypeDlg::CSelectBaseItemTypeDlg(QWidget* pParent, int nClass, int nType)
    : CEditorDlg(pParent), m_nClass(nClass), m_nType(nType), m_pCombo(new CAutoWidthComboBox(true, this)),
      m_pPreview(new CPictureCtrl(this))
{
    setWindowTitle(EditorCaption("Select base item type"));
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    pLayout->setSpacing(kDialogSpacing);
    pLayout->addWidget(MakeStatic(this, "Select the base type for the item to be created:"));
    m_pCombo->setObjectName(QString::number(kComboId));
    pLayout->addWidget(m_pCombo);

    QHBoxLayout* pRow = new QHBoxLayout;
    QFormLayout* pValues = new QFormLayout;
    AddControlRows(this, pValues,
                   {{kValueId, Ctl::Number, "Value:"},
                    {kWeightId, Ctl::Number, "Weight:"},
                    {kEnchantId, Ctl::Number, "Enchant:"},
                    {kMinDamageId, Ctl::Number, "Min damage:"},
                    {kMaxDamageId, Ctl::Number, "Max damage:"},
                    {kArmorClassId, Ctl::Number, "Ac:"}});
    pRow->addLayout(pValues);
    m_pPreview->setObjectName(QString::number(kPreviewId));
    m_pPreview->setFixedSize(80, 80);
    pRow->addWidget(m_pPreview);
    pLayout->addLayout(pRow);
    QLabel* pHint =
        MakeStatic(this, "You know these are just default values,  for the final item type you can "
                         "change them to anything you want.");
    pHint->setWordWrap(true);
    pLayout->addWidget(pHint);
    AddOkCancel(this, pLayout);
}

bool CSelectBaseItemTypeDlg::OnInitDialog()
{
    // Drops the connection made at the end of this method, so that a repeated run neither reacts
    // to the clearing and filling below nor ends up calling OnSelChanged twice for a change.
    disconnect(m_pCombo, nullptr, this, nullptr);
    for (int nId : kValueIds)
        GetDlgItem(nId)->setEnabled(false);
    m_pPreview->UpdateRects();

    m_pCombo->clear();
    const CItemTypeTable& table = m_pGame->m_ItemTypeTable;
    for (int i = 0; i < table.GetBaseItemTypeCount(); ++i)
    {
        const CBaseItemType* pBase = table.GetBaseItemTypeAt(i);
        if (pBase && pBase->m_nCategory == m_nClass && pBase->m_nSubtype == m_nType)
            ComboAddItem(m_pCombo, pBase->GetId().GetName(), pBase);
    }
    if (m_pCombo->count() > 0)
        m_pCombo->setCurrentIndex(0);
    // The signal is not connected yet, so the first display needs this call. It also covers an
    // empty combo box, where m_pChosen becomes null and the fields show dashes.
    OnSelChanged();
    connect(m_pCombo, &QComboBox::currentIndexChanged, this, [this] { OnSelChanged(); });
    return true;
}

void CSelectBaseItemTypeDlg::OnSelChanged()
{
    m_pChosen = ComboGetSelPtr<CBaseItemType>(m_pCombo);
    ShowValues();
    ShowPicture();
}

void CSelectBaseItemTypeDlg::ShowValues()
{
    // Writes a dash when nothing is chosen or the value does not apply to the class. The arguments
    // are evaluated before that test, hence the null checks in the calls below.
    auto show = [this](int nId, bool bShown, uint32_t nValue)
    { GetDlgItem<CEditBox>(nId)->setText(m_pChosen && bShown ? QString::number(nValue) : QString("-")); };
    const CBaseItemType* p = m_pChosen;
    const bool bWeapon = m_nClass == kItemCategoryWeapon;
    const bool bArmour = m_nClass == kItemCategoryHeavyArmor || m_nClass == kItemCategoryLightArmor;
    show(kValueId, true, p ? p->m_nValue : 0);
    show(kEnchantId, true, p ? p->m_nEnchantStorage : 0);
    show(kMinDamageId, bWeapon, p ? p->m_nMinDamage : 0);
    show(kMaxDamageId, bWeapon, p ? p->m_nMaxDamage : 0);
    show(kArmorClassId, bArmour, p ? p->m_nArmorClass : 0);
    // The weight does not go through the lambda, which would print the stored number as a plain
    // integer; SetFixed2 does the formatting here.
    CEditBox* pWeight = GetDlgItem<CEditBox>(kWeightId);
    if (p)
        pWeight->SetFixed2(p->m_nWeight);
    else
        pWeight->setText("-");
}

void CSelectBaseItemTypeDlg::ShowPicture()
{
    m_pPreview->SetPictureByName(m_pChosen ? m_pChosen->GetInventoryPicture() : nullptr, nullptr);
}

/*
 * Edits one NPC type on a working copy: identity, face, travel destinations, shop, services and
 * dialogue. BuildLayout creates the controls and connects their signals, and BindFields pairs
 * controls with fields through fill and store callbacks. OnInitDialog loads the combo boxes before
 * those callbacks select entries in them. Travel destinations and the dialogue change the working
 * copy at once, while bound fields are written by their store callbacks. The check boxes decide
 * which other controls are enabled, and a record of another world (m_bForeign) keeps the editing
 * controls disabled.
 */
#include "editor/dialogs/npc/NpcTypeDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/IdDlg.h"
#include "editor/dialogs/story/NpcDialogsDlg.h"
#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/world/Dialogue.h"
#include "platform/MessageBox.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace
{

using namespace npc_type_dlg;

constexpr uint8_t kNpcScriptType = 3;
// Used both by the check in CheckFields and by the store binding. The message in CheckFields
// spells the number out, so it has to change together with this value.
constexpr int32_t kMaxShopGold = 1000000;

const EditRules kRules{1060, 1007, nullptr, "Another npc type already exists with the same ID.",
                       "The name mustn't be empty."};

// Ties a check box to one bit of a mask, so that creating, binding and enabling the boxes can run
// over the same table.
struct FlagBox
{
    int nId;
    const char* pCaption;
    unsigned nBit;
};

// The bits are stored in the record, so an existing value must keep its meaning. The order of the
// rows only sets the place in the grid. The 15 bits end at 16384, which leaves one bit free in the
// 16-bit mask.
const FlagBox kCategories[] = {
    {1108, "Weapons", 1},        {1109, "Heavy armors", 2},    {1110, "Light armors", 4},
    {1111, "Accessories", 8},    {1112, "Books", 16},          {1113, "Alchemy", 32},
    {1114, "Ingredients", 64},   {1115, "Potions", 128},       {1116, "Magic", 256},
    {1117, "Keys", 512},         {1118, "Repair tools", 1024}, {1120, "Misc", 2048},
    {1122, "Comestibles", 4096}, {1124, "Gems", 8192},         {1125, "Card", 16384},
};

// The service check boxes, each storing its bit at OK.
const FlagBox kServices[] = {
    {kShopId, "Enable shop service. Buy/sell:", kNpcServiceShop},
    {kSellsAllId, "Sells all items", kNpcServiceSellsAll},
    {kTrainingId, "Training:", kNpcServiceTraining},
    {kEnchantingId, "Enchanting", kNpcServiceEnchanting},
    {kRepairingId, "Repairing", kNpcServiceRepairing},
    {kSleepId, "Sleep (tavern)", kNpcServiceSleep},
    {kCardsId, "Play card", kNpcServiceCards},
    {kTravelId, "Enable travel service", kNpcServiceTravel},
};
// Services that sell for a price: any of them ticked enables the price controls.
constexpr int kPricedServices[] = {kTrainingId, kEnchantingId, kShopId,  kRepairingId,
                                   kSleepId,    kCardsId,      kTravelId};

// Skill numbers start at 1, so a name's number is its position plus one: "Block" is 1 and
// "Stealth" is 20. Inserting a name in the middle would shift the meaning of stored numbers.
const char* const kSkillNames[] = {
    "Block",       "Light weapon", "Heavy weapon",      "Dual wield",       "Light armor",
    "Heavy armor", "Accuracy",     "Heal magic",        "Protection magic", "Attack magic",
    "Mind magic",  "Undead magic", "Environment magic", "Repair",           "Mercantile",
    "Alchemy",     "Persuade",     "Lockpick",          "Disarm",           "Stealth"};

// Price factors in tenths: 15 is shown as 1.5 and 100 as 10.0. The whole number is what the record
// stores.
const int kPriceLevels[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 25, 30, 40, 50, 100};
// The position in this array is the stored quality, from 0 for "none" to 5 for "superior".
const char* const kQualities[] = {"none", "cheap", "normal", "better", "best", "superior"};

CNpcTypeTable& EditorNpcTypes()
{
    return g_pMainFrame->m_pGame->m_npcTypes;
}

QComboBox* Combo(const CEditorDlg* pDlg, int nId)
{
    return pDlg->GetDlgItem<QComboBox>(nId);
}

// Both ends are included when the step meets them: 10 to 250 by 10 gives 25 entries. The number is
// both the text and the data word. nStep must be positive, or the loop would not end.
void AddNumbers(QComboBox* pCombo, int nFrom, int nTo, int nStep)
{
    for (int n = nFrom; n <= nTo; n += nStep)
        ComboAddItem(pCombo, QString::number(n), uintptr_t(n));
}

// Entries whose data words are the record ids of a table, after a first entry without data.
template <class TTable> void AddRecordIds(QComboBox* pCombo, const char* pNone, const TTable& table)
{
    ComboAddItem(pCombo, pNone, uintptr_t{0});
    for (int i = 0; i < table.GetCount(); ++i)
    {
        // The data word is the address of the record's own id text, not a copy. The table's
        // records must therefore stay in place while the combo box is in use.
        const char* pId = RecordIdOf(*table.GetAt(i)).GetName();
        ComboAddItem(pCombo, pId, pId);
    }
}

// Frees the old text before copying the new one, so pText must not point into pField's own buffer.
// A null pText clears the field, while an empty string is kept as an empty copy.
void ReplaceText(char*& pField, const char* pText)
{
    std::free(pField);
    pField = pText ? StrDup(pText) : nullptr;
}

// A combo box whose entries carry id texts (data word 0: none): a copy of the selected id, or null.
CtlBinding BindComboId(int nId, char*& pField)
{
    // Both callbacks hold the field by reference, so the binding is valid only as long as the
    // record is. A null field selects the entry with data 0, and storing that entry gives null
    // again. A set field is looked up by text, because its buffer differs from the table's.
    return {
        nId,
        [&pField](QWidget* p)
        {
            if (pField)
                ComboSelectByText(static_cast<QComboBox*>(p), pField);
            else
                ComboSelectByData(static_cast<QComboBox*>(p), uintptr_t{0});
        },
        [&pField](QWidget* p)
        { ReplaceText(pField, reinterpret_cast<const char*>(ComboGetSelData(static_cast<QComboBox*>(p)))); }};
}

QPushButton* Button(const CEditorDlg* pDlg, int nId)
{
    return pDlg->GetDlgItem<QPushButton>(nId);
}

} // namespace

CNpcTypeDlg::CNpcTypeDlg(QWidget* pParent, const CNpcType* pNpcType)
    : CRecordEditDlgOf(pParent, EditorNpcTypes(), pNpcType, pNpcType == nullptr, kRules)
{
    setWindowTitle(EditorCaption("NPC Type"));
    BuildLayout();
    BindFields();
}

void CNpcTypeDlg::BuildLayout()
{
    QHBoxLayout* pColumns = new QHBoxLayout;
    QVBoxLayout* pLeft = new QVBoxLayout;
    QVBoxLayout* pRight = new QVBoxLayout;
    pColumns->addLayout(pLeft);
    pColumns->addLayout(pRight);
    m_pLayout->addLayout(pColumns);

    QFormLayout* pIdentity = new QFormLayout;
    AddRows(pIdentity, {{1060, Ctl::Text, "ID:"},
                        {1007, Ctl::Text, "Name:"},
                        {kRaceId, Ctl::Combo, "Race:"},
                        {kGenderId, Ctl::Combo, "Gender:"}});
    pIdentity->addRow("Script:", MakeScriptSelectorRow(this));
    pIdentity->addRow(MakeButton(this, "DIALOGUES", kDialoguesId));
    AddRows(pIdentity, {{kInteriorId, Ctl::Combo, "Interior:"},
                        {kWelcomeId, Ctl::Text, "Welcome:"},
                        {kOpenTimesId, Ctl::Combo, "Open:"}});
    pLeft->addLayout(pIdentity);

    m_pFaceList = new CXListCtrl(this);
    m_pFaceList->setObjectName(QString::number(kFaceListId));
    m_pFaceList->InsertColumn(0, "id", 100);
    m_pFacePreview = new CPictureCtrl(this);
    m_pFacePreview->setObjectName(QString::number(kFacePreviewId));
    m_pFacePreview->setFixedSize(kFaceSize + 10, kFaceSize + 10);
    QHBoxLayout* pFaceRow = new QHBoxLayout;
    pFaceRow->addWidget(m_pFaceList, 1);
    pFaceRow->addWidget(m_pFacePreview, 0, Qt::AlignTop);
    pLeft->addWidget(MakeStatic(this, "Face:"));
    pLeft->addLayout(pFaceRow);

    m_pTravelList = new CXListCtrl(this);
    m_pTravelList->setObjectName(QString::number(kTravelListId));
    m_pTravelList->InsertColumn(0, "name", 100);
    m_pTravelList->InsertColumn(1, "id", 100);
    QHBoxLayout* pDestButtons = new QHBoxLayout;
    pDestButtons->addWidget(MakeButton(this, "Add", kAddDestId));
    pDestButtons->addWidget(MakeButton(this, "Edit", kEditDestId));
    pDestButtons->addWidget(MakeButton(this, "Remove", kRemoveDestId));
    // The captions are taken from kServices by position, here 7 for travel. Reordering that table
    // would put captions on the wrong boxes unless the indexes in this method follow.
    pLeft->addWidget(MakeControl(this, {kTravelId, Ctl::Check, kServices[7].pCaption}));
    pLeft->addWidget(m_pTravelList);
    pLeft->addLayout(pDestButtons);

    QGroupBox* pShop = new QGroupBox(this);
    QVBoxLayout* pShopLayout = new QVBoxLayout(pShop);
    pShopLayout->addWidget(MakeControl(this, {kShopId, Ctl::Check, kServices[0].pCaption}));
    pShopLayout->addWidget(MakeControl(this, {kSellsAllId, Ctl::Check, kServices[1].pCaption}));
    pShopLayout->addWidget(MakeStatic(this, "Categories:", kCategoriesLabelId));
    QGridLayout* pCategories = new QGridLayout;
    constexpr int kCategoryColumns = 3;
    // Boxes are placed row by row, three to a row: index 4, "Books", lands in row 4 / 3 = 1 and
    // column 4 % 3 = 1. The 15 categories fill five rows.
    int nIndex = 0;
    for (const FlagBox& box : kCategories)
    {
        pCategories->addWidget(MakeControl(this, {box.nId, Ctl::Check, box.pCaption}),
                               nIndex / kCategoryColumns, nIndex % kCategoryColumns);
        ++nIndex;
    }
    pShopLayout->addLayout(pCategories);
    QFormLayout* pShopForm = new QFormLayout;
    pShopForm->addRow(MakeStatic(this, "Shop gold:", kShopGoldLabelId),
                      MakeControl(this, {kShopGoldId, Ctl::Number, ""}));
    pShopForm->addRow(MakeStatic(this, "Sold quality:", kQualityLabelId),
                      MakeControl(this, {kQualityId, Ctl::Combo, ""}));
    pShopLayout->addLayout(pShopForm);
    pRight->addWidget(pShop);

    QFormLayout* pServices = new QFormLayout;
    // The skill names sort by text.
    CAutoWidthComboBox* pSkills = new CAutoWidthComboBox(true, this);
    // The control is created directly, so it needs its id as object name for the later lookups by
    // kTrainingSkillId.
    pSkills->setObjectName(QString::number(kTrainingSkillId));
    pServices->addRow(MakeControl(this, {kTrainingId, Ctl::Check, kServices[2].pCaption}), pSkills);
    AddRows(pServices, {{kTrainingLimitId, Ctl::Combo, "Training limit:"}});
    pServices->addRow(MakeControl(this, {kEnchantingId, Ctl::Check, kServices[3].pCaption}),
                      MakeControl(this, {kEnchantLevelId, Ctl::Combo, ""}));
    AddRows(pServices, {{kRepairingId, Ctl::Check, kServices[4].pCaption},
                        {kSleepId, Ctl::Check, kServices[5].pCaption}});
    pServices->addRow(MakeControl(this, {kCardsId, Ctl::Check, kServices[6].pCaption}),
                      MakeControl(this, {kMaxBetId, Ctl::Combo, ""}));
    AddRows(pServices,
            {{kPriceLevelId, Ctl::Combo, "Price level:"}, {kPriceGlobalId, Ctl::Combo, "Price global:"}});
    pRight->addLayout(pServices);
    pRight->addStretch();

    AddOkCancel(this, m_pLayout);

    // The toggled signal also fires when a box is set by code, so dependent controls follow while
    // the fields are being filled. "Sells all items" is left out, since no other control depends
    // on it.
    for (int nId : kPricedServices)
        connect(GetDlgItem<QCheckBox>(nId), &QCheckBox::toggled, this, [this] { OnServiceClicked(); });
    connect(Combo(this, kInteriorId), &QComboBox::currentIndexChanged, this,
            [this] { OnInteriorSelChange(); });
    connect(m_pTravelList, &CXListCtrl::ItemChanged, this, [this] { OnTravelSelChange(); });
    connect(m_pFaceList, &CXListCtrl::ItemChanged, this, [this] { OnFaceSelChange(); });
    connect(Button(this, kAddDestId), &QPushButton::clicked, this, [this] { OnAddDest(); });
    connect(Button(this, kEditDestId), &QPushButton::clicked, this, [this] { OnEditDest(); });
    connect(Button(this, kRemoveDestId), &QPushButton::clicked, this, [this] { OnRemoveDest(); });
    connect(Button(this, kDialoguesId), &QPushButton::clicked, this, [this] { OnDialogues(); });
}

void CNpcTypeDlg::BindFields()
{
    CNpcType& work = *m_pWork;
    Bind(BindText(1007, work.m_pName));
    Bind(BindComboData(kRaceId, work.m_nRace));
    // Any non-zero gender selects "male" (1). Storing writes the entry's data, so the field ends
    // up as 0 or 1.
    Bind({kGenderId,
          [&work](QWidget* p) { ComboSelectByData(static_cast<QComboBox*>(p), work.m_nGender ? 1 : 0); },
          [&work](QWidget* p)
          { work.m_nGender = static_cast<uint8_t>(ComboGetSelData(static_cast<QComboBox*>(p))); }});
    Bind(BindComboId(kScriptComboId, work.m_pScriptId));
    Bind(BindComboId(kInteriorId, work.m_pInteriorId));
    // The welcome text is kept only with an interior.
    const CtlBinding welcome = BindText(kWelcomeId, work.m_pInteriorWelcome);
    Bind({kWelcomeId, welcome.fill,
          [this, welcome](QWidget* p)
          {
              // The combo box is asked, not m_pInteriorId, so the result does not depend on which
              // of the two bindings is stored first. Without an interior the text becomes empty
              // rather than null.
              if (ComboGetSelData(Combo(this, kInteriorId)))
                  welcome.store(p);
              else
                  ReplaceText(m_pWork->m_pInteriorWelcome, "");
          }});
    Bind(BindComboData(kOpenTimesId, work.m_nOpenHours));
    Bind({kShopGoldId,
          [&work](QWidget* p)
          {
              // The field can hold more than a signed number box can show. A value of 3000000000
              // would turn negative in the cast, so it is shown as 2147483647, which CheckFields
              // then refuses until it is lowered.
              const uint32_t nShown =
                  std::min<uint32_t>(work.m_nShopGold, std::numeric_limits<int32_t>::max());
              static_cast<CEditBox*>(p)->SetLong(static_cast<int32_t>(nShown));
          },
          [&work](QWidget* p) { work.m_nShopGold = static_cast<CEditBox*>(p)->GetLong(0, kMaxShopGold); }});
    Bind(BindComboData(kQualityId, work.m_nShopQuality));
    Bind(BindComboId(kPriceGlobalId, work.m_pPriceGlobalId));
    // The casts narrow the table's bits to the width of the masks, 8 bits for services and 16 for
    // categories. A bit beyond that width would be cut to 0 here.
    for (const FlagBox& box : kServices)
        Bind(BindBit(box.nId, work.m_nServices, static_cast<uint8_t>(box.nBit)));
    for (const FlagBox& box : kCategories)
        Bind(BindBit(box.nId, work.m_nCategories, static_cast<uint16_t>(box.nBit)));
    Bind(BindComboData(kPriceLevelId, work.m_nPriceLevel));
    Bind(BindComboData(kTrainingSkillId, work.m_nTrainingSkill));
    Bind(BindComboData(kTrainingLimitId, work.m_nTrainingMax));
    Bind(BindComboData(kEnchantLevelId, work.m_nEnchantLevel));
    Bind(BindComboData(kMaxBetId, work.m_nMaxBet));
    // The face list stays usable on a record of another world; OK stores nothing then.
    Bind({kFaceListId, [this](QWidget*) { FillFaceList(m_pWork->m_pFaceId); },
          [this](QWidget*) { ReplaceText(m_pWork->m_pFaceId, ListGetSelPtr<const char>(m_pFaceList)); }});
}

void CNpcTypeDlg::FillCombos()
{
    QComboBox* pRaces = Combo(this, kRaceId);
    // The race number is the data word, matching what the race binding selects and stores.
    for (int nRace = 0; nRace < kRaceCount; ++nRace)
        ComboAddItem(pRaces, m_pGame->m_races.GetName(nRace), uintptr_t(nRace));
    ComboAddItem(Combo(this, kGenderId), "male", uintptr_t{1});
    ComboAddItem(Combo(this, kGenderId), "female", uintptr_t{0});
    AddRecordIds(Combo(this, kInteriorId), "(none)", m_pGame->m_interiorPictures);
    QComboBox* pOpen = Combo(this, kOpenTimesId);
    // Day and night are separate bits, and the first entry combines them. A stored value with
    // neither bit matches none of these entries.
    ComboAddItem(pOpen, "day/night", uintptr_t{kNpcOpenByDay | kNpcOpenByNight});
    ComboAddItem(pOpen, "day only", uintptr_t{kNpcOpenByDay});
    ComboAddItem(pOpen, "night only", uintptr_t{kNpcOpenByNight});
    for (int nLevel : kPriceLevels)
        ComboAddItem(Combo(this, kPriceLevelId), QString::number(nLevel / 10.0, 'f', 1), uintptr_t(nLevel));
    AddRecordIds(Combo(this, kPriceGlobalId), "none", m_pGame->m_globals);
    for (uintptr_t nQuality = 0; nQuality < std::size(kQualities); ++nQuality)
        ComboAddItem(Combo(this, kQualityId), kQualities[nQuality], nQuality);
    // Starts at 1 to match the stored skill numbers, hence the minus one in the lookup. The combo
    // box sorts by text, so only the data word identifies a skill, not its row.
    for (uintptr_t nSkill = 1; nSkill <= std::size(kSkillNames); ++nSkill)
        ComboAddItem(Combo(this, kTrainingSkillId), QString("%1 skill").arg(kSkillNames[nSkill - 1]), nSkill);
    AddNumbers(Combo(this, kTrainingLimitId), 10, 100, 10);
    AddNumbers(Combo(this, kEnchantLevelId), 10, 250, 10);
    QComboBox* pBets = Combo(this, kMaxBetId);
    // The steps widen as the bets grow, and each range starts above the end of the one before, so
    // no amount is listed twice. Together they give 9 + 4 + 7 + 10 = 30 entries.
    AddNumbers(pBets, 10, 90, 10);
    AddNumbers(pBets, 100, 250, 50);
    AddNumbers(pBets, 300, 900, 100);
    AddNumbers(pBets, 1000, 10000, 1000);
}

bool CNpcTypeDlg::OnInitDialog()
{
    // The entries have to exist before the bindings fill the fields, as selecting by data or text
    // finds nothing in an empty combo box.
    FillCombos();
    Init(this, kNpcScriptType, m_pWork->m_pScriptId);
    ListAutoSizeColumns(m_pTravelList);
    ListAutoSizeColumns(m_pFaceList);
    m_pFacePreview->UpdateRects();
    FillTravelList(nullptr);
    CRecordEditDlg::OnInitDialog();
    // Placed after the base class call so that these states are the last ones set. The face list
    // is switched back on for browsing, while the buttons that edit, create or clone scripts stay
    // off.
    if (m_bForeign)
    {
        m_pFaceList->setEnabled(true);
        for (int nId : {kScriptEditButtonId, kScriptNewButtonId, kScriptCloneButtonId})
            GetDlgItem(nId)->setEnabled(false);
    }
    return true;
}

bool CNpcTypeDlg::IsChecked(int nId) const
{
    return GetDlgItem<QCheckBox>(nId)->isChecked();
}

// Works out the dependent states afresh from the check boxes, whichever box was toggled. It can
// therefore be called at any time after the layout is built, as UpdateEnabled does.
void CNpcTypeDlg::OnServiceClicked()
{
    const bool bEditable = !m_bForeign;
    const bool bShop = bEditable && IsChecked(kShopId);
    for (int nId :
         {kSellsAllId, kShopGoldId, kShopGoldLabelId, kQualityId, kQualityLabelId, kCategoriesLabelId})
        GetDlgItem(nId)->setEnabled(bShop);
    for (const FlagBox& box : kCategories)
        GetDlgItem(box.nId)->setEnabled(bShop);
    const bool bTraining = bEditable && IsChecked(kTrainingId);
    GetDlgItem(kTrainingSkillId)->setEnabled(bTraining);
    GetDlgItem(kTrainingLimitId)->setEnabled(bTraining);
    GetDlgItem(kEnchantLevelId)->setEnabled(bEditable && IsChecked(kEnchantingId));
    const bool bTravel = bEditable && IsChecked(kTravelId);
    m_pTravelList->setEnabled(bTravel);
    Button(this, kAddDestId)->setEnabled(bTravel);
    // Has to follow the setEnabled call on the travel list, because the Edit and Remove states are
    // derived from whether that list is enabled.
    OnTravelSelChange();
    // One ticked service is enough: clearing the shop box while "Repairing" is still ticked leaves
    // the price controls enabled.
    const bool bPriced = bEditable && std::any_of(std::begin(kPricedServices), std::end(kPricedServices),
                                                  [this](int nId) { return IsChecked(nId); });
    GetDlgItem(kPriceLevelId)->setEnabled(bPriced);
    GetDlgItem(kPriceGlobalId)->setEnabled(bPriced);
}

void CNpcTypeDlg::UpdateEnabled()
{
    OnServiceClicked();
    GetDlgItem(kWelcomeId)->setEnabled(!m_bForeign && ComboGetSelData(Combo(this, kInteriorId)) != 0);
}

void CNpcTypeDlg::OnInteriorSelChange()
{
    GetDlgItem(kWelcomeId)->setEnabled(!m_bForeign && Combo(this, kInteriorId)->currentIndex() >= 0);
}

void CNpcTypeDlg::OnTravelSelChange()
{
    // The list keeps its selected row while disabled, so a selection alone is not enough to enable
    // the buttons.
    const bool bDest = m_pTravelList->isEnabled() && GetSelectedDest() != nullptr;
    Button(this, kEditDestId)->setEnabled(bDest);
    Button(this, kRemoveDestId)->setEnabled(bDest);
}

void CNpcTypeDlg::FillFaceList(const char* pFaceId)
{
    m_pFaceList->DeleteAllItems();
    const CNpcFaceTable& faces = m_pGame->m_npcFaces;
    for (int i = 0; i < faces.GetCount(); ++i)
    {
        const CNpcFace* pFace = faces.GetAt(i);
        // Faces marked for players are not offered to NPCs. The data word is the record's id text,
        // which the store binding copies into the working record.
        if (!pFace->m_bPlayerFace)
            m_pFaceList->InsertItem(QString::fromLatin1(pFace->GetId().GetName()),
                                    reinterpret_cast<uintptr_t>(pFace->GetId().GetName()));
    }
    // Data 0 stands for no face id: the store binding turns this row into a null m_pFaceId, and a
    // null id selects it again below.
    m_pFaceList->InsertItem("default", 0);
    const CMonsterTypeTable& monsters = m_pGame->m_MonsterTypeTable;
    for (int i = 0; i < monsters.GetBaseMonsterTypeCount(); ++i)
    {
        const char* pId = monsters.GetBaseMonsterTypeAt(i)->GetId().GetName();
        m_pFaceList->InsertItem(QString::fromLatin1(pId), reinterpret_cast<uintptr_t>(pId));
    }
    // A set id is searched by text, since the record's own buffer has a different address from the
    // table ids held as row data.
    if (pFaceId)
        ListSelectByText(m_pFaceList, pFaceId);
    else
        ListSelectByData(m_pFaceList, 0);
    // Called directly so that the preview matches the list even if the selection above sent no
    // change signal.
    OnFaceSelChange();
}

void CNpcTypeDlg::OnFaceSelChange()
{
    const char* pId = ListGetSelPtr<const char>(m_pFaceList);
    // The list mixes two kinds of ids. An NPC face id is itself the picture name, while a base
    // monster type id has to be turned into that type's face picture. The face table is asked
    // first, so it wins if an id occurs in both. The "default" row passes null on to the preview.
    if (pId && !m_pGame->m_npcFaces.FindById(pId))
    {
        const CBaseMonsterType* pBase = m_pGame->m_MonsterTypeTable.FindBaseMonsterType(pId);
        pId = pBase ? pBase->GetFacePicture() : nullptr;
    }
    m_pFacePreview->SetPictureByName(pId, nullptr);
}

// Rows carry pointers to the working copy's destinations, so the list must be rebuilt after one is
// added or removed. A null pSelect leaves no row selected, which in turn disables Edit and Remove.
void CNpcTypeDlg::FillTravelList(const CNpcTravelDest* pSelect)
{
    m_pTravelList->DeleteAllItems();
    for (int i = 0; i < m_pWork->GetTravelDestCount(); ++i)
    {
        CNpcTravelDest* pDest = m_pWork->GetTravelDest(i);
        const int nRow = m_pTravelList->InsertItem(QString::fromLatin1(pDest->m_pName ? pDest->m_pName : ""),
                                                   reinterpret_cast<uintptr_t>(pDest));
        m_pTravelList->SetItemText(nRow, 1, QString::fromLatin1(pDest->m_pDestId ? pDest->m_pDestId : ""));
    }
    if (pSelect)
        ListSelectByData(m_pTravelList, reinterpret_cast<uintptr_t>(pSelect));
    else
        m_pTravelList->SetCurSel(-1);
    OnTravelSelChange();
}

CNpcTravelDest* CNpcTypeDlg::GetSelectedDest() const
{
    return ListGetSelPtr<CNpcTravelDest>(m_pTravelList);
}

// The strings are both input and output: they prefill the prompt and are overwritten only when it
// is accepted. After a cancel the caller's values are unchanged.
bool CNpcTypeDlg::AskDest(const char* pCaption, std::string& name, std::string& id)
{
    CNameIdDlg prompt(this);
    prompt.m_caption = pCaption;
    prompt.m_nameLabel = "Destination name";
    prompt.m_idLabel = "Destination id";
    prompt.m_name = name;
    prompt.m_id = id;
    if (prompt.exec() != QDialog::Accepted)
        return false;
    name = prompt.m_name;
    id = prompt.m_id;
    return true;
}

void CNpcTypeDlg::OnAddDest()
{
    std::string name;
    std::string id;
    if (!AskDest("New travel destination", name, id))
        return;
    CNpcTravelDest* pDest = new CNpcTravelDest;
    // The texts are allocated with StrDup because ReplaceText later releases them with std::free
    // when the destination is edited.
    pDest->m_pName = StrDup(name.c_str());
    pDest->m_pDestId = StrDup(id.c_str());
    m_pWork->AddTravelDest(pDest);
    FillTravelList(pDest);
}

void CNpcTypeDlg::OnEditDest()
{
    CNpcTravelDest* pDest = GetSelectedDest();
    if (!pDest)
        return;
    // Copies are edited, so a cancelled prompt leaves the destination alone, and ReplaceText can
    // free the old texts without losing the new ones. Null texts are shown as empty.
    std::string name = pDest->m_pName ? pDest->m_pName : "";
    std::string id = pDest->m_pDestId ? pDest->m_pDestId : "";
    if (!AskDest("Modify travel destination", name, id))
        return;
    ReplaceText(pDest->m_pName, name.c_str());
    ReplaceText(pDest->m_pDestId, id.c_str());
    FillTravelList(pDest);
}

void CNpcTypeDlg::OnRemoveDest()
{
    CNpcTravelDest* pDest = GetSelectedDest();
    // The selection is tested first, so the question does not appear without a destination to
    // delete.
    if (!pDest ||
        platform::MessageBox("Are you sure you want to delete this travel entry?", "Velmoran Editor",
                             platform::MessageKind::YesNo) != platform::MessageButton::Yes)
        return;
    m_pWork->RemoveTravelDest(pDest);
    // The removed destination's row goes in this refill. Until then it still holds the old
    // pointer, so nothing may read the selection in between.
    FillTravelList(nullptr);
}

void CNpcTypeDlg::OnDialogues()
{
    if (!m_pWork->GetDialogue())
    {
        // The dialogue is created on first use and attached before the dialog opens. It stays on
        // the working copy even when the dialog is cancelled, and the next call reuses it.
        CDialogue* pBlock = new CDialogue(m_pWork.get());
        pBlock->Init(m_pGame);
        m_pWork->SetDialogue(pBlock);
    }
    CDialogue* pBlock = m_pWork->GetDialogue();
    CNpcDialogsDlg dlg(this, pBlock, false, m_bForeign);
    // A read-only block is shown, never written back.
    if (dlg.exec() == QDialog::Accepted && !m_bForeign)
        pBlock->CopyFrom(*dlg.m_pWork);
}

bool CNpcTypeDlg::CheckFields()
{
    CEditBox* pGold = GetEdit(kShopGoldId);
    // Read without limits so that the number as entered is tested: 1000000 passes, while 1000001
    // and -1 bring up the message with the gold box as the field concerned.
    const int32_t nGold = pGold->GetLong();
    if (nGold >= 0 && nGold <= kMaxShopGold)
        return true;
    ShowPlainMessage("The shop gold must be within 0-1000000", pGold);
    return false;
}

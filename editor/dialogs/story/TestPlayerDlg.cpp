/*
 * Shows the running game beside boxes for the player's values, so that a conversation or item list
 * can be tried with different stats. The change handlers write accepted edits straight into the
 * game's player, and the Update methods copy the player back into the boxes; m_bFilling is set
 * during the copying so that the handlers ignore it. Constructors only build controls, while
 * OnInitDialog fills them and, outside settings mode, starts the timer that drives the game and
 * opens the wanted screen. Edits are live at once, so there is nothing to cancel and closing only
 * unwinds the game's screens.
 */
#include "editor/dialogs/story/TestPlayerDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/GameHostWnd.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/TextLimits.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/ui/KeyboardForm.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>

using namespace test_player_dlg;

namespace
{

constexpr int kRaceFirst = 1; // race 0 is not offered
constexpr int kRaceLast = 5;
constexpr int kGenderMale = 1;
constexpr int kGenderFemale = 0;
constexpr int kPlaceholderWidth = 480;
constexpr int kPlaceholderHeight = 320;
const char* const kNestedTalkRefused =
    "The test player dialog is open already: the talk that play started is not opened inside it.";
const char* const kNestedItemListRefused =
    "The test player dialog is open already: the item list that play started is not opened inside it.";

// Order matters: label i belongs to box i, which edits entry i + 1 of the player's
// m_attributeBase. The skill labels below are tied to m_skillBase in the same way.
const char* const kAttributeLabels[kAttributeCount] = {"Str:", "Dex:", "End:", "Int:", "Per:"};
const char* const kSkillLabels[kSkillCount] = {
    "Block:",      "LightW:",   "HeavyW:",   "DualW:",    "LightAr:", "HeavyAr:", "Accur:",
    "HealM:",      "ProtectM:", "AttackM:",  "MindM:",    "UndeadM:", "EnvM:",    "Repair:",
    "Mercantile:", "Alchemy:",  "Persuade:", "Lockpick:", "Disarm:",  "Stealth:"};

// The filling flag set for the lifetime of the object, and put back as it was afterwards.
class CFillingScope
{
public:
    // Saving the earlier value makes scopes nest. If OnInitDialog has set the flag and calls
    // UpdateFame, the inner scope saves 1 and puts 1 back, so the flag stays set until the outer
    // scope restores 0.
    explicit CFillingScope(int& bFilling) : m_bFilling(bFilling), m_bBefore(bFilling) { m_bFilling = 1; }
    ~CFillingScope() { m_bFilling = m_bBefore; }
    // A copy would restore the flag a second time, possibly while another scope still needs it.
    CFillingScope(const CFillingScope&) = delete;
    CFillingScope& operator=(const CFillingScope&) = delete;

private:
    int& m_bFilling;
    int m_bBefore;
};

// The leading whole number of the text (blanks, an optional sign, digits) within 0..kFieldMaxGold; a
// negative number and a text without digits give 0.
uint32_t ParseGold(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool bNegative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        bNegative = text[i++] == '-';
    int64_t nValue = 0;
    // Capping after every digit keeps the running value small enough that a very long number
    // cannot overflow the 64-bit sum. For example "  12abc" stops at the letter and gives 12,
    // while "-5" parses 5 and then returns 0.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        nValue = std::min<int64_t>(nValue * 10 + (text[i] - '0'), kFieldMaxGold);
    return bNegative ? 0 : static_cast<uint32_t>(nValue);
}

CEditBox* NumberBox(QWidget* pParent, int nId)
{
    // The cast relies on MakeControl creating a CEditBox for Ctl::Number.
    return static_cast<CEditBox*>(MakeControl(pParent, {nId, Ctl::Number, ""}));
}

QFormLayout* NewForm(QGroupBox* pGroup)
{
    QFormLayout* pForm = new QFormLayout(pGroup);
    pForm->setSpacing(kDialogSpacing);
    return pForm;
}

} // namespace

// This constructor leaves the item pile null and the next one leaves the NPC type null. StartGame
// tells the two uses apart by which pointer is set.
CTestPlayerDlg::CTestPlayerDlg(QWidget* pParent, CMapArea* pMap, CNpcType* pNpcType, CMapObject* pMapObject)
    : CEditorDlg(pParent), m_pMap(pMap), m_pNpcType(pNpcType), m_pMapObject(pMapObject), m_pItemPile(nullptr)
{
    BuildControls();
}

CTestPlayerDlg::CTestPlayerDlg(QWidget* pParent, CMapArea* pMap, CItemPile* pItemPile, CMapObject* pMapObject)
    : CEditorDlg(pParent), m_pMap(pMap), m_pNpcType(nullptr), m_pMapObject(pMapObject), m_pItemPile(pItemPile)
{
    BuildControls();
}

CTestPlayerDlg::~CTestPlayerDlg()
{
    // The global pointer is cleared only if it refers to this dialog, so destroying another
    // instance does not unregister the one in use.
    if (g_pTestPlayerDlg == this)
        g_pTestPlayerDlg = nullptr;
}

CPlayer* CTestPlayerDlg::Player() const
{
    return m_pGame->GetPlayer();
}

void CTestPlayerDlg::BuildControls()
{
    setWindowTitle(EditorCaption("NPC dialog test"));
    // The left panel comes first because the group boxes built below take it as their parent.
    m_pLeft = new QWidget(this);
    QVBoxLayout* pLeft = new QVBoxLayout(m_pLeft);
    pLeft->setContentsMargins(0, 0, 0, 0);
    // Two columns, so that the dialog fits a laptop's screen.
    QHBoxLayout* pColumns = new QHBoxLayout;
    QVBoxLayout* pPlayerColumn = new QVBoxLayout;
    pPlayerColumn->addWidget(BuildBaseInfo());
    pPlayerColumn->addWidget(BuildAttributes());
    pPlayerColumn->addWidget(BuildPools());
    pPlayerColumn->addStretch(1);
    QVBoxLayout* pListColumn = new QVBoxLayout;
    pListColumn->addWidget(BuildSkills());
    pListColumn->addWidget(BuildOtherInfo(), 1);
    pColumns->addLayout(pPlayerColumn);
    pColumns->addLayout(pListColumn);
    pLeft->addLayout(pColumns, 1);
    m_pLowerOk = MakeButton(m_pLeft, "Ok", kLowerOkId);
    pLeft->addWidget(m_pLowerOk, 0, Qt::AlignHCenter);

    QHBoxLayout* pMain = new QHBoxLayout(this);
    pMain->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    pMain->addWidget(m_pLeft);
    pMain->addWidget(BuildGameArea(), 0, Qt::AlignTop);

    // Every way out of the dialog closes it as Ok does.
    connect(m_pLowerOk, &QPushButton::clicked, this, [this] { OnOK(); });
    // The upper Ok is created in BuildGameArea, so this connection has to come after that call.
    connect(m_pUpperOk, &QPushButton::clicked, this, [this] { OnOK(); });

    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kTimerPeriod);
    connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(); });
}

QGroupBox* CTestPlayerDlg::BuildBaseInfo()
{
    QGroupBox* pGroup = new QGroupBox("Player base info", m_pLeft);
    AddControlRows(pGroup, NewForm(pGroup),
                   {{kNameId, Ctl::Text, "Name:"},
                    {kLevelId, Ctl::Number, "Level:"},
                    {kXpId, Ctl::Static, "XP:"},
                    {kRaceId, Ctl::Combo, "Race:"},
                    {kGenderId, Ctl::Combo, "Gender:"},
                    {kArmorClassId, Ctl::Number, "AC:"},
                    {kOutfitId, Ctl::Number, "Outfit:"},
                    {kFameId, Ctl::Number, "Fame:"},
                    {kCrimeId, Ctl::Number, "Crime:"}});
    // The rows above create the controls, so the lookups by id work only from here on. The signals
    // are connected last, once all the member pointers the handlers use are set.
    m_pName = GetDlgItem<CEditBox>(kNameId);
    // The name the game's own name entry takes.
    DeclareText(m_pName, "Name", kKeyboardMaxLength);
    m_pLevel = GetDlgItem<CEditBox>(kLevelId);
    m_pXp = GetDlgItem<QLabel>(kXpId);
    m_pRace = GetDlgItem<CAutoWidthComboBox>(kRaceId);
    m_pGender = GetDlgItem<CAutoWidthComboBox>(kGenderId);
    m_pArmorClass = GetDlgItem<CEditBox>(kArmorClassId);
    m_pOutfit = GetDlgItem<CEditBox>(kOutfitId);
    m_pFame = GetDlgItem<CEditBox>(kFameId);
    m_pCrime = GetDlgItem<CEditBox>(kCrimeId);

    // Two signals share the work: textChanged stores the value while the user types, and
    // editingFinished, on leaving the box or pressing Enter, rewrites the box from the player.
    // Rewriting on each keystroke would disturb half-typed numbers.
    connect(m_pName, &QLineEdit::textChanged, this, [this] { OnNameChange(); });
    connect(m_pLevel, &QLineEdit::textChanged, this, [this] { OnLevelChange(); });
    connect(m_pRace, &QComboBox::currentIndexChanged, this, [this] { OnRaceChange(); });
    connect(m_pGender, &QComboBox::currentIndexChanged, this, [this] { OnGenderChange(); });
    connect(m_pArmorClass, &QLineEdit::textChanged, this, [this] { OnArmorClassChange(); });
    connect(m_pOutfit, &QLineEdit::textChanged, this, [this] { OnOutfitChange(); });
    connect(m_pFame, &QLineEdit::textChanged, this, [this] { OnFameChange(); });
    connect(m_pCrime, &QLineEdit::textChanged, this, [this] { OnCrimeChange(); });
    // A box left with a number out of its field's range shows what was stored.
    connect(m_pLevel, &QLineEdit::editingFinished, this,
            [this]
            {
                // Without the flag, setting the text would run OnLevelChange, which resets the XP
                // to the level's threshold even though the user changed nothing.
                CFillingScope filling(m_bFilling);
                m_pLevel->SetLong(Player()->m_nLevel);
            });
    connect(m_pArmorClass, &QLineEdit::editingFinished, this, [this] { UpdateArmorClass(); });
    connect(m_pOutfit, &QLineEdit::editingFinished, this, [this] { UpdateOutfit(); });
    connect(m_pFame, &QLineEdit::editingFinished, this, [this] { UpdateFame(); });
    connect(m_pCrime, &QLineEdit::editingFinished, this, [this] { UpdateCrime(); });
    return pGroup;
}

QGroupBox* CTestPlayerDlg::BuildAttributes()
{
    QGroupBox* pGroup = new QGroupBox("Player attrs", m_pLeft);
    QGridLayout* pGrid = new QGridLayout(pGroup);
    for (int i = 0; i < kAttributeCount; ++i)
    {
        m_pAttributes[i] = NumberBox(pGroup, kAttributeIds[i]);
        // Three label and box pairs to a row: attribute 4 goes to row 4 / 3 = 1, with its label in
        // column (4 % 3) * 2 = 2 and its box in column 3.
        pGrid->addWidget(new QLabel(kAttributeLabels[i], pGroup), i / 3, (i % 3) * 2);
        pGrid->addWidget(m_pAttributes[i], i / 3, (i % 3) * 2 + 1);
        connect(m_pAttributes[i], &QLineEdit::textChanged, this, [this] { OnAttributeChange(); });
        connect(m_pAttributes[i], &QLineEdit::editingFinished, this, [this] { UpdateAttributes(); });
    }
    return pGroup;
}

QGroupBox* CTestPlayerDlg::BuildPools()
{
    QGroupBox* pGroup = new QGroupBox("Player base info", m_pLeft);
    QGridLayout* pGrid = new QGridLayout(pGroup);
    m_pHp = NumberBox(pGroup, kHpId);
    m_pMaxHp = NumberBox(pGroup, kMaxHpId);
    m_pMana = NumberBox(pGroup, kManaId);
    m_pMaxMana = NumberBox(pGroup, kMaxManaId);
    m_pGold = NumberBox(pGroup, kGoldId);
    // The maxima are worked out by the player object, so their boxes only display them and have no
    // change handler.
    m_pMaxHp->setEnabled(false);
    m_pMaxMana->setEnabled(false);
    const struct
    {
        const char* pLabel;
        CEditBox* pValue;
        CEditBox* pMax;
    } rows[] = {{"HP:", m_pHp, m_pMaxHp}, {"SP:", m_pMana, m_pMaxMana}};
    int nRow = 0;
    for (const auto& row : rows)
    {
        pGrid->addWidget(new QLabel(row.pLabel, pGroup), nRow, 0);
        pGrid->addWidget(row.pValue, nRow, 1);
        pGrid->addWidget(new QLabel("/", pGroup), nRow, 2);
        // The row number advances with the last widget of each row: HP takes row 0, SP row 1, and
        // gold then lands in row 2 and the check boxes in row 3.
        pGrid->addWidget(row.pMax, nRow++, 3);
    }
    pGrid->addWidget(new QLabel("Gold:", pGroup), nRow, 0);
    pGrid->addWidget(m_pGold, nRow++, 1, 1, 3);
    m_pPoisoned = static_cast<QCheckBox*>(MakeControl(pGroup, {kPoisonedId, Ctl::Check, "Poisoned"}));
    m_pParalyzed = static_cast<QCheckBox*>(MakeControl(pGroup, {kParalyzedId, Ctl::Check, "Paralyzed"}));
    m_pCursed = static_cast<QCheckBox*>(MakeControl(pGroup, {kCursedId, Ctl::Check, "Cursed"}));
    QHBoxLayout* pChecks = new QHBoxLayout;
    for (QCheckBox* pCheck : {m_pPoisoned, m_pParalyzed, m_pCursed})
    {
        pChecks->addWidget(pCheck);
        // One handler serves the three boxes and reads them all, so it need not know which was
        // clicked.
        connect(pCheck, &QCheckBox::toggled, this, [this] { OnConditionClicked(); });
    }
    pGrid->addLayout(pChecks, nRow, 0, 1, 4);

    connect(m_pHp, &QLineEdit::textChanged, this, [this] { OnHpChange(); });
    connect(m_pMana, &QLineEdit::textChanged, this, [this] { OnManaChange(); });
    connect(m_pGold, &QLineEdit::textChanged, this, [this] { OnGoldChange(); });
    connect(m_pHp, &QLineEdit::editingFinished, this, [this] { UpdateHp(); });
    connect(m_pMana, &QLineEdit::editingFinished, this, [this] { UpdateMana(); });
    connect(m_pGold, &QLineEdit::editingFinished, this, [this] { UpdateGold(); });
    return pGroup;
}

QGroupBox* CTestPlayerDlg::BuildSkills()
{
    QGroupBox* pGroup = new QGroupBox("Player skills", m_pLeft);
    QGridLayout* pGrid = new QGridLayout(pGroup);
    constexpr int kRows = kSkillCount / 2;
    for (int i = 0; i < kSkillCount; ++i)
    {
        m_pSkills[i] = NumberBox(pGroup, kFirstSkillId + i);
        // Skills run down the first half of the grid and then down the second. With 20 skills
        // kRows is 10, so skill 13 sits in row 3, with its label in column 2 and its box in column
        // 3.
        pGrid->addWidget(new QLabel(kSkillLabels[i], pGroup), i % kRows, (i / kRows) * 2);
        pGrid->addWidget(m_pSkills[i], i % kRows, (i / kRows) * 2 + 1);
        connect(m_pSkills[i], &QLineEdit::textChanged, this, [this] { OnSkillChange(); });
        connect(m_pSkills[i], &QLineEdit::editingFinished, this, [this] { UpdateSkills(); });
    }
    return pGroup;
}

QGroupBox* CTestPlayerDlg::BuildOtherInfo()
{
    QGroupBox* pGroup = new QGroupBox("Other info", m_pLeft);
    QVBoxLayout* pLayout = new QVBoxLayout(pGroup);
    QHBoxLayout* pShow = new QHBoxLayout;
    m_pListKind = static_cast<CAutoWidthComboBox*>(MakeControl(pGroup, {kListKindId, Ctl::Combo, ""}));
    pShow->addWidget(new QLabel("Show:", pGroup));
    pShow->addWidget(m_pListKind, 1);
    pLayout->addLayout(pShow);

    m_pList = new CXListCtrl(pGroup, true);
    m_pList->setObjectName(QString::number(kListId));
    pLayout->addWidget(m_pList, 1);

    QHBoxLayout* pButtons = new QHBoxLayout;
    m_pAdd = MakeButton(pGroup, "Add", kAddId);
    m_pUpdate = MakeButton(pGroup, "Update", kUpdateId);
    m_pRemove = MakeButton(pGroup, "Remove", kRemoveId);
    for (QPushButton* pButton : {m_pAdd, m_pUpdate, m_pRemove})
        pButtons->addWidget(pButton);
    pLayout->addLayout(pButtons);

    // Connected after the controls of this group exist, because the list handlers work on the list
    // and its buttons together.
    connect(m_pListKind, &QComboBox::currentIndexChanged, this, [this] { OnListKindChange(); });
    connect(m_pList, &CXListCtrl::ItemChanged, this, [this] { OnListItemChanged(); });
    connect(m_pAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_pUpdate, &QPushButton::clicked, this, [this] { OnUpdate(); });
    connect(m_pRemove, &QPushButton::clicked, this, [this] { OnRemove(); });
    return pGroup;
}

QGroupBox* CTestPlayerDlg::BuildGameArea()
{
    m_pGameArea = new QGroupBox("Dialog", this);
    m_pGameArea->setObjectName(QString::number(kDialogGroupId));
    QVBoxLayout* pLayout = new QVBoxLayout(m_pGameArea);
    // The game's display takes the placeholder's place.
    m_pHostWnd = new CGameHostWnd(m_pGameArea);
    m_pHostWnd->setObjectName(QString::number(kGamePlaceholderId));
    m_pHostWnd->setFixedSize(kPlaceholderWidth, kPlaceholderHeight);
    pLayout->addWidget(m_pHostWnd);
    QHBoxLayout* pButtons = new QHBoxLayout;
    m_pMeetAgain = MakeButton(m_pGameArea, "Meet again", kMeetAgainId);
    QPushButton* pEditNpc = MakeButton(m_pGameArea, "Edit NPC", kEditNpcId);
    QPushButton* pEditDialogues = MakeButton(m_pGameArea, "Edit Dialogues", kEditDialoguesId);
    m_pUpperOk = MakeButton(m_pGameArea, "Ok", kUpperOkId);
    for (QPushButton* pButton : {m_pMeetAgain, pEditNpc, pEditDialogues})
        pButtons->addWidget(pButton);
    pButtons->addStretch();
    pButtons->addWidget(m_pUpperOk);
    pLayout->addLayout(pButtons);
    pLayout->addStretch();

    connect(m_pMeetAgain, &QPushButton::clicked, this, [this] { OnMeetAgain(); });
    connect(pEditNpc, &QPushButton::clicked, this, [this] { OnEditNpc(); });
    connect(pEditDialogues, &QPushButton::clicked, this, [this] { OnEditDialogues(); });
    return m_pGameArea;
}

bool CTestPlayerDlg::OnInitDialog()
{
    CEditorDlg::OnInitDialog();
    // Settings mode edits the player without running the game here: the timer is not started and
    // StartGame is not called. Each mode keeps just one Ok button visible.
    if (m_bSettings)
    {
        setWindowTitle(EditorCaption("Player settings"));
        // Without the game area, its buttons and the upper Ok; the lower Ok closes the dialog.
        m_pGameArea->hide();
    }
    else
    {
        m_pTimer->start();
        if (m_pItemPile)
            setWindowTitle(EditorCaption("Itemlist test"));
        m_pLowerOk->hide();
        m_pUpperOk->setDefault(true);
    }
    {
        // The flag covers the whole fill and also StartGame, so box changes made meanwhile are not
        // taken for user input and written to the player.
        CFillingScope filling(m_bFilling);
        FillPlayerFields();
        const char* const kKinds[] = {"player items",     "player quests",   "player spells",
                                      "player abilities", "player diseases", "globals"};
        m_pListKind->clear();
        // The names are indexed from kListItems, so kKinds must hold one entry per list kind, in
        // the order of the constants up to kListGlobals.
        for (int nKind = kListItems; nKind <= kListGlobals; ++nKind)
            ComboAddItem(m_pListKind, kKinds[nKind - kListItems], static_cast<uintptr_t>(nKind));
        m_pListKind->setCurrentIndex(0);
        SetUpList();
        RefreshList();
        if (!m_bSettings)
            StartGame();
    }
    if (!m_bSettings)
        m_pUpperOk->setFocus();
    // Runs after one side has been hidden, so that the window shrinks to what is left.
    adjustSize();
    return false; // the dialog has set the focus itself
}

void CTestPlayerDlg::FillRaces()
{
    // Clearing and refilling changes the combo box's current index, which would reach
    // OnRaceChange; the flag held by the caller keeps the player's race from being overwritten.
    m_pRace->clear();
    for (int nRace = kRaceFirst; nRace <= kRaceLast; ++nRace)
        ComboAddItem(m_pRace, m_pGame->m_races.GetName(nRace), static_cast<uintptr_t>(nRace));
    m_pGender->clear();
    ComboAddItem(m_pGender, "M", static_cast<uintptr_t>(kGenderMale));
    ComboAddItem(m_pGender, "F", static_cast<uintptr_t>(kGenderFemale));
}

// The caller must hold a CFillingScope, because the combo boxes and the level are set here without
// one of their own. HP and mana have no call of their own, since UpdateAttributes refreshes them.
void CTestPlayerDlg::FillPlayerFields()
{
    const CPlayer* pPlayer = Player();
    FillRaces();
    ComboSelectByData(m_pRace, static_cast<uintptr_t>(pPlayer->m_nRace));
    // Any nonzero gender is shown as "M", so the selection matches one of the two entries whatever
    // nonzero value is stored.
    ComboSelectByData(m_pGender, static_cast<uintptr_t>(pPlayer->m_nGender ? kGenderMale : kGenderFemale));
    UpdateName();
    m_pLevel->SetLong(pPlayer->m_nLevel);
    UpdateXp();
    UpdateArmorClass();
    UpdateOutfit();
    UpdateFame();
    UpdateCrime();
    UpdateAttributes();
    UpdateGold();
    UpdateConditions();
    UpdateSkills();
}

// Refresh operations

void CTestPlayerDlg::UpdateName()
{
    CFillingScope filling(m_bFilling);
    m_pName->SetText(Player()->m_name.GetString());
}

void CTestPlayerDlg::UpdateXp()
{
    // A label has no change handler, so no filling scope is needed.
    m_pXp->setText(QString::number(static_cast<uint32_t>(Player()->m_nXp)));
}

void CTestPlayerDlg::UpdateFame()
{
    CFillingScope filling(m_bFilling);
    m_pFame->SetLong(Player()->m_nFame);
}

void CTestPlayerDlg::UpdateCrime()
{
    CFillingScope filling(m_bFilling);
    // The stored value is unsigned but the box takes a signed one. Capping first shows 3000000000
    // as 2147483647 instead of a negative number.
    m_pCrime->SetLong(static_cast<int32_t>(std::min<uint32_t>(Player()->m_nCrime, INT32_MAX)));
}

void CTestPlayerDlg::UpdateAttributes()
{
    {
        CFillingScope filling(m_bFilling);
        // The player's array is used from entry 1, so box 0 shows entry 1.
        for (int i = 0; i < kAttributeCount; ++i)
            m_pAttributes[i]->SetLong(Player()->m_attributeBase[i + 1]);
    }
    // Called after the scope above has closed; each opens its own. They bring the shown pools and
    // maxima in line with the attributes.
    UpdateHp();
    UpdateMana();
}

void CTestPlayerDlg::UpdateHp()
{
    CFillingScope filling(m_bFilling);
    m_pHp->SetLong(Player()->m_nHp);
    m_pMaxHp->SetLong(Player()->GetMaxHp());
}

void CTestPlayerDlg::UpdateMana()
{
    CFillingScope filling(m_bFilling);
    m_pMana->SetLong(Player()->m_nMana);
    m_pMaxMana->SetLong(Player()->GetMaxMana());
}

void CTestPlayerDlg::UpdateGold()
{
    CFillingScope filling(m_bFilling);
    // Gold is written as text and read back by ParseGold, which keeps it unsigned on both paths.
    m_pGold->setText(QString::number(Player()->m_nGold));
}

void CTestPlayerDlg::UpdateSkills()
{
    CFillingScope filling(m_bFilling);
    for (int i = 0; i < kSkillCount; ++i)
        m_pSkills[i]->SetLong(Player()->m_skillBase[i + 1]);
}

void CTestPlayerDlg::UpdateArmorClass()
{
    CFillingScope filling(m_bFilling);
    m_pArmorClass->SetLong(Player()->m_nArmorClass);
}

void CTestPlayerDlg::UpdateOutfit()
{
    CFillingScope filling(m_bFilling);
    m_pOutfit->SetLong(Player()->m_nOutfit);
}

void CTestPlayerDlg::UpdateConditions()
{
    CFillingScope filling(m_bFilling);
    // Any nonzero value counts as having the condition; the box cannot show how large it is.
    m_pPoisoned->setChecked(Player()->m_nPoisoned != 0);
    m_pParalyzed->setChecked(Player()->m_nParalysed != 0);
    m_pCursed->setChecked(Player()->m_nCursed != 0);
}

void CTestPlayerDlg::Refresh(ETestPlayerField field)
{
    // Lets a caller name the value that changed and refresh just that part. There is no default
    // case, so any other value does nothing.
    switch (field)
    {
    case ETestPlayerField::Name:
        return UpdateName();
    case ETestPlayerField::Xp:
        return UpdateXp();
    case ETestPlayerField::Fame:
        return UpdateFame();
    case ETestPlayerField::Crime:
        return UpdateCrime();
    case ETestPlayerField::Attributes:
        return UpdateAttributes();
    case ETestPlayerField::Hp:
        return UpdateHp();
    case ETestPlayerField::Mana:
        return UpdateMana();
    case ETestPlayerField::Gold:
        return UpdateGold();
    case ETestPlayerField::Skills:
        return UpdateSkills();
    case ETestPlayerField::List:
        return RefreshList();
    }
}

// Change handlers

void CTestPlayerDlg::OnNameChange()
{
    // A name past its limit stays in the box, for Ok to refuse.
    if (!m_bFilling && TypedLength(m_pName) <= kKeyboardMaxLength)
        Player()->m_name.Assign(m_pName->GetWindowText().c_str());
}

void CTestPlayerDlg::OnLevelChange()
{
    if (m_bFilling)
        return;
    CPlayer* pPlayer = Player();
    // Runs on each keystroke, so typing "12" first sets level 1 and then level 12.
    const int nLevel = m_pLevel->GetLong(1, kFieldMaxLevel);
    pPlayer->m_nLevel = static_cast<uint8_t>(nLevel);
    // The XP is moved to the start of the typed level, so level, XP and next threshold agree;
    // progress within the former level is given up.
    pPlayer->m_nXp = pPlayer->GetThreshold(nLevel);
    // As every level change keeps it: the threshold of the next level, none past the last.
    pPlayer->m_nNextThreshold = nLevel >= kPlayerMaxLevel ? INT32_MAX : pPlayer->GetThreshold(nLevel + 1);
    // Only the XP label is refreshed. The level box is left alone because the user is still typing
    // in it.
    UpdateXp();
}

void CTestPlayerDlg::OnRaceChange()
{
    if (!m_bFilling)
        Player()->m_nRace = static_cast<int32_t>(ComboGetSelData(m_pRace));
}

void CTestPlayerDlg::OnGenderChange()
{
    if (!m_bFilling)
        Player()->m_nGender = ComboGetSelData(m_pGender) == kGenderMale ? 1 : 0;
}

void CTestPlayerDlg::OnArmorClassChange()
{
    if (!m_bFilling)
        Player()->m_nArmorClass = static_cast<int8_t>(m_pArmorClass->GetLong(0, kFieldMaxAc));
}

void CTestPlayerDlg::OnOutfitChange()
{
    if (!m_bFilling)
        Player()->m_nOutfit = static_cast<int8_t>(m_pOutfit->GetLong(0, kFieldMaxOutfit));
}

void CTestPlayerDlg::OnFameChange()
{
    if (!m_bFilling)
        Player()->m_nFame = static_cast<int16_t>(m_pFame->GetLong(-kFieldStanding, kFieldStanding));
}

void CTestPlayerDlg::OnCrimeChange()
{
    // The crime value is unsigned: a negative entry is kept as no crime.
    if (!m_bFilling)
        Player()->m_nCrime =
            static_cast<uint32_t>(std::max(0, m_pCrime->GetLong(-kFieldStanding, kFieldStanding)));
}

void CTestPlayerDlg::OnAttributeChange()
{
    if (m_bFilling)
        return;
    // The signal does not say which box changed, so all of them are read and stored. The lower
    // limit is 1 here, while skills accept 0.
    for (int i = 0; i < kAttributeCount; ++i)
        Player()->m_attributeBase[i + 1] =
            static_cast<uint16_t>(m_pAttributes[i]->GetLong(1, kFieldMaxAttribute));
    // Shows the new maxima while the user is still typing. These calls write to the pool boxes
    // under the filling flag, so OnHpChange and OnManaChange do not store anything in response.
    UpdateHp();
    UpdateMana();
}

void CTestPlayerDlg::OnHpChange()
{
    if (!m_bFilling)
        Player()->m_nHp = static_cast<uint16_t>(m_pHp->GetLong(0, kFieldMaxPool));
}

void CTestPlayerDlg::OnManaChange()
{
    if (!m_bFilling)
        Player()->m_nMana = static_cast<uint16_t>(m_pMana->GetLong(0, kFieldMaxPool));
}

void CTestPlayerDlg::OnGoldChange()
{
    if (!m_bFilling)
        Player()->m_nGold = ParseGold(m_pGold->GetWindowText());
}

void CTestPlayerDlg::OnConditionClicked()
{
    if (m_bFilling)
        return;
    CPlayer* pPlayer = Player();
    // A ticked box stores 1, whatever nonzero value was there before.
    pPlayer->m_nPoisoned = m_pPoisoned->isChecked() ? 1 : 0;
    pPlayer->m_nParalysed = m_pParalyzed->isChecked() ? 1 : 0;
    pPlayer->m_nCursed = m_pCursed->isChecked() ? 1 : 0;
}

void CTestPlayerDlg::OnSkillChange()
{
    if (m_bFilling)
        return;
    for (int i = 0; i < kSkillCount; ++i)
        Player()->m_skillBase[i + 1] = static_cast<uint16_t>(m_pSkills[i]->GetLong(0, kFieldMaxSkill));
}

// Closing and the game

void CTestPlayerDlg::OnOK()
{
    // A text that fails the check keeps the dialog open; reject() skips this check and goes
    // straight to Close.
    if (CheckTexts(this))
        Close();
}

void CTestPlayerDlg::Close()
{
    // Back through every stacked screen; a stack that does not shrink ends the loop.
    if (m_pGame && m_pGame->m_pScreenStack)
    {
        // With three screens stacked the count goes 3, 2, 1, 0. If a switch leaves it at 2, nNow
        // is no lower than nCount and the loop stops instead of spinning forever.
        for (int nCount = m_pGame->m_pScreenStack->GetCount(); nCount > 0;)
        {
            m_pGame->SwitchScreen(kScreenBack);
            const int nNow = m_pGame->m_pScreenStack->GetCount();
            if (nNow >= nCount)
                break;
            nCount = nNow;
        }
    }
    m_pTimer->stop();
    // Ends the dialog directly, as accept() would lead back through OnOK into this method. The
    // result is Accepted even when the user pressed Escape, because the edits have already reached
    // the player.
    QDialog::done(QDialog::Accepted);
}

void CTestPlayerDlg::accept()
{
    // Routes the dialog's standard accept through the same text check as the two Ok buttons.
    OnOK();
}

void CTestPlayerDlg::reject()
{
    // A name past its limit never reached play: Escape closes all the same.
    Close();
}

void CTestPlayerDlg::RefuseNested(bool bItemList)
{
    // The timer is paused so that the game does not advance behind the message, and is started
    // again only if it was running; in settings mode it stays stopped.
    const bool bTicking = m_pTimer && m_pTimer->isActive();
    if (bTicking)
        m_pTimer->stop();
    platform::MessageBox(bItemList ? kNestedItemListRefused : kNestedTalkRefused, "Velmoran Editor",
                         platform::MessageKind::Information);
    if (bTicking)
        m_pTimer->start();
}

void CTestPlayerDlg::OnTimer()
{
    if (m_pGame)
        m_pGame->OnTimer();
}

void CTestPlayerDlg::StartGame()
{
    // The display is attached before any of the early returns below, so the game is visible even
    // when no screen is switched.
    m_pHostWnd->AttachGame(m_pGame, true);
    // Without an NPC type or a pile there is nothing to open: the dialog shows the game as it is.
    if (!m_pNpcType && !m_pItemPile)
        return;
    CGameScreen* pCurrent = m_pGame->m_pCurrentScreen;
    uint32_t nScreen = kScreenConversation;
    // A pile takes precedence. An NPC type with a non-empty interior id opens the services screen,
    // and one without it, or with an empty one, opens the conversation.
    if (m_pItemPile)
        nScreen = kScreenInventory;
    else if (m_pNpcType && m_pNpcType->m_pInteriorId && *m_pNpcType->m_pInteriorId)
        nScreen = kScreenNpcServices;
    // A screen the game does not have is not switched to, and the current one is not kept for it.
    if (!pCurrent || !m_pGame->GetScreen(nScreen))
        return;
    // The hand-over values are left on the current screen and must be set before SwitchScreen
    // replaces it. The first one tells what the untyped second pointer is: 1 for an NPC type, 0
    // for an item pile.
    pCurrent->m_nHandOver1 = m_pNpcType ? 1 : 0;
    pCurrent->m_pHandOver2 = m_pNpcType ? static_cast<void*>(m_pNpcType) : static_cast<void*>(m_pItemPile);
    pCurrent->m_pHandOver3 = m_pMapObject;
    pCurrent->m_nHandOver4 = 0; // the map is the game's current map
    pCurrent->m_bKeepSuspended = 1;
    m_pGame->SwitchScreen(nScreen);
}

/*
 * Edits an alchemy recipe, its ingredient effects and its potion, and lists the recipes in a
 * manager. Both dialogs turn stored effects into text through a choice list built from fixed
 * effects and the disease table. In the editor, the first effect of the chosen potion decides
 * which number boxes are in use, how the value base is shown and what the preview describes. The
 * combos are filled before the base class starts, and a change of potion refills the boxes from
 * the working copy. The preview and the bindings both read the boxes through ReadNumbers, so they
 * work with the same numbers.
 */
#include "editor/dialogs/rules/AlchemyRecipeDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/rules/EffectBundleDlg.h"
#include "engine/base/GameString.h"
#include "engine/game/Game.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>

namespace
{

constexpr int kIngredientIds[kRecipeRequirementCount] = {1285, 1090, 1091};
constexpr int kPotionId = 1092;
constexpr int kValueBaseId = 1006;
constexpr int kValuePerSkillId = 1007;
constexpr int kDurationBaseId = 1008;
constexpr int kDurationPerSkillId = 1009;
constexpr int kMinSkillId = 1093;
// The preview labels take consecutive ids from here, in the order of kPreviewLevels: level 10 is
// 1448 and level 100 is 1452.
constexpr int kFirstPreviewId = 1448;
constexpr std::array<int, 5> kPreviewLevels = {10, 20, 50, 80, 100};
constexpr int kMaxMinSkill = 100;
constexpr int kMinSkillStep = 10;
constexpr uint8_t kPotionCategory = 8;
constexpr uint8_t kHomemadePotion = 1;
// Kinds whose value base is stored this much above the value typed.
constexpr int kValueOffset = 100;

const EditRules kRecipeRules{1060, 0, nullptr, nullptr, nullptr};

const ManagerLayout kRecipesLayout = {
    .pCaption = "Manage alchemy recipes",
    .pRecordsLabel = "Alchemy recipes:",
    .nListId = 1280,
    .nAddId = 1281,
    .nEditId = 1282,
    .nDeleteId = 1283,
    .nCloneId = 1284,
    .nFilterFlags = kFilterBase,
    .pIdHeading = "id",
    .columns = {{"effect1", 120}, {"effect2", 120}, {"effect3", 120}, {"potion", 110}, {"min. skill", 100}},
    .pDeleteQuestion = "Are you sure you want to delete this recipe?",
    .bDeleteQuestionIcon = false,
    .nIdWidth = 110,
};

struct FixedChoice
{
    int nKind;
    int nSubIndex;
    const char* pText;
};

// The order sets the positions in m_choices, which the ingredient combos use as data. A recipe
// stores the kind and sub index instead, so reordering rows does not change stored recipes.
constexpr FixedChoice kFixedChoices[] = {{2, 1, "fortify strength"},
                                         {2, 2, "fortify dexterity"},
                                         {2, 3, "fortify endurance"},
                                         {2, 4, "fortify intelligence"},
                                         {2, 5, "fortify personality"},
                                         {3, 0, "restore hp"},
                                         {6, 0, "restore unholy"},
                                         {9, 0, "restore mana"},
                                         {10, 0, "fortify mana"},
                                         {15, 0, "resist poison"},
                                         {16, 0, "resist paralysis"},
                                         {19, 0, "dispel"},
                                         {20, 0, "feather"},
                                         {22, 0, "resist magic"},
                                         {26, 0, "poison"},
                                         {33, 0, "resist diseases"},
                                         {36, 0, "fortify magic"},
                                         {38, 0, "fortify melee"},
                                         {57, 0, "alcoholic"}};

// Potion effect kinds with value and duration boxes, with the value box only, and with the value base
// stored above the value typed.
constexpr uint8_t kValueAndDurationKinds[] = {2, 5, 8, 10, 15, 16, 17, 20, 22, 33, 36, 38};
constexpr uint8_t kValueOnlyKinds[] = {3, 6, 9, 26, 56, 57};
// Each kind here is also in one of the two lists above, so the offset is applied only where the
// value box is in use.
constexpr uint8_t kValueOffsetKinds[] = {15, 16, 17, 22, 33, 36, 38, 57};

template <size_t N> bool IsOneOf(int nKind, const uint8_t (&kinds)[N])
{
    return std::find(std::begin(kinds), std::end(kinds), nKind) != std::end(kinds);
}

// Subtracted when the box is filled and added when it is read, so the two must stay in step: for
// kind 15, a stored 120 is shown as 20 and a typed 20 is stored as 120.
int ValueOffsetOfKind(int nKind)
{
    return IsOneOf(nKind, kValueOffsetKinds) ? kValueOffset : 0;
}

// Limits the number to -32768..32767 before the cast: 32700 typed for an offset kind makes 32800
// and is stored as 32767.
int16_t ClampToField(int64_t nValue)
{
    return static_cast<int16_t>(std::clamp<int64_t>(nValue, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

const CItemTypeTable& EditorItemTypes()
{
    return g_pMainFrame->m_pGame->m_ItemTypeTable;
}

// The result is a literal or text owned by choices, so it is good only while that vector stays
// unchanged.
const char* ChoiceText(const std::vector<CAlchemyEffectChoice>& choices, int nKind, int nSubIndex,
                       const char* pArgument)
{
    const CAlchemyEffectChoice* pChoice = FindEffectChoice(choices, nKind, nSubIndex, pArgument);
    return pChoice ? pChoice->m_text.c_str() : "-";
}

} // namespace

// The 19 fixed effects come first, then one choice per disease in table order, so the first
// disease is at index 19. The disease choices share one kind and sub index 0; only the key, the
// disease id, tells them apart. A null id or name is replaced by an empty string, because a
// std::string cannot be built from null.
std::vector<CAlchemyEffectChoice> BuildEffectChoices(const CDiseaseTable& diseases)
{
    std::vector<CAlchemyEffectChoice> choices;
    for (const FixedChoice& choice : kFixedChoices)
        choices.push_back({choice.nKind, choice.nSubIndex, "", choice.pText});
    for (int i = 0; i < diseases.GetCount(); ++i)
    {
        const CDisease* pDisease = diseases.GetAt(i);
        const char* pId = pDisease->GetId().GetName();
        choices.push_back({kEffectResistDisease, 0, pId ? pId : "",
                           std::string("Resist ") + (pDisease->GetName() ? pDisease->GetName() : "")});
    }
    return choices;
}

// Returns the first choice that fits. The sub index counts only for the two attribute kinds and
// the argument only for disease resistance; other kinds match by kind alone. A null argument finds
// no disease. The result points into choices and must not outlive it.
const CAlchemyEffectChoice* FindEffectChoice(const std::vector<CAlchemyEffectChoice>& choices, int nKind,
                                             int nSubIndex, const char* pArgument)
{
    for (const CAlchemyEffectChoice& choice : choices)
    {
        if (choice.m_nKind != nKind)
            continue;
        if ((nKind == kEffectFortifyAttribute || nKind == kEffectPermanentAttribute) &&
            choice.m_nSubIndex != nSubIndex)
            continue;
        if (nKind == kEffectResistDisease && (!pArgument || choice.m_key != pArgument))
            continue;
        return &choice;
    }
    return nullptr;
}

// The choice list is built once and must stay unchanged while the dialog is in use, because the
// combo data are positions in it.
CAlchemyRecipeDlg::CAlchemyRecipeDlg(QWidget* pParent, const CAlchemyRecipe* pRecipe)
    : CRecordEditDlgOf(pParent, g_pMainFrame->m_pGame->m_recipes, pRecipe, pRecipe == nullptr, kRecipeRules),
      m_choices(BuildEffectChoices(g_pMainFrame->m_pGame->m_diseases))
{
    QFormLayout* pId = new QFormLayout;
    AddRows(pId, {{1060, Ctl::Text, "id:"}});
    m_pLayout->addLayout(pId);
    m_pLayout->addWidget(MakeStatic(this, "Ingredient effects:"));
    m_pLayout->addWidget(
        MakeStatic(this, "What ingredient effects you should mix together to have the potion below."));
    QFormLayout* pForm = new QFormLayout;
    const char* const kIngredientLabels[] = {"1:", "2:", "3:"};
    for (int i = 0; i < kRecipeRequirementCount; ++i)
    {
        CAutoWidthComboBox* pCombo = new CAutoWidthComboBox(true, this);
        pCombo->setObjectName(QString::number(kIngredientIds[i]));
        pForm->addRow(kIngredientLabels[i], pCombo);
    }
    CAutoWidthComboBox* pPotion = new CAutoWidthComboBox(true, this);
    pPotion->setObjectName(QString::number(kPotionId));
    pForm->addRow("Potion:", pPotion);
    AddRows(pForm,
            {{kValueBaseId, Ctl::Number, "Value base:"}, {kValuePerSkillId, Ctl::Number, "Value/skill:"}});
    for (int nId : {kDurationBaseId, kDurationPerSkillId})
    {
        QHBoxLayout* pRow = new QHBoxLayout;
        pRow->addWidget(MakeControl(this, {nId, Ctl::Number, ""}));
        pRow->addWidget(MakeStatic(this, "turn(s)"));
        pForm->addRow(nId == kDurationBaseId ? "Duration base:" : "Duration/skill:", pRow);
    }
    AddRows(pForm, {{kMinSkillId, Ctl::Combo, "Minimal skill level:"}});
    m_pLayout->addLayout(pForm);

    m_pLayout->addWidget(MakeStatic(this, "Final effect at skill levels:"));
    QFormLayout* pPreview = new QFormLayout;
    for (size_t i = 0; i < kPreviewLevels.size(); ++i)
    {
        QLabel* pLabel = MakeStatic(this, "", kFirstPreviewId + static_cast<int>(i));
        pLabel->setMinimumWidth(300);
        pPreview->addRow(QString("%1:").arg(kPreviewLevels[i]), pLabel);
    }
    m_pLayout->addLayout(pPreview);
    AddOkCancel(this, m_pLayout);

    connect(pPotion, &QComboBox::currentIndexChanged, this, [this] { OnPotionChanged(); });
    for (int nId : {kValueBaseId, kValuePerSkillId, kDurationBaseId, kDurationPerSkillId})
        connect(GetEdit(nId), &QLineEdit::textChanged, this, [this] { UpdatePreview(); });
    BindFields();
}

// Except for the minimal skill, the fill half of each binding is empty, because the helpers called
// from OnInitDialog fill these controls. The store halves hold the working copy by reference, so
// m_pWork must keep pointing at the same recipe while they can run.
void CAlchemyRecipeDlg::BindFields()
{
    CAlchemyRecipe& work = *m_pWork;
    auto noFill = [](QWidget*) {};
    for (int i = 0; i < kRecipeRequirementCount; ++i)
    {
        Bind({kIngredientIds[i], noFill,
              [this, &work, i](QWidget* p)
              {
                  const uintptr_t nEntry = ComboGetSelData(static_cast<QComboBox*>(p));
                  // Combo data are the choice index plus one, with 0 for "-": data 6 is
                  // m_choices[5], "restore hp". With no choice, the slot is cleared to kind 0, sub
                  // index 0 and a null argument.
                  const CAlchemyEffectChoice* pChoice =
                      nEntry > 0 && nEntry <= m_choices.size() ? &m_choices[nEntry - 1] : nullptr;
                  work.m_nRequirementKinds[i] = static_cast<uint8_t>(pChoice ? pChoice->m_nKind : 0);
                  work.m_nRequirementSubIndexes[i] = static_cast<uint8_t>(pChoice ? pChoice->m_nSubIndex : 0);
                  work.SetRequirementArgument(i, pChoice && !pChoice->m_key.empty() ? pChoice->m_key.c_str()
                                                                                    : nullptr);
              }});
    }
    Bind({kPotionId, noFill,
          [this, &work](QWidget*)
          {
              // With no home-made potion to choose, the recipe keeps the potion it names.
              if (m_pPotion)
                  work.SetResult(m_pPotion->GetId().GetName());
          }});
    // One binding stores all four numbers, so the three below have nothing to do. The value base
    // depends on the potion kind cached by OnPotionChanged.
    Bind({kValueBaseId, noFill,
          [this, &work](QWidget*)
          {
              const StoredNumbers numbers = ReadNumbers();
              work.m_nValueBase = numbers.nValueBase;
              work.m_nValuePerSkill = numbers.nValuePerSkill;
              work.m_nDurationBase = numbers.nDurationBase;
              work.m_nDurationPerSkill = numbers.nDurationPerSkill;
          }});
    for (int nId : {kValuePerSkillId, kDurationBaseId, kDurationPerSkillId})
        Bind({nId, noFill, noFill});
    Bind(BindComboData(kMinSkillId, work.m_nMinSkill));
}

// FillPotions sets the potion kind that decides which number boxes are in use. It must run before
// UpdateEnabled, which shows the boxes by that kind without working it out again.
bool CAlchemyRecipeDlg::OnInitDialog()
{
    setWindowTitle(EditorCaption(m_caption.toStdString()));
    FillMinSkill();
    FillPotions();
    FillIngredientCombos();
    CRecordEditDlg::OnInitDialog();
    for (size_t i = 0; i < kPreviewLevels.size(); ++i)
        GetDlgItem(kFirstPreviewId + static_cast<int>(i))->setEnabled(!m_bForeign);
    return true;
}

void CAlchemyRecipeDlg::UpdateEnabled()
{
    ShowValueFields();
    UpdatePreview();
}

void CAlchemyRecipeDlg::FillMinSkill()
{
    QComboBox* pCombo = GetDlgItem<QComboBox>(kMinSkillId);
    pCombo->clear();
    for (int n = 0; n <= kMaxMinSkill; n += kMinSkillStep)
        ComboAddItem(pCombo, QString::number(n), uintptr_t(n));
    ComboSelectByData(pCombo, uintptr_t(m_pWork->m_nMinSkill));
}

void CAlchemyRecipeDlg::FillPotions()
{
    QComboBox* pCombo = GetDlgItem<QComboBox>(kPotionId);
    {
        // Clearing and filling the combo would fire currentIndexChanged and run OnPotionChanged on
        // a half-built list. With signals held back, it runs once, explicitly, after the selection
        // is set.
        const QSignalBlocker quiet(pCombo);
        pCombo->clear();
        const CItemTypeTable& types = EditorItemTypes();
        for (int i = 0; i < types.GetItemTypeCount(); ++i)
        {
            const CItemType* pType = types.GetItemTypeAt(i);
            if (pType->m_nCategory != kPotionCategory || !(pType->m_nFlags & kHomemadePotion))
                continue;
            const QString text =
                QString("%1 (%2)").arg(RecordText(pType->GetName()), RecordText(pType->GetId().GetName()));
            // The combo keeps the address of the id text, not a copy, so the item types must stay
            // in place while the dialog is open.
            ComboAddItem(pCombo, text, reinterpret_cast<uintptr_t>(pType->GetId().GetName()));
        }
        const char* pResult = m_pWork->GetResult();
        ComboSelectByText(pCombo, pResult ? pResult : "");
    }
    OnPotionChanged();
}

// Each combo gets "-" with data 0, then the choices with data index + 1; the first disease, at
// index 19, has data 20. A stored effect that matches no choice selects "-".
void CAlchemyRecipeDlg::FillIngredientCombos()
{
    for (int i = 0; i < kRecipeRequirementCount; ++i)
    {
        QComboBox* pCombo = GetDlgItem<QComboBox>(kIngredientIds[i]);
        pCombo->clear();
        ComboAddItem(pCombo, "-", uintptr_t{0});
        for (size_t nChoice = 0; nChoice < m_choices.size(); ++nChoice)
            ComboAddItem(pCombo, m_choices[nChoice].m_text.c_str(), uintptr_t(nChoice + 1));
        const CAlchemyEffectChoice* pChoice =
            FindEffectChoice(m_choices, m_pWork->m_nRequirementKinds[i], m_pWork->m_nRequirementSubIndexes[i],
                             m_pWork->GetRequirementArgument(i));
        // The subtraction gives the choice's position, which works because FindEffectChoice
        // returns an address inside m_choices.
        ComboSelectByData(pCombo, pChoice ? uintptr_t(pChoice - m_choices.data() + 1) : uintptr_t{0});
    }
}

// Caches the kind, sub index and argument of the potion's first effect; further effects play no
// part. Kind 0 stands for no potion or no effect and turns the number boxes off. ShowValueFields
// comes first because UpdatePreview reads the boxes it fills.
void CAlchemyRecipeDlg::OnPotionChanged()
{
    const char* pId = reinterpret_cast<const char*>(ComboGetSelData(GetDlgItem<QComboBox>(kPotionId)));
    m_pPotion = pId ? EditorItemTypes().FindItemType(pId) : nullptr;
    const CEffect* pEffect = m_pPotion && m_pPotion->m_pEffects ? m_pPotion->m_pEffects->GetAt(0) : nullptr;
    m_nPotionKind = pEffect ? pEffect->m_nKind : 0;
    m_nPotionSubIndex = pEffect ? pEffect->m_nSubIndex : 0;
    m_potionArgument = pEffect && pEffect->GetArgument() ? pEffect->GetArgument() : "";
    ShowValueFields();
    UpdatePreview();
}

// Refills the boxes from the working copy, so numbers typed but not yet stored are replaced when
// the potion changes. Kind 10 uses all four boxes, kind 3 only the two value boxes and kind 19
// none; unused boxes are emptied and disabled.
void CAlchemyRecipeDlg::ShowValueFields()
{
    const CAlchemyRecipe& work = *m_pWork;
    auto show = [this](int nId, bool bShown, auto fill)
    {
        CEditBox* pBox = GetEdit(nId);
        // Filling a box would otherwise emit textChanged and refresh the preview from partly
        // filled boxes; both callers run UpdatePreview afterwards.
        const QSignalBlocker quiet(pBox);
        if (bShown)
            fill(pBox);
        else
            pBox->clear();
        pBox->setEnabled(bShown && !m_bForeign);
    };
    const bool bDuration = IsOneOf(m_nPotionKind, kValueAndDurationKinds);
    const bool bValue = bDuration || IsOneOf(m_nPotionKind, kValueOnlyKinds);
    show(kValueBaseId, bValue,
         [&](CEditBox* p) { p->SetLong(work.m_nValueBase - ValueOffsetOfKind(m_nPotionKind)); });
    show(kValuePerSkillId, bValue, [&](CEditBox* p) { p->SetFixed2(work.m_nValuePerSkill); });
    show(kDurationBaseId, bDuration, [&](CEditBox* p) { p->SetLong(work.m_nDurationBase); });
    show(kDurationPerSkillId, bDuration, [&](CEditBox* p) { p->SetFixed2(work.m_nDurationPerSkill); });
}

// Gives the numbers in their stored form, with the offset of the current kind added back to the
// value base. The sum is made in 64 bits so that it can pass the 16-bit range before the clamp.
CAlchemyRecipeDlg::StoredNumbers CAlchemyRecipeDlg::ReadNumbers() const
{
    return {ClampToField(int64_t{GetEdit(kValueBaseId)->GetLong()} + ValueOffsetOfKind(m_nPotionKind)),
            GetEdit(kValuePerSkillId)->GetFixed2As<int16_t>(), GetEdit(kDurationBaseId)->GetLongAs<int16_t>(),
            GetEdit(kDurationPerSkillId)->GetFixed2As<int16_t>()};
}

// Builds a temporary effect from the cached potion data and the boxes, and has it describe itself
// at each level. The working copy is not touched.
void CAlchemyRecipeDlg::UpdatePreview()
{
    const StoredNumbers numbers = ReadNumbers();
    CEffect effect;
    effect.m_nKind = static_cast<uint8_t>(m_nPotionKind);
    effect.m_nSubIndex = static_cast<uint8_t>(m_nPotionSubIndex);
    effect.SetArgument(m_potionArgument.empty() ? nullptr : m_potionArgument.c_str());
    for (size_t i = 0; i < kPreviewLevels.size(); ++i)
    {
        // The per-skill numbers are in hundredths, and the division cuts toward zero: base 10 with
        // 0.25 per skill, stored as 25, adds 25 * 50 / 100 = 12 at level 50, so the magnitude is
        // 22.
        const int nLevel = kPreviewLevels[i];
        // Both numbers are kept in 16 bits, as the game keeps them.
        effect.m_nMagnitudeBase =
            static_cast<int16_t>(numbers.nValueBase + numbers.nValuePerSkill * nLevel / 100);
        effect.m_nDurationBase =
            static_cast<int16_t>(numbers.nDurationBase + numbers.nDurationPerSkill * nLevel / 100);
        CGameString text;
        // For kind 0 the text stays empty, and setting it still removes what an earlier potion
        // left in the label.
        if (m_nPotionKind != 0)
            effect.GetText(m_pGame, kUsagePotion, nLevel, &text, false, false);
        GetDlgItem<QLabel>(kFirstPreviewId + static_cast<int>(i))->setText(RecordText(text.GetBuffer()));
    }
}

CManageAlchemyRecipesDlg::CManageAlchemyRecipesDlg(QWidget* pParent)
    : CRecordManagerOf(pParent, kRecipesLayout, g_pMainFrame->m_pGame->m_recipes)
{
}

// The choices come first because GetColumnText looks them up; with an empty list, the effect
// columns would read "-".
bool CManageAlchemyRecipesDlg::OnInitDialog()
{
    m_choices = BuildEffectChoices(m_pGame->m_diseases);
    return CRecordManagerOf::OnInitDialog();
}

std::unique_ptr<CAlchemyRecipe> CManageAlchemyRecipesDlg::RunEditDlg(CAlchemyRecipe* pRecipe)
{
    CAlchemyRecipeDlg dlg(this, pRecipe);
    // OnInitDialog reads the caption, so it must be set before the dialog is handed to
    // TakeWorkCopy.
    dlg.m_caption = pRecipe ? "Modify recipe" : "New recipe";
    return TakeWorkCopy<CAlchemyRecipe>(dlg);
}

// Columns 1 to 3 are the ingredient effects, 4 the potion and 5 the minimal skill. The column must
// be 1 or more, since nColumn - 1 indexes the requirement arrays. A potion id that is unset or not
// found reads as "-".
QString CManageAlchemyRecipesDlg::GetColumnText(const void* pRecord, int nColumn) const
{
    const CAlchemyRecipe& recipe = *static_cast<const CAlchemyRecipe*>(pRecord);
    constexpr int kPotionColumn = 4;
    if (nColumn <= kRecipeRequirementCount)
    {
        const int i = nColumn - 1;
        return ChoiceText(m_choices, recipe.m_nRequirementKinds[i], recipe.m_nRequirementSubIndexes[i],
                          recipe.GetRequirementArgument(i));
    }
    if (nColumn == kPotionColumn)
    {
        const CItemType* pPotion =
            recipe.GetResult() ? EditorItemTypes().FindItemType(recipe.GetResult()) : nullptr;
        return pPotion ? RecordText(pPotion->GetName()) : "-";
    }
    return QString::number(recipe.m_nMinSkill);
}

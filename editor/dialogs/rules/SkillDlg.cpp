/*
 * Edits the names, description, governing attribute and price of the game's skills, and lists the
 * skills for translation. The edit dialog and the manager share the adaptor from SkillRecords and
 * take attribute names from the game's attribute table. The constructor makes the two combo boxes
 * empty; OnInitDialog has to fill them before the base class loads the working copy's values into
 * the controls.
 */
#include "editor/dialogs/rules/SkillDlg.h"

#include "editor/MainFrame.h"
#include "editor/dialogs/common/MultiLineEdit.h"
#include "engine/game/Game.h"

#include <QComboBox>
#include <QFormLayout>

namespace
{

constexpr int kIdId = 1060;
constexpr int kNameId = 1007;
constexpr int kShortNameId = 1008;
constexpr int kPriceId = 1009;
constexpr int kDescriptionId = 1010;
constexpr int kVeryShortNameId = 1011;
constexpr int kAttributeId = 1494;
// Both bounds are offered, which makes 11 entries from 5 to 15.
constexpr int kMinPrice = 5;
constexpr int kMaxPrice = 15;

const EditRules kSkillRules{kIdId, 0, nullptr, "Another skill with the same ID already exists.", nullptr};

const ManagerLayout kSkillsLayout = {
    .pCaption = "Manage skills",
    .pRecordsLabel = "Skills:",
    .nListId = 1495,
    .nAddId = 0,
    .nEditId = 1496,
    .nDeleteId = 0,
    .nCloneId = 0,
    .nFilterFlags = 0,
    .pIdHeading = "id",
    .columns = {{"name", 120}, {"short name", 120}, {"attribute", 120}, {"price", 80}},
    .pDeleteQuestion = "",
    .bDeleteQuestionIcon = false,
    .nIdWidth = 120,
};

// Looks the table up at each call; the static adaptor in SkillRecords is given the function and
// not a table.
CSkillTable& EditorSkills()
{
    return g_pMainFrame->m_pGame->m_skills;
}

// One adaptor, made at the first use, serves both dialogs.
CSkillRecords& SkillRecords()
{
    static CSkillRecords records(&EditorSkills);
    return records;
}

CAttributeTable& EditorAttributes()
{
    return g_pMainFrame->m_pGame->m_attributes;
}

// Turns a missing text into an empty cell, since the table's texts come as plain pointers.
QString TextOf(const char* pText)
{
    return QString::fromLatin1(pText ? pText : "");
}

} // namespace

// Without a skill the dialog works on a new record, as the fourth argument tells the base class.
CSkillDlg::CSkillDlg(QWidget* pParent, const CSkill* pSkill)
    : CRecordEditDlgOf(pParent, SkillRecords(), pSkill, pSkill == nullptr, kSkillRules)
{
    setWindowTitle(" " + EditorCaption("Skill"));
    QFormLayout* pForm = new QFormLayout;
    AddRows(pForm, {{kIdId, Ctl::Text, "id of the skill:"},
                    {kNameId, Ctl::Text, "name:"},
                    {kShortNameId, Ctl::Text, "short name\n(<13 chars):"},
                    {kVeryShortNameId, Ctl::Text, "very short name (<10 chars):"}});
    // The game names skills by each of the three.
    for (int nId : {kNameId, kShortNameId, kVeryShortNameId})
        RequireText(GetDlgItem(nId));
    AddMultiLineRow(this, pForm, kDescriptionId, "description:");
    AddRows(pForm, {{kAttributeId, Ctl::Combo, "governing\rattribute:"},
                    {kPriceId, Ctl::Combo, "learning relative price:"}});
    m_pLayout->addLayout(pForm);
    AddOkCancel(this, m_pLayout);

    // The bindings refer to this working copy, so it has to stay the same object as long as they
    // exist.
    CSkill& work = *m_pWork;
    const TextRead asTyped = TextRead::AsTyped;
    Bind(BindRecordText(kNameId, work, &CSkill::GetName, &CSkill::SetName, asTyped));
    Bind(BindRecordText(kShortNameId, work, &CSkill::GetShortName, &CSkill::SetShortName, asTyped));
    Bind(BindRecordText(kVeryShortNameId, work, &CSkill::GetVeryShortName, &CSkill::SetVeryShortName,
                        asTyped));
    Bind(BindRecordText(kDescriptionId, work, &CSkill::GetDescription, &CSkill::SetDescription, asTyped));
    // The attribute and the price are matched by an entry's data word and not by its row:
    // attribute 1 and price 5 both stand in row 0 of their lists.
    Bind(BindComboData(kAttributeId, work.m_nAttribute));
    Bind(BindComboData(kPriceId, work.m_nPrice));
}

bool CSkillDlg::OnInitDialog()
{
    // The choices first: the bindings select the skill's values among them.
    QComboBox* pAttributes = GetDlgItem<QComboBox>(kAttributeId);
    // Cleared first, so that another initialisation does not list the choices twice.
    pAttributes->clear();
    // Attributes count from 1, so the last one is kAttributeCount itself.
    for (int nAttribute = 1; nAttribute <= kAttributeCount; ++nAttribute)
        ComboAddItem(pAttributes, EditorAttributes().GetName(nAttribute), uintptr_t(nAttribute));
    QComboBox* pPrices = GetDlgItem<QComboBox>(kPriceId);
    pPrices->clear();
    for (int nPrice = kMinPrice; nPrice <= kMaxPrice; ++nPrice)
        ComboAddItem(pPrices, QString::number(nPrice), uintptr_t(nPrice));
    CRecordEditDlg::OnInitDialog();
    GetDlgItem(kIdId)->setFocus();
    return true;
}

CManageSkillsDlg::CManageSkillsDlg(QWidget* pParent)
    : CFixedRecordManagerOf(pParent, kSkillsLayout, SkillRecords(),
                            "This screen is for translation only. New skills cannot be defined.")
{
}

// Columns follow kSkillsLayout after the id column; the price, column 4, is the default case.
QString CManageSkillsDlg::GetColumnText(const void* pRecord, int nColumn) const
{
    const CSkill& skill = *static_cast<const CSkill*>(pRecord);
    switch (nColumn)
    {
    case 1:
        return TextOf(skill.GetName());
    case 2:
        return TextOf(skill.GetShortName());
    case 3:
        // The skill stores just the attribute's number; its name is looked up for each cell.
        return TextOf(EditorAttributes().GetName(skill.m_nAttribute));
    default:
        return QString::number(skill.m_nPrice);
    }
}

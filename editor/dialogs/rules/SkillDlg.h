#pragma once
#include "editor/dialogs/common/RecordEditDlg.h"
#include "editor/dialogs/rules/FixedRecordManager.h"
#include "engine/world/AttributeTable.h"

#include <QString>

// The twenty skills 1 to 20 of the game's skill table; an id is taken when a skill has it as id or, in
// any letter case, as name.
using CSkillRecords =
    CFixedRecords<CSkillTable, CSkill, 1, kSkillCount, &CSkillTable::GetSkill, &CSkillTable::FindSkill>;

// A skill's id, names, description, governing attribute and learning price on a working copy; the opener
// copies it after OK. The skills belong to the base world and are read-only in every other world.
class CSkillDlg : public CRecordEditDlgOf<CSkillRecords, CSkill>
{
    Q_OBJECT

public:
    CSkillDlg(QWidget* pParent, const CSkill* pSkill);

    bool OnInitDialog() override;
};

// The twenty skills, for translation only: Edit opens CSkillDlg; no world filter, Add, Delete or Clone.
class CManageSkillsDlg : public CFixedRecordManagerOf<CSkillRecords, CSkill, CSkillDlg>
{
    Q_OBJECT

public:
    explicit CManageSkillsDlg(QWidget* pParent);

protected:
    QString GetColumnText(const void* pRecord, int nColumn) const override;
};

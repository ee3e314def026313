/*
 * Edits the texts and the initial ability of the game's races, and lists the races for
 * translation. Both dialogs reach the table through the one adaptor from RaceRecords. CRaceDlg
 * builds its controls first and then binds each to the working copy; the base class's OnInitDialog
 * fills the fields through these bindings.
 */
#include "editor/dialogs/rules/RaceDlg.h"

#include "editor/MainFrame.h"
#include "editor/dialogs/common/MultiLineEdit.h"
#include "engine/game/Game.h"

#include <QComboBox>
#include <QFormLayout>

namespace
{

constexpr int kIdId = 1060;
constexpr int kNameId = 1007;
constexpr int kDescriptionId = 1008;
constexpr int kIntroTextId = 1009;
constexpr int kAbilityId = 1493;

const EditRules kRaceRules{kIdId, 0, nullptr, "Another race with the same ID already exists.", nullptr};

// The zero ids belong to the commands this manager lacks: Add, Delete and Clone. With no Delete,
// the question stays empty.
const ManagerLayout kRacesLayout = {
    .pCaption = "Manage races",
    .pRecordsLabel = "Races:",
    .nListId = 1492,
    .nAddId = 0,
    .nEditId = 1499,
    .nDeleteId = 0,
    .nCloneId = 0,
    .nFilterFlags = 0,
    .pIdHeading = "id",
    .columns = {{"name", 120}, {"ability", 120}},
    .pDeleteQuestion = "",
    .bDeleteQuestionIcon = false,
    .nIdWidth = 120,
};

// RaceRecords hands over this function rather than a table, so the way through g_pMainFrame is
// taken when the function is called and not when the static adaptor is built.
CRaceTable& EditorRaces()
{
    return g_pMainFrame->m_pGame->m_races;
}

// Built at the first call and then shared by the edit dialog and the manager until the program
// ends.
CRaceRecords& RaceRecords()
{
    static CRaceRecords records(&EditorRaces);
    return records;
}

QString TextOf(const char* pText)
{
    return QString::fromLatin1(pText ? pText : "");
}

// The initial ability: "(none)", then the world's abilities in table order, each entry's data word its
// ability. A race whose ability no longer exists shows "(none)".
CtlBinding BindInitialAbility(CRace& race)
{
    // Both lambdas hold a reference to the race, so it has to outlive the binding; here it is the
    // dialog's own working copy.
    return {kAbilityId,
            [&race](QWidget* p)
            {
                QComboBox* pCombo = static_cast<QComboBox*>(p);
                const CAbilityTable& abilities = g_pMainFrame->m_pGame->m_abilities;
                pCombo->clear();
                ComboAddItem(pCombo, "(none)", uintptr_t{0});
                for (int i = 0; i < abilities.GetCount(); ++i)
                {
                    const CAbility* pAbility = abilities.GetAt(i);
                    ComboAddItem(pCombo, RecordIdOf(*pAbility).GetName(), pAbility);
                }
                const char* pId = race.GetInitialAbility();
                ComboSelectByData(pCombo, pId ? abilities.FindById(pId) : nullptr);
            },
            [&race](QWidget* p)
            {
                const CAbility* pAbility = ComboGetSelPtr<const CAbility>(static_cast<QComboBox*>(p));
                // "(none)" carries the data word 0, which comes back as a null pointer and clears
                // the race's ability.
                race.SetInitialAbility(pAbility ? RecordIdOf(*pAbility).GetName() : nullptr);
            }};
}

} // namespace

// A null pRace also sets the base class's flag for a new record.
CRaceDlg::CRaceDlg(QWidget* pParent, const CRace* pRace)
    : CRecordEditDlgOf(pParent, RaceRecords(), pRace, pRace == nullptr, kRaceRules)
{
    setWindowTitle(" " + EditorCaption("Race"));
    QFormLayout* pForm = new QFormLayout;
    AddRows(pForm, {{kIdId, Ctl::Text, "id of the race:"},
                    {kNameId, Ctl::Text, "name:"},
                    {kAbilityId, Ctl::Combo, "initial ability:"}});
    // The game names the player's race by it.
    RequireText(GetDlgItem(kNameId));
    AddMultiLineRow(this, pForm, kDescriptionId, "description:");
    AddMultiLineRow(this, pForm, kIntroTextId, "intro text:");
    m_pLayout->addLayout(pForm);
    AddOkCancel(this, m_pLayout);

    // The bindings below keep references to this object, so m_pWork must not be replaced while the
    // dialog lives.
    CRace& work = *m_pWork;
    Bind({kNameId, [&work](QWidget* p) { static_cast<CEditBox*>(p)->SetText(work.GetName()); },
          [&work](QWidget* p) { work.m_Name.Assign(static_cast<CEditBox*>(p)->GetWindowText().c_str()); }});
    Bind(BindRecordText(kDescriptionId, work, &CRace::GetDescription, &CRace::SetDescription,
                        TextRead::Clean));
    Bind(BindRecordText(kIntroTextId, work, &CRace::GetIntroText, &CRace::SetIntroText, TextRead::Clean));
    Bind(BindInitialAbility(work));
}

bool CRaceDlg::OnInitDialog()
{
    CRecordEditDlg::OnInitDialog();
    GetDlgItem(kIdId)->setFocus();
    return true;
}

CManageRacesDlg::CManageRacesDlg(QWidget* pParent)
    : CFixedRecordManagerOf(pParent, kRacesLayout, RaceRecords(),
                            "This screen is for translation only. New races cannot be defined.")
{
}

QString CManageRacesDlg::GetColumnText(const void* pRecord, int nColumn) const
{
    const CRace& race = *static_cast<const CRace*>(pRecord);
    // Column 1 is the name and column 2 the initial ability. A race without one gives null, which
    // TextOf turns into an empty cell.
    return TextOf(nColumn == 1 ? race.GetName() : race.GetInitialAbility());
}

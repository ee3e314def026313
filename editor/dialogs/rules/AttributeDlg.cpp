/*
 * Lets a translator change the texts of the game's built-in attributes. The manager lists them
 * through one shared CAttributeRecords adapter, and Edit opens CAttributeDlg on the chosen record.
 * The dialog ties its text boxes to a working copy, and only after OK does that copy go back to
 * the manager, so a cancelled edit leaves the game's table as it was.
 */
#include "editor/dialogs/rules/AttributeDlg.h"

#include "editor/MainFrame.h"
#include "editor/dialogs/rules/EffectBundleDlg.h"
#include "engine/game/Game.h"

#include <QFormLayout>

namespace
{

constexpr int kShortNameId = 1008;

// The last message is null: the dialog's constructor calls RequireText for both texts instead.
const EditRules kAttributeRules{1060, 1007, nullptr, "Another attribute with the same ID already exists.",
                                nullptr};

const ManagerLayout kAttributesLayout = {
    .pCaption = "Manage attributes",
    .pRecordsLabel = "Attributes:",
    .nListId = 1497,
    .nAddId = 0,
    .nEditId = 1498,
    .nDeleteId = 0,
    .nCloneId = 0,
    .nFilterFlags = 0,
    .pIdHeading = "id",
    .columns = {{"name", 120}, {"short name", 100}},
    .pDeleteQuestion = "",
    .bDeleteQuestionIcon = false,
    .nIdWidth = 120,
};

CAttributeTable& EditorAttributes()
{
    return g_pMainFrame->m_pGame->m_attributes;
}

CAttributeRecords& AttributeRecords()
{
    // The adapter keeps the function and not a table reference, so each access goes through
    // g_pMainFrame again and follows m_pGame if that pointer changes.
    static CAttributeRecords records(&EditorAttributes);
    return records;
}

// A text of the attribute shown in an edit box and stored back through its setter.
CtlBinding BindAttributeText(int nId, CAttribute& attribute, const char* (CAttribute::*get)() const,
                             void (CAttribute::*set)(const char*))
{
    // Both lambdas hold a reference to the attribute, so it must outlive the binding; the dialog
    // passes its own working copy.
    return {nId, [&attribute, get](QWidget* p) { static_cast<CEditBox*>(p)->SetText((attribute.*get)()); },
            [&attribute, set](QWidget* p)
            { (attribute.*set)(static_cast<CEditBox*>(p)->GetCleanText().c_str()); }};
}

} // namespace

CAttributeDlg::CAttributeDlg(QWidget* pParent, const CAttribute* pAttribute)
    : CRecordEditDlgOf(pParent, AttributeRecords(), pAttribute, pAttribute == nullptr, kAttributeRules)
{
    setWindowTitle(" " + EditorCaption("Attribute"));
    QFormLayout* pForm = new QFormLayout;
    AddRows(pForm, {{1060, Ctl::Text, "attribute id:"},
                    {1007, Ctl::Text, "name:"},
                    {kShortNameId, Ctl::Text, "short name:"}});
    // The game names attributes by both texts.
    RequireText(GetDlgItem(1007));
    RequireText(GetDlgItem(kShortNameId));
    m_pLayout->addLayout(pForm);
    AddOkCancel(this, m_pLayout);
    Bind(BindAttributeText(1007, *m_pWork, &CAttribute::GetName, &CAttribute::SetName));
    Bind(BindAttributeText(kShortNameId, *m_pWork, &CAttribute::GetAbbreviation,
                           &CAttribute::SetAbbreviation));
}

bool CAttributeDlg::OnInitDialog()
{
    CRecordEditDlg::OnInitDialog();
    GetDlgItem(1060)->setFocus();
    return true;
}

CManageAttributesDlg::CManageAttributesDlg(QWidget* pParent)
    : CFixedRecordManagerOf(pParent, kAttributesLayout, AttributeRecords(),
                            "This screen is for translation only. New attributes cannot be defined.")
{
}

QString CManageAttributesDlg::GetColumnText(const void* pRecord, int nColumn) const
{
    const CAttribute& attribute = *static_cast<const CAttribute*>(pRecord);
    // The id heading is counted apart, so column 1 is the first entry of the layout's columns and
    // column 2 the short name.
    return RecordText(nColumn == 1 ? attribute.GetName() : attribute.GetAbbreviation());
}

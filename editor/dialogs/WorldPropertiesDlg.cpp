/*
 * Builds the form from a table of rows, shows the public members in it and takes them back when Ok
 * passes a chain of checks. The caller sets the members after construction; OnInitDialog then
 * fills the controls from them. accept() writes the members before it checks them, so after a
 * refusal and Cancel they may hold refused values: read them only after Accepted. The game and the
 * open world are consulted for taken ids and for the header's size, and are not changed.
 */
#include "editor/dialogs/WorldPropertiesDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/TextLimits.h"
#include "engine/base/PdbFile.h"
#include "engine/game/Game.h"
#include "engine/world/World.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

namespace
{

void Say(const char* pText, platform::MessageKind kind)
{
    platform::MessageBox(pText, "Velmoran Editor", kind);
}

// Each box with its label and, beside it, what it is for.
struct WorldRow
{
    CtlRow control;
    const char* pHelp;
};

// The constructor lays these out from top to bottom. An id here must match the one looked up at
// the end of the constructor, and the kind must match the class asked for there. A new row also
// needs its lines in OnInitDialog and accept().
const WorldRow kRows[] = {
    {{1007, Ctl::Text, "name:"}, "The name of the world, shown inside the game."},
    {{1060, Ctl::Text, "id:"}, "4 characters. It cannot be changed later."},
    {{1008, Ctl::Text, "filename:"},
     "Velmoran followed by the short world name, without blanks: the name of the released file."},
    {{1598, Ctl::Combo, "connection:"}, "The city of the base world that this world connects to."},
    {{1600, Ctl::Check, "Demo version"}, "Check it for a demo version of the world."},
};

struct Connection
{
    int nValue;
    const char* pText;
};

constexpr int kWorldIdLength = 4;
// The file name is the database's name in its header.
constexpr int kMaxFileNameLength = static_cast<int>(sizeof(CPdbHeader::m_szName)) - 1;
constexpr int kFileNameId = 1008;

// nValue is the data word of the combo entry and the value kept in m_nConnect; it is not the
// entry's index.
constexpr Connection kCities[] = {
    {1, "Kelvoss (low level)"}, {2, "Peldrine (mid level)"}, {3, "Corlunde (hi level)"}};

} // namespace

CWorldPropertiesDlg::CWorldPropertiesDlg(QWidget* pParent, bool bIsNew, CGame* pGame, CWorld* pOpenWorld)
    : CEditorDlg(pParent), m_bIsNew(bIsNew), m_pGame(pGame), m_pOpenWorld(pOpenWorld)
{
    setWindowTitle(EditorCaption("World properties"));
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    pLayout->setSpacing(kDialogSpacing);
    QGridLayout* pGrid = new QGridLayout;
    int nRow = 0;
    for (const WorldRow& row : kRows)
    {
        // A check box shows its label itself, so its first column stays empty.
        if (row.control.kind != Ctl::Check)
            pGrid->addWidget(MakeStatic(this, row.control.pLabel), nRow, 0);
        QWidget* pControl = MakeControl(this, row.control);
        if (row.control.kind == Ctl::Text)
        {
            // The file name has to fit the header's name array together with the ending zero: an
            // array of 32 would allow 31 characters. The other texts share the general limit for
            // record texts.
            const bool bFileName = row.control.nId == kFileNameId;
            DeclareText(pControl, LabelOfRow(row.control.pLabel),
                        bFileName ? kMaxFileNameLength : kMaxRecordText);
        }
        pGrid->addWidget(pControl, nRow, 1);
        pGrid->addWidget(MakeStatic(this, row.pHelp), nRow, 2);
        ++nRow;
    }
    pLayout->addLayout(pGrid);
    AddOkCancel(this, pLayout);

    m_edName = GetDlgItem<CEditBox>(1007);
    m_edId = GetDlgItem<CEditBox>(1060);
    m_edFileName = GetDlgItem<CEditBox>(kFileNameId);
    m_cbConnect = GetDlgItem<CAutoWidthComboBox>(1598);
    m_chkDemo = GetDlgItem<QCheckBox>(1600);
}

// The values are shown here and not in the constructor because the caller sets them in between.
// FillConnections likewise depends on m_bBaseWorld and m_nConnect.
bool CWorldPropertiesDlg::OnInitDialog()
{
    m_edName->setText(m_strName);
    m_edId->setText(m_strId);
    m_edFileName->setText(m_strFileName);
    FillConnections();
    m_chkDemo->setChecked(m_bDemo);
    m_edId->setEnabled(m_bIsNew);
    m_edName->setFocus();
    return true;
}

void CWorldPropertiesDlg::FillConnections()
{
    // Clearing first lets the method be called again without doubling the entries.
    m_cbConnect->clear();
    m_cbConnect->setEnabled(!m_bBaseWorld);
    if (m_bBaseWorld)
    {
        // The single entry carries 0, so accept() stores 0 in m_nConnect for a base world.
        ComboAddItem(m_cbConnect, "(base world)", uintptr_t{0});
        return;
    }
    for (const Connection& city : kCities)
        ComboAddItem(m_cbConnect, city.pText, static_cast<uintptr_t>(city.nValue));
    // Selects by data word: an m_nConnect of 2 shows Peldrine, which is at index 1.
    ComboSelectByData(m_cbConnect, static_cast<uintptr_t>(m_nConnect));
}

// Returns the other world's own spelling for the message: "Base" gives "base". An exact match
// would be returned as well, which is why accept() runs its exact lookup first.
QString CWorldPropertiesDlg::IdInOtherCapitals(const QString& id) const
{
    QStringList taken;
    for (const char* pBaseId : kBaseWorldIds)
        taken << QString::fromLatin1(pBaseId);
    // Without a game the base ids alone are compared.
    for (int i = 0; m_pGame && i < m_pGame->m_WorldList.GetCount(); ++i)
        taken << QString::fromLatin1(m_pGame->m_WorldList.GetAt(i)->m_Id.GetString());
    for (const QString& other : taken)
    {
        if (id.compare(other, Qt::CaseInsensitive) == 0)
            return other;
    }
    return {};
}

// Say returns nothing, so "return Say(...)" shows the message and leaves at once. The dialog
// closes only through the last line, and the first failed check is the only one reported.
void CWorldPropertiesDlg::accept()
{
    m_strName = m_edName->text().trimmed();
    m_strId = m_edId->text().trimmed();
    m_strFileName = m_edFileName->text().trimmed();
    m_nConnect = static_cast<int>(ComboGetSelData(m_cbConnect));
    m_bDemo = m_chkDemo->isChecked();
    // The trimmed texts go back into the boxes so that the user sees what would be stored, and the
    // boxes and the members agree for the checks below.
    m_edName->setText(m_strName);
    m_edId->setText(m_strId);
    m_edFileName->setText(m_strFileName);

    if (m_strName.isEmpty())
        return Say("The name cannot be empty.", platform::MessageKind::Stop);
    if (m_strId.isEmpty())
        return Say("The ID cannot be empty.", platform::MessageKind::Stop);
    // Every record id of the world begins with its id and "_", five characters in all. A world saved
    // with another id keeps it: the id of an open world cannot be changed here.
    if (m_bIsNew && m_strId.size() != kWorldIdLength)
        return Say("The ID must be exactly 4 characters long.", platform::MessageKind::Stop);
    const CWorld* pFound = m_pGame ? m_pGame->FindWorld(m_strId.toLatin1().constData()) : nullptr;
    // A new world is made after the base worlds are loaded, so their ids are taken already.
    bool bBaseId = false;
    // Counts for a new world only, whose id has exactly four characters by now, so left(4) is the
    // whole id.
    for (const char* pBaseId : kBaseWorldIds)
        bBaseId = bBaseId || m_strId.left(4) == pBaseId;
    // Finding the open world itself is no clash, as it keeps its id. With no open world, whatever
    // FindWorld returns is another world.
    if ((pFound && pFound != m_pOpenWorld) || (m_bIsNew && bBaseId))
        return Say("Another world with the same ID already exists.", platform::MessageKind::Plain);
    // Record ids are told apart without regard to capitals in many places: a new world whose id is
    // another's in other capitals would take that world's records for its own.
    if (m_bIsNew)
    {
        const QString other = IdInOtherCapitals(m_strId);
        if (!other.isEmpty())
        {
            const QByteArray text = QString("The ID \"%1\" is the ID of the world \"%2\" in other capitals. "
                                            "Choose another ID.")
                                        .arg(m_strId, other)
                                        .toLatin1();
            return Say(text.constData(), platform::MessageKind::Stop);
        }
    }
    if (m_strFileName.isEmpty())
        return Say("The filename cannot be empty", platform::MessageKind::Stop);
    if (!m_strFileName.startsWith("Velmoran", Qt::CaseSensitive))
        return Say("The filename must begin with \"Velmoran\n.", platform::MessageKind::Stop);
    if (m_strFileName.contains(' '))
        return Say("The filename can't contain spaces.", platform::MessageKind::Stop);
    // The file name becomes a database name in the world's folder: no folders, no way out of it.
    if (m_strFileName.contains('/') || m_strFileName.contains('\\') || m_strFileName.contains(".."))
        return Say("The filename can't contain a folder.", platform::MessageKind::Stop);
    // HeaderFits is skipped when CheckTexts fails, so the user is not told of both at once.
    if (!CheckTexts(this) || !HeaderFits())
        return;
    QDialog::accept();
}

// Measures a scratch world holding the typed texts, so the open world stays as it is even when the
// texts are refused.
bool CWorldPropertiesDlg::HeaderFits()
{
    // The header record holds the three texts and the surface maps' base id.
    CWorld header;
    header.m_Name.Assign(m_strName.toLatin1().constData());
    header.m_Id.Assign(m_strId.toLatin1().constData());
    header.m_FileName.Assign(m_strFileName.toLatin1().constData());
    // The base id takes room in the record as well, so leaving it out would measure too little.
    // Without an open world it keeps its default.
    if (m_pOpenWorld)
        header.m_SurfaceBaseId.Assign(m_pOpenWorld->m_SurfaceBaseId);
    const uint32_t nSize = header.MeasureHeaderRecord();
    if (nSize <= kWorldRecordCapacity)
        return true;
    // The writer is used here for the wording of the failure. The size is above the capacity at
    // this point, so the unsigned difference cannot wrap.
    CPdbWriter writer;
    writer.NameRecords("the world's header");
    writer.LoseRecord(nSize, kWorldRecordCapacity);
    return RefuseTooLarge(this, nSize - kWorldRecordCapacity, writer.GetFailure());
}

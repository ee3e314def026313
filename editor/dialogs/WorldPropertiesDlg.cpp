#include "editor/dialogs/WorldPropertiesDlg.h"

#include "engine/game/Game.h"
#include "engine/world/World.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

void Say(const char* pText, platform::MessageKind kind)
{
    platform::MessageBox(pText, "Velmoran Editor", kind);
}

} // namespace

CWorldPropertiesDlg::CWorldPropertiesDlg(QWidget* pParent, bool bIsNew, CGame* pGame, CWorld* pOpenWorld)
    : QDialog(pParent), m_bIsNew(bIsNew), m_edName(new QLineEdit(this)), m_edId(new QLineEdit(this)),
      m_edFileName(new QLineEdit(this)), m_cbConnect(new QComboBox(this)),
      m_chkDemo(new QCheckBox("Demo version", this)), m_pGame(pGame), m_pOpenWorld(pOpenWorld)
{
    setWindowTitle("Velmoran Editor - World properties");
    m_edName->setObjectName("1007");
    m_edId->setObjectName("1060");
    m_edFileName->setObjectName("1008");
    m_cbConnect->setObjectName("1598");
    m_chkDemo->setObjectName("1600");

    QFormLayout* pForm = new QFormLayout;
    pForm->addRow("ID (4 characters, cannot be changed later):", m_edId);
    pForm->addRow("Name (shown inside the game):", m_edName);
    pForm->addRow("Filename (Velmoran + short world name, no blanks):", m_edFileName);
    pForm->addRow("Connected base world city:", m_cbConnect);
    pForm->addRow(m_chkDemo);
    QDialogButtonBox* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pButtons->button(QDialogButtonBox::Ok)->setObjectName("1");
    pButtons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    connect(pButtons, &QDialogButtonBox::accepted, this, &CWorldPropertiesDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CWorldPropertiesDlg::reject);
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pForm);
    pLayout->addWidget(pButtons);
}

void CWorldPropertiesDlg::ShowValues()
{
    m_edName->setText(m_strName);
    m_edId->setText(m_strId);
    m_edFileName->setText(m_strFileName);
    m_cbConnect->clear();
    if (m_bBaseWorld)
    {
        m_cbConnect->addItem("(base world)", 0);
        m_cbConnect->setEnabled(false);
    }
    else
    {
        m_cbConnect->addItem("Kelvoss (low level)", 1);
        m_cbConnect->addItem("Peldrine (mid level)", 2);
        m_cbConnect->addItem("Corlunde (hi level)", 3);
        m_cbConnect->setEnabled(true);
    }
    const int nIndex = m_cbConnect->findData(m_nConnect);
    m_cbConnect->setCurrentIndex(nIndex >= 0 ? nIndex : 0);
    m_chkDemo->setChecked(m_bDemo);
    m_edId->setEnabled(m_bIsNew);
    m_edName->setFocus();
}

int CWorldPropertiesDlg::exec()
{
    ShowValues();
    return QDialog::exec();
}

void CWorldPropertiesDlg::accept()
{
    m_strName = m_edName->text().trimmed();
    m_strId = m_edId->text().trimmed();
    m_strFileName = m_edFileName->text().trimmed();
    m_nConnect = m_cbConnect->currentData().toInt();
    m_bDemo = m_chkDemo->isChecked();
    m_edName->setText(m_strName);
    m_edId->setText(m_strId);
    m_edFileName->setText(m_strFileName);

    if (m_strName.isEmpty())
        return Say("The name cannot be empty.", platform::MessageKind::Stop);
    if (m_strId.isEmpty())
        return Say("The ID cannot be empty.", platform::MessageKind::Stop);
    const CWorld* pFound = m_pGame ? m_pGame->FindWorld(m_strId.toLatin1().constData()) : nullptr;
    // A new world is made after the base worlds are loaded, so their ids are taken already.
    bool bBaseId = false;
    for (const char* pBaseId : kBaseWorldIds)
        bBaseId = bBaseId || m_strId.left(4) == pBaseId;
    if ((pFound && pFound != m_pOpenWorld) || (m_bIsNew && bBaseId))
        return Say("Another world with the same ID already exists.", platform::MessageKind::Plain);
    if (m_strFileName.isEmpty())
        return Say("The filename cannot be empty", platform::MessageKind::Stop);
    if (!m_strFileName.startsWith("Velmoran", Qt::CaseSensitive))
        return Say("The filename must begin with \"Velmoran\n.", platform::MessageKind::Stop);
    if (m_strFileName.contains(' '))
        return Say("The filename can't contain spaces.", platform::MessageKind::Stop);
    // The file name becomes a database name in the world's folder: no folders, no way out of it.
    if (m_strFileName.contains('/') || m_strFileName.contains('\\') || m_strFileName.contains(".."))
        return Say("The filename can't contain a folder.", platform::MessageKind::Stop);
    QDialog::accept();
}

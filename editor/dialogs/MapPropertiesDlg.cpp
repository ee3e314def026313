#include "editor/dialogs/MapPropertiesDlg.h"

#include "engine/world/MapArea.h"
#include "engine/world/World.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// The flag check boxes: bit, control id, caption, and whether it applies to surface maps only.
struct FlagBox
{
    uint16_t nBit;
    int nId;
    const char* pCaption;
    bool bSurfaceOnly;
};

constexpr FlagBox kFlagBoxes[] = {
    {kMapDenyMapping, 1327, "Deny mapping", false},
    {kMapDenyMagic, 1328, "Deny all magic", false},
    {kMapDenyAttack, 1332, "Deny any attack", false},
    {kMapDenyMark, 1333, "Deny mark", false},
    {kMapDenySleep, 1334, "Deny sleep", false},
    {kMapSwamp, 1335, "Swamp map ", true},
    {kMapCity, 1336, "City map", true},
    {kMapDenyTeleport, 1337, "Deny teleport", false},
    {kMapSnow, 1338, "Snow", true},
    {kMapRainHurts, 1339, "Rain hurts", true},
};

// Six capital hex digits of the RGB565 colour widened to 8-bit channels.
QString ColourText(uint16_t nColour)
{
    const int r = (nColour >> 11 & 0x1F) << 3;
    const int g = (nColour >> 5 & 0x3F) << 2;
    const int b = (nColour & 0x1F) << 3;
    return QString::asprintf("%02X%02X%02X", r, g, b);
}

} // namespace

CMapPropertiesDlg::CMapPropertiesDlg(QWidget* pParent, CWorld* pWorld, CMapArea* pActiveMap)
    : QDialog(pParent), m_edName(new QLineEdit(this)), m_edId(new QLineEdit(this)),
      m_cbViewDistance(new QComboBox(this)), m_cbFixedCloud(new QComboBox(this)), m_pWorld(pWorld),
      m_pActiveMap(pActiveMap), m_txtFog(new QLabel(this)), m_txtRain(new QLabel(this)),
      m_txtRainNight(new QLabel(this))
{
    setWindowTitle("Velmoran Editor - Map properties");
    m_edName->setObjectName("1007");
    m_edId->setObjectName("1060");
    m_txtFog->setObjectName("1437");
    m_cbViewDistance->setObjectName("1438");
    m_cbFixedCloud->setObjectName("1597");
    m_txtRain->setObjectName("1440");
    m_txtRainNight->setObjectName("1442");

    QFormLayout* pForm = new QFormLayout;
    pForm->addRow("ID:", m_edId);
    pForm->addRow("Name:", m_edName);
    for (const FlagBox& box : kFlagBoxes)
    {
        QCheckBox* pCheck = new QCheckBox(box.pCaption, this);
        pCheck->setObjectName(QString::number(box.nId));
        pForm->addRow(pCheck);
    }
    pForm->addRow("Fog colour:", m_txtFog);
    pForm->addRow("View distance:", m_cbViewDistance);
    pForm->addRow("Rain colour:", m_txtRain);
    pForm->addRow("Rain colour at night:", m_txtRainNight);
    pForm->addRow("Fixed cloud:", m_cbFixedCloud);
    QDialogButtonBox* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pButtons->button(QDialogButtonBox::Ok)->setObjectName("1");
    pButtons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    connect(pButtons, &QDialogButtonBox::accepted, this, &CMapPropertiesDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CMapPropertiesDlg::reject);
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pForm);
    pLayout->addWidget(pButtons);
}

void CMapPropertiesDlg::ShowValues()
{
    const bool bSurface = (m_nFlags & kMapSurface) != 0;
    m_edId->setText(m_strId);
    m_edName->setText(m_strName);
    for (const FlagBox& box : kFlagBoxes)
    {
        QCheckBox* pCheck = findChild<QCheckBox*>(QString::number(box.nId));
        pCheck->setChecked((m_nFlags & box.nBit) != 0);
        pCheck->setEnabled(bSurface || !box.bSurfaceOnly);
    }
    m_txtFog->setEnabled(!bSurface);
    m_cbViewDistance->setEnabled(!bSurface);
    m_txtRain->setEnabled(bSurface);
    m_txtRainNight->setEnabled(bSurface);
    m_cbFixedCloud->setEnabled(bSurface);
    m_cbViewDistance->clear();
    m_cbFixedCloud->clear();
    if (bSurface)
    {
        m_txtRain->setText(ColourText(m_nRainColor));
        m_txtRainNight->setText(ColourText(m_nRainColorNight));
        m_cbFixedCloud->addItem("no fix cloud", 255);
        for (int n = 0; n <= 100; n += 10)
            m_cbFixedCloud->addItem(QString::number(n), n);
        const int nIndex = m_cbFixedCloud->findData(int{m_nFixedCloud});
        m_cbFixedCloud->setCurrentIndex(nIndex >= 0 ? nIndex : 0);
    }
    else
    {
        m_txtFog->setText(ColourText(m_nFogColor));
        for (int n = 10; n <= 100; n += 10)
            m_cbViewDistance->addItem(QString("%1%").arg(n), n);
        const int nIndex = m_cbViewDistance->findData(m_nViewDistance);
        m_cbViewDistance->setCurrentIndex(nIndex >= 0 ? nIndex : 0);
    }
    m_edId->setFocus();
}

int CMapPropertiesDlg::exec()
{
    ShowValues();
    return QDialog::exec();
}

void CMapPropertiesDlg::accept()
{
    m_strName = m_edName->text().trimmed();
    m_strId = m_edId->text().trimmed();
    if (m_strName.isEmpty())
    {
        platform::MessageBox("The name cannot be empty.", "Velmoran Editor", platform::MessageKind::Stop);
        return;
    }
    const QString prefix = m_pWorld ? QString::fromLatin1(m_pWorld->GetPrefix()) : QString();
    if (!m_strId.startsWith(prefix) || m_strId.length() < 6)
    {
        const QString text =
            QString("The ID must begin with %1 and must be longer than 5 characters.").arg(prefix);
        platform::MessageBox(text.toLatin1().constData(), "Velmoran Editor", platform::MessageKind::Plain);
        return;
    }
    const CMapArea* pOther = m_pWorld ? m_pWorld->FindMap(m_strId.toLatin1().constData()) : nullptr;
    if (pOther && pOther != m_pActiveMap)
    {
        platform::MessageBox("Another map with the same ID already exists.", "Velmoran Editor",
                             platform::MessageKind::Plain);
        return;
    }
    m_nFlags &= kMapSurface;
    for (const FlagBox& box : kFlagBoxes)
    {
        if (findChild<QCheckBox*>(QString::number(box.nId))->isChecked())
            m_nFlags |= box.nBit;
    }
    const bool bSurface = (m_nFlags & kMapSurface) != 0;
    m_nFixedCloud = bSurface ? static_cast<uint8_t>(m_cbFixedCloud->currentData().toInt()) : 0;
    if (!bSurface)
        m_nViewDistance = m_cbViewDistance->currentData().toInt();
    QDialog::accept();
}

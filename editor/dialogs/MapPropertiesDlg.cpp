/*
 * Lets the user edit a map's name, id, flags, colours, view distance and fixed cloud. The dialog
 * works on its own members: OnInitDialog shows them, the colour buttons change them at once, and
 * accept reads the other controls back. The surface flag, which the dialog does not change,
 * decides which controls are enabled and which list is filled. The map itself is altered only
 * while HeaderFits tries the typed name and id on it; accepted values are left in the members.
 */
#include "editor/dialogs/MapPropertiesDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/TextLimits.h"
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <optional>
#include <string>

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

// The constructor, OnInitDialog and accept all walk this table, so a new row is built, shown and
// read back without further code. A flag without a row, other than kMapSurface, is cleared when
// the dialog is accepted.
constexpr FlagBox kFlagBoxes[] = {
    {kMapDenyMapping, 1327, "Deny mapping", false},
    {kMapDenyAttack, 1332, "Deny any attack", false},
    {kMapDenyMagic, 1328, "Deny all magic", false},
    {kMapDenyMark, 1333, "Deny mark", false},
    {kMapDenyTeleport, 1337, "Deny teleport", false},
    {kMapDenySleep, 1334, "Deny sleep", false},
    {kMapSwamp, 1335, "Swamp map ", true},
    {kMapCity, 1336, "City map", true},
    {kMapSnow, 1338, "Snow", true},
    {kMapRainHurts, 1339, "Rain hurts", true},
};

constexpr int kSelectFogId = 3;
constexpr int kSelectRainId = 4;
constexpr int kSelectNightRainId = 5;
// Lies outside the choices 0 to 100, so it can share their byte.
constexpr uint8_t kNoFixedCloud = 255;
constexpr int kSwatchSize = 24;

// A colour row: swatch, hexadecimal text and its "Select" button.
QHBoxLayout* ColourRow(QWidget* pOwner, CColorSwatch*& pSwatch, int nSwatchId, QLabel*& pText, int nTextId,
                       int nSelectId)
{
    // Swatch and text go back through the reference parameters into the caller's members; the
    // button is found later by its id.
    pSwatch = new CColorSwatch(pOwner);
    pSwatch->setObjectName(QString::number(nSwatchId));
    pSwatch->setFixedSize(kSwatchSize, kSwatchSize);
    pText = MakeStatic(pOwner, "", nTextId);
    QHBoxLayout* pRow = new QHBoxLayout;
    pRow->addWidget(pSwatch);
    pRow->addWidget(pText, 1);
    pRow->addWidget(MakeButton(pOwner, "Select", nSelectId));
    return pRow;
}

} // namespace

CMapPropertiesDlg::CMapPropertiesDlg(QWidget* pParent, CWorld* pWorld, CMapArea* pActiveMap)
    : CEditorDlg(pParent), m_pWorld(pWorld), m_pActiveMap(pActiveMap)
{
    setWindowTitle(EditorCaption("Map properties"));
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    pLayout->setSpacing(kDialogSpacing);
    QFormLayout* pForm = new QFormLayout;
    AddControlRows(this, pForm, {{1007, Ctl::Text, "name:"}, {1060, Ctl::Text, "id:"}});
    for (const FlagBox& box : kFlagBoxes)
        pForm->addRow(MakeControl(this, {box.nId, Ctl::Check, box.pCaption}));
    pForm->addRow("fog colour:", ColourRow(this, m_swFog, 1439, m_txtFog, 1437, kSelectFogId));
    AddControlRows(this, pForm, {{1438, Ctl::Combo, "view distance:"}, {1597, Ctl::Combo, "fixed cloud:"}});
    pForm->addRow("rain colour:", ColourRow(this, m_swRain, 1441, m_txtRain, 1440, kSelectRainId));
    pForm->addRow("rain colour at night:",
                  ColourRow(this, m_swRainNight, 1443, m_txtRainNight, 1442, kSelectNightRainId));
    pLayout->addLayout(pForm);
    AddOkCancel(this, pLayout);

    // The look-ups have to follow the rows above, which create the controls.
    m_edName = GetDlgItem<CEditBox>(1007);
    m_edId = GetDlgItem<CEditBox>(1060);
    m_cbViewDistance = GetDlgItem<CAutoWidthComboBox>(1438);
    m_cbFixedCloud = GetDlgItem<CAutoWidthComboBox>(1597);
    connect(GetDlgItem<QPushButton>(kSelectFogId), &QPushButton::clicked, this,
            [this] { OnSelectFogColour(); });
    connect(GetDlgItem<QPushButton>(kSelectRainId), &QPushButton::clicked, this,
            [this] { OnSelectRainColour(); });
    connect(GetDlgItem<QPushButton>(kSelectNightRainId), &QPushButton::clicked, this,
            [this] { OnSelectNightRainColour(); });
}

// Expects the members to hold the map's values already, since the flags decide here which controls
// are usable.
bool CMapPropertiesDlg::OnInitDialog()
{
    const bool bSurface = (m_nFlags & kMapSurface) != 0;
    m_edId->setText(m_strId);
    m_edName->setText(m_strName);
    for (const FlagBox& box : kFlagBoxes)
    {
        QCheckBox* pCheck = GetDlgItem<QCheckBox>(box.nId);
        pCheck->setChecked((m_nFlags & box.nBit) != 0);
        // A surface-only box of an underground map is disabled but still shows its bit, so that
        // accept can read it back.
        pCheck->setEnabled(bSurface || !box.bSurfaceOnly);
    }
    for (QWidget* pFog : {static_cast<QWidget*>(m_swFog), static_cast<QWidget*>(m_txtFog),
                          GetDlgItem(kSelectFogId), static_cast<QWidget*>(m_cbViewDistance)})
        pFog->setEnabled(!bSurface);
    for (QWidget* pRain :
         {static_cast<QWidget*>(m_swRain), static_cast<QWidget*>(m_txtRain),
          static_cast<QWidget*>(m_swRainNight), static_cast<QWidget*>(m_txtRainNight),
          GetDlgItem(kSelectRainId), GetDlgItem(kSelectNightRainId), static_cast<QWidget*>(m_cbFixedCloud)})
        pRain->setEnabled(bSurface);
    // Only the list that applies is filled. The other stays empty, and accept must not read a
    // choice from it.
    if (bSurface)
    {
        ShowColour(m_nRainColor, m_swRain, m_txtRain);
        ShowColour(m_nRainColorNight, m_swRainNight, m_txtRainNight);
        FillFixedCloud();
    }
    else
    {
        ShowColour(m_nFogColor, m_swFog, m_txtFog);
        FillViewDistances();
    }
    m_edId->setFocus();
    return true;
}

// Both displays start from the stored 16-bit value, so they show what is kept. Setting the
// swatch's field does not repaint it, hence the update.
void CMapPropertiesDlg::ShowColour(uint16_t nColour, CColorSwatch* pSwatch, QLabel* pText)
{
    pSwatch->m_crColor = WidenRgb565(nColour);
    pSwatch->update();
    pText->setText(Rgb565Text(nColour));
}

void CMapPropertiesDlg::FillFixedCloud()
{
    m_cbFixedCloud->clear();
    // The item data is the value to store, not the position in the list: 255 for this first entry,
    // then 0, 10 and so on to 100.
    ComboAddItem(m_cbFixedCloud, "no fix cloud", uintptr_t{kNoFixedCloud});
    for (unsigned n = 0; n <= 100; n += 10)
        ComboAddItem(m_cbFixedCloud, QString::number(n), uintptr_t{n});
    ComboSelectByData(m_cbFixedCloud, uintptr_t{m_nFixedCloud});
}

void CMapPropertiesDlg::FillViewDistances()
{
    m_cbViewDistance->clear();
    for (unsigned n = 10; n <= 100; n += 10)
        ComboAddItem(m_cbViewDistance, QString("%1%").arg(n), uintptr_t{n});
    // A distance outside the choices selects the first.
    ComboSelectByData(m_cbViewDistance, static_cast<uintptr_t>(m_nViewDistance));
}

// Changes the member behind nColour as soon as the colour dialog is accepted. Cancelling the
// properties dialog later does not set it back.
void CMapPropertiesDlg::SelectColour(uint16_t& nColour, CColorSwatch* pSwatch, QLabel* pText)
{
    QColorDialog dialog(QColor(QRgb(WidenRgb565(nColour))), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QColor chosen = dialog.selectedColor();
    // The 16-bit form has 32 steps of red and blue and 64 of green, so the choice may shift a
    // little. Showing nColour instead of the chosen colour makes that visible.
    nColour = RgbTo565(chosen.red(), chosen.green(), chosen.blue());
    ShowColour(nColour, pSwatch, pText);
}

void CMapPropertiesDlg::OnSelectFogColour()
{
    SelectColour(m_nFogColor, m_swFog, m_txtFog);
}

void CMapPropertiesDlg::OnSelectRainColour()
{
    SelectColour(m_nRainColor, m_swRain, m_txtRain);
}

void CMapPropertiesDlg::OnSelectNightRainColour()
{
    SelectColour(m_nRainColorNight, m_swRainNight, m_txtRainNight);
}

// Each failed check returns with the dialog still open and the flags, cloud and distance
// unchanged. Name and id are taken over before the checks, because HeaderFits reads them from the
// members.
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
    // Without a world the prefix is empty and the id is refused, which is why m_pWorld can be used
    // below without a test. With the prefix "AB", "AB12" is too short and "AB1234" passes.
    if (prefix.isEmpty() || !m_strId.startsWith(prefix) || m_strId.length() < 6)
    {
        const QString text =
            QString("The ID must begin with %1 and must be longer than 5 characters.").arg(prefix);
        ShowPlainMessage(text.toLatin1().toStdString(), m_edId);
        return;
    }
    const CMapArea* pOther = m_pWorld->FindMap(m_strId.toLatin1().constData());
    // Finding the edited map under its own id is no clash. Without an active map, a match of any
    // kind is one.
    if (pOther && pOther != m_pActiveMap)
    {
        ShowPlainMessage("Another map with the same ID already exists.", m_edId);
        return;
    }
    // HeaderFits runs only when the texts have passed, as it writes them into the map for its
    // trial.
    if (!CheckTexts(this) || !HeaderFits())
        return;
    // Disabled boxes count as they were shown, so the surface-only bits of an underground map stay.
    m_nFlags &= kMapSurface;
    for (const FlagBox& box : kFlagBoxes)
    {
        if (GetDlgItem<QCheckBox>(box.nId)->checkState() != Qt::Unchecked)
            m_nFlags |= box.nBit;
    }
    const bool bSurface = (m_nFlags & kMapSurface) != 0;
    // The list was not filled for an underground map, so 0 is stored without reading it. In the
    // same way a surface map keeps the view distance it had.
    m_nFixedCloud = bSurface ? static_cast<uint8_t>(ComboGetSelData(m_cbFixedCloud)) : 0;
    if (!bSurface)
        m_nViewDistance = static_cast<int>(ComboGetSelData(m_cbViewDistance));
    QDialog::accept();
}

// Puts the typed name and id into the real map, has CheckWorldFits judge the world with them, and
// gives it a second callback to put the old ones back. Without a map there is nothing to try them
// on, and the answer is yes.
bool CMapPropertiesDlg::HeaderFits()
{
    if (!m_pActiveMap)
        return true;
    // Every map's header is in one record of the world: the typed name and id are tried on the map.
    CMapArea& map = *m_pActiveMap;
    // The old title is set aside, not copied or freed: the same block goes back to the map
    // afterwards.
    char* pKeptTitle = map.m_pTitle;
    const char* pKeptId = map.m_Id.GetName();
    // The id is copied, so that the restored text does not depend on what SetName does with the
    // old one. The optional keeps a null id apart from an empty one.
    const std::optional<std::string> keptId = pKeptId ? std::optional<std::string>(pKeptId) : std::nullopt;
    // Both arrays must live until CheckWorldFits returns, as the callbacks hold them by reference.
    const QByteArray title = m_strName.toLatin1();
    const QByteArray id = m_strId.toLatin1();
    return CheckWorldFits(
        this,
        [&]
        {
            map.m_pTitle = StrDup(title.constData());
            map.m_Id.SetName(id.constData());
        },
        [&]
        {
            // Frees the duplicate made by the first callback, so it has to run once after it.
            // Without that first step it would free the kept title and hand the dead pointer back
            // to the map.
            std::free(map.m_pTitle);
            map.m_pTitle = pKeptTitle;
            map.m_Id.SetName(keptId ? keptId->c_str() : nullptr);
        });
}

/*
 * Checks the map properties dialog without running it modally. A test fills the dialog's members,
 * calls OnInitDialog to carry them into the controls, changes controls and calls accept to carry
 * them back. The surface flag decides which controls are enabled: surface maps edit rain and
 * cloud, other maps edit fog and view distance. Names, ids and picked colours are covered too,
 * with helpers answering the message boxes and the colour dialog.
 */
#include "editor/dialogs/MapPropertiesDlg.h"

#include "engine/base/Utilities.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/editor/WorldFilesFixture.h"
#include "tests/support/DialogControls.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

namespace
{

using testing_support::Ctl;
using Texts = std::vector<std::string>;

// Control ids, grouped by when they are enabled. The first and last groups need a surface map and
// the fog group a map that is none, while kOtherBoxes is checked to be enabled underground.
constexpr int kSurfaceOnlyBoxes[] = {1335, 1336, 1338, 1339};
constexpr int kOtherBoxes[] = {1327, 1332, 1328, 1333, 1337, 1334};
constexpr int kFogControls[] = {1439, 1437, 3, 1438};
constexpr int kRainControls[] = {1441, 1440, 1443, 1442, 4, 5, 1597};

class MapPropertiesDlg : public testing_support::DemoEditorFixture
{
protected:
    // Replaces the dialog of an earlier call, so a reference returned before is no longer valid.
    // OnInitDialog is left to the caller, who can first set more members for the controls to start
    // from.
    CMapPropertiesDlg& Open(uint32_t nFlags)
    {
        // The dialog edits this existing map, so keeping the id "demo_keep" does not count as a
        // duplicate.
        CMapArea* pKeep = m_pFrame->m_pWorld->FindMap("demo_keep");
        dlg = std::make_unique<CMapPropertiesDlg>(m_pFrame.get(), m_pFrame->m_pWorld, pKeep);
        dlg->m_strId = "demo_keep";
        dlg->m_strName = "Keep";
        dlg->m_nFlags = nFlags;
        // RGB565 values: 0xA534 splits into 20, 41 and 20, which shifted by 3, 2 and 3 bits gives
        // A0A4A0. 0x6B4D splits into 13, 26 and 13 and gives 686868.
        dlg->m_nRainColor = 0xA534;
        dlg->m_nRainColorNight = 0x6B4D;
        return *dlg;
    }

    QString Text(int nId) { return Ctl<QLabel>(dlg.get(), nId)->text(); }
    QString Combo(int nId) { return Ctl<QComboBox>(dlg.get(), nId)->currentText(); }
    void Check(int nId, Qt::CheckState state) { Ctl<QCheckBox>(dlg.get(), nId)->setCheckState(state); }

    // The dialog was built with the frame's pointer, so it is destroyed while the frame still
    // exists.
    void TearDown() override { dlg.reset(); }

    std::unique_ptr<CMapPropertiesDlg> dlg;
};

TEST_F(MapPropertiesDlg, SurfaceMapEditsRainAndCloudNotFog)
{
    // The two bits in 0x0060 are there to be stripped by accept. Box 1338 carries the snow flag
    // and box 1335 the swamp flag.
    CMapPropertiesDlg& map = Open(kMapSurface | kMapSnow | 0x0060);
    map.m_nFixedCloud = 30;
    map.m_nFogColor = 0x1234;
    map.m_nViewDistance = 70;
    map.OnInitDialog();
    EXPECT_EQ(map.windowTitle(), "Velmoran Editor - Map properties");
    for (int nId : kFogControls)
        EXPECT_FALSE(Ctl<QWidget>(&map, nId)->isEnabled()) << nId;
    for (int nId : kRainControls)
        EXPECT_TRUE(Ctl<QWidget>(&map, nId)->isEnabled()) << nId;
    for (int nId : kSurfaceOnlyBoxes)
        EXPECT_TRUE(Ctl<QCheckBox>(&map, nId)->isEnabled()) << nId;
    EXPECT_TRUE(Ctl<QCheckBox>(&map, 1338)->isChecked());
    EXPECT_EQ(Text(1440), "A0A4A0");
    EXPECT_EQ(Text(1442), "686868");
    QComboBox* pCloud = Ctl<QComboBox>(&map, 1597);
    ASSERT_EQ(pCloud->count(), 12);
    EXPECT_EQ(pCloud->itemText(0), "no fix cloud");
    EXPECT_EQ(pCloud->itemText(11), "100");
    EXPECT_EQ(pCloud->currentText(), "30");

    Check(1335, Qt::Checked);
    Check(1338, Qt::Unchecked);
    // Entry 0 is the choice without a fixed cloud and is stored as 255, not as 0.
    pCloud->setCurrentIndex(0);
    map.accept();
    EXPECT_EQ(map.result(), QDialog::Accepted);
    EXPECT_EQ(map.m_nFlags, uint32_t{kMapSurface | kMapSwamp}) << "bits 0x20 and 0x40 go";
    EXPECT_EQ(map.m_nFixedCloud, 255);
    // The fog controls are disabled on a surface map, so their members pass through accept
    // unchanged.
    EXPECT_EQ(map.m_nViewDistance, 70);
    EXPECT_EQ(map.m_nFogColor, 0x1234);
}

TEST_F(MapPropertiesDlg, UndergroundMapEditsFogAndKeepsItsSurfaceBits)
{
    struct Case
    {
        int nViewDistance;
        const char* pShown;
    };
    // A distance keeps its value only if the combo has an entry for it. 45, 0 and 255 have none,
    // so 10% is shown and accept stores 10 in their place.
    for (const Case& c :
         {Case{40, "40%"}, Case{100, "100%"}, Case{45, "10%"}, Case{0, "10%"}, Case{255, "10%"}})
    {
        CMapPropertiesDlg& map = Open(kMapCity | kMapRainHurts | kMapDenyMagic);
        map.m_nViewDistance = c.nViewDistance;
        map.m_nFixedCloud = 50;
        map.m_nFogColor = 0xF800;
        map.OnInitDialog();
        EXPECT_EQ(Combo(1438), c.pShown) << c.nViewDistance;
        EXPECT_EQ(Text(1437), "F80000");
        for (int nId : kRainControls)
            EXPECT_FALSE(Ctl<QWidget>(&map, nId)->isEnabled()) << nId;
        for (int nId : kSurfaceOnlyBoxes)
            EXPECT_FALSE(Ctl<QCheckBox>(&map, nId)->isEnabled()) << nId;
        for (int nId : kOtherBoxes)
            EXPECT_TRUE(Ctl<QCheckBox>(&map, nId)->isEnabled()) << nId;
        // Qt's isChecked is true for a partly checked box as well, and the flag is expected to be
        // set for it.
        Check(1327, Qt::PartiallyChecked);
        map.accept();
        EXPECT_EQ(map.m_nFlags, uint32_t{kMapCity | kMapRainHurts | kMapDenyMagic | kMapDenyMapping});
        // Unlike the flags of the disabled boxes, a fixed cloud of 50 is not kept underground but
        // reset to 0.
        EXPECT_EQ(map.m_nFixedCloud, 0);
        EXPECT_EQ(map.m_nViewDistance, QString(c.pShown).chopped(1).toInt());
    }
}

TEST_F(MapPropertiesDlg, NameAndIdAreTrimmedAndChecked)
{
    struct Case
    {
        const char* pName;
        const char* pId;
        const char* pMessage; // null: accepted
        platform::MessageKind kind;
    };
    const platform::MessageKind plain = platform::MessageKind::Plain;
    // Spaces alone trim to an empty name. The prefix is case sensitive, so "Demo_keep" fails, and
    // since "demo_" itself has 5 characters, at least one more must follow.
    for (const Case& c :
         {Case{"  ", "demo_keep", "The name cannot be empty.", platform::MessageKind::Stop},
          Case{"Keep", "demo_s0101", "Another map with the same ID already exists.", plain},
          Case{"Keep", "Demo_keep", "The ID must begin with demo_ and must be longer than 5 characters.",
               plain},
          Case{" Keep ", " demo_keep  ", nullptr, plain}, Case{"Hall", "demo_hall", nullptr, plain}})
    {
        // Made anew for each case, so its texts hold the messages of this case alone.
        testing_support::MessageBoxResponder responder;
        CMapPropertiesDlg& map = Open(0);
        map.OnInitDialog();
        map.m_edName->setText(c.pName);
        map.m_edId->setText(c.pId);
        map.accept();
        if (!c.pMessage)
        {
            EXPECT_TRUE(responder.Texts().empty()) << c.pId;
            EXPECT_EQ(map.result(), QDialog::Accepted);
            EXPECT_EQ(map.m_strName, QString(c.pName).trimmed());
            EXPECT_EQ(map.m_strId, QString(c.pId).trimmed());
            continue;
        }
        ASSERT_EQ(responder.Texts(), Texts{c.pMessage}) << c.pId;
        EXPECT_EQ(responder.Messages()[0].kind, c.kind) << c.pId;
        EXPECT_NE(map.result(), QDialog::Accepted);
    }
}

TEST_F(MapPropertiesDlg, ChosenColourIsStoredAsRgb565AndShown)
{
    CMapPropertiesDlg& map = Open(kMapSurface);
    map.OnInitDialog();
    // Must be arranged before the click, which does not return until the modal colour dialog is
    // closed.
    worldfiles_testing::WhenModal<QColorDialog>(
        [](QColorDialog* pColours)
        {
            EXPECT_EQ(pColours->currentColor(), QColor(0xA0, 0xA4, 0xA0));
            pColours->setCurrentColor(QColor(255, 130, 3));
            pColours->accept();
        });
    Ctl<QPushButton>(&map, 4)->click();
    // The expected text is built from the 16-bit value because RGB565 cannot hold the chosen
    // colour exactly. Dropping the low bits turns 255, 130 and 3 into 248, 128 and 0.
    const uint16_t nChosen = RgbTo565(255, 130, 3);
    EXPECT_EQ(map.m_nRainColor, nChosen);
    EXPECT_EQ(Text(1440), QString::asprintf("%02X%02X%02X", (nChosen >> 11) << 3, (nChosen >> 5 & 0x3F) << 2,
                                            (nChosen & 0x1F) << 3));

    // Cancel in the colour dialog keeps the colour.
    worldfiles_testing::WhenModal<QColorDialog>(
        [](QColorDialog* pColours)
        {
            // Blue is selected before the cancel, so a dialog that read the colour without looking
            // at the result would fail here.
            pColours->setCurrentColor(QColor(0, 0, 255));
            pColours->reject();
        });
    Ctl<QPushButton>(&map, 5)->click();
    EXPECT_EQ(map.m_nRainColorNight, 0x6B4D);
    EXPECT_EQ(Text(1442), "686868");
}

} // namespace

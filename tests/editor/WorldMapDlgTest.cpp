/*
 * Tests the dialog that shows the overview of a world's surface maps, where a click picks a map
 * and Goto makes it active. The fixture builds a world with a 3 x 2 grid and its overview picture;
 * the tests either drive a dialog object directly or open it through the editor frame and act on
 * it while it is modal. Pixels are read from a grab of the picture control, which also gives the
 * control the painting that ClickBlock relies on. The tests at the end repeat the main path on the
 * demo world and check when the designer is asked to save.
 */
#include "editor/dialogs/world/WorldMapDlg.h"
#include "editor/Controls/PanelControls.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/WorldChangeWatch.h"
#include "editor/dialogs/WorldHistoryDlg.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/editor/SurfaceMapsFixture.h"
#include "tests/support/ModalWaits.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using testing_support::Ctl;

namespace
{

// Both the side of a block in pixels and the number of cells along a side of a map. The 3 x 2 grid
// therefore gives a picture of 63 x 42 pixels.
constexpr int kCell = 21;
// Has no alpha bits, so a pixel must be masked with 0xFFFFFF before it is compared with this.
constexpr QRgb kHighlight = 0xFF0000;

QString Label(const CWorldMapDlg& dlg)
{
    return Ctl<QLabel>(&dlg, 1417)->text();
}

// A click on the block (from 1) of the overview; the control must have been painted.
void ClickBlock(CWorldMapDlg* pDlg, int nColumn, int nRow)
{
    CPictureCtrl* pControl = Ctl<CPictureCtrl>(pDlg, 1415);
    // The offset of 10 hits the middle of a block: column 3, row 2 gives (52, 31) from the
    // picture's origin. The origin is added because the picture need not start at the control's
    // corner.
    const QPoint point =
        pControl->GetPictureOrigin() + QPoint((nColumn - 1) * kCell + 10, (nRow - 1) * kCell + 10);
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(point), QPointF(pControl->mapToGlobal(point)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the click before it returns, so a caller can check the selection straight
    // away without an event loop.
    QApplication::sendEvent(pControl, &event);
}

// A world with a 3 x 2 grid of surface maps "abcd_s0101" .. "abcd_s0302"; a map below the surface is active.
class WorldMapDlgTest : public testing_support::SurfaceMapsFixture
{
protected:
    // The order matters: the maps and the grid must exist before the overview is rendered from
    // them, and the responder is replaced last so that the tests start without messages from the
    // set-up.
    void SetUp() override
    {
        SurfaceMapsFixture::SetUp();
        for (int c = 1; c <= 3; ++c)
        {
            for (int r = 1; r <= 2; ++r)
            {
                // Column first, then row, both with two digits: c = 3 and r = 2 give "abcd_s0302".
                // The fixed "0" is enough because neither number goes above 9.
                const std::string id = "abcd_s0" + std::to_string(c) + "0" + std::to_string(r);
                AddMap(id.c_str(), true)->m_pFloorType = m_pSeaFloor;
            }
        }
        // The common beginning of the surface map ids. Together with the grid size it tells which
        // maps belong to the overview; a map whose id does not fit is left out even if it is a
        // surface map.
        m_pWorld->m_SurfaceBaseId.Assign("abcd_s");
        m_pWorld->m_nGridWidth = 3;
        m_pWorld->m_nGridHeight = 2;
        SetTitle("abcd_s0302", "Harbour");
        // Rendering is slow under the sanitizers: the first test renders, the others take a copy.
        static std::vector<uint8_t> rendered;
        if (rendered.empty())
        {
            m_pFrame->BuildSurfaceOverview();
            ASSERT_NE(m_pWorld->m_pWorldPicture, nullptr);
            const CPicture& picture = *m_pWorld->m_pWorldPicture;
            rendered.assign(picture.m_pData, picture.m_pData + picture.m_nDataSize);
        }
        else
        {
            // The picture gets a buffer of its own, so a test may delete or regenerate it while
            // the cached bytes stay intact for the next test.
            m_pWorld->m_pWorldPicture = new CPicture;
            m_pWorld->m_pWorldPicture->m_pData = static_cast<uint8_t*>(std::malloc(rendered.size()));
            std::memcpy(m_pWorld->m_pWorldPicture->m_pData, rendered.data(), rendered.size());
            m_pWorld->m_pWorldPicture->m_nDataSize = static_cast<uint32_t>(rendered.size());
        }
        m_pFrame->SetActiveMap(m_pMap, false); // enables the panel button of the surface maps
        // Destroys the old responder before the new one is constructed. The assignment below would
        // otherwise build the new one first, and for a moment two would exist.
        m_responder.reset();
        m_responder = std::make_unique<testing_support::MessageBoxResponder>();
    }

    CMapArea* Map(const char* pId) const { return m_pWorld->FindMap(pId); }

    void SetTitle(const char* pId, const char* pTitle)
    {
        CMapArea* pMap = Map(pId);
        ASSERT_NE(pMap, nullptr);
        // The map owns its title as a C string from the malloc family, hence free for the old one
        // and strdup for the new one.
        std::free(pMap->m_pTitle);
        pMap->m_pTitle = strdup(pTitle);
    }

    // The stored bytes of the world's overview picture.
    std::vector<uint8_t> StoredOverview() const
    {
        // Returns a copy, so the bytes from before a change can still be compared after the
        // picture has been replaced.
        const CPicture& picture = *m_pWorld->m_pWorldPicture;
        return std::vector<uint8_t>(picture.m_pData, picture.m_pData + picture.m_nDataSize);
    }

    // View in-game Surface Map: a click on the block, then the button.
    void ViewClickAndPress(int nColumn, int nRow, int nButton)
    {
        RunWithDialog<CWorldMapDlg>([this] { m_pFrame->OnMapViewSurfaceMap(); },
                                    [&](CWorldMapDlg* pDlg)
                                    {
                                        // Nothing uses the image. The grab makes the control paint
                                        // itself, which ClickBlock needs.
                                        Ctl<CPictureCtrl>(pDlg, 1415)->grab();
                                        ClickBlock(pDlg, nColumn, nRow);
                                        Ctl<QPushButton>(pDlg, nButton)->click();
                                    });
    }
};

TEST_F(WorldMapDlgTest, TheSelectionStartsAtTheGivenSurfaceMapElseAtTheNorthWesternOne)
{
    CMapArea* pOutside = AddMap("abcd_s0401", true); // outside the 3 x 2 grid
    CMapArea* pRenamed = AddMap("abcd_sea", true);
    struct Case
    {
        CMapArea* pGiven;
        const char* pSelected;
        const char* pLabel;
        int nColumn, nRow;
    };
    // The last two maps are surface maps without a place in the grid: one has column 4 of 3, the
    // other has no numbers in its id. Both fall back to the block at column 1, row 1, just as null
    // does. A map without a title of its own shows its id twice.
    const Case cases[] = {
        {nullptr, "abcd_s0101", "abcd_s0101 (abcd_s0101)", 1, 1},
        {Map("abcd_s0302"), "abcd_s0302", "abcd_s0302 (Harbour)", 3, 2},
        {Map("abcd_s0201"), "abcd_s0201", "abcd_s0201 (abcd_s0201)", 2, 1},
        {pOutside, "abcd_s0101", "abcd_s0101 (abcd_s0101)", 1, 1},
        {pRenamed, "abcd_s0101", "abcd_s0101 (abcd_s0101)", 1, 1},
    };
    for (const Case& c : cases)
    {
        CWorldMapDlg dlg(m_pFrame.get());
        // Has to be set before OnInitDialog, which reads it to choose the starting block and
        // replaces it when it does not fit.
        dlg.m_pSelectedMap = c.pGiven;
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.m_pSelectedMap, Map(c.pSelected)) << c.pSelected;
        EXPECT_EQ(Label(dlg), c.pLabel);
        CPictureCtrl* pControl = Ctl<CPictureCtrl>(&dlg, 1415);
        EXPECT_EQ(pControl->GetPictureWidth(), 3 * kCell);
        EXPECT_EQ(pControl->GetPictureHeight(), 2 * kCell);
        const QImage shown = pControl->grab().toImage();
        // A point on the left edge of the selected block, one pixel below its top: for column 3,
        // row 2 it is (42, 22) from the origin. The highlight is drawn there and not over the
        // middle of the block.
        const QPoint corner =
            pControl->GetPictureOrigin() + QPoint((c.nColumn - 1) * kCell, (c.nRow - 1) * kCell + 1);
        EXPECT_EQ(shown.pixel(corner) & 0xFFFFFF, kHighlight) << c.pSelected;
    }
    EXPECT_EQ(CWorldMapDlg(m_pFrame.get()).windowTitle(), "Velmoran Editor - World Map");
    EXPECT_TRUE(m_responder->Texts().empty());
}

TEST_F(WorldMapDlgTest, AClickSelectsTheMapOfItsBlockAndABlockWithoutAMapSelectsNone)
{
    CWorldMapDlg dlg(m_pFrame.get());
    dlg.OnInitDialog();
    Ctl<CPictureCtrl>(&dlg, 1415)->grab();
    ClickBlock(&dlg, 3, 2);
    EXPECT_EQ(dlg.m_pSelectedMap, Map("abcd_s0302"));
    EXPECT_EQ(Label(dlg), "abcd_s0302 (Harbour)");

    // Renaming takes the map out of its grid position, because blocks find their maps by id.
    // Column 2, row 1 is now a block without a map.
    Map("abcd_s0201")->GetId().SetName("abcd_east");
    ClickBlock(&dlg, 2, 1);
    // The map clicked before was still selected, so null shows that an empty block clears the
    // selection instead of leaving the old one.
    EXPECT_EQ(dlg.m_pSelectedMap, nullptr);
    EXPECT_EQ(Label(dlg), "");
}

TEST_F(WorldMapDlgTest, GotoMakesTheClickedMapActiveOkAndEscapeDoNot)
{
    // Button 1 is Ok: the clicked map is selected in the dialog, but the frame keeps its active
    // map.
    ViewClickAndPress(3, 2, 1);
    EXPECT_EQ(m_pFrame->m_pMap, m_pMap);
    RunWithDialog<CWorldMapDlg>([this] { m_pFrame->OnMapViewSurfaceMap(); },
                                [&](CWorldMapDlg* pDlg)
                                {
                                    Ctl<CPictureCtrl>(pDlg, 1415)->grab();
                                    ClickBlock(pDlg, 3, 2);
                                    pDlg->reject();
                                });
    EXPECT_EQ(m_pFrame->m_pMap, m_pMap);

    ViewClickAndPress(3, 2, CWorldMapDlg::kGotoResult);
    EXPECT_EQ(m_pFrame->m_pMap, Map("abcd_s0302"));
    // The active cells belonged to the map that was left, so they must not outlast the change of
    // map.
    EXPECT_EQ(m_pFrame->m_pActiveBaseCell, nullptr);
    EXPECT_EQ(m_pFrame->m_pActiveHighCell, nullptr);

    // Opened from a surface map, the dialog starts on it: Goto at once keeps it.
    RunWithDialog<CWorldMapDlg>([this] { m_pFrame->OnMapViewSurfaceMap(); },
                                [&](CWorldMapDlg* pDlg)
                                {
                                    EXPECT_EQ(pDlg->m_pSelectedMap, Map("abcd_s0302"));
                                    Ctl<QPushButton>(pDlg, CWorldMapDlg::kGotoResult)->click();
                                });
    EXPECT_EQ(m_pFrame->m_pMap, Map("abcd_s0302"));
    EXPECT_TRUE(m_responder->Texts().empty());
}

TEST_F(WorldMapDlgTest, GotoOnABlockWithoutAMapLeavesTheActiveMap)
{
    Map("abcd_s0201")->GetId().SetName("abcd_east");
    // Goto with nothing selected has to cope with a null map: the frame stays on the map it had.
    ViewClickAndPress(2, 1, CWorldMapDlg::kGotoResult);
    EXPECT_EQ(m_pFrame->m_pMap, m_pMap);
}

// The overview rendered to be shown is not saved with the world: what a save writes stays as it was, so
// the world is not marked modified. Regenerate then renders it for the world.
TEST_F(WorldMapDlgTest, ThePanelButtonOpensTheWorldMapAndRendersAMissingOverviewFirstLeavingTheWorldUnchanged)
{
    // The pointer is cleared as well, because null is what tells the dialog that an overview has
    // yet to be rendered.
    delete m_pWorld->m_pWorldPicture;
    m_pWorld->m_pWorldPicture = nullptr;
    m_pFrame->SetModified(false);
    // Records what a save would write while there is no overview. Both later collections are
    // compared with this one, so it must be taken before the dialog first opens.
    CPdbWriter before;
    CWorldChangeWatch::Collect(*m_pFrame, *m_pWorld, before);
    QPushButton* pButton = Ctl<QPushButton>(m_pFrame.get(), 1455);
    ASSERT_NE(pButton, nullptr);
    EXPECT_TRUE(pButton->isEnabled());
    RunWithDialog<CWorldMapDlg>([pButton] { pButton->click(); },
                                [&](CWorldMapDlg* pDlg)
                                {
                                    // While the dialog is open the world does hold a picture. The
                                    // comparison after closing shows that this picture does not
                                    // get into the saved records.
                                    EXPECT_NE(m_pWorld->m_pWorldPicture, nullptr);
                                    EXPECT_EQ(Ctl<CPictureCtrl>(pDlg, 1415)->GetPictureWidth(), 3 * kCell);
                                    Ctl<QPushButton>(pDlg, 1)->click();
                                });
    EXPECT_FALSE(m_pFrame->m_bModified);
    CPdbWriter viewed;
    CWorldChangeWatch::Collect(*m_pFrame, *m_pWorld, viewed);
    EXPECT_TRUE(viewed.SameRecords(before));

    // The same steps with Regenerate before Ok. Now the picture belongs to the world, so the flag
    // is set and the records differ from the first collection.
    RunWithDialog<CWorldMapDlg>([pButton] { pButton->click(); },
                                [](CWorldMapDlg* pDlg)
                                {
                                    Ctl<QPushButton>(pDlg, 1416)->click();
                                    Ctl<QPushButton>(pDlg, 1)->click();
                                });
    EXPECT_TRUE(m_pFrame->m_bModified);
    CPdbWriter regenerated;
    CWorldChangeWatch::Collect(*m_pFrame, *m_pWorld, regenerated);
    EXPECT_FALSE(regenerated.SameRecords(before));
}

TEST_F(WorldMapDlgTest, RegenerateShowsTheChangedOverviewAtOnceAndMarksTheWorldModified)
{
    // A wall type to cover a map with, so that its block in the overview gets a plainly different
    // colour.
    CMapObjectType* pRock = AddType(kKindWall, "abcd_rock", "Rock");
    pRock->m_nTypeFlags = kTypeFlagWall;
    CWorldMapDlg dlg(m_pFrame.get());
    dlg.OnInitDialog();
    CPictureCtrl* pControl = Ctl<CPictureCtrl>(&dlg, 1415);
    const QImage before = pControl->grab().toImage();
    ASSERT_NE(m_pWorld->m_pWorldPicture, nullptr);
    // The shown image and the stored bytes are both taken before the map changes, because
    // Regenerate replaces them.
    const std::vector<uint8_t> oldData = StoredOverview();

    CMapArea* pMap = Map("abcd_s0201");
    // Puts the wall on all 21 x 21 cells, so the sampled pixel does not depend on which cell it
    // stands for.
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
            pMap->GetCell(x, y)->m_pBlock = pRock;
    // Clears the flag after the cells were changed, so that a set flag further down can come from
    // Regenerate alone.
    m_pFrame->SetModified(false);
    Ctl<QPushButton>(&dlg, 1416)->click();
    ASSERT_NE(m_pWorld->m_pWorldPicture, nullptr);
    EXPECT_NE(StoredOverview(), oldData);
    EXPECT_TRUE(m_pFrame->m_bModified);
    const QImage after = pControl->grab().toImage();
    // The middle of the walled map turns grey 50.
    const QPoint middle = pControl->GetPictureOrigin() + QPoint(kCell + 10, 10);
    EXPECT_NE(before.pixel(middle), after.pixel(middle));
    for (int nChannel : {qRed(after.pixel(middle)), qGreen(after.pixel(middle)), qBlue(after.pixel(middle))})
        EXPECT_NEAR(nChannel, 50, 2); // through the stored picture's 16-bit colours
    // The selection began at column 1, row 1 and regenerating must not move it.
    EXPECT_EQ(dlg.m_pSelectedMap, Map("abcd_s0101"));
}

TEST_F(WorldMapDlgTest, AWorldWithoutSurfaceMapsOnlyShowsTheMessage)
{
    // An empty base id is how a world says that it has no surface maps, even though the maps and
    // the grid size are still there.
    m_pWorld->m_SurfaceBaseId.Assign("");
    bool bDialog = false;
    QTimer timer;
    // The timer fires when an event loop runs. A dialog opened by mistake would start one, and the
    // handler would then note and close it instead of leaving the test hanging. With the message
    // alone, bDialog stays false.
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout,
                     [&]
                     {
                         if (QWidget* pModal = QApplication::activeModalWidget())
                         {
                             bDialog = true;
                             pModal->close();
                         }
                     });
    timer.start(0);
    m_pFrame->OnMapViewSurfaceMap();
    EXPECT_FALSE(bDialog);
    ASSERT_EQ(m_responder->Texts(), std::vector<std::string>{"This world doesn't have surface maps."});
    EXPECT_EQ(m_responder->Messages().front().kind, platform::MessageKind::Plain);
}

// The demo world as a user opens its overview: every block shows its map, and Goto on each lists that map
// under its own title.
using DemoWorldMap = testing_support::DemoEditorFixture;

TEST_F(DemoWorldMap, TheOverviewShowsEverySurfaceMapAndGotoListsEachUnderItsOwnTitle)
{
    CWorld* pWorld = m_pFrame->m_pWorld;
    // The loops below go over a fixed 2 x 2 grid, so another size must stop the test here.
    ASSERT_EQ(pWorld->m_nGridWidth, 2);
    ASSERT_EQ(pWorld->m_nGridHeight, 2);
    std::set<std::string> titles;
    for (int c = 1; c <= 2; ++c)
    {
        for (int r = 1; r <= 2; ++r)
        {
            // Lives outside the handler because the dialog is gone by the time the label is
            // compared.
            QString label;
            testing_support::WhenModal<CWorldMapDlg>(
                [&](CWorldMapDlg* pDlg)
                {
                    CPictureCtrl* pControl = Ctl<CPictureCtrl>(pDlg, 1415);
                    const QImage shown = pControl->grab().toImage();
                    // Grass, not the black of a grid position without its map.
                    const QRgb pixel = shown.pixel(pControl->GetPictureOrigin() +
                                                   QPoint((c - 1) * kCell + 4, (r - 1) * kCell + 4));
                    // Black adds up to 0. The red of the highlight would pass the limit by itself,
                    // so the point lies 4 pixels inside the block, away from the edge where it is
                    // drawn.
                    EXPECT_GT(qRed(pixel) + qGreen(pixel) + qBlue(pixel), 60) << c << ", " << r;
                    ClickBlock(pDlg, c, r);
                    label = Label(*pDlg);
                    Ctl<QPushButton>(pDlg, CWorldMapDlg::kGotoResult)->click();
                });
            m_pFrame->OnMapViewSurfaceMap();
            const CMapArea* pMap = m_pFrame->m_pMap;
            ASSERT_NE(pMap, nullptr);
            // Goto must land on the map the world itself finds for this column and row, so the
            // picture and the lookup agree about which number is the column.
            ASSERT_EQ(pMap, pWorld->FindSurfaceMap(c, r))
                << c << ", " << r << ": " << pMap->GetId().GetName();
            const QString expected = QString("%1 (%2)").arg(pMap->GetId().GetName(), pMap->m_pTitle);
            EXPECT_EQ(label, expected);
            EXPECT_EQ(m_pFrame->m_cbMap->currentText(), "SURFACE: " + expected);
            titles.insert(pMap->m_pTitle);
        }
    }
    // A set drops duplicates, so four titles mean that no two maps share one.
    EXPECT_EQ(titles.size(), 4u);
    EXPECT_TRUE(m_responder.Texts().empty());
}

// Map > View in-game Surface Map on the demo, a button of the overview, Ok, then File > Load of the same
// world: only Regenerate has changed the world, and only then is the designer asked to save it.
TEST_F(DemoWorldMap, OnlyRegenerateMakesLoadingAnotherWorldAskToSave)
{
    struct Case
    {
        const char* pName;
        std::vector<int> buttons;
        bool bAsked;
    };
    const std::string question = "The current world has been changed. Do you want to save?";
    // The buttons are pressed in order and the last one must close the dialog, hence Ok after
    // Regenerate.
    for (const Case& c : {Case{"Ok", {1}, false}, Case{"Regenerate, Ok", {1416, 1}, true}})
    {
        // Answers the question about saving if it comes. In the pass without the question the
        // answer may remain queued, which does no harm because the next pass wants No as well.
        m_responder.QueueAnswer(platform::MessageButton::No);
        testing_support::WhenModal<CWorldMapDlg>(
            [&](CWorldMapDlg* pDlg)
            {
                for (int nButton : c.buttons)
                    Ctl<QPushButton>(pDlg, nButton)->click();
            });
        m_pFrame->FindMenuItem(32816)->trigger();
        // The responder keeps the messages of both passes. Searching from this count on leaves out
        // those from before the load.
        const size_t nMessagesBefore = m_responder.Messages().size();
        testing_support::WhenModal<CWorldHistoryDlg>([](CWorldHistoryDlg* pDlg)
                                                     { Ctl<QPushButton>(pDlg, kIdLoadSelected)->click(); });
        m_pFrame->FindMenuItem(132)->trigger();
        const std::vector<std::string> texts = m_responder.Texts();
        const bool bAsked = std::find(texts.begin() + static_cast<long>(nMessagesBefore), texts.end(),
                                      question) != texts.end();
        EXPECT_EQ(bAsked, c.bAsked) << c.pName;
        EXPECT_NE(m_pFrame->m_pWorld, nullptr) << c.pName;
        // The load leaves an unmodified world behind, so the next pass starts from the same state
        // as the first.
        EXPECT_FALSE(m_pFrame->m_bModified) << c.pName;
    }
}

} // namespace

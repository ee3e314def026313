/*
 * Checks the main frame's side panel: its controls and their starting states, the order of combo
 * and list entries, the layout computed by OnSize, scrolling, and the painting of disabled
 * controls. SetUp builds a fresh CMainFrame, and the tests open no world in it. The layout and
 * scrolling tests call OnSize first, because the visible cells, the scroll ranges and the control
 * positions they expect follow from that size. Two image helpers reduce a painted widget to a yes
 * or no about one colour.
 */
#include "editor/Controls/PanelControls.h"
#include "editor/GameHostWnd.h"
#include "editor/MainFrame.h"
#include "tests/support/MessageBoxResponder.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using testing_support::MessageBoxResponder;

namespace
{

class SidePanel : public testing::Test
{
protected:
    void SetUp() override { m_pFrame = std::make_unique<CMainFrame>(); }

    // Control ids are the widgets' object names in decimal; findChild searches all levels below
    // the central widget and gives null when no widget has the name.
    QWidget* Control(int nId) const
    {
        return m_pFrame->centralWidget()->findChild<QWidget*>(QString::number(nId));
    }

    QStringList Entries(const QComboBox* pCombo) const
    {
        QStringList texts;
        for (int i = 0; i < pCombo->count(); ++i)
            texts << pCombo->itemText(i);
        return texts;
    }

    // The order matters: the label table and the layout test walk the rows in step with it, from
    // floor at index 0 to monster at index 8. The pointers aim into the frame and last as long as
    // it does.
    std::vector<const CPositionRow*> Rows() const
    {
        return {&m_pFrame->m_rowFloor,   &m_pFrame->m_rowRoad,    &m_pFrame->m_rowBlock,
                &m_pFrame->m_rowExtra,   &m_pFrame->m_rowWall[0], &m_pFrame->m_rowWall[1],
                &m_pFrame->m_rowWall[2], &m_pFrame->m_rowWall[3], &m_pFrame->m_rowMonster};
    }

    // Declared before the frame and therefore destroyed after it, so it is still there while the
    // frame is torn down.
    MessageBoxResponder m_responder;
    std::unique_ptr<CMainFrame> m_pFrame;
};

QImage Grab(QWidget* pWidget)
{
    return pWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// True when every pixel of the image has the colour.
bool IsFilledWith(const QImage& image, QRgb color)
{
    // An image without pixels passes, so a widget needs a size before it is grabbed.
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            // Only red, green and blue count: an RGB32 pixel of 0x336699 reads back as 0xFF336699,
            // while the expected colour may come without the alpha byte.
            if ((image.pixel(x, y) & 0xFFFFFF) != (color & 0xFFFFFF))
                return false;
        }
    }
    return true;
}

} // namespace

TEST_F(SidePanel, ControlsCarryTheirIdsTooltipsAndStartingStates)
{
    struct Case
    {
        int nId;
        const char* pTooltip;
        bool bEnabled;
    };
    // Tooltips are compared exactly, capitals included. With no world opened, 1000, 1001 and the
    // map combo 1007 are the only controls listed here that start enabled.
    const Case cases[] = {
        {1000, "", true},
        {1001, "", true},
        {1573, "Current day", false},
        {1440, "Current time", false},
        {1458, "Undo modification(s) on the map", false},
        {1459, "Copy active position", false},
        {1460, "Paste copied position", false},
        {1007, "Current map for edit", true},
        {1456, "Activate map level 1", false},
        {1457, "Activate map level 2", false},
        {1433, "Surface map to the west", false},
        {1434, "Surface map to the east", false},
        {1435, "Surface map to the north", false},
        {1436, "Surface map to the south", false},
        {1455, "Surface maps", false},
        {1217, "Object family", false},
        {1320, "Palette", false},
        {1322, "Mask for floor/road/wall", false},
        {1323, "Density for tree groups", false},
        {1462, "Edit selected type", false},
        {1334, "Delete floor", false},
        {1364, "Select this floor type", false},
        {1419, "Floor palette", false},
        {1335, "Delete road", false},
        {1356, "Select this road type", false},
        {1420, "Road palette", false},
        {1337, "Edit block type", false},
        {1338, "Delete block type", false},
        {1357, "Select this block type", false},
        {1421, "Block palette", false},
        {1354, "Delete extra block type", false},
        {1358, "Select this extra block type", false},
        {1422, "Block extra palette", false},
        {1343, "Edit North wall type", false},
        {1344, "Edit East wall type", false},
        {1345, "Edit South wall type", false},
        {1346, "Edit West wall type", false},
        {1347, "Delete North wall type", false},
        {1350, "Delete West wall type", false},
        {1359, "Select this wall type", false},
        {1362, "Select this wall type", false},
        {1423, "Wall palette", false},
        {1426, "Wall palette", false},
        {1351, "Edit monster", false},
        {1473, "Delete monster", false},
        {1363, "Select this monster type", false},
        {1441, "move forward", false},
        {1442, "move back", false},
        {1443, "turn left", false},
        {1444, "turn right", false},
        {1445, "strafe lefT", false},
        {1446, "strafe right", false},
        {1509, "hit", false},
        {1510, "spell", false},
    };
    for (const Case& c : cases)
    {
        QWidget* pControl = Control(c.nId);
        ASSERT_NE(pControl, nullptr) << c.nId;
        EXPECT_EQ(pControl->toolTip(), QString(c.pTooltip)) << c.nId;
        EXPECT_EQ(pControl->isEnabled(), c.bEnabled) << c.nId;
    }
    // The address is compared: id 1002 has to be the frame's own m_mapView member.
    EXPECT_EQ(Control(1002), &m_pFrame->m_mapView);
    EXPECT_NE(Control(1319), nullptr);
    EXPECT_NE(Control(1324), nullptr);
    EXPECT_TRUE(m_pFrame->m_btnLevel1->isCheckable());
    EXPECT_FALSE(m_pFrame->m_btnSurfaceMaps->isCheckable());
}

TEST_F(SidePanel, RowsStartWithLabelsOnAndTheirCommandsOff)
{
    const char* const labels[] = {
        "Floor:", "Road:", "Block:", "Extra:", "Wall N:", "Wall E:", "Wall S:", "Wall W:", "Monster:"};
    int nRow = 0;
    for (const CPositionRow* pRow : Rows())
    {
        EXPECT_EQ(pRow->pLabel->text(), QString(labels[nRow]));
        EXPECT_TRUE(pRow->pLabel->isEnabled()) << labels[nRow];
        EXPECT_TRUE(pRow->pValue->isEnabled()) << labels[nRow];
        // Over no world a row names nothing.
        EXPECT_EQ(pRow->pValue->text(), QString());
        for (QWidget* pCommand :
             {static_cast<QWidget*>(pRow->pEdit), static_cast<QWidget*>(pRow->pDel),
              static_cast<QWidget*>(pRow->pSelect), static_cast<QWidget*>(pRow->pPalette)})
        {
            // A row holds null for a command it lacks, as the floor row does for pEdit and the
            // monster row for pPalette.
            if (pCommand)
            {
                EXPECT_FALSE(pCommand->isEnabled())
                    << labels[nRow] << " " << pCommand->objectName().toStdString();
            }
        }
        if (pRow->pPalLabel)
        {
            EXPECT_FALSE(pRow->pPalLabel->isEnabled());
        }
        ++nRow;
    }
    EXPECT_EQ(m_pFrame->m_rowFloor.pEdit, nullptr);
    EXPECT_EQ(m_pFrame->m_rowMonster.pPalette, nullptr);
    EXPECT_EQ(m_pFrame->m_rowWall[2].pLabel->toolTip(), QString("South wall type"));
}

TEST_F(SidePanel, SortedCombosOrderTheirEntriesAndTheOthersKeepInsertionOrder)
{
    m_pFrame->m_bFilling = true;
    struct Case
    {
        QComboBox* pCombo;
        bool bSorted;
    };
    const Case cases[] = {
        {m_pFrame->m_cbMap, true},      {m_pFrame->m_cbFamily, true},
        {m_pFrame->m_cbPalette, true},  {m_pFrame->m_cbMask, true},
        {m_pFrame->m_cbDay, false},     {m_pFrame->m_cbTime, false},
        {m_pFrame->m_cbDensity, false}, {m_pFrame->m_rowFloor.pPalette, false},
    };
    for (const Case& c : cases)
    {
        // The day and time combos are already filled when the frame is built, so each combo is
        // emptied first.
        c.pCombo->clear();
        c.pCombo->addItem("beta", 2);
        c.pCombo->addItem("alpha", 1);
        // Asks for the front; a sorted combo has to ignore the position and put Gamma where its
        // text belongs.
        c.pCombo->insertItem(0, "Gamma", 3);
        c.pCombo->addItem("[Floor] x", 4);
        // Sorting ignores case: by plain character codes Gamma (G is 71) would come before alpha
        // (a is 97). The bracket, 91, stays ahead of the lower-case letters. Without sorting, beta
        // and alpha keep their order, Gamma goes to the front and the last entry to the end.
        const QStringList expected = c.bSorted ? QStringList{"[Floor] x", "alpha", "beta", "Gamma"}
                                               : QStringList{"Gamma", "beta", "alpha", "[Floor] x"};
        EXPECT_EQ(Entries(c.pCombo), expected) << c.pCombo->objectName().toStdString();
        // Each entry keeps its data.
        EXPECT_EQ(c.pCombo->itemData(c.pCombo->findText("alpha")).toInt(), 1);
        EXPECT_EQ(c.pCombo->itemData(c.pCombo->findText("Gamma")).toInt(), 3);
    }
    // A renamed entry moves to its new place.
    m_pFrame->m_cbFamily->setItemText(m_pFrame->m_cbFamily->findText("alpha"), "delta");
    EXPECT_EQ(Entries(m_pFrame->m_cbFamily), (QStringList{"[Floor] x", "beta", "delta", "Gamma"}));
    m_pFrame->m_bFilling = false;
}

TEST_F(SidePanel, TheDayAndTimeCombosAreFilledAtStartUp)
{
    ASSERT_EQ(m_pFrame->m_cbDay->count(), 999);
    EXPECT_EQ(m_pFrame->m_cbDay->itemText(0), QString("1"));
    EXPECT_EQ(m_pFrame->m_cbDay->itemText(998), QString("999"));
    EXPECT_EQ(m_pFrame->m_cbDay->currentData().toInt(), 1);
    ASSERT_EQ(m_pFrame->m_cbTime->count(), 2);
    EXPECT_EQ(m_pFrame->m_cbTime->currentText(), QString("day"));
    EXPECT_EQ(m_pFrame->m_cbTime->itemData(1).toInt(), 1);
}

TEST_F(SidePanel, TheTypeListKeepsItsRowsSortedAndItsColumnsFillTheWidth)
{
    QTreeWidget* pList = m_pFrame->m_lstTypes;
    ASSERT_EQ(pList->columnCount(), 3);
    EXPECT_EQ(pList->headerItem()->text(0), QString("name"));
    EXPECT_EQ(pList->headerItem()->text(1), QString("size"));
    EXPECT_EQ(pList->headerItem()->text(2), QString("used"));
    for (const char* pName : {"oak", "ash", "elm"})
        pList->addTopLevelItem(new QTreeWidgetItem(QStringList{pName, "1", "0"}));
    EXPECT_EQ(pList->topLevelItem(0)->text(0), QString("ash"));
    EXPECT_EQ(pList->topLevelItem(2)->text(0), QString("oak"));
    pList->clear();

    m_pFrame->OnSize(1300, 900);
    // The columns share what is left beside a vertical scroll bar, whether or not one is shown.
    const int nWidths = pList->columnWidth(0) + pList->columnWidth(1) + pList->columnWidth(2);
    const int nAvailable =
        pList->contentsRect().width() - pList->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_NEAR(nWidths, nAvailable, 3);
    // Name and size stand as 150 to 70. Multiplied crosswise, the check needs no division, and its
    // margin of 150 is worth one pixel of the size column.
    EXPECT_NEAR(pList->columnWidth(0) * 70, pList->columnWidth(1) * 150, 150);
}

TEST_F(SidePanel, TheMapViewTakesWholeCellsOfTheNarrowOrWideBudget)
{
    struct Case
    {
        int cx;
        int cy;
        int nColumns;
        int nRows;
        int nBorder;
    };
    // The counts are whole 25-pixel cells. At a width of 1024, 1024 - 490 = 534 gives 21 columns;
    // one pixel more takes the wide budget, 1025 - 620 = 405, and gives 16. Rows come from cy -
    // 220: 700 leaves 480, so 19 rows. The border is 5 only when both sizes pass their limit, so
    // 1281 x 1024 has to bring it back to 3.
    const Case cases[] = {
        {1024, 700, 21, 19, 3},  // narrow: cx - 490
        {1025, 700, 16, 19, 3},  // wide: cx - 620
        {1049, 744, 17, 20, 3},  // 429 and 524 round down
        {1281, 1025, 26, 32, 5}, // both beyond 1280 x 1024
        {1281, 1024, 26, 32, 3}, {1280, 1025, 26, 32, 3},
    };
    for (const Case& c : cases)
    {
        m_pFrame->OnSize(c.cx, c.cy);
        EXPECT_EQ(m_pFrame->m_mapView.geometry(), QRect(8, 30, c.nColumns * 25 + 1, c.nRows * 25 + 1))
            << c.cx;
        EXPECT_EQ(m_pFrame->m_mapView.m_nVisibleColumns, c.nColumns) << c.cx;
        EXPECT_EQ(m_pFrame->m_mapView.m_nVisibleRows, c.nRows) << c.cx;
        EXPECT_EQ(g_nSurfaceBorder, c.nBorder) << c.cx << "x" << c.cy;
        EXPECT_EQ(m_pFrame->m_hScroll->pageStep(), c.nColumns);
        // A map is 35 cells wide and high, so with 21 columns shown the last first column is 14.
        EXPECT_EQ(m_pFrame->m_hScroll->maximum(), 35 - c.nColumns);
        EXPECT_EQ(m_pFrame->m_vScroll->maximum(), 35 - c.nRows);
    }
}

TEST_F(SidePanel, TheLayoutPlacesTheRowsTheRightColumnAndTheTestView)
{
    m_pFrame->OnSize(1300, 900); // wide: 27 columns, 27 rows; X1 710, X2 940, X3 950, X4 1125, X5 1295
    const int H = 27 * 25;
    // H and R leave out the view's extra pixel: the view covers x from 8 to 683, so R is its last
    // pixel column and the vertical bar starts at 684.
    const int R = 8 + 27 * 25;
    EXPECT_EQ(m_pFrame->m_vScroll->geometry(), QRect(R + 1, 30, 14, H));
    EXPECT_EQ(m_pFrame->m_hScroll->geometry(), QRect(8, 30 + H + 1, R - 8, 14));
    EXPECT_EQ(m_pFrame->m_btnLevel2->geometry(), QRect(R - 20, 7, 20, 20));
    // Rows stand 19 apart from 725 down; the ninth starts at 725 + 8 * 19 = 877 and still ends
    // inside the height of 900.
    int nTop = 30 + H + 20;
    for (const CPositionRow* pRow : Rows())
    {
        EXPECT_EQ(pRow->pLabel->geometry(), QRect(8, nTop, 44, 16));
        EXPECT_EQ(pRow->pSelect->geometry(), QRect(143, nTop, 40, 16));
        nTop += 19;
    }
    EXPECT_EQ(m_pFrame->m_rowMonster.pValue->geometry(), QRect(188, 30 + H + 20 + 8 * 19, R - 20 - 188, 16));
    EXPECT_EQ(m_pFrame->m_rowFloor.pValue->geometry().right(), 427);
    EXPECT_EQ(m_pFrame->m_lstTypes->geometry(), QRect(710, 32, 230, 900 - 336 - 32));
    EXPECT_EQ(m_pFrame->m_preview->geometry(), QRect(950, 81, 345, 900 - 337 - 81));
    EXPECT_EQ(m_pFrame->m_btnEditType->geometry(), QRect(1065, 56, 60, 20));
    // d = X5 - X1 - 380 is capped at 100.
    EXPECT_EQ(m_pFrame->m_gameView->geometry(), QRect(810, 900 - 335, 380, 320));
    EXPECT_EQ(m_pFrame->m_btnForward->geometry(), QRect(710 + 26, 900 - 80, 24, 24));
    EXPECT_EQ(m_pFrame->m_btnStrafeRight->geometry(), QRect(710 + 52, 900 - 52, 24, 24));

    // Above, 1295 - 710 - 380 = 205 was cut to 100. Here 1019 - 559 - 380 = 80 stays under the
    // cap, so the view starts at 559 + 80 = 639 and ends at X5.
    m_pFrame->OnSize(1024, 700); // narrow: X1 559, X5 1019, d 80
    EXPECT_EQ(m_pFrame->m_gameView->geometry(), QRect(639, 700 - 335, 380, 320));
}

TEST_F(SidePanel, ScrollingStopsWhereTheMapsLastColumnIsShown)
{
    m_pFrame->OnSize(1120, 720); // 20 columns and rows: the last first column is 15
    struct Case
    {
        int nCode;
        int nFrom;
        int nThumb;
        int nExpected;
    };
    // Moves that would pass an end stop there: a page from 10 stops at 15, a page back from 3 at
    // 0, and a thumb at 30 is pulled back to 15. kScrollEnd moves nothing.
    const Case cases[] = {
        {kScrollLineDown, 14, 0, 15},    {kScrollLineDown, 15, 0, 15}, {kScrollLineUp, 0, 0, 0},
        {kScrollLineUp, 7, 0, 6},        {kScrollPageDown, 10, 0, 15}, {kScrollPageDown, 0, 0, 15},
        {kScrollPageUp, 3, 0, 0},        {kScrollPageUp, 15, 0, 0},    {kScrollThumbTrack, 4, 30, 15},
        {kScrollThumbPosition, 4, 9, 9}, {kScrollBottom, 2, 0, 15},    {kScrollTop, 12, 0, 0},
        {kScrollEnd, 6, 0, 6},
    };
    for (const Case& c : cases)
    {
        // Bars and map view start from the same cell, so what the previous case left behind does
        // not count.
        m_pFrame->SetScrollPositions(c.nFrom, c.nFrom);
        m_pFrame->m_mapView.m_nScrollColumn = c.nFrom;
        m_pFrame->m_mapView.m_nScrollRow = c.nFrom;
        m_pFrame->OnHScroll(c.nCode, c.nThumb);
        m_pFrame->OnVScroll(c.nCode, c.nThumb);
        EXPECT_EQ(m_pFrame->m_hScroll->value(), c.nExpected) << c.nCode << " from " << c.nFrom;
        EXPECT_EQ(m_pFrame->m_vScroll->value(), c.nExpected) << c.nCode << " from " << c.nFrom;
        EXPECT_EQ(m_pFrame->m_mapView.m_nScrollColumn, c.nExpected) << c.nCode << " from " << c.nFrom;
        EXPECT_EQ(m_pFrame->m_mapView.m_nScrollRow, c.nExpected) << c.nCode << " from " << c.nFrom;
    }
}

TEST_F(SidePanel, TheScrollBarsOwnActionsScrollTheMapView)
{
    m_pFrame->OnSize(1120, 720);
    m_pFrame->SetScrollPositions(14, 0);
    m_pFrame->m_mapView.m_nScrollColumn = 14;
    // Unlike the direct OnHScroll calls above, this goes through the bar's own action. From 14 the
    // page has room for one column only.
    m_pFrame->m_hScroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(m_pFrame->m_hScroll->value(), 15);
    EXPECT_EQ(m_pFrame->m_mapView.m_nScrollColumn, 15);
    m_pFrame->m_hScroll->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(m_pFrame->m_hScroll->value(), 14);
    EXPECT_EQ(m_pFrame->m_mapView.m_nScrollColumn, 14);
}

TEST_F(SidePanel, DisabledPanelControlsVanishIntoTheBackground)
{
    const QRgb back = m_pFrame->m_crBack;
    for (QWidget* pControl : {static_cast<QWidget*>(m_pFrame->m_rowBlock.pDel),
                              static_cast<QWidget*>(m_pFrame->m_rowBlock.pPalette),
                              static_cast<QWidget*>(m_pFrame->m_rowBlock.pValue)})
    {
        // The size keeps the grab from being empty, which IsFilledWith would accept.
        pControl->resize(40, 16);
        // A text to show: over no world the rows' values are empty.
        if (auto* pLabel = qobject_cast<QLabel*>(pControl))
            pLabel->setText("-");
        pControl->setEnabled(false);
        EXPECT_TRUE(IsFilledWith(Grab(pControl), back)) << pControl->objectName().toStdString();
        // Proves that the control paints something when enabled, so the check before it was not
        // passed by a widget that is blank anyway.
        pControl->setEnabled(true);
        EXPECT_FALSE(IsFilledWith(Grab(pControl), back)) << pControl->objectName().toStdString();
    }
}

TEST(PanelControls, ASwatchShowsTheColourItIsGiven)
{
    CColorSwatch swatch;
    swatch.resize(12, 8);
    // Red and blue differ in both colours, so swapped channels would show: 0x336699 would turn
    // into 0x996633.
    swatch.m_crColor = 0x336699;
    swatch.update();
    EXPECT_TRUE(IsFilledWith(Grab(&swatch), 0x336699));
    swatch.m_crColor = 0xFF0000;
    swatch.update();
    EXPECT_TRUE(IsFilledWith(Grab(&swatch), 0xFF0000));
}

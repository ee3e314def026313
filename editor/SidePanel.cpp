/*
 * Builds the main window's central panel and lays it out: the map view with its scroll bars, the
 * rows for the active position, the type list and the test view. CreatePanel makes the controls at
 * placeholder positions, connects their signals and then calls OnSize, which works out the real
 * places from the panel's size. OnSize also sets the scroll ranges and page steps that OnHScroll
 * and OnVScroll read later. The map's scroll position is held twice, in the bars and in the map
 * view, and these two handlers change both. The button pictures are painted in code by
 * DrawPanelBitmap.
 */
#include "editor/Controls/PanelControls.h"
#include "editor/GameHostWnd.h"
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace
{

// Shared as the object name of every label from CreateLabel and of the test view, so it does not
// identify a single control.
constexpr int kStaticId = 0xFFFF;
constexpr int kMapSize = 35; // columns and rows of a map
constexpr int kTimerPeriodMs = 50;
constexpr int kTestViewWidth = 380;
constexpr int kTestViewHeight = 320;
constexpr int kDayCount = 999;
constexpr int kTooltipDurationMs = 5000;
// The type list's column widths before they are scaled to the list's width.
constexpr int kTypeColumnWidths[] = {150, 70, 60};

// Bitmap numbers of the panel's picture buttons.
enum EPanelBitmap
{
    kBitmapSurfaceWest = 734,
    kBitmapSurfaceNorth = 735,
    kBitmapSurfaceSouth = 736,
    kBitmapSurfaceEast = 737,
    // The six movement buttons must stay one unbroken run from 742 to 747, because DrawPanelBitmap
    // picks their larger size by testing that range.
    kBitmapTurnRight = 742,
    kBitmapForward = 743,
    kBitmapStrafeLeft = 744,
    kBitmapStrafeRight = 745,
    kBitmapTurnLeft = 746,
    kBitmapBack = 747,
    kBitmapSurfaceMaps = 876,
    kBitmapLevel2 = 877,
    kBitmapLevel1 = 878,
    kBitmapSpell = 902,
    kBitmapHit = 903,
};

// Gives the control its tooltip, which hides again after 5 seconds; nothing for a null text.
void SetTip(QWidget* pControl, const char* pTooltip)
{
    if (!pTooltip)
        return;
    pControl->setToolTip(QString::fromLatin1(pTooltip));
    pControl->setToolTipDuration(kTooltipDurationMs);
}

// Places a control at the rectangle (left, top, right, bottom).
void Place(QWidget* pWidget, int left, int top, int right, int bottom)
{
    // In a small window the computed right or bottom edge can fall before the left or top one. The
    // size is then held at 0, so the control vanishes instead of getting a negative size.
    pWidget->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// A straight arrow in the square of the size, pointing at the angle (0 up, clockwise in degrees).
void DrawArrow(QPainter& painter, int nSize, int nDegrees)
{
    painter.save();
    // The origin moves to the centre before the rotation, so the arrow turns about the middle of
    // the picture. The path itself always points up: at size 20, h is 7.2, the head runs from the
    // tip at y -7.2 to its base at y 0, and the shaft goes on down to 7.2.
    painter.translate(nSize / 2.0, nSize / 2.0);
    painter.rotate(nDegrees);
    const double h = nSize * 0.36;
    QPainterPath path;
    path.moveTo(0, -h);
    path.lineTo(h, 0);
    path.lineTo(h * 0.4, 0);
    path.lineTo(h * 0.4, h);
    path.lineTo(-h * 0.4, h);
    path.lineTo(-h * 0.4, 0);
    path.lineTo(-h, 0);
    path.closeSubpath();
    painter.fillPath(path, Qt::black);
    painter.restore();
}

// A turning arrow: a half circle ending in a head, to the left or to the right.
void DrawTurnArrow(QPainter& painter, int nSize, bool bLeft)
{
    painter.save();
    if (bLeft)
    {
        // Moving the origin to the right edge and flipping x maps x to nSize - x, so the code
        // below draws only the right-turning shape and the left one is its mirror image.
        painter.translate(nSize, 0);
        painter.scale(-1, 1);
    }
    const double r = nSize * 0.28;
    const QPointF centre(nSize / 2.0, nSize * 0.58);
    painter.setPen(QPen(Qt::black, nSize / 8.0, Qt::SolidLine, Qt::FlatCap));
    // Qt counts arc angles in sixteenths of a degree, with 0 at three o'clock and negative spans
    // running clockwise. This arc therefore starts at the left end, passes over the top and stops
    // at the right end, where the head is added.
    painter.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 180 * 16, -180 * 16);
    QPainterPath head;
    const double x = centre.x() + r;
    // The head straddles the arc's right end and points down. At size 20 the arc ends at x 15.6, y
    // 11.6, and the triangle spans x 12.4 to 18.8 with its tip at y 15.6. Its base starts 1 pixel
    // higher than the arc's end so that the two overlap.
    head.moveTo(x - nSize * 0.16, centre.y() - 1);
    head.lineTo(x + nSize * 0.16, centre.y() - 1);
    head.lineTo(x, centre.y() + nSize * 0.2);
    head.closeSubpath();
    painter.fillPath(head, Qt::black);
    painter.restore();
}

// The editor's own pictures of the panel's bitmap buttons.
QPixmap DrawPanelBitmap(int nBitmap)
{
    // Buttons of the test view get 20-pixel pictures, the others 16. CreateBitmapButton takes the
    // icon size from the returned pixmap, so this is the one place that decides it.
    const bool bTestButton = (nBitmap >= kBitmapTurnRight && nBitmap <= kBitmapBack) ||
                             nBitmap == kBitmapSpell || nBitmap == kBitmapHit;
    const int nSize = bTestButton ? 20 : 16;
    QPixmap pixmap(nSize, nSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (nBitmap)
    {
    case kBitmapSurfaceNorth:
    case kBitmapForward:
        DrawArrow(painter, nSize, 0);
        break;
    case kBitmapSurfaceEast:
    case kBitmapStrafeRight:
        DrawArrow(painter, nSize, 90);
        break;
    case kBitmapSurfaceSouth:
    case kBitmapBack:
        DrawArrow(painter, nSize, 180);
        break;
    case kBitmapSurfaceWest:
    case kBitmapStrafeLeft:
        DrawArrow(painter, nSize, 270);
        break;
    case kBitmapTurnLeft:
    case kBitmapTurnRight:
        DrawTurnArrow(painter, nSize, nBitmap == kBitmapTurnLeft);
        break;
    case kBitmapSurfaceMaps:
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(QColor(60, 140, 60));
        for (int i = 0; i < 3; ++i)
        {
            // Squares of 4 at steps of 4.5 from 1.5 end at 1.5 + 2 * 4.5 + 4 = 14.5, which keeps
            // the 3 x 3 grid and its outline inside the 16-pixel picture.
            for (int j = 0; j < 3; ++j)
                painter.drawRect(QRectF(1.5 + i * 4.5, 1.5 + j * 4.5, 4, 4));
        }
        break;
    case kBitmapLevel1:
    case kBitmapLevel2:
    {
        QFont font("Arial");
        font.setPixelSize(nSize - 2);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, nSize, nSize), Qt::AlignCenter, nBitmap == kBitmapLevel1 ? "1" : "2");
        break;
    }
    case kBitmapHit:
        painter.setPen(QPen(QColor(80, 80, 80), 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(nSize * 0.2, nSize * 0.8), QPointF(nSize * 0.8, nSize * 0.2));
        painter.setPen(QPen(QColor(120, 70, 20), 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(nSize * 0.25, nSize * 0.55), QPointF(nSize * 0.45, nSize * 0.75));
        break;
    case kBitmapSpell:
    {
        QPainterPath star;
        for (int i = 0; i < 10; ++i)
        {
            // Ten points 36 degrees apart alternate between the outer and the inner radius, 9.2
            // and 4 at size 20, which gives five spikes. Subtracting a quarter turn from the angle
            // puts point 0 at the top, since y grows downwards.
            const double r = (i % 2 ? 0.2 : 0.46) * nSize;
            const double a = i * M_PI / 5 - M_PI / 2;
            const QPointF point(nSize / 2.0 + r * std::cos(a), nSize / 2.0 + r * std::sin(a));
            if (i == 0)
                star.moveTo(point);
            else
                star.lineTo(point);
        }
        star.closeSubpath();
        painter.fillPath(star, QColor(40, 60, 200));
        break;
    }
    default:
        // A number without a case keeps the transparent fill, so its button shows an empty icon.
        break;
    }
    return pixmap;
}

// The new position of a scroll bar at p with the page for the scroll code; the last position still
// shows the map's final column or row.
int NewScrollPosition(int nCode, int p, int nPage, int nThumbPos)
{
    // With 26 visible columns the last position is 35 - 26 = 9, so a page down from 4 gives min(9,
    // 30) = 9 and a page up from 4 gives 0. When the page is as large as the map or larger, the
    // last position is 0 and the bar cannot move.
    const int nLast = std::max(0, kMapSize - nPage);
    switch (nCode)
    {
    case kScrollLineUp:
        return p > 0 ? p - 1 : p;
    case kScrollLineDown:
        return p < nLast ? p + 1 : p;
    case kScrollPageUp:
        return p > 0 ? std::max(0, p - nPage) : p;
    case kScrollPageDown:
        return p < nLast ? std::min(nLast, p + nPage) : p;
    case kScrollThumbPosition:
    case kScrollThumbTrack:
        return std::clamp(nThumbPos, 0, nLast);
    case kScrollTop:
        return 0;
    case kScrollBottom:
        return nLast;
    // Codes without a movement, such as the kScrollEnd that ScrollCodeOf returns for other
    // actions, leave the position as it is.
    default:
        return p;
    }
}

// The scroll code of a scroll bar action.
int ScrollCodeOf(int nAction)
{
    switch (nAction)
    {
    case QAbstractSlider::SliderSingleStepSub:
        return kScrollLineUp;
    case QAbstractSlider::SliderSingleStepAdd:
        return kScrollLineDown;
    case QAbstractSlider::SliderPageStepSub:
        return kScrollPageUp;
    case QAbstractSlider::SliderPageStepAdd:
        return kScrollPageDown;
    case QAbstractSlider::SliderToMinimum:
        return kScrollTop;
    case QAbstractSlider::SliderToMaximum:
        return kScrollBottom;
    // Dragging is reported as tracking, so the map follows the thumb during the drag and not only
    // when it is released.
    case QAbstractSlider::SliderMove:
        return kScrollThumbTrack;
    default:
        return kScrollEnd;
    }
}

// Scales the list's columns in proportion so that they fill its width less a scroll bar.
void AutoSizeColumns(QTreeWidget* pList)
{
    int nTotal = 0;
    for (int nWidth : kTypeColumnWidths)
        nTotal += nWidth;
    const int nScrollBar = pList->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int nAvailable = std::max(0, pList->contentsRect().width() - nScrollBar);
    // Multiplying before dividing keeps the precision of the integer arithmetic, and rounding down
    // keeps the sum within the width. With 207 pixels available and a total of 280, the columns
    // become 110, 51 and 44. The list may have no more columns than kTypeColumnWidths has entries.
    for (int i = 0; i < pList->columnCount(); ++i)
        pList->setColumnWidth(i, kTypeColumnWidths[i] * nAvailable / nTotal);
}

// Places the controls of one row with the top y; R is the map's right edge.
void PlaceRow(const CPositionRow& row, int y, int R, bool bMonster)
{
    const int bottom = y + 16;
    Place(row.pLabel, 8, y, 52, bottom);
    if (row.pEdit)
        Place(row.pEdit, 53, y, 93, bottom);
    Place(row.pDel, 98, y, 138, bottom);
    Place(row.pSelect, 143, y, 183, bottom);
    Place(row.pValue, 188, y, bMonster ? R - 20 : 428, bottom);
    if (row.pPalLabel)
        Place(row.pPalLabel, 433, y, 453, bottom);
    if (row.pPalette)
        Place(row.pPalette, 458, y, 538, bottom);
}

} // namespace

// The central widget and m_pFontPanel must exist before the first call of any Create helper. In
// Qt, setParent hides a widget, hence the show at the end of each helper. The rectangle is a
// placeholder until OnSize places the control.
void CMainFrame::CreateLabel(QLabel* pLabel, const char* pCaption, const char* pTooltip, bool bMultiLine)
{
    pLabel->setParent(centralWidget());
    pLabel->setObjectName(QString::number(kStaticId));
    pLabel->setText(QString::fromLatin1(pCaption));
    pLabel->setAlignment(bMultiLine ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter);
    pLabel->setFont(*m_pFontPanel);
    SetTip(pLabel, pTooltip);
    pLabel->setGeometry(60, 60, 10, 10);
    pLabel->show();
}

void CMainFrame::CreateButton(QPushButton* pButton, const char* pCaption, int nId, const char* pTooltip)
{
    pButton->setParent(centralWidget());
    pButton->setObjectName(QString::number(nId));
    pButton->setText(QString::fromLatin1(pCaption));
    pButton->setFont(*m_pFontPanel);
    // Without focus, a click on the button leaves the keyboard with the control that had it, such
    // as the map view.
    pButton->setFocusPolicy(Qt::NoFocus);
    SetTip(pButton, pTooltip);
    pButton->setGeometry(60, 60, 10, 10);
    pButton->show();
}

void CMainFrame::CreateButtonState(QPushButton* pButton, const char* pCaption, int nId, const char* pTooltip,
                                   bool bEnabled)
{
    CreateButton(pButton, pCaption, nId, pTooltip);
    pButton->setEnabled(bEnabled);
}

void CMainFrame::CreateBitmapButton(QPushButton* pButton, int nBitmap, int nId, const char* pTooltip,
                                    bool bCheckable)
{
    pButton->setParent(centralWidget());
    pButton->setObjectName(QString::number(nId));
    const QPixmap bitmap = DrawPanelBitmap(nBitmap);
    pButton->setIcon(QIcon(bitmap));
    // The icon size follows the picture, so the 16 and 20 pixel pictures are shown unscaled.
    pButton->setIconSize(bitmap.size());
    pButton->setCheckable(bCheckable);
    pButton->setFocusPolicy(Qt::NoFocus);
    SetTip(pButton, pTooltip);
    pButton->setGeometry(60, 60, 10, 10);
    pButton->show();
}

void CMainFrame::CreateCombo(QComboBox* pCombo, int nId, const char* pTooltip)
{
    pCombo->setParent(centralWidget());
    pCombo->setObjectName(QString::number(nId));
    pCombo->setFont(*m_pFontPanel);
    // A click gives the combo the focus, but the Tab key passes over it.
    pCombo->setFocusPolicy(Qt::ClickFocus);
    SetTip(pCombo, pTooltip);
    pCombo->setGeometry(60, 60, 10, 10);
    pCombo->show();
}

void CMainFrame::CreateComboState(QComboBox* pCombo, int nId, const char* pTooltip, bool bEnabled)
{
    CreateCombo(pCombo, nId, pTooltip);
    pCombo->setEnabled(bEnabled);
}

// Refills the list with the days 1 to 999 and selects the game's day, or day 1 while there is no
// game screen. The day is looked up by entry data, not by index, because entry 0 holds day 1. A
// day outside the range is not found, and index -1 then leaves nothing selected.
void CMainFrame::FillDayCombo()
{
    const CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    const int nDay = pScreen ? static_cast<int>(pScreen->GetDay()) : 1;
    m_cbDay->clear();
    for (int nEntry = 1; nEntry <= kDayCount; ++nEntry)
        m_cbDay->addItem(QString::number(nEntry), nEntry);
    m_cbDay->setCurrentIndex(m_cbDay->findData(nDay));
}

// The entry data, 0 for day and 1 for night, carries the meaning. Unlike the day, the time is not
// read from the game: every refill selects day.
void CMainFrame::FillTimeCombo()
{
    m_cbTime->clear();
    m_cbTime->addItem("day", 0);
    m_cbTime->addItem("night", 1);
    m_cbTime->setCurrentIndex(0);
}

// Order matters here. The central widget comes first because the Create helpers attach to it, the
// controls come before OnSize because it places them without null checks, and the refresh calls
// and the history come last, when every control exists.
void CMainFrame::CreatePanel()
{
    auto* pPanel = new QWidget(this);
    setCentralWidget(pPanel);
    pPanel->setAutoFillBackground(true);

    // The tooltip palette belongs to the whole application, so the pale green ground also applies
    // to tooltips outside this panel.
    QPalette tipPalette = QToolTip::palette();
    tipPalette.setColor(QPalette::ToolTipBase, QColor(200, 255, 200));
    tipPalette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(tipPalette);
    // Has to be set before OnSize runs, which divides by it to count the visible cells.
    m_nCellSize = 25;
    setCursor(Qt::ArrowCursor);

    m_mapView.setParent(pPanel);
    m_mapView.setObjectName(QString::number(kMapViewControlId));
    m_mapView.setFocusPolicy(Qt::StrongFocus);
    m_mapView.LoadBitmaps(this);
    m_mapView.SetCellSize(m_nCellSize);
    m_mapView.setGeometry(60, 60, 10, 10);
    m_mapView.show();

    m_hScroll = new QScrollBar(Qt::Horizontal, pPanel);
    m_hScroll->setObjectName("1000");
    m_vScroll = new QScrollBar(Qt::Vertical, pPanel);
    m_vScroll->setObjectName("1001");
    for (QScrollBar* pBar : {m_hScroll, m_vScroll})
    {
        pBar->setFocusPolicy(Qt::NoFocus);
        pBar->setGeometry(60, 60, 10, 10);
        pBar->show();
    }
    // Qt emits actionTriggered after it has moved sliderPosition but before value changes. The
    // handler can therefore take the old position from value and the dragged one from the argument
    // passed here.
    connect(m_hScroll, &QAbstractSlider::actionTriggered, this,
            [this](int nAction) { OnHScroll(ScrollCodeOf(nAction), m_hScroll->sliderPosition()); });
    connect(m_vScroll, &QAbstractSlider::actionTriggered, this,
            [this](int nAction) { OnVScroll(ScrollCodeOf(nAction), m_vScroll->sliderPosition()); });

    CreateLabel(m_stPosition = new QLabel, "Pos:", "Active position");
    CreateLabel(m_stDay = new QLabel, "Day:", "Current day");
    CreateCombo(m_cbDay = new CAutoWidthComboBox(false), 1573, "Current day");
    FillDayCombo();
    CreateCombo(m_cbTime = new CAutoWidthComboBox(false), 1440, "Current time");
    FillTimeCombo();
    // Qt emits activated only for a choice made by the user, so refilling the combos or setting
    // their index in code does not run OnDayTimeChange.
    connect(m_cbDay, &QComboBox::activated, this, [this] { OnDayTimeChange(); });
    connect(m_cbTime, &QComboBox::activated, this, [this] { OnDayTimeChange(); });
    CreateLabel(m_stMapInfo = new QLabel, "", "Map info", true);
    // Nothing to undo and no map to copy from until a world is open.
    CreateButtonState(m_btnUndo = new QPushButton, "Undo", 1458, "Undo modification(s) on the map", false);
    CreateButtonState(m_btnCopy = new QPushButton, "Copy", 1459, "Copy active position", false);
    CreateButtonState(m_btnPaste = new QPushButton, "Paste", 1460, "Paste copied position", false);
    CreateLabel(m_stMap = new QLabel, "Map:", "Current map for edit");
    CreateCombo(m_cbMap = new CAutoWidthComboBox(true), 1007, "Current map for edit");
    connect(m_cbMap, &QComboBox::activated, this, [this] { OnMapSelChange(); });
    CreateLabel(m_stLevel = new QLabel, "Level:", "Active level on the map");
    CreateBitmapButton(m_btnLevel1 = new QPushButton, kBitmapLevel1, 1456, "Activate map level 1", true);
    CreateBitmapButton(m_btnLevel2 = new QPushButton, kBitmapLevel2, 1457, "Activate map level 2", true);
    connect(m_btnLevel1, &QPushButton::clicked, this, [this] { OnLevel1(); });
    connect(m_btnLevel2, &QPushButton::clicked, this, [this] { OnLevel2(); });
    connect(m_btnUndo, &QPushButton::clicked, this, [this] { OnUndo(); });
    connect(m_btnCopy, &QPushButton::clicked, this, [this] { OnCopy(); });
    connect(m_btnPaste, &QPushButton::clicked, this, [this] { OnPaste(); });
    CreateLabel(m_stSurface = new QLabel, "Surface:", "Navigate between surface maps");
    CreateBitmapButton(m_btnSurfaceWest = new QPushButton, kBitmapSurfaceWest, 1433,
                       "Surface map to the west");
    CreateBitmapButton(m_btnSurfaceEast = new QPushButton, kBitmapSurfaceEast, 1434,
                       "Surface map to the east");
    CreateBitmapButton(m_btnSurfaceNorth = new QPushButton, kBitmapSurfaceNorth, 1435,
                       "Surface map to the north");
    CreateBitmapButton(m_btnSurfaceSouth = new QPushButton, kBitmapSurfaceSouth, 1436,
                       "Surface map to the south");
    CreateBitmapButton(m_btnSurfaceMaps = new QPushButton, kBitmapSurfaceMaps, 1455, "Surface maps");
    connect(m_btnSurfaceWest, &QPushButton::clicked, this, [this] { OnSurfaceWest(); });
    connect(m_btnSurfaceEast, &QPushButton::clicked, this, [this] { OnSurfaceEast(); });
    connect(m_btnSurfaceNorth, &QPushButton::clicked, this, [this] { OnSurfaceNorth(); });
    connect(m_btnSurfaceSouth, &QPushButton::clicked, this, [this] { OnSurfaceSouth(); });
    connect(m_btnSurfaceMaps, &QPushButton::clicked, this, [this] { OnMapViewSurfaceMap(); });

    CreateCombo(m_cbFamily = new CAutoWidthComboBox(true), 1217, "Object family");
    // Replaces the panel font that CreateCombo has just set, so that the family combo matches the
    // type list below it.
    m_cbFamily->setFont(*m_pFontList);
    m_lstTypes = new QTreeWidget(pPanel);
    m_lstTypes->setObjectName("1319");
    m_lstTypes->setFont(*m_pFontList);
    m_lstTypes->header()->setFont(*m_pFontList);
    m_lstTypes->setRootIsDecorated(false);
    m_lstTypes->setItemsExpandable(false);
    m_lstTypes->setUniformRowHeights(true);
    m_lstTypes->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstTypes->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lstTypes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lstTypes->setFocusPolicy(Qt::ClickFocus);
    m_lstTypes->setFrameShape(QFrame::StyledPanel);
    m_lstTypes->setFrameShadow(QFrame::Sunken);
    m_lstTypes->setHeaderLabels({"name", "size", "used"});
    m_lstTypes->header()->setStretchLastSection(false);
    m_lstTypes->header()->setStretchLastSection(false);
    m_lstTypes->setSortingEnabled(true);
    m_lstTypes->sortByColumn(0, Qt::AscendingOrder);
    // Must follow setSortingEnabled, which makes the header clickable and shows the sort arrow.
    // Switching both off again keeps the list sorted by name, with no way for the user to change
    // that by clicking the header.
    m_lstTypes->header()->setSectionsClickable(false);
    m_lstTypes->header()->setSortIndicatorShown(false);
    // Starting widths only; AutoSizeColumns replaces them whenever OnSize runs.
    for (int i = 0; i < 3; ++i)
        m_lstTypes->setColumnWidth(i, kTypeColumnWidths[i]);
    m_lstTypes->setGeometry(60, 60, 10, 10);
    m_lstTypes->show();
    CreateLabel(m_stPalette = new QLabel, "Palette:", "Palette");
    CreateCombo(m_cbPalette = new CAutoWidthComboBox(true), 1320, "Palette");
    CreateLabel(m_stMask = new QLabel, "Mask:", "Mask for floor/road/wall");
    CreateCombo(m_cbMask = new CAutoWidthComboBox(true), 1322, "Mask for floor/road/wall");
    CreateLabel(m_stDensity = new QLabel, "Density:", "Density for tree groups");
    CreateCombo(m_cbDensity = new CAutoWidthComboBox(false), 1323, "Density for tree groups");
    CreateButton(m_btnEditType = new QPushButton, "Edit type", 1462, "Edit selected type");
    m_preview = new QLabel(pPanel);
    m_preview->setObjectName("1324");
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setAutoFillBackground(true);
    QPalette previewPalette = m_preview->palette();
    previewPalette.setColor(QPalette::Window, QColor(QRgb(m_crPicBack)));
    m_preview->setPalette(previewPalette);
    m_preview->setFrameShape(QFrame::Box);
    m_preview->setGeometry(60, 60, 10, 10);
    m_preview->show();

    // The rows of the active position's contents: every button and palette combo starts disabled.
    struct RowDescription
    {
        CPositionRow* pRow;
        const char* pLabel;
        const char* pTypeTip;
        int nEditId; // 0 none
        const char* pEditTip;
        int nDelId;
        const char* pDelTip;
        int nSelectId;
        const char* pSelectTip;
        int nPaletteId; // 0 none
        const char* pPaletteTip;
    };
    const RowDescription rows[] = {
        {&m_rowFloor, "Floor:", "Floor type", 0, nullptr, 1334, "Delete floor", 1364,
         "Select this floor type", 1419, "Floor palette"},
        {&m_rowRoad, "Road:", "Road type", 0, nullptr, 1335, "Delete road", 1356, "Select this road type",
         1420, "Road palette"},
        {&m_rowBlock, "Block:", "Block type", 1337, "Edit block type", 1338, "Delete block type", 1357,
         "Select this block type", 1421, "Block palette"},
        {&m_rowExtra, "Extra:", "Block extra type", 0, nullptr, 1354, "Delete extra block type", 1358,
         "Select this extra block type", 1422, "Block extra palette"},
    };
    // Creates one row from its description and stores the controls in the CPositionRow. An id of 0
    // means that the edit button or the palette pair is not created, and PlaceRow then relies on
    // the null pointer.
    auto createRow = [this](const RowDescription& desc)
    {
        CPositionRow& row = *desc.pRow;
        CreateLabel(row.pLabel = new CPanelStatic, desc.pLabel, desc.pTypeTip);
        CreateLabel(row.pValue = new CPanelStatic, "-", desc.pTypeTip);
        if (desc.nEditId)
            CreateButtonState(row.pEdit = new CPanelButton, "Edit", desc.nEditId, desc.pEditTip, false);
        CreateButtonState(row.pDel = new CPanelButton, "Del", desc.nDelId, desc.pDelTip, false);
        CreateButtonState(row.pSelect = new CPanelButton, "Select", desc.nSelectId, desc.pSelectTip, false);
        if (desc.nPaletteId)
        {
            CreateLabel(row.pPalLabel = new CPanelStatic, "pal:", desc.pPaletteTip);
            CreateComboState(row.pPalette = new CPanelComboBox(false), desc.nPaletteId, desc.pPaletteTip,
                             false);
        }
    };
    for (const RowDescription& desc : rows)
        createRow(desc);
    const char* const shortNames[] = {"N", "E", "S", "W"};
    const char* const longNames[] = {"North", "East", "South", "West"};
    for (int i = 0; i < 4; ++i)
    {
        // These byte arrays own the texts that the description only points to, so they have to
        // live until createRow returns. After that they may go, because the labels, buttons and
        // tooltips hold their own QString copies.
        const QByteArray label = QString::asprintf("Wall %s:", shortNames[i]).toLatin1();
        const QByteArray typeTip = QString::asprintf("%s wall type", longNames[i]).toLatin1();
        const QByteArray editTip = QString::asprintf("Edit %s wall type", longNames[i]).toLatin1();
        const QByteArray delTip = QString::asprintf("Delete %s wall type", longNames[i]).toLatin1();
        // The ids run on from the north wall in the order N, E, S, W, which is also the index into
        // m_rowWall. The west wall, i = 3, gets 1346 for edit, 1350 for delete, 1362 for select
        // and 1426 for its palette.
        createRow({&m_rowWall[i], label.constData(), typeTip.constData(), 1343 + i, editTip.constData(),
                   1347 + i, delTip.constData(), 1359 + i, "Select this wall type", 1423 + i,
                   "Wall palette"});
    }
    // The palette id 0 leaves out the palette label and combo for monsters.
    createRow({&m_rowMonster, "Monster:", "Monster", 1351, "Edit monster", 1473, "Delete monster", 1363,
               "Select this monster type", 0, nullptr});

    m_gameView = new CGameHostWnd(pPanel);
    m_gameView->setObjectName(QString::number(kStaticId));
    m_gameView->setGeometry(60, 60, kTestViewWidth, kTestViewHeight);
    m_gameView->show();
    CreateBitmapButton(m_btnForward = new QPushButton, kBitmapForward, 1441, "move forward");
    CreateBitmapButton(m_btnBack = new QPushButton, kBitmapBack, 1442, "move back");
    CreateBitmapButton(m_btnTurnLeft = new QPushButton, kBitmapTurnLeft, 1443, "turn left");
    CreateBitmapButton(m_btnTurnRight = new QPushButton, kBitmapTurnRight, 1444, "turn right");
    CreateBitmapButton(m_btnStrafeLeft = new QPushButton, kBitmapStrafeLeft, 1445, "strafe lefT");
    CreateBitmapButton(m_btnStrafeRight = new QPushButton, kBitmapStrafeRight, 1446, "strafe right");
    CreateBitmapButton(m_btnHit = new QPushButton, kBitmapHit, 1509, "hit");
    CreateBitmapButton(m_btnSpell = new QPushButton, kBitmapSpell, 1510, "spell");
    const std::pair<QPushButton*, uint16_t> testKeys[] = {
        {m_btnForward, 1000},    {m_btnBack, 1002},        {m_btnTurnLeft, 1004}, {m_btnTurnRight, 1006},
        {m_btnStrafeLeft, 3004}, {m_btnStrafeRight, 3005}, {m_btnHit, 3000},      {m_btnSpell, 3001},
    };
    // The init capture copies the key into the lambda. It is needed because a C++17 lambda cannot
    // capture a structured binding by name, and the copy also outlives the loop.
    for (const auto& [pButton, nKey] : testKeys)
        connect(pButton, &QPushButton::clicked, this, [this, nKey = nKey] { SendTestKey(nKey); });
    ConnectMapEditControls();

    m_gameView->AttachGame(m_pGame.get(), false);

    pPanel->installEventFilter(this);
    // A filter on the application sees the events of all its objects, so eventFilter has to tell
    // them apart by the object it is given. Events of the panel itself can arrive there twice,
    // first through the application and then through the panel.
    qApp->installEventFilter(this);
    // Called directly so that the controls leave their placeholder positions without waiting for a
    // resize.
    OnSize(pPanel->width(), pPanel->height());

    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kTimerPeriodMs);
    connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(0); });
    m_pTimer->start();

    // No world yet: only what can act without one is on, as after every close.
    UpdateMapInfo();
    RefreshAfterWorldChange();
    UpdateMenuItems();
    m_history.Load(m_pGame.get());
    // Runs only when the history has an entry, and as the last step, so that loading meets a
    // finished panel whose controls are already in the state for no world.
    if (m_history.GetCount() > 0)
        OnFileLoad();
}

// Lays out the panel for a client area of cx by cy, in two variants that switch above a width of
// 1024. For 1280 x 720 the map gets 660 / 25 = 26 columns and 500 / 25 = 20 rows, so W is 650, H
// is 500 and R is 658. The type list then starts at X1 = 690 and the palette column at X3 = 930.
void CMainFrame::OnSize(int cx, int cy)
{
    // A resize may come before CreatePanel has made the controls; there is nothing to place then.
    if (!m_hScroll)
        return;
    const bool bWide = cx > 1024;
    const int nColumns = std::max(0, (bWide ? cx - 620 : cx - 490) / m_nCellSize);
    // The 220 pixels kept free hold the row above the map, the horizontal bar and the nine
    // position rows. The last of these ends at H + 218, so it stays inside the panel.
    const int nRows = std::max(0, (cy - 220) / m_nCellSize);
    const int W = nColumns * 25;
    const int H = nRows * 25;
    m_mapView.setGeometry(8, 30, W + 1, H + 1);
    m_mapView.SetVisibleCells(nColumns, nRows);
    // Both limits must be exceeded: a panel of exactly 1280 x 1024 still gets 3.
    g_nSurfaceBorder = cx > 1280 && cy > 1024 ? 5 : 3;

    // X1 to X2 is the type list's column, X3 to X4 the palette, mask and density controls, and X5
    // the right edge of the preview. Below the list, X1 is also the left edge of the day, edit and
    // movement controls.
    const int X1 = bWide ? cx - 590 : cx - 465;
    const int X2 = bWide ? cx - 360 : cx - 240;
    const int X3 = bWide ? cx - 350 : cx - 235;
    const int X4 = bWide ? cx - 175 : cx - 25;
    const int X5 = cx - 5;
    const int R = 8 + W;

    // The row above the map. Combo boxes get their closed height; their lists drop as far as needed.
    Place(m_stMap, 8, 7, 33, 27);
    // The map combo takes what the fixed-width controls to its right leave over. With 26 columns
    // it spans 40 to 408; with 11 or fewer its right edge falls before 40 and Place gives it no
    // width.
    Place(m_cbMap, 40, 7, R - 250, 27);
    Place(m_stSurface, R - 240, 7, R - 200, 27);
    const int surfaceLefts[] = {R - 194, R - 172, R - 150, R - 128};
    QPushButton* const surfaceButtons[] = {m_btnSurfaceWest, m_btnSurfaceEast, m_btnSurfaceNorth,
                                           m_btnSurfaceSouth};
    for (int i = 0; i < 4; ++i)
        Place(surfaceButtons[i], surfaceLefts[i], 7, surfaceLefts[i] + 20, 27);
    Place(m_btnSurfaceMaps, R - 106, 7, R - 86, 27);
    Place(m_stLevel, R - 76, 7, R - 44, 27);
    Place(m_btnLevel1, R - 42, 7, R - 22, 27);
    Place(m_btnLevel2, R - 20, 7, R, 27);

    Place(m_vScroll, R + 1, 30, R + 15, 30 + H);
    Place(m_hScroll, 8, 30 + H + 1, R, 30 + H + 15);

    const CPositionRow* const rows[] = {&m_rowFloor,   &m_rowRoad,    &m_rowBlock,
                                        &m_rowExtra,   &m_rowWall[0], &m_rowWall[1],
                                        &m_rowWall[2], &m_rowWall[3], &m_rowMonster};
    // Rows are 16 high at steps of 19, which leaves 3 pixels between them. The order of the array
    // is the order on screen, so a new row needs an entry here, a larger count and more free
    // height below the map.
    for (int i = 0; i < 9; ++i)
        PlaceRow(*rows[i], 30 + H + 20 + 19 * i, R, rows[i] == &m_rowMonster);

    Place(m_cbFamily, X1, 7, X2, 29);
    // The list and the preview stop just above cy - 335, where the strip with the test view and
    // its buttons begins.
    Place(m_lstTypes, X1, 32, X2, cy - 336);
    AutoSizeColumns(m_lstTypes);
    Place(m_stPalette, X3, 12, X3 + 40, 32);
    Place(m_cbPalette, X3 + 40, 12, X4, 32);
    Place(m_stMask, X3, 34, X3 + 40, 54);
    Place(m_cbMask, X3 + 40, 34, X4, 54);
    Place(m_stDensity, X3, 56, X3 + 40, 76);
    Place(m_cbDensity, X3 + 40, 56, X4 - 70, 76);
    Place(m_btnEditType, X4 - 60, 56, X4, 76);
    Place(m_preview, X3, 81, X5, cy - 337);

    Place(m_stPosition, X1, cy - 335, X1 + 70, cy - 315);
    Place(m_stDay, X1, cy - 310, X1 + 25, cy - 290);
    Place(m_cbDay, X1 + 27, cy - 310, X1 + 75, cy - 290);
    Place(m_cbTime, X1, cy - 285, X1 + 75, cy - 265);
    Place(m_stMapInfo, X1, cy - 255, X1 + 70, cy - 193);
    Place(m_btnUndo, X1 + 10, cy - 192, X1 + 60, cy - 172);
    Place(m_btnCopy, X1 + 10, cy - 162, X1 + 60, cy - 142);
    Place(m_btnPaste, X1 + 10, cy - 142, X1 + 60, cy - 122);
    Place(m_btnHit, X1 + 13, cy - 110, X1 + 37, cy - 86);
    Place(m_btnSpell, X1 + 39, cy - 110, X1 + 63, cy - 86);
    QPushButton* const padTop[] = {m_btnTurnLeft, m_btnForward, m_btnTurnRight};
    QPushButton* const padBottom[] = {m_btnStrafeLeft, m_btnBack, m_btnStrafeRight};
    // Three buttons of 24 at steps of 26 take up 76 pixels from X1, which has to stay within the
    // offset d of the test view below.
    for (int i = 0; i < 3; ++i)
    {
        Place(padTop[i], X1 + 26 * i, cy - 80, X1 + 26 * i + 24, cy - 56);
        Place(padBottom[i], X1 + 26 * i, cy - 52, X1 + 26 * i + 24, cy - 28);
    }
    // In the narrow layout X5 - X1 is 460, so d is 80; in the wide one it is 585, and the 205
    // pixels left over are cut to 100. Both leave room for the 76-pixel movement pad to the left
    // of the test view.
    const int d = std::min(X5 - X1 - kTestViewWidth, 100);
    m_gameView->setGeometry(X1 + d, cy - 335, kTestViewWidth, kTestViewHeight);

    // On a wide panel more cells fit than the map has, for example 52 columns at a width of 1920;
    // the maximum then stays at 0 instead of going negative. The page step is the visible cell
    // count, which NewScrollPosition receives as its page.
    m_hScroll->setRange(0, std::max(0, kMapSize - nColumns));
    m_hScroll->setPageStep(nColumns);
    m_vScroll->setRange(0, std::max(0, kMapSize - nRows));
    m_vScroll->setPageStep(nRows);
    update();
}

void CMainFrame::OnHScroll(int nCode, int nThumbPos)
{
    // Still the position before the action, because the slider's new position has not reached
    // value yet.
    const int p = m_hScroll->value();
    const int nNew = NewScrollPosition(nCode, p, m_hScroll->pageStep(), nThumbPos);
    // A line step shifts the map view's own column by the change, which is 0 at either end, while
    // every other code sets the column to the bar's new position. Going from 4 to 5 adds 1;
    // dragging to 7 stores 7.
    if (nCode == kScrollLineUp || nCode == kScrollLineDown)
        m_mapView.m_nScrollColumn += nNew - p;
    else
        m_mapView.m_nScrollColumn = nNew;
    m_hScroll->setValue(nNew);
    m_mapView.update();
}

// The same scheme as OnHScroll, for rows: the page is the number of visible rows, and with 20 of
// them the bar stops at 15.
void CMainFrame::OnVScroll(int nCode, int nThumbPos)
{
    const int p = m_vScroll->value();
    const int nNew = NewScrollPosition(nCode, p, m_vScroll->pageStep(), nThumbPos);
    if (nCode == kScrollLineUp || nCode == kScrollLineDown)
        m_mapView.m_nScrollRow += nNew - p;
    else
        m_mapView.m_nScrollRow = nNew;
    // Also brings the slider's position to the computed value, so that Qt has nothing left to
    // change when it applies the action after this handler.
    m_vScroll->setValue(nNew);
    m_mapView.update();
}

// Moves only the bars. Setting a value in code does not emit actionTriggered, so neither scroll
// handler runs and the map view's column and row are not changed here. Qt limits both values to
// the ranges OnSize has set, so those must be up to date first.
void CMainFrame::SetScrollPositions(int nColumn, int nRow)
{
    m_hScroll->setValue(nColumn);
    m_vScroll->setValue(nRow);
}

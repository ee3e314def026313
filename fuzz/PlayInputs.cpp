/*
 * Turns what a player would do, such as pressing a button or touching the creature ahead, into
 * points on the game's surface and Qt events sent to its window. One half finds points: from forms
 * and widgets for the interface, and for the world from the view descriptor together with the
 * polygons the renderer kept from its last frame. That frame must therefore show the party where
 * it now stands, or the point belongs to an older picture. The other half looks the window up
 * afresh for each mouse call and delivers events synchronously, so their handlers have run by the
 * time a call returns.
 */
#include "fuzz/PlayInputs.h"

#include "editor/GameHostWnd.h"
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/render/ViewRecords.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/GameWidget.h"
#include "engine/ui/ItemGrid.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/ListBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace play_inputs
{
namespace
{

// The sprite code of a wall block: its faces are the walls, not a thing placed in the cell.
constexpr int kSpriteWall = 2;
// World units before and behind the cell ahead in which its pictures may stand: a chest on its near face
// stands out into the party's cell, a creature steps over its edge.
constexpr int32_t kDepthMargin = 512;

// The window's point of a surface point: the window shows the surface from its top-left corner, one
// pixel a pixel, and takes a press at the pixel it falls in.
QPointF WindowPoint(QPoint point)
{
    // Pixel 12 covers 12.0 up to 13.0, so its middle, 12.5, has half a pixel to spare on either
    // side.
    return QPointF(point.x() + 0.5, point.y() + 0.5);
}

// The argument buttons is the state after the event: left held for a press or a move, none for a
// release. True means that the event was delivered, not that the game acted on it.
bool SendMouse(CGameHostWnd* pWindow, QEvent::Type type, QPoint point, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    if (!pWindow || !pWindow->rect().contains(point))
        return false;
    const QPointF local = WindowPoint(point);
    QMouseEvent event(type, local, pWindow->mapToGlobal(local), button, buttons, Qt::NoModifier);
    // The handler may destroy the window, so pWindow must not be used after this call.
    QApplication::sendEvent(pWindow, &event);
    return true;
}

// The least and the most of the values added; empty while none is.
struct Extent
{
    // The inverted start lets the first Add replace both ends without a special case: adding 5 to
    // 9 gives exactly 5 to 9.
    int32_t nLeast = INT32_MAX;
    int32_t nMost = INT32_MIN;

    bool IsEmpty() const { return nLeast > nMost; }
    void Add(int32_t nFrom, int32_t nTo)
    {
        nLeast = std::min(nLeast, nFrom);
        nMost = std::max(nMost, nTo);
    }
};

// Zero marks an empty slot. Letting it in would make polygons whose first picture is 0 match in
// DrawnBox. Duplicates do no harm, as the list is only searched.
void AddPictures(std::vector<uint16_t>& pictures, const uint16_t* pFirst, int nCount)
{
    for (int i = 0; i < nCount; ++i)
    {
        if (pFirst[i] != 0)
            pictures.push_back(pFirst[i]);
    }
}

void AddItemList(std::vector<uint16_t>& pictures, const CViewDescriptor& view, uint16_t nList)
{
    if (nList != 0 && view.m_pItemLists)
        AddPictures(pictures, view.m_pItemLists[nList].m_pictures, CViewItemList::kItemCount);
}

void AddSprite(std::vector<uint16_t>& pictures, const CViewDescriptor& view, uint16_t nSprite)
{
    if (nSprite == 0 || !view.m_pSprites)
        return;
    const CViewSprite& sprite = view.m_pSprites[nSprite];
    // Only the low byte is compared, so a kind of 0x0102 still counts as a wall block.
    if ((sprite.m_nKind & 0xFF) != kSpriteWall)
        AddPictures(pictures, sprite.m_pictures, CViewSprite::kLayerCount);
}

// The decorations, and the goods on a shelf, of one side of a cell's wall record.
void AddWallSide(std::vector<uint16_t>& pictures, const CViewDescriptor& view, uint16_t nWallSprites,
                 int nSide)
{
    if (nWallSprites == 0 || !view.m_pWallSprites)
        return;
    const CViewWallSprites& walls = view.m_pWallSprites[nWallSprites];
    AddPictures(pictures, &walls.m_pictures[nSide], 1);
    AddPictures(pictures, &walls.m_pictures2[nSide], 1);
    AddItemList(pictures, view, walls.m_items[nSide]);
}

// The pictures the view draws the thing with: in the cell ahead, and for a map object also on the side of
// the party's own cell that faces it.
std::vector<uint16_t> PicturesAhead(const CViewDescriptor& view, int nAhead, int nOwn, int nDir, Ahead thing)
{
    // Both cell indexes are used unchecked, so the caller must have kept them inside the window.
    // An empty result means that there is nothing of this sort to look for.
    std::vector<uint16_t> pictures;
    const CViewCell& cell = view.m_pCells[nAhead];
    switch (thing)
    {
    case Ahead::Creature:
        for (const uint16_t nState : cell.m_creatures)
        {
            if (nState != 0 && view.m_pCreatureStates)
                AddPictures(pictures, &view.m_pCreatureStates[nState].m_nPicture, 1);
        }
        break;
    case Ahead::Pile:
        AddItemList(pictures, view, cell.m_nItemList);
        break;
    case Ahead::MapObject:
        AddSprite(pictures, view, cell.m_nSprite);
        if (view.m_pHighCells)
            AddSprite(pictures, view, view.m_pHighCells[nAhead].m_nSprite);
        for (int nSide = 0; nSide < CViewWallSprites::kSideCount; ++nSide)
            AddWallSide(pictures, view, cell.m_nWallSprites, nSide);
        // The facing direction serves directly as the side index, so directions and wall sides
        // must keep the same numbering.
        AddWallSide(pictures, view, view.m_pCells[nOwn].m_nWallSprites, nDir);
        AddPictures(pictures, &cell.m_nFreePicture, 1);
        break;
    }
    return pictures;
}

// Where the cell at the offset from the camera's cell lies before the camera: its depths and the columns
// of the view (28.4) that its corners project to.
struct CellSpan
{
    Extent depth;
    Extent columns;
};

// Takes the four corners of the cell, so the offset (1, 0) visits (1, 0), (1, 1), (2, 0) and (2,
// 1). The height passed on is 0 because only the projected column is read.
CellSpan SpanOfCell(const CRenderer& renderer, int dx, int dy)
{
    CellSpan span;
    for (const int gx : {dx, dx + 1})
    {
        for (const int gy : {dy, dy + 1})
        {
            int32_t corner[2];
            renderer.TransformCorner(gx, gy, corner);
            CScreenVertex point;
            // A corner beside or behind the camera has no usable projection, so its depth is
            // raised to the near limit here. The depth extent below keeps the unclamped value.
            renderer.ProjectPoint(CCameraVertex{corner[0], 0, std::max(corner[1], renderer.m_nNearLimit)},
                                  &point);
            span.depth.Add(corner[1], corner[1]);
            span.columns.Add(point.x, point.x);
        }
    }
    return span;
}

// The on-screen box of what the pictures show, in pixels of the view, with exclusive ends.
struct ViewBox
{
    Extent x;
    Extent y;
};

// The box of the polygons of the last frame that show one of the pictures, were drawn, and lie in the
// span.
ViewBox DrawnBox(const CRenderer& renderer, const std::vector<uint16_t>& pictures, const CellSpan& span)
{
    ViewBox found;
    // The clamp keeps the loop inside the renderer's arrays whatever the count holds.
    const int nCount = std::clamp(renderer.m_nPolygonCount, 0, CRenderer::kMaxPolygons);
    for (int i = 0; i < nCount; ++i)
    {
        const CPolygonKey& key = renderer.m_keys[i];
        // Depth ranges need only overlap. For a cell from 1000 to 2000 the margin accepts 488 to
        // 2512: a polygon from 2400 to 2600 stays, one starting at 2513 is dropped.
        if (key.polygon >= nCount || key.maxDepth < span.depth.nLeast - kDepthMargin ||
            key.minDepth > span.depth.nMost + kDepthMargin)
            continue;
        const CPolygonRecord& polygon = renderer.m_polygons[key.polygon];
        if (!(polygon.flags & kPolygonDrawn) ||
            std::find(pictures.begin(), pictures.end(), polygon.pictures[0]) == pictures.end())
            continue;
        CPolygonBox box;
        renderer.GetPolygonBox(&box, polygon);
        // The middle in sixteenths of a pixel, to match the 28.4 columns: (x0 + x1) / 2 * 16. A
        // box from 100 to 120 gives 1760, which is pixel 110. This test leaves out the same
        // picture standing in a cell further left or right.
        const int32_t nMiddle16 = (box.x0 + box.x1) * 8;
        if (nMiddle16 < span.columns.nLeast || nMiddle16 > span.columns.nMost)
            continue;
        found.x.Add(box.x0, box.x1);
        found.y.Add(box.y0, box.y1);
    }
    return found;
}

int FloorLine(const CViewDescriptor& view)
{
    // In surface coordinates. Multiplying before dividing matters, since a percentage below 100
    // divided first would give 0.
    return view.m_nViewY + view.m_nViewHeight * kFloorPressPercent / 100;
}

} // namespace

CGameHostWnd* GameWindow(const CMainFrame& frame)
{
    const CGame* pGame = frame.m_pGame.get();
    CSurface* pSurface = pGame ? pGame->m_pSurface : nullptr;
    auto* pWindow = pSurface ? dynamic_cast<CGameHostWnd*>(pSurface->GetDisplayTarget()) : nullptr;
    // A display target of another class, or a window that is not attached, counts as no window,
    // and the senders then return false.
    return pWindow && pWindow->IsAttached() ? pWindow : nullptr;
}

bool PressAt(const CMainFrame& frame, QPoint point)
{
    return SendMouse(GameWindow(frame), QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
}

bool MoveTo(const CMainFrame& frame, QPoint point)
{
    // No button changed, but the left one is held, which makes this a drag; it belongs between
    // PressAt and ReleaseAt.
    return SendMouse(GameWindow(frame), QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton);
}

bool ReleaseAt(const CMainFrame& frame, QPoint point)
{
    return SendMouse(GameWindow(frame), QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
}

bool Click(const CMainFrame& frame, QPoint point)
{
    // The press may close the window. QPointer then turns null and the release is skipped, yet the
    // result stays true because the press arrived.
    QPointer<CGameHostWnd> pWindow = GameWindow(frame);
    if (!SendMouse(pWindow, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton))
        return false;
    if (pWindow)
        SendMouse(pWindow, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
    return true;
}

void PressKey(QWidget* pWidget, int nKey, Qt::KeyboardModifiers modifiers)
{
    // The event carries no text, so a widget that inserts typed characters from it gets none. No
    // release follows.
    QKeyEvent event(QEvent::KeyPress, nKey, modifiers);
    QApplication::sendEvent(pWidget, &event);
}

bool PressButton(const QWidget& window, int nControlId)
{
    // Buttons are found by object name, which must be the control's number in decimal. Several may
    // share it, so the search goes on past hidden or disabled ones.
    for (QAbstractButton* pButton : window.findChildren<QAbstractButton*>(QString::number(nControlId)))
    {
        if (pButton->isVisibleTo(&window) && pButton->isEnabled())
        {
            pButton->click();
            // Returns at once, because the click's handlers may have deleted buttons still in the
            // list.
            return true;
        }
    }
    return false;
}

// Lists forms from bottom to top, each followed by its chain of modal forms. A main game screen S
// with modal M and popup P gives S, M, P, and TopForm relies on that order to pick P.
std::vector<CGameForm*> ShownForms(const CGame& game)
{
    std::vector<CGameForm*> forms;
    const auto addWithChildren = [&forms](CGameForm* pForm)
    {
        for (; pForm; pForm = pForm->m_pModal)
            forms.push_back(pForm);
    };
    addWithChildren(game.m_pCurrentScreen);
    if (const CMainGameScreen* pPlay = game.GetMainGameScreen();
        pPlay && game.m_pCurrentScreen == pPlay && pPlay->m_popupForm)
        addWithChildren(pPlay->m_popupForm);
    return forms;
}

CGameForm* TopForm(const CGame& game)
{
    const std::vector<CGameForm*> forms = ShownForms(game);
    return forms.empty() ? nullptr : forms.back();
}

uint32_t CommandOf(const CGameWidget& widget)
{
    if (const auto* pButton = dynamic_cast<const CGameButton*>(&widget))
        return pButton->m_nCommand;
    if (const auto* pText = dynamic_cast<const CGameTextButton*>(&widget))
        return pText->m_nCommand;
    if (const auto* pBullet = dynamic_cast<const CGameBulletItem*>(&widget))
        return pBullet->m_nCommand;
    // A widget of none of these classes answers to its id, so FindCommand can find it by that
    // number too.
    return widget.m_nId;
}

CGameWidget* FindCommand(const CGameForm& form, uint32_t nCommand)
{
    // Runs backwards, so of several matching widgets the last in the form wins.
    for (int i = form.m_controls.GetCount() - 1; i >= 0; --i)
    {
        CGameWidget* pWidget = form.m_controls.GetAt(i);
        if (pWidget && pWidget->IsVisible() && pWidget->IsEnabled() && CommandOf(*pWidget) == nCommand)
            return pWidget;
    }
    return nullptr;
}

QPoint CentreOf(const CGameWidget& widget)
{
    return QPoint(widget.m_nX + widget.m_nWidth / 2, widget.m_nY + widget.m_nHeight / 2);
}

std::optional<QPoint> RowCentre(const CGameListBox& list, int nRow)
{
    const int nOnPage = nRow - list.m_nFirstShown;
    // The row must fit whole: with height 50 and rows of 12, four rows fit (48) and the fifth,
    // ending at 60, gives no point.
    if (nRow < 0 || nRow >= list.m_items.GetCount() || nOnPage < 0 || list.m_nRowHeight <= 0 ||
        (nOnPage + 1) * list.m_nRowHeight > list.m_nHeight)
        return std::nullopt;
    return QPoint(list.m_nX + list.m_nWidth / 2,
                  list.m_nY + nOnPage * list.m_nRowHeight + list.m_nRowHeight / 2);
}

std::optional<QPoint> CellCentre(const CGameItemGrid& grid, int nCell)
{
    const int nOnPage = nCell - grid.m_nFirstShown;
    if (nCell < 0 || nCell >= grid.m_cells.GetCount() || nOnPage < 0 || nOnPage >= grid.CellsPerPage())
        return std::nullopt;
    // Cells repeat at a pitch of cell plus frame. With 3 columns and cell 6 shown first, cell 10
    // is the fifth on the page (index 4): column 1, row 1.
    const int x =
        grid.m_nCellOriginX + (nOnPage % grid.m_nColumns) * (grid.m_nCellWidth + grid.m_nFrameWidth);
    const int y =
        grid.m_nCellOriginY + (nOnPage / grid.m_nColumns) * (grid.m_nCellHeight + grid.m_nFrameHeight);
    return QPoint(x + grid.m_nCellWidth / 2, y + grid.m_nCellHeight / 2);
}

std::optional<QPoint> WhereDrawnAhead(const CMainGameScreen& screen, Ahead thing)
{
    const CRenderer* pRenderer = screen.GetRenderer();
    const CViewDescriptor& view = screen.m_view;
    // The polygons must come from this screen's view, or they would be matched against another
    // view's cells.
    if (!pRenderer || pRenderer->m_pView != &view || !view.m_pCells)
        return std::nullopt;
    const int nDir = screen.GetFacingIndex();
    const int x = screen.m_playerX + screen.m_dirX[nDir];
    const int y = screen.m_playerY + screen.m_dirY[nDir];
    if (x < 0 || y < 0 || x >= view.m_nWindowWidth || y >= view.m_nWindowHeight)
        return std::nullopt;
    const int nOwn = screen.m_playerX + screen.m_playerY * view.m_nWindowWidth;
    const std::vector<uint16_t> pictures =
        PicturesAhead(view, x + y * view.m_nWindowWidth, nOwn, nDir, thing);
    if (pictures.empty())
        return std::nullopt;
    // Offsets are taken from the renderer's own camera cell, the one its transform works from.
    const CellSpan span =
        SpanOfCell(*pRenderer, x - pRenderer->m_nCameraCellX, y - pRenderer->m_nCameraCellY);
    const ViewBox box = DrawnBox(*pRenderer, pictures, span);
    // DrawnBox fills both axes together, so testing x is enough.
    if (box.x.IsEmpty())
        return std::nullopt;
    // The part of the box inside the view (its ends are exclusive), above the floor line where it reaches
    // over it.
    const int nLeft = std::max(box.x.nLeast, 0);
    const int nRight = std::min(box.x.nMost, view.m_nViewWidth) - 1;
    const int nTop = std::max(box.y.nLeast, 0);
    const int nLowest = std::min(box.y.nMost, view.m_nViewHeight) - 1;
    if (nLeft > nRight || nTop > nLowest)
        return std::nullopt;
    // With the floor line at view row 100, a box over rows 60 to 130 is cut at 99 and pressed at
    // row 79. If the box starts at row 110, wholly below the line, its top row is used as the
    // nearest to it.
    const int nBottom = std::min(nLowest, FloorLine(view) - view.m_nViewY - 1);
    const int nMiddleY = nTop <= nBottom ? (nTop + nBottom) / 2 : nTop;
    return QPoint(view.m_nViewX + (nLeft + nRight) / 2, view.m_nViewY + nMiddleY);
}

QPoint UnderParty(const CMainGameScreen& screen)
{
    const CViewDescriptor& view = screen.m_view;
    // Halfway between the floor line and the view's lower end: a line at 160 and an end at 210
    // give 185.
    return QPoint(view.m_nViewX + view.m_nViewWidth / 2,
                  (FloorLine(view) + view.m_nViewY + view.m_nViewHeight) / 2);
}

} // namespace play_inputs

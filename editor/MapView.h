#pragma once
#include "editor/MapViewPictures.h"

#include <QColor>
#include <QWidget>

class CMainFrame;
class CMainGameScreen;
class CMapArea;
class CMapCell;
class CMapCellHigh;
class QPainter;

// Number of the five auto-tiling tables and of the neighbour masks each is indexed by.
constexpr int kMapViewTileTables = 5;
constexpr int kNeighbourMasks = 256;

// Control id of the map view.
constexpr int kMapViewControlId = 1002;

// The main window's view of the active map: a grid of 25-pixel cells, each drawn from the main game
// screen's 35 x 35 window with one 24 x 24 symbol per thing in the cell. Its input handlers are in
// MapViewInput.cpp.
class CMapView : public QWidget
{
    Q_OBJECT

public:
    enum TileTable
    {
        kRoadTiles,
        kLandTiles,
        kFloorTiles,
        kAnimatedTiles,
        kAnimatedOnAnimatedTiles
    };

    explicit CMapView(QWidget* parent = nullptr);

    // Loads every picture, fills the tile and creature-marker tables, takes the owner's background colour
    // and scrolls to the top-left corner.
    void LoadBitmaps(CMainFrame* pOwner);
    void SetCellSize(int nCellSize) { m_nCellSize = nCellSize; }
    // Set by the main window's layout.
    void SetVisibleCells(int nColumns, int nRows);

    // Marks view cells for repainting: the square of the radius around (column, row).
    void InvalidateCells(int nColumn, int nRow, int nRadius);
    // A map position; -1 stands for the active position's coordinate.
    void InvalidatePosition(int x, int y, int nRadius);
    // A window position of the main game screen; -1, -1 the test party's.
    void InvalidatePartyPosition(int x, int y, int nRadius);
    void InvalidateTwoPositions(int x1, int y1, int x2, int y2);

    // Draws the picture at (x, y), leaving the destination where the picture has the transparent colour.
    static void DrawTransparent(QPainter& dc, const QImage& picture, int x, int y, QRgb transparent);
    void DrawActiveMarker(QPainter& dc, const QRect& cell);
    void DrawPartyMarker(QPainter& dc, const QRect& cell);

    // The picture of a resource number; null for a number the view does not use.
    const QImage* GetPicture(int nResource) const { return m_pictures.Find(nResource); }
    // The tile picture of a table for a neighbour mask; null for the masks that cannot occur.
    const QImage* GetTile(int nTable, int nMask) const;
    // The window position that a view cell shows.
    void ViewCellToWindow(int nColumn, int nRow, int& x, int& y) const;

    // Input (MapViewInput.cpp). The point is in view pixels; the key is a Qt key code.
    void OnLButtonDown(bool bShift, const QPoint& point);
    void OnLButtonDblClk(bool bShift, const QPoint& point);
    void OnKeyDown(int nKey, bool bShift);
    void PlaceAtActive();
    void ClearActive(int nShift);

    int m_nCellSize = 25;
    int m_nScrollColumn = 0; // first window column shown (before the surface offset)
    int m_nScrollRow = 0;
    int m_nVisibleColumns = 0;
    int m_nVisibleRows = 0;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    // Tab belongs to the view: it cycles the wall side instead of moving the focus.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void OnPaint(QPainter& dc, const QRegion& region);
    void PaintCell(QPainter& dc, CMainGameScreen* pScreen, int x, int y, const QRect& cell, bool bHigh,
                   const CMapCell* pActiveCell);
    void DrawBlock(QPainter& dc, CMainGameScreen* pScreen, const CMapCell* pCell, int x, int y,
                   const QPoint& origin, bool bHigh);
    void DrawWallSides(QPainter& dc, const CMapCell* pCell, const QPoint& origin, bool bHigh);
    void DrawCreatures(QPainter& dc, CMainGameScreen* pScreen, const CMapCell* pCell, int x, int y,
                       const QPoint& origin, bool bHigh);
    void DrawHighCell(QPainter& dc, CMainGameScreen* pScreen, int x, int y, const QPoint& origin);
    void DrawWallObjectMarker(QPainter& dc, CMainGameScreen* pScreen, int x, int y, int nObjectId,
                              const QPoint& origin, bool bHigh);
    void DrawNumber(QPainter& dc, int nResource, const QPoint& origin);
    // Clicks share this: chooses the active position and, with Shift on a wall, its side.
    void Click(bool bShift, const QPoint& point);
    void RereadActiveCells();
    int SurfaceBorder() const;

    CMainFrame* m_pOwner = nullptr;
    CMapViewPictures m_pictures;
    QRgb m_transparent = qRgb(255, 255, 255);
    QColor m_background;
    QColor m_grid = QColor(50, 50, 50);
    const QImage* m_tiles[kMapViewTileTables][kNeighbourMasks] = {};
    // Picture numbers by the categories of the first and second creature slot and the grey flag.
    int m_creatureMarkers[4][4][2] = {};
};

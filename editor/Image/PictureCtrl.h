#pragma once
#include "engine/imaging/VqImage.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class CDib;
class CGame;
class CPalette;
class CPicture;
class QDialog;

// The picture preview of the editor dialogs: a picture of the catalogue by id, a decoded image or
// nothing (a default picture), drawn once into a 24-bit bitmap and painted centred on the editor's
// picture background with up to two overlays (white transparent), up to two guide lines and a frame.
class CPictureCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit CPictureCtrl(QWidget* pParent = nullptr);
    ~CPictureCtrl() override;

    // Called by the owner once the control is placed; clears m_bTransposed.
    void UpdateRects();
    // A null picture clears it and shows the default picture; removes both overlays.
    void SetPicture(const imaging::Image<imaging::Rgb32Pixel>* pImage);
    // The catalogue's picture through the palette (null for its own colours); a null or unknown id clears.
    void SetPictureByName(const char* pId, const char* pPaletteId);
    // A picture read from stored data, recoloured in place by the palette when given. A palette whose colour
    // count does not fit the picture is left out.
    void SetPictureWithPalette(imaging::vq::VQImage* pVq, imaging::IndexedImage* pIndexed,
                               const CPalette* pPalette);
    // A VQ picture record, without palette.
    void ShowPictureRecord(const CPicture* pPicture);

    // Overlay slot 0 or 1; slot 0 is drawn a second time mirrored when symmetric. Positions are relative to
    // the picture's top-left corner.
    void SetOverlay(const imaging::Image<imaging::Rgb32Pixel>* pImage, bool bSymmetric, int nSlot);
    void SetOverlayByName(const char* pId, const char* pPaletteId, int x, int y, bool bSymmetric, int nSlot);
    void SetOverlayWithPalette(imaging::vq::VQImage* pVq, imaging::IndexedImage* pIndexed,
                               const CPalette* pPalette, bool bSymmetric, int nSlot);
    // Overview mode, for the world map: a click on the picture selects its 21 x 21 cell, which the highlight
    // (overlay slot 0, kept by SetPicture) marks, and reports the cell 1-based to selectCell; a double click
    // then ends the owner with kGotoResult.
    void SetOverviewMode(QDialog* pOwner, std::function<void(int nColumn, int nRow)> selectCell);
    // Places the highlight on the cell (0-based).
    void SetOverviewCell(int nColumn, int nRow);

    static constexpr int kOverviewCell = 21;
    static constexpr int kGotoResult = 1414;

    // The red guide line, from the top or the bottom of the picture, and the blue one from the bottom.
    // Neither redraws.
    void SetGuideLine(int nOffset, bool bFromTop);
    void SetSecondGuideLine(int nOffset);

    bool HasPicture() const { return m_pPicture != nullptr; }
    // Of the shown picture, after transposition; 0 without one.
    int GetPictureWidth() const { return m_nPictureWidth; }
    int GetPictureHeight() const { return m_nPictureHeight; }
    bool HasOverlay(int nSlot) const { return !m_overlays[nSlot].image.isNull(); }
    // Where the last paint put the picture's top-left corner.
    QPoint GetPictureOrigin() const { return m_origin; }

    bool m_bFit = false;        // shrink a picture larger than the control to fit
    bool m_bTransposed = false; // show pictures with x and y swapped

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;

private:
    struct Overlay
    {
        QImage image; // white transparent
        int x = 0;
        int y = 0;
    };
    struct GuideLine
    {
        bool bEnabled = false;
        bool bFromTop = false;
        int nOffset = 0;
    };

    // The picture's own colours replaced by the palette's where its colour count fits; then decoded.
    static imaging::Image<imaging::Rgb32Pixel>
    Recolour(imaging::vq::VQImage* pVq, imaging::IndexedImage* pIndexed, const CPalette* pPalette);
    imaging::Image<imaging::Rgb32Pixel>* DecodeByName(const char* pId, const char* pPaletteId) const;
    // The picture scaled down to fit the client area less 6 pixels, or the picture itself.
    QImage FittedPicture() const;
    // In overview mode, selects the cell under the point; false outside the picture.
    bool SelectOverviewCell(const QPoint& point);

    CGame* m_pGame; // not owned
    QPoint m_origin;
    int m_nPictureWidth = 0;
    int m_nPictureHeight = 0;
    std::unique_ptr<CDib> m_pPicture; // 24-bit, bottom-up; null when none
    QImage m_pictureImage;            // the same picture, top-down, for painting
    QImage m_defaultImage;
    GuideLine m_guide;
    GuideLine m_secondGuide;
    bool m_bSymmetric = false;
    Overlay m_overlays[2];
    bool m_bOverview = false;
    QDialog* m_pOverviewOwner = nullptr; // not owned
    std::function<void(int, int)> m_selectCell;
};

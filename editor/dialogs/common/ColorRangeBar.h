#pragma once
#include <QRgb>
#include <QWidget>

// A hue strip with two draggable handles that sets the hue range of a palette modifier. Swatch i shows
// hue i, and hue i - 256 past 255, so that an end below the start (a range through hue 0) is drawn past
// the wrap. Moving a handle emits RangeChanged.
class CColorRangeBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSwatchCount = 300;

    explicit CColorRangeBar(QWidget* pParent = nullptr);

    // Range 0..255 and the swatch colours.
    void Init();
    // An end below the start wraps through hue 0.
    void SetRange(int nStart, int nEnd);
    void GetRange(int& nStart, int& nEnd) const;
    // The end as drawn: 256 more than the end of a wrapping range.
    int GetStoredEnd() const { return m_nRangeEnd; }

signals:
    void RangeChanged();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

private:
    enum Drag
    {
        kDragNone,
        kDragStart,
        kDragEnd,
    };

    void DrawHandle(class QPainter& painter, int nValue, bool bDragged) const;

    QRgb m_swatches[kSwatchCount] = {};
    int m_nRangeStart = 0;
    int m_nRangeEnd = 255;
    Drag m_drag = kDragNone;
};

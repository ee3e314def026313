#pragma once
#include "platform/Display.h"

#include <QImage>
#include <QWidget>

class QMouseEvent;
class QPaintEvent;

// The editor window a display presents into: it shows the display's RGB565 frame 1:1 from its top-left
// corner and turns the left mouse button into pen input in frame coordinates.
class DisplayWidget : public QWidget, public platform::DisplayTarget
{
    Q_OBJECT

public:
    static constexpr int kDefaultWidth = 380;
    static constexpr int kDefaultHeight = 320;

    explicit DisplayWidget(QWidget* parent = nullptr);

    void ShowFrame(const uint16_t* pixels, int width, int height) override;

    // The frame's size; kDefaultWidth x kDefaultHeight before the first frame.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The mouse position in frame coordinates, clamped to the frame.
    QPoint ToFrame(const QMouseEvent* event) const;

    QImage m_frame; // Format_RGB16, the pixels of the last frame shown
    bool m_penDown = false;
};


#pragma once
#include "platform/Display.h"

#include <QImage>
#include <QWidget>

class CGame;
class QMouseEvent;
class QPaintEvent;

// The editor window that shows the game's display and drives the game with the mouse: the left button
// becomes pen input for the game's current screen, and the result is presented at once.
class CGameHostWnd : public QWidget, public platform::DisplayTarget
{
    Q_OBJECT

public:
    // The editor's background of a window that shows no game.
    static constexpr QRgb kDisabledBackColor = 0xA0A0A0;

    explicit CGameHostWnd(QWidget* parent = nullptr);
    // Stops being the game's display target when it still is.
    ~CGameHostWnd() override;

    // Makes the window the display target of the game's surface: the whole 480 x 320 surface with full
    // display, else its 380 x 320 view. Mouse input reaches the game only after this.
    void AttachGame(CGame* pGame, bool bFullDisplay);
    bool IsAttached() const { return m_bAttached; }
    // The game's display presents into this window now: it is attached and no other window has taken the
    // display meanwhile (a dialog of play over it).
    bool ShowsGame() const;
    // An attached window that a dialog of play took the display from becomes the display target again.
    void TakeDisplayBack();

    void ShowFrame(const uint16_t* pixels, int width, int height) override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The current screen takes the pen event; the game switches to the screen it returns and presents.
    void SendPenToGame(const QMouseEvent* event, int bDown, int bMove);

    CGame* m_pGame = nullptr;
    bool m_bAttached = false;
    bool m_bFullDisplay = false;
    QImage m_frame; // Format_RGB16, the last frame shown
};

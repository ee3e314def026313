#include "editor/GameHostWnd.h"

#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <cstring>

CGameHostWnd::CGameHostWnd(QWidget* parent) : QWidget(parent)
{
    // Never erased: the game's frame or the disabled look covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

CGameHostWnd::~CGameHostWnd()
{
    CSurface* pSurface = m_pGame ? m_pGame->m_pSurface : nullptr;
    if (!pSurface || pSurface->GetDisplayTarget() != this)
        return;
    pSurface->SetDisplayTarget(nullptr, false);
    // The display that presents into this window goes with it.
    if (m_bFullDisplay)
        pSurface->OpenDisplayFull(nullptr);
    else
        pSurface->OpenDisplayAlt(nullptr);
}

void CGameHostWnd::AttachGame(CGame* pGame, bool bFullDisplay)
{
    m_pGame = pGame;
    m_bAttached = pGame != nullptr;
    m_bFullDisplay = bFullDisplay;
    // A window let go of the game shows so at once, not the last frame of a game that another window
    // shows now.
    update();
    CSurface* pSurface = pGame ? pGame->m_pSurface : nullptr;
    if (!pSurface || pSurface->GetDisplayTarget() == this)
        return;
    if (bFullDisplay)
        pSurface->OpenDisplayFull(this);
    else
        pSurface->OpenDisplayAlt(this);
    pSurface->SetDisplayTarget(this, bFullDisplay);
}

bool CGameHostWnd::ShowsGame() const
{
    const CSurface* pSurface = m_bAttached && m_pGame ? m_pGame->m_pSurface : nullptr;
    return pSurface && pSurface->GetDisplayTarget() == this;
}

void CGameHostWnd::TakeDisplayBack()
{
    if (m_bAttached)
        AttachGame(m_pGame, m_bFullDisplay);
}

void CGameHostWnd::ShowFrame(const uint16_t* pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    if (m_frame.width() != width || m_frame.height() != height)
        m_frame = QImage(width, height, QImage::Format_RGB16);
    if (m_frame.isNull())
        return;
    // QImage rows are padded to 4 bytes, so copy row by row.
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint16_t);
    for (int y = 0; y < height; ++y)
        std::memcpy(m_frame.scanLine(y), pixels + static_cast<size_t>(y) * width, rowBytes);
    update();
}

QSize CGameHostWnd::sizeHint() const
{
    return m_bFullDisplay ? QSize(kSurfaceWidth, kSurfaceHeight)
                          : QSize(kSurfaceViewWidth, kSurfaceViewHeight);
}

void CGameHostWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_bAttached)
    {
        painter.fillRect(rect(),
                         QColor(g_pMainFrame ? QRgb(g_pMainFrame->m_crDisabledBack) : kDisabledBackColor));
        painter.setPen(Qt::black);
        painter.drawRect(0, 0, width() - 1, height() - 1);
        return;
    }
    painter.fillRect(rect(), Qt::black);
    if (!m_frame.isNull())
        painter.drawImage(QPoint(0, 0), m_frame);
}

void CGameHostWnd::SendPenToGame(const QMouseEvent* event, int bDown, int bMove)
{
    if (!m_bAttached || !m_pGame)
        return;
    const QPointF pos = event->position();
    // The game reads nothing of this window after the press: a talk that the press asks for lets go of it.
    m_pGame->OnPen(static_cast<int>(std::floor(pos.x())), static_cast<int>(std::floor(pos.y())), bDown,
                   bMove);
}

void CGameHostWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        QWidget::mousePressEvent(event);
        return;
    }
    SendPenToGame(event, 1, 0);
}

void CGameHostWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
    {
        QWidget::mouseMoveEvent(event);
        return;
    }
    SendPenToGame(event, 1, 1);
}

void CGameHostWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    SendPenToGame(event, 0, 0);
}

void CGameHostWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second press.
    if (event->button() != Qt::LeftButton)
    {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    SendPenToGame(event, 1, 0);
}

#include "editor/MainFrame.h"

#include "editor/EditorHolds.h"
#include "editor/GameHostWnd.h"
#include "editor/SceneHostDlg.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QTimer>

#include <string>

CMainFrame* g_pMainFrame = nullptr;
int g_nSurfaceBorder = 3;

namespace
{

constexpr int kDeviceKind = 4;
constexpr int kMinWidth = 1024;
constexpr int kMinHeight = 700;
constexpr int kMaxSize = 2048;

// Six hexadecimal digits, red, green, blue, as 0xRRGGBB; false for any other text.
bool ParseColor(const std::string& text, uint32_t& color)
{
    if (text.size() != 6)
        return false;
    uint32_t value = 0;
    for (char c : text)
    {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    color = value;
    return true;
}

// Reads the colour setting and writes the text read back at once; a text that is not six hexadecimal
// digits leaves the default colour.
uint32_t ReadColorSetting(const char* pName, const char* pDefault)
{
    const std::string text = platform::RegReadString(kEditorRegistryKey, pName, pDefault);
    platform::RegWriteString(kEditorRegistryKey, pName, text);
    uint32_t color = 0;
    if (!ParseColor(text, color))
        ParseColor(pDefault, color);
    return color;
}

// The bold Arial of the editor's panel, 4 pixels of cell height per size step. The cell height includes
// the internal leading, about 15 % of the em; the substitute faces run wider than Arial, so they are
// set semi-condensed.
std::unique_ptr<QFont> MakeEditorFont(int nSize)
{
    auto pFont = std::make_unique<QFont>("Arial");
    pFont->setPixelSize(4 * nSize * 100 / 115);
    pFont->setBold(true);
    pFont->setStretch(QFont::SemiCondensed);
    return pFont;
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    g_pMainFrame = this;
    g_pEditorHost = this;
    LoadSettingsAndCreate();
    CreatePanel();
}

CMainFrame::~CMainFrame()
{
    qApp->removeEventFilter(this);
    if (centralWidget())
        centralWidget()->removeEventFilter(this);
    if (m_pTimer)
        m_pTimer->stop();
    // The test view stops being the game's display target before the game goes.
    delete m_gameView;
    m_gameView = nullptr;
    m_pEditorHolds.reset();
    m_pGame.reset();
    if (g_pEditorHost == this)
        g_pEditorHost = nullptr;
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
}

void CMainFrame::LoadSettingsAndCreate()
{
    m_crBack = ReadColorSetting("BackColor", "C0C0C0");
    m_crPicBack = ReadColorSetting("PicBackColor", "D0D0D0");
    m_crDisabledBack = ReadColorSetting("DisabledBackColor", "A0A0A0");
    m_crText = ReadColorSetting("TextColor", "000000");
    m_crDisabledText = ReadColorSetting("DisabledTextColor", "808080");
    const std::string lastFolder = platform::RegReadString(kEditorRegistryKey, "LastFolder", "");
    platform::RegWriteString(kEditorRegistryKey, "LastFolder", lastFolder);
    m_strLastFolder = QString::fromLatin1(lastFolder.c_str());

    m_pGame = std::make_unique<CGame>();
    m_pEditorHolds = std::make_unique<CEditorHoldKeeper>(*this, m_pGame->m_Holds);
    m_pGame->Init(kDeviceKind);
    const char* pInitError = m_pGame->GetInitError();
    if (pInitError && pInitError[0])
        platform::MessageBox(pInitError, "Velmoran Editor", platform::MessageKind::Stop);
    m_bModified = false;

    setWindowTitle("Velmoran Editor");
    setMinimumSize(kMinWidth, kMinHeight);
    setMaximumSize(kMaxSize, kMaxSize);
    CreateMenus();
    m_pFontMain = MakeEditorFont(4);
    m_pFontPanel = MakeEditorFont(3);
    m_pFontList = MakeEditorFont(4);
    setFont(*m_pFontMain);
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, QColor(QRgb(m_crBack)));
    windowPalette.setColor(QPalette::WindowText, QColor(QRgb(m_crText)));
    windowPalette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(QRgb(m_crDisabledText)));
    setPalette(windowPalette);
    setAutoFillBackground(true);

    m_nActiveX = 0;
    m_nActiveY = 0;
    m_nActiveLevel = 1;
    m_pActiveBaseCell = nullptr;
    m_pActiveHighCell = nullptr;
    m_nActiveWallSide = -1;
    m_bMoveSeen = false;
    m_bTurnSeen = false;
    m_bTestPaused = false;
    setGeometry(0, 40, 960, 660);
    showMaximized();
}

void CMainFrame::OnTimer(int nTimerId)
{
    if (!m_pWorld || !m_pMap || m_bTestPaused || !m_pGame)
        return;
    // A command that asks a question holds its position as designed until it has the answer and has
    // made its change: play waits for it.
    if (platform::IsMessageBoxShown())
        return;
    KeepMapDesigns();
    // An edit that ended without a change gives its position back to play before play goes on.
    TakeDesignEdits();
    if (nTimerId == 0)
        m_pGame->OnTimer();
    // The tick may have paused play for a talk it asked for: the rest waits until play goes on.
    if (m_bTestPaused)
        return;
    UpdateMonsterRow();
    if (CSceneHostDlg::IsScenePlaying(m_pGame.get()))
    {
        RunScene();
        return;
    }
    const CMainGameScreen* pScreen = m_pGame->GetMainGameScreen();
    if (!pScreen)
        return;
    const bool bMoving = pScreen->m_moving != 0;
    const bool bTurning = pScreen->m_turning != 0;
    if (!m_bMoveSeen && bMoving)
        m_bMoveSeen = true;
    else if (!m_bTurnSeen && bTurning)
        m_bTurnSeen = true;
    else if (m_bMoveSeen && !bMoving)
    {
        // The party changed cells: its old cell is one of the neighbours.
        m_mapView.InvalidatePartyPosition(-1, -1, 1);
        m_bMoveSeen = false;
    }
    else if (m_bTurnSeen && !bTurning)
    {
        m_mapView.InvalidatePartyPosition(-1, -1, 0);
        m_bTurnSeen = false;
    }
}

void CMainFrame::closeEvent(QCloseEvent* pEvent)
{
    if (!m_bEnding && !ConfirmClose(false))
    {
        pEvent->ignore();
        return;
    }
    // The last window closed ends the program's message loop with status 0.
    pEvent->accept();
}

void CMainFrame::OnFileExit()
{
    if (ConfirmClose(true))
        close();
}

void CMainFrame::OnGameExit()
{
    // Open dialogs close first; closing the main window ends the program.
    QApplication::closeAllWindows();
}

CMapObjectType* CMainFrame::FindMapObjectType(const char* pId)
{
    return m_pGame ? m_pGame->m_MapObjectTypes.FindType(pId) : nullptr;
}

bool CMainFrame::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == centralWidget() && pEvent->type() == QEvent::Resize)
    {
        OnSize(centralWidget()->width(), centralWidget()->height());
        return false;
    }
    if (pEvent->type() != QEvent::KeyPress || !pWatched->isWidgetType())
        return false;
    auto* pWidget = static_cast<QWidget*>(pWatched);
    if (pWidget == this || pWidget == &m_mapView || pWidget->window() != this)
        return false;
    auto* pKey = static_cast<QKeyEvent*>(pEvent);
    const bool bKeypad = (pKey->modifiers() & Qt::KeypadModifier) != 0;
    switch (pKey->key())
    {
    case Qt::Key_Q:
    case Qt::Key_W:
    case Qt::Key_E:
    case Qt::Key_A:
    case Qt::Key_S:
    case Qt::Key_D:
    case Qt::Key_O:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_Y:
    case Qt::Key_Z:
    case Qt::Key_X:
        OnKeyDown(pKey->key(), pKey->modifiers());
        return true;
    case Qt::Key_1:
    case Qt::Key_2:
        if (bKeypad)
            return false;
        OnKeyDown(pKey->key(), pKey->modifiers());
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        MoveTestPartyHere();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Space:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        QCoreApplication::sendEvent(&m_mapView, pEvent);
        return true;
    default:
        return false;
    }
}

void CMainFrame::keyPressEvent(QKeyEvent* pEvent)
{
    if (!OnKeyDown(pEvent->key(), pEvent->modifiers()))
        QMainWindow::keyPressEvent(pEvent);
}

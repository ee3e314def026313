/*
 * Plays a scene as a series of views, each with a text and optionally a picture and a script. Open
 * loads the frame pictures, takes the scene and shows view 0. A key or pen event then goes through
 * NextView to the following view, and after the last one EndScene returns the code of the screen
 * to go to. ShowView does the work for a view: it swaps the picture lock, restores the layout,
 * fits the text and runs the script last, when the view's own text is already set.
 */
#include "engine/screens/front/SceneScreen.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Picture.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/SceneTable.h"

#include <algorithm>

namespace
{

// Takes the pointer by reference and clears it, so releasing the same member twice deletes null
// the second time, which does nothing.
template <class T> void DeleteMember(T*& pMember)
{
    delete pMember;
    pMember = nullptr;
}

constexpr uint16_t kFirstFramePictureRecord = 3540;
constexpr int kImageFrameRecord = 3550;
constexpr int kImageFrameMargin = 4;
constexpr int kSmallStepInterval = 100;
constexpr int kStepInterval = 50;
constexpr int kLargeTextGap = 25;
constexpr int kTextGap = 5;
// The one device kind whose text keeps its place beside the picture.
constexpr int32_t kSideTextDeviceKind = 16;

bool HasText(const char* pText)
{
    return pText && *pText;
}

} // namespace

int SceneScrollStop(int nLines, int nLineHeight, int nAreaHeight, int nBlankLines)
{
    // With 4 lines of 10 in an area of 100 and 1 blank line this is 40 + (100 - 50) / 2 = 65. Text
    // taller than the area makes the second term negative: 20 lines give 200 + (100 - 210) / 2 =
    // 145.
    return nLines * nLineHeight + (nAreaHeight - (nLines + nBlankLines) * nLineHeight) / 2;
}

CSceneScreen::~CSceneScreen()
{
    // The shown picture belongs to the catalogue, which may be gone by now.
    for (CPicture*& pPicture : m_apFramePictures)
        DeleteMember(pPicture);
}

void CSceneScreen::ReleasePictures()
{
    for (CPicture*& pPicture : m_apFramePictures)
        DeleteMember(pPicture);
    // The catalogue owns this picture, so it is unlocked and not deleted; the frame pictures above
    // are the screen's own.
    if (m_pShownPicture)
        m_pShownPicture->Unlock();
    m_pShownPicture = nullptr;
}

void CSceneScreen::Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4)
{
    CGameScreen::Open(nValue1, pValue2, pValue3, nValue4);
    const int32_t nKind = m_pGame ? m_pGame->m_nDeviceKind : 0;
    m_nStepInterval = IsSmallScreenDeviceKind(nKind) ? kSmallStepInterval : kStepInterval;
    CMainGameScreen* pMain = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (pMain)
        pMain->StopGameSounds(0);
    m_MusicId.Empty();
    m_bCentred = nValue1 == 2 ? 1 : 0;

    // Pictures from an earlier Open are let go before their slots are overwritten.
    ReleasePictures();
    for (int i = 0; i < kSceneFramePictureCount; ++i)
    {
        m_apFramePictures[i] = new CPicture;
        // Without a database, or when a record fails to load, the slot goes back to null and the
        // other frame pictures are still tried.
        if (!m_pDataDb || !m_apFramePictures[i]->LoadFromDatabase(
                              m_pDataDb, static_cast<uint16_t>(kFirstFramePictureRecord + i)))
            DeleteMember(m_apFramePictures[i]);
    }
    // Layout hands the picture array to the frame, so the slots are filled first.
    Layout();

    // The second hand-over value must point to a CScene or be null; null leaves the screen without
    // a view.
    m_pScene = static_cast<CScene*>(pValue2);
    m_nViewIndex = 0;
    ShowView();
    m_text.SetStepInterval(m_nStepInterval);

    m_MusicId.Assign(m_pScene ? TextOrEmpty(m_pScene->GetMusicId()) : "");
    // A scene without a music id leaves the music as it is.
    if (pMain && m_MusicId.GetLength() > 0)
    {
        pMain->PauseMusic();
        pMain->UpdateMusic();
    }
    // A scene without views shows nothing: it ends at the first tick.
    if (m_pView)
        Draw();
    ResetInputTick();
}

void CSceneScreen::Close()
{
    ReleasePictures();
    m_pView = nullptr;
    CGameScreen::Close();
}

void CSceneScreen::Layout()
{
    RemoveAllControls();
    SetFormId(kLayoutFormScene);
    SetBackgroundColor(0);
    PlaceWidget(m_frame, kLayoutFormScene, kSceneKeyFrame);
    m_frame.SetFrame(m_apFramePictures);
    PlaceWidget(m_picture, kLayoutFormScene, kSceneKeyPicture);
    PlaceWidget(m_text, kLayoutFormScene, kSceneKeyText);
}

void CSceneScreen::Reposition()
{
    Layout();
    ShowView();
}

void CSceneScreen::ShowView()
{
    Invalidate();
    // Ends the hold taken by Lock for the previous view. Clearing the pointer keeps
    // ReleasePictures from unlocking it a second time.
    if (m_pShownPicture)
        m_pShownPicture->Unlock();
    m_pShownPicture = nullptr;

    const bool bInScene = m_pScene && m_nViewIndex >= 0 && m_nViewIndex < m_pScene->GetViewCount();
    m_pView = bInScene ? m_pScene->GetView(m_nViewIndex) : nullptr;
    const CLayoutItem* pPictureItem =
        m_pGame ? m_pGame->FindLayoutItem(kLayoutFormScene, kSceneKeyPicture) : nullptr;
    const CLayoutItem* pTextItem =
        m_pGame ? m_pGame->FindLayoutItem(kLayoutFormScene, kSceneKeyText) : nullptr;
    // The previous view may have moved the text with SetRect, so both widgets start again from
    // their layout items.
    m_picture.SetLayout(pPictureItem);
    m_text.SetLayout(pTextItem);
    if (!m_pView)
    {
        m_picture.Hide();
        m_text.SetText(nullptr);
        return;
    }

    const int32_t nKind = m_pGame ? m_pGame->m_nDeviceKind : 0;
    // The layout's bottom edge is noted before the text moves, because the text keeps that edge
    // below a picture. With text at 200 and 100 high the bottom is 300; a picture ending at 210
    // plus a gap of 5 puts the top at 215 and leaves a height of 85.
    const int nTextBottom = m_text.m_nY + m_text.m_nHeight;
    if (HasText(m_pView->GetPictureId()))
    {
        m_picture.Show(1);
        m_pShownPicture = m_pGame ? m_pGame->m_PictureCatalog.FindPicture(m_pView->GetPictureId()) : nullptr;
        if (m_pShownPicture)
            m_pShownPicture->Lock();
        m_picture.SetPicture(m_pShownPicture, 0, 1, 0, 0);
        m_picture.SetFrame(m_pGame ? m_pGame->FindInterfaceSlots(kImageFrameRecord) : nullptr,
                           kImageFrameMargin, kImageFrameMargin);
        if (nKind != kSideTextDeviceKind)
        {
            const int nGap = IsLargeScreenDeviceKind(nKind) ? kLargeTextGap : kTextGap;
            const int nTop = m_picture.m_nY + m_picture.m_nHeight + nGap;
            m_text.SetRect(m_text.m_nX, nTop, m_text.m_nWidth, std::max(nTextBottom - nTop, 0));
        }
        m_text.SetText(m_pView->GetMessage());
        // Needs the line count of the new text, so it follows SetText.
        m_text.m_nTotalHeight =
            SceneScrollStop(m_text.m_lines.GetCount(), m_text.m_nLineHeight, m_text.m_nHeight, 1);
    }
    else
    {
        m_picture.Hide();
        // With no picture to stand beside, the text spreads over the picture's place up to its own
        // right edge: picture x 10, text x 100 and width 90 give a width of 180.
        if (nKind == kSideTextDeviceKind)
            m_text.SetRect(m_picture.m_nX, m_picture.m_nY, m_text.m_nX + m_text.m_nWidth - m_picture.m_nX,
                           m_picture.m_nHeight);
        m_text.SetText(m_pView->GetMessage());
        // The blank count of -1 leaves one line out of the centring: 3 lines of 10 in an area of
        // 100 stop at 30 + (100 - 20) / 2 = 70.
        if (m_bCentred)
            m_text.m_nTotalHeight =
                SceneScrollStop(m_text.m_lines.GetCount(), m_text.m_nLineHeight, m_text.m_nHeight, -1);
    }

    if (HasText(m_pView->GetScriptId()) && m_pGame)
    {
        // The context is set before the script runs, so that its messages reach this scene's text.
        m_pGame->m_ScriptHost.ResetContext(kScriptContextScene);
        m_pGame->m_scripts.RunScript(m_pView->GetScriptId());
    }
}

void CSceneScreen::AddText(const char* pText)
{
    m_text.WrapText(pText);
}

int CSceneScreen::NextView()
{
    ++m_nViewIndex;
    if (m_pScene && m_nViewIndex < m_pScene->GetViewCount())
    {
        ShowView();
        ResetInputTick();
        return 0;
    }
    return EndScene();
}

int CSceneScreen::EndScene()
{
    // A mode other than 0 returns to the screen below. In mode 0 the hand-over values are cleared,
    // so the scene pointer does not travel on to the new player screen.
    if (m_nHandOver1 != 0)
        return static_cast<int>(kScreenBack);
    m_nHandOver1 = 0;
    m_pHandOver2 = nullptr;
    m_pHandOver3 = nullptr;
    m_nHandOver4 = 0;
    m_bKeepSuspended = 0;
    return static_cast<int>(kScreenNewPlayer);
}

int CSceneScreen::OnKey(uint16_t)
{
    return NextView();
}

int CSceneScreen::OnPen(int, int, int bDown, int bMove)
{
    // Only an event that is neither down nor move advances, so one tap does not skip several
    // views.
    return !bDown && !bMove ? NextView() : 0;
}

int CSceneScreen::OnTimer(uint32_t nTick)
{
    // A scene without views has nothing to show and ends on its first tick.
    if (!m_pView)
        return EndScene();
    CGameScreen::OnTimer(nTick);
    return 0;
}

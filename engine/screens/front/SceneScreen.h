#pragma once
#include "engine/base/GameString.h"
#include "engine/game/GameScreens.h"
#include "engine/ui/PictureWidgets.h"
#include "engine/ui/TextPanel.h"

#include <cstdint>

class CPicture;
class CScene;
class CSceneView;

// Layout form of the scene screen and its item keys.
constexpr int kLayoutFormScene = 7;
constexpr int kSceneKeyFrame = 19;
constexpr int kSceneKeyPicture = 39;
constexpr int kSceneKeyText = 40;
constexpr int kSceneFramePictureCount = 9;
// The script host's context mode whose messages go to the scene's text.
constexpr int kScriptContextScene = 3;

// Where the scrolling text stops: the n lines of height h risen into an area of height H, with room for
// nBlankLines more lines shared above and below. The division truncates toward zero.
int SceneScrollStop(int nLines, int nLineHeight, int nAreaHeight, int nBlankLines);

// Screen 11: shows a scene view by view, each with its picture, its text scrolling up and its script. The
// first hand-over value is the mode (0: go on to the new player screen at the end; else back to the
// screen below; 2 also centres the text of views without picture), the second the scene.
class CSceneScreen : public CGameScreen
{
public:
    CSceneScreen() = default;
    ~CSceneScreen() override;

    // Layout again and shows the current view once more (its script runs again).
    void Reposition() override;
    int OnCommand(uint16_t) override { return 0; }
    int OnKey(uint16_t nKey) override;
    int OnPen(int x, int y, int bDown, int bMove) override;
    int OnTimer(uint32_t nTick) override;
    void Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4) override;
    void Close() override;

    // Adds a script message to the scene's text.
    virtual void AddText(const char* pText);

    // The current scene's music id; empty when it has none.
    const char* GetMusic() const { return m_MusicId.GetString(); }

    CGamePanel m_frame;
    CGameImage m_picture;
    CGameScrollingText m_text;
    CPicture* m_apFramePictures[kSceneFramePictureCount] = {}; // owned while open
    CScene* m_pScene = nullptr;                                // not owned
    int32_t m_bCentred = 0;                                    // the mode is 2
    int32_t m_nViewIndex = 0;
    CSceneView* m_pView = nullptr;
    CPicture* m_pShownPicture = nullptr; // the catalogue's; held while shown
    CGameString m_MusicId{10};
    int32_t m_nStepInterval = 0; // milliseconds per pixel of scrolling

private:
    void Layout();
    void ShowView();
    // The next view, or the end of the scene: 99 back, or 10 the new player screen in mode 0.
    int NextView();
    int EndScene();
    void ReleasePictures();
};

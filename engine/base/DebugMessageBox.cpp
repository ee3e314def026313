/*
 * Paints a short text into one small fixed box on the editor game's surface and presents it at
 * once. The two formatting variants build their text first and end in the same drawing call.
 */
#include "engine/base/DebugMessageBox.h"

#include "engine/base/GameString.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Surface.h"

namespace
{

constexpr int kBoxLeft = 0;
constexpr int kBoxTop = 50;
constexpr int kBoxWidth = 100;
constexpr int kBoxHeight = 30;

} // namespace

void ShowDebugMessage(const char* pText)
{
    CGame* pGame = g_pEditorHost != nullptr ? g_pEditorHost->GetGame() : nullptr;
    // A missing editor host, game, surface, font or text makes the call do nothing, so callers
    // need no tests of their own.
    if (pGame == nullptr || pGame->m_pSurface == nullptr || pGame->m_pGameFont == nullptr || pText == nullptr)
        return;
    // Each message uses the same box, so the fill must wipe the previous text first.
    pGame->m_pSurface->FillRect(kBoxLeft, kBoxTop, kBoxWidth, kBoxHeight, 0);
    pGame->m_pGameFont->SetFont(1, 255, 0);
    pGame->m_pGameFont->DrawText(kBoxLeft, kBoxTop + 1, kBoxLeft + kBoxWidth, kBoxTop + kBoxHeight, pText, 0, false,
                                 nullptr, nullptr);
    pGame->m_pSurface->Present();
}

void ShowDebugMessageF(const char* pFormat, int32_t nValue)
{
    CGameString text(10);
    text.Format(pFormat, nValue);
    ShowDebugMessage(text.GetString());
}

void ShowDebugMessageF2(const char* pFormat, int32_t nValue1, int32_t nValue2)
{
    CGameString text(10);
    text.Format(pFormat, nValue1, nValue2);
    ShowDebugMessage(text.GetString());
}

/*
 * Finds what stands ahead of the party and shows it in two small panels at the bottom of the view,
 * and builds the text for an examined creature. InitTargetInfo computes the panel geometry once
 * from the layout, the font and the marker picture. UpdateTargetInfo then walks along the facing
 * direction and stores names, line counts, health and hostility per panel, and DrawTargetInfo
 * paints from those stored values. So the geometry must be set up before an update, and an update
 * must come before the drawing it should affect.
 */
#include "engine/screens/MainGameScreen.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/LayoutTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"

#include <algorithm>

namespace
{
constexpr int kViewFormId = 43;
constexpr int kViewItemKey = 550;
constexpr int kMarkerSlot = 487;
constexpr int kPanelBackgroundSlot = 4; // the panels share the message box's background
constexpr uint32_t kTextBackground = 0x94D6E7;
constexpr uint8_t kPeople = kMonsterKindCityNpc;
constexpr uint16_t kCellCentre = 0x8000;
// The object's "off" flag is what marks a door as shut; a door without it is open to the view.
constexpr uint8_t kDoorShut = kObjectOff;
constexpr uint8_t kDoorMoving = kObjectMoving;
constexpr int kBarHeight[2] = {4, 3}; // by line count - 1

// A placed object that exists and is not shown hides its block, face or creature.
bool Hides(const CMapObject* pObject)
{
    // No placed object means nothing is hidden, so a block or creature without a linked object
    // counts as visible.
    return pObject && (pObject->m_nFlags & kObjectVisible) == 0;
}

uint16_t To565(uint32_t nColour)
{
    // The lowest byte is red, then green, then blue. 0x006400 is therefore a dark green and
    // 0x0000FF a pure red.
    return RgbTo565(nColour & 0xFF, (nColour >> 8) & 0xFF, (nColour >> 16) & 0xFF);
}

// The creature is still one of the map's, so that nothing reads a creature that died or left.
bool HoldsCreature(const CMapArea* pMap, const CMonsterInstance* pMonster)
{
    // Only addresses are compared and pMonster is never read through, so the test also works for a
    // pointer whose creature is gone.
    if (!pMap || !pMonster)
        return false;
    for (int i = 0; i < pMap->m_Monsters.GetCount(); ++i)
        if (pMap->m_Monsters.GetAt(i) == pMonster)
            return true;
    return false;
}
} // namespace

void CMainGameScreen::InitTargetInfo()
{
    m_targetFace = 1;
    m_targetTextColour = 0x6400;
    m_targetBarColour = 0x006400;
    m_hostileTextColour = 0x00FF;
    m_hostileBarColour = 0x0000FF;
    const CLayoutItem* pItem =
        m_pGame && m_pGame->m_pLayoutRecord ? m_pGame->FindLayoutItem(kViewFormId, kViewItemKey) : nullptr;
    const int x = pItem ? pItem->m_nX : 0;
    const int y = pItem ? pItem->m_nY : 0;
    const int w = pItem ? pItem->m_nWidth : 0;
    const int h = pItem ? pItem->m_nHeight : 0;
    int e = 0;
    if (CGameFont* pFont = m_pGame ? m_pGame->m_pGameFont : nullptr)
    {
        // The font must be selected before GetHeight, because the panel heights are derived from
        // this face.
        pFont->SetFont(static_cast<int>(m_targetFace), m_hostileTextColour, kTextBackground);
        e = pFont->GetHeight();
    }
    const CPicture* pMarker = m_pGame ? m_pGame->m_apUiPictures[kMarkerSlot] : nullptr;
    const int f = pMarker ? pMarker->GetWidth() : 0;
    // Each panel takes 45 percent of the view's width. For a width of 400 that is 180: the left
    // panel starts at x + 2 and the right one at x + 218, leaving 36 pixels between them. Without
    // a layout item the position and size count as 0.
    const int g = w * 9 / 20;
    m_targetPanelWidth = g;
    // Index 0 is for a name on one line, index 1 for two. A font height of 12 gives panels 22 and
    // 35 pixels high.
    m_targetPanelHeight[0] = e + 10;
    m_targetPanelHeight[1] = 2 * e + 11;
    m_targetTextWidth = g - f - 6;
    m_targetTextHeight[0] = e + 6;
    m_targetTextHeight[1] = 2 * e + 7;
    m_targetPanelX[0] = x + 2;
    m_targetPanelX[1] = x + w - g - 2;
    for (int i = 0; i < 2; ++i)
    {
        // The panels grow upwards: the top moves with the line count while the bottom stays within
        // two pixels of the view's lower edge.
        m_targetPanelY[i][0] = y + h - e - 11;
        m_targetPanelY[i][1] = y + h - 2 * e - 13;
        // The text is shifted right by the marker's width, which keeps a column free for the
        // marker DrawTargetInfo puts at the panel's left edge.
        m_targetTextX[i] = m_targetPanelX[i] + f + 3;
        m_targetTextY[i][0] = m_targetPanelY[i][0] + 9;
        m_targetTextY[i][1] = m_targetPanelY[i][1] + 9;
    }
    ClearTargets();
    m_statusDirty = 0;
}

void CMainGameScreen::ClearTargets()
{
    for (int i = 0; i < 2; ++i)
    {
        m_targets[i] = nullptr;
        m_targetNames[i].Assign("");
        // A count of 0 marks an empty panel. Readers clamp it to 1 before using it as an index.
        m_targetLines[i] = 0;
        m_targetHostile[i] = 0;
        m_targetHp[i] = 0;
    }
    m_targetNpc = nullptr;
}

// pMonster must not be null. The name is fitted in place, so the stored copy may be shorter than
// the type's name.
void CMainGameScreen::SetTargetCreature(int nPanel, CMapArea*, CMonsterInstance* pMonster)
{
    m_targets[nPanel] = pMonster;
    m_targetHostile[nPanel] = pMonster->IsHostile() ? 1 : 0;
    m_targetNames[nPanel].Assign(
        pMonster->m_pType && pMonster->m_pType->GetName() ? pMonster->m_pType->GetName() : "");
    FitTargetName(m_targetNames[nPanel], m_targetLines[nPanel]);
    m_targetHp[nPanel] = pMonster->GetHpPercent();
}

void CMainGameScreen::UpdateTargetInfo()
{
    ClearTargets();
    const int d = GetFacingIndex();
    int x = m_playerX;
    int y = m_playerY;
    CMapCell* pCell = GetCell(x, y);
    if (!pCell)
        return;

    // One of the people in the party's own cell counts when it stands ahead inside the cell.
    CMonsterInstance* pOwn = pCell->m_nMonster1 ? FindMonsterAt(x, y, pCell->m_nMonster1) : nullptr;
    bool bOwnCell = false;
    if (pOwn && pOwn->m_pType && pOwn->m_pType->m_nKind == kPeople)
    {
        const CCreatureState* pState = GetCreatureState(pOwn);
        const uint16_t sx = pState ? pState->m_nX : kCellCentre;
        const uint16_t sy = pState ? pState->m_nY : kCellCentre;
        // Facing 0 looks towards smaller y and 90 towards smaller x. At facing 90, a position of
        // 0x4000 lies below the centre 0x8000 and counts as ahead. The comparisons are strict, so
        // a creature without a state, taken to be at the centre, does not count.
        switch (m_facing / 90)
        {
        case 0:
            bOwnCell = sy < kCellCentre;
            break;
        case 1:
            bOwnCell = sx < kCellCentre;
            break;
        case 2:
            bOwnCell = sy > kCellCentre;
            break;
        default:
            bOwnCell = sx > kCellCentre;
            break;
        }
    }

    // Step 0 is the party's own cell and is visited only when someone there stands ahead. It takes
    // no move and no test for walls or doors.
    for (int i = bOwnCell ? 0 : 1; i <= m_viewDistance; ++i)
    {
        if (i > 0)
        {
            x += m_dirX[d];
            y += m_dirY[d];
            pCell = GetCell(x, y);
            if (!pCell)
                return;
            const CMapObjectType* pBlock = pCell->m_pBlock;
            const CMapObject* pBlockObject =
                pCell->m_nBlockObject ? FindMapObjectAt(x, y, pCell->m_nBlockObject) : nullptr;
            // A block whose placed object is hidden is looked through as if the cell were open.
            if (pBlock && !Hides(pBlockObject))
            {
                if (pBlock->m_nKind == kKindWall)
                {
                    // The face seen is the one opposite the direction of view: looking along 1
                    // shows side 3, and looking along 3 shows side 1.
                    const int nSide = (d + 2) % 4;
                    const CMapObjectType* pFace = pCell->m_pWalls[nSide];
                    if (pFace && pFace->m_nKind == kKindWallNpc)
                    {
                        const CMapObject* pFaceObject =
                            pCell->m_faceObjects[nSide] ? FindMapObjectAt(x, y, pCell->m_faceObjects[nSide])
                                                        : nullptr;
                        CNpcType* pNpc =
                            pFaceObject && !Hides(pFaceObject) && pFaceObject->GetTarget() && m_pGame
                                ? m_pGame->m_npcTypes.FindById(pFaceObject->GetTarget())
                                : nullptr;
                        if (pNpc)
                        {
                            m_targetNpc = pNpc;
                            m_targetNames[0].Assign(pNpc->m_pName ? pNpc->m_pName : "");
                            FitTargetName(m_targetNames[0], m_targetLines[0]);
                            // An NPC in a wall has no creature behind it, so the panel gets full
                            // health and is marked not hostile. The wall ends the search whether
                            // or not an NPC was found.
                            m_targetHp[0] = 100;
                            m_targetHostile[0] = 0;
                        }
                    }
                    return;
                }
                // A door blocks the view only while it is shut and not moving. One that is open or
                // in motion lets the search go on to the creatures behind it.
                if ((pBlock->m_nKind == kKindDoor || pBlock->m_nKind == kKindDoorHigh) && pBlockObject &&
                    (pBlockObject->m_nFlags & kDoorShut) && !(pBlockObject->m_nFlags & kDoorMoving))
                    return;
            }
        }

        CMonsterInstance* pFirst = pCell->m_nMonster1 ? FindMonsterAt(x, y, pCell->m_nMonster1) : nullptr;
        if (!pFirst)
            continue;
        // m_useRight is the index of the panel that gets the marker. It falls back to 0 when the
        // cell has no second creature, as the marker would otherwise belong to an empty panel.
        if (m_useRight == 1 && !pCell->m_nMonster2)
            m_useRight = 0;
        CMapArea* pMap = GetMapAt(x, y);
        const CMapObject* pLinked =
            pFirst->m_nLinkedObject ? FindMapObjectAt(x, y, pFirst->m_nLinkedObject) : nullptr;
        // A hidden first creature makes the search pass over the whole cell, including its second
        // creature. Otherwise the first cell with a visible creature ends it, so nothing farther
        // away is reported.
        if (Hides(pLinked))
            continue;
        SetTargetCreature(0, pMap, pFirst);
        if (i == 0)
            return;
        CMonsterInstance* pSecond = pCell->m_nMonster2 ? FindMonsterAt(x, y, pCell->m_nMonster2) : nullptr;
        if (pSecond)
        {
            const CMapObject* pSecondLinked =
                pSecond->m_nLinkedObject ? FindMapObjectAt(x, y, pSecond->m_nLinkedObject) : nullptr;
            if (!Hides(pSecondLinked))
                SetTargetCreature(1, pMap, pSecond);
        }
        return;
    }
}

void CMainGameScreen::FitTargetName(CGameString& name, int& nLines)
{
    CGameFont* pFont = m_pGame ? m_pGame->m_pGameFont : nullptr;
    nLines = 1;
    if (!pFont)
        return;
    pFont->SetFont(static_cast<int>(m_targetFace), m_targetTextColour, kTextBackground);
    int nWidest = 0;
    int nCount = 0;
    pFont->MeasureText(name.GetString(), m_targetTextWidth, nWidest, nCount);
    // A name that fits on two lines is stored unchanged. The minimum of 1 keeps a text measured as
    // zero lines from looking like a cleared panel.
    if (nCount <= 2)
    {
        nLines = std::max(nCount, 1);
        return;
    }
    CGameString wrapped(10);
    pFont->WrapText(name.GetString(), m_targetTextWidth, wrapped);
    int nBreaks = 0;
    for (int i = 0; i < wrapped.GetLength(); ++i)
    {
        const char c = wrapped.GetAt(i);
        // The text is cut at the second break: "A\rB\rC" becomes "A\rB". The zero written there
        // ends the string for the Assign below. Each '\r' or '\n' counts separately, so this
        // relies on single-character line ends from WrapText.
        if ((c == '\r' || c == '\n') && ++nBreaks == 2)
        {
            wrapped.SetAt(i, 0);
            break;
        }
    }
    name.Assign(wrapped.GetString());
    nLines = 2;
}

bool CMainGameScreen::IsInTargetPanel(int nPanel, int x, int y) const
{
    // The area depends on the stored line count, and its right and bottom edges are outside. An
    // empty panel is tested like a one-line panel, so a caller must check separately that it holds
    // a target.
    const int l = std::clamp(m_targetLines[nPanel], 1, 2) - 1;
    const int px = m_targetPanelX[nPanel];
    const int py = m_targetPanelY[nPanel][l];
    return x >= px && x < px + m_targetPanelWidth && y >= py && y < py + m_targetPanelHeight[l];
}

void CMainGameScreen::DrawTargetInfo()
{
    CSurface* pSurface = m_pSurface ? m_pSurface : m_pGame ? m_pGame->m_pSurface : nullptr;
    CGameFont* pFont = m_pGame ? m_pGame->m_pGameFont : nullptr;
    if (!pSurface)
        return;
    const CPicture* pBackground = m_pGame->m_apUiPictures[kPanelBackgroundSlot];
    const CPicture* pMarker = m_pGame->m_apUiPictures[kMarkerSlot];
    for (int i = 0; i < 2; ++i)
    {
        // An NPC in a wall can appear only in the left panel, and a creature there takes
        // precedence.
        const bool bNpc = i == 0 && m_targetNpc && !m_targets[0];
        if (!m_targets[i] && !bNpc)
            continue;
        const bool bHostile = !bNpc && m_targetHostile[i];
        const int l = std::clamp(m_targetLines[i], 1, 2) - 1;
        const int x = m_targetPanelX[i];
        const int y = m_targetPanelY[i][l];
        const int w = m_targetPanelWidth;
        const int h = m_targetPanelHeight[l];
        if (pBackground)
            pSurface->DrawPictureTiled(x, y, w, h, pBackground);
        pSurface->DrawFrame(x, y, w, h, 1, 0);
        if (pFont)
        {
            pFont->SetFont(static_cast<int>(m_targetFace),
                           bHostile ? m_hostileTextColour : m_targetTextColour, kTextBackground);
            const int tx = m_targetTextX[i];
            const int ty = m_targetTextY[i][l];
            pFont->DrawText(tx, ty, tx + m_targetTextWidth, ty + m_targetTextHeight[l],
                            m_targetNames[i].GetString(), l == 0 ? CGameFont::kSingleLine : 0, false, nullptr,
                            nullptr);
        }
        // Clamping keeps the bar inside the frame. For a panel 180 wide, 50 percent gives 178 * 50
        // / 100 = 89 pixels.
        const int nHp = std::clamp(m_targetHp[i], 0, 100);
        pSurface->FillRect(x + 1, y + 2, (w - 2) * nHp / 100, kBarHeight[l],
                           To565(bHostile ? m_hostileBarColour : m_targetBarColour));
        if (m_useRight == i && bHostile && pMarker)
        {
            const int ty = m_targetTextY[i][l];
            pSurface->DrawPictureKeyed(pMarker, x + 2,
                                       IsLargeScreenDeviceKind(m_pGame->m_nDeviceKind) ? ty : ty - 2);
        }
    }
}

void CMainGameScreen::ShowCreatureInfo(CGameEvent& event)
{
    CMapArea* pMap = event.m_pMap;
    CMonsterInstance* pMonster = event.m_pCreature;
    // The creature may have died or left since the examination was queued.
    if (!IsWindowMap(pMap) || !HoldsCreature(pMap, pMonster) || !pMonster->m_pType)
        return;
    const CMonsterType& type = *pMonster->m_pType;
    const int nSkill = event.m_argument;
    const char* pName = type.GetName() ? type.GetName() : "";
    CGameString text(10);
    if (type.m_nKind == kPeople)
    {
        text.Format("%s\r", pName);
        if (nSkill > 20)
            text.AppendFormat("Perception: %u", static_cast<int>(type.m_nStealGuard));
    }
    else
    {
        text.Format("%s\rLevel: %u\r", pName, static_cast<int>(type.m_nLevel));
        // Each higher skill adds to what the lower ones show. Skill 35 gives level, current and
        // maximum health and experience, but no attributes, which need more than 40, and no active
        // effects, which need more than 50. At 19 or less only the current health is shown.
        if (nSkill > 19)
        {
            text.AppendFormat("Hp: %u/%u\r", static_cast<int>(pMonster->m_nHp), type.GetMaxHp());
            if (nSkill > 30)
                text.AppendFormat("Xp: %u\r", static_cast<int>(type.m_nStats[kStatExperience]));
            if (nSkill > 40)
                text.AppendFormat("Str:%u, Dex:%u, End:%u, Int:%u\r", type.GetStrength(pMap, pMonster),
                                  type.GetDexterity(pMap, pMonster), type.GetEndurance(pMap, pMonster),
                                  type.GetIntelligence(pMap, pMonster));
            if (nSkill > 50)
            {
                text.Append("Active effects:");
                pMap->DescribeActiveEffects(pMonster->m_nId, text);
            }
        }
        else
        {
            text.AppendFormat("Hp: %u\r", static_cast<int>(pMonster->m_nHp));
        }
    }
    QueueMessage(text.GetString(), 1, "");
}

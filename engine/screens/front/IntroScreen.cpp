/*
 * Plays an animated logo: fourteen point lists are revealed in small blocks copied from a picture,
 * with random sparks at the growing tips, and then the whole logo is held for two seconds before
 * the main menu follows. Attach fills the stroke tables, and Open loads the pictures and sets the
 * progress back, so Attach has to come before Open. From then on OnTimer drives the screen through
 * m_nState: it repaints from m_strokeProgress, lets Step move the strokes on and finally returns
 * the next screen's number. Draw does nothing, so a changed origin shows at the next timer call.
 */
#include "engine/screens/front/IntroScreen.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/LayoutTable.h"

namespace
{

// Takes the pointer by reference so that it is null after the delete. ReleasePictures can
// therefore run in Open, in Close and again in the destructor without deleting twice.
template <class T> void DeleteMember(T*& pMember)
{
    delete pMember;
    pMember = nullptr;
}

constexpr uint16_t kLogoRecord = 3521;
constexpr uint16_t kStrokeSourceRecord = 3522;
constexpr uint16_t kSecondRecord = 3523;
// The distance is 512: on small screens 3521 becomes 4033, 3522 becomes 4034 and 3523 becomes
// 4035. The spark records are used without it.
constexpr uint16_t kSmallRecordOffset = 4033 - 3521;
constexpr uint16_t kFirstSparkRecord = 3524;
// Neighbouring points lie about three pixels apart, so blocks of this size join up: the crossbar
// goes from x 40 to 43 to 46 without a gap.
constexpr int kBlockSize = 3;

// The logo's strokes: a ring of eight arcs, then a V, a crossbar, a spike and two flourishes. Each list
// ends with a point whose x is 0.
const CIntroPoint kStroke0[] = {{64, 4}, {67, 4},  {70, 4},  {73, 5},  {75, 5},  {78, 6},  {81, 7},
                                {83, 9}, {86, 10}, {88, 11}, {91, 13}, {93, 15}, {95, 17}, {0, 0}};
// Each arc starts on the point where the one before ended, here (95, 17), and the eighth ends on
// (64, 4), where the first began.
const CIntroPoint kStroke1[] = {{95, 17},  {97, 19},  {99, 21},  {101, 24}, {102, 26}, {103, 29}, {105, 31},
                                {106, 34}, {107, 37}, {107, 39}, {108, 42}, {108, 45}, {108, 48}, {0, 0}};
const CIntroPoint kStroke2[] = {{108, 48}, {108, 51}, {108, 54}, {107, 57}, {107, 59}, {106, 62}, {105, 65},
                                {103, 67}, {102, 70}, {101, 72}, {99, 75},  {97, 77},  {95, 79},  {0, 0}};
const CIntroPoint kStroke3[] = {{95, 79}, {93, 81}, {91, 83}, {88, 85}, {86, 86}, {83, 87}, {81, 89},
                                {78, 90}, {75, 91}, {73, 91}, {70, 92}, {67, 92}, {64, 92}, {0, 0}};
const CIntroPoint kStroke4[] = {{64, 92}, {61, 92}, {58, 92}, {55, 91}, {53, 91}, {50, 90}, {47, 89},
                                {45, 87}, {42, 86}, {40, 85}, {37, 83}, {35, 81}, {33, 79}, {0, 0}};
const CIntroPoint kStroke5[] = {{33, 79}, {31, 77}, {29, 75}, {27, 72}, {26, 70}, {25, 67}, {23, 65},
                                {22, 62}, {21, 59}, {21, 57}, {20, 54}, {20, 51}, {20, 48}, {0, 0}};
const CIntroPoint kStroke6[] = {{20, 48}, {20, 45}, {20, 42}, {21, 39}, {21, 37}, {22, 34}, {23, 31},
                                {25, 29}, {26, 26}, {27, 24}, {29, 21}, {31, 19}, {33, 17}, {0, 0}};
const CIntroPoint kStroke7[] = {{33, 17}, {35, 15}, {37, 13}, {40, 11}, {42, 10}, {45, 9}, {47, 7},
                                {50, 6},  {53, 5},  {55, 5},  {58, 4},  {61, 4},  {64, 4}, {0, 0}};
const CIntroPoint kStroke8[] = {{34, 24}, {35, 27}, {37, 29}, {38, 32}, {40, 35}, {41, 37},
                                {43, 40}, {44, 43}, {45, 45}, {47, 48}, {48, 51}, {50, 53},
                                {51, 56}, {53, 59}, {54, 61}, {55, 64}, {57, 67}, {58, 69},
                                {60, 72}, {61, 75}, {63, 77}, {64, 80}, {0, 0}};
const CIntroPoint kStroke9[] = {{94, 24}, {93, 27}, {91, 29}, {90, 32}, {88, 35}, {87, 37},
                                {85, 40}, {84, 43}, {83, 45}, {81, 48}, {80, 51}, {78, 53},
                                {77, 56}, {75, 59}, {74, 61}, {73, 64}, {71, 67}, {70, 69},
                                {68, 72}, {67, 75}, {65, 77}, {64, 80}, {0, 0}};
const CIntroPoint kStroke10[] = {{40, 50}, {43, 50}, {46, 50}, {49, 50}, {52, 50}, {55, 50},
                                 {58, 50}, {61, 50}, {64, 50}, {67, 50}, {70, 50}, {73, 50},
                                 {76, 50}, {79, 50}, {82, 50}, {85, 50}, {88, 50}, {0, 0}};
const CIntroPoint kStroke11[] = {{64, 12}, {64, 15}, {64, 18}, {64, 21}, {64, 24}, {64, 28},
                                 {64, 31}, {64, 34}, {64, 37}, {64, 40}, {0, 0}};
const CIntroPoint kStroke12[] = {{30, 70}, {32, 72}, {34, 74}, {37, 76}, {39, 78}, {41, 80},
                                 {43, 82}, {46, 84}, {48, 86}, {50, 88}, {0, 0}};
const CIntroPoint kStroke13[] = {{98, 70}, {96, 72}, {94, 74}, {91, 76}, {89, 78}, {87, 80},
                                 {85, 82}, {82, 84}, {80, 86}, {78, 88}, {0, 0}};
const CIntroPoint* const kStrokes[kIntroStrokeCount] = {kStroke0,  kStroke1,  kStroke2,  kStroke3, kStroke4,
                                                        kStroke5,  kStroke6,  kStroke7,  kStroke8, kStroke9,
                                                        kStroke10, kStroke11, kStroke12, kStroke13};
// The ring is drawn first, the figure inside starts once the ring is under way.
const int16_t kStrokeDelays[kIntroStrokeCount] = {0, 0, 0, 0, 0, 0, 0, 0, 6, 6, 14, 18, 22, 22};

// The caller owns the result, which is null when there is no database or the record does not load.
// DeleteMember clears the local pointer, and that null is what gets returned. The drawing methods
// test for it, so a missing picture is simply not drawn.
CPicture* LoadPicture(CPdbFile* pDb, uint16_t nRecord)
{
    CPicture* pPicture = new CPicture;
    if (!pDb || !pPicture->LoadFromDatabase(pDb, nRecord))
        DeleteMember(pPicture);
    return pPicture;
}

} // namespace

CIntroScreen::~CIntroScreen()
{
    ReleasePictures();
}

uint32_t CIntroScreen::Now() const
{
    return GetTicks();
}

// BuildStrokes takes the device kind from m_pGame, so the base's Attach runs first.
void CIntroScreen::Attach(CGame* pGame)
{
    CGameScreen::Attach(pGame);
    BuildStrokes(kStrokes, kStrokeDelays);
}

void CIntroScreen::BuildStrokes(const CIntroPoint* const* ppLists, const int16_t* pDelays)
{
    const bool bSmall = m_pGame && IsSmallScreenDeviceKind(m_pGame->m_nDeviceKind);
    // Whole-number division: the point (64, 4) becomes (41, 1), because 128 / 3 gives 42 and 8 / 3
    // gives 2 before the 1 comes off. Crossbar points at x 40, 43 and 46 become 25, 27 and 29, so
    // the blocks overlap there instead of just touching.
    const auto scale = [bSmall](int16_t v) { return bSmall ? static_cast<int16_t>(v * 2 / 3 - 1) : v; };
    for (int i = 0; i < kIntroStrokeCount; ++i)
    {
        int n = 0;
        // The end mark is tested on the unscaled x, so scaling can neither end a list early nor
        // hide its end. Without a table every count becomes 0, which Step and OnTimer pass over.
        for (const CIntroPoint* p = ppLists ? ppLists[i] : nullptr; p && p->x != 0 && n < kIntroMaxPoints;
             ++p, ++n)
            m_strokePoints[i][n] = {scale(p->x), scale(p->y)};
        m_strokeCounts[i] = static_cast<int16_t>(n);
        m_strokeDelays[i] = pDelays ? pDelays[i] : 0;
    }
}

// An item missing from the layout leaves its old position in place, which is 0 before the first
// successful read.
void CIntroScreen::ReadLayout()
{
    if (!m_pGame)
        return;
    if (const CLayoutItem* pItem = m_pGame->FindLayoutItem(kLayoutFormIntro, kIntroKeyOrigin))
    {
        m_nOriginX = pItem->m_nX;
        m_nOriginY = pItem->m_nY;
        m_nOriginWidth = pItem->m_nWidth;
    }
    if (const CLayoutItem* pItem = m_pGame->FindLayoutItem(kLayoutFormIntro, kIntroKeySecond))
    {
        m_nSecondX = pItem->m_nX;
        m_nSecondY = pItem->m_nY;
    }
}

void CIntroScreen::ReleasePictures()
{
    DeleteMember(m_pLogo);
    DeleteMember(m_pStrokeSource);
    DeleteMember(m_pSecond);
    for (CPicture*& pSpark : m_apSparks)
        DeleteMember(pSpark);
}

void CIntroScreen::Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4)
{
    CGameScreen::Open(nValue1, pValue2, pValue3, nValue4);
    for (int16_t& nProgress : m_strokeProgress)
        nProgress = 0;
    ReadLayout();

    // After an Open without a Close in between, the loads below would overwrite pictures that are
    // still owned and leak them.
    ReleasePictures();
    const bool bSmall = m_pGame && IsSmallScreenDeviceKind(m_pGame->m_nDeviceKind);
    const uint16_t nOffset = bSmall ? kSmallRecordOffset : 0;
    m_pLogo = LoadPicture(m_pDataDb, static_cast<uint16_t>(kLogoRecord + nOffset));
    m_pStrokeSource = LoadPicture(m_pDataDb, static_cast<uint16_t>(kStrokeSourceRecord + nOffset));
    m_pSecond = LoadPicture(m_pDataDb, static_cast<uint16_t>(kSecondRecord + nOffset));
    for (int i = 0; i < kIntroSparkCount; ++i)
        m_apSparks[i] = LoadPicture(m_pDataDb, static_cast<uint16_t>(kFirstSparkRecord + i));

    m_nState = kDrawing;
    // Starts the clock, so the strokes first move 100 ms after opening at the earliest.
    m_nLastStepTime = Now();
    if (m_pSurface)
        m_pSurface->Clear(0);
    ResetInputTick();
}

void CIntroScreen::Close()
{
    ReleasePictures();
    CGameScreen::Close();
}

int CIntroScreen::GoToMainMenu()
{
    m_nHandOver1 = 0;
    m_pHandOver2 = nullptr;
    m_pHandOver3 = nullptr;
    m_nHandOver4 = 0;
    m_bKeepSuspended = 0;
    return static_cast<int>(kScreenMainMenu);
}

int CIntroScreen::OnKey(uint16_t nKey)
{
    return nKey != 0 ? GoToMainMenu() : 0;
}

// Leaves when the pen is lifted, which is the call with neither flag set. Pen-down and dragging do
// nothing.
int CIntroScreen::OnPen(int, int, int bDown, int bMove)
{
    return !bDown && !bMove ? GoToMainMenu() : 0;
}

// The same offset picks the block inside the source picture and its place from the origin, so the
// copied blocks add up to that picture. The points must therefore have the scale of the loaded
// record, which is why BuildStrokes and Open both go by the small-screen device kinds.
void CIntroScreen::DrawBlock(int nStroke, int nPoint)
{
    if (!m_pSurface || !m_pStrokeSource)
        return;
    const CIntroPoint& p = m_strokePoints[nStroke][nPoint];
    m_pSurface->DrawPictureRect(m_pStrokeSource, m_nOriginX + p.x, m_nOriginY + p.y, p.x, p.y, kBlockSize,
                                kBlockSize);
}

// The random number is used as an index without a check and has to be 0..3. Without a generator it
// is spark 0.
void CIntroScreen::DrawSpark(int nStroke, int nPoint)
{
    const int n = m_pGame && m_pGame->m_pRandom ? m_pGame->m_pRandom->Random(kIntroSparkCount) : 0;
    const CIntroPoint& p = m_strokePoints[nStroke][nPoint];
    if (m_pSurface && m_apSparks[n])
        m_pSurface->DrawPictureKeyed(m_apSparks[n], m_nOriginX + p.x, m_nOriginY + p.y);
}

void CIntroScreen::DrawFinished()
{
    if (!m_pSurface)
        return;
    m_pSurface->Clear(0);
    if (m_pLogo)
        m_pSurface->DrawPicture(m_pLogo, m_nOriginX, m_nOriginY);
    if (m_pSecond)
        m_pSurface->DrawPicture(m_pSecond, m_nSecondX, m_nSecondY);
}

// A waiting stroke uses up one delay step; a running one draws its next point and counts it. A
// stroke reports an advance only while points remain after the drawn one: with 13 points, progress
// 0 to 11 does and progress 12 draws the last point silently. Waiting does not count as an
// advance, so another stroke has to be moving meanwhile. With the built-in lists and delays the
// 32nd step is the first to return false, when both flourishes draw their last point.
bool CIntroScreen::Step()
{
    bool bAdvanced = false;
    for (int i = 0; i < kIntroStrokeCount; ++i)
    {
        if (m_strokeDelays[i] > 0)
        {
            --m_strokeDelays[i];
            continue;
        }
        const int nProgress = m_strokeProgress[i];
        const int nCount = m_strokeCounts[i];
        if (nProgress >= nCount)
            continue;
        if (nProgress > 0)
            DrawBlock(i, nProgress - 1);
        DrawBlock(i, nProgress);
        if (nProgress < nCount - 1)
        {
            DrawSpark(i, nProgress);
            bAdvanced = true;
        }
        m_strokeProgress[i] = static_cast<int16_t>(nProgress + 1);
    }
    return bAdvanced;
}

int CIntroScreen::OnTimer(uint32_t nTick)
{
    const uint32_t nNow = Now();
    switch (m_nState)
    {
    case kDrawing:
    {
        // The picture is rebuilt on every call, also between two steps. Each call picks new
        // sparks, so they flicker even while the strokes stand still.
        if (m_pSurface)
            m_pSurface->Clear(0);
        for (int i = 0; i < kIntroStrokeCount; ++i)
        {
            const int nCount = m_strokeCounts[i];
            const int nProgress = m_strokeProgress[i];
            for (int j = 0; j <= nProgress && j < nCount; ++j)
                DrawBlock(i, j);
            if (nProgress < nCount - 1)
                DrawSpark(i, nProgress);
        }
        // The unsigned difference stays right when the tick count wraps: a last step at 0xFFFFFFF0
        // and a present time of 0x60 give 112, which is past the 100 limit.
        if (nNow - m_nLastStepTime < kIntroStepTime)
            return 0;
        m_nLastStepTime = nNow;
        if (!Step())
        {
            // The finished logo follows on the next timer call, without another wait for the step
            // time.
            m_nState = kStrokesDone;
            return 0;
        }
        return CGameScreen::OnTimer(nTick);
    }
    case kStrokesDone:
        DrawFinished();
        m_nState = kHolding;
        // From here on this time marks the start of the hold, which the default branch measures.
        m_nLastStepTime = nNow;
        return CGameScreen::OnTimer(nTick);
    default:
        DrawFinished();
        if (nNow - m_nLastStepTime < kIntroHoldTime)
            return 0;
        return GoToMainMenu();
    }
}

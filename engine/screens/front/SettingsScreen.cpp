/*
 * Runs the settings screen: volume bars, orientation, view size, the key rows and two pages opened
 * over it. Layout keys double as command numbers, so OnCommand finds the box, bullet or row by
 * searching the tables Setup placed them from. m_nOrientation picks which view size and key table
 * are shown and edited, so changing it rebuilds the screen. Edits go straight into the game's
 * preferences, and the Update methods then refresh the widgets from there. m_nPageState tells
 * OnCommand whether a page is open.
 */
#include "engine/screens/front/SettingsScreen.h"

#include "engine/game/Game.h"
#include "engine/game/SoundManager.h"
#include "engine/imaging/Surface.h"

#include <algorithm>

namespace
{

constexpr int kTitleFace = 2;
constexpr int kTextFace = 1;
constexpr uint32_t kLabelColour = 0xC8C8C8;
constexpr uint32_t kBackground = 0x161616;
constexpr uint32_t kBoxOffColour = 0x585858;
constexpr uint32_t kValueColour = 0x50A0A0;
constexpr uint32_t kCheckedColour = 0x00FFFF;
constexpr int kBackRecord = 3324;
constexpr int kSmallBackRecord = 3691;
constexpr int kLeftArrowRecord = 4154;
constexpr int kRightArrowRecord = 4156;
constexpr int kMaxVolume = 10;
constexpr int kTestSoundVolume = 10;
constexpr int kLargestViewSize = 0;
constexpr int kSmallestViewSize = 2;
// On this device kind the volume rows sit further left.
constexpr int32_t kNarrowVolumeKind = 18;
constexpr int kNarrowLabelX = 6;
constexpr int kNarrowBoxShift = 63;

enum : uint16_t
{
    kKeyTitle = 16,
    kKeySoundLabel = 587,
    kKeyMusicLabel = 598,
    kKeyOrientationLabel = 611,
    kKeyKeysHeading = 614,
    kKeyViewSizeHeading = 652,
    kKeyViewSizeValue = 653,
};

// Sound boxes 0..10 and music boxes 0..10.
constexpr uint16_t kSoundBoxKeys[CSettingsScreen::kVolumeSteps] = {599, 588, 589, 590, 591, 592,
                                                                   593, 594, 595, 596, 597};
// The index is the volume and the keys are not in sequence: 610 stands for volume 0 and 600 for
// volume 1.
constexpr uint16_t kMusicBoxKeys[CSettingsScreen::kVolumeSteps] = {610, 600, 601, 602, 603, 604,
                                                                   605, 606, 607, 608, 609};
// The index is the orientation used throughout: 0 portrait, 1 left landscape, 2 right landscape.
// The third key does not follow the other two, so commands are looked up and not computed.
constexpr uint16_t kOrientationKeys[3] = {612, 613, 651};
constexpr const char* kOrientationNames[3] = {"Portrait", "Left Landscape", "Right Landscape"};
constexpr uint16_t kPageKeys[2] = {kSettingsCommandControlPage, kSettingsCommandMiscPage};
constexpr const char* kPageNames[2] = {"Control Settings", "Miscellaneous"};

// A key row: its four layout keys, its labels in both modes and its defaults.
struct KeyRow
{
    uint16_t nLabel;
    uint16_t nLeft;
    uint16_t nValue;
    uint16_t nRight;
    const char* pKeyboardLabel;
    const char* pButtonLabel;
    int32_t nKeyboardDefault;
    int32_t defaults[3]; // button mode: portrait, left landscape, right landscape
};

// In keyboard mode a row stands for an action and stores a key code; in button mode it stands for
// a button and stores an action code. Row 0 thus defaults to 119, the key w, or to 1000, forward.
// The arrow defaults turn with the screen, so the up arrow means turn left (1004) in left
// landscape. The row number also indexes the preference key tables and kKeyGroups, so reordering
// rows would change what stored settings mean.
constexpr KeyRow kRowTable[CSettingsScreen::kKeyRows] = {
    {615, 631, 619, 632, "Foward:", "Up arrow:", 119, {1000, 1004, 1006}},
    {616, 633, 620, 640, "Backward:", "Down arrow:", 115, {1002, 1006, 1004}},
    {617, 634, 621, 641, "Turn left:", "Left arrow:", 113, {1004, 1002, 1000}},
    {618, 635, 622, 642, "Turn right:", "Right arrow:", 101, {1006, 1000, 1002}},
    {152, 649, 648, 650, "Use:", "Select:", 32, {3006, 3006, 3006}},
    {623, 636, 627, 643, "Spell:", "Calendar:", 99, {3001, 3001, 3000}},
    {624, 637, 628, 644, "Hit:", "Contacts:", 13, {3004, 3004, 3005}},
    {625, 638, 629, 645, "Strafe left:", "Messaging:", 97, {3005, 3005, 3004}},
    {626, 639, 630, 646, "Strafe right:", "Home:", 100, {3000, 3000, 3001}},
};

using Choice = CSettingsScreen::CKeyChoice;

// "none" with code 0 has to stay first, because FindActionChoice falls back to index 0 for a code
// it does not know. The order is also the order in which the arrows step.
constexpr Choice kActionChoices[CSettingsScreen::kActionChoiceCount] = {
    {"none", 0},           {"forward", 1000},      {"back", 1002},  {"turn left", 1004}, {"turn right", 1006},
    {"strafe left", 3004}, {"strafe right", 3005}, {"spell", 3001}, {"hit", 3000},       {"use", 3006},
};

// Platform key codes: arrows 37..40, return 13, tab 9, space 32, left control 162, left shift 160.
constexpr Choice kArrowUp[] = {{"none", 0}, {"up arrow", 38}, {"w", 119}};
constexpr Choice kArrowDown[] = {{"none", 0}, {"down arrow", 40}, {"s", 115}};
constexpr Choice kTurnLeft[] = {{"none", 0}, {"left arrow", 37}, {"q", 113}, {"a", 97}};
constexpr Choice kTurnRight[] = {{"none", 0}, {"right arrow", 39}, {"e", 101}, {"d", 100}};
constexpr Choice kUseKeys[] = {{"none", 0}, {"space", 32}, {"return", 13},
                               {"tab", 9},  {"ctrl", 162}, {"shift", 160}};
constexpr Choice kSpellKeys[] = {{"none", 0},   {"space", 32},  {"return", 13}, {"tab", 9},
                                 {"ctrl", 162}, {"shift", 160}, {"s", 115},     {"c", 99}};
constexpr Choice kStrafeLeft[] = {{"none", 0}, {"a", 97}, {"q", 113}, {"left arrow", 37}};
constexpr Choice kStrafeRight[] = {{"none", 0}, {"d", 100}, {"e", 101}, {"right arrow", 39}};

struct ChoiceGroup
{
    const Choice* pChoices;
    int nCount;
};

// Stops the build when a group has more than kMaxKeyChoices entries. Attach copies whole groups
// without a bound check and relies on this.
template <int N> constexpr ChoiceGroup Group(const Choice (&choices)[N])
{
    static_assert(N <= CSettingsScreen::kMaxKeyChoices);
    return {choices, N};
}

// One group for each row of kRowTable, in the same order; use and hit share one. Each keyboard
// default must occur in its row's group, or resetting the keys would show "none" for that row.
constexpr ChoiceGroup kKeyGroups[CSettingsScreen::kKeyRows] = {
    Group(kArrowUp),   Group(kArrowDown), Group(kTurnLeft),   Group(kTurnRight),   Group(kUseKeys),
    Group(kSpellKeys), Group(kUseKeys),   Group(kStrafeLeft), Group(kStrafeRight),
};

// These are the kinds that SetOrientation swaps in pairs: 3 and 4, 6 and 7, 9 and 10. The two
// lists have to change together.
bool HasOrientationControl(int32_t nKind)
{
    return nKind == 3 || nKind == 4 || nKind == 6 || nKind == 7 || nKind == 9 || nKind == 10;
}

bool HasViewSizeControl(int32_t nKind)
{
    switch (nKind)
    {
    case 2:
    case 3:
    case 4:
    case 9:
    case 10:
    case 11:
    case 14:
    case 15:
        return true;
    default:
        return false;
    }
}

// Kinds whose portrait headings carry no orientation word.
bool HasPlainViewSizeHeading(int32_t nKind)
{
    return nKind == 11 || nKind == 14 || nKind == 15;
}

// A wider set than for the view size heading: kinds 2, 5, 8 and 16 are added to 11, 14 and 15.
bool HasPlainKeysHeading(int32_t nKind)
{
    switch (nKind)
    {
    case 2:
    case 5:
    case 8:
    case 11:
    case 14:
    case 15:
    case 16:
        return true;
    default:
        return false;
    }
}

} // namespace

CSettingsScreen::~CSettingsScreen()
{
    Close();
}

void CSettingsScreen::Attach(CGame* pGame)
{
    CGameScreen::Attach(pGame);
    m_controlPage.Attach(pGame);
    m_miscPage.Attach(pGame);
    // The lookups read these member copies and counts, so Attach has to come before Open, whose
    // Setup fills the key rows from them.
    std::copy(std::begin(kActionChoices), std::end(kActionChoices), m_actionChoices);
    for (int nRow = 0; nRow < kKeyRows; ++nRow)
    {
        const ChoiceGroup& group = kKeyGroups[nRow];
        std::copy(group.pChoices, group.pChoices + group.nCount, m_keyChoices[nRow]);
        m_keyChoiceCounts[nRow] = group.nCount;
    }
}

void CSettingsScreen::Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4)
{
    CGameScreen::Open(nValue1, pValue2, pValue3, nValue4);
    m_nPageState = 0;
    const uint32_t nSurfaceOrientation = m_pSurface ? m_pSurface->m_nOrientation : 0;
    // Takes the surface's orientation only when it is 0, 1 or 2; a 3, say, becomes portrait.
    // Names, headings and default keys are chosen by this value, so it must stay in that range.
    m_nOrientation = nSurfaceOrientation <= 2 ? static_cast<int32_t>(nSurfaceOrientation) : 0;
    Setup();
    Draw();
    ResetInputTick();
}

bool CSettingsScreen::IsKeyboardMode() const
{
    const int32_t nKind = m_pGame ? m_pGame->m_nDeviceKind : 0;
    // Decides what the stored key values mean: key codes on these kinds, action codes on others
    // and also without a game.
    return nKind == 14 || nKind == 15 || nKind == 16;
}

void CSettingsScreen::Setup()
{
    RemoveAllControls();
    SetFormId(kLayoutFormSettings);
    SetBackgroundPicture(m_pGame ? m_pGame->m_pFormBackground : nullptr);
    const int32_t nKind = m_pGame ? m_pGame->m_nDeviceKind : 0;
    CPicture* const* ppLeftArrow = m_pGame ? m_pGame->FindInterfaceSlots(kLeftArrowRecord) : nullptr;
    CPicture* const* ppRightArrow = m_pGame ? m_pGame->FindInterfaceSlots(kRightArrowRecord) : nullptr;
    auto setupArrow = [](CGameButton& arrow, CPicture* const* ppPictures, uint16_t nKey)
    {
        arrow.SetPictureSet(ppPictures, nKey, 0, 0);
        arrow.m_bKeyed = 1;
    };
    auto setupBullet = [](CGameBulletItem& bullet, const char* pText, uint16_t nKey)
    { bullet.Setup(pText, nKey, kTextFace, kValueColour, kCheckedColour, kBackground, 0); };

    Place(m_title, kKeyTitle);
    m_title.Setup("Settings", kLabelCentred, kTitleFace, kLabelColour, kBackground);

    // Both volume rows have the same shape, so one loop builds them from this table.
    const struct
    {
        CGameLabel* pLabel;
        uint16_t nLabelKey;
        const char* pText;
        CSettingsVolumeBox* pBoxes;
        const uint16_t* pKeys;
    } volumeRows[] = {{&m_soundLabel, kKeySoundLabel, "Sound volume:", m_soundBoxes, kSoundBoxKeys},
                      {&m_musicLabel, kKeyMusicLabel, "Music volume:", m_musicBoxes, kMusicBoxKeys}};
    for (const auto& row : volumeRows)
    {
        Place(*row.pLabel, row.nLabelKey);
        row.pLabel->Setup(row.pText, kLabelLeft, kTextFace, kLabelColour, kBackground);
        if (nKind == kNarrowVolumeKind)
            row.pLabel->SetPosition(kNarrowLabelX, row.pLabel->m_nY);
        for (int i = 0; i < kVolumeSteps; ++i)
        {
            CSettingsVolumeBox& box = row.pBoxes[i];
            Place(box, row.pKeys[i]);
            box.SetColor(kBoxOffColour);
            // Place has just set the layout position, so the shift starts fresh at each Setup and
            // does not add up. A box at x 100 moves to 37.
            if (nKind == kNarrowVolumeKind)
                box.SetPosition(box.m_nX - kNarrowBoxShift, box.m_nY);
        }
    }
    UpdateVolumeBars();

    // On other kinds these widgets are not placed, and a rebuild has already removed them with the
    // rest of the controls.
    if (HasOrientationControl(nKind))
    {
        Place(m_orientationLabel, kKeyOrientationLabel);
        m_orientationLabel.Setup("Orientation:", kLabelLeft, kTextFace, kLabelColour, kBackground);
        for (int t = 0; t < 3; ++t)
        {
            Place(m_orientationBullets[t], kOrientationKeys[t]);
            setupBullet(m_orientationBullets[t], kOrientationNames[t], kOrientationKeys[t]);
            m_orientationBullets[t].SetChecked(m_nOrientation == t);
        }
    }

    if (HasViewSizeControl(nKind))
    {
        // This heading stays when the orientation is neither 0 nor 1, that is for right landscape.
        const char* pHeading = "Right landscape view size:";
        if (m_nOrientation == 0)
            pHeading = HasPlainViewSizeHeading(nKind) ? "View size:" : "Portrait view size:";
        else if (m_nOrientation == 1)
            pHeading = "Left landscape view size:";
        Place(m_viewSizeHeading, kKeyViewSizeHeading);
        m_viewSizeHeading.Setup(pHeading, kLabelLeft | kLabelBottom, kTextFace, kLabelColour, kBackground);
        Place(m_viewSmaller, kSettingsCommandViewSmaller);
        setupArrow(m_viewSmaller, ppLeftArrow, kSettingsCommandViewSmaller);
        Place(m_viewSizeValue, kKeyViewSizeValue);
        m_viewSizeValue.Setup("", kLabelCentred, kTextFace, kValueColour, kBackground);
        Place(m_viewLarger, kSettingsCommandViewLarger);
        setupArrow(m_viewLarger, ppRightArrow, kSettingsCommandViewLarger);
        // The value label was set up empty; this gives it its text and sets which arrows can be
        // used.
        UpdateViewSize();
    }

    const char* pKeysHeading = "Right landscape keys:";
    if (m_nOrientation == 0)
        pKeysHeading = HasPlainKeysHeading(nKind) ? "Keys:" : "Portrait keys:";
    else if (m_nOrientation == 1)
        pKeysHeading = "Left landscape keys:";
    Place(m_keysHeading, kKeyKeysHeading);
    m_keysHeading.Setup(pKeysHeading, kLabelLeft, kTextFace, kLabelColour, kBackground);

    const bool bKeyboard = IsKeyboardMode();
    for (int nRow = 0; nRow < kKeyRows; ++nRow)
    {
        const KeyRow& row = kRowTable[nRow];
        // Both modes use the same widgets and layout keys; only the label text differs. The values
        // come from UpdateKeyRows after the loop.
        Place(m_rowLabels[nRow], row.nLabel);
        m_rowLabels[nRow].Setup(bKeyboard ? row.pKeyboardLabel : row.pButtonLabel, kLabelLeft, kTextFace,
                                kLabelColour, kBackground);
        Place(m_leftArrows[nRow], row.nLeft);
        setupArrow(m_leftArrows[nRow], ppLeftArrow, row.nLeft);
        Place(m_valueLabels[nRow], row.nValue);
        m_valueLabels[nRow].Setup("", kLabelCentred, kTextFace, kValueColour, kBackground);
        Place(m_rightArrows[nRow], row.nRight);
        setupArrow(m_rightArrows[nRow], ppRightArrow, row.nRight);
    }

    Place(m_defaultKeys, kSettingsCommandDefaultKeys);
    setupBullet(m_defaultKeys, "Default keys", kSettingsCommandDefaultKeys);
    UpdateKeyRows();

    for (int i = 0; i < 2; ++i)
    {
        Place(m_pageBullets[i], kPageKeys[i]);
        setupBullet(m_pageBullets[i], kPageNames[i], kPageKeys[i]);
    }

    Place(m_back, kSettingsCommandBack);
    m_back.SetPictureSet(m_pGame ? m_pGame->FindInterfaceSlots(kBackRecord, kSmallBackRecord) : nullptr,
                         kSettingsCommandBack, 3006, 0);
    m_back.m_bCommandOnPress = 0;

    m_bReady = 1;
    Invalidate();
}

void CSettingsScreen::UpdateVolumeBars()
{
    const int32_t nSound = m_pGame ? m_pGame->m_Prefs.m_nSoundVolume : 0;
    const int32_t nMusic = m_pGame ? m_pGame->m_Prefs.m_nMusicVolume : 0;
    for (int i = 0; i < kVolumeSteps; ++i)
    {
        // Box 0 is lit even at volume 0, so volume n lights n + 1 boxes: volume 3 lights boxes
        // 0..3.
        m_soundBoxes[i].SetColor(i <= nSound ? kLabelColour : kBoxOffColour);
        m_musicBoxes[i].SetColor(i <= nMusic ? kLabelColour : kBoxOffColour);
    }
    Invalidate();
}

void CSettingsScreen::SetSoundVolume(int v)
{
    if (!m_pGame)
        return;
    CGamePrefs& prefs = m_pGame->m_Prefs;
    prefs.m_nSoundVolume = v;
    m_pGame->SavePrefs();
    if (CSoundManager* pSound = m_pGame->m_pSoundManager)
    {
        // The manager gets the new levels before the test sound, so that the player hears the
        // level just chosen.
        pSound->SetVolumes(prefs.m_nSoundVolume, prefs.m_nMusicVolume);
        pSound->PlaySound(m_pGame->m_apUiSounds[0], kTestSoundVolume);
    }
    UpdateVolumeBars();
}

void CSettingsScreen::SetMusicVolume(int v)
{
    if (!m_pGame)
        return;
    CGamePrefs& prefs = m_pGame->m_Prefs;
    prefs.m_nMusicVolume = v;
    // Saving comes before the sound volume is borrowed for the test below, so the borrowed value
    // does not reach the saved preferences.
    m_pGame->SavePrefs();
    // The test sound plays at the new music level.
    const int32_t nSoundVolume = prefs.m_nSoundVolume;
    // The test is a sound effect and follows the sound volume, so that is set to the music level
    // for a moment. With sound at 3 and music moved to 8, the manager gets 8 and 8, plays the
    // test, then gets 3 and 8 back.
    prefs.m_nSoundVolume = v;
    if (CSoundManager* pSound = m_pGame->m_pSoundManager)
    {
        pSound->SetVolumes(prefs.m_nSoundVolume, prefs.m_nMusicVolume);
        pSound->PlaySound(m_pGame->m_apUiSounds[0], kTestSoundVolume);
    }
    // The real sound volume must be back before UpdateVolumeBars, which would otherwise light the
    // sound bar at the music level.
    prefs.m_nSoundVolume = nSoundVolume;
    if (CSoundManager* pSound = m_pGame->m_pSoundManager)
        pSound->SetVolumes(prefs.m_nSoundVolume, prefs.m_nMusicVolume);
    UpdateVolumeBars();
}

// Returns a reference into the game's preferences, so a caller's change lands there directly. It
// reads m_pGame unchecked; callers must make sure there is a game.
int32_t& CSettingsScreen::ViewSizePref() const
{
    CGamePrefs& prefs = m_pGame->m_Prefs;
    if (m_nOrientation == 1)
        return prefs.m_nLeftViewSize;
    if (m_nOrientation == 2)
        return prefs.m_nRightViewSize;
    return prefs.m_nViewSize;
}

void CSettingsScreen::UpdateViewSize()
{
    if (!m_pGame)
        return;
    int32_t& nSize = ViewSizePref();
    // A stored size outside 0..2 is replaced by the largest and saved, before it is used as an
    // index into kNames.
    if (nSize < kLargestViewSize || nSize > kSmallestViewSize)
    {
        nSize = kLargestViewSize;
        m_pGame->SavePrefs();
    }
    static constexpr const char* kNames[3] = {"largest", "moderate", "smallest"};
    m_viewSizeValue.SetText(kNames[nSize]);
    // The numbers run against the names: 0 is the largest view and 2 the smallest. At 0 only the
    // smaller arrow works, at 2 only the larger one.
    m_viewSmaller.Enable(nSize < kSmallestViewSize);
    m_viewLarger.Enable(nSize > kLargestViewSize);
}

void CSettingsScreen::MakeViewSmaller()
{
    if (!m_pGame)
        return;
    // Counting up shrinks the view, from 0 (largest) to 1 (moderate). The range is not checked
    // here: the arrow is disabled at 2, and UpdateViewSize would turn a 3 into 0.
    ++ViewSizePref();
    m_pGame->SavePrefs();
    UpdateViewSize();
    Invalidate();
}

void CSettingsScreen::MakeViewLarger()
{
    if (!m_pGame)
        return;
    // Counting down enlarges the view. The arrow is disabled at 0, and UpdateViewSize would turn a
    // -1 back into 0.
    --ViewSizePref();
    m_pGame->SavePrefs();
    UpdateViewSize();
    Invalidate();
}

// Gives the key table of the current orientation as a pointer into the preferences, or null
// without a game. Each orientation keeps its own keys, so an edit in one leaves the others alone.
int32_t* CSettingsScreen::KeyTable() const
{
    if (!m_pGame)
        return nullptr;
    CGamePrefs& prefs = m_pGame->m_Prefs;
    if (m_nOrientation == 1)
        return prefs.m_leftKeys;
    if (m_nOrientation == 2)
        return prefs.m_rightKeys;
    return prefs.m_keys;
}

int32_t CSettingsScreen::GetKeySlot(int nRow) const
{
    const int32_t* pTable = KeyTable();
    // No game or a bad row reads as 0, the code of "none".
    return pTable && nRow >= 0 && nRow < kKeyRows ? pTable[nRow] : 0;
}

// Changes the preference in memory only. The arrow steps do not save; back does so when the screen
// is left.
void CSettingsScreen::SetKeySlot(int nRow, int32_t nValue)
{
    int32_t* pTable = KeyTable();
    if (pTable && nRow >= 0 && nRow < kKeyRows)
        pTable[nRow] = nValue;
}

int CSettingsScreen::GetKeyChoiceCount(int nRow) const
{
    return nRow >= 0 && nRow < kKeyRows ? m_keyChoiceCounts[nRow] : 0;
}

const char* CSettingsScreen::GetKeyChoiceName(int nRow, int i) const
{
    // A bad row has a count of 0, so the comparison with the count fails before the array is
    // indexed.
    return i >= 0 && i < GetKeyChoiceCount(nRow) ? m_keyChoices[nRow][i].m_pName : "";
}

int32_t CSettingsScreen::GetKeyChoiceCode(int nRow, int i) const
{
    return i >= 0 && i < GetKeyChoiceCount(nRow) ? m_keyChoices[nRow][i].m_nCode : 0;
}

// A code outside the row's group gives index 0, "none". An action code such as 1000 in a keyboard
// row therefore shows as "none", while the stored value stays until the row is changed.
int CSettingsScreen::FindKeyChoice(int nRow, int32_t nCode) const
{
    for (int i = 0; i < GetKeyChoiceCount(nRow); ++i)
        if (m_keyChoices[nRow][i].m_nCode == nCode)
            return i;
    return 0;
}

int CSettingsScreen::FindActionChoice(int32_t nCode) const
{
    for (int i = 0; i < kActionChoiceCount; ++i)
        if (m_actionChoices[i].m_nCode == nCode)
            return i;
    return 0;
}

void CSettingsScreen::UpdateKeyRows()
{
    const bool bKeyboard = IsKeyboardMode();
    for (int nRow = 0; nRow < kKeyRows; ++nRow)
    {
        const int32_t nSlot = GetKeySlot(nRow);
        // p is the position of the stored value in its choice list and nLast the end of that list.
        // In keyboard mode, row 0 holding 119 gives p = 2 and nLast = 2, so only the left arrow is
        // enabled.
        int p = 0;
        int nLast = 0;
        const char* pName = "";
        if (bKeyboard)
        {
            p = FindKeyChoice(nRow, nSlot);
            nLast = GetKeyChoiceCount(nRow) - 1;
            pName = GetKeyChoiceName(nRow, p);
        }
        else
        {
            p = FindActionChoice(nSlot);
            nLast = kActionChoiceCount - 1;
            pName = m_actionChoices[p].m_pName;
        }
        m_valueLabels[nRow].SetText(pName);
        m_leftArrows[nRow].Enable(p > 0);
        m_rightArrows[nRow].Enable(p < nLast);
    }
}

void CSettingsScreen::PreviousKeyChoice(int nRow)
{
    // Finds the stored code's position, steps back one and stores the code found there; the
    // position itself is kept nowhere. In keyboard row 0, 119 (w) at index 2 becomes 38 (up
    // arrow). At index 0 it stays on "none", without wrapping round.
    if (IsKeyboardMode())
        SetKeySlot(nRow, GetKeyChoiceCode(nRow, std::max(FindKeyChoice(nRow, GetKeySlot(nRow)) - 1, 0)));
    else
        SetKeySlot(nRow, m_actionChoices[std::max(FindActionChoice(GetKeySlot(nRow)) - 1, 0)].m_nCode);
    UpdateKeyRows();
    Invalidate();
}

void CSettingsScreen::NextKeyChoice(int nRow)
{
    if (IsKeyboardMode())
    {
        // Stops at the last choice without wrapping. An unknown code counts as index 0, so the
        // first step from it lands on index 1.
        const int p = std::min(FindKeyChoice(nRow, GetKeySlot(nRow)) + 1, GetKeyChoiceCount(nRow) - 1);
        SetKeySlot(nRow, GetKeyChoiceCode(nRow, p));
    }
    else
    {
        const int p = std::min(FindActionChoice(GetKeySlot(nRow)) + 1, kActionChoiceCount - 1);
        SetKeySlot(nRow, m_actionChoices[p].m_nCode);
    }
    UpdateKeyRows();
    Invalidate();
}

void CSettingsScreen::SetDefaultKeys()
{
    const bool bKeyboard = m_nOrientation == 0 && IsKeyboardMode();
    // Fills only the table of the current orientation. m_nOrientation also picks the column of the
    // button defaults: in left landscape row 0 gets 1004.
    for (int nRow = 0; nRow < kKeyRows; ++nRow)
        SetKeySlot(nRow,
                   bKeyboard ? kRowTable[nRow].nKeyboardDefault : kRowTable[nRow].defaults[m_nOrientation]);
    if (m_pGame)
        m_pGame->SavePrefs();
    UpdateKeyRows();
    Invalidate();
}

void CSettingsScreen::SetOrientation(int t)
{
    // Choosing the checked orientation again does nothing, which spares a display update and a
    // full rebuild.
    if (t < 0 || t > 2 || m_orientationBullets[t].IsChecked())
        return;
    if (m_pGame)
    {
        // Paired device kinds differ by orientation: portrait is 3, 7 or 10, and both landscapes
        // share the other kind, 4, 6 or 9. Kind 4 with t = 0 becomes 3. Kinds outside the pairs
        // stay as they are, and only the orientation changes.
        int32_t nKind = m_pGame->m_nDeviceKind;
        if (nKind == 3 || nKind == 4)
            nKind = t == 0 ? 3 : 4;
        else if (nKind == 6 || nKind == 7)
            nKind = t == 0 ? 7 : 6;
        else if (nKind == 9 || nKind == 10)
            nKind = t == 0 ? 10 : 9;
        // A world laid out for one device kind only (the starter kit is) cannot show this screen for
        // another: the choice is refused rather than leaving every form without its layout.
        if (nKind != m_pGame->m_nDeviceKind && !m_pGame->HasFormLayout(kLayoutFormSettings, nKind))
            return;
        m_pGame->m_nDeviceKind = nKind;
    }
    // Set only after the layout check, so a refused choice leaves the device kind, the orientation
    // and the bullets as they were.
    m_nOrientation = t;
    if (m_pSurface)
    {
        m_pSurface->UpdateDisplay();
        m_pSurface->ResetView();
        m_pSurface->AttachDisplayBuffer();
    }
    // The layout, the headings, the view size and the key table depend on the kind and orientation
    // just stored, so the whole screen is built again.
    Setup();
}

void CSettingsScreen::ShowPage(int nPage)
{
    if (nPage != 1 && nPage != 2)
        return;
    // The cast gives both branches one pointer type; the two pages are members of different
    // classes.
    CGameForm* pPage = nPage == 1 ? static_cast<CGameForm*>(&m_controlPage) : &m_miscPage;
    ShowModal(pPage);
    if (nPage == 1)
        m_controlPage.Open();
    else
        m_miscPage.Open();
    // From here on OnCommand treats a command as belonging to the open page.
    m_nPageState = nPage;
}

int CSettingsScreen::OnCommand(uint16_t nCommand)
{
    // This comes before the screen's own back. The page passes its back command up to here, where
    // it must close the page and keep the settings screen open.
    if (m_nPageState == 1 || m_nPageState == 2)
    {
        m_nPageState = 0;
        if (nCommand == kSettingsCommandBack)
        {
            EndModal();
            // The screen is painted again over the page.
            Invalidate();
            InvalidateControls();
        }
        return kScreenStay;
    }
    if (nCommand == kSettingsCommandBack)
    {
        // Key steps made with the arrows and answers given on the pages are not saved when they
        // are made; leaving the screen writes them.
        if (m_pGame)
            m_pGame->SavePrefs();
        return kScreenBack;
    }
    for (int i = 0; i < kVolumeSteps; ++i)
    {
        if (nCommand == kSoundBoxKeys[i])
        {
            // The box index is the volume: command 590 is box 3 and sets volume 3.
            SetSoundVolume(std::min(i, kMaxVolume));
            return kScreenStay;
        }
        if (nCommand == kMusicBoxKeys[i])
        {
            SetMusicVolume(std::min(i, kMaxVolume));
            return kScreenStay;
        }
    }
    for (int t = 0; t < 3; ++t)
    {
        if (nCommand == kOrientationKeys[t])
        {
            SetOrientation(t);
            return kScreenStay;
        }
    }
    for (int nRow = 0; nRow < kKeyRows; ++nRow)
    {
        // Each row has its own pair of arrow keys, and the match gives the row: 633 is the left
        // arrow of row 1 and steps that row back.
        if (nCommand == kRowTable[nRow].nLeft)
        {
            PreviousKeyChoice(nRow);
            return kScreenStay;
        }
        if (nCommand == kRowTable[nRow].nRight)
        {
            NextKeyChoice(nRow);
            return kScreenStay;
        }
    }
    switch (nCommand)
    {
    case kSettingsCommandViewSmaller:
        MakeViewSmaller();
        break;
    case kSettingsCommandViewLarger:
        MakeViewLarger();
        break;
    case kSettingsCommandDefaultKeys:
        SetDefaultKeys();
        break;
    case kSettingsCommandControlPage:
        ShowPage(1);
        break;
    case kSettingsCommandMiscPage:
        ShowPage(2);
        break;
    // An unknown command is ignored and the screen stays.
    default:
        break;
    }
    return kScreenStay;
}

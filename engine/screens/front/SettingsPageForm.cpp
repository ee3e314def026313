/*
 * Builds a settings page from the description that Page() returns and keeps its bullets in step
 * with the game's preferences. Setup gives each bullet a key that is also its command, so
 * OnCommand finds the chosen answer by that key, writes its value into the preference and lets
 * UpdateChecks set the bullets again. The checks are derived from the preferences and hold no
 * separate choice.
 */
#include "engine/screens/front/SettingsPageForm.h"

#include "engine/game/Game.h"

namespace
{

constexpr int kTitleFace = 2;
constexpr int kTextFace = 1;
// The title and the labels alike, as on the settings screen itself.
constexpr uint32_t kLabelColour = 0xC8C8C8;
constexpr uint32_t kBackground = 0x161616;
constexpr uint32_t kBulletColour = 0x50A0A0;
constexpr uint32_t kBulletCheckedColour = 0x00FFFF;
constexpr int kBackRecord = 3324;
constexpr int kSmallBackRecord = 3691;

enum : uint16_t
{
    kKeyTitle = 16,
    kKeyBack = 25,
};

} // namespace

void CSettingsPageForm::Setup()
{
    const CPage page = Page();
    // Open and Reposition both come through here, so the old controls are dropped before the
    // widgets are placed again.
    RemoveAllControls();
    SetFormId(page.nFormId);
    CenterOnScreen();
    SetBackgroundPicture(m_pGame ? m_pGame->m_pFormBackground : nullptr);

    PlaceWidget(*page.pTitleLabel, m_nLayoutFormId, kKeyTitle);
    page.pTitleLabel->Setup(page.pTitle, kLabelCentred, kTitleFace, kLabelColour, kBackground);
    for (const CQuestion& q : page.questions)
    {
        PlaceWidget(*q.pLabel, m_nLayoutFormId, q.nKey);
        q.pLabel->Setup(q.pText, kLabelLeft, kTextFace, kLabelColour, kBackground);
    }
    for (const CQuestion& q : page.questions)
    {
        for (const CChoice& c : q.choices)
        {
            PlaceWidget(*c.pBullet, m_nLayoutFormId, c.nKey);
            c.pBullet->Setup(c.pText, c.nKey, kTextFace, kBulletColour, kBulletCheckedColour, kBackground, 0);
        }
    }
    UpdateChecks(page);

    CGameButton& back = *page.pBack;
    PlaceWidget(back, m_nLayoutFormId, kKeyBack);
    back.SetPictureSet(m_pGame ? m_pGame->FindInterfaceSlots(kBackRecord, kSmallBackRecord) : nullptr,
                       kKeyBack, 0, 1);
    back.m_bCommandOnPress = 0;

    m_bReady = 1;
    Invalidate();
    ResetInputTick();
}

void CSettingsPageForm::UpdateChecks(const CPage& page)
{
    const CGamePrefs* pPrefs = m_pGame ? &m_pGame->m_Prefs : nullptr;
    for (const CQuestion& q : page.questions)
    {
        const int32_t nValue = pPrefs ? pPrefs->*q.pPref : 0;
        // A stored 5 on a switch checks the answer with value 1, as it is not 0. Without the
        // switch flag the value must match exactly.
        for (const CChoice& c : q.choices)
            c.pBullet->SetChecked(q.bSwitch && c.nValue == 1 ? nValue != 0 : nValue == c.nValue);
    }
}

int CSettingsPageForm::OnCommand(uint16_t nCommand)
{
    // Back is handled before the game check, so the page can be left even without a game.
    if (nCommand == kKeyBack)
        return m_pParent ? m_pParent->OnCommand(kKeyBack) : 0;
    if (!m_pGame)
        return 0;
    const CPage page = Page();
    for (const CQuestion& q : page.questions)
    {
        for (const CChoice& c : q.choices)
        {
            if (c.nKey == nCommand)
            {
                // The question holds a pointer to a preference member, so this one line serves
                // whichever preference the page names.
                m_pGame->m_Prefs.*q.pPref = c.nValue;
                UpdateChecks(page);
                return 0;
            }
        }
    }
    return 0;
}

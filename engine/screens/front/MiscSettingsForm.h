#pragma once
#include "engine/screens/front/SettingsPageForm.h"

#include <cstdint>

constexpr int kLayoutFormMiscSettings = 53;

// The settings page of status icons, animation speed and autosaving. The settings screen shows it as its
// modal child and saves what it sets.
class CMiscSettingsForm : public CSettingsPageForm
{
public:
    CGameLabel m_statusIconsLabel;
    CGameBulletItem m_statusIconsOn;
    CGameBulletItem m_statusIconsOff;
    CGameLabel m_animationLabel;
    CGameBulletItem m_animationNormal;
    CGameBulletItem m_animationFast;
    CGameLabel m_autoSaveLabel;
    CGameBulletItem m_autoSaveYes;
    CGameBulletItem m_autoSaveNo;
    CGameLabel m_title;
    CGameButton m_back;

private:
    CPage Page() override;
};

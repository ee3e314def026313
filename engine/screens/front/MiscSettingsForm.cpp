/*
 * Describes one settings page as a table: its title, back button and three rows of two choices,
 * each row tied to a field of CGamePrefs. The code here only returns that description through
 * Page; acting on it is left to the base class.
 */
#include "engine/screens/front/MiscSettingsForm.h"

#include "engine/base/GamePrefs.h"

namespace
{

enum : uint16_t
{
    kKeyStatusIconsLabel = 744,
    kKeyStatusIconsOn = 745,
    kKeyStatusIconsOff = 746,
    kKeyAnimationLabel = 747,
    kKeyAnimationNormal = 748,
    kKeyAnimationFast = 749,
    kKeyAutoSaveLabel = 782,
    kKeyAutoSaveYes = 783,
    kKeyAutoSaveNo = 784,
};

} // namespace

CSettingsPageForm::CPage CMiscSettingsForm::Page()
{
    // Rows name preferences by member pointer, so no CGamePrefs object is needed here. A choice
    // ends with its preference value: "Fast" goes with 1 in m_nFastAnim, "Normal" with 0.
    return {kLayoutFormMiscSettings,
            "Miscellaneous",
            &m_title,
            &m_back,
            {{&m_statusIconsLabel,
              kKeyStatusIconsLabel,
              "Status Icons:",
              &CGamePrefs::m_nShowStatusIcons,
              true,
              {{&m_statusIconsOn, kKeyStatusIconsOn, "On", 1},
               {&m_statusIconsOff, kKeyStatusIconsOff, "Off", 0}}},
             {&m_animationLabel,
              kKeyAnimationLabel,
              "Animation Speed:",
              &CGamePrefs::m_nFastAnim,
              true,
              {{&m_animationNormal, kKeyAnimationNormal, "Normal", 0},
               {&m_animationFast, kKeyAnimationFast, "Fast", 1}}},
             {&m_autoSaveLabel,
              kKeyAutoSaveLabel,
              "Autosaving enabled:",
              &CGamePrefs::m_nAutoSave,
              true,
              {{&m_autoSaveYes, kKeyAutoSaveYes, "Yes", 1}, {&m_autoSaveNo, kKeyAutoSaveNo, "No", 0}}}}};
}

#pragma once
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"

#include <cstdint>

class CGamePrefs;

// A settings page of the settings screen: a title, three questions each answered by one of two bullet
// items that set a preference, and Back, which hands command 25 to the parent. The page does not save.
class CSettingsPageForm : public CGameForm
{
public:
    void Reposition() override { Setup(); }
    int OnCommand(uint16_t nCommand) override;

    // Builds the page; the parent that shows it calls it.
    void Open() { Setup(); }
    void Setup();

protected:
    static constexpr int kQuestionCount = 3;

    // A bullet item that answers a question: checked while the preference holds its value.
    struct CChoice
    {
        CGameBulletItem* pBullet;
        uint16_t nKey;
        const char* pText;
        int32_t nValue;
    };
    // A question: its label, the preference it sets and its two answers. On a switch any value but 0
    // checks the answer whose value is 1.
    struct CQuestion
    {
        CGameLabel* pLabel;
        uint16_t nKey;
        const char* pText;
        int32_t CGamePrefs::*pPref;
        bool bSwitch;
        CChoice choices[2];
    };
    // What the page shows: the widgets are the concrete page's members.
    struct CPage
    {
        int nFormId;
        const char* pTitle;
        CGameLabel* pTitleLabel;
        CGameButton* pBack;
        CQuestion questions[kQuestionCount];
    };

    virtual CPage Page() = 0;

private:
    void UpdateChecks(const CPage& page);
};

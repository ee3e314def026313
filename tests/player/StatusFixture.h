/*
 * Prepares the state that the status page tests share. SetUp runs the base fixture first, then
 * installs a layout record whose forms are mostly built by StatusForm, and finally fills in the
 * player. It does not open the status page itself, so a test can still adjust the player before it
 * calls OpenStatus. Glyphs and AltGlyphs produce the text a label should hold in the first or the
 * second glyph set, for comparison with what the screen wrote.
 */
#pragma once
#include "engine/ui/FrameHelpers.h"
#include "tests/player/InventoryFixture.h"
#include "tests/support/FormTestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support
{

// The inventory screen on its status page, with layouts of the five status sub-pages that place every
// control, and a player with known attributes, skills and points.
class StatusFixture : public InventoryFixture
{
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        const std::vector<uint16_t> header = {357, 36, 358, 355, 356, 360, 361, 363, 364, 362, 359, 557};
        std::vector<uint16_t> main = {142, 143, 367, 368, 365, 366, 378, 380, 379, 381, 382, 389, 390,
                                      391, 392, 393, 394, 395, 410, 396, 397, 400, 565, 369, 370, 373,
                                      371, 372, 374, 375, 376, 377, 383, 384, 385, 386, 387, 388, 398,
                                      399, 411, 401, 402, 403, 404, 405, 406, 407, 408, 409};
        std::vector<uint16_t> skills = {566, 567, 452, 453, 474};
        // Each row adds three keys, so i = 1 gives 414, 415 and 455. The casts are needed because
        // uint16_t arithmetic yields int, which a braced list of uint16_t does not accept without
        // one.
        for (uint16_t i = 0; i < 6; ++i)
            skills.insert(skills.end(), {uint16_t(412 + 2 * i), uint16_t(413 + 2 * i), uint16_t(454 + i)});
        for (uint16_t j = 0; j < 14; ++j)
            skills.insert(skills.end(), {uint16_t(424 + 2 * j), uint16_t(425 + 2 * j), uint16_t(460 + j)});
        SetLayoutRecord(
            m_game,
            MakeLayoutRecord(
                {ItemsForm(), StatusForm(kLayoutFormStatusMain, header, main),
                 StatusForm(kLayoutFormStatusSkills, header, skills),
                 StatusForm(kLayoutFormStatusAbilities, header,
                            {523, 521, 522, 528, 520, 524, 525, 526, 527}),
                 StatusForm(kLayoutFormStatusDiseases, header, {513, 511, 512, 514, 515, 516, 517, 518, 519}),
                 StatusForm(kLayoutFormFace, {}, {19, 35, 36, 37, 38, 25, 26}),
                 StatusForm(kLayoutFormKeyboard, {}, {25, 26}),
                 StatusForm(kLayoutFormStatusEffects, header,
                            {502, 500, 501, 498, 499, 503, 504, 505, 506, 510, 508, 507, 509})}));

        CPlayer& player = Player();
        player.m_name.Assign("Ilsa");
        player.m_nRace = 0;
        // Attributes are numbered from 1, so entry 0 is left alone. An allowance of 2 against 5
        // points means a single attribute runs out of allowance before the points are gone.
        for (int a = 1; a <= 5; ++a)
        {
            player.m_attributeBase[a] = 20;
            player.m_attributeAllowance[a] = 2;
        }
        player.m_nAttributePoints = 5;
        for (int i = 0; i < 6; ++i)
            player.m_primarySkills[i] = static_cast<uint8_t>(1 + i);
        // Together with the loop above this hands out skills 1 to 20 in order, so row n of the
        // skills sub-page holds skill n + 1; other row 0 is skill 7.
        for (int j = 0; j < 14; ++j)
            player.m_otherSkills[j] = static_cast<uint8_t>(7 + j);
        for (int s = 1; s <= 20; ++s)
        {
            player.m_skillBase[s] = 10;
            player.m_skillAllowance[s] = 2;
        }
        player.m_nSkillPoints = 10;
    }

    // The header, then the page's keys: lists and description panels get room for rows, every other
    // control a cell of its own in a grid.
    static FormEntrySpec StatusForm(uint16_t nFormId, const std::vector<uint16_t>& header,
                                    const std::vector<uint16_t>& keys)
    {
        std::vector<LayoutItemSpec> items = {{330, 300, 0, 20, 20}};
        int nSlot = 0;
        std::vector<uint16_t> all = header;
        all.insert(all.end(), keys.begin(), keys.end());
        for (uint16_t nKey : all)
        {
            if (nKey == 522 || nKey == 512 || nKey == 501)
                items.push_back({nKey, 0, 200, 150, 60});
            else if (nKey == 520 || nKey == 515 || nKey == 499)
                items.push_back({nKey, 160, 200, 150, 90});
            else
            {
                // Cells fill 15 to a row and the panels take no slot. Slot 76, the last one on the
                // skills form, lands at x = 20, y = 50, well above the panels that start at y =
                // 200. Columns end at x = 300, which leaves the strip on the right to item 330.
                items.push_back({nKey, uint16_t(nSlot % 15 * 20), uint16_t(nSlot / 15 * 10), 20, 10});
                ++nSlot;
            }
        }
        return FormEntrySpec{nFormId, {KindLayoutSpec{4, 320, 300, items}}};
    }

    // Opens the screen on the status page with the sub-page.
    void OpenStatus(uint32_t nSubPage)
    {
        // Both page fields are set before Open so that the screen comes up directly on the wanted
        // sub-page.
        m_pScreen->m_nPage = kInventoryPageStatus;
        m_pScreen->m_nStatusPage = nSubPage;
        m_pScreen->Open(1, nullptr, nullptr, 0);
    }

    static std::string Glyphs(const char* pText) { return NumberGlyphs(pText); }
    static std::string AltGlyphs(const char* pText)
    {
        // The formatter rewrites the string in place, so it works on a local copy, and the result
        // is returned as a std::string that outlives it.
        CGameString text(pText);
        FormatNumberGlyphsAlt(text);
        return text.GetString();
    }
    bool Listed(const CGameWidget& widget) const { return m_pScreen->m_controls.IndexOf(&widget) >= 0; }
};

} // namespace testing_support

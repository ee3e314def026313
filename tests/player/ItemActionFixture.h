#pragma once
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/BookForm.h"
#include "engine/world/EffectList.h"
#include "tests/player/InventoryFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support
{

// The inventory opened on the backpack, with layouts of the book reader whose text panel holds a few
// lines, so that a long text takes several pages.
class ItemActionFixture : public InventoryFixture
{
protected:
    static constexpr uint16_t kAction = 309;

    void SetUp() override
    {
        InventoryFixture::SetUp();
        SetLayoutRecord(m_game,
                        MakeLayoutRecord({WideInfoItemsForm(), OtherPage(kLayoutFormQuests),
                                          OtherPage(kLayoutFormSpells), OtherPage(kLayoutFormStatusMain),
                                          ReaderForm(kLayoutFormBook), ReaderForm(kLayoutFormLetter)}));
        Player().m_backpack.DeleteAllItems();
        Player().m_nFame = 0;
        Player().m_nRace = 0;
    }

    // The items page with the doll and the information panel, which takes the doll's place in description
    // mode, as wide as the messages of the item actions need: right of the grid's buttons, on a form widened
    // for them.
    static FormEntrySpec WideInfoItemsForm()
    {
        FormEntrySpec form = ItemsForm();
        KindLayoutSpec& kind = form.kinds.front();
        kind.width = 480;
        for (LayoutItemSpec& item : kind.items)
        {
            if (item.key == 308)
                item = {308, 320, 0, 160, 120};
            else if (item.key == 322)
                item = {322, 320, 120, 160, 130};
        }
        return form;
    }

    static FormEntrySpec ReaderForm(uint16_t nFormId)
    {
        return FormEntrySpec{nFormId,
                             {KindLayoutSpec{4,
                                             240,
                                             200,
                                             {{19, 0, 0, 240, 200},
                                              {302, 10, 10, 220, 150},
                                              {40, 20, 20, 200, 60},
                                              {303, 10, 170, 20, 20},
                                              {304, 40, 170, 20, 20},
                                              {25, 210, 170, 20, 20}}}}};
    }

    // Opens the screen on the backpack and selects the stack.
    void Select(CItem* pStack)
    {
        m_pScreen->Close();
        m_pScreen->Open(1, &m_pile, nullptr, 0);
        m_pScreen->m_grid.SelectItem(pStack);
        ASSERT_NE(m_pScreen->m_grid.m_pSelected, nullptr);
        ASSERT_EQ(m_pScreen->m_grid.m_pSelected->m_pStack, pStack);
    }
    // Selects the stack and presses the action button.
    void Use(CItem* pStack)
    {
        Select(pStack);
        m_pScreen->OnCommand(kAction);
    }
    CItem* Carry(CItemType* pType, uint16_t nCondition = 0)
    {
        return AddItem(Player().m_backpack, pType, nCondition);
    }
    void SetThreat(bool bOn) { m_game.GetMainGameScreen()->m_combatTimer = bOn ? 4 : 0; }

    // The item type teaches through its first effect: the skill and amount, or the spell.
    static void AddEffect(CItemType* pType, uint8_t nKind, int nSubIndex, int nMagnitude,
                          const char* pArgument)
    {
        if (!pType->m_pEffects)
            pType->m_pEffects = new CEffectList;
        auto* pEffect = new CEffect;
        pEffect->m_nKind = nKind;
        pEffect->m_nSubIndex = static_cast<uint8_t>(nSubIndex);
        pEffect->m_nMagnitudeBase = static_cast<int16_t>(nMagnitude);
        pEffect->SetArgument(pArgument);
        pType->m_pEffects->Add(pEffect);
    }

    // The information panel's words, CRs as spaces.
    std::string InfoText() const
    {
        std::string text = m_pScreen->m_info.m_heading.GetString();
        for (int i = 0; i < m_pScreen->m_info.m_pages.GetCount(); ++i)
            text += m_pScreen->m_info.m_pages.GetAt(i)->GetString();
        return Words(text);
    }
    // The text of the message shown over the reader; empty when none is open.
    std::string ReaderMessage()
    {
        CBookForm& reader = m_pScreen->m_bookForm;
        if (reader.m_pModal != &reader.m_messageBox)
            return "";
        CGameValueArray<CGameTextLine> lines{4};
        reader.m_messageText.CollectLines(lines);
        std::string text;
        for (int i = 0; i < lines.GetCount(); ++i)
            text += std::string(lines.GetAt(i)->m_text.GetString()) + " ";
        return Words(text);
    }
    static std::string Words(std::string text)
    {
        for (char& c : text)
            c = c == '\r' ? ' ' : c;
        std::string out;
        for (char c : text)
        {
            if (c != ' ' || (!out.empty() && out.back() != ' '))
                out += c;
        }
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        return out;
    }
};

} // namespace testing_support

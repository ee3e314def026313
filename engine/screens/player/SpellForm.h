#pragma once
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/PictureWidgets.h"

#include <cstdint>
#include <vector>

class CEffectList;
class CGame;
class CItem;
class CItemType;
class CSpell;

constexpr int kLayoutFormSpellBook = 19;
// Pages of the spell book: 1..6 the spell schools, 7 the magic items.
constexpr uint32_t kSpellBookSchoolCount = 7;
constexpr uint32_t kSpellBookMagicItems = 7;
// Commands of the spell book.
constexpr uint16_t kSpellBookFirstTab = 208;
constexpr uint16_t kSpellBookLastTab = 214;
constexpr uint16_t kSpellBookList = 215;
constexpr uint16_t kSpellBookPageUp = 216;
constexpr uint16_t kSpellBookPageDown = 217;
constexpr uint16_t kSpellBookCast = 218;
constexpr uint16_t kSpellBookClose = 219;

// Backpack items of one type counted together on the magic items page.
struct CMagicItemGroup
{
    const CItemType* m_pType = nullptr;
    CItem* m_pFirst = nullptr;
    uint32_t m_nCount = 0;
    uint32_t m_nFirstIndex = 0; // backpack index of the first item
};

// The magic item rows of the backpack: scrolls grouped by type, then each charged wand. The row key is
// the backpack index. bWithUnusable lists items whose type carries the unusable flag as well. The rows'
// items (a group's first), in row order, go to pRowItems when it is given.
void FillMagicItemRows(CGame* pGame, CGameListBox& list, bool bWithUnusable,
                       std::vector<const CItem*>* pRowItems = nullptr);
// The effect list that names a magic item's spell: the type's for scrolls and wands, the item's own for
// written scrolls and charged wands; null for other items.
const CEffectList* MagicItemSpellList(const CItem& item);

// The spell book of the play screen: known spells by school and the usable magic items, one of them
// chosen for casting. It ends by handing 218 (cast) or 219 (close) to its parent.
class CSpellForm : public CGameForm
{
public:
    CSpellForm() = default;
    ~CSpellForm() override = default;

    // Runs Setup.
    void Reposition() override;
    // Opens on the Heal page.
    void Attach(CGame* pGame) override;
    void Draw() override;
    int OnCommand(uint16_t nCommand) override;
    int OnKey(uint16_t nKey) override;
    int OnPen(int x, int y, int bDown, int bMove) override;
    int OnTimer(uint32_t nTick) override;

    // Builds and fills the form for the shown page at the bottom right of the play screen's view.
    void Setup();
    // A tab id 208..214: shows that page with nothing selected.
    void SelectSchool(uint16_t nTabId);
    bool IsSpellSelected() const { return m_nSchool != kSpellBookMagicItems; }
    // Null on the magic items page, without a selection, or for a spell that the player no longer knows.
    const CSpell* GetSelectedSpell() const;
    // Null on a spell page, without a selection, or when the backpack no longer holds the row's item at
    // the row's index.
    CItem* GetSelectedItem() const;

    uint32_t m_nSchool = 1;
    CGamePanel m_panel;
    CGameButton m_tabs[kSpellBookSchoolCount];
    CGameLabel m_message;
    CGameLabel m_spellPoints;
    CGameListBox m_list;
    CGameButton m_pageUp;
    CGameButton m_pageDown;
    CGameButton m_cast;
    CGameButton m_close;

private:
    std::vector<const CItem*> m_rowItems; // the magic items page: each row's item, in row order
    bool Place(CGameWidget& widget, int nKey) { return PlaceWidget(widget, kLayoutFormSpellBook, nKey); }
    void UpdateTabs();
    void UpdatePageButtons();
    void FillSpells();
    // Nothing is selected, or the selected row still names what it was built for: a spell the player knows,
    // an item at its place in the backpack. The test player dialog may take them away while the book is
    // open.
    bool IsSelectionCurrent() const;
    void PlaySound(const char* pId);
    // Shows the school (1..7) with nothing selected.
    void TurnTo(uint32_t nSchool);
};

#pragma once
#include "engine/game/GameScreens.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/ItemGrid.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/ui/PictureWidgets.h"
#include "engine/ui/TextBox.h"
#include "engine/ui/TextPanel.h"

#include <cstdint>

class CItem;
class CItemPile;
class CMapArea;
class CMapObject;
class CNpcType;

// Layout form and keys of the shop.
constexpr int kLayoutFormShop = 42;
constexpr uint16_t kShopKeyOuterFrame = 19;
constexpr uint16_t kShopKeyFrameA = 293;
constexpr uint16_t kShopKeyFrameB = 305;
constexpr uint16_t kShopKeyFrameC = 564;
constexpr uint16_t kShopKeyGridFrame = 292;
constexpr uint16_t kShopKeyFace = 288;
constexpr uint16_t kShopKeyName = 289;
constexpr uint16_t kShopKeyGrid = 274;
constexpr uint16_t kShopKeyInfo = 322;
constexpr uint16_t kShopKeyInfoBack = 331;
constexpr uint16_t kShopKeyInfoForward = 332;
constexpr uint16_t kShopKeyPreviousPage = 320;
constexpr uint16_t kShopKeyNextPage = 319;
constexpr uint16_t kShopKeyExit = 531;
constexpr uint16_t kShopKeyBuy = 529;
constexpr uint16_t kShopKeySell = 530;
constexpr uint16_t kShopKeyYes = 532;
constexpr uint16_t kShopKeyNo = 533;
constexpr uint16_t kShopKeyGoldFrame = 294;
constexpr uint16_t kShopKeyGold = 22;

// What the shop is waiting for.
enum EShopPrompt : int32_t
{
    kShopPromptNone = 0,
    kShopPromptPriceCap = 1, // the screen's own Yes and No buttons are up
    kShopPromptBuy = 2,      // the buy confirmation box is up
    kShopPromptSell = 3,     // the sell confirmation box is up
};

// Screen 5 of the game: buying from and selling to an NPC's shop. The stock is the item pile linked to
// the NPC's map object, restocked at every opening; the player's list holds the backpack's items of the
// categories the NPC trades in. Items move whole between the pile and the backpack, one at a time.
class CShopScreen : public CGameScreen
{
public:
    CShopScreen() = default;
    ~CShopScreen() override = default;

    // Builds again and restores the list, the selection and a pending price-cap prompt.
    void Reposition() override;
    // 99 for the exit, else 0.
    int OnCommand(uint16_t nCommand) override;
    // The timed message ends, then the form's timer.
    int OnTimer(uint32_t nTick) override;
    // Value 2 the NPC type, value 3 the NPC's map object; the map is the game's current map.
    void Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4) override;

    // The stock pile of the NPC's map object, created or restocked in the map.
    void PrepareStock(CMapArea* pMap);
    void Build();
    void FillList();
    void OnBuy();
    void Buy();
    void OnSell(int bForced);
    void Sell();
    void ShowPricePrompt();
    // With ms 0 the text stays until the panel is next updated.
    void ShowTimedMessage(const char* pText, uint32_t nMilliseconds);
    void ShowItemInfo();
    void UpdatePageButtons();
    void UpdateInfoPageButtons();
    void UpdateGoldLabel();

    int32_t m_bShowingStock = 1; // 1 the stock (buying), 0 the player's items (selling)
    CNpcType* m_pNpcType = nullptr;
    CMapObject* m_pNpcObject = nullptr; // its item pile id names the stock pile
    CItemPile* m_pStock = nullptr;      // a pile of the map; null when the NPC has none
    int32_t m_nPromptState = kShopPromptNone;
    CGameFrame m_frames[5]; // decoration
    CGamePicture m_face;
    CGameLabel m_name;
    CGameItemGrid m_grid;
    CGameTextPanel m_info; // item name and description, or messages
    CGameButton m_infoBack;
    CGameButton m_infoForward;
    CGameButton m_previousPage;
    CGameButton m_nextPage;
    CGameButton m_exit;
    CGameButton m_buy;
    CGameButton m_sell;
    CGameTextButton m_yes; // in the form only while the price-cap prompt is up
    CGameTextButton m_no;
    CGameLabel m_goldLabel;
    CGameFrame m_goldFrame;
    int32_t m_bMessageTimerOn = 0;
    uint32_t m_nMessageExpiry = 0; // GetTicks after which the timed message ends
    CGameTextBox m_confirmText;
    CMessageBoxForm m_confirmForm;

protected:
    // The confirmation box closed from outside: nothing is bought or sold.
    void OnChildFormClosed() override;

private:
    bool Place(CGameWidget& widget, uint16_t nKey) { return PlaceWidget(widget, kLayoutFormShop, nKey); }
    // The selected cell while its item is still in the list's pile; when the item left it from outside the
    // shop (the test player dialog), or the editor removed the stock pile, the list is filled again and
    // there is none.
    CGameGridCell* HeldCell();
    // The selected cell after one of its items left: gone with the last one, else the next item.
    void TakeOneFromCell(CItem* pNext);
    // After a trade: gold, page buttons and the test player dialog.
    void AfterTrade();
    void StepInfoPage(int nStep);
    // Yes and No join or leave the form.
    void ShowYesNo(bool bShow);
    void Redraw();

    bool m_bYesNoPlaced = false; // the layout has the Yes and No keys
};

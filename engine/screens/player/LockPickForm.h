#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/GameString.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/ItemSlot.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/TextPanel.h"

#include <cstdint>

class CItem;
class CItemType;
class CMapObject;
class CPalette;
class CPicture;

constexpr int kLayoutFormLockPick = 12;

// Commands of the lock picking form; 103 and 104 are also its results to the play screen.
constexpr uint16_t kLockPickPrevious = 101;
constexpr uint16_t kLockPickNext = 102;
constexpr uint16_t kLockPickPick = 103; // as a result: a failed attempt set off the trap
constexpr uint16_t kLockPickBack = 104; // as a result: picked, or left

constexpr int kLockpickSkill = 18;
// Bits of a map object's state word that hold the lock and trap levels.
constexpr int kLockLevelShift = 6;
constexpr uint16_t kLockLevelBits = 0x03C0;
constexpr int kLockTrapLevelShift = 10;
// Lock level times this is the difficulty; a difficulty above kLockMaxDifficulty cannot be picked.
constexpr int kLockDifficultyPerLevel = 10;
constexpr int kLockMaxDifficulty = 100;
constexpr uint32_t kLockFailedTextMs = 1000;

// One usable lockpick of the backpack.
class CLockPickEntry
{
public:
    CItemType* m_pType = nullptr;
    CItem* m_pItem = nullptr;
    CPicture* m_pPicture = nullptr; // the base type's inventory picture
    CPalette* m_pPalette = nullptr;
    CGameString m_Name{10}; // wrapped to the width of the lockpick panel
};

// The popup of the play screen in which the player picks the lock of the play screen's target object
// with a lockpick from the backpack. It hands 104 (picked or left) or 103 (the trap went off) to its
// parent.
class CLockPickForm : public CGameForm
{
public:
    CLockPickForm() = default;
    ~CLockPickForm() override = default;

    // Builds again and refills the list, keeping the selected index.
    void Reposition() override;
    void Draw() override;
    int OnCommand(uint16_t nCommand) override;
    // The timed text returns to the chance once it has run out.
    int OnTimer(uint32_t nTick) override;

    // Builds the layout, centred on the play screen's view.
    void Setup();
    // The first lockpick, the list, the lockpick shown and the chance.
    void Refresh();
    void FillList();
    void ShowPick();
    void UpdateChance();
    // One attempt with the selected lockpick; the parent's answer on success or a sprung trap, else 0.
    int PickLock();
    void ShowTimedText(const char* pText, uint32_t nMilliseconds);

    // The play screen's target object; null when there is none.
    CMapObject* GetTarget() const;
    // Lock level x 10 of the target; past kLockMaxDifficulty without one.
    int GetDifficulty() const;
    // The selected entry; null when none is selected.
    CLockPickEntry* GetSelected() const;
    // "very good", "good", "moderate" or "slight" for an effective skill against a difficulty that can be
    // picked.
    static const char* ChanceWord(int nEffectiveSkill, int nDifficulty);

    CGameFrame m_frame;
    CGameLabel m_title;
    CGameItemSlot m_slot;
    CGameTextPanel m_panel;
    CGameButton m_previous;
    CGameButton m_next;
    CGameLabel m_chance;
    CGameButton m_pick;
    CGameButton m_back;
    int32_t m_nSelected = -1;
    CGameArray<CLockPickEntry> m_lockpicks{4};
    int32_t m_bTextTimerOn = 0;
    uint32_t m_nTextExpiry = 0;

protected:
    // 0..n-1 from the game's generator; 0 when n <= 0.
    virtual int Random(int n);
    // Milliseconds of the steady clock.
    virtual uint32_t Now() const;

private:
    bool Place(CGameWidget& widget, int nKey) { return PlaceWidget(widget, kLayoutFormLockPick, nKey); }
};

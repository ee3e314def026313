#pragma once
#include "editor/dialogs/common/PalettePanel.h"
#include "editor/dialogs/common/RecordEditDlg.h"
#include "editor/dialogs/common/ScriptSelector.h"

#include <memory>
#include <string>

class CBaseItemPicture;
class CBaseItemType;
class CEffect;
class CEffectEntryList;
class CFpsItem;
class CItemType;
class QGroupBox;

// The two layouts of the dialog: with the potion effect group, and without.
constexpr int kItemTypePotionTemplate = 284;
constexpr int kItemTypeTemplate = 163;

// The edit dialog of an item type on a working copy: identity, script, stats, choice values and flags,
// the enchant entries with the price they add, and the palettes of the base item type's pictures. The
// opener copies m_pWork into the table after OK; a record of another world is shown read-only and OK ends
// as Cancel.
class CItemTypeDlg : public CRecordEditDlg, public CScriptSelector
{
    Q_OBJECT

public:
    CItemTypeDlg(QWidget* pParent, const CBaseItemType* pBaseItemType, const CItemType* pItemType);
    ~CItemTypeDlg() override;

    bool OnInitDialog() override;
    void accept() override;
    void reject() override;

    // The enchant section.
    void OnEnchantedClicked();
    void OnEffectSelChanged();
    void OnValueChanged();
    void OnStorageChanged();

    // The picture and palette section.
    void OnInventoryPaletteChanged();
    void OnFpsPaletteChanged();
    void OnNewInventoryPalette();
    void OnEditInventoryPalette();
    void OnDeleteInventoryPalette();
    void OnCloneInventoryPalette();
    void OnNewFpsPalette();
    void OnEditFpsPalette();
    void OnDeleteFpsPalette();
    void OnCloneFpsPalette();

    std::unique_ptr<CItemType> m_pWork;
    const CItemType* m_pOriginal;     // not owned, never changed
    const CBaseItemType* m_pBaseType; // not owned
    int m_nTemplateId;                // 284 for a potion, else 163

protected:
    CNamedRef& GetWorkId() override;
    int GetReferenceKind() const override { return kRecordReferenceKind<CItemType>; }
    bool IsIdTaken(const char* pId) const override;
    bool CheckFields() override;
    bool FitsWorld() override;
    void UpdateEnabled() override;

private:
    // Layout, one group at a time.
    QWidget* MakeIdentity();
    QGroupBox* MakeBaseInfo();
    QGroupBox* MakeStats();
    QGroupBox* MakeEnchantGroup();
    QGroupBox* MakePicturesGroup();
    QGroupBox* MakeFpsGroup();
    void BindFields();
    void FillChoiceCombos();

    // Enchant section.
    bool MustBeEnchanted() const;
    bool CannotBeEnchanted() const;
    bool HasStorageChoice() const;
    bool CanAppendEffect() const;
    void InitEnchantSection();
    void RefreshEffects(const CEffect* pSelect);
    void UpdateValues();
    void EnableEntryList(bool bEnchanted);
    bool IsEnchanted() const;

    // Picture and palette section.
    void InitPictureSection();
    void ShowPictures();
    std::string ProposedPaletteId(const char* pPictureId) const;
    void InventoryFrames(CStrArray& frames) const;
    void FpsFrames(CStrArray& frames) const;
    const char* FirstFpsFrame() const;
    using Handler = void (CItemTypeDlg::*)();
    // The list's change and the four buttons of a palette panel, by the ids of list, New, Edit, Delete,
    // Clone.
    void ConnectPaletteControls(const int* pIds, const Handler* pHandlers);
    void EnablePaletteButtons(const int* pIds, bool bEnable);

    void SetClosing();

    int m_nUsage;                 // effect usage code of the item
    bool m_bClosing = false;      // OK or Cancel ended the dialog; list notifications change nothing
    bool m_bInitialising = false; // the dialog writes the value and storage fields itself
    CEffectEntryList* m_pEntries = nullptr;

    CBaseItemPicture* m_pInventoryPictures = nullptr; // not owned
    CBaseItemPicture* m_pDroppedPictures = nullptr;   // not owned
    bool m_bHasAnimation = false;
    CFpsItem* m_pFpsItem = nullptr; // not owned
    CPalettePanel m_inventoryPanel;
    CPalettePanel m_fpsPanel;
    QGroupBox* m_pFpsGroup = nullptr;
};

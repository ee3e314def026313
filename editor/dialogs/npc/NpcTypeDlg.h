#pragma once
#include "editor/dialogs/common/RecordEditDlg.h"
#include "editor/dialogs/common/ScriptSelector.h"
#include "engine/world/NpcTypeTable.h"

class CPictureCtrl;
class CXListCtrl;

// Control ids and the face size.
namespace npc_type_dlg
{
constexpr int kWelcomeId = 1008;
constexpr int kShopGoldId = 1024;
constexpr int kTravelListId = 1031;
constexpr int kDialoguesId = 1037;
constexpr int kFacePreviewId = 1062;
constexpr int kFaceListId = 1076;
constexpr int kRaceId = 1090;
constexpr int kTrainingSkillId = 1091;
constexpr int kTrainingLimitId = 1092;
constexpr int kEnchantLevelId = 1093;
constexpr int kPriceLevelId = 1094;
constexpr int kInteriorId = 1095;
constexpr int kOpenTimesId = 1096;
constexpr int kGenderId = 1097;
constexpr int kQualityId = 1098;
constexpr int kPriceGlobalId = 1099;
constexpr int kMaxBetId = 1100;
constexpr int kShopId = 1103;
constexpr int kTrainingId = 1104;
constexpr int kEnchantingId = 1105;
constexpr int kRepairingId = 1106;
constexpr int kTravelId = 1107;
constexpr int kAddDestId = 1119;
constexpr int kRemoveDestId = 1121;
constexpr int kEditDestId = 1123;
constexpr int kSleepId = 1126;
constexpr int kCardsId = 1127;
constexpr int kSellsAllId = 1128;
constexpr int kShopGoldLabelId = 1154;
constexpr int kQualityLabelId = 1155;
constexpr int kCategoriesLabelId = 1156;
constexpr int kFaceSize = 50;
} // namespace npc_type_dlg

// An NPC type on a working copy: identity, race, gender, script, face, interior, conversation block and
// the services it sells with their parameters. Travel destinations and the conversation block change the
// working copy at once; everything else is read from the controls at OK.
class CNpcTypeDlg : public CRecordEditDlgOf<CNpcTypeTable, CNpcType>, public CScriptSelector
{
    Q_OBJECT

public:
    CNpcTypeDlg(QWidget* pParent, const CNpcType* pNpcType);

    bool OnInitDialog() override;

    // Enabling of the service parameters after a service check box changed.
    void OnServiceClicked();
    void OnInteriorSelChange();
    void OnTravelSelChange();
    void OnFaceSelChange();
    void OnAddDest();
    void OnEditDest();
    void OnRemoveDest();
    void OnDialogues();

    // NPC faces that are not player faces, "default", then the base monster types; selects the face.
    void FillFaceList(const char* pFaceId);
    void FillTravelList(const CNpcTravelDest* pSelect);

protected:
    bool CheckFields() override;
    void UpdateEnabled() override;

private:
    void BuildLayout();
    void FillCombos();
    void BindFields();
    CNpcTravelDest* GetSelectedDest() const;
    bool IsChecked(int nId) const;
    // Asks for a destination's name and id; false on Cancel.
    bool AskDest(const char* pCaption, std::string& name, std::string& id);

    CXListCtrl* m_pTravelList = nullptr;
    CXListCtrl* m_pFaceList = nullptr;
    CPictureCtrl* m_pFacePreview = nullptr;
};

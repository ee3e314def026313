/*
 * Manages the picture sets of base item types: a set ties a picture id to a kind and a list of
 * palette names, while the picture data lives in the game's picture catalogue. Adding uploads a
 * picture, then finds or creates the set with its id. Replacing uploads under a spare id and moves
 * the data over afterwards, and deleting checks the holds before it changes anything. The list
 * shows one kind at a time, read from the kind combo box whenever a record is fetched. The upload
 * and find-or-add functions also serve the base item type dialog.
 */
#include "editor/dialogs/items/BaseItemPicturesDlg.h"

#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/EditorHolds.h"
#include "editor/Image/PictureCtrl.h"
#include "editor/Image/PictureUploader.h"
#include "editor/dialogs/common/DialogLayout.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/common/RecordIds.h"
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/ItemTypeTable.h"
#include "platform/MessageBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int kKindComboId = 1469;
constexpr int kReplaceId = 1473;
constexpr int kPreviewId = 1059;
constexpr int kPreviewSize = 110;
constexpr int kMaxDropSize = 100;
// Data words of the kind combo.
constexpr uintptr_t kShowInventory = 0;
constexpr uintptr_t kShowDropped = 1;

const ManagerLayout kPicturesLayout = {
    .pCaption = "Manage base item type pictures",
    .pRecordsLabel = "Every Base Item Picture contains its own palettes.",
    .nListId = 1470,
    .nAddId = 1471,
    .nEditId = 0,
    .nDeleteId = 1472,
    .nCloneId = 0,
    .nFilterFlags = kFilterResources,
    .pIdHeading = "id",
    .columns = {{"used", 50}, {"palettes", 50}},
    .pDeleteQuestion = nullptr,
    .bDeleteQuestionIcon = false,
};

void SayStop(const char* pText)
{
    platform::MessageBox(pText, "Velmoran Editor", platform::MessageKind::Stop);
}

bool SameId(const char* pText, const char* pId)
{
    return pText && StrCmp(pText, pId) == 0;
}

const CBaseItemPicture* AsSet(const void* pRecord)
{
    return static_cast<const CBaseItemPicture*>(pRecord);
}

// A picture id that no picture of the catalogue holds, for a replacement until it is read and stored.
std::string FreeScratchId(const CPictureCatalog& catalog, const char* pId)
{
    // Counts up until the catalogue has no such picture: for "axe" with "axe~1" already taken, the
    // result is "axe~2".
    for (int n = 1;; ++n)
    {
        std::string candidate = std::string(pId) + "~" + std::to_string(n);
        if (!catalog.FindPicture(candidate.c_str()))
            return candidate;
    }
}

// The picture with the id takes over the stored data of the scratch picture, which goes.
void MovePictureData(CPictureCatalog& catalog, const char* pScratchId, const char* pId)
{
    CPicture* pNew = catalog.FindPicture(pScratchId);
    if (!pNew)
        return;
    if (CPicture* pOld = catalog.FindPicture(pId))
    {
        // The old picture object stays and just its contents change, so pointers to it remain
        // good. The former data moves into the scratch picture and goes with it below.
        std::swap(pOld->m_pData, pNew->m_pData);
        std::swap(pOld->m_nDataSize, pNew->m_nDataSize);
        std::swap(pOld->m_pRawCopy, pNew->m_pRawCopy);
        std::swap(pOld->m_nRawCopySize, pNew->m_nRawCopySize);
        // The index has to follow, because the data behind the picture's id is now another block.
        catalog.UpdatePictureIndex(pOld);
        catalog.RemovePicture(pScratchId);
        return;
    }
    // The set had lost its picture: store the data under the id afresh.
    const uint32_t nSize = pNew->m_nDataSize;
    // The bytes are copied before the scratch picture is removed, since pNew and its data are gone
    // after that.
    uint8_t* pData = static_cast<uint8_t*>(MemAlloc(nSize));
    MemCopy(pData, pNew->m_pData, nSize);
    catalog.RemovePicture(pScratchId);
    catalog.AddPicture(pData, nSize, pId);
}

// The palettes of the catalogue that the set's list names.
std::vector<const CPalette*> SetPalettes(const CPictureCatalog& catalog, const CBaseItemPicture& set)
{
    std::vector<const CPalette*> palettes;
    for (int i = 0; i < set.GetCount(); ++i)
    {
        const char* pName = set.GetName(i);
        // Empty names, such as the base palette's entry, and names the catalogue does not know are
        // skipped, so the result can be shorter than the set's list.
        if (const CPalette* pPalette = pName && *pName ? catalog.FindPalette(pName) : nullptr)
            palettes.push_back(pPalette);
    }
    return palettes;
}

} // namespace

bool UploadBaseItemPicture(CPictureUploader& uploader, bool bInventory, int nMaxDropWidth, int nMaxDropHeight,
                           char** ppName, bool bForceFileDialog)
{
    // Passing 50 as both the smallest and the largest size pins inventory pictures to 50 x 50.
    // Dropped pictures get a range instead: with the manager's limit of 100, from 10 to 100 each
    // way.
    if (bInventory)
        return uploader.Upload(ppName, 0, false, false, kInventoryPictureSize, kInventoryPictureSize,
                               kInventoryPictureSize, kInventoryPictureSize, bForceFileDialog);
    return uploader.Upload(ppName, 1, false, true, kMinDropPictureSize, kMinDropPictureSize, nMaxDropWidth,
                           nMaxDropHeight, bForceFileDialog);
}

// The kind counts just for a new set; a set that exists keeps the kind it has. A new set is handed
// to the table, so callers use the returned pointer without deleting it.
CBaseItemPicture* FindOrAddBaseItemPicture(CItemTypeTable& items, const char* pId, bool bInventory)
{
    CBaseItemPicture* pSet = items.FindBaseItemPicture(pId);
    if (!pSet)
    {
        pSet = new CBaseItemPicture;
        pSet->GetId().SetName(pId);
        pSet->m_nInventory = bInventory ? 1 : 0;
        items.AddBaseItemPicture(pSet);
    }
    if (pSet->GetCount() == 0)
        pSet->AddName("");
    return pSet;
}

// A type that names the id for both of its pictures counts twice: one such type and another that
// uses it when dropped give 3.
int CountPictureUsers(const CItemTypeTable& items, const char* pId)
{
    int nUsers = 0;
    for (int i = 0; i < items.GetBaseItemTypeCount(); ++i)
    {
        const CBaseItemType* pType = items.GetBaseItemTypeAt(i);
        nUsers += SameId(pType->GetInventoryPicture(), pId) ? 1 : 0;
        nUsers += SameId(pType->GetDroppedPicture(), pId) ? 1 : 0;
    }
    return nUsers;
}

CManageBaseItemPicturesDlg::CManageBaseItemPicturesDlg(QWidget* pParent)
    : CRecordManagerDlg(pParent, kPicturesLayout),
      m_pKind(static_cast<CAutoWidthComboBox*>(MakeControl(this, {kKindComboId, Ctl::Combo, ""}))),
      m_pReplace(MakeButton(this, "Replace", kReplaceId)), m_pPreview(new CPictureCtrl(this))
{
    ComboAddItem(m_pKind, "inventory", kShowInventory);
    ComboAddItem(m_pKind, "dropped", kShowDropped);
    m_pPreview->setObjectName(QString::number(kPreviewId));
    m_pPreview->setFixedSize(kPreviewSize, kPreviewSize);
    QFormLayout* pKindRow = new QFormLayout;
    pKindRow->addRow("Type:", m_pKind);
    m_pExtra->addLayout(pKindRow);
    QHBoxLayout* pRow = new QHBoxLayout;
    pRow->addWidget(m_pReplace, 0, Qt::AlignTop);
    pRow->addStretch();
    pRow->addWidget(m_pPreview);
    m_pExtra->addLayout(pRow);
    // Qt sends activated when the user picks an entry, not when code selects one, so the selection
    // made in OnInitDialog does not rebuild the list.
    connect(m_pKind, &QComboBox::activated, this, [this] { OnKindChanged(); });
    connect(m_pReplace, &QPushButton::clicked, this, [this] { OnReplace(); });
}

bool CManageBaseItemPicturesDlg::OnInitDialog()
{
    m_pPreview->UpdateRects();
    // The kind is chosen before the base class runs, so that a list built there is already
    // filtered by it.
    ComboSelectByData(m_pKind, kShowInventory);
    m_pReplace->setEnabled(false);
    return CRecordManagerDlg::OnInitDialog();
}

CItemTypeTable& CManageBaseItemPicturesDlg::Items() const
{
    return m_pGame->m_ItemTypeTable;
}

bool CManageBaseItemPicturesDlg::IsInventoryShown() const
{
    return ComboGetSelData(m_pKind) == kShowInventory;
}

int CManageBaseItemPicturesDlg::GetRecordCount() const
{
    return Items().GetBaseItemPictureCount();
}

// The index runs over the whole table, not over the visible rows; a set of the other kind gives
// null, which keeps it out of the list.
void* CManageBaseItemPicturesDlg::GetRecordAt(int nIndex) const
{
    CBaseItemPicture* pSet = Items().GetBaseItemPictureAt(nIndex);
    return pSet && (pSet->m_nInventory != 0) == IsInventoryShown() ? pSet : nullptr;
}

const CNamedRef& CManageBaseItemPicturesDlg::GetRecordId(const void* pRecord) const
{
    return AsSet(pRecord)->GetId();
}

void CManageBaseItemPicturesDlg::RemoveRecord(void* pRecord)
{
    // The id is copied because the name belongs to the record, which goes away during the call
    // that still uses it.
    const std::string id = TextOrEmpty(AsSet(pRecord)->GetId().GetName());
    Items().RemoveBaseItemPicture(id.c_str());
}

QString CManageBaseItemPicturesDlg::GetColumnText(const void* pRecord, int nColumn) const
{
    const CBaseItemPicture* pSet = AsSet(pRecord);
    // Column 1 is "used", as column 0 is the id. The palette count includes the base palette's
    // empty entry, so a set with nothing else shows 1.
    return QString::number(nColumn == 1 ? CountPictureUsers(Items(), pSet->GetId().GetName())
                                        : pSet->GetCount());
}

void CManageBaseItemPicturesDlg::OnListItemChanged()
{
    const CBaseItemPicture* pSet = AsSet(GetSelectedRecord());
    m_pAdd->setEnabled(true);
    m_pDelete->setEnabled(pSet && IsCurrentWorld());
    m_pReplace->setEnabled(pSet && IsCurrentWorld());
    if (pSet)
        m_pPreview->SetPictureByName(pSet->GetId().GetName(), nullptr);
}

void CManageBaseItemPicturesDlg::OnKindChanged()
{
    FillList(nullptr);
}

void CManageBaseItemPicturesDlg::OnAdd()
{
    CPictureUploader uploader(this);
    char* pName = nullptr;
    if (!UploadBaseItemPicture(uploader, IsInventoryShown(), kMaxDropSize, kMaxDropSize, &pName, false))
        return;
    const CBaseItemPicture* pSet = FindOrAddBaseItemPicture(Items(), pName, IsInventoryShown());
    // The uploader's name is freed after the set was found or created under it, not before.
    std::free(pName);
    FillList(pSet);
}

// The pointer returned is the record's own name and lasts as long as the record. Null means that
// nothing is selected or that the user has been told of the refusal; a set without a name gives an
// empty text instead.
const char* CManageBaseItemPicturesDlg::OwnSelectedId(const char* pRefusal) const
{
    const CBaseItemPicture* pSet = AsSet(GetSelectedRecord());
    if (!pSet)
        return nullptr;
    const char* pId = TextOrEmpty(pSet->GetId().GetName());
    return RefuseOtherWorld(pId, pRefusal, platform::MessageKind::Stop) ? nullptr : pId;
}

void CManageBaseItemPicturesDlg::OnDelete()
{
    const char* pId = OwnSelectedId("You can't delete an item picture defined in another world.");
    if (!pId)
        return;
    const CBaseItemPicture* pSet = AsSet(GetSelectedRecord());
    CHold hold;
    // Set and palettes are both tested before the first release, so a refused delete leaves every
    // hold and record as it was.
    if (m_pGame->m_Holds.FindDesignHold(pSet, hold))
        return SayStop("One or more base item types use these pictures.");
    // The set's palettes go with it; an item type may still name one after its base type took another set.
    const std::vector<const CPalette*> palettes = SetPalettes(m_pGame->m_PictureCatalog, *pSet);
    for (const CPalette* pPalette : palettes)
    {
        if (RefuseDesignHold(*m_pGame, pPalette, "palette"))
            return;
    }
    // Releasing works by pointer, so it comes while the set still exists; RemoveRecord follows
    // last.
    m_pGame->m_Holds.Release(pSet);
    for (const CPalette* pPalette : palettes)
        m_pGame->m_Holds.Release(pPalette);
    RemoveRecord(GetSelectedRecord());
    FillList(nullptr);
}

void CManageBaseItemPicturesDlg::OnReplace()
{
    const char* pSelected = OwnSelectedId("You can't replace an item picture defined in another world.");
    if (!pSelected)
        return;
    // Copied, since the upload and the list rebuild come between here and the last use of the id.
    const std::string id = pSelected;
    CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
    std::string scratch = FreeScratchId(catalog, id.c_str());
    // The scratch id goes in through pName, so the string must outlive the upload. On success
    // pName has to point to a separately allocated name, which is freed below; after a failed
    // upload the old picture is untouched.
    char* pName = scratch.data();
    CPictureUploader uploader(this);
    if (!UploadBaseItemPicture(uploader, IsInventoryShown(), kMaxDropSize, kMaxDropSize, &pName, true))
        return;
    MovePictureData(catalog, pName, id.c_str());
    std::free(pName);
    // The set is looked up afresh by id, and the list is rebuilt with it selected.
    if (const CBaseItemPicture* pSet = Items().FindBaseItemPicture(id.c_str()))
        FillList(pSet);
}

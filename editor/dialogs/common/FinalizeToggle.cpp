#include "editor/dialogs/common/FinalizeToggle.h"

#include "editor/Image/PictureUploader.h"

EFinalizeOutcome ToggleFinalized(QWidget* pOwner, const CStrArray& ids, bool bFinalized)
{
    CPictureUploader uploader(pOwner);
    if (!bFinalized)
        return uploader.Finalize(ids, true) ? EFinalizeOutcome::kFinalized : EFinalizeOutcome::kNothing;
    if (!uploader.CanUnfinalize(ids, true, false))
        return EFinalizeOutcome::kNothing;
    return uploader.Unfinalize(ids) ? EFinalizeOutcome::kUnfinalized : EFinalizeOutcome::kRemoved;
}

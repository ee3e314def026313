/*
 * Ties a malloc text to an edit box by reference, so the field must outlive the binding.
 */
#include "editor/dialogs/common/ControlBindings.h"

#include "engine/base/GameString.h"

#include <cstdlib>

CtlBinding BindText(int nId, char*& pField)
{
    return {nId, [&pField](QWidget* p) { static_cast<CEditBox*>(p)->SetText(pField); },
            [&pField](QWidget* p)
            {
                // The field owns its text, so the old one is freed before the copy replaces it.
                std::free(pField);
                pField = StrDup(static_cast<CEditBox*>(p)->GetCleanText().c_str());
            }};
}

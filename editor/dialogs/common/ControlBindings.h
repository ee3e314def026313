#pragma once
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/ListHelpers.h"

#include <QCheckBox>
#include <QComboBox>

#include <functional>

// A control of an edit dialog tied to a field of the dialog's working copy: fill shows the field in the
// control, store writes the control's value back.
struct CtlBinding
{
    int nId;
    std::function<void(QWidget*)> fill;
    std::function<void(QWidget*)> store;
};

// A malloc text of the record (null for none), typed text cleaned as the engine stores it; an empty
// text is stored as an empty text.
CtlBinding BindText(int nId, char*& pField);

// A whole number clamped to the field's type.
template <class T> CtlBinding BindLong(int nId, T& field)
{
    return {nId, [&field](QWidget* p) { static_cast<CEditBox*>(p)->SetLong(static_cast<int32_t>(field)); },
            [&field](QWidget* p) { field = static_cast<CEditBox*>(p)->GetLongAs<T>(); }};
}

// Hundredths shown with two decimals, clamped to the field's type.
template <class T> CtlBinding BindFixed2(int nId, T& field)
{
    return {nId, [&field](QWidget* p) { static_cast<CEditBox*>(p)->SetFixed2(static_cast<int32_t>(field)); },
            [&field](QWidget* p) { field = static_cast<CEditBox*>(p)->GetFixed2As<T>(); }};
}

// A check box for one bit of a flag field.
template <class T> CtlBinding BindBit(int nId, T& field, T nBit)
{
    return {nId, [&field, nBit](QWidget* p) { static_cast<QCheckBox*>(p)->setChecked((field & nBit) != 0); },
            [&field, nBit](QWidget* p)
            { field = static_cast<QCheckBox*>(p)->isChecked() ? T(field | nBit) : T(field & ~nBit); }};
}

// A combo box whose entries carry the field's values as data words; a value no entry carries selects
// entry 0. The dialog fills the entries before the binding fills the selection.
template <class T> CtlBinding BindComboData(int nId, T& field)
{
    return {nId, [&field](QWidget* p) { ComboSelectByData(static_cast<QComboBox*>(p), uintptr_t(field)); },
            [&field](QWidget* p) { field = static_cast<T>(ComboGetSelData(static_cast<QComboBox*>(p))); }};
}

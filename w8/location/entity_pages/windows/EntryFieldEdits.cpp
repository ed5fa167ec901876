/*
 * Moves numbers between the edits of an entry dialog and the stored record, with W8EntryNumber and
 * W8EntryPoint converting between shown and stored values. The Show functions fill the edits and
 * set their guards, and the Typed functions read one edit back. The StorePointEdit pair builds on
 * TypedPointEdit, so a changed edit writes one element and no other. The rest builds rows of
 * labelled edits and runs the name dialog.
 */
#include "w8/location/entity_pages/windows/EntryFieldEdits.h"

#include "app/RecordLayout.h"
#include "platform/MessageBox.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyName.h"
#include "ui/windows/NumberFields.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

void ShowNumberEdit(wxWindow* dialog, int id, const W8EntryNumber& field, float stored) {
    SetDlgItemFloat(dialog, id, field.Shown(stored));
    GuardFloatField(dialog, id, field.rule);
}

// A refused text gives nullopt rather than 0, so the caller can tell it from a typed zero.
std::optional<float> TypedNumberEdit(wxWindow* dialog, int id, const W8EntryNumber& field) {
    if (const std::optional<float> typed = TypedFloatField(dialog, id))
        return field.Stored(*typed);
    return std::nullopt;
}

void ShowPointEdits(wxWindow* dialog, int first, const W8EntryPoint& point, const vl::Vec3& stored) {
    for (int edit = 0; edit < 3; ++edit)
        SetDlgItemFloat(dialog, first + edit, point.Shown(stored, edit));
    // The overload for records ends up here as well, so its edits are guarded too.
    GuardPointEdits(dialog, first, point);
}

void GuardPointEdits(wxWindow* dialog, int first, const W8EntryPoint& point) {
    for (int edit = 0; edit < 3; ++edit)
        GuardFloatField(dialog, first + edit, point.axis.rule);
}

std::optional<W8TypedElement> TypedPointEdit(wxWindow* dialog, int id, int first, const W8EntryPoint& point) {
    // Callers can pass the id of whatever control changed. With first 100, id 102 is the third
    // edit and id 103 gives nothing.
    if (id < first || id >= first + 3)
        return std::nullopt;
    // All three edits share the axis rule; ElementOf turns the edit's place, 0 to 2, into the
    // element it stands for.
    if (const std::optional<float> typed = TypedNumberEdit(dialog, id, point.axis))
        return W8TypedElement{W8EntryPoint::ElementOf(id - first), *typed};
    return std::nullopt;
}

bool StorePointEdit(wxWindow* dialog, int id, int first, const W8EntryPoint& point, vl::Vec3& stored) {
    const std::optional<W8TypedElement> typed = TypedPointEdit(dialog, id, first, point);
    // Counts on x, y and z lying one after the other in Vec3, so element 1 is y.
    if (typed)
        (&stored.x)[typed->element] = typed->stored;
    return typed.has_value();
}

void ShowPointEdits(wxWindow* dialog, int first, const W8EntryPoint& point, const RecordView& record,
                    const RecordField& field) {
    ShowPointEdits(dialog, first, point,
                   vl::Vec3{record.GetFloat(field, 0), record.GetFloat(field, 1), record.GetFloat(field, 2)});
}

bool StorePointEdit(wxWindow* dialog, int id, int first, const W8EntryPoint& point, RecordView& record,
                    const RecordField& field) {
    const std::optional<W8TypedElement> typed = TypedPointEdit(dialog, id, first, point);
    // False also when SetFloat reports failure, not only for a foreign id or a refused text.
    return typed && record.SetFloat(field, typed->stored, typed->element);
}

wxTextCtrl* MakeEntryEdit(wxWindow* dialog, int id, int width) {
    return new wxTextCtrl(dialog, id, "", wxDefaultPosition, wxSize(width, -1));
}

wxSizer* MakeEntryRow(wxWindow* dialog, std::initializer_list<std::pair<std::wstring, wxWindow*>> items,
                      int gap) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [text, control] : items) {
        // A control without a text gets no label, so it follows the previous control after gap
        // pixels.
        if (!text.empty())
            sizer->Add(MakeLabel(dialog, text), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        sizer->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    }
    return sizer;
}

// The ids must be consecutive, as the point functions above find an edit by its distance from
// first.
wxSizer* MakePointRow(wxWindow* dialog, int first, int width) {
    return MakeEntryRow(dialog, {{L"&X:", MakeEntryEdit(dialog, first, width)},
                                 {L"&Y:", MakeEntryEdit(dialog, first + 1, width)},
                                 {L"&Z:", MakeEntryEdit(dialog, first + 2, width)}});
}

void EditEntryName(wxWindow* dialog, int nameId, int maxLength) {
    CDlgModifyName names(dialog);
    names.SetName(GetDlgItemTextStr(dialog, nameId), maxLength);
    names.m_hint = CDlgModifyName::SymbolHint::kHidden;
    // Any other way of closing the dialog leaves the edit's text alone.
    if (names.DoModal() == vl::kIdcOk)
        SetDlgItemTextStr(dialog, nameId, names.GetEditedName());
}

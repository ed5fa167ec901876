#include "ui/windows/NumberFields.h"

#include "platform/MessageBox.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/SpinButtons.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/clntdata.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <cfloat>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace {

// The rule a guarded edit carries as its client object, with the text it showed when it was guarded: a
// value from the file outside the range is kept as it is while the user leaves it alone (so a dialog
// guards a field after filling it).
struct FieldGuard : wxClientData {
    FieldGuard(std::variant<IntFieldRule, FloatFieldRule> r, std::wstring shown)
        : rule(r), kept(std::move(shown)) {}
    std::variant<IntFieldRule, FloatFieldRule> rule;
    std::wstring kept;
};

// The rule without its range: any number at all.
IntFieldRule Unbounded(const IntFieldRule& rule) {
    return {INT32_MIN, INT32_MAX, rule.blankAllowed, rule.blankValue};
}

FloatFieldRule Unbounded(const FloatFieldRule&) {
    return {-FLT_MAX, FLT_MAX};
}

std::optional<std::int32_t> ReadField(const std::wstring& text, const IntFieldRule& rule) {
    return ReadIntField(text, rule);
}

std::optional<float> ReadField(const std::wstring& text, const FloatFieldRule& rule) {
    return ReadFloatField(text, rule);
}

// The rule for the edit's text: any number at all for the text it was shown with.
template <class Rule> Rule RuleFor(const FieldGuard& guard, const Rule& rule, const std::wstring& text) {
    return text != guard.kept ? rule : Unbounded(rule);
}

// Set while a refusal is on the screen, so the focus moving to the message box starts no second one.
bool gRefusing = false;

FieldGuard* GuardOf(wxWindow* edit) {
    return edit ? dynamic_cast<FieldGuard*>(edit->GetClientObject()) : nullptr;
}

wxTextCtrl* FindEdit(wxWindow* dialog, int editId) {
    return dialog ? dynamic_cast<wxTextCtrl*>(dialog->FindWindow(editId)) : nullptr;
}

// The refusal of the edit's text, empty when its rule takes it.
std::wstring Refusal(wxTextCtrl* edit, const FieldGuard& guard) {
    const std::wstring text = edit->GetValue().ToStdWstring();
    if (const auto* rule = std::get_if<IntFieldRule>(&guard.rule))
        return ReadIntField(text, RuleFor(guard, *rule, text)) ? std::wstring()
                                                               : IntFieldRefusal(text, *rule);
    const auto& rule = std::get<FloatFieldRule>(guard.rule);
    return ReadFloatField(text, RuleFor(guard, rule, text)) ? std::wstring() : FloatFieldRefusal(text, rule);
}

// Brings forward the tabs that hold the edit, so the user sees the field the refusal is about.
void ShowTabsOf(wxWindow* edit) {
    for (wxWindow* window = edit; window && !window->IsTopLevel(); window = window->GetParent())
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(window->GetParent()))
            if (const int page = book->FindPage(window); page != wxNOT_FOUND && page != book->GetSelection())
                book->SetSelection(std::size_t(page));
}

void Refuse(wxTextCtrl* edit, const std::wstring& message) {
    gRefusing = true;
    vl::ShowMessageBox(message, vl::kMbIconWarning);
    gRefusing = false;
    if (edit->IsShown() && wxGetTopLevelParent(edit)->IsShown())
        ShowTabsOf(edit);
    if (edit->IsShownOnScreen()) {
        edit->SetFocus();
        edit->SelectAll();
    }
}

bool Typable(wxTextCtrl* edit) {
    return edit->IsEnabled() && edit->IsEditable() && edit->IsShown();
}

// A button checks the fields itself when it applies (OK, Apply) and needs no check when it cancels.
bool IsButton(wxWindow* focused) {
    return dynamic_cast<wxButton*>(focused) != nullptr;
}

void CheckOnLeaving(wxTextCtrl* edit) {
    edit->Bind(wxEVT_KILL_FOCUS, [edit](wxFocusEvent& event) {
        event.Skip();
        // A field loses the focus while its window is being destroyed too: nothing is queued on it then.
        if (gRefusing || edit->IsBeingDeleted())
            return;
        // Where the focus went is known once the toolkit has moved it. Going to a button or to another
        // program is no leaving with a value.
        wxWeakRef<wxTextCtrl> ref(edit);
        edit->CallAfter([ref]() {
            // A window closing (OK, Cancel, Escape, its close box) is no leaving either: its own OK checks.
            if (!ref || ref->IsBeingDeleted() || gRefusing || !Typable(ref.get()) || !ref->IsShownOnScreen())
                return;
            wxWindow* focused = wxWindow::FindFocus();
            if (!focused || focused == ref.get() || IsButton(focused) ||
                wxGetTopLevelParent(focused) != wxGetTopLevelParent(ref.get()))
                return;
            if (FieldGuard* guard = GuardOf(ref.get())) {
                const std::wstring refusal = Refusal(ref.get(), *guard);
                if (!refusal.empty())
                    Refuse(ref.get(), refusal);
            }
        });
    });
}

void Guard(wxWindow* dialog, int editId, std::variant<IntFieldRule, FloatFieldRule> rule) {
    wxTextCtrl* edit = FindEdit(dialog, editId);
    if (!edit)
        return;
    const bool first = GuardOf(edit) == nullptr;
    edit->SetClientObject(new FieldGuard(rule, edit->GetValue().ToStdWstring()));
    if (first)
        CheckOnLeaving(edit);
}

bool CheckBelow(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
        if (auto* edit = dynamic_cast<wxTextCtrl*>(child))
            if (FieldGuard* guard = GuardOf(edit); guard && Typable(edit)) {
                const std::wstring refusal = Refusal(edit, *guard);
                if (!refusal.empty()) {
                    Refuse(edit, refusal);
                    return false;
                }
            }
        if (!child->IsTopLevel() && !CheckBelow(child))
            return false;
    }
    return true;
}

// Where a spin step of a field guarded by a rule of that kind starts: its number, also one outside the
// range; no number at all is refused. Any other field gives `plain`.
template <class Rule, class Value> std::optional<Value> StepStart(wxWindow* dialog, int editId, Value plain) {
    wxTextCtrl* edit = FindEdit(dialog, editId);
    FieldGuard* guard = GuardOf(edit);
    const Rule* rule = guard ? std::get_if<Rule>(&guard->rule) : nullptr;
    if (!rule)
        return plain;
    const std::optional<Value> value = ReadField(edit->GetValue().ToStdWstring(), Unbounded(*rule));
    if (!value)
        Refuse(edit, Refusal(edit, *guard));
    return value;
}

} // namespace

void GuardIntField(wxWindow* dialog, int editId, const IntFieldRule& rule, int spinId) {
    Guard(dialog, editId, rule);
    if (spinId)
        LinkSpinToEdit(dialog, spinId, editId, rule.minimum, rule.maximum);
}

void GuardFloatField(wxWindow* dialog, int editId, const FloatFieldRule& rule) {
    Guard(dialog, editId, rule);
}

std::optional<std::int32_t> TypedIntField(wxWindow* dialog, int editId) {
    wxTextCtrl* edit = FindEdit(dialog, editId);
    FieldGuard* guard = GuardOf(edit);
    const auto* rule = guard ? std::get_if<IntFieldRule>(&guard->rule) : nullptr;
    if (!rule)
        return std::nullopt;
    const std::wstring text = edit->GetValue().ToStdWstring();
    return ReadIntField(text, RuleFor(*guard, *rule, text));
}

std::optional<float> TypedFloatField(wxWindow* dialog, int editId) {
    wxTextCtrl* edit = FindEdit(dialog, editId);
    FieldGuard* guard = GuardOf(edit);
    const auto* rule = guard ? std::get_if<FloatFieldRule>(&guard->rule) : nullptr;
    if (!rule)
        return std::nullopt;
    const std::wstring text = edit->GetValue().ToStdWstring();
    return ReadFloatField(text, RuleFor(*guard, *rule, text));
}

bool CheckNumberFields(wxWindow* dialog) {
    return !dialog || CheckBelow(dialog);
}

std::optional<std::int32_t> SpinStartIntField(wxWindow* dialog, int editId) {
    return StepStart<IntFieldRule>(dialog, editId, GetDlgItemIntSigned(dialog, editId));
}

std::optional<float> SpinStartFloatField(wxWindow* dialog, int editId) {
    return StepStart<FloatFieldRule>(dialog, editId, GetDlgItemFloat(dialog, editId));
}

std::optional<float> AcceptTypedFloatField(wxWindow* dialog, int editId) {
    const std::optional<float> value = TypedFloatField(dialog, editId);
    wxTextCtrl* edit = FindEdit(dialog, editId);
    if (FieldGuard* guard = GuardOf(edit); guard && !value)
        Refuse(edit, Refusal(edit, *guard));
    return value;
}

std::optional<std::int32_t> AcceptDlgItemInt(wxWindow* dialog, int editId, const IntFieldRule& rule) {
    const std::wstring text = GetDlgItemTextStr(dialog, editId);
    const auto value = ReadIntField(text, rule);
    if (!value)
        if (wxTextCtrl* edit = FindEdit(dialog, editId))
            Refuse(edit, IntFieldRefusal(text, rule));
    return value;
}

std::optional<float> AcceptDlgItemFloat(wxWindow* dialog, int editId, const FloatFieldRule& rule) {
    const std::wstring text = GetDlgItemTextStr(dialog, editId);
    const auto value = ReadFloatField(text, rule);
    if (!value)
        if (wxTextCtrl* edit = FindEdit(dialog, editId))
            Refuse(edit, FloatFieldRefusal(text, rule));
    return value;
}

#pragma once
// Typed number fields under the shared rule (ui/NumberFieldRule): a field guarded here refuses a text
// that is no number of its range when the user leaves it, and again when the dialog applies or closes
// with OK. The refusal is a message naming the range; the field gets the focus back (its tabs brought
// forward) and the value stored
// before stays as it was, because the dialog stores only what TypedIntField/TypedFloatField give.
// A spin button given with the guard gets the field's range, so both of its arrows work up to the ends.

#include "ui/NumberFieldRule.h"

#include <optional>

class wxWindow;

void GuardIntField(wxWindow* dialog, int editId, const IntFieldRule& rule, int spinId = 0);
void GuardFloatField(wxWindow* dialog, int editId, const FloatFieldRule& rule);

// The guarded field's value when the rule takes its text; nothing otherwise (or for an unguarded id).
std::optional<std::int32_t> TypedIntField(wxWindow* dialog, int editId);
std::optional<float> TypedFloatField(wxWindow* dialog, int editId);

// Every guarded field below the dialog that the user can type in: the first whose text is refused shows
// the refusal and gets the focus, and the answer is false. Call before applying.
bool CheckNumberFields(wxWindow* dialog);

// Where a spin step of the field starts: its number, also one outside the range (the step brings it
// back into the range); for a text that is no number at all the refusal is shown as on leaving, the
// field gets the focus back and keeps its text, and the answer is nothing. A field without a guard is
// read as a plain number.
std::optional<std::int32_t> SpinStartIntField(wxWindow* dialog, int editId);
std::optional<float> SpinStartFloatField(wxWindow* dialog, int editId);

// The guarded field's value for an action that uses it at once (a nudge by a typed step, Enter): when
// the rule refuses the text, the refusal is shown as on leaving and the field gets the focus back.
// Nothing for an unguarded id.
std::optional<float> AcceptTypedFloatField(wxWindow* dialog, int editId);

// For a field read once on OK without a guard: the value, or the refusal shown and the focus given.
std::optional<std::int32_t> AcceptDlgItemInt(wxWindow* dialog, int editId, const IntFieldRule& rule);
std::optional<float> AcceptDlgItemFloat(wxWindow* dialog, int editId, const FloatFieldRule& rule);

#pragma once
// Editors take the dialogs that ask the user for a value as a set of replaceable pickers, so that tests and
// callers can answer in their place. A picker left empty keeps the editor's own.

// The chosen pickers with every empty one listed in members taken from the defaults.
template <class Pickers, class... Picker>
Pickers WithDefaultPickers(Pickers chosen, const Pickers& defaults, Picker Pickers::*... members) {
    ((chosen.*members = chosen.*members ? chosen.*members : defaults.*members), ...);
    return chosen;
}

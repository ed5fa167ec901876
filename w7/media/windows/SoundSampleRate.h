#pragma once
// The question for the sample rate of the W7 DOS sounds, which keep no rate of their own.

class wxWindow;

// Asks for the rate, starting from the one kept; true when the user confirmed (the answer is then kept
// until the program ends), false when cancelled. A rate of 0 cannot be chosen: 1 is the least.
bool AskSoundSampleRate(wxWindow* parent);

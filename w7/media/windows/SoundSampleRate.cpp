/*
 * Shows the number dialog with the current rate and stores the answer only after OK, so cancelling
 * leaves the rate unchanged.
 */
#include "w7/media/windows/SoundSampleRate.h"

#include "resources/StringIds.h"
#include "ui/windows/DlgModifyNumber.h"
#include "w7/media/W7Sound.h"

bool AskSoundSampleRate(wxWindow* parent) {
    CDlgModifyNumber dialog(parent);
    dialog.Init(GetSoundSampleRate(), 1, kMaxSoundSampleRate, kIdsSpecifySampleRate);
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    SetSoundSampleRate(dialog.m_nValue);
    return true;
}

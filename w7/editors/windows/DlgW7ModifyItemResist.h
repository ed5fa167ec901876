#pragma once
// Edits the two resistance slots of a W7 item: for each slot a resistance (or "<none>") and a percentage,
// stored as tens. OK writes both slot bytes of the caller's working copy, moving a used second slot into
// an empty first one; the same resistance in both slots is refused. Cancel writes nothing. A slot whose
// byte names a resistance beyond the list (high nibble 14 or 15) opens with no entry chosen and keeps its
// byte until the user picks an entry for it.

#include "ui/windows/DlgRecordPart.h"

#include <cstdint>

class wxSpinEvent;

class CDlgW7ModifyItemResist : public CDlgRecordPart {
public:
    enum {
        kIdd = 157,
        kIdcPercent1 = 1147,
        kIdcPercent2 = 1148,
        kIdcResistance1 = 1315,
        kIdcResistance2 = 1316,
        kIdcSpin1 = 1317,
        kIdcSpin2 = 1318,
    };

    explicit CDlgW7ModifyItemResist(wxWindow* parent = nullptr);

    // SetRecord takes the caller's W7 item record.
    // One spin step of a percentage edit (delta +1 or -1): ten percent, within 0 to 120.
    void Spin(int editId, int delta);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    bool StorePart() override;

private:
    void OnSpinEvent(wxSpinEvent& event);
    void UpdateEnabling();
    int SelectedEntry(int listId) const;

    std::uint8_t m_stored[2] = {0, 0}; // the slot bytes as opened
};

#pragma once
// Edits the fourteen resistance percentages of a W6 item, one row per resistance of the game vocabulary:
// a label, an edit and a spin (one percent a step). Each value is one signed byte of the caller's working
// copy (W6's resistance field); OK writes every row the user changed, clamped to 0 to 125 (an untouched row
// keeps its byte, even one outside that range), and Cancel writes nothing.

#include "ui/windows/DlgRecordPart.h"

#include <array>
#include <string>

class wxSpinEvent;

class CDlgW8W6ModifyItemResistance : public CDlgRecordPart {
public:
    enum {
        kIdd = 207,
        kIdcFirstValue = 1147, // row k: value 1147 + k, spin 1317 + k, label 1829 + k
        kIdcFirstSpin = 1317,
        kIdcFirstLabel = 1829,
    };
    static constexpr int kRows = 14;
    static constexpr int kMaximum = 125;

    explicit CDlgW8W6ModifyItemResistance(wxWindow* parent = nullptr);

    // SetRecord takes the caller's W6 item record.
    // One spin step of row k (delta +1 or -1).
    void Spin(int row, int delta);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    bool StorePart() override;

private:
    void OnSpinEvent(wxSpinEvent& event);
    void UpdateLabelState(int row);

    std::array<std::wstring, kRows> m_shown; // each row's value as opened
};

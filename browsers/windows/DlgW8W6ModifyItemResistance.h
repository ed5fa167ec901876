#pragma once
// Edits the resistance percentages of an item, one row per resistance of the game vocabulary: a label, an
// edit and a spin (one percent a step). W6 items have fourteen, 0 to 125; W8 items six, -125 to 125, and
// the dialog hides the rows it does not use and is that much shorter. Each value is one signed byte of the
// caller's working copy; OK writes every row the user changed, clamped into the range (an untouched row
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
    static constexpr int kW8Rows = 6;
    static constexpr int kMaximum = 125;

    explicit CDlgW8W6ModifyItemResistance(wxWindow* parent = nullptr);

    // SetRecord takes the caller's W6 item record, or with SetW8 a W8 one. Before DoModal.
    void SetW8(bool w8) { m_bW8 = w8; }
    int RowCount() const { return m_bW8 ? kW8Rows : kRows; }
    int Minimum() const { return m_bW8 ? -kMaximum : 0; }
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

    int StoredValue(int row) const;

    std::array<std::wstring, kRows> m_shown; // each row's value as opened
    bool m_bW8 = false;
};

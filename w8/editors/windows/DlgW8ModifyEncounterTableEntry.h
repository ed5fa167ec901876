#pragma once
// Edits one entry of a W8 encounter table: its monster (picked, or opened in the monster editor), its
// behaviour script (shown without ".msf"), chance (70, 20, 7 or 3), level (0 to 100) and extra value
// (0 to 2). OK hands the values back; the caller stores them. A stored chance or extra value the lists
// do not offer shows no selection and stays as it is unless the user picks one.

#include "platform/windows/Dialog.h"
#include "w8/editors/W8EncounterEditController.h"

#include <functional>
#include <string>

class wxSpinEvent;

class CDlgW8ModifyEncounterTableEntry : public CDialog {
public:
    enum {
        kIdd = 229,
        kIdcMonster = 1147,
        kIdcLevel = 1154,
        kIdcPickMonster = 1222,
        kIdcOpenMonster = 1223,
        kIdcLevelSpin = 1353,
        kIdcChance = 1945,
        kIdcExtraValue = 1946,
        kIdcEditScript = 1985,
        kIdcScript = 1986,
        kIdcPickScript = 1987,
    };

    struct Pickers {
        std::function<bool(wxWindow* parent, int& monster)> monster;
        // A behaviour script by name ("" for none).
        std::function<bool(wxWindow* parent, std::wstring& name)> script;
    };

    CDlgW8ModifyEncounterTableEntry(const CW8EncounterEditController& table, int entry,
                                    wxWindow* parent = nullptr);

    void SetPickers(Pickers pickers);
    const W8EncounterEntryValues& GetValues() const { return m_values; }
    // One spin step of the level.
    void Spin(int delta);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void ShowScript(const std::wstring& name);
    std::wstring ReadScript() const;
    void OnSpinEvent(wxSpinEvent& event);

    const CW8EncounterEditController& m_table;
    W8EncounterEntryValues m_values;
    Pickers m_pickers;
};

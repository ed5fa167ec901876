#pragma once
// "Modify location's monster generator entry": edits a copy of one generator record. OK checks that the
// name is given and unique within the location; the rules live in MonGenForm.

#include "platform/windows/Dialog.h"

#include <cstdint>
#include <vector>

class CW8LevelSTS;

class CDlgW8ModifyLocationMonGenEntry : public CDialog {
public:
    enum : int {
        kIdd = 223,
        kIdcName = 1322,
        kIdcNameButton = 1449,
        kIdcTable = 1943,
        kIdcPickTable = 1944,
        kIdcOpenTable = 1945,
        kIdcEnabled = 3128,
        kIdcFrequency = 2605,
        kIdcOwnChance = 3135,
        kIdcDefaultChance = 3134,
        kIdcChance = 2604,
        kIdcLocationChance = 2606,
        kIdcX = 1148,
        kIdcY = 1149,
        kIdcZ = 1150,
        kIdcFlag0 = 3132,
        kIdcFlag1 = 1566,
        kIdcFlag2 = 1567,
        kIdcFlag4 = 1569,
        kIdcFlag5 = 1570,
        kIdcSh2 = 1178,
        kIdcF1 = 1181,
        kIdcF2 = 2298,
    };

    // index: the generator's own (-1 for a new one); sts: the location whose names it must not repeat.
    CDlgW8ModifyLocationMonGenEntry(wxWindow* parent, const std::vector<std::uint8_t>& record,
                                    std::int32_t index, const CW8LevelSTS& sts);
    void SetViewOnly(bool viewOnly) { m_viewOnly = viewOnly; }
    const std::vector<std::uint8_t>& GetRecord() const { return m_record; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    void EnableChance();

    std::vector<std::uint8_t> m_record;
    std::int32_t m_index;
    const CW8LevelSTS& m_sts;
    bool m_viewOnly = false;
    bool m_initialised = false;
};

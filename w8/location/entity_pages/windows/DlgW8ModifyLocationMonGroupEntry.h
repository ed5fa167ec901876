#pragma once
// "Modify location's monster group": edits a copy of one monster group record (its monster kind, position,
// unborn flag and the chief and subordinate groups). The rules live in MonGroupForm.

#include "platform/windows/Dialog.h"
#include "w8/location/entity_pages/MonsterForms.h"

class CW8LevelSTS;

class CDlgW8ModifyLocationMonGroupEntry : public CDialog {
public:
    enum : int {
        kIdd = 226,
        kIdcMonster = 1147,
        kIdcX = 1148,
        kIdcY = 1149,
        kIdcZ = 1150,
        kIdcUnborn = 1874,
        kIdcChief = 1151, // to 1155, the four subordinate groups after the chief
        kIdcPickMonster = 1222,
        kIdcOpenMonster = 1223,
        kIdcPickChief = 1224, // to 1228
    };

    // sts (may be null) and location are the group's: the relation pickers list that location's groups.
    CDlgW8ModifyLocationMonGroupEntry(wxWindow* parent, const std::vector<std::uint8_t>& record,
                                      const CW8LevelSTS* sts, int location);
    void SetViewOnly(bool viewOnly) { m_viewOnly = viewOnly; }
    const std::vector<std::uint8_t>& GetRecord() const { return m_form.GetRecord(); }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    void ShowRelations();

    MonGroupForm m_form;
    const CW8LevelSTS* m_sts;
    int m_location;
    bool m_viewOnly = false;
    bool m_initialised = false;
};

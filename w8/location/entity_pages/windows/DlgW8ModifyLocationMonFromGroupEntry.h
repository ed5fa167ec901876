#pragma once
// "Modify location's monster entry in monster group": edits a copy of one monster record. The blocks a
// record's version lacks stay disabled and are not written; the rules live in MonsterForm.

#include "platform/windows/Dialog.h"
#include "w8/location/entity_pages/MonsterForms.h"

class CExtListCtrl;

class CDlgW8ModifyLocationMonFromGroupEntry : public CDialog {
public:
    enum : int {
        kIdd = 224,
        kIdcMonster = 1147,
        kIdcX = 1148,
        kIdcY = 1149,
        kIdcZ = 1150,
        kIdcAX = 1151,
        kIdcAY = 1152,
        kIdcAZ = 1153,
        kIdcBX = 1154,
        kIdcBY = 1155,
        kIdcBZ = 1156,
        kIdcUnknown2 = 1158,
        kIdcUnknown3 = 1159,
        kIdcBt2 = 1176,
        kIdcPickMonster = 1222,
        kIdcOpenMonster = 1223,
        kIdcFlag1 = 1566,
        kIdcFlag2 = 1567,
        kIdcFlag4 = 1569,
        kIdcUnborn = 1874,
        kIdcAttitude = 1948,
        kIdcScript = 1986,
        kIdcPickScript = 1987,
        kIdcEditScript = 1985,
        kIdcN1 = 2250,
        kIdcCh2 = 2251,
        kIdcN2 = 2423,
        kIdcHasScript = 2449,
        kIdcHasSecond = 2450,
        kIdcUnknown1 = 2453,
        kIdcWayPoints = 2454,
        kIdcStopAndFace = 2472,
        kCmdModifyPoint = 32827,
        kCmdInsertPoint = 32828,
        kCmdDeletePoint = 32829,
    };

    explicit CDlgW8ModifyLocationMonFromGroupEntry(wxWindow* parent);
    // A copy of the record; false for bytes that hold no whole record.
    bool SetEntry(const std::vector<std::uint8_t>& record);
    void SetViewOnly(bool viewOnly) { m_viewOnly = viewOnly; }
    const std::vector<std::uint8_t>& GetRecord() const { return m_form.GetRecord(); }
    CExtListCtrl* GetWayPointList() const { return m_wayPoints; }
    void RunWayPointCommand(int command);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    void EnableBlocks();
    void FillWayPoints(int select);
    int SelectedWayPoint() const;

    MonsterForm m_form;
    MonsterEntryValues m_values;
    CExtListCtrl* m_wayPoints = nullptr;
    bool m_viewOnly = false;
    bool m_initialised = false;
};

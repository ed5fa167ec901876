#pragma once
// The W6/W7 "Game Info Viewer": every class and race with the rules the game programs hold for them, the
// skills, resistances and experience needs of the selected class, help balloons on the columns and, when the
// mouse rests on a features cell, the features of that class or race. It edits nothing; its texts come from
// CGameInfoModel. The main window runs it modally.

#include "ui/windows/DialogSources.h"
#include "ui/windows/DlgResizing.h"
#include "w7/editors/GameInfoModel.h"

#include <wx/timer.h>

#include <memory>

class CExtListCtrl;
class CGameData;
class CTextHelper;
class CToolTipCtrlExt;
class wxActivateEvent;
class wxDataViewEvent;
class wxMouseEvent;
class wxTimerEvent;

class CDlgW7EditGameInfo : public CDlgResizing, public CDialogSources {
public:
    enum {
        kIdd = 203,
        kIdcCalculations = 1222,
        kIdcModifyClass = 1223,
        kIdcManaRegenInfo = 1224,
        kIdcSkillPointsInfo = 1225,
        kIdcMissChanceInfo = 1226,
        kIdcModifyRace = 1227,
        kIdcClassFeaturesInfo = 1228,
        kIdcRaceFeaturesInfo = 1229,
        kIdcSkillGroup0 = 1246, // to 1249
        kIdcResistances = 1259,
        kIdcExperience = 1260,
        kIdcRaces = 1446,
        kIdcExperienceCaption = 2185,
        kIdcResistancesCaption = 2186,
        kIdcClasses = 2109,
    };

    explicit CDlgW7EditGameInfo(wxWindow* parent = nullptr);
    ~CDlgW7EditGameInfo() override;

    CExtListCtrl* GetList(int id) const;
    CToolTipCtrlExt* GetToolTips() const { return m_pTips.get(); }
    // Shows the lower lists for the selected class (none: empty values).
    void OnClassSelected();
    // The features balloon for the features cells under the mouse; rested: the wait is over.
    void TrackFeatureTip(int classUnder, int raceUnder, bool rested);
    // "Modify Race..." on the first selected race: its row shows the race anew after OK.
    void ModifyRace();
    // "Modify Class..." on the first selected class: its row and the lower lists show it anew after OK.
    void ModifyClass();

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnDestroy() override;

private:
    wxSizer* CreateLowerPart();
    void FillClassRow(int c);
    void FillRows(CExtListCtrl& list, const std::vector<std::vector<std::wstring>>& rows);
    void RegisterHelpTips();
    int FeatureRowUnderMouse(CExtListCtrl& list, int column) const;
    void TrackFeatureTipUnderMouse(bool rested);
    void OnMouseMove(wxMouseEvent& event);
    void OnTipTimer(wxTimerEvent& event);
    void OnActivateWindow(wxActivateEvent& event);
    void OnSelectionChanged(wxDataViewEvent& event);
    void OnRaceActivated(wxDataViewEvent& event);
    void OnClassActivated(wxDataViewEvent& event);
    bool OnCommand(int id, int code) override;

    std::unique_ptr<CGameInfoModel> m_pModel;
    std::unique_ptr<CToolTipCtrlExt> m_pTips;
    CFeatureTipTracker m_tracker;
    wxTimer m_tipTimer;
    CExtListCtrl* m_pClasses = nullptr;
    CExtListCtrl* m_pRaces = nullptr;
    CExtListCtrl* m_pResistances = nullptr;
    CExtListCtrl* m_pExperience = nullptr;
    CExtListCtrl* m_pSkills[4] = {};
};

// The main window's "View Game Information...": the viewer, modal.
void RunGameInfoViewer(wxWindow* parent);

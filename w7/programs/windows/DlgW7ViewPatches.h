#pragma once
// The Patch Manager: the patches of the loaded W6 or W7 game with their type, status and files, how the
// game behaves before and after the selected one, and the buttons that apply or revert it. Its rules live
// in CPatchManagerModel; this window shows the rows and asks the user before a permanent patch.

#include "w7/programs/PatchManagerModel.h"

#include "platform/windows/Bitmaps.h"
#include "ui/windows/DlgResizing.h"

#include <functional>
#include <memory>
#include <vector>

class CExtListCtrl;
class CToolTipCtrlExt;
class wxDataViewEvent;

class CDlgW7ViewPatches : public CDlgResizing {
public:
    static constexpr int kIdcList = 1116;
    static constexpr int kIdcBefore = 3176;
    static constexpr int kIdcBeforeCaption = 3177;
    static constexpr int kIdcAfterCaption = 3178;
    static constexpr int kIdcAfter = 3179;
    static constexpr int kIdcNote = 3181;
    static constexpr int kIdcHelpList = 3180;
    static constexpr int kIdcHelpPatching = 3231;
    static constexpr int kIdcApply = 1222;
    static constexpr int kIdcRevert = 1223;

    using ReportShower = std::function<void(std::vector<DataFileReportEntry>)>;

    // gameKind as the patch code names games; reloadIconLists runs after the icon font changed; the
    // report of a failed run goes to showReports (by default the connected store's report window).
    CDlgW7ViewPatches(int gameKind, wxWindow* parent, std::function<void()> reloadIconLists = {},
                      ReportShower showReports = {});
    ~CDlgW7ViewPatches() override;

    const CPatchManagerModel& GetModel() const { return m_model; }
    CExtListCtrl* GetList() const { return m_list; }
    CToolTipCtrlExt* GetToolTips() const { return m_toolTips.get(); }
    // The selected row, or -1.
    int GetSelectedRow() const;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnDestroy() override;

private:
    void RefreshRow(int row);
    void UpdateButtons(int row);
    void ShowDescription(int row);
    void ApplyOrRevertSelected();
    void OnSelectionChanged(wxDataViewEvent& event);
    void OnActivated(wxDataViewEvent& event);

    CPatchManagerModel m_model;
    ReportShower m_showReports;
    CExtListCtrl* m_list = nullptr;
    CImageList m_stateImages;
    std::unique_ptr<CToolTipCtrlExt> m_toolTips;
};

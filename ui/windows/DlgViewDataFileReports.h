#pragma once
// The list of data-file report entries: after a save, the "Data File(s) Report" of every file read or
// written (mode 0); when unsaved changes must be decided on, "Unsaved Changes Detected" with the choice
// to save (mode 1 at exit, mode 2 at another moment). DoModal returns 6 (save), 7 (do not save) or 2
// (cancel or close).

#include "app/DataFileReport.h"
#include "ui/windows/DlgResizing.h"

#include <vector>

class CExtListCtrl;
class wxImageList;

class CDlgViewDataFileReports : public CDlgResizing {
public:
    static constexpr int kIdList = 1116;
    static constexpr int kIdSave = 6;
    static constexpr int kIdDoNotSave = 7;

    CDlgViewDataFileReports(int mode, wxWindow* parent);

    std::vector<DataFileReportEntry> m_entries;
    // The shared picture images of the rows (not owned); without them the rows show no picture.
    void SetPictureImages(wxImageList* images) { m_images = images; }
    CExtListCtrl* GetList() const { return m_list; }
    int GetMode() const { return m_mode; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    int m_mode;
    CExtListCtrl* m_list = nullptr;
    wxImageList* m_images = nullptr;
};

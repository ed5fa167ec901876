#pragma once
// The W8 File Collection Manager ("Rummage W8 File Collection"): lists the entries of any W8 archive the
// user picks and extracts the selected ones as ordinary files below "<game>\UNPACKED_DATA", one folder per
// archive. It never writes into an archive. Modeless.

#include "w8/texttools/ArchiveExtraction.h"
#include "w8/texttools/windows/DlgTextToolFrame.h"

class CExtListCtrl;
class wxGauge;
class wxStaticText;
class wxTextCtrl;

class CDlgW8ViewSLF : public CDlgTextToolFrame {
public:
    enum {
        kIdd = 218,
        kIdcArchivePath = 1148,
        kIdcBrowse = 1223,
        kIdcFileCount = 1149,
        kIdcList = 1445,
        kIdcExtract = 1874,
        kIdcExtractPath = 1147,
        kIdcChooseFolder = 1222,
        kIdcStatus = 1877,
        kIdcProgress = 1876,
    };

    explicit CDlgW8ViewSLF(wxWindow* parent = nullptr);

    // Lists the archive at path (what Browse does after the file dialog, and a path typed into the path
    // field does with Enter or when the field is left); false when it is no archive.
    bool LoadArchive(const std::wstring& path);
    // Extracts the selected rows; the message shown at the end.
    std::wstring ExtractSelected();
    CExtListCtrl* GetList() const { return m_pList; }
    const std::wstring& GetExtractRoot() const { return m_extractRoot; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void Browse();
    void OpenTypedPath();
    void SetStatus(unsigned stringId);

    ArchiveViewerModel m_model;
    std::wstring m_lastFolder;
    std::wstring m_extractRoot;
    std::wstring m_triedPath; // the path last opened, typed or browsed, whether it opened or not
    CExtListCtrl* m_pList = nullptr;
    wxGauge* m_pProgress = nullptr;
    wxStaticText* m_pStatus = nullptr;
    wxTextCtrl* m_pPath = nullptr;
    wxTextCtrl* m_pCount = nullptr;
};

#pragma once
// Downloads one file with a progress bar. The user may change the target path before starting; the file
// is only saved, never opened or run. Enter, Esc and the close box do nothing: only "Start Download" and
// "Close" act.

#include "platform/windows/Dialog.h"

#include <string>

class CDlgDownloadFile : public CDialog {
public:
    static constexpr unsigned kTemplateId = 345;
    enum ControlId : int {
        kIdcTargetLabel = 2878,
        kIdcTargetPath = 2879,
        kIdcChooseTarget = 2880,
        kIdcStartDownload = 2883,
        kIdcDownloadingLabel = 1877,
        kIdcProgress = 1876,
        kIdcClose = 2882,
    };

    explicit CDlgDownloadFile(wxWindow* parent = nullptr);
    // The address to fetch and the file to write, before DoModal.
    void SetDownload(const std::string& sourceUrl, const std::wstring& targetPath);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    bool OnCommand(int id, int code) override;

private:
    void OnStartDownload();

    std::string m_sourceUrl;
    std::wstring m_targetPath;
};

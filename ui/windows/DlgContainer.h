#pragma once
// A modal frame with OK and Cancel around a page that another part of the program builds. OK and
// Cancel ask the page first (private message 0x801B with 1 for OK, 0 for Cancel; a non-zero answer lets
// the frame close). A view-only frame has OK disabled. Without a page there is nothing to ask, and the
// buttons simply close the frame.

#include "platform/windows/Dialog.h"

#include <functional>

class CDlgContainer : public CDialog {
public:
    using PageFactory = std::function<wxWindow*(CDlgContainer& container)>;

    explicit CDlgContainer(wxWindow* parent);

    void SetPageFactory(PageFactory factory) { m_pfnCreatePage = std::move(factory); }
    wxWindow* GetPage() const { return m_pPage; }
    bool m_bViewOnly = false;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    bool PageAllowsClose(bool ok);

    PageFactory m_pfnCreatePage;
    wxWindow* m_pPage = nullptr;
};

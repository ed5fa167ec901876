#include "main_windows/windows/FakeMainDlg.h"

#include "app/AppObjects.h"
#include "app/DataMaintenance.h"
#include "app/GameData.h"
#include "app/OpenWindowList.h"
#include "app/windows/OpenWindowOps.h"
#include "main_windows/windows/DlgMainW7.h"
#include "main_windows/windows/DlgMainW8.h"
#include "main_windows/windows/ShellIcons.h"
#include "platform/windows/WxMessageBox.h"

#include <wx/app.h>
#include <wx/eventfilter.h>

namespace {

// Sees every key before the window it is meant for, in every window of the program.
class CShellKeys : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() != wxEVT_CHAR_HOOK || m_busy)
            return Event_Skip;
        const auto& key = static_cast<const wxKeyEvent&>(event);
        if (!key.RawControlDown() || key.AltDown())
            return Event_Skip;
        // A question asked by Ctrl+S must not be answered by another Ctrl+S.
        m_busy = true;
        bool used = false;
        if (key.GetKeyCode() == 'S' && !key.ShiftDown()) {
            // Its questions come up over the window the keys were pressed in, not behind it.
            auto* window = dynamic_cast<wxWindow*>(key.GetEventObject());
            const vl::MessageBoxAsker asker(window ? wxGetTopLevelParent(window) : nullptr);
            if (CGameData* data = GetGameData())
                used = HandleSaveShortcut(*data);
        } else if (COpenWindowList* list = GetOpenWindowList()) {
            used = HandleOpenWindowKey(*list, key);
        }
        m_busy = false;
        return used ? Event_Processed : Event_Skip;
    }

private:
    bool m_busy = false;
};

} // namespace

CFakeMainDlg::CFakeMainDlg() : wxFrame(nullptr, wxID_ANY, wxString(), wxPoint(0, 0), wxSize(1, 1)) {
    SetIcons(MakeProgramIcons());
    m_keys = std::make_unique<CShellKeys>();
    wxEvtHandler::AddFilter(m_keys.get());
    if (wxTheApp)
        wxTheApp->Bind(wxEVT_ACTIVATE_APP, &CFakeMainDlg::OnActivateApp, this);
    if (COpenWindowList* list = GetOpenWindowList())
        InstallWxOpenWindowOps(*list);
}

CFakeMainDlg::~CFakeMainDlg() {
    if (wxTheApp)
        wxTheApp->Unbind(wxEVT_ACTIVATE_APP, &CFakeMainDlg::OnActivateApp, this);
    wxEvtHandler::RemoveFilter(m_keys.get());
    if (m_mainWindow)
        m_mainWindow->SetOnDestroyed(nullptr);
}

CMainWindowBase* CFakeMainDlg::CreateMainWindow() {
    CGameData* data = GetGameData();
    if (data && data->IsW8())
        m_mainWindow = new CDlgMainW8();
    else
        m_mainWindow = new CDlgMainW7();
    // The main window's end is the program's end.
    m_mainWindow->SetOnDestroyed([this] {
        m_mainWindow = nullptr;
        if (!IsBeingDeleted())
            Destroy();
    });
    if (data)
        SetTitle(data->GetWindowTitle());
    m_mainWindow->Centre(wxBOTH);
    m_mainWindow->Show();
    return m_mainWindow;
}

void CFakeMainDlg::OnActivateApp(wxActivateEvent& event) {
    // Back in the program: the window the user worked in last comes forward, once the activation that
    // brought us here has settled on its window.
    if (event.GetActive())
        CallAfter([] {
            if (COpenWindowList* list = GetOpenWindowList())
                list->ActivateCurrent();
        });
    event.Skip();
}

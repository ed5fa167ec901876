#pragma once
// What every tab page of the NPC Editor shares: it edits the editor's working copy through the
// controller, reloads its controls only when it is both stale (marked by the editor after another NPC was
// loaded) and shown, ignores the notifications its own reloading causes, and handles its controls' events
// itself (ids repeat between pages, so nothing reaches the editor's own handler).

#include <wx/panel.h>

class CDlgW8EditNPC;
class NpcEditController;

class CNpcPage : public wxPanel {
public:
    CNpcPage(wxWindow* parent, CDlgW8EditNPC& editor);

    void MarkStale() { m_bStale = true; }
    bool IsStale() const { return m_bStale; }
    void SetShown(bool shown);
    bool IsPageShown() const { return m_bShown; }
    // Refills every control from the working copy when the page is stale and shown.
    void RefreshPage();
    // Routes a control's command as a click or notification would (tests and menus use it).
    bool SendCommand(int id, int code);

protected:
    virtual void Fill() = 0;
    virtual bool OnPageCommand(int id, int code) = 0;
    virtual void OnShown(bool /*shown*/) {}
    bool IsLoading() const { return m_bLoading; }
    NpcEditController& Edit() const;
    // After an edit of the working copy.
    void Edited();

    CDlgW8EditNPC& m_editor;

private:
    void OnCommandEvent(wxCommandEvent& event);

    bool m_bStale = true;
    bool m_bShown = false;
    bool m_bLoading = false;
};

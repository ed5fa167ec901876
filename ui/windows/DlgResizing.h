#pragma once
// The base of every resizable dialog. Its controls keep their places while the user resizes it, either
// through the dialog's sizers or through anchor rules added per control; it cannot be made smaller than
// its designed size; it shows a size grip; and a named dialog keeps its placement in the profile store
// under "DialogsData\<name>", restored when it is first shown and saved when it is destroyed.

#include "platform/windows/Dialog.h"
#include "ui/ResizeAnchor.h"
#include "ui/WindowPlacement.h"

#include <wx/timer.h>

#include <map>
#include <string>

class CDragger;

class CDlgResizing : public CDialog {
public:
    CDlgResizing(unsigned templateId, const std::wstring& dialogName, wxWindow* parent);
    ~CDlgResizing() override;

    // Makes the control at its current place follow the size by the flags (ResizeAnchor); a second rule
    // for the same control is ignored. Call from OnInitDialog after the base.
    void AddAnchor(int id, int flags, float moveX = 1, float moveY = 1, float growW = 1, float growH = 1);
    // After the program itself resized an anchored control.
    void AdjustAnchorSize(int id, int widthChange, int heightChange);

    virtual void SavePlacement();
    virtual void RestorePlacement();
    // Runs once a move or size by the user has settled, and after minimizing, maximizing or restoring.
    virtual void OnFinalSize() {}

    // The placement as it would be stored now.
    WindowPlacement GetPlacement() const;
    void ApplyPlacement(const WindowPlacement& placement);
    const std::wstring& GetDialogName() const { return m_strDialogName; }
    CDragger* GetSizeGrip() const { return m_pSizeGrip; }
    void ScheduleFinalSize();

protected:
    bool OnInitDialog() override;
    void OnFirstShow() override;
    void OnDestroy() override;
    // Places the anchored controls for the client size; called on every size change.
    void Relayout(wxSize client);

    std::wstring m_strDialogName;
    std::map<int, ResizeAnchor> m_anchors;
    wxSize m_sizeInitialClient{0, 0};
    wxSize m_sizeMinTrack{0, 0};
    bool m_bEnforceMinSize = true;
    bool m_bSizeGrip = true;
    bool m_bKeepSize = false;
    bool m_bFirstShowPending = true;
    CDragger* m_pSizeGrip = nullptr;

private:
    void CreateSizeGrip();
    void OnSize(wxSizeEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnMaximize(wxMaximizeEvent& event);
    void OnIconize(wxIconizeEvent& event);
    void RememberNormalRect();

    wxRect m_normalRect;
    wxTimer m_finalSizeTimer;
};

#include "platform/windows/Dialog.h"

#include "platform/windows/WxMessageBox.h"

#include <algorithm>
#include <utility>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace {

wxSize AtMost(wxSize size, wxSize limit) {
    return wxSize(std::min(size.x, limit.x), std::min(size.y, limit.y));
}

wxSize AtLeast(wxSize size, wxSize limit) {
    return wxSize(std::max(size.x, limit.x), std::max(size.y, limit.y));
}

// Set while CreateModeless makes its window.
bool gCreatingModeless = false;

// Room in a title bar beside the title: the window's icon and its minimise, maximise and close buttons
// with the spaces between them, as common window managers' themes draw them.
const int kTitleButtonsRoom = 120;

} // namespace

namespace vl {

int MenuIdFromCommand(int command) {
    return command >= 0x7000 ? command - 0x4000 : command;
}

int CommandFromMenuId(int menuId) {
    return menuId >= 0x3000 ? menuId + 0x4000 : menuId;
}

int TitleWidthNeeded(const wxTopLevelWindow& window) {
    const wxString title = window.GetTitle();
    if (title.empty())
        return 0;
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
    int width = 0, height = 0;
    window.GetTextExtent(title, &width, &height, nullptr, nullptr, &font);
    return width + kTitleButtonsRoom;
}

std::intptr_t AppMessageTarget::OnAppMessage(unsigned, std::uintptr_t, std::intptr_t) {
    return 0;
}

std::intptr_t SendAppMessage(wxWindow* window, unsigned message, std::uintptr_t wParam,
                             std::intptr_t lParam) {
    if (auto* target = dynamic_cast<AppMessageTarget*>(window))
        return target->OnAppMessage(message, wParam, lParam);
    return 0;
}

void PostAppMessage(wxWindow* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (!window)
        return;
    wxWeakRef<wxWindow> ref(window);
    window->CallAfter([ref, message, wParam, lParam]() {
        if (ref && !ref->IsBeingDeleted())
            SendAppMessage(ref.get(), message, wParam, lParam);
    });
}

} // namespace vl

CDialog::CDialog(unsigned templateId, wxWindow* parent, bool resizable)
    : m_templateId(templateId), m_pParent(parent), m_resizable(resizable) {}

CDialog::~CDialog() = default;

bool CDialog::EnsureCreated() {
    if (m_created)
        return true;
    long style = wxDEFAULT_DIALOG_STYLE | (m_resizable ? wxRESIZE_BORDER : 0);
    // Taken at once: windows that this one makes while it is created are not concerned.
    if (std::exchange(gCreatingModeless, false)) {
        // A modeless window is a top-level window of its own, as the main window is: the user raises,
        // minimises and moves it behind other windows. So it is made as a plain top-level window (what
        // wxDialog::Create adds is the dialog kind): a window manager keeps a dialog above the program's
        // other windows and gives it no minimise button. A modal window stays a dialog over its parent.
        style |= wxTAB_TRAVERSAL | wxMINIMIZE_BOX | (m_resizable ? wxMAXIMIZE_BOX : 0);
        if (!wxTopLevelWindow::Create(m_pParent, wxID_ANY, m_caption, wxDefaultPosition, wxDefaultSize,
                                      style))
            return false;
    } else if (!wxDialog::Create(m_pParent, wxID_ANY, m_caption, wxDefaultPosition, wxDefaultSize, style)) {
        return false;
    }
    m_created = true;
    // Enter and Escape are ours to route, so that a dialog decides what they mean.
    SetEscapeId(wxID_NONE);
    Bind(wxEVT_BUTTON, &CDialog::OnButton, this);
    Bind(wxEVT_CHECKBOX, &CDialog::OnButton, this);
    Bind(wxEVT_RADIOBUTTON, &CDialog::OnButton, this);
    Bind(wxEVT_MENU, &CDialog::OnMenu, this);
    Bind(wxEVT_COMBOBOX, &CDialog::OnComboBox, this);
    Bind(wxEVT_CHOICE, &CDialog::OnComboBox, this);
    Bind(wxEVT_TEXT, &CDialog::OnText, this);
    Bind(wxEVT_CHAR_HOOK, &CDialog::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &CDialog::OnClose, this);
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    // The return value says whether the focus was set by the dialog; wx places the focus itself.
    OnInitDialog();
    // Bound last so that it runs first, whatever size handlers the dialog added.
    Bind(wxEVT_SIZE, &CDialog::OnFrameSize, this);
    return true;
}

void CDialog::ShowFirstTime() {
    if (m_firstShowDone)
        return;
    m_firstShowDone = true;
    FitInsideWorkArea();
    CentreOnParent();
    OnFirstShow();
    // A restored placement from a larger screen, or a parent near the edge, must not put it off screen.
    FitInsideWorkArea();
    m_placedRect = GetRect();
    m_placedFrame = GetSize() - GetClientSize();
}

void CDialog::OnFrameSize(wxSizeEvent& event) {
    event.Skip();
    // A window manager tells the size of its frame only once the window is on the screen, and the
    // toolkit's guess before that may be wrong (nothing, or another kind of window's frame). The window
    // was placed and sized with the guess; the toolkit then keeps the client size and moves the frame,
    // so the window would sit taller than meant (past the bottom of the screen) or off by the frame
    // (its caption above the screen), and come back larger at each opening. So it is placed once more,
    // as meant, as soon as the real frame is known (once for each frame size the manager tells: it never
    // fights the manager, the user or the window's own resizing).
    if (m_placedRect.IsEmpty() || !IsShown() || IsMaximized() || IsFullScreen())
        return;
    const wxSize frame = GetSize() - GetClientSize();
    if (frame != m_placedFrame) {
        m_placedFrame = frame;
        m_placeAgain = 1;
    }
    if (m_placeAgain == 0 || GetRect() == m_placedRect || m_placeScheduled)
        return;
    --m_placeAgain;
    m_placeScheduled = true;
    CallAfter([this]() {
        m_placeScheduled = false;
        const wxSize frame = GetSize() - GetClientSize();
        // The toolkit raised a minimum that equalled the size by the frame's difference.
        const wxRect area = GetWorkArea();
        SetMinSize(AtMost(GetMinSize(), area.GetSize()));
        wxSize client = m_placedRect.GetSize() - frame;
        if (!m_scroller && GetSizer())
            client = AtLeast(client, GetSizer()->GetMinSize());
        SetClientRect(wxRect(m_placedRect.GetPosition(), client));
        FitInsideWorkArea();
        m_placedRect = GetRect();
    });
}

void CDialog::DoSetSize(int x, int y, int width, int height, int sizeFlags) {
    if (width != wxDefaultCoord)
        width = std::max(width, TitleWidth());
    wxDialog::DoSetSize(x, y, width, height, sizeFlags);
    if (!m_placedRect.IsEmpty())
        m_placedRect = GetRect();
}

void CDialog::DoSetSizeHints(int minW, int minH, int maxW, int maxH, int incW, int incH) {
    minW = std::max(minW, TitleWidth());
    if (maxW != wxDefaultCoord)
        maxW = std::max(maxW, minW);
    wxDialog::DoSetSizeHints(minW, minH, maxW, maxH, incW, incH);
}

int CDialog::TitleWidth() const {
    return m_created ? std::min(vl::TitleWidthNeeded(*this), GetWorkArea().width) : 0;
}

void CDialog::SetClientRect(const wxRect& rect) {
    // Given as a client size: a window that cannot be resized by the user keeps the client size it was
    // last given that way, whatever frame size is asked later.
    SetClientSize(rect.GetSize());
    Move(rect.GetPosition());
}

wxRect CDialog::GetWorkArea() const {
    int index = wxDisplay::GetFromWindow(m_pParent ? m_pParent : this);
    if (index == wxNOT_FOUND && m_created)
        index = wxDisplay::GetFromWindow(this);
    wxRect area = wxDisplay(unsigned(index == wxNOT_FOUND ? 0 : index)).GetClientArea();
    return area.IsEmpty() ? wxRect(0, 0, 1024, 768) : area;
}

void CDialog::WrapInScroller() {
    wxSizer* content = GetSizer();
    SetSizer(nullptr, false);
    auto* scroller = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          wxVSCROLL | wxHSCROLL | wxTAB_TRAVERSAL);
    const wxWindowList children = GetChildren();
    for (wxWindow* child : children)
        if (child != scroller && !child->IsTopLevel())
            child->Reparent(scroller);
    scroller->SetSizer(content);
    scroller->SetScrollRate(10, 10);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(scroller, 1, wxEXPAND);
    SetSizer(outer);
    m_scroller = scroller;
}

void CDialog::FitInsideWorkArea() {
    if (!m_created)
        return;
    const wxRect area = GetWorkArea();
    const wxSize frame = GetSize() - GetClientSize();
    const wxSize room(area.width - frame.x, area.height - frame.y);
    wxSizer* content = m_scroller ? m_scroller->GetSizer() : GetSizer();
    if (content) {
        const wxSize need = content->GetMinSize();
        if (!m_scroller && (need.x > room.x || need.y > room.y)) {
            WrapInScroller();
            content = m_scroller->GetSizer();
        }
        if (m_scroller) {
            // Room for the scroll bar of the direction that scrolls, then no larger than the screen.
            const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
            wxSize client(need.x + (need.y > room.y ? bar : 0), need.y + (need.x > room.x ? bar : 0));
            m_scroller->SetMinSize(AtMost(client, room));
            m_scroller->FitInside();
        }
    }
    wxSize minimum = GetMinSize();
    if (minimum.x > area.width || minimum.y > area.height)
        SetMinSize(AtMost(minimum, area.GetSize()));
    wxRect rect = GetRect();
    if (m_scroller) {
        const wxSize fit = ClientToWindowSize(m_scroller->GetMinSize());
        rect.SetSize(m_resizable ? AtLeast(fit, rect.GetSize()) : fit);
    }
    rect.SetSize(AtMost(rect.GetSize(), area.GetSize()));
    rect.x = std::max(area.x, std::min(rect.x, area.GetRight() + 1 - rect.width));
    rect.y = std::max(area.y, std::min(rect.y, area.GetBottom() + 1 - rect.height));
    if (rect != GetRect())
        SetClientRect(wxRect(rect.GetPosition(), rect.GetSize() - frame));
    if (m_scroller)
        Layout();
}

void CDialog::RefitToContent() {
    if (!m_created)
        return;
    if (m_scroller) {
        m_scroller->GetSizer()->Layout();
    } else if (GetSizer()) {
        const wxSize best = ClientToWindowSize(GetSizer()->GetMinSize());
        SetMinSize(best);
        SetSize(m_resizable ? AtLeast(best, GetSize()) : best);
        Layout();
    }
    FitInsideWorkArea();
}

int CDialog::DoModal() {
    if (!EnsureCreated())
        return -1;
    ShowFirstTime();
    m_runningModal = true;
    m_ended = false;
    int shown = ShowModal();
    m_runningModal = false;
    // A modal loop that ended other than through EndDialog (the window hidden or closed by the system)
    // counts as Cancel.
    if (!m_ended)
        m_result = shown == wxID_CANCEL ? vl::kIdcCancel : shown;
    RunDestroyOnce();
    return m_result;
}

bool CDialog::CreateModeless() {
    gCreatingModeless = true;
    const bool created = EnsureCreated();
    gCreatingModeless = false;
    if (!created)
        return false;
    ShowFirstTime();
    Show();
    return true;
}

void CDialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    if (m_runningModal && IsModal())
        EndModal(result);
    else
        Hide();
}

void CDialog::RunDestroyOnce() {
    if (m_destroyDone)
        return;
    m_destroyDone = true;
    OnDestroy();
}

bool CDialog::DestroyWindow() {
    if (IsBeingDeleted())
        return true;
    RunDestroyOnce();
    return Destroy();
}

void CDialog::SetTitle(const wxString& title) {
    m_caption = title;
    if (!m_created)
        return;
    wxDialog::SetTitle(title);
    // A longer title widens the window (the minimum first, so that a refit later keeps the room).
    SetMinSize(GetMinSize());
    if (GetSize().x < TitleWidth())
        SetSize(GetSize());
}

wxString CDialog::GetTitle() const {
    return m_created ? wxDialog::GetTitle() : m_caption;
}

wxWindow* CDialog::GetDlgItem(int id) const {
    return FindWindow(id);
}

bool CDialog::OnCommand(int id, int code) {
    if (code != vl::kBnClicked)
        return false;
    if (id == vl::kIdcOk) {
        OnOK();
        return true;
    }
    if (id == vl::kIdcCancel) {
        OnCancel();
        return true;
    }
    return false;
}

void CDialog::OnButton(wxCommandEvent& event) {
    const vl::MessageBoxAsker asker(this);
    if (!OnCommand(event.GetId(), vl::kBnClicked))
        event.Skip();
}

void CDialog::OnMenu(wxCommandEvent& event) {
    const vl::MessageBoxAsker asker(this);
    if (!OnCommand(vl::CommandFromMenuId(event.GetId()), vl::kBnClicked))
        event.Skip();
}

void CDialog::OnComboBox(wxCommandEvent& event) {
    const vl::MessageBoxAsker asker(this);
    if (!OnCommand(event.GetId(), vl::kCbnSelEndOk))
        event.Skip();
}

void CDialog::OnText(wxCommandEvent& event) {
    const vl::MessageBoxAsker asker(this);
    // Only edits the user can type in report changes; a combo box's text follows its selection.
    if (!dynamic_cast<wxTextCtrl*>(event.GetEventObject()) || !OnCommand(event.GetId(), vl::kEnChange))
        event.Skip();
}

void CDialog::OnCharHook(wxKeyEvent& event) {
    const vl::MessageBoxAsker asker(this);
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE && !event.HasAnyModifiers()) {
        OnCommand(vl::kIdcCancel, vl::kBnClicked);
        return;
    }
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers()) {
        wxWindow* focus = wxWindow::FindFocus();
        auto* text = dynamic_cast<wxTextCtrl*>(focus);
        // An edit that takes Enter itself (several lines, or a search box that finds on Enter) keeps it.
        bool wantsEnter = (text && (text->IsMultiLine() || text->HasFlag(wxTE_PROCESS_ENTER))) ||
                          dynamic_cast<wxButton*>(focus);
        for (wxWindow* w = focus; w && w != this && !wantsEnter; w = w->GetParent())
            wantsEnter = dynamic_cast<wxDataViewCtrl*>(w) != nullptr;
        if (!wantsEnter) {
            OnCommand(vl::kIdcOk, vl::kBnClicked);
            return;
        }
    }
    event.Skip();
}

void CDialog::OnClose(wxCloseEvent& event) {
    const vl::MessageBoxAsker asker(this);
    if (!event.CanVeto()) {
        RunDestroyOnce();
        event.Skip();
        return;
    }
    event.Veto();
    OnCommand(vl::kIdcCancel, vl::kBnClicked);
}

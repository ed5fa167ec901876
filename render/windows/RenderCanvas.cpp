#include "render/windows/RenderCanvas.h"

#include "platform/MessageBox.h"
#include "render/RenderWindowDX.h"
#include "render/W83DSettings.h"
#include "render/windows/RenderWindowGL.h"
#include "render/windows/W83DGLContext.h"
#include "ui/ColorValues.h"
#include "ui/windows/ColorChooser.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/ValueEditHelpers.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <GL/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

constexpr int kSettingsButtonSize = 12;

std::unique_ptr<wxMenu> BuildMenu(const std::vector<W83DMenuEntry>& entries) {
    auto menu = std::make_unique<wxMenu>();
    for (const W83DMenuEntry& e : entries) {
        if (e.IsSeparator())
            menu->AppendSeparator();
        else if (!e.submenu.empty())
            menu->AppendSubMenu(BuildMenu(e.submenu).release(), e.text);
        else if (e.checkable)
            menu->AppendCheckItem(e.command, e.text)->Check(e.checked);
        else
            menu->Append(e.command, e.text);
    }
    return menu;
}

} // namespace

CRenderCanvas::CRenderCanvas(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxGLCanvas(parent, W83DGLContext::Get().Attributes(), id, position, size,
                 wxWANTS_CHARS | wxBORDER_NONE),
      m_timer(this) {
    // Under GTK a child of the canvas would be painted over; the button sits in the parent above it.
    m_settings = new wxButton(parent, wxID_ANY, wxString(), position,
                              wxSize(kSettingsButtonSize, kSettingsButtonSize), wxBU_EXACTFIT);
    m_settings->Raise();
    m_settings->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        CallAfter([this] {
            if (m_window)
                m_window->ShowSettingsMenu();
        });
    });
    Bind(wxEVT_PAINT, &CRenderCanvas::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_TIMER, &CRenderCanvas::OnTimer, this);
    Bind(wxEVT_KEY_DOWN, &CRenderCanvas::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &CRenderCanvas::OnKeyUp, this);
    Bind(wxEVT_CHAR, &CRenderCanvas::OnChar, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CRenderCanvas::OnCaptureLost, this);
    Bind(wxEVT_MOVE, &CRenderCanvas::OnMove, this);
    Bind(wxEVT_SIZE, &CRenderCanvas::OnSize, this);
    for (auto type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MOTION, wxEVT_MOUSEWHEEL})
        Bind(type, &CRenderCanvas::OnMouse, this);
}

CRenderCanvas::~CRenderCanvas() {
    m_timer.Stop();
    if (m_window) {
        CRenderWindow* window = m_window;
        m_window = nullptr;
        MakeCurrent();
        window->DetachSurface();
    }
    if (m_captured && HasCapture())
        wxWindow::ReleaseMouse();
    W83DGLContext::Get().Forget(this);
}

void CRenderCanvas::GetClientSize(int& width, int& height) const {
    wxGLCanvas::GetClientSize(&width, &height);
}

void CRenderCanvas::MakeCurrent() {
    if (!IsShownOnScreen() || !W83DGLContext::Get().MakeCurrent(this)) {
        W83DGLContext::Get().EnsureCurrent();
        return;
    }
    int w = 0, h = 0;
    wxGLCanvas::GetClientSize(&w, &h);
    glViewport(0, 0, w, h);
}

void CRenderCanvas::Present() {
    if (IsShownOnScreen())
        SwapBuffers();
}

void CRenderCanvas::StartTimer(std::uint32_t milliseconds) {
    m_timer.Start(int(milliseconds));
}

void CRenderCanvas::StopTimer() {
    m_timer.Stop();
}

std::uint32_t CRenderCanvas::TickCount() const {
    using namespace std::chrono;
    // Never 0: a zero tick means the clock has not started.
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()) | 1u;
}

void CRenderCanvas::CaptureMouse() {
    if (!m_captured && !HasCapture()) {
        wxWindow::CaptureMouse();
        m_captured = true;
    }
}

void CRenderCanvas::ReleaseMouse() {
    if (m_captured && HasCapture())
        wxWindow::ReleaseMouse();
    m_captured = false;
}

bool CRenderCanvas::IsKeyDown(int key) const {
    wxKeyCode code;
    switch (key) {
    case W83DKeys::kShift:
        code = WXK_SHIFT;
        break;
    case W83DKeys::kUp:
        code = WXK_UP;
        break;
    case W83DKeys::kDown:
        code = WXK_DOWN;
        break;
    case W83DKeys::kLeft:
        code = WXK_LEFT;
        break;
    case W83DKeys::kRight:
        code = WXK_RIGHT;
        break;
    case W83DKeys::kHome:
        code = WXK_HOME;
        break;
    case W83DKeys::kEnd:
        code = WXK_END;
        break;
    default:
        if (key < 'A' || key > 'Z')
            return false;
        code = wxKeyCode(key);
        break;
    }
    return wxGetKeyState(code);
}

void CRenderCanvas::SetFocus() {
    wxGLCanvas::SetFocus();
}

bool CRenderCanvas::EditNumber(unsigned titleId, float& value, float minimum, float maximum) {
    return EditNumberFloat(this, value, minimum, maximum, titleId);
}

bool CRenderCanvas::PickColour(std::uint32_t& rgb) {
    ColorRef colour = MakeColorRef(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
    if (!PickColor(this, colour))
        return false;
    rgb = std::uint32_t(ColorRed(colour)) << 16 | std::uint32_t(ColorGreen(colour)) << 8 | ColorBlue(colour);
    return true;
}

void CRenderCanvas::ShowInformation(const std::wstring& text) {
    vl::ShowMessageBox(text, vl::kMbOk | vl::kMbIconInformation);
}

int CRenderCanvas::TrackMenu(const std::vector<W83DMenuEntry>& entries) {
    std::unique_ptr<wxMenu> menu = BuildMenu(entries);
    return TrackPopupMenuAt(this, *menu);
}

bool CRenderCanvas::ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgb) {
    MakeCurrent();
    wxGLCanvas::GetClientSize(&width, &height);
    if (width <= 0 || height <= 0)
        return false;
    std::vector<std::uint8_t> rows(std::size_t(width) * std::size_t(height) * 3u);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL gives the bottom row first.
    rgb.resize(rows.size());
    const std::size_t row = std::size_t(width) * 3u;
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.data() + std::size_t(height - 1 - y) * row, row, rgb.data() + std::size_t(y) * row);
    return true;
}

int CRenderCanvas::VirtualKeyOf(int key, bool& extended) {
    extended = false;
    switch (key) {
    case WXK_NUMPAD_BEGIN:
        return 0x0C;
    case WXK_NUMPAD_PAGEUP:
        return 0x21;
    case WXK_NUMPAD_PAGEDOWN:
        return 0x22;
    case WXK_NUMPAD_END:
        return 0x23;
    case WXK_NUMPAD_HOME:
        return 0x24;
    case WXK_NUMPAD_LEFT:
        return 0x25;
    case WXK_NUMPAD_UP:
        return 0x26;
    case WXK_NUMPAD_RIGHT:
        return 0x27;
    case WXK_NUMPAD_DOWN:
        return 0x28;
    case WXK_NUMPAD_INSERT:
        return 0x2D;
    case WXK_NUMPAD_DELETE:
        return 0x2E;
    case WXK_NUMPAD_ADD:
        return 0x6B;
    case WXK_NUMPAD_SUBTRACT:
        return 0x6D;
    case WXK_SHIFT:
        return 0x10;
    case WXK_CONTROL:
        return 0x11;
    default:
        break;
    }
    if (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9)
        return 0x60 + (key - WXK_NUMPAD0);
    extended = true;
    switch (key) {
    case WXK_PAGEUP:
        return 0x21;
    case WXK_PAGEDOWN:
        return 0x22;
    case WXK_END:
        return 0x23;
    case WXK_HOME:
        return 0x24;
    case WXK_LEFT:
        return 0x25;
    case WXK_UP:
        return 0x26;
    case WXK_RIGHT:
        return 0x27;
    case WXK_DOWN:
        return 0x28;
    case WXK_INSERT:
        return 0x2D;
    case WXK_DELETE:
        return 0x2E;
    default:
        break;
    }
    extended = false;
    return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

void CRenderCanvas::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // A frame is drawn at the size the canvas has now.
    ApplySize(false);
    // The back buffer does not survive a swap: a paint draws the frame again.
    if (m_window)
        m_window->Render();
}

void CRenderCanvas::OnTimer(wxTimerEvent&) {
    if (m_window)
        m_window->OnAnimationTimer();
}

void CRenderCanvas::OnKeyDown(wxKeyEvent& event) {
    // The view takes every key for its camera but Tab, which moves on to the next control as anywhere.
    if (event.GetKeyCode() == WXK_TAB && !event.ControlDown() && !event.AltDown()) {
        Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    }
    bool extended = false;
    const int key = VirtualKeyOf(event.GetKeyCode(), extended);
    if (m_window)
        m_window->OnKeyDown(key, extended, event.ControlDown());
    event.Skip(); // the character event follows
}

void CRenderCanvas::OnKeyUp(wxKeyEvent& event) {
    bool extended = false;
    const int key = VirtualKeyOf(event.GetKeyCode(), extended);
    if (m_window)
        m_window->OnKeyUp(key, extended, event.ControlDown());
    event.Skip();
}

void CRenderCanvas::OnChar(wxKeyEvent& event) {
    const wxChar c = event.GetUnicodeKey();
    if (m_window && c != WXK_NONE && !event.ControlDown())
        m_window->OnChar(wchar_t(c));
}

void CRenderCanvas::OnMouse(wxMouseEvent& event) {
    if (!m_window)
        return;
    const int x = event.GetX(), y = event.GetY();
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        wxGLCanvas::SetFocus();
        m_window->OnLButtonDown(x, y);
    } else if (type == wxEVT_LEFT_UP) {
        m_window->OnLButtonUp(x, y, event.ControlDown(), event.ShiftDown());
    } else if (type == wxEVT_RIGHT_DOWN) {
        wxGLCanvas::SetFocus();
        m_window->OnRButtonDown(x, y);
    } else if (type == wxEVT_RIGHT_UP) {
        m_window->OnRButtonUp();
        event.Skip(); // the parent may show its context menu
    } else if (type == wxEVT_MOTION) {
        m_window->OnMouseMove(x, y);
    } else if (type == wxEVT_MOUSEWHEEL) {
        if (event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL)
            m_window->OnMouseWheel(event.GetWheelRotation(), event.ShiftDown());
    }
}

void CRenderCanvas::OnCaptureLost(wxMouseCaptureLostEvent&) {
    m_captured = false;
    if (m_window)
        m_window->OnCaptureLost();
}

void CRenderCanvas::OnSize(wxSizeEvent& event) {
    event.Skip();
    // A window being laid out, framed and placed by a window manager passes through several sizes in a
    // moment, an empty one among them, and every new size makes the device and the owner's scene again.
    // So the size is taken once those events are handled (or at the next paint, whichever comes first).
    if (m_window && !m_sizePending) {
        m_sizePending = true;
        CallAfter([this] { ApplySize(true); });
    }
}

void CRenderCanvas::ApplySize(bool repaint) {
    if (!std::exchange(m_sizePending, false) || !m_window)
        return;
    int w = 0, h = 0;
    wxGLCanvas::GetClientSize(&w, &h);
    // Nothing can be drawn on an empty canvas: it keeps its device until it has a size again. A size the
    // window has already changes nothing.
    if (w <= 0 || h <= 0 || (w == m_window->Width() && h == m_window->Height()))
        return;
    MakeCurrent();
    m_window->OnSurfaceResized();
    if (repaint)
        Refresh(false);
}

void CRenderCanvas::OnMove(wxMoveEvent& event) {
    if (m_settings)
        m_settings->Move(GetPosition());
    event.Skip();
}

CRenderWindow* CreateRenderWindow(wxWindow* parent, wxWindow* placeholder) {
    if (!parent || !placeholder)
        return nullptr;
    InstallOpenGLRenderSystem();
    const wxRect rect = placeholder->GetRect();
    int width = rect.width, height = rect.height;
    if (std::abs(width - height) == 1)
        height = width;
    auto* canvas = new CRenderCanvas(parent, placeholder->GetId(), rect.GetPosition(), wxSize(width, height));
    // The view may shrink to a smaller least size its placeholder asked for: the placeholder's size when
    // the view is made depends on when a window manager has framed the window, and must not become a
    // floor. Otherwise the view keeps the size it was made with.
    const wxSize asked = placeholder->GetMinSize();
    const bool smaller = asked.IsFullySpecified() && (asked.x < rect.width || asked.y < rect.height);
    canvas->SetMinSize(smaller ? asked : wxSize(width, height));
    if (wxSizer* sizer = placeholder->GetContainingSizer())
        sizer->Replace(placeholder, canvas);
    placeholder->Destroy();
    // 0: the Direct3D-style window, drawing through the device layer over OpenGL; any other value: the
    // window drawn with OpenGL itself.
    const int system = GetW83DSettings().renderSystem;
    CRenderWindow* window = system == 0
                                ? static_cast<CRenderWindow*>(
                                      new CRenderWindowDX(*canvas, width, height, GetW83DDeviceManagerGL()))
                                : new CRenderWindowGL(*canvas, width, height, GetW83DDeviceManagerGL());
    window->SetRenderSystem(system);
    canvas->Attach(window);
    return window;
}

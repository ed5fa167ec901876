#include "app/windows/FileDialogs.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/WindowHarness.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/frame.h>

#include <chrono>
#include <iostream>

namespace {

// Where GTK's own chooser window stands, frame included, and the size of its inside. wx does not follow
// the native chooser's size (it keeps the size it was made with), so both are asked of GDK, whose
// functions the toolkit has loaded already.
struct ChooserGeometry {
    wxRect frame;
    wxSize inside;
};

ChooserGeometry GeometryOf(wxWindow* chooser) {
    struct GdkRectangle {
        int x, y, width, height;
    };
    auto windowOf = reinterpret_cast<void* (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    auto frameOf =
        reinterpret_cast<void (*)(void*, GdkRectangle*)>(dlsym(RTLD_DEFAULT, "gdk_window_get_frame_extents"));
    auto widthOf = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "gdk_window_get_width"));
    auto heightOf = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "gdk_window_get_height"));
    if (!windowOf || !frameOf || !widthOf || !heightOf || !chooser->GetHandle())
        return {};
    void* window = windowOf(chooser->GetHandle());
    if (!window)
        return {};
    GdkRectangle r{};
    frameOf(window, &r);
    return {wxRect(r.x, r.y, r.width, r.height), wxSize(widthOf(window), heightOf(window))};
}

std::string SaveChooserScreenshot(wxWindow* chooser, wxSize inside, const std::string& name) {
    wxBitmap bitmap(inside.x, inside.y);
    {
        wxWindowDC source(chooser);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, inside.x, inside.y, &source, 0, 0);
    }
    const std::string path = fixtures::ScreenshotFolder() + "/" + name + ".png";
    return bitmap.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG) ? path : std::string();
}

using FileDialogsOn1366 = ::testing::Test;

// GTK's chooser asks for about 1100 x 820 pixels the first time; the window manager keeps it, frame and
// buttons included, on a 1366 x 768 screen.
TEST_F(FileDialogsOn1366, TheChooserLiesWithinTheScreen) {
    const wxRect screen = wxDisplay(0u).GetClientArea();
    ASSERT_EQ(screen.GetSize(), wxSize(1366, 768));
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner", wxDefaultPosition, wxSize(600, 400));
    owner->Show();
    fixtures::WaitUntilPlaced(owner);
    ChooserGeometry shown;
    auto timer = fixtures::WhenModal<wxFileDialog>([&](wxFileDialog& chooser) {
        // Placed once its frame stands still.
        ChooserGeometry last = GeometryOf(&chooser);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (int still = 0; still < 5 && std::chrono::steady_clock::now() < end;) {
            fixtures::PumpEvents(40);
            shown = GeometryOf(&chooser);
            still = shown.frame == last.frame && !shown.frame.IsEmpty() ? still + 1 : 0;
            last = shown;
        }
        std::cout << "screenshot: " << SaveChooserScreenshot(&chooser, shown.inside, "file-chooser-1366")
                  << "\n";
        chooser.EndModal(wxID_CANCEL);
    });
    const std::string folder = fixtures::MakeTempFolder("chooser");
    EXPECT_EQ(BrowseForFileName(owner, L"Open", L"All Files (*.*)#*.*#", L"",
                                wxString::FromUTF8(folder).ToStdWstring(), false, true),
              L"");
    std::cout << "chooser at " << shown.frame.x << "," << shown.frame.y << ", " << shown.frame.width << " x "
              << shown.frame.height << "\n";
    EXPECT_FALSE(shown.frame.IsEmpty());
    EXPECT_TRUE(screen.Contains(shown.frame));
    owner->Destroy();
    fixtures::PumpEvents(50);
}

} // namespace

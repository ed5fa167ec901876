#pragma once
// A render window in a dialog under Xvfb for the window tests: its placeholder in a sizer, the frame read
// back with glReadPixels, pixel checks, and the comparison with the reference pictures kept beside the
// tests.

#include "render/RenderWindow.h"
#include "render/W83DMesh.h"
#include "render/W83DMeshBuilders.h"
#include "render/W83DSettings.h"
#include "render/W83DTextureManager.h"
#include "render/windows/RenderCanvas.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/render/RenderFixtures.h"
#include "tests/render/windows/PixelCompare.h"
#include "w8/geometry/W8Material.h"

#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace rendertest {

// A dialog with a placeholder in a sizer, turned into a render window of the given size.
struct CanvasDialog {
    wxDialog* dialog = nullptr;
    std::unique_ptr<CRenderWindow> window;
    CRenderCanvas* canvas = nullptr;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;

    // resizable: the dialog has a sizing border and the view grows with it.
    explicit CanvasDialog(int w = 201, int h = 200, bool resizable = false) {
        dialog = new wxDialog(nullptr, wxID_ANY, "3D view", wxPoint(20, 20), wxDefaultSize,
                              wxDEFAULT_DIALOG_STYLE | (resizable ? wxRESIZE_BORDER : 0));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* placeholder = new wxStaticText(dialog, 1300, "", wxDefaultPosition, wxSize(w, h));
        placeholder->SetMinSize(wxSize(w, h));
        sizer->Add(placeholder, resizable ? 1 : 0, wxALL | (resizable ? wxEXPAND : 0), 8);
        dialog->SetSizerAndFit(sizer);
        window.reset(CreateRenderWindow(dialog, placeholder));
        canvas = static_cast<CRenderCanvas*>(dialog->FindWindow(1300));
        // The canvas may be a pixel taller than the placeholder: the dialog's least size follows it, so the
        // size a window manager gives the dialog once it has framed it keeps the whole canvas.
        dialog->GetSizer()->SetSizeHints(dialog);
        dialog->Layout();
        dialog->Show();
        fixtures::PumpEvents(300);
    }
    ~CanvasDialog() {
        window.reset();
        dialog->Destroy();
        fixtures::PumpEvents(50);
    }
    void Draw() {
        window->Render();
        ASSERT_TRUE(canvas->ReadPixels(width, height, pixels));
    }
    Pixel At(int x, int y) const {
        const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3u;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // A box of one plain colour (lit by the ambient light only) in a layer.
    void AddBox(int layer, vl::Vec3 lo, vl::Vec3 hi, float r, float g, float b, float opacity = 1) {
        W83DMesh mesh;
        BuildBoxMesh(mesh, std::vector<W8Box>{{lo, hi}}, nullptr, 0, 1, true);
        std::vector<W8Material> materials(2);
        materials[1].SetColour(W8MaterialLayout::kAmbient, {r, g, b});
        materials[1].SetFloat(W8MaterialLayout::kAlpha, opacity);
        window->SetItemMesh(mesh, materials, layer, -1);
    }
};

// A view opened now draws its first frame: a red box straight ahead on the window's colour.
inline void ExpectFirstFrameDrawn() {
    CanvasDialog d;
    ASSERT_NE(d.window->Device(), nullptr) << "no device for the first window";
    d.AddBox(1, {-1, -1, 9}, {1, 1, 11}, 1, 0, 0);
    d.Draw();
    EXPECT_TRUE(Near(d.At(100, 100), 255, 0, 0)) << Describe(d.At(100, 100));
    EXPECT_TRUE(Near(d.At(5, 195), 0x50, 0x60, 0x80)) << Describe(d.At(5, 195));
}

// Runs one disabled test of this program in a process of its own (where nothing made the shared context
// before); its exit status.
inline int RunAloneInAFreshProcess(const std::string& test) {
    const std::string command = "/proc/" + std::to_string(getpid()) +
                                "/exe --gtest_brief=1 --gtest_also_run_disabled_tests --gtest_filter=" + test;
    return std::system(command.c_str());
}

// The program's Models folder holding a magenta placeholder texture for the life of a test; the 3D
// settings go back to their defaults at its end.
struct MagentaPlaceholder {
    explicit MagentaPlaceholder(const std::string& name) {
        const std::string folder = fixtures::MakeTempFolder(name);
        fixtures::WriteFile(folder + "/MissingTexture.tga", fixtures::Tga(4, 4, 24, 255, 0, 255));
        SetProgramModelsFolder(folder);
    }
    ~MagentaPlaceholder() {
        SetProgramModelsFolder({});
        SetW83DSettings(64, 75, 0, 0.3f, 0.0f, 0.3f, 1.0f);
    }
};

// The frame of a canvas against its reference picture, tests/render/windows/reference/<name>.png: at most
// one pixel in fifty may differ by more than 24 in a channel (rasterisers round edges and blends a little
// differently). With VORLANE_UPDATE_REFERENCES set the frame becomes the new reference instead.
inline void ExpectMatchesReference(const CanvasDialog& d, const std::string& name) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const std::string path =
        std::string(VORLANE_SOURCE_DIR) + "/tests/render/windows/reference/" + name + ".png";
    if (std::getenv("VORLANE_UPDATE_REFERENCES")) {
        wxImage frame(d.width, d.height);
        std::copy(d.pixels.begin(), d.pixels.end(), frame.GetData());
        EXPECT_TRUE(frame.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) << path;
        return;
    }
    wxImage reference;
    ASSERT_TRUE(reference.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG))
        << path << " (run with VORLANE_UPDATE_REFERENCES=1 to write it)";
    ASSERT_EQ(reference.GetWidth(), d.width) << name;
    ASSERT_EQ(reference.GetHeight(), d.height) << name;
    const unsigned char* data = reference.GetData();
    const std::vector<std::uint8_t> expected(data, data + std::size_t(d.width) * std::size_t(d.height) * 3u);
    const std::size_t different = DifferentPixels(d.pixels, expected, 24);
    EXPECT_LT(different, d.pixels.size() / 3 / 50) << name << ": " << different << " pixels differ";
}

} // namespace rendertest

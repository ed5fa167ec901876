#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "render/RenderWindow.h"
#include "render/windows/RenderCanvas.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/LocationEditorWindowTest.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/levels/W8LevelLVL.h"
#include "w8/location/entity_pages/windows/DlgW8LocationSky.h"
#include "w8/location/entity_pages/windows/EntityPages.h"
#include "w8/model_editors/windows/DlgW8ModifyFirmamentModel.h"

#include <gtest/gtest.h>
#include <wx/notebook.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace {

using fixtures::MessageBoxScript;
using fixtures::PumpEvents;
using F = CDlgW8ModifyFirmamentModel;
constexpr int kShowSky = 33024;

class SkyWindow : public fixtures::LocationEditorWindowTest {
protected:
    void SetUp() override {
        RegisterW8EntityPages();
        // As the program does when it starts.
        CDlgW8LocationSky::SetFirmamentEditor(EditFirmamentModal);
        LocationEditorWindowTest::SetUp();
    }
};

TEST_F(SkyWindow, TheSkyPageShowsTheLocationsOwnSkyAndItsLists) {
    Open(0, 14);
    auto* page = Shown<CDlgW8LocationSky>();
    ASSERT_NE(page, nullptr) << "the Sky tab has its page";
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationSky::kIdcLocalName), L"RapaxSky");
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationSky::kIdcCurrentFile),
              vl::FormatW(LoadResString(20001), L"arnika\\RapaxSky"));
    EXPECT_FALSE(fixtures::FindControl<wxWindow>(page, CDlgW8LocationSky::kIdcCreateLocal)->IsEnabled());
    EXPECT_TRUE(fixtures::FindControl<wxWindow>(page, CDlgW8LocationSky::kIdcModifyFirmament)->IsEnabled());
    ASSERT_EQ(page->GetList()->GetItemCount(), 1);
    EXPECT_EQ(page->GetList()->GetItemText(0, 0), L"cloud");
    ASSERT_EQ(page->GetBodyList()->GetItemCount(), 1);
    EXPECT_EQ(page->GetBodyList()->GetItemText(0, 0), L"sun");
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "sky-page") << "\n";

    // The firmament's button selects it in the 3D view, with its dimensions as the only transform.
    ASSERT_TRUE(fixtures::Click(page, CDlgW8LocationSky::kIdcSelectFirmament));
    EXPECT_EQ(page->Sky().GetEntityKind(), SkyPageController::kFirmament);
    EXPECT_EQ(page->Sky().GetTransformCaps(0), SkyPageController::kCapsFirmament);

    // Deleting the body asks first and takes its row away.
    {
        MessageBoxScript boxes({vl::kIdYes});
        page->GetBodyList()->SelectItem(0);
        page->RunCommand(SkyPageController::kCelestialBody, CDlgW8LocationSky::kCmdDelete);
        ASSERT_EQ(boxes.shown.size(), 1u);
    }
    EXPECT_EQ(page->GetBodyList()->GetItemCount(), 0);
    EXPECT_EQ(window->GetLVL().GetObjectCount(SkyPageController::kCelestialBody), 0);
    EXPECT_TRUE(window->Model().IsModified());
}

// The firmament dialog from the page's button: Y shows the depth, "Scale..." doubles the three sizes, every
// face selected and deleted leaves one, and OK stores the block in the sky file.
TEST_F(SkyWindow, TheFirmamentDialogEditsACopyThatOkStores) {
    Open(0, 14);
    auto* page = Shown<CDlgW8LocationSky>();
    ASSERT_NE(page, nullptr);
    const vl::Vec3 extent = window->GetLVL().Firmament().GetExtent();
    const int faces = window->GetLVL().Firmament().FaceCount();
    ASSERT_GT(faces, 1);

    F::Prompts prompts = F::DefaultPrompts();
    prompts.scale = [](wxWindow*, float& coefficient) {
        EXPECT_FLOAT_EQ(coefficient, 2.0f);
        return true;
    };
    const F::Prompts previous = F::SetPrompts(prompts);
    auto script = fixtures::WhenModal<F>([&](F& d) {
        PumpEvents(50);
        EXPECT_EQ(d.GetTitle().ToStdWstring(), L"Modify Firmament Model");
        EXPECT_FALSE(fixtures::FindControl<wxWindow>(&d, F::kIdcSave)->IsShown());
        EXPECT_EQ(fixtures::FindControl<CExtListCtrl>(&d, F::kIdcFaces)->GetItemCount(), faces);
        EXPECT_EQ(fixtures::FindControl<CExtListCtrl>(&d, F::kIdcMaterials)->GetColumnCount(), 2u)
            << "no Alpha column here";
        EXPECT_EQ(fixtures::TextOf(&d, F::kIdcDimY), vl::FormatW(L"%.6f", double(extent.z)));
        EXPECT_EQ(fixtures::TextOf(&d, F::kIdcDimZ), vl::FormatW(L"%.6f", double(extent.y)));
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "firmament-dialog") << "\n";

        ASSERT_TRUE(fixtures::Click(&d, F::kIdcExport)); // does nothing
        ASSERT_TRUE(fixtures::Click(&d, F::kIdcScale));
        EXPECT_EQ(fixtures::TextOf(&d, F::kIdcDimX), vl::FormatW(L"%.6f", double(extent.x * 2)));
        auto* tabs = fixtures::FindControl<wxNotebook>(&d, F::kIdcTabs);
        tabs->SetSelection(1);
        d.SelectFaces({0});
        PumpEvents(50);
        EXPECT_TRUE(fixtures::FindControl<wxWindow>(&d, F::kRawEdits[0])->IsEnabled());
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "firmament-texturing") << "\n";

        std::vector<std::int32_t> all;
        for (std::int32_t f = 0; f < faces; ++f)
            all.push_back(f);
        d.SelectFaces(all);
        {
            MessageBoxScript boxes({vl::kIdYes});
            d.RunCommand(F::kCmdDeleteFaces);
        }
        EXPECT_EQ(d.Edit().FaceCount(), 1);
        fixtures::Click(&d, vl::kIdcOk);
    });
    ASSERT_TRUE(fixtures::Click(page, CDlgW8LocationSky::kIdcModifyFirmament));
    F::SetPrompts(previous);
    EXPECT_EQ(window->GetLVL().Firmament().FaceCount(), 1);
    EXPECT_NE(window->GetLVL().Firmament().GetExtent().x, extent.x);
    EXPECT_TRUE(window->Model().IsModified());
}

TEST_F(SkyWindow, CancelLeavesTheFirmamentAsItWas) {
    Open(0, 14);
    auto* page = Shown<CDlgW8LocationSky>();
    ASSERT_NE(page, nullptr);
    const std::vector<std::uint8_t> before = window->GetLVL().BuildFileBytes();
    auto script = fixtures::WhenModal<F>([](F& d) {
        d.SelectFaces({0});
        d.RunCommand(F::kCmdReverseFaces);
        fixtures::Click(&d, vl::kIdcCancel);
    });
    ASSERT_TRUE(fixtures::Click(page, CDlgW8LocationSky::kIdcModifyFirmament));
    EXPECT_EQ(window->GetLVL().BuildFileBytes(), before);
    EXPECT_FALSE(window->Model().IsModified());
}

// The 3D view's last frame, as the user sees it.
struct ViewFrame {
    explicit ViewFrame(CDlgW8EditLocation& window) {
        auto* canvas = fixtures::FindControl<CRenderCanvas>(&window, CDlgW8EditLocation::kIdc3D);
        EXPECT_NE(canvas, nullptr);
        if (canvas && canvas->GetRenderWindow()) {
            canvas->GetRenderWindow()->Render();
            EXPECT_TRUE(canvas->ReadPixels(width, height, rgb));
        }
    }
    // The share of the pixels of rows [top, bottom) that pass the test.
    template <class Test> double Share(Test test, int top, int bottom) const {
        int hits = 0, all = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
            for (int x = 0; x < width; ++x, ++all) {
                const std::uint8_t* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3u];
                hits += test(int(p[0]), int(p[1]), int(p[2])) ? 1 : 0;
            }
        return all ? double(hits) / double(all) : 0.0;
    }
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

// The sky stands in the location's 3D view once "Sky" is shown: the firmament, the sky object and the
// celestial body are items of layers 24, 25 and 26 where the sky file places them, the default camera
// sees them, the firmament's button makes it the selection of the editor and of the view, and a deleted
// body leaves the view.
TEST_F(SkyWindow, TheSkyStandsInThe3DViewAndThePageSelectsIt) {
    Open(0, 14);
    auto* page = Shown<CDlgW8LocationSky>();
    ASSERT_NE(page, nullptr);
    CRenderWindow* view = window->GetRenderWindow();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GetLayerItems(24)->empty()) << "a first start shows nothing";
    const ViewFrame empty(*window);
    window->RunCommand(kShowSky); // 3D View > Sky
    ASSERT_TRUE(window->Model().Settings().IsShown(28));
    for (int layer : {24, 25, 26}) {
        ASSERT_EQ(view->GetLayerItems(layer)->size(), 1u) << "layer " << layer;
        EXPECT_TRUE(view->GetLayerItems(layer)->front().IsDrawable()) << "layer " << layer;
        EXPECT_TRUE(view->IsLayerVisible(layer)) << "layer " << layer;
    }
    // The cloud stands where the sky file puts it (x, height, depth = -90, 50, 320), not about its origin.
    EXPECT_EQ(view->GetLayerItems(25)->front().position, (vl::Vec3{-90, 50, 320}));
    EXPECT_GT(view->GetLayerItems(25)->front().center.z, 300);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "location-3d-sky") << "\n";

    // From the default camera (at the origin, looking level along +z) the dome fills the view, the sun
    // shines in it and the cloud drifts over it.
    const ViewFrame sky(*window);
    ASSERT_GT(sky.height, 0);
    const std::array<int, 3> background{empty.rgb[0], empty.rgb[1], empty.rgb[2]};
    const auto isBackground = [&](int r, int g, int b) {
        return std::abs(r - background[0]) + std::abs(g - background[1]) + std::abs(b - background[2]) < 24;
    };
    const auto isFirmament = [](int r, int, int b) { return b > 200 && b > r + 40; };
    const auto isSun = [](int r, int g, int b) { return r > 200 && g > 150 && b < 170; };
    const auto isCloud = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    EXPECT_GT(empty.Share(isBackground, 0, empty.height), 0.99) << "the view was empty before";
    EXPECT_EQ(sky.Share(isBackground, 0, sky.height), 0.0);
    EXPECT_GT(sky.Share(isFirmament, 0, sky.height), 0.95);
    EXPECT_GT(sky.Share(isSun, 0, sky.height / 2), 0.002) << "the sun stands in the upper half";
    EXPECT_GT(sky.Share(isCloud, 0, sky.height / 2), 0.001) << "the cloud stands in the upper half";
    EXPECT_EQ(sky.Share(isSun, sky.height / 2, sky.height), 0.0);

    // The firmament's button makes it the selection of the editor and of the view; the transform panel
    // it brings takes its room from the page, not from the view, whose sky stays.
    const std::pair<int, int> size{view->Width(), view->Height()};
    ASSERT_TRUE(fixtures::Click(page, CDlgW8LocationSky::kIdcSelectFirmament));
    fixtures::PumpEvents(100);
    EXPECT_EQ((std::pair<int, int>{view->Width(), view->Height()}), size) << "the view keeps its size";
    EXPECT_EQ(window->Model().SelectedKind(), 24);
    EXPECT_EQ(window->Model().Selection(), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(view->SelectedLayer(), 24);
    EXPECT_EQ(view->SelectedItems(), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(fixtures::TextOf(window, CDlgW8EditLocation::kIdcActiveEntity), L"Firmament 'Firmament'");
    for (int layer : {24, 25, 26})
        EXPECT_EQ(view->GetLayerItems(layer)->size(), 1u) << "layer " << layer;
    // The firmament keeps its picture, under the outline.
    const ViewFrame selected(*window);
    EXPECT_EQ(selected.Share(isBackground, 0, selected.height), 0.0);
    EXPECT_GT(selected.Share(isFirmament, 0, selected.height), 0.8);
    fixtures::PumpEvents(200);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "location-3d-sky-firmament-selected")
              << "\n";

    const int builds = window->GetLayerBuildCount(28);
    {
        MessageBoxScript boxes({vl::kIdYes});
        page->GetBodyList()->SelectItem(0);
        page->RunCommand(SkyPageController::kCelestialBody, CDlgW8LocationSky::kCmdDelete);
    }
    EXPECT_TRUE(view->GetLayerItems(26)->empty());
    EXPECT_EQ(view->GetLayerItems(25)->size(), 1u);
    EXPECT_EQ(window->GetLayerBuildCount(28), builds + 1);
}

} // namespace

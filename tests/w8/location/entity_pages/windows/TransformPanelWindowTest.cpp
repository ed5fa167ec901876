// The transform panel below the location editor's 3D view shows the controls the selected entity allows
// (moving, turning, scaling, a radius) and hides the others; the view above it keeps its place and size
// whatever is selected.
#include "tests/w8/location/entity_pages/windows/EntityPagesFixture.h"

#include <gtest/gtest.h>
#include <wx/display.h>

#include <iostream>
#include <set>
#include <utility>
#include <vector>

namespace {

using D = CDlgW8EditLocation;
using fixtures::PumpEvents;

// A light (move and radius), a dynamic object (move, rotate and scale), a trigger and nothing selected.
void ExpectTheViewKeepsItsSizeThroughSelections(D* window) {
    wxWindow* view = window->FindWindow(D::kIdc3D);
    ASSERT_NE(view, nullptr);
    const std::pair<int, std::vector<std::int32_t>> selections[] = {
        {D::kLightKind, {0}}, {D::kObjectKind, {0}}, {D::kTriggerKind, {0}},
        {D::kLightKind, {}},  {D::kObjectKind, {0}}, {D::kLightKind, {0}}};
    // The window manager places and sizes the window a moment after it opens.
    fixtures::WaitUntilPlaced(window);
    window->SetSelectionFromPage({}, D::kLightKind, -1, -1);
    PumpEvents(300);
    const wxRect start = view->GetRect();
    std::set<int> caps;
    for (const auto& [kind, indices] : selections) {
        window->SetSelectionFromPage(indices, kind, -1, -1);
        PumpEvents(50);
        caps.insert(window->Model().SelectionCaps());
        EXPECT_EQ(view->GetRect(), start) << "kind " << kind << ", caps " << window->Model().SelectionCaps();
    }
    EXPECT_GE(caps.size(), 3u) << "the selections show other controls";
}

using TransformPanelWindow = fixtures::EntityPagesWindowTest;

TEST_F(TransformPanelWindow, TheThreeDViewKeepsItsSizeWhateverIsSelected) {
    Open(0);
    ExpectTheViewKeepsItsSizeThroughSelections(window);
}

using TransformPanelWindowOn1366 = fixtures::EntityPagesWindowTest;

TEST_F(TransformPanelWindowOn1366, TheThreeDViewKeepsItsSizeWhateverIsSelected) {
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    Open(0);
    ExpectTheViewKeepsItsSizeThroughSelections(window);
    window->SetSelectionFromPage({0}, D::kLightKind, -1, -1);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "location-editor-light-selected-1366") << "\n";
    window->SetSelectionFromPage({}, D::kLightKind, -1, -1);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "location-editor-nothing-selected-1366")
              << "\n";
}

} // namespace

// Typed number fields of the model editors under the number rule, and spin steps of fields whose text the
// rule refuses, driven through the real dialogs (the model dialogs on the demo game).

#include "tests/fixtures/windows/LocationEditorWindowTest.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DlgW7SelectCell.h"
#include "w8/location/terrain_pages/windows/DlgW8GeometricFigureParams.h"
#include "w8/model_editors/MonModelEditController.h"
#include "w8/model_editors/windows/DlgW8ModifyAnimObj.h"
#include "w8/model_editors/windows/DlgW8ModifyITMModel.h"
#include "w8/model_editors/windows/DlgW8ModifyMONModelLight.h"
#include "w8/model_editors/windows/DlgW8ModifyMonModel.h"
#include "w8/model_editors/windows/ModelPageHelpers.h"

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using fixtures::MessageBoxScript;
using fixtures::PumpEvents;
using fixtures::TypeText;

const std::wstring kAnyNumber = L"give a number from -3.40282e+38 to 3.40282e+38.";
const std::wstring kTexCoord = L"give a number from -1024 to 1024.";

std::string Narrow(const std::wstring& text) {
    return wxString(text).ToStdString();
}

// Brings the tabs holding a control to the front, as the user does before typing into it.
void ShowTabsOf(wxWindow* control) {
    for (wxWindow* w = control; w && !w->IsTopLevel(); w = w->GetParent())
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(w->GetParent()))
            if (const int page = book->FindPage(w); page != wxNOT_FOUND && book->GetSelection() != page)
                book->SetSelection(std::size_t(page));
    PumpEvents(50);
}

// Ends the dialog however its script leaves it, so a failed check cannot leave it waiting.
struct EndOnExit {
    CDialog& dialog;
    ~EndOnExit() {
        if (!dialog.HasEnded())
            dialog.EndDialog(vl::kIdcCancel);
    }
};

struct Refused {
    wxWindow* parent; // the window holding the field: the pages of one dialog repeat ids
    int id;
    std::wstring text;
    std::wstring range; // how the message ends
};

// Each text typed into its field is refused when `apply` (the dialog's OK or Save) runs: one message
// quoting it and naming the range, the dialog still open, the field keeping the text and the focus, and
// what the dialog's model holds as before. The field gets its text back before the next case.
template <class Stored>
void ExpectRefused(CDialog& dialog, const std::vector<Refused>& cases, const std::function<void()>& apply,
                   const std::function<Stored()>& stored) {
    for (const Refused& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.id << " \"" << Narrow(c.text) << "\"");
        auto* edit = fixtures::FindControl<wxTextCtrl>(c.parent, c.id);
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->IsEnabled() && edit->IsShown());
        ShowTabsOf(edit);
        const std::wstring shown = edit->GetValue().ToStdWstring();
        const Stored before = stored();
        MessageBoxScript boxes;
        TypeText(c.parent, c.id, c.text);
        PumpEvents(20);
        apply();
        PumpEvents(100);
        EXPECT_FALSE(dialog.HasEnded());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, L"\"" + c.text + L"\" is not accepted: " + c.range);
        EXPECT_EQ(edit->GetValue().ToStdWstring(), c.text);
        EXPECT_EQ(wxWindow::FindFocus(), edit);
        EXPECT_TRUE(stored() == before) << "the refused text reached the model";
        TypeText(c.parent, c.id, shown);
        PumpEvents(20);
    }
}

std::vector<std::uint8_t> LightWithPosition(int version) {
    std::vector<std::uint8_t> light = MonModelEditController::NewLight(version);
    RecordView view(light.data(), light.size());
    w8model::SetVec3(view, W8ModelLightLayout::kPosition, {1, 2, 3});
    return light;
}

TEST(ModelNumberFields, TheModelLightRefusesTextsOutsideItsFieldsRanges) {
    using D = CDlgW8ModifyMONModelLight;
    const std::wstring position = L"give a number from -5000 to 5000.";
    const std::wstring anyInt =
        L"give a whole number from -2147483648 to 2147483647, or leave the field empty.";
    const std::wstring byte = L"give a whole number from 0 to 255, or leave the field empty.";
    for (int version : {2, 3}) {
        SCOPED_TRACE(version);
        D dialog(version, nullptr);
        const std::vector<std::uint8_t> light = LightWithPosition(version);
        dialog.SetLight(light);
        std::vector<Refused> cases = {{&dialog, D::kIdcX, L"abc", position},
                                      {&dialog, D::kIdcY, L"5000.5", position},
                                      {&dialog, D::kIdcZ, L"-5001", position},
                                      {&dialog, D::kIdcRadius, L"1e39", kAnyNumber}};
        if (version == 2)
            cases.insert(cases.end(), {{&dialog, D::kIdcN3, L"abc", anyInt},
                                       {&dialog, D::kIdcN4, L"2147483648", anyInt},
                                       {&dialog, D::kFloatIds[4], L"1,2,3", kAnyNumber}});
        else
            cases.insert(cases.end(), {{&dialog, D::kIdcBt1, L"256", byte},
                                       {&dialog, D::kIdcBt1, L"-1", byte},
                                       {&dialog, D::kStepFrameIds[2], L"x", anyInt}});
        const int result = fixtures::RunModal(dialog, [&] {
            EndOnExit end{dialog};
            PumpEvents(20);
            ExpectRefused<std::vector<std::uint8_t>>(
                dialog, cases, [&] { fixtures::Click(&dialog, vl::kIdcOk); },
                [&] { return dialog.GetLight(); });
            fixtures::Click(&dialog, vl::kIdcOk);
        });
        EXPECT_EQ(result, vl::kIdcOk);
        EXPECT_EQ(dialog.GetLight(), light) << "the texts given back are the light's own";
    }
}

class ModelNumberFieldsInGame : public fixtures::LocationEditorWindowTest {};

// What the item model dialog's model holds: the sizes, face 0's texture coordinates, the modified flag.
struct MeshState {
    std::array<float, 3> sizes{};
    std::array<float, 6> raw{};
    bool modified = false;
    bool operator==(const MeshState&) const = default;
};

TEST_F(ModelNumberFieldsInGame, TheItemModelRefusesTextsOutsideItsTexturingAndSizeRanges) {
    using M = CDlgW8ModifyITMModel;
    M dialog(nullptr);
    ASSERT_TRUE(dialog.LoadModel(L"pike"));
    const std::wstring sizes = L"give a number from 0 to 4096.";
    const std::vector<Refused> cases = {
        {&dialog, M::kIdcUShift, L"abc", kTexCoord},
        {&dialog, M::kIdcVShift, L"-1025", kTexCoord},
        {&dialog, M::kIdcVTiling, L"1025", L"give a number from 1e-05 to 1024."},
        {&dialog, M::kIdcUTiling, L"0", L"give a number from 1e-05 to 1024."},
        {&dialog, M::kIdcAngle, L"361", L"give a number from -360 to 360."},
        {&dialog, M::kRawEdits[0], L"-1024.5", kTexCoord},
        {&dialog, M::kRawEdits[5], L"x", kTexCoord},
        {&dialog, M::kIdcDimX, L"abc", sizes},
        {&dialog, M::kIdcDimY, L"-1", sizes},
        {&dialog, M::kIdcDimZ, L"4097", sizes},
    };
    fixtures::RunModal(dialog, [&] {
        EndOnExit end{dialog};
        PumpEvents(100);
        dialog.SelectFaces({0});
        PumpEvents(50);
        ExpectRefused<MeshState>(
            dialog, cases, [&] { fixtures::Click(&dialog, M::kIdcSave); },
            [&] {
                MeshState state{dialog.Mesh().Dimensions(), {}, dialog.Mesh().IsModified()};
                TexturingController::GetRaw(dialog.Mesh().TexturingSurface(), 0, state.raw);
                return state;
            });
        // A refused field on a tab not shown brings its tab forward and takes the focus.
        MessageBoxScript boxes;
        TypeText(&dialog, M::kIdcAngle, L"abc");
        fixtures::Click(&dialog, M::kIdcSave);
        PumpEvents(100);
        EXPECT_EQ(wxWindow::FindFocus(), fixtures::FindControl(&dialog, M::kIdcAngle));
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "item-model-refused-angle") << "\n";
    });
}

TEST_F(ModelNumberFieldsInGame, TheMonsterModelRefusesTextsOutsideItsPagesRanges) {
    using M = CDlgW8ModifyMonModel;
    using P = CDlgW8ModifyAnimObj;
    M::Options() = {};
    M dialog(nullptr);
    ASSERT_TRUE(dialog.LoadModel(44, L"glowbug"));
    fixtures::RunModal(dialog, [&] {
        EndOnExit end{dialog};
        PumpEvents(100);
        P* page = dialog.ObjectPage();
        ASSERT_NE(page, nullptr);
        page->SelectFaces({0});
        // The step fields show while a particle system is selected.
        dialog.SelectParticleSystem(0);
        PumpEvents(50);
        wxWindow* particles = dialog.PageWindow(M::kPageParticles);
        const std::wstring byte = L"give a whole number from -128 to 127.";
        const std::vector<Refused> cases = {
            {page, P::kIdcFps, L"abc", kAnyNumber},
            {page, P::kIdcPao14, L"128", byte},
            {page, P::kIdcPao14, L"-129", byte},
            {page, model_pages::kIdcAngle, L"-361", L"give a number from -360 to 360."},
            {page, model_pages::kRawEdits[1], L"abc", kTexCoord},
            {page, P::kIdcRotationStep, L"abc", kAnyNumber},
            {particles, M::kIdcTurnStep, L"-1e39", kAnyNumber},
        };
        // The page's animation fields reach its bytes when the dialog asks whether it changed.
        ExpectRefused<std::vector<std::uint8_t>>(
            dialog, cases, [&] { dialog.SendCommand(vl::kIdcOk); },
            [&] {
                page->IsModelModified();
                return page->Edit().Bytes();
            });
    });
    M::Options() = {};
}

// One up step of a spin button, as its click sends it.
void SpinUp(wxWindow* parent, int spinId) {
    auto* spin = fixtures::FindControl<wxSpinButton>(parent, spinId);
    ASSERT_NE(spin, nullptr);
    wxSpinEvent event(wxEVT_SPIN_UP, spinId);
    event.SetEventObject(spin);
    event.SetPosition(spin->GetValue() + 1);
    spin->HandleWindowEvent(event);
    PumpEvents(50);
}

// A spin step of a field holding no number at all steps nothing: the refusal names the range, the field
// keeps the text and the focus. A number is stepped, one outside the range back into it.
TEST_F(ModelNumberFieldsInGame, ASpinStepOnATextThatIsNoNumberShowsTheRefusalAndStepsNothing) {
    struct Step {
        std::wstring from;
        double to;
    };
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CDialog>()> make;
        int edit, spin;
        std::vector<std::wstring> refused;
        std::wstring range;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"cell picker",
         [] {
             auto dialog = std::make_unique<CDlgW7SelectCell>();
             dialog->SetGame(GameKind::W7Dos);
             return std::unique_ptr<CDialog>(std::move(dialog));
         },
         CDlgW7SelectCell::kIdcTargetX,
         CDlgW7SelectCell::kIdcXSpin,
         {L"abc", L"3x", L""},
         L"give a whole number from 0 to 7.",
         {{L"5", 6}, {L"9", 7}, {L"-4", 0}}},
        {"figure sides",
         [] { return std::unique_ptr<CDialog>(std::make_unique<CDlgW8GeometricFigureParams>()); },
         CDlgW8GeometricFigureParams::kIdcSides,
         CDlgW8GeometricFigureParams::kIdcSidesSpin,
         {L"abc", L"3x"},
         L"give a whole number from 1 to 360.",
         {{L"10", 12}, {L"400", 360}}},
        {"part texture angle",
         [] {
             auto dialog = std::make_unique<CDlgW8ModifyITMModel>(nullptr);
             EXPECT_TRUE(dialog->LoadModel(L"pike"));
             return std::unique_ptr<CDialog>(std::move(dialog));
         },
         model_pages::kIdcAngle,
         model_pages::kIdcAngle + 1,
         {L"abc", L"1,5,", L"1e39"},
         L"give a number from -360 to 360.",
         {{L"10", 11}, {L"400", 360}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CDialog> dialog = c.make();
        fixtures::RunModal(*dialog, [&] {
            EndOnExit end{*dialog};
            PumpEvents(50);
            auto* edit = fixtures::FindControl<wxTextCtrl>(dialog.get(), c.edit);
            ASSERT_NE(edit, nullptr);
            ShowTabsOf(edit);
            for (const std::wstring& text : c.refused) {
                SCOPED_TRACE(Narrow(text));
                MessageBoxScript boxes;
                TypeText(dialog.get(), c.edit, text);
                SpinUp(dialog.get(), c.spin);
                EXPECT_EQ(edit->GetValue().ToStdWstring(), text);
                ASSERT_EQ(boxes.shown.size(), 1u);
                EXPECT_EQ(boxes.shown[0].text, L"\"" + text + L"\" is not accepted: " + c.range);
                EXPECT_EQ(wxWindow::FindFocus(), edit);
            }
            for (const Step& step : c.steps) {
                SCOPED_TRACE(Narrow(step.from));
                MessageBoxScript boxes;
                TypeText(dialog.get(), c.edit, step.from);
                SpinUp(dialog.get(), c.spin);
                EXPECT_EQ(std::stod(edit->GetValue().ToStdWstring()), step.to);
                EXPECT_TRUE(boxes.shown.empty());
            }
        });
    }
}

} // namespace

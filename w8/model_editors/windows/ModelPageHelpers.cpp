/*
 * Builds, fills and reads the controls that several model dialogs have in common, and opens the
 * dialogs they share. The Texturing functions keep no state: they find each control by its id in
 * the window passed in. BuildTexturingControls makes the fields, ShowParameters and ShowRaw fill
 * them, SpinTexturingControl steps them, and ReadParameters and ReadRaw fetch the typed values.
 * CreateFacePreview turns the notices of the render window into calls of the dialog's handlers.
 * The three dialog functions at the end change the caller's value only after OK.
 */
#include "w8/model_editors/windows/ModelPageHelpers.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "platform/windows/Bitmaps.h"
#include "render/RenderWindow.h"
#include "render/W83DScene.h"
#include "render/windows/EditHelpers3D.h"
#include "render/windows/RenderCanvas.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/W8GameIcons.h"
#include "w8/location/terrain_pages/windows/DlgW8TCAutogenParams.h"
#include "w8/location/windows/DlgW8SelectMaterial.h"
#include "w8/materials/windows/DlgW8ModifyMaterial.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace model_pages {

namespace {

// Part n of one shared string resource. BuildTexturingControls relies on the order of its parts: 0
// to 4 label the parameter rows, 5 to 7 the buttons and 8 the raw block.
std::wstring Text(int n) {
    return LoadResStringPart(kIdsModelPageHelpersTexts, n);
}

void SetFloat(wxWindow* window, int id, float value) {
    SetDlgItemTextStr(window, id, vl::FormatW(L"%.6f", double(value)));
}

} // namespace

// corner indexes the table unchecked, so it has to be 0, 1 or 2. Corner 0 takes jewel 3 with the
// text "1", corner 2 takes jewel 1 with the text "3".
wxBitmap CornerIcon(int corner) {
    // Jewels 3, 5 and 1 of the game's portrait jewels.
    static const int kJewels[3] = {3, 5, 1};
    return LoadW8StiIcon({kJewelIconsPicture, kJewels[corner], std::to_wstring(corner + 1)}, 16, 16);
}

wxWindow* SetTabPageSizer(wxWindow* page, wxSizer* sizer) {
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(sizer, 1, wxEXPAND | wxALL, 6);
    page->SetSizer(outer);
    return page;
}

void AddSpinRow(wxWindow* page, wxFlexGridSizer* grid, const std::wstring& label, int id,
                const CImageList* icons, int icon) {
    auto* head = new wxBoxSizer(wxHORIZONTAL);
    // When the icon list was not created the label stands alone; the row still fills its two grid
    // cells.
    if (icons && icon >= 0 && icons->IsCreated())
        head->Add(new wxStaticBitmap(page, wxID_ANY, icons->GetBitmap(icon)), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    head->Add(new wxStaticText(page, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(head, 0, wxALIGN_CENTER_VERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxTextCtrl(page, id, "", wxDefaultPosition, wxSize(90, -1)), 0);
    row->Add(MakeSpinButton(page, id + 1), 0);
    grid->Add(row);
}

std::unique_ptr<CRenderWindow> CreateFacePreview(wxWindow* dialog, wxWindow*& placeholder,
                                                 std::uint32_t flags, FacePreviewHandlers handlers) {
    std::unique_ptr<CRenderWindow> render(CreateRenderWindow(dialog, placeholder));
    // Cleared before the null test, so the dialog keeps no pointer to the taken placeholder even
    // when no render window was made.
    placeholder = nullptr;
    if (!render)
        return nullptr;
    render->SetGameStore(GetW8GameStore());
    render->ModifyFlags(flags, 0);
    render->ToggleSelectionHighlight();
    // The handlers move into the callback and stay there as long as the render window keeps it, so
    // what they capture has to live that long too. They are called without a test, so all three
    // must be set.
    render->SetCallback([handlers = std::move(handlers)](int code, const void* argument, int) {
        switch (code) {
        case kNoticeDelete:
            handlers.deleteFaces();
            break;
        case kNoticeRebuild:
            handlers.rebuild();
            break;
        case kNoticeSelection:
            // The argument is untyped; only under this code is it read as a selection record. A
            // notice without a record or without a face list is passed over.
            if (const auto* record = static_cast<const W83DSelectionRecord*>(argument);
                record && record->faces)
                handlers.facesPicked(record->layer, *record->faces);
            break;
        default:
            break;
        }
    });
    return render;
}

void BuildTexturingControls(wxWindow* page, wxSizer* sizer, const CImageList& editIcons, int rawEditWidth) {
    auto* grid = new wxFlexGridSizer(2, 4, 4);
    AddSpinRow(page, grid, Text(0), kIdcUShift, &editIcons, 15);
    AddSpinRow(page, grid, Text(1), kIdcVShift, &editIcons, 16);
    AddSpinRow(page, grid, Text(2), kIdcUTiling, &editIcons, 17);
    AddSpinRow(page, grid, Text(3), kIdcVTiling, &editIcons, 18);
    AddSpinRow(page, grid, Text(4), kIdcAngle, &editIcons, 19);
    sizer->Add(grid, 0);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(page, kIdcGenerate, Text(5)), 0);
    buttons->Add(new wxButton(page, kIdcMirrorU, Text(6)), 0, wxLEFT, 4);
    buttons->Add(new wxButton(page, kIdcMirrorV, Text(7)), 0, wxLEFT, 4);
    sizer->Add(buttons, 0, wxTOP, 6);
    sizer->Add(new wxStaticText(page, kIdcRawLabel, Text(8)), 0, wxTOP, 8);
    // Four columns: the row's label and one for each corner. The spacer fills the cell above the
    // labels so that the corner icons stand over their own edits.
    auto* raw = new wxFlexGridSizer(4, 4, 2);
    raw->AddSpacer(1);
    for (int corner = 0; corner < 3; ++corner)
        raw->Add(new wxStaticBitmap(page, wxID_ANY, CornerIcon(corner)), 0, wxALIGN_CENTER_HORIZONTAL);
    for (int v = 0; v < 2; ++v) {
        raw->Add(new wxStaticText(page, wxID_ANY, v == 0 ? L"U:" : L"V:"), 0, wxALIGN_CENTER_VERTICAL);
        for (int corner = 0; corner < 3; ++corner) {
            auto* cell = new wxBoxSizer(wxHORIZONTAL);
            // The raw tables run u, v for corner after corner, while the grid is filled row by
            // row. The V edit of the third corner is 2 * 2 + 1 = 5, which is edit 2482 with spin
            // 2483.
            const int at = corner * 2 + v;
            cell->Add(new wxTextCtrl(page, kRawEdits[at], "", wxDefaultPosition, wxSize(rawEditWidth, -1)),
                      0);
            cell->Add(MakeSpinButton(page, kRawSpins[at]), 0);
            raw->Add(cell);
        }
    }
    sizer->Add(raw, 0, wxTOP, 2);
}

// A parameter spin has the id after its edit, so 2461 steps edit 2460. The raw spins do not all
// follow that rule, since edit 2468 has spin 2473; they are looked up in kRawSpins and the same
// position in kRawEdits gives the edit. Each group steps within its own limits, and the angle has
// its own step size.
bool SpinTexturingControl(wxWindow* window, int id, int delta) {
    using L = TexturingLimits;
    if (id == kIdcUShift + 1 || id == kIdcVShift + 1)
        SpinDlgItemFloat(window, id - 1, delta, L::kShiftMin, L::kShiftMax, L::kStep);
    else if (id == kIdcUTiling + 1 || id == kIdcVTiling + 1)
        SpinDlgItemFloat(window, id - 1, delta, L::kTilingMin, L::kTilingMax, L::kStep);
    else if (id == kIdcAngle + 1)
        SpinDlgItemFloat(window, kIdcAngle, delta, L::kAngleMin, L::kAngleMax, L::kAngleStep);
    else if (const int* raw = std::find(std::begin(kRawSpins), std::end(kRawSpins), id);
             raw != std::end(kRawSpins))
        SpinDlgItemFloat(window, kRawEdits[raw - kRawSpins], delta, L::kRawMin, L::kRawMax, L::kStep);
    else
        return false;
    return true;
}

bool IsParameterEdit(int id) {
    return std::find(std::begin(kParameterEdits), std::end(kParameterEdits), id) != std::end(kParameterEdits);
}

bool IsRawEdit(int id) {
    return std::find(std::begin(kRawEdits), std::end(kRawEdits), id) != std::end(kRawEdits);
}

// All or nothing: one field without a valid value gives no result at all, so a caller never works
// with a half-read set. The values come in the order of kParameterEdits: U shift, V shift, U
// tiling, V tiling, angle.
std::optional<std::array<float, 5>> ReadParameters(wxWindow* window) {
    std::array<float, 5> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::optional<float> typed = TypedFloatField(window, kParameterEdits[i]);
        if (!typed)
            return std::nullopt;
        values[i] = *typed;
    }
    return values;
}

// Works as ReadParameters does, over the order of kRawEdits: value 3 is the v of the second
// corner.
std::optional<std::array<float, 6>> ReadRaw(wxWindow* window) {
    std::array<float, 6> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::optional<float> typed = TypedFloatField(window, kRawEdits[i]);
        if (!typed)
            return std::nullopt;
        values[i] = *typed;
    }
    return values;
}

void ShowParameters(wxWindow* window, const TexturingController& texturing) {
    using L = TexturingLimits;
    // The rules are matched to the edits by position, so their order has to follow kParameterEdits
    // and the values of ShownParameters.
    const FloatFieldRule rules[5] = {{L::kShiftMin, L::kShiftMax},
                                     {L::kShiftMin, L::kShiftMax},
                                     {L::kTilingMin, L::kTilingMax},
                                     {L::kTilingMin, L::kTilingMax},
                                     {L::kAngleMin, L::kAngleMax}};
    const std::array<float, 5> shown = texturing.ShownParameters();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SetFloat(window, kParameterEdits[i], shown[i]);
        GuardFloatField(window, kParameterEdits[i], rules[i]);
    }
}

bool ShowRaw(wxWindow* window, const TexturingMesh& mesh, const std::vector<std::int32_t>& faces) {
    // The raw values belong to the corners of one face, so none or several selected faces disable
    // the edits, their spins and the label.
    const bool one = faces.size() == 1;
    for (int i = 0; i < 6; ++i) {
        EnableDlgItem(window, kRawEdits[i], one);
        EnableDlgItem(window, kRawSpins[i], one);
    }
    EnableDlgItem(window, kIdcRawLabel, one);
    // With one face whose values GetRaw cannot give, the edits are already enabled but keep their
    // old text.
    std::array<float, 6> raw{};
    if (!one || !TexturingController::GetRaw(mesh, faces.front(), raw))
        return false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        SetFloat(window, kRawEdits[i], raw[i]);
        GuardFloatField(window, kRawEdits[i], {TexturingLimits::kRawMin, TexturingLimits::kRawMax});
    }
    return true;
}

bool EditModelMaterial(wxWindow* owner, W8Material& material, const std::wstring& folder,
                       const std::wstring& archive) {
    CDlgW8ModifyMaterial dialog(owner, GetW8GameStore());
    dialog.SetMaterial(material, folder, archive);
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    material = dialog.GetMaterial();
    return true;
}

bool ChooseModelMaterial(wxWindow* owner, const std::vector<W8Material>& materials, std::int32_t& index) {
    CDlgW8SelectMaterial dialog(owner);
    dialog.SetMaterials(materials.data(), std::int32_t(materials.size()), index);
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    index = dialog.GetIndex();
    return true;
}

bool EditTexGenParams(wxWindow* owner, W8TCAutogenParams& params, std::int32_t vertices, std::int32_t faces) {
    CDlgW8TCAutogenParams dialog(CDlgW8TCAutogenParams::kIddModel, owner);
    // The dialog works on its own parameters, reached through the reference Params returns; they
    // are copied back only after OK.
    dialog.Params() = params;
    dialog.SetLimits(1, vertices, faces);
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    params = dialog.Params();
    return true;
}

} // namespace model_pages

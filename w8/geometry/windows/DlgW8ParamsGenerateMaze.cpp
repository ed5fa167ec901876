/*
 * Lets the user set up, preview, save, load and create a generated maze. Control ids are also the
 * model's field ids: FillControls copies the fields into the controls, and OnCommand passes edits
 * to ReadControl, which copies them back. m_bReady is false while the code fills controls, so that
 * its own changes are not taken for typing. The 2D picture comes from the model, while the 3D view
 * shows the chosen door or chest and is built once per page until RebuildPreview3D forces it.
 * CreateControls has to finish before OnInitDialog fills anything.
 */
#include "w8/geometry/windows/DlgW8ParamsGenerateMaze.h"

#include "app/AppObjects.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "app/windows/FileDialogs.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/windows/Bitmaps.h"
#include "platform/windows/WxMessageBox.h"
#include "render/W83DMesh.h"
#include "render/windows/RenderCanvas.h"
#include "resources/StringIds.h"
#include "ui/ImageViewerLayout.h"
#include "ui/windows/CtrlRGB.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/NumberFields.h"
#include "w8/geometry/windows/DlgW8ParamsGMTexturingInfo.h"
#include "w8/geometry/windows/MazeImageViewer.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/windows/DlgW8SelectLocationEntity.h"
#include "w8/models/W8Model.h"

#include <cfloat>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8ParamsGenerateMazeTexts, n);
}

// The kinds and layers of the 3D preview: doors are dynamic objects, chests are shown as models.
constexpr int kDynamicObjects = 17;
constexpr int kModelLayer = 47;
// The tabs built from PageRows have the indices 0 to 6, so 7 matches none of them and makes the
// next UpdatePreview3D build again.
constexpr int kNoPreviewPage = 7;
// Animation, and the fill-mode and scene-rotation controls of the settings button.
constexpr std::uint32_t kPreviewFlags = 0xC4;

// A location object as one mesh of its first frame, with its materials.
bool ObjectMesh(const W8LocationObject& object, W83DMesh& mesh, std::vector<W8Material>& materials) {
    // Fails on an empty object, on one that gives no geometry and on an inconsistent model. The
    // materials are replaced before the mesh is built, so they may have changed even when the
    // result is false.
    W8Model model;
    if (object.IsEmpty() || !object.Model().ToGeometry(model) || !model.IsConsistent())
        return false;
    materials = model.materials;
    return MeshFromModel(mesh, model, 0);
}

// Keeps the final separator: "maps\chest.vlobj" gives "maps\". A bare file name gives an empty
// string.
std::wstring FolderOf(const std::wstring& path) {
    const std::size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

// One asker is shared by every instance of the dialog. It is empty until SetFileAsker sets it, and
// AskFile then uses the real file dialogs.
CDlgW8ParamsGenerateMaze::FileAsker& Asker() {
    static CDlgW8ParamsGenerateMaze::FileAsker asker;
    return asker;
}

// One control of a row: a label (text), an edit, a check box, a radio button, a list, a button or the
// colour swatch.
enum class Kind { Label, Edit, Check, Radio, Combo, Button, Swatch };
// Describes one control, so that the layout is a table and BuildRows the only code that creates
// it. The id is the one under which the model knows the field.
struct Item {
    Kind kind;
    int id;
    int text = -1; // the part of kIdsRowTexts
};

// A negative index gives an empty caption, as for edits and lists, whose content is filled in
// later.
std::wstring ItemText(const Item& item) {
    return item.text < 0 ? std::wstring() : LoadResStringPart(kIdsRowTexts, item.text);
}
using Row = std::vector<Item>;

// The controls of each option page, row by row, with the ids the page lists name.
const std::vector<Row>& PageRows(int page) {
    // Built on the first call and kept, so the returned reference stays valid. The index is not
    // checked and has to be below kPageCount. The order of the pages is the order of the tabs and
    // of the page numbers given to the model.
    static const std::vector<Row> pages[MazeCreationModel::kPageCount] = {
        {{{Kind::Check, 3009, 0}},
         {{Kind::Check, 3011, 1}},
         {{Kind::Label, 3019, 2}},
         {{Kind::Label, 2565, 3}, {Kind::Combo, 2523}},
         {{Kind::Label, 2566, 4}, {Kind::Combo, 2524}}},
        {{{Kind::Check, 3012, 5}}, {{Kind::Check, 3018, 6}}},
        {{{Kind::Check, 3029, 7}, {Kind::Label, 3030, 8}, {Kind::Edit, 1168}},
         {{Kind::Label, 3033, 9}, {Kind::Combo, 3032}},
         {{Kind::Label, 3034, 10}, {Kind::Combo, 3035}},
         {{Kind::Label, 3038, 11}, {Kind::Edit, 1170}},
         {{Kind::Label, 3039, 12}, {Kind::Edit, 1169}},
         {{Kind::Label, 3037, 13}, {Kind::Swatch, 3036}},
         {{Kind::Label, 3040, 14}, {Kind::Edit, 1172}},
         {{Kind::Label, 3041, 15}, {Kind::Edit, 1173}}},
        {{{Kind::Check, 3023, 16}, {Kind::Label, 3024, 8}, {Kind::Edit, 1163}},
         {{Kind::Check, 3026, 17}, {Kind::Label, 3027, 8}, {Kind::Edit, 1166}},
         {{Kind::Check, 3028, 18}},
         {{Kind::Label, 3025, 19}, {Kind::Edit, 1164}, {Kind::Edit, 1165}}},
        {{{Kind::Check, 3043, 20}, {Kind::Label, 3042, -1}, {Kind::Button, 2771, 21}},
         {{Kind::Check, 3046, 22}}},
        {{{Kind::Check, 3044, 23}},
         {{Kind::Label, 3048, 24}, {Kind::Edit, 1177}},
         {{Kind::Label, 3047, 25}, {Kind::Edit, 1176}},
         {{Kind::Label, 3049, 26}, {Kind::Edit, 1178}, {Kind::Edit, 1179}}},
        {{{Kind::Check, 3050, 27}, {Kind::Label, 3051, 8}, {Kind::Edit, 1180}, {Kind::Button, 2773, 28}},
         {{Kind::Label, 3053, 29}, {Kind::Edit, 1182}, {Kind::Button, 2774, 21}},
         {{Kind::Label, 3052, 30}, {Kind::Edit, 1181}, {Kind::Button, 2775, 21}}},
    };
    return pages[page];
}

// These rows stand on the dialog itself. Their labels use wxID_ANY and so cannot be greyed by id,
// unlike the labels of the option pages, which have ids of their own.
const Row kStructureRows[] = {
    {{Kind::Label, wxID_ANY, 31}, {Kind::Edit, 1150}, {Kind::Label, wxID_ANY, 32}, {Kind::Edit, 1151}},
    {{Kind::Label, wxID_ANY, 33}, {Kind::Edit, 1158}},
    {{Kind::Label, wxID_ANY, 34},
     {Kind::Edit, 1152},
     {Kind::Label, wxID_ANY, 35},
     {Kind::Edit, 1153},
     {Kind::Label, wxID_ANY, 36},
     {Kind::Edit, 1154}},
    {{Kind::Label, wxID_ANY, 37}, {Kind::Edit, 1155}},
    {{Kind::Check, 3022, 38}, {Kind::Edit, 1162}},
    {{Kind::Label, wxID_ANY, 39}, {Kind::Edit, 1174}, {Kind::Label, wxID_ANY, 40}, {Kind::Edit, 1175}},
    {{Kind::Button, 3005, 41}, {Kind::Button, 2772, 28}},
};

// The radio buttons 3020 and 3021 have to stay in this order: 3020 opens the group and 3021 joins
// it.
const Row kSizeRows[] = {
    {{Kind::Label, wxID_ANY, 42}, {Kind::Edit, 1157}, {Kind::Label, wxID_ANY, 43}, {Kind::Edit, 1159}},
    {{Kind::Label, wxID_ANY, 44}, {Kind::Edit, 1156}},
    {{Kind::Label, wxID_ANY, 45}, {Kind::Edit, 1167}, {Kind::Label, wxID_ANY, 46}, {Kind::Edit, 1171}},
    {{Kind::Check, 3008, 47}, {Kind::Check, 3010, 48}, {Kind::Check, 3031, 49}},
    {{Kind::Check, 3054, 50}, {Kind::Check, 3055, 51}},
    {{Kind::Radio, 3020, 52}},
    {{Kind::Radio, 3021, 53}},
};

// Turns each row into a horizontal line of controls and stacks the lines. The swatch pointer is
// written only when a row holds a Swatch item, so the same pointer can be passed for every table
// without losing the control found earlier.
wxSizer* BuildRows(wxWindow* parent, const Row* rows, std::size_t count, CCtrlRGB** swatch) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (std::size_t r = 0; r < count; ++r) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        for (const Item& item : rows[r]) {
            wxWindow* control = nullptr;
            switch (item.kind) {
            case Kind::Label:
                control = new wxStaticText(parent, item.id, ItemText(item));
                break;
            case Kind::Edit:
                // The two chest path fields, 1181 and 1182, are 260 wide to show more of a path;
                // the other edits are 80.
                control = new wxTextCtrl(parent, item.id, "", wxDefaultPosition,
                                         wxSize(item.id == 1181 || item.id == 1182 ? 260 : 80, -1));
                break;
            case Kind::Check:
                control = new wxCheckBox(parent, item.id, ItemText(item));
                break;
            case Kind::Radio:
                control = new wxRadioButton(parent, item.id, ItemText(item), wxDefaultPosition, wxDefaultSize,
                                            item.id == 3020 ? wxRB_GROUP : 0);
                break;
            case Kind::Combo:
                control = new wxChoice(parent, item.id);
                break;
            case Kind::Button:
                // A caption of up to three characters gets a button that fits its text; longer
                // ones keep the standard size.
                control = new wxButton(parent, item.id, ItemText(item), wxDefaultPosition, wxDefaultSize,
                                       ItemText(item).size() < 4 ? wxBU_EXACTFIT : 0);
                break;
            case Kind::Swatch:
                *swatch = new CCtrlRGB(parent, item.id);
                control = *swatch;
                break;
            }
            line->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        }
        column->Add(line, 0, wxBOTTOM, 4);
    }
    return column;
}

} // namespace

// Hands back the former asker so that the caller can restore it later. Passing an empty one brings
// back the file dialogs.
CDlgW8ParamsGenerateMaze::FileAsker CDlgW8ParamsGenerateMaze::SetFileAsker(FileAsker asker) {
    FileAsker previous = std::move(Asker());
    Asker() = std::move(asker);
    return previous;
}

CDlgW8ParamsGenerateMaze::CDlgW8ParamsGenerateMaze(CW8LocationMazeGen& gen,
                                                   std::vector<std::wstring> materialNames, wxWindow* parent)
    : CDialog(kIdd, parent, true), m_model(gen, std::move(materialNames)) {
    SetTitle(Text(0));
}

// Child windows would otherwise be deleted by the base class, which is destroyed after the
// members, m_pRender among them. The canvas is therefore deleted here, while the render window
// still exists.
CDlgW8ParamsGenerateMaze::~CDlgW8ParamsGenerateMaze() {
    // The canvas lets go of the render window before the window goes.
    if (wxWindow* canvas = FindWindow(kIdcPreview3D); canvas && m_pRender)
        delete canvas;
}

void CDlgW8ParamsGenerateMaze::CreateControls() {
    auto* structure = new wxStaticBoxSizer(wxVERTICAL, this, Text(1));
    structure->Add(BuildRows(this, kStructureRows, std::size(kStructureRows), &m_pColor), 0, wxALL, 4);
    // The viewer reports a click as a position and the state of Ctrl; OnMazeClick passes them to
    // the model.
    m_pPreview =
        new CMazeImageViewer(this, kIdcPreview, [this](int x, int y, bool ctrl) { OnMazeClick(x, y, ctrl); });
    m_pPreview->SetMinSize(wxSize(300, 220));

    auto* sizes = new wxStaticBoxSizer(wxVERTICAL, this, Text(2));
    sizes->Add(BuildRows(this, kSizeRows, std::size(kSizeRows), &m_pColor), 0, wxALL, 4);

    m_pParts =
        new wxListCtrl(this, kIdcParts, wxDefaultPosition, wxSize(-1, 150), wxLC_REPORT | wxLC_SINGLE_SEL);
    std::vector<std::wstring> columns;
    LoadResStringList(kIdsPartColumns, columns);
    for (std::size_t c = 0; c < columns.size(); ++c)
        m_pParts->InsertColumn(long(c), columns[c]);
    // Rows are inserted in part order, so a list row is also the part index that EditPart,
    // WritePartRow and UpdatePartTextures use.
    for (int row = 0; row < MAZE_PART_COUNT; ++row)
        m_pParts->InsertItem(row, LoadResStringPart(kIdsMazeParts, row));
    m_pParts->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) { EditPart(int(e.GetIndex())); });
    m_pParts->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdatePartTextures(); });

    // The pages go in by ascending index, which makes the notebook's selection equal to the
    // model's page number. The handler is bound afterwards, so a page change raised while pages
    // are being added does not reach OnTabChanged.
    m_pTabs = new wxNotebook(this, kIdcTabs);
    for (int page = 0; page < MazeCreationModel::kPageCount; ++page)
        AddPage(page);
    m_pTabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
        // Book events are command events and travel up from child windows, so only those sent by
        // this notebook are acted on. Skip leaves the event to other handlers as well.
        if (e.GetEventObject() == m_pTabs)
            OnTabChanged(e.GetSelection());
        e.Skip();
    });

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(structure, 0, wxEXPAND | wxBOTTOM, 6);
    left->Add(m_pPreview, 1, wxEXPAND | wxBOTTOM, 6);
    left->Add(m_pParts, 0, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(sizes, 0, wxEXPAND | wxBOTTOM, 6);
    right->Add(m_pTabs, 1, wxEXPAND);
    // The textures of the selected part, and the 3D preview of the door or the chest.
    auto* objects = new wxBoxSizer(wxVERTICAL);
    auto* textures = new wxStaticBoxSizer(wxVERTICAL, this, Text(3));
    // Only the first two of the part's three materials are previewed here; the part's own dialog
    // shows all three.
    for (int k = 0; k < 2; ++k) {
        m_pTextures[k] = new CImageViewer(this, kIdcTexture1 + k, wxDefaultPosition, wxSize(160, 120));
        m_pTextures[k]->m_uFlags = IVF_CENTER | IVF_NOHITTEST;
        textures->Add(m_pTextures[k], 0, wxALL, 4);
    }
    objects->Add(textures, 0, wxBOTTOM, 6);
    // Holds the place of the 3D canvas until OnInitDialog creates the render window from it.
    m_p3DPlaceholder = new wxPanel(this, kIdcPreview3D, wxDefaultPosition, wxSize(176, 176));
    // The space stays reserved while the preview is hidden, so the layout does not jump when the
    // user moves between tabs.
    objects->Add(m_p3DPlaceholder, 0, wxRESERVE_SPACE_EVEN_IF_HIDDEN);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(left, 1, wxEXPAND | wxRIGHT, 8);
    body->Add(right, 1, wxEXPAND | wxRIGHT, 8);
    body->Add(objects, 0);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdcSaveMaze, Text(4)), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdcLoadMaze, Text(5)), 0, wxRIGHT, 6);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, vl::kIdcOk, Text(6)), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, vl::kIdcCancel, Text(7)));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(body, 1, wxEXPAND | wxALL, 8);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(sizer);
}

// Needs m_pTabs to exist. The page with the light settings creates the colour swatch, so m_pColor
// is set only once the pages have been added.
wxWindow* CDlgW8ParamsGenerateMaze::AddPage(int page) {
    auto* panel = new wxPanel(m_pTabs);
    const std::vector<Row>& rows = PageRows(page);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(BuildRows(panel, rows.data(), rows.size(), &m_pColor), 0, wxALL, 6);
    panel->SetSizer(sizer);
    m_pTabs->AddPage(panel, LoadResStringPart(kIdsW8ParamsGenerateMazeTabs, page));
    return panel;
}

bool CDlgW8ParamsGenerateMaze::OnInitDialog() {
    CDialog::OnInitDialog();
    std::vector<std::wstring> names;
    LoadResStringList(kIdsSubstances, names);
    // The list index is attached as data because field 2523 is selected and read back by item
    // data, not by position.
    for (std::size_t i = 0; i < names.size(); ++i)
        AddComboItem(this, 2523, names[i], std::int32_t(i));
    names.clear();
    LoadResStringList(kIdsEnvironments, names);
    for (std::size_t i = 0; i < names.size(); ++i)
        AddComboItem(this, 2524, names[i], std::int32_t(i));
    names.clear();
    LoadResStringList(kIdsLightPlaces, names);
    // These entries all carry 0 as data: lists 3032 and 3035 are selected and read by position
    // alone.
    for (const std::wstring& text : names)
        AddComboItem(this, 3032, text, 0);
    names.clear();
    LoadResStringList(kIdsLightHeights, names);
    for (const std::wstring& text : names)
        AddComboItem(this, 3035, text, 0);
    // The lists have to be filled by now, or FillControls would find no entries to select. It also
    // sets m_bReady, without which the repaint in OnRegenerate would do nothing.
    FillControls();
    OnRegenerate();
    GetSizer()->SetSizeHints(this);
    // The render window can be missing, which is why UpdatePreview3D tests it before drawing. The
    // placeholder pointer is dropped here and not used again.
    m_pRender.reset(CreateRenderWindow(this, m_p3DPlaceholder));
    m_p3DPlaceholder = nullptr;
    if (m_pRender) {
        m_pRender->SetGameStore(m_location.store);
        m_pRender->ModifyFlags(kPreviewFlags, 0);
        // When the render window asks for a rebuild, the scene is built anew even though the page
        // has not changed.
        m_pRender->SetCallback([this](int code, const void*, int) {
            if (code == kNoticeRebuild)
                RebuildPreview3D();
        });
        m_pRender->Render();
    }
    // Starts hidden; OnTabChanged shows it on the doors and loots pages.
    ShowDlgItem(this, kIdcPreview3D, false);
    if (m_pParts->GetItemCount() > 0)
        m_pParts->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    UpdatePartTextures();
    return true;
}

// Shows the whole model in the controls, both on opening and after a maze file is loaded. The flag
// is cleared first because setting a text can raise a change event, which ReadControl would
// otherwise write back from a half-filled dialog.
void CDlgW8ParamsGenerateMaze::FillControls() {
    m_bReady = false;
    // Walks the whole id range and lets the model say which ids are its fields and of what kind.
    // Ids it does not know are passed over, so a new field within 1000 to 3099 needs no entry
    // here.
    for (int id = 1000; id < 3100; ++id) {
        if (m_model.IsNumber(id)) {
            // Substances are found by their data; the other three lists hold plain positions, and
            // every other number is a typed field.
            if (id == 2523)
                dynamic_cast<wxChoice*>(GetDlgItem(id))
                    ->SetSelection(FindComboItemByData(this, id, int(m_model.GetNumber(id))));
            else if (id == 2524 || id == 3032 || id == 3035)
                dynamic_cast<wxChoice*>(GetDlgItem(id))->SetSelection(int(m_model.GetNumber(id)));
            else
                ShowNumber(id);
        } else if (m_model.IsFloat(id)) {
            SetDlgItemFloat(this, id, m_model.GetFloat(id));
            GuardFloatField(this, id, {-FLT_MAX, FLT_MAX});
        } else if (m_model.IsCheck(id)) {
            // The model does not tell check boxes from radio buttons, so the control itself
            // decides.
            if (auto* check = dynamic_cast<wxCheckBox*>(GetDlgItem(id)))
                check->SetValue(m_model.GetCheck(id));
            else if (auto* radio = dynamic_cast<wxRadioButton*>(GetDlgItem(id)))
                radio->SetValue(m_model.GetCheck(id));
        }
    }
    // The chest paths, the colour and the part list are none of the three field kinds above and
    // are filled one by one.
    SetDlgItemTextStr(this, kIdcChestLid, m_model.GetChestPath(true));
    SetDlgItemTextStr(this, kIdcChestBody, m_model.GetChestPath(false));
    const auto colour = m_model.GetLightColor();
    m_pColor->SetColorFloat(colour[0], colour[1], colour[2]);
    m_pColor->Show();
    for (int row = 0; row < MAZE_PART_COUNT; ++row)
        WritePartRow(row);
    m_bReady = true;
    UpdateEnabling();
}

// A typed number with the range the model keeps it in.
void CDlgW8ParamsGenerateMaze::ShowNumber(int id) {
    SetDlgItemTextStr(this, id, std::to_wstring(m_model.GetNumber(id)));
    const auto [low, high] = m_model.NumberRange(id);
    // The model's limits are long long while the field guard takes int32, so they are clamped: an
    // upper limit of 5000000000 becomes 2147483647 instead of wrapping round.
    GuardIntField(this, id,
                  {std::int32_t(std::max<long long>(low, INT32_MIN)),
                   std::int32_t(std::min<long long>(high, INT32_MAX))});
}

// Copies one control into the model, whichever kind of field the id is. An id the model does not
// know changes nothing, so OnCommand can call this for any control.
void CDlgW8ParamsGenerateMaze::ReadControl(int id) {
    if (!m_bReady)
        return;
    if (m_model.IsNumber(id)) {
        if (auto* choice = dynamic_cast<wxChoice*>(GetDlgItem(id))) {
            const int index = choice->GetSelection();
            // Mirrors FillControls: 2523 gives the data of the chosen entry, the other lists their
            // position.
            m_model.SetNumber(id, id == 2523 ? GetComboItemData(this, id, index) : index);
        } else if (const auto typed = TypedIntField(this, id)) {
            // A refused text keeps the value; leaving the field or OK says why.
            m_model.SetNumber(id, *typed);
        }
    } else if (m_model.IsFloat(id)) {
        // Text that is not an accepted number leaves the model's last value in place.
        if (const auto typed = TypedFloatField(this, id))
            m_model.SetFloat(id, *typed);
    } else if (m_model.IsCheck(id)) {
        if (auto* check = dynamic_cast<wxCheckBox*>(GetDlgItem(id)))
            m_model.SetCheck(id, check->GetValue());
        else if (auto* radio = dynamic_cast<wxRadioButton*>(GetDlgItem(id)))
            m_model.SetCheck(id, radio->GetValue());
        // Other controls may depend on this box, so their enabling is worked out again after the
        // model has the new state.
        UpdateEnabling();
    } else if (id == kIdcChestLid || id == kIdcChestBody) {
        m_model.SetChestPath(id == kIdcChestLid, GetDlgItemTextStr(this, id));
    }
}

void CDlgW8ParamsGenerateMaze::UpdateEnabling() {
    // Goes through the dependents of every rule but asks the model about each id as a whole, so an
    // id listed under several rules gets the same answer each time. The door picker also needs a
    // known location.
    for (const MazeEnablingRule& rule : MazeCreationModel::EnablingRules())
        for (int id : rule.dependents)
            EnableDlgItem(this, id, (id != kIdcDoorPicker || m_location.IsKnown()) && m_model.IsEnabled(id));
    m_pColor->Refresh();
}

void CDlgW8ParamsGenerateMaze::RepaintPreview() {
    if (!m_bReady)
        return;
    const vl::PixelBuffer picture = m_model.Preview();
    // When the model has no picture, an empty bitmap clears the old one.
    m_pPreview->SetBitmap(picture.Empty() ? wxBitmap() : vl::MakeBitmap(picture), false);
}

// Generates anew and shows the result. The five fields listed below are written again from the
// model, with m_bReady off so that this is not read back as typing, and it is on again before
// RepaintPreview, which does nothing without it.
void CDlgW8ParamsGenerateMaze::OnRegenerate() {
    m_model.Regenerate();
    m_bReady = false;
    for (int id : {1162, 1150, 1151, 1153, 1154})
        ShowNumber(id);
    m_bReady = true;
    RepaintPreview();
}

void CDlgW8ParamsGenerateMaze::OnMazeClick(int x, int y, bool ctrl) {
    // Zero means the click was taken; any other value is the id of the text saying why it was
    // refused, and the picture stays as it was.
    if (const unsigned refused = m_model.Click(x, y, ctrl)) {
        Message(refused);
        return;
    }
    RepaintPreview();
}

void CDlgW8ParamsGenerateMaze::OnTabChanged(int page) {
    if (page == m_model.Page())
        return;
    // The model gets the page first, because UpdatePreview3D asks the model, not the notebook,
    // which page is open.
    m_model.SetPage(page);
    ShowDlgItem(this, kIdcPreview3D, page == kPageDoors || page == kPageLoots);
    UpdatePreview3D();
    RepaintPreview();
}

void CDlgW8ParamsGenerateMaze::WritePartRow(int row) {
    const std::vector<std::wstring> cells = m_model.PartRow(row);
    for (std::size_t c = 0; c < cells.size(); ++c)
        m_pParts->SetItem(row, int(c), cells[c]);
    // Columns are sized again after each change, since a new material name can be longer than the
    // old one.
    for (int c = 0; c < m_pParts->GetColumnCount(); ++c)
        m_pParts->SetColumnWidth(c, wxLIST_AUTOSIZE_USEHEADER);
    m_pParts->SetMaxSize(wxSize(420, -1));
}

// The part is edited on a copy and goes back to the model only after OK, so cancelling changes
// nothing. The row test also covers an event that carries no valid row.
void CDlgW8ParamsGenerateMaze::EditPart(int row) {
    if (row < 0 || row >= MAZE_PART_COUNT)
        return;
    CDlgW8ParamsGMTexturingInfo dialog(m_model.Part(row), row, m_model.MaterialNames(), this);
    // Has to come before DoModal, because the part dialog reads the location while it initialises.
    dialog.SetLocation(m_location);
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    m_model.SetPart(row, dialog.Model().Result());
    WritePartRow(row);
    UpdatePartTextures();
}

// Gives -1 when no row is selected; UpdatePartTextures tests for that.
int CDlgW8ParamsGenerateMaze::SelectedPart() const {
    return int(m_pParts->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void CDlgW8ParamsGenerateMaze::UpdatePartTextures() {
    const int row = SelectedPart();
    for (int k = 0; k < 2; ++k) {
        // Without a selected part the material is -1, so the previews do not keep the textures of
        // an earlier selection by accident.
        const int material =
            row >= 0 && row < MAZE_PART_COUNT ? m_model.Part(row).nMaterial[std::size_t(k)] : -1;
        m_pTextures[k]->SetBitmap(m_location.MaterialTexture(material));
        m_pTextures[k]->Refresh();
    }
}

// For changes that leave the page as it is, such as a new door or chest file: forgetting the built
// page gets past the test at the top of UpdatePreview3D.
void CDlgW8ParamsGenerateMaze::RebuildPreview3D() {
    m_nPreviewPage = kNoPreviewPage;
    UpdatePreview3D();
}

void CDlgW8ParamsGenerateMaze::UpdatePreview3D() {
    const int page = m_model.Page();
    // Switching back to the page built last costs nothing, and without a render window there is
    // nothing to draw.
    if (!m_pRender || page == m_nPreviewPage)
        return;
    wxBusyCursor busy;
    // Recorded before the build, so an object that cannot be shown is not loaded again on each
    // call, only after RebuildPreview3D.
    m_nPreviewPage = page;
    m_pRender->ResetScene();
    // Stays -1 on pages without an object and when the door or chest could not be shown; the scene
    // is then drawn empty.
    int layer = -1;
    if (page == kPageDoors)
        layer = ShowDoor() ? kDynamicObjects : -1;
    else if (page == kPageLoots)
        layer = ShowChest() ? kModelLayer : -1;
    // Counts attempts, including those that ended with nothing to show.
    if (page == kPageDoors || page == kPageLoots)
        ++m_nPreview3DBuilds;
    if (layer >= 0) {
        // Item 0, the door or the chest body, goes to the origin, the point from which ShowChest
        // measures the lid's offset.
        m_pRender->MoveItemTo(0, layer, 0, 0, 0);
        m_pRender->FocusOnItem(0, layer, true);
    }
    m_pRender->Render();
}

// Puts the chosen door into the scene as item 0 of its layer and writes its caption. Returns false
// when no door is chosen or a step of loading it fails.
bool CDlgW8ParamsGenerateMaze::ShowDoor() {
    // Cleared before anything can fail, so that the name of an earlier door does not stay beside
    // an empty view.
    SetDlgItemTextStr(this, kIdcDoorCaption, L"");
    const auto [location, index] = m_model.GetDoor();
    if (location < 0 || index < 0 || !m_location.store)
        return false;
    // Declared at function level because pvl may point to it until the door has been read.
    CW8LevelPVL other;
    other.SetAsk(vl::BoxAsk());
    const CW8LevelPVL* pvl = m_location.pvl;
    // A door of the current level is taken from the level data at hand; for another level, or
    // without that data, the level is loaded from the store.
    if (!pvl || location != m_location.Level()) {
        if (!other.Load(*m_location.store, location, kW8ReadLooseFirst))
            return false;
        pvl = &other;
    }
    std::size_t size = 0;
    const std::uint8_t* block = pvl->GetObject(kDynamicObjects, index, &size);
    W8LocationObject door;
    if (!block || door.ParseCopy(block, size, false) == 0)
        return false;
    const W8LocMazeGenInfo& settings = m_model.LocationSettings();
    // The door is fitted to the doorway before its mesh is made, so a change of width, height or
    // turning shows only after a rebuild.
    door.FitToSize(settings.fDoorwayWidth, settings.fDoorwayHeight, settings.bDoorUpsideDown != 0);
    W83DMesh mesh;
    std::vector<W8Material> materials;
    if (!ObjectMesh(door, mesh, materials))
        return false;
    const std::wstring folder = BuildLevelBitmapsPath(location);
    m_pRender->SetModelSource(nullptr, nullptr, &folder);
    m_pRender->ClearLayer(1, kDynamicObjects);
    m_pRender->SetItemMesh(mesh, materials, kDynamicObjects, 0);
    const CTextHelper* text = GetTextHelper();
    const std::wstring levelName = text ? text->GetLevelName(location) : std::wstring();
    // The caption is "level / door", with a numbered level text when no name is known. The strings
    // made inside the call live until it returns, so their c_str pointers hold for the formatting.
    SetDlgItemTextStr(this, kIdcDoorCaption,
                      vl::FormatW(L"%s / %s",
                                  levelName.empty()
                                      ? vl::FormatW(LoadResString(kIdsLevelNumber), location).c_str()
                                      : levelName.c_str(),
                                  vl::AnsiToWide(door.GetName()).c_str()));
    return true;
}

// Shows the body as item 0 and the lid as item 1 of the same layer. The body is required; a lid
// that cannot be read is left out and the result is still true.
bool CDlgW8ParamsGenerateMaze::ShowChest() {
    const std::wstring bodyPath = m_model.GetChestPath(false), lidPath = m_model.GetChestPath(true);
    W8LocationObject body, lid;
    W83DMesh mesh;
    std::vector<W8Material> materials;
    if (!body.LoadFromFile(bodyPath, nullptr, -1, {}) || !ObjectMesh(body, mesh, materials))
        return false;
    const std::wstring folder = FolderOf(bodyPath);
    m_pRender->SetModelSource(nullptr, nullptr, &folder);
    m_pRender->ClearLayer(2, kModelLayer);
    m_pRender->SetItemMesh(mesh, materials, kModelLayer, 0);
    if (lid.LoadFromFile(lidPath, nullptr, -1, {}) && ObjectMesh(lid, mesh, materials)) {
        const std::wstring lidFolder = FolderOf(lidPath);
        // The lid can come from another folder than the body, so the model source is set again
        // before its mesh.
        m_pRender->SetModelSource(nullptr, nullptr, &lidFolder);
        m_pRender->SetItemMesh(mesh, materials, kModelLayer, 1);
        // The lid keeps its place relative to the body: with the body at (10, 0, 5) and the lid at
        // (10, 2, 5) it is moved to (0, 2, 0).
        const vl::Vec3 offset = lid.GetEditPosition() - body.GetEditPosition();
        m_pRender->MoveItemTo(1, kModelLayer, offset.x, offset.y, offset.z);
    }
    return true;
}

void CDlgW8ParamsGenerateMaze::OnPickDoor() {
    if (!m_location.IsKnown())
        return;
    const auto [location, index] = m_model.GetDoor();
    CDlgW8SelectLocationEntity picker(this);
    // Opens on the door chosen so far, or on the current level when the model has none.
    picker.Init(location >= 0 ? location : m_location.Level(), "", index, kDynamicObjects);
    W8LocationEntitySource source;
    source.pvl = m_location.pvl;
    picker.SetSource(m_location.Level(), source);
    if (picker.DoModal() != vl::kIdcOk)
        return;
    m_model.SetDoor(picker.GetLevel(), picker.GetIndex());
    // The page is still the same, so a plain UpdatePreview3D would keep the former door.
    RebuildPreview3D();
}

// The one way to ask for a file name: a set asker answers in place of the dialogs. Callers treat
// an empty result as cancelled.
std::wstring CDlgW8ParamsGenerateMaze::AskFile(bool save, const std::wstring& title,
                                               const std::wstring& filters, const std::wstring& extension,
                                               const std::wstring& folder) {
    if (Asker())
        return Asker()(save, title, filters, extension, folder);
    // Saving never needs an existing file; the save dialog asks before replacing one.
    return BrowseForFileName(this, title, filters, extension, folder, save, !save);
}

void CDlgW8ParamsGenerateMaze::BrowseObjectFile(int editId) {
    const std::wstring path = AskFile(false, LoadResString(kIdsObjectTitle), LoadResString(kIdsFileFilter),
                                      L"vlobj", GetDlgItemTextStr(this, editId));
    if (path.empty())
        return;
    SetDlgItemTextStr(this, editId, path);
    // The model needs the new path before the rebuild, because ShowChest takes both paths from the
    // model and not from the edits.
    ReadControl(editId);
    RebuildPreview3D();
}

void CDlgW8ParamsGenerateMaze::OnSaveMaze() {
    // Saving is refused while the model reports a changed structure, before the user is asked for
    // a file name.
    if (m_model.StructureChanged()) {
        Message(kIdsStructureChanged);
        return;
    }
    const std::wstring path =
        AskFile(true, LoadResString(kIdsMazeTitle), LoadResString(kIdsMazeFilter), L"vlmaze", L"");
    if (path.empty())
        return;
    std::wstring error;
    const unsigned result = m_model.Save(path, error);
    // The result has three meanings: 0 is success, 1 is a failure described in error, and any
    // other value is the id of a message to show.
    if (result == 1)
        vl::ShowMessageBox(error, vl::kMbIconError);
    else if (result)
        Message(result);
}

void CDlgW8ParamsGenerateMaze::OnLoadMaze() {
    const std::wstring path =
        AskFile(false, LoadResString(kIdsMazeTitle), LoadResString(kIdsMazeFilter), L"vlmaze", L"");
    if (path.empty())
        return;
    std::wstring error;
    if (!m_model.Load(path, error)) {
        vl::ShowMessageBox(error, vl::kMbIconError);
        return;
    }
    // Every view is brought up to date after a load. FillControls comes first, since it leaves
    // m_bReady on for the repaint, and the 3D view is rebuilt because the door and chest may
    // differ on an unchanged page.
    FillControls();
    RepaintPreview();
    UpdatePartTextures();
    RebuildPreview3D();
}

void CDlgW8ParamsGenerateMaze::Message(unsigned id) {
    vl::ShowMessageBox(LoadResString(id), vl::kMbIconInformation);
}

// Buttons are handled by name in the switch, and OK and Cancel go to the base dialog. Whatever is
// left is treated as an edited field and reported as handled, even when the model does not know
// the id.
bool CDlgW8ParamsGenerateMaze::OnCommand(int id, int code) {
    switch (id) {
    case kIdcRegenerate:
        OnRegenerate();
        return true;
    case kIdcPreviewHelp:
        Message(kIdsPreviewHelp);
        return true;
    case kIdcLootsHelp:
        Message(kIdsLootsHelp);
        return true;
    case kIdcBrowseLid:
        BrowseObjectFile(kIdcChestLid);
        return true;
    case kIdcBrowseBody:
        BrowseObjectFile(kIdcChestBody);
        return true;
    case kIdcDoorPicker:
        OnPickDoor();
        return true;
    case kIdcSaveMaze:
        OnSaveMaze();
        return true;
    case kIdcLoadMaze:
        OnLoadMaze();
        return true;
    case kIdcLightColor: {
        float r = 1, g = 1, b = 1;
        m_pColor->GetColorFloat(r, g, b);
        m_model.SetLightColor({r, g, b});
        return true;
    }
    default:
        break;
    }
    if (id == vl::kIdcOk || id == vl::kIdcCancel)
        return CDialog::OnCommand(id, code);
    ReadControl(id);
    // Edits to these two fields redraw the 2D picture at once, without generating again.
    if (id == 1174 || id == 1175)
        RepaintPreview();
    // The door is shown at the doorway's size, turned as asked.
    if (code == vl::kBnClicked && id == 3046)
        RebuildPreview3D();
    return true;
}

void CDlgW8ParamsGenerateMaze::OnOK() {
    // Stops on a bad number, because ReadControl has kept the last good value and Create would
    // otherwise run with something other than the text on screen.
    if (!CheckNumberFields(this))
        return;
    // The swatch reports its colour only when picked; read it once more.
    float r = 1, g = 1, b = 1;
    m_pColor->GetColorFloat(r, g, b);
    m_model.SetLightColor({r, g, b});
    // Zero means the maze was created; otherwise the value is the id of the reason, and the dialog
    // stays open with everything entered so far.
    if (const unsigned refused = m_model.Create()) {
        Message(refused);
        return;
    }
    EndDialog(vl::kIdcOk);
}

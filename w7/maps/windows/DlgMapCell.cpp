/*
 * Shows one map cell in a dialog: its ground tile enlarged, its position and map name, and its
 * events in a tree. The caller hands over the cell with SetCell before the dialog runs, because
 * OnInitDialog reads it to fill the controls that CreateControls made. The describer context and
 * the map source feed the tree model, and the model feeds the tree control.
 */
#include "w7/maps/windows/DlgMapCell.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "w7/editors/windows/UsageListFillers.h"
#include "w7/maps/CellPictures.h"
#include "w7/maps/MapEventDescriber.h"
#include "w7/maps/W7MapTileSet.h"
#include "w7/maps/windows/EventTreeCtrl.h"
#include "w7/maps/windows/GameMapTiles.h"
#include "w7/maps/windows/MapPictureList.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

const wchar_t kDialogName[] = L"GameMapCell";
constexpr int kPictureSize = 48;

} // namespace

CDlgMapCell::CDlgMapCell(wxWindow* parent) : CDlgResizing(kIdd, kDialogName, parent) {
    SetTitle(LoadResStringPart(kIdsMapCellLabels, 0));
}

CDlgMapCell::~CDlgMapCell() {
    // The tree window is destroyed by the base class, after the members of this class and so after
    // m_model. It has to let go of the model first. The pointer is null if the controls were never
    // created.
    if (m_tree)
        m_tree->SetModel(nullptr, W7Layout::W7);
}

void CDlgMapCell::SetCell(W7Map* map, int quadrant, int x, int y) {
    m_map = map;
    m_quadrant = quadrant;
    m_nX = x;
    m_nY = y;
}

void CDlgMapCell::CreateControls() {
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_picture = new wxStaticBitmap(this, kIdcTile, wxBitmap(), wxDefaultPosition,
                                   wxSize(kPictureSize, kPictureSize), wxBORDER_SUNKEN);
    top->Add(m_picture, 0, wxRIGHT, 8);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(this, wxID_ANY, LoadResStringPart(kIdsMapCellLabels, 1)), 0, wxBOTTOM, 4);
    texts->Add(new wxStaticText(this, kIdcCaption, L"", wxDefaultPosition, wxSize(360, -1)), 0, wxEXPAND);
    top->Add(texts, 1, wxEXPAND);
    outer->Add(top, 0, wxEXPAND | wxALL, 6);
    m_tree = new CEventTreeCtrl(this, kIdcTree);
    m_tree->SetMinSize(wxSize(460, 220));
    outer->Add(m_tree, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, vl::kIdcOk, LoadResString(kIdsOk)));
    outer->Add(buttons, 0, wxEXPAND | wxALL, 6);
    outer->AddSpacer(10);
    SetSizer(outer);
}

bool CDlgMapCell::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    CGameData* data = GetGameData();
    // Without a cell or a data store the dialog still opens, with no picture, caption text or
    // events.
    if (!m_map || !data)
        return true;
    const W7Layout layout = m_map->Layout();
    SetIcon(MakeMapDialogIcon(L"C", 6));
    m_context = MakeStoreDescriberContext(*data);
    m_maps = std::make_unique<GameDataMapSource>(*data);

    SetDlgItemTextStr(
        this, kIdcCaption,
        vl::FormatW(LoadResString(kIdsPlaceOnMap),
                    FormatCellPosition(m_quadrant, m_nX, m_nY, W7MapCellPos{}, false, false).c_str(),
                    FormatMapName(*m_context, m_map->MapIndex(), -1, false).c_str()));

    m_tile = GetCellTile(*m_map, m_quadrant, m_nX, m_nY);
    if (m_tile >= 0) {
        const W7MapTileSet tiles = MakeGameMapTiles(layout);
        const RgbImage* tile = tiles.GetTile(m_tile);
        if (tile && !tile->Empty()) {
            // A ground picture of the game's map picture fills only the top-left square of its frame.
            const int side = tiles.TileSize();
            // The minimum keeps the cut inside a picture smaller than a tile: with a tile size of
            // 14, a frame 18 wide and 10 high is cut to 14 by 10.
            wxImage image =
                vl::MakeImage(tile->ToPixelBuffer())
                    .GetSubImage(wxRect(0, 0, std::min(side, tile->Width()), std::min(side, tile->Height())));
            // The cut is stretched to 44 by 44 pixels, and nearest-neighbour scaling keeps its
            // pixels sharp.
            m_picture->SetBitmap(
                wxBitmap(image.Scale(kPictureSize - 4, kPictureSize - 4, wxIMAGE_QUALITY_NEAREST)));
        } else {
            m_picture->Hide();
        }
    }

    // The model is given the context and the map source by reference and pointer, so both must
    // exist before it. They are declared ahead of it and are therefore destroyed after it.
    m_model = std::make_unique<EventTreeModel>(*m_context, m_maps.get());
    m_model->SetEditable(m_editable);
    m_model->ShowCell(m_map, {m_quadrant, m_nX, m_nY}, -1);
    m_tree->SetModel(m_model.get(), layout);
    RefitToContent();
    return true;
}

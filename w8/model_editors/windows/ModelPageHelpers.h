#pragma once
// What the model dialogs share around their lists and tabs: the "Texturing" tab's controls (the same ids
// in every host), their spins and what they show, the three corner markers of a face's vertices, the
// frame of a tab page, the preview of a model whose faces are picked, and the material and
// texture-generation dialogs they open.

#include "w8/model_editors/ModelTexturing.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CImageList;
class CRenderWindow;
class W8Material;
class wxBitmap;
class wxFlexGridSizer;
class wxSizer;
class wxWindow;

namespace model_pages {

inline constexpr int kIdcUShift = 2460; // each edit's spin is the next id, up to the angle's 2470
inline constexpr int kIdcVShift = 2462;
inline constexpr int kIdcUTiling = 2464;
inline constexpr int kIdcVTiling = 2466;
inline constexpr int kIdcAngle = 2469;
inline constexpr int kIdcGenerate = 2644;
inline constexpr int kIdcMirrorU = 2645;
inline constexpr int kIdcMirrorV = 2646;
inline constexpr int kIdcRawLabel = 3068;
// The raw texture-coordinate edits (u and v of the first, second and third corner) and their spins.
inline constexpr int kRawEdits[6] = {2468, 2474, 2476, 2478, 2480, 2482};
inline constexpr int kRawSpins[6] = {2473, 2475, 2477, 2479, 2481, 2483};
inline constexpr int kParameterEdits[5] = {kIdcUShift, kIdcVShift, kIdcUTiling, kIdcVTiling, kIdcAngle};

// The marker of corner 0, 1 or 2 of a face.
wxBitmap CornerIcon(int corner);
// Gives a tab page its controls' sizer, 6 from the page's edges; returns the page.
wxWindow* SetTabPageSizer(wxWindow* page, wxSizer* sizer);
// A row of a two-column grid: the label (after icon of icons when both are given) and an edit of 90
// pixels with its spin, the spin's id the edit's plus one.
void AddSpinRow(wxWindow* page, wxFlexGridSizer* grid, const std::wstring& label, int id,
                const CImageList* icons = nullptr, int icon = -1);

// What a preview whose faces are picked answers: the view's Delete key, the device made again (the items
// are to be built again) and the faces picked in a layer.
struct FacePreviewHandlers {
    std::function<void()> deleteFaces;
    std::function<void()> rebuild;
    std::function<void(int layer, const std::vector<std::int32_t>& faces)> facesPicked;
};
// The render window in the placeholder's place (null when none could be made; the placeholder is taken
// either way), on the game's textures with the flags and the selection highlight, telling the handlers.
std::unique_ptr<CRenderWindow> CreateFacePreview(wxWindow* dialog, wxWindow*& placeholder,
                                                 std::uint32_t flags, FacePreviewHandlers handlers);
// The Texturing tab's controls on page, added to sizer; the parameter rows show icons 15 to 19 of the
// editor icons when the list is made.
void BuildTexturingControls(wxWindow* page, wxSizer* sizer, const CImageList& editIcons, int rawEditWidth);
// One step of a spin of the tab; false for a spin of another control.
bool SpinTexturingControl(wxWindow* window, int spinId, int delta);
bool IsParameterEdit(int id);
bool IsRawEdit(int id);
// The typed values; nothing while an edit holds a text its range refuses (leaving it or a spin step says
// why).
std::optional<std::array<float, 5>> ReadParameters(wxWindow* window);
std::optional<std::array<float, 6>> ReadRaw(wxWindow* window);
// Writes the five parameter edits and puts them under the number rule with their controller's limits
// (the caller guards its change handler).
void ShowParameters(wxWindow* window, const TexturingController& texturing);
// Enables the raw edits for exactly one face and writes its values; false when nothing was written (two
// or more faces keep the last single face's values). The written edits take -1024 to 1024. The caller
// guards its change handler.
bool ShowRaw(wxWindow* window, const TexturingMesh& mesh, const std::vector<std::int32_t>& faces);

// The material dialog on a copy; true after OK.
bool EditModelMaterial(wxWindow* owner, W8Material& material, const std::wstring& folder,
                       const std::wstring& archive);
// The material picker; true after OK with the chosen index.
bool ChooseModelMaterial(wxWindow* owner, const std::vector<W8Material>& materials, std::int32_t& index);
// The texture-generation parameters for a mesh of that many vertices and faces; true after OK.
bool EditTexGenParams(wxWindow* owner, W8TCAutogenParams& params, std::int32_t vertices, std::int32_t faces);

} // namespace model_pages

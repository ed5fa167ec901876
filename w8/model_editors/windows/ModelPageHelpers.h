#pragma once
// What the model dialogs share around their lists and tabs: the "Texturing" tab's controls (the same ids
// in every host), their spins and what they show, the three corner markers of a face's vertices, and the
// material and texture-generation dialogs they open.

#include "w8/model_editors/ModelTexturing.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CImageList;
class W8Material;
class wxBitmap;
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

#pragma once
// "Modify Location's Physical Face(s)": the slope, footsteps sound, flags and further parameters of one or
// several physical faces at once. Values the faces hold differently show as "<distinct>" (indeterminate
// checks, the combos' last entry) and stay each face's own unless set; OK writes into the caller's
// records. The rules live in PhysFaceMerge.

#include "platform/windows/Dialog.h"
#include "w8/levels/W8OctLayouts.h"

#include <vector>

class wxCheckBox;
class wxChoice;

class CDlgW8ModifyLocationPhysFace : public CDialog {
public:
    enum : int {
        kIdd = 308,
        kIdcFaces = 1322,
        kIdcAutoSlope = 2520,
        kIdcSlope = 2517,
        kIdcSubstance = 2523,
        kIdcEnvironment = 2524,
        kIdcWalkable = 2519,
        kIdcPathfinding = 1572,
        kIdcFlag6 = 1571,
        kIdcFf1 = 2515,
        kIdcFf2 = 2516,
        kIdcSh2 = 1178,
        kIdcN1 = 2250,
    };

    CDlgW8ModifyLocationPhysFace(wxWindow* parent);
    // The records edited; the dialog writes into them on OK only.
    void SetFaces(std::vector<W8OctPhysFace>& faces) { m_faces = &faces; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    std::vector<W8OctPhysFace>* m_faces = nullptr;
    wxChoice* m_substance = nullptr;
    wxChoice* m_environment = nullptr;
    // The substance value of each entry of its combo (sorted by name; 18 is "<distinct>").
    std::vector<int> m_substanceValues;
};

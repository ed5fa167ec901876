#pragma once
// "Specify Face Count Reduction Parameters": the desired face count, the allowed error and the three
// options of the face-count reducer. The caller gives its parameters with SetParams and takes them back
// from Params after OK; a desired count that is negative or not below the current count is refused.

#include "platform/windows/Dialog.h"
#include "w8/geometry/MeshFaceReducer.h"

class CDlgW8ParamsFaceCountReduction : public CDialog {
public:
    enum {
        kIdd = 339,
        kIdcRange = 2097,
        kIdcDesired = 2798,
        kIdcKeepGeometry = 2801,
        kIdcErrorLabel = 2802,
        kIdcError = 2803,
        kIdcTwoSided = 2804,
        kIdcUniform = 2993,
        kIdcIndividual = 2994,
    };

    explicit CDlgW8ParamsFaceCountReduction(wxWindow* parent = nullptr);

    // Copies the six values and proposes one face less than the current count.
    void SetParams(const FaceReductionParams& params);
    const FaceReductionParams& Params() const { return m_params; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void UpdateErrorEdit();

    FaceReductionParams m_params;
};

/*
 * Keeps the dialog's working copy apart from the settings in effect. Open fills the copy and a
 * snapshot, Save tries the copy out on the live record and rolls back if the device test fails,
 * and Cancel writes the snapshot back. Open must therefore come before either of the others.
 */
#include "render/W83DSettingsForm.h"

#include "render/W83DSettings.h"

#include <iterator>

// A depthIndex is a position in this list. A format added here must also be in kW83DDepthFormats,
// or FromBytes replaces it with the default on the next load.
const std::vector<W83DDepthFormatEntry>& GetW83DDepthFormats() {
    // Only depth-stencil formats: a device asked for a vertex or index format can never be made.
    static const std::vector<W83DDepthFormatEntry> formats{{70, 12412}, {71, 12413}, {73, 12414},
                                                           {75, 12415}, {77, 12416}, {79, 12417},
                                                           {82, 12418}, {83, 12419}, {80, 12420}};

    return formats;
}

int W83DSettingsForm::VertexProcessingOfChoice(int choice) {
    // Choices 0, 1 and 2 give 64, 128 and 32; -1 or 3 gives 16.
    return choice >= 0 && choice < int(std::size(kVertexProcessingChoices))
               ? kVertexProcessingChoices[std::size_t(choice)]
               : kNoVertexProcessingChoice;
}

int W83DSettingsForm::ChoiceOfVertexProcessing(int value) {
    for (std::size_t i = 0; i < std::size(kVertexProcessingChoices); ++i)
        if (kVertexProcessingChoices[i] == value)
            return int(i);
    return -1;
}

// The user count is called without a check, so it must not be empty; an empty device test makes
// Save skip the test.
W83DSettingsForm::W83DSettingsForm(std::function<int()> users, std::function<bool()> deviceTest)
    : m_users(std::move(users)), m_deviceTest(std::move(deviceTest)) {}

void W83DSettingsForm::Open() {
    const W83DSettings& s = GetW83DSettings();
    m_opened[0] = s.vertexProcessing;
    m_opened[1] = s.depthFormat;
    m_opened[2] = s.renderSystem;
    m_openedColour[0] = s.red;
    m_openedColour[1] = s.green;
    m_openedColour[2] = s.blue;
    m_openedColour[3] = s.alpha;
    renderSystem = s.renderSystem == 1 ? 1 : 0;
    // The trip through the radio index turns a value that no radio has into 16.
    vertexProcessing = VertexProcessingOfChoice(ChoiceOfVertexProcessing(s.vertexProcessing));
    // Stays -1 for a format FromBytes accepts but the list lacks, such as 100; Save then keeps
    // that format.
    depthIndex = -1;
    const auto& formats = GetW83DDepthFormats();
    for (std::size_t i = 0; i < formats.size(); ++i)
        if (formats[i].format == s.depthFormat)
            depthIndex = int(i);
    red = s.red;
    green = s.green;
    blue = s.blue;
}

W83DSettingsForm::SaveResult W83DSettingsForm::Save() {
    if (InUse())
        return kRefused;
    W83DSettings& s = GetW83DSettings();
    // A copy of the whole record, so a failed test also restores fields the form does not edit.
    const W83DSettings before = s;
    // No vertex processing radio checked stores its own value; a format list without a choice keeps the
    // stored format.
    s.vertexProcessing = VertexProcessingOfChoice(ChoiceOfVertexProcessing(vertexProcessing));
    const auto& formats = GetW83DDepthFormats();
    if (depthIndex >= 0 && depthIndex < int(formats.size()))
        s.depthFormat = formats[std::size_t(depthIndex)].format;
    s.renderSystem = renderSystem;
    s.red = red;
    s.green = green;
    s.blue = blue;
    // The form has no alpha of its own, so the snapshot's is kept. Without Open it would be 0,
    // which makes the next load discard the chosen colour.
    s.alpha = m_openedColour[3];
    // The device test reads the settings in effect; they are stored only when it passed.
    if (m_deviceTest && !m_deviceTest()) {
        s = before;
        return kFailed;
    }
    SaveW83DSettings();
    return kSaved;
}

void W83DSettingsForm::Cancel() {
    // This saves at once, so it also undoes a Save that succeeded since Open.
    SetW83DSettings(m_opened[0], m_opened[1], m_opened[2], m_openedColour[0], m_openedColour[1],
                    m_openedColour[2], m_openedColour[3]);
}

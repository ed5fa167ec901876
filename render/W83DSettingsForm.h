#pragma once
// The rules of the 3D settings dialog without its window: the depth-stencil formats it offers, the
// working copy the controls show, and what Save and Cancel do. Settings change only while no 3D device
// exists, and new values are kept only when a device can be made with them.

#include <cstdint>
#include <functional>
#include <vector>

struct W83DDepthFormatEntry {
    std::int32_t format;
    unsigned textId; // string-table id of the list entry
};
// The depth-stencil formats offered, in list order.
const std::vector<W83DDepthFormatEntry>& GetW83DDepthFormats();

class W83DSettingsForm {
public:
    enum SaveResult { kRefused, kFailed, kSaved };
    // users: the number of 3D devices in use; deviceTest: makes and gives back one device with the
    // settings now in effect, true when that worked.
    W83DSettingsForm(std::function<int()> users, std::function<bool()> deviceTest);

    // Takes the stored settings as the working copy.
    void Open();
    bool InUse() const { return m_users() > 0; }
    // Stores the working copy when no device is in use and a device can be made with it; otherwise the
    // stored settings stay as they were.
    SaveResult Save();
    // Puts back the settings the dialog opened with.
    void Cancel();

    int renderSystem = 0;
    // The vertex processing of each radio button (hardware, mixed, software), and what is stored when none
    // is checked.
    static constexpr int kVertexProcessingChoices[3] = {64, 128, 32};
    static constexpr int kNoVertexProcessingChoice = 16;
    // The value of the checked radio (0 to 2); any other number means none is checked.
    static int VertexProcessingOfChoice(int choice);
    // The radio a value checks, -1 for none.
    static int ChoiceOfVertexProcessing(int value);

    int vertexProcessing = kNoVertexProcessingChoice;
    int depthIndex = -1; // into GetW83DDepthFormats, -1 when none is chosen
    float red = 0, green = 0, blue = 0;

private:
    std::function<int()> m_users;
    std::function<bool()> m_deviceTest;
    std::int32_t m_opened[3] = {};
    float m_openedColour[4] = {};
};

#pragma once
// "Modify Location's Cube": edits a copy of one cube record (name, type, flag, position, dimensions and
// the message or quote number). OK checks the name and writes the dimensions into the copy.

#include "platform/windows/Dialog.h"

#include <cstdint>
#include <memory>
#include <vector>

class CExtListCtrl;
class CImageList;
class CW8LevelSTS;

class CDlgW8ModifyLocationCube : public CDialog {
public:
    enum : int {
        kIdd = 296,
        kIdcName = 1322,
        kIdcNameButton = 1449,
        kIdcType = 2347,
        kIdcFlag = 2428,
        kIdcX = 1148,
        kIdcY = 1149,
        kIdcZ = 1150,
        kIdcWidth = 2303,
        kIdcDepth = 1173,
        kIdcHeight = 1174,
        kIdcMessageLabel = 2430,
        kIdcMessage = 2421,
        kIdcMessageButton = 2422,
        kIdcExamplesLabel = 2431,
        kIdcExamples = 2427,
    };

    CDlgW8ModifyLocationCube(wxWindow* parent, std::vector<std::uint8_t>& record, std::int32_t index,
                             const CW8LevelSTS& sts, bool viewOnly = false);
    ~CDlgW8ModifyLocationCube() override;
    // The location's level: its messages are offered for message cubes (-1: none).
    void SetLevel(int level) { m_level = level; }
    CExtListCtrl* GetExamples() const { return m_examples; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    void OnType();
    void ShowMessage();

    std::vector<std::uint8_t>& m_record;
    std::int32_t m_index;
    const CW8LevelSTS& m_sts;
    bool m_viewOnly;
    int m_level = -1;
    CExtListCtrl* m_examples = nullptr;
    std::unique_ptr<CImageList> m_images;
    bool m_initialised = false;
};

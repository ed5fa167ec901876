#pragma once
// The image-file editor: the frames of one W6/W7 picture, font, portrait, screen or wall-set file in a
// list, the current one in the pixel editor with the palette picker beside it. The rules (frames, saving,
// moving, inserting, deleting, resizing, the question before unsaved changes are left) are
// PicFileEditModel's; this dialog maps its controls onto them. Always modal; the file is changed in place.

#include "media/Palette.h"
#include "ui/windows/DlgResizing.h"
#include "w7/media/PicFileEditModel.h"

#include <string>
#include <vector>

class CPicEditor;
class CPalettePicker;
class CImageHolder;
class CPicFrameList;
class wxSpinEvent;

class CDlgW7EditPicFile : public CDlgResizing {
public:
    enum {
        kIdd = 204,
        kIdcEditor = 1719,
        kIdcPalette = 1720,
        kIdcLeftSwatch = 1746,
        kIdcRightSwatch = 1747,
        kIdcColours = 1154,
        kIdcPencil = 1755,
        kIdcFill = 1756,
        kIdcReplace = 1757,
        kIdcCopy = 1758,
        kIdcPaste = 1759,
        kIdcFrames = 1748,
        kIdcInsert = 1749,
        kIdcDelete = 1750,
        kIdcMoveUp = 1752,
        kIdcMoveDown = 1751,
        kIdcWidth = 1150,
        kIdcWidthSpin = 1745,
        kIdcHeight = 1151,
        kIdcHeightSpin = 1753,
        kIdcScale = 1147,
        kIdcScaleSpin = 1744,
        kIdcX = 1148,
        kIdcY = 1149,
        kIdcFrame = 1153,
        kIdcSymbolLabel = 1787,
        kIdcSymbolWidth = 1152,
        kIdcSymbolSpin = 1754,
        kIdcHint = 1517,
        kIdcUndo = 1222,
        kIdcRedo = 1223,
    };

    explicit CDlgW7EditPicFile(wxWindow* parent);

    // The layout kind, the frame to start on and the file (relative to the game folder).
    void SetImageFile(int kind, int frame, const std::wstring& name);
    void SetScale(int scale) { m_scale = scale; }
    // Two fixed colours instead of the palette picker (the fonts).
    void SetFixedColors(int right, int left);
    // Reads the file from the open game; false with a message naming it when it cannot be read.
    bool LoadFile(std::wstring* error);
    bool FileChanged() const { return m_model.FileChanged(); }

    const PicFileEditModel& Model() const { return m_model; }
    CPicEditor* GetEditor() const { return m_editor; }
    CPalettePicker* GetPalettePicker() const { return m_picker; }
    int GetScale() const { return m_scale; }
    int GetLeftColor() const { return m_left; }
    int GetRightColor() const { return m_right; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;
    std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    void SetColor(int index, int button);
    void FrameSelectionChanged();
    void ShowCurrentFrame();
    void UpdateButtons();
    void UpdateMoveButtons();
    bool AskSaveFrame();
    // Shows a failed change of the file; true when it succeeded.
    bool Report(const PicFileOutcome& outcome);
    void Save();
    void MoveFrame(bool up);
    void InsertFrame();
    void DeleteFrame();
    void RefillFrameList();
    void OnSpin(wxSpinEvent& event);
    void ChangeScale(int delta);
    void UpdateSpins();
    void ChooseTool(int id);
    bool OnShortcut(int keyCode, bool control, bool alt, bool shift);

    PicFileEditModel m_model;
    Palette m_pal;
    PicFileLayout m_layout = PicFileLayout::Picture;
    int m_startFrame = 0;
    std::wstring m_name;
    static constexpr int kMaxScale = 40;
    int m_scale = 2;
    bool m_fixedColors = false;
    int m_fixedLeft = 1, m_fixedRight = 0;
    int m_left = 1, m_right = 0;
    CPicEditor* m_editor = nullptr;
    CPalettePicker* m_picker = nullptr;
    CImageHolder* m_leftSwatch = nullptr;
    CImageHolder* m_rightSwatch = nullptr;
    CPicFrameList* m_frames = nullptr;
    std::vector<wxWindow*> m_sizeLabels;
};

// Runs the editor on a file of the open game and returns whether the file was changed; a file that cannot
// be read is reported and nothing opens. fixedColors: the left and right colours of a font, or none.
bool RunImageFileEditor(wxWindow* parent, int kind, int frame, const std::wstring& name, int scale,
                        bool fixedColors, int fixedLeft = 84, int fixedRight = 0);

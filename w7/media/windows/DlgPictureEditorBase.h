#pragma once
// What the W6 and W7 picture editors share: the picture chooser, the frames of the picture's file with
// their Next and Previous buttons, the frame placements and slides lists, the unknown byte rows, and the
// commands on the picture file (save the frames as bitmaps, edit them, create a new picture, recreate
// one from another). The rules live in CPictureEditController; the two editors add the fields of their
// game's record layout.

#include "app/EntityKinds.h"
#include "browsers/EntityPickerRows.h"
#include "ui/windows/DlgSimpleEditor.h"
#include "w7/media/PictureEditController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CExtListCtrl;
class CGameData;
class CImageViewer;
class wxBoxSizer;
class wxDataViewEvent;
class wxMouseEvent;
class wxStaticText;

class CDlgPictureEditorBase : public CDlgSimpleEditor {
public:
    enum {
        kIdcFrames = 1147,
        kIdcRecordId = 1159,
        kIdcPreview = 1104,
        kIdcPreviousFrame = 1105,
        kIdcNextFrame = 1107,
        kIdcCreateNew = 1184,
        kIdcSaveFrames = 1222,
        kIdcRecreate = 1233,
        kIdcPicture = 1241,
        kIdcEditFrames = 1747,
        kIdcDiscard = 2885,
        kIdcApply = 2886,
        kIdcFramePlacements = 2949,
        kIdcSlides = 2950,
        kIdcNoFile = 2951,
        kIdcX = 2952,
        kIdcXMirrored = 2953,
        kIdcY = 2954,
        kIdcFirstUnknownByte = 2972, // 2972 to 2987 (W7), to 2991 (W6)
    };

    // The user's choices that come from other dialogs; each defaults to the program's own.
    struct Pickers {
        std::function<bool(wxWindow* parent, int& picture)> picture;
        std::function<bool(wxWindow* parent, int& value, int minimum, int maximum)> number;
        // First and count, shown one-based, within minimum..maximum.
        std::function<bool(wxWindow* parent, int& first, int& count, int minimum, int maximum)> range;
        std::function<bool(wxWindow* parent, PictureSlide& slide, int frameCount)> slide;
        // A ".bmp" path to save frames to; empty when cancelled.
        std::function<std::wstring(wxWindow* parent)> bitmapPath;
        // The image-file editor on a picture file at a frame; true when it changed the file.
        std::function<bool(wxWindow* parent, const std::wstring& file, int frame)> editFrames;
    };

    CDlgPictureEditorBase(unsigned templateId, const std::wstring& dialogName, wxWindow* parent);
    ~CDlgPictureEditorBase() override;

    // The store; the application's when not set. Set before the window is made.
    void SetSource(CGameData* data) { m_pData = data; }
    void SetPickers(Pickers pickers);

    int GetEntityKind() const override { return kEntityPicture; }
    bool SaveRecord() override;
    void LoadRecord(bool reload) override;

    const CPictureEditController* Controller() const { return m_pEdit.get(); }
    CImageViewer* GetPreview() const { return m_pPreview; }
    // A double click on a row of one of the lists.
    virtual void ActivateRow(int listId, int row);
    // The mouse wheel over the window: towards the user (negative rotation) shows the next frame.
    void TurnWheel(int rotation);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    bool PickSourceRecord(int& source, bool forNew) override;
    int CreateRecordFrom(int source) override;
    bool RecreateRecordFrom(int source) override;
    void OnRecordCreated(int record) override;
    void OnDestroy() override;

    // The layout's own controls, placed beside the lists; and filled from the working copy.
    virtual wxSizer* CreateRecordControls() = 0;
    virtual void ShowRecordControls() = 0;
    // A command of the layout's own controls while the record is shown; true when handled.
    virtual bool OnRecordCommand(int id, int code) = 0;
    // The unknown byte rows: 4 of the W7 record, 5 of the W6 one.
    virtual int UnknownByteRows() const = 0;
    // Playback state changed (W7).
    virtual void OnFramesReloaded() {}

    bool Editable() const { return m_pEdit && m_pEdit->IsUsable(); }
    CPictureEditController& Edit() { return *m_pEdit; }
    const Pickers& GetPickers() const { return m_pickers; }
    // After an edit of the working copy: the Apply button follows the modified flag.
    void Touch();
    // Shows the current frame or, without frames, the note that the file is missing.
    void ShowFrame();
    // A number within minimum..maximum through the number picker; false when cancelled.
    bool AskNumber(int& value, int minimum, int maximum);
    // An edit showing a byte of the working copy (0 as an empty field when blankZero).
    void ShowByte(int id, const W7Field& field, int element, bool blankZero);
    // A report list with the '#'-separated columns and rows numbered from 1, as high as given.
    static CExtListCtrl* MakeList(wxWindow* parent, int id, const std::wstring& columns, int rows,
                                  int height);

    CGameData* m_pData = nullptr;
    bool m_bShowingRecord = false;

private:
    void ShowLists();
    void ShowFramePlacement(int frame);
    void ShowSlide(int slide);
    void EditFramePlacement(FrameCoordinate coordinate);
    void EditSlide(int slide);
    void SaveFramesToBitmaps();
    void EditFrames();
    void SwitchTo(int picture);
    void OnListActivated(wxDataViewEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void ReportFileCopy(PictureFileCopy result, const std::wstring& error);

    std::unique_ptr<CPictureEditController> m_pEdit;
    Pickers m_pickers;
    CImageViewer* m_pPreview = nullptr;
    wxStaticText* m_pNoFile = nullptr;
    CExtListCtrl* m_pFramePlacements = nullptr;
    CExtListCtrl* m_pSlides = nullptr;
};

#pragma once
// A dialog that ends as soon as any of its buttons is pressed and returns that button's id; the caller
// builds the buttons.

#include "platform/windows/Dialog.h"

#include <functional>

class CDlgChoice : public CDialog {
public:
    using Builder = std::function<void(CDlgChoice& dialog)>;

    CDlgChoice(wxWindow* parent, unsigned templateId, Builder build);

protected:
    void CreateControls() override;
    bool OnCommand(int id, int code) override;

private:
    Builder m_build;
};

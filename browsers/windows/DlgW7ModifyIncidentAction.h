#pragma once
// Edits one reaction of a W6/W7 incident: what the party does (give, use, show an item, ...), the item
// it concerns and the script slot the reaction calls. Works on a copy of the six reaction bytes, which
// GetAction() hands back after OK.

#include "ui/windows/DlgRecordPart.h"

#include <array>
#include <cstdint>
#include <functional>

class CDlgW7ModifyIncidentAction : public CDlgRecordPart {
public:
    enum {
        kIdd = 202,
        kIdcItemName = 1558,
        kIdcPickItem = 1559,
        kIdcItemLabel = 1560,
        kIdcAction = 1562,
        kIdcOpenItem = 1563,
        kIdcSlot = 1687,
        kIdcSlotSpin = 1688,
    };
    static constexpr int kReactionSize = W7IncidentAction::kSize[int(W7Layout::W7)];
    // An incident has twenty script slots.
    static constexpr int kMaxSlot = 19;

    // Picks an item starting from the current one; false when the user cancelled.
    using ItemPicker = std::function<bool(wxWindow* parent, int& item)>;
    // Opens the item's editor over the dialog.
    using ItemOpener = std::function<void(wxWindow* parent, int item)>;

    explicit CDlgW7ModifyIncidentAction(wxWindow* parent = nullptr);

    // Copies the reaction; after OK the caller copies GetAction() back.
    void SetAction(const std::uint8_t* reaction);
    const std::array<std::uint8_t, kReactionSize>& GetAction() const { return m_action; }
    void SetItemTools(ItemPicker picker, ItemOpener opener) {
        m_pickItem = std::move(picker);
        m_openItem = std::move(opener);
    }

    // Steps the slot as its spin button does (delta +1 or -1).
    void Spin(int delta);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    bool StorePart() override;

private:
    int ItemIndex() const { return Part(W7Layout::W7).Get(W7IncidentAction::kItem); }
    void SetItemIndex(int item) { Part(W7Layout::W7).Set(W7IncidentAction::kItem, item); }
    int ActionType() const { return Part(W7Layout::W7).Get(W7IncidentAction::kType); }
    void OnActionChanged();
    void ShowItemName();

    std::array<std::uint8_t, kReactionSize> m_action{};
    ItemPicker m_pickItem;
    ItemOpener m_openItem;
    bool m_bFilling = false;
};

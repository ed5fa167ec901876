#include "w8/npc/NpcScriptIcons.h"

#include "w8/npc/NpcScriptPageController.h"

namespace {

constexpr int kS = kNpcScriptIconSize;
constexpr vl::Rgb kInk{40, 40, 48};

void Outline(vl::PixelBuffer& p, int x0, int x, int y, int w, int h, vl::Rgb fill) {
    p.FillRect(x0 + x, y, w, h, kInk);
    p.FillRect(x0 + x + 1, y + 1, w - 2, h - 2, fill);
}

void Note(vl::PixelBuffer& p, int x0, int size, vl::Rgb colour) {
    p.FillRect(x0 + 9, 2, 2, 10, colour);
    p.FillRect(x0 + 9, 2, 5, 2, colour);
    p.FillRect(x0 + 5, 16 - size - 2, size, size, colour);
}

// The colour of a command's tile tells which dialog edits it; the dots below tell the code apart.
vl::Rgb CommandColour(int code) {
    switch (GetNpcScriptCommandDialog(code)) {
    case NpcCommandDialog::Jump:
        return {80, 140, 230};
    case NpcCommandDialog::PhraseList:
        return {90, 190, 110};
    case NpcCommandDialog::Simple:
        return {235, 170, 60};
    case NpcCommandDialog::None:
        return {200, 90, 90};
    default:
        return {160, 160, 160};
    }
}

} // namespace

vl::PixelBuffer DrawNpcScriptIconStrip() {
    vl::PixelBuffer strip(kS * kNpcScriptIconCount, kS, kNpcScriptIconMask);
    auto at = [](int image) { return image * kS; };
    // Script: a page with lines.
    Outline(strip, at(kNodeScript), 2, 1, 12, 14, {250, 250, 240});
    for (int y = 4; y < 13; y += 3)
        strip.FillRect(at(kNodeScript) + 4, y, 8, 1, kInk);
    // Block: a folder.
    Outline(strip, at(kNodeBlock), 1, 3, 6, 3, {240, 200, 90});
    Outline(strip, at(kNodeBlock), 1, 5, 14, 9, {240, 200, 90});
    // Quote: a speech bubble.
    Outline(strip, at(kNodePhrase), 1, 2, 14, 9, {255, 255, 255});
    strip.FillRect(at(kNodePhrase) + 4, 11, 2, 3, kInk);
    // List entry: a dot.
    strip.FillRect(at(kNodeEntry) + 6, 6, 4, 4, kInk);
    Note(strip, at(kNodeSoundsRoot), 5, {60, 60, 160});
    Note(strip, at(kNodeSound), 4, {90, 90, 200});
    for (int code = 1; code <= 40; ++code) {
        int x0 = at(kNodeCommandBase + code);
        Outline(strip, x0, 1, 1, 14, 14, CommandColour(code));
        // The code in binary as dots, lowest bit at the left.
        for (int bit = 0; bit < 6; ++bit)
            if (code & (1 << bit))
                strip.FillRect(x0 + 2 + bit * 2, 11, 1, 2, kInk);
    }
    return strip;
}

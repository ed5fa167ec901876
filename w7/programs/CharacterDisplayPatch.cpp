#include "w7/programs/CharacterDisplayPatch.h"

#include "w7/programs/ConditionGlyphs.h"
#include "w7/programs/PatchBodySupport.h"
#include "w7/programs/W6W7PatcherBaseDos.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kCharacterDisplayPatch = 25;
enum W6Step { kW6Percent, kW6Portrait, kW6IconTable, kW6FirstOverlay, kW6Steps = kW6FirstOverlay + 7 };
enum W7Step { kW7Percent, kW7ViewPriorities, kW7LevelUpPriorities, kW7ConditionTables, kW7Steps };

// The font glyphs: W6 is already patched when the first glyph place holds anything.
constexpr int kW6FontPatchedCheck = 3680;
constexpr int kW6FontPatchedCheckSize = 31;
// W7: a font with a thirteenth glyph is patched; glyph 7 is replaced and one glyph appended.
constexpr int kW7PatchedGlyphCount = 12;
constexpr int kW7ReplacedGlyph = 7;
constexpr std::size_t kVgaCount = 5, kVgaGlyphSize = 10, kVgaLength = 12, kVgaGlyphStart = 272;
// The width table in the header has room for 128 glyphs; the length field is 16 bits.
constexpr int kVgaMaxGlyphs = 128;

int WordAt(const PatchBytes& file, std::size_t at) {
    return file[at] | (file[at + 1] << 8);
}

void PutWordAt(PatchBytes& file, std::size_t at, int value) {
    file[at] = std::uint8_t(value);
    file[at + 1] = std::uint8_t(value >> 8);
}

int RunPercentFix(CW6W7PatcherBaseDos& patcher, const PatchStepData& pattern, const wchar_t* file,
                  int flags) {
    return patcher.ApplyPercentDivisionFix(file, pattern.search, pattern.mask, flags);
}

// A table step written by its codes (the tables' bytes are all compared and all written).
int RunTableStep(CW6W7PatcherBaseDos& patcher, const PatchStepData& step, int flags) {
    PatchDescriptor table;
    table.Init(step.mask, step.search, step.codes, step.replacement, step.length,
               patcher.ResolveStepFile(step));
    return patcher.ApplyPatchDescriptors(&table, 1, flags);
}

// Loads a font file as the working buffer; its load status.
int LoadFont(CW6W7PatcherBaseDos& patcher, const wchar_t* file) {
    patcher.CurrentDescriptor().fileName = file;
    return patcher.LoadPatchTarget(file);
}

int RunW6Font(CW6W7PatcherBaseDos& patcher, int flags) {
    int status = LoadFont(patcher, L"wfont1.ega");
    if (IsPatchFailure(status))
        return patcher.MergeFileStatus(status, flags);
    PatchBytes& font = patcher.WorkingBuffer();
    if (font.size() < std::size_t(kW6IconFontMinimumSize))
        return patcher.MergeFileStatus(kPatchPatchError, flags);
    const auto checked = font.begin() + kW6FontPatchedCheck;
    if (std::any_of(checked, checked + kW6FontPatchedCheckSize, [](std::uint8_t b) { return b != 0; }))
        return patcher.MergeFileStatus(kPatchAlreadyApplied, flags);
    if (flags & kPatchFlagQuery)
        return patcher.MergeFileStatus(kPatchCanApply, flags);
    for (int i = 0; i < kEgaPatchGlyphCount; ++i)
        std::memcpy(font.data() + kEgaPatchGlyphOffsets[i], GetEgaPatchGlyph(i), kConditionGlyphSize);
    return patcher.MergeFileStatus(kPatchApplied, flags);
}

// Replaces glyph n of a loaded W7 VGA font, or appends the glyph when n is not below the count (the count
// and the length field grow by one glyph, bytes behind the glyphs stay behind them). False, with the font
// unchanged, when the glyph does not lie in the file or the font cannot take one more glyph.
bool SetFontGlyph(PatchBytes& font, const std::uint8_t* glyph, int n) {
    const int count = font[kVgaCount], size = WordAt(font, kVgaGlyphSize);
    const std::size_t end = kVgaGlyphStart + std::size_t(count) * std::size_t(size);
    if (end > font.size())
        return false;
    if (n >= 0 && n < count) {
        std::memcpy(font.data() + kVgaGlyphStart + std::size_t(n * size), glyph, std::size_t(size));
        return true;
    }
    const int length = WordAt(font, kVgaLength) + size;
    if (count + 1 > kVgaMaxGlyphs || length > 0xFFFF)
        return false;
    font.insert(font.begin() + std::ptrdiff_t(end), glyph, glyph + size);
    font[kVgaCount] = std::uint8_t(count + 1);
    PutWordAt(font, kVgaLength, length);
    return true;
}

int RunW7Font(CW6W7PatcherBaseDos& patcher, int flags) {
    const wchar_t* file = L"vcfont2.vga";
    int status = LoadFont(patcher, file);
    if (IsPatchFailure(status))
        return patcher.MergeFileStatus(status, flags);
    PatchBytes& font = patcher.WorkingBuffer();
    if (font.size() < kVgaGlyphStart)
        return patcher.MergeFileStatus(kPatchPatchError, flags);
    const int count = font[kVgaCount];
    if (count > kW7PatchedGlyphCount)
        return patcher.MergeFileStatus(kPatchAlreadyApplied, flags);
    // Our icons are whole glyphs of the game's size; the glyph they replace must be in the font.
    if (WordAt(font, kVgaGlyphSize) != kVgaConditionGlyphSize || count <= kW7ReplacedGlyph ||
        kVgaGlyphStart + std::size_t(count * kVgaConditionGlyphSize) > font.size() ||
        WordAt(font, kVgaLength) + kVgaConditionGlyphSize > 0xFFFF)
        return patcher.MergeFileStatus(kPatchPatchError, flags);
    if (flags & kPatchFlagQuery)
        return patcher.MergeFileStatus(kPatchCanApply, flags);
    PatchBytes patched = font;
    if (!SetFontGlyph(patched, GetReplacedConditionGlyph(), kW7ReplacedGlyph) ||
        !SetFontGlyph(patched, GetAddedConditionGlyph(0), -1))
        return patcher.MergeFileStatus(kPatchPatchError, flags);
    font.swap(patched);
    return patcher.MergeFileStatus(kPatchApplied, flags);
}

int ApplyW6(CW6W7PatcherBaseDos& patcher, const std::vector<const PatchStepData*>& steps, int flags) {
    int status = RunPercentFix(patcher, *steps[kW6Percent], L"\\wpcvw.ovr", flags);
    if (!IsPatchFailure(status))
        status = RunPercentFix(patcher, *steps[kW6Percent], L"\\wpcvw.ovr", flags);
    if (IsPatchFailure(status))
        return status;
    // The portrait's condition routine: seven condition bytes in a fixed order, each with its own icon.
    status = RunCodeStep(patcher, *steps[kW6Portrait], kPortraitConditionsSearchSize,
                         kPortraitConditionsTemplateSize, flags, nullptr, [](CodeStep& s, CodeReader& code) {
                             const std::ptrdiff_t f = code.Offset(s.found);
                             const int b = code.Byte(f + 30);
                             const std::ptrdiff_t draw = code.NearTarget(f + 32);
                             PatchBytes& t = s.templ;
                             SetTemplateByte(t, 5, code.Byte(f + 5));
                             SetTemplateWord(t, 48, code.Word(f + 10) - 9);
                             SetTemplateWord(t, 62, code.Word(f + 20) - 18);
                             SetTemplateByte(t, 76, b);
                             SetTemplateByte(t, 87, b);
                             SetTemplateWord(t, 78, int(draw - (f + 80)));
                             // The region ends behind three short jumps of the game's code.
                             std::ptrdiff_t end = code.ShortTarget(f + 14);
                             end = code.ShortTarget(end + 14);
                             end = code.ShortTarget(end + 28);
                             return WriteCodeInRegion(code, f, end, t);
                         });
    if (IsPatchFailure(status))
        return status;
    status = RunTableStep(patcher, *steps[kW6IconTable], flags);
    // The icon code of each overlay that draws conditions.
    for (int i = kW6FirstOverlay; i < kW6Steps && !IsPatchFailure(status); ++i)
        status =
            RunCodeStep(patcher, *steps[std::size_t(i)], kOverlayConditionsSearchSize,
                        kOverlayConditionsTemplateSize, flags, nullptr, [](CodeStep& s, CodeReader& code) {
                            const std::ptrdiff_t f = code.Offset(s.found);
                            const int b = code.Byte(f + 15), w = code.Word(f + 42);
                            const std::ptrdiff_t draw = code.NearTarget(f + 17);
                            PatchBytes& t = s.templ;
                            SetTemplateByte(t, 5, code.Byte(f + 6));
                            SetTemplateByte(t, 11, b);
                            SetTemplateByte(t, 110, b);
                            SetTemplateWord(t, 13, int(draw - (f + 15)));
                            SetTemplateByte(t, 23, code.Byte(f + 35));
                            for (int at : {32, 41, 49, 58, 66, 75, 83})
                                SetTemplateWord(t, at, w);
                            SetTemplateWord(t, 95, code.Word(f + 55));
                            SetTemplateWord(t, 112, int(draw - (f + 114)));
                            if (!code.Need(f, kOverlayConditionsTemplateSize) || !code.Ok())
                                return int(kPatchPatchError);
                            std::memcpy(s.found, t.data(), t.size());
                            return int(kPatchApplied);
                        });
    return IsPatchFailure(status) ? status : RunW6Font(patcher, flags);
}

// The priorities of the view or of level-up, packed into a byte array; the loop that reads them takes
// eight entries and jumps back to the new loop start.
int RunPriorities(CW6W7PatcherBaseDos& patcher, const PatchStepData& step, int flags) {
    return RunCodeStep(patcher, step, kConditionPrioritiesSize, kConditionPrioritiesSize, flags, nullptr,
                       [](CodeStep& s, CodeReader& code) {
                           const std::ptrdiff_t f = code.Offset(s.found);
                           const int a = code.Byte(f + 2), b = code.Byte(f + 42);
                           const std::ptrdiff_t g = code.ShortTarget(f + 65);
                           PatchBytes& t = s.templ;
                           SetTemplateByte(t, 2, a);
                           SetTemplateByte(t, 40, a);
                           for (int at : {7, 12, 17})
                               SetTemplateByte(t, at, code.Byte(f + at));
                           SetTemplateByte(t, 22, code.Byte(f + 37));
                           SetTemplateByte(t, 27, b);
                           SetTemplateByte(t, 32, b);
                           if (!code.Need(g + 7, 2) || !code.Need(g + 12, 2) || !code.Ok())
                               return int(kPatchPatchError);
                           PatchBytes words(4);
                           SetTemplateWord(words, 0, 8);
                           SetTemplateWord(words, 2, int((f + 30) - (g + 14)));
                           const int status = WriteCodeInRegion(code, f, f + kConditionPrioritiesRegion, t);
                           if (status == kPatchApplied) {
                               std::memcpy(code.At(g + 7), words.data(), 2);
                               std::memcpy(code.At(g + 12), words.data() + 2, 2);
                           }
                           return status;
                       });
}

int ApplyW7(CW6W7PatcherBaseDos& patcher, const std::vector<const PatchStepData*>& steps, int flags) {
    int status = RunPercentFix(patcher, *steps[kW7Percent], L"\\vpcvw.ovr", flags);
    if (!IsPatchFailure(status))
        status = RunPriorities(patcher, *steps[kW7ViewPriorities], flags);
    if (!IsPatchFailure(status))
        status = RunPercentFix(patcher, *steps[kW7Percent], L"\\vpclv.ovr", flags);
    if (!IsPatchFailure(status))
        status = RunPriorities(patcher, *steps[kW7LevelUpPriorities], flags);
    if (!IsPatchFailure(status))
        status = RunTableStep(patcher, *steps[kW7ConditionTables], flags);
    return IsPatchFailure(status) ? status : RunW7Font(patcher, flags);
}

} // namespace

int ApplyCharacterDisplayPatch(CW6W7PatcherBaseDos& patcher, int flags) {
    // The patch cannot be taken back: its tables are never reversed alone while its code steps apply.
    flags &= ~kPatchFlagRevert;
    const bool w6 = patcher.Game().IsW6();
    const std::vector<const PatchStepData*> steps =
        BodyStepsWith(patcher, kCharacterDisplayPatch, w6 ? std::size_t(kW6Steps) : std::size_t(kW7Steps));
    const int tableSize = w6 ? kW6ConditionIconTableSize : kW7ConditionTablesSize;
    const std::size_t table = w6 ? std::size_t(kW6IconTable) : std::size_t(kW7ConditionTables);
    if (steps.empty() || steps[0]->length != kPercentDivisionPatternSize || !steps[0]->mask ||
        steps[table]->length != tableSize || !steps[table]->replacement || !steps[table]->codes)
        return kPatchUnsupported;
    return w6 ? ApplyW6(patcher, steps, flags) : ApplyW7(patcher, steps, flags);
}

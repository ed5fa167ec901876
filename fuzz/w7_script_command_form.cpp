// Fuzzes the script command dialog's rules over any 4-byte command of either game: taking a command
// apart and packing it again must never crash, must keep the command's type, and must give bytes that
// come back unchanged from a second round (what OK stores is stable). Every type the user can choose, with
// values typed far outside their limits, packs without crashing too.
//
// Input: byte 0 chooses the game (bit 0) and the script count (the rest); bytes 1-4 the command; further
// bytes choose a type and typed values.

#include "w7/editors/ScriptCommandForm.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5)
        return 0;
    const GameKind game = data[0] & 1 ? GameKind::W6 : GameKind::W7Dos;
    CScriptCommandForm form(game, 7, data[0] >> 1);
    const ScriptCommand command = ScriptCommand::FromBytes(data + 1);

    form.Unpack(command);
    const ScriptCommand once = form.Pack();
    if (once.code != command.code)
        std::abort();
    form.Unpack(once);
    const ScriptCommand twice = form.Pack();
    if (twice.value != once.value || twice.arg != once.arg || twice.code != once.code)
        std::abort();

    // A chosen type and typed values: three bytes each (control, value low, value high, signed).
    if (size > 5) {
        form.SetType(data[5] % 64);
        for (std::size_t at = 6; at + 3 <= size; at += 3) {
            const auto control = ScriptControl(data[at] % kScriptControlCount);
            const int typed = std::int16_t(data[at + 1] | data[at + 2] << 8) * 4;
            const int kept = form.Set(control, typed);
            const ScriptLimit limit = form.Limit(control);
            if (kept < limit.low || kept > limit.high)
                std::abort();
            (void)form.Shows(control);
        }
        const ScriptCommand edited = form.Pack();
        form.Unpack(edited);
        const ScriptCommand again = form.Pack();
        if (again.value != edited.value || again.arg != edited.arg || again.code != edited.code)
            std::abort();
    }
    return 0;
}

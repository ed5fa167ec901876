/*
 * Turns a 4-byte script command into one line of text. DescribeScriptCommand switches on the code
 * and fills a resource string with the value and argument, asking the context for the names of
 * items, monsters, maps and texts. The same code can mean different things in W6 and W7, so many
 * cases test the game first. Picture commands go through PictureText and questions through
 * QuestionCommandText, which relies on ParseQuestionText to split the stored strings. Nothing is
 * kept between calls.
 */
#include "w7/maps/ScriptCommandDescriber.h"

#include "app/StringTable.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w7/maps/MapEventDescriber.h"

namespace {

// The item whose display name the W6 vampire bite checks for.
constexpr int kW6BiteProtectionItem = 245;

std::wstring S(unsigned id) {
    return LoadResString(id);
}
std::wstring Part(unsigned id, int n) {
    return LoadResStringPart(id, n);
}

// Position, row and group of a picture word; W6 shows groups reduced by 4.
struct PictureWord {
    int position;
    int row;
    int group;
};
// Unpacks the position from bits 0 to 3, the row from bits 4 to 7 and the group from bit 8 up:
// 0x0512 is position 2, row 1, group 5, or group 1 in W6. The move command keeps only four bits of
// group, so its top four bits do not reach the text.
PictureWord SplitPictureWord(const ScriptCommand& c, bool w6, bool moveCommand) {
    const int value = c.value;
    int group = moveCommand ? (value >> 8) & 0xF : value >> 8;
    return {value & 0xF, (value >> 4) & 0xF, w6 ? group - 4 : group};
}

std::wstring PictureText(const IW7DescriberContext& ctx, const ScriptCommand& c) {
    const bool w6 = ctx.IsW6();
    const PictureWord p = SplitPictureWord(c, w6, c.code == 33);
    const std::wstring position = GetPicturePositionName(ctx, p.position);
    const std::wstring row = GetOrdinalName(p.row);
    switch (c.code) {
    case 4:
        // A zero argument means removal; any other is the picture number to add.
        if (c.arg)
            return w6 ? vl::FormatW(S(kIdsW6AddPicture), int(c.arg), position, p.group)
                      : vl::FormatW(S(kIdsW7AddPicture), int(c.arg), row, position, p.group);
        return w6 ? vl::FormatW(S(kIdsW6RemovePicture), position, p.group)
                  : vl::FormatW(S(kIdsW7RemovePicture), row, position, p.group);
    case 33: {
        // The argument packs the target like the picture word's low byte: 0x21 is row 2, position
        // 1.
        const std::wstring targetPosition = GetPicturePositionName(ctx, c.arg & 0xF);
        if (w6)
            return vl::FormatW(S(kIdsW6MovePicture), position, p.group, targetPosition);
        return vl::FormatW(S(kIdsW7MovePicture), row, position, p.group, GetOrdinalName((c.arg >> 4) & 0xF),
                           targetPosition);
    }
    // The caller sends only W7 commands here with this code, so there is no W6 wording.
    case 36:
        if (c.arg)
            return vl::FormatW(S(kIdsBringPictureIn), int(c.arg), row, position, p.group);
        return vl::FormatW(S(kIdsTakePictureOut), row, position, p.group);
    case 43:
        // Slide shows are stored from 0 and shown from 1.
        return w6 ? vl::FormatW(S(kIdsW6PlaySlideShow), c.arg + 1, position, p.group)
                  : vl::FormatW(S(kIdsW7PlaySlideShow), c.arg + 1, row, position, p.group);
    default:
        return {};
    }
}

std::wstring QuestionCommandText(const IW7DescriberContext& ctx, const ScriptCommand& c,
                                 const std::wstring& name) {
    const QuestionText q = ParseQuestionText(ctx, c.TextCode());
    std::wstring text = vl::FormatW(L"%s '[%i] %s'", name, int(c.TextCode()), q.question);
    // Also the way out for unsuitable strings: the question then holds the message and there are
    // no answers to list.
    if (q.answers.empty())
        return text;
    // One jump phrase for each key. Every answer brings its own leading comma, so two answers a
    // and b make the list \", 'a', 'b'\".
    for (const auto& [key, answers] : q.answers) {
        std::wstring list;
        for (const std::wstring& answer : answers)
            list += L", '" + answer + L"'";
        text += vl::FormatW(S(kIdsAnswerJump), list, int(key));
    }
    text += L", " + S(kIdsUnexpectedAnswers);
    if (!q.response.empty())
        text += vl::FormatW(S(kIdsResponse), q.response);
    // The argument decides what follows an unexpected answer: nonzero lets the script go on, zero
    // repeats the question.
    text += S(c.arg ? kIdsScriptContinues : kIdsQuestionRepeated);
    return text;
}

} // namespace

// Needs four readable bytes. The bytes 2C 01 05 0B give value 300, argument 5 and code 11, which
// is described as 1500 gold given.
ScriptCommand ScriptCommand::FromBytes(const std::uint8_t* bytes) {
    return {std::int16_t(vl::LoadU16(bytes)), bytes[2], bytes[3]};
}

std::wstring GetScriptCommandName(const IW7DescriberContext& context, int code) {
    const bool w6 = context.IsW6();
    if (code < 0 || code >= GetScriptCommandCount(context))
        return {};
    // The names are parts of two resource strings, split at code 20: code 25 is part 5 of the
    // second. The range check above keeps the part number within the game's list.
    if (code < 20)
        return Part(w6 ? kIdsW6NamesLow : kIdsW7NamesLow, code);
    return Part(w6 ? kIdsW6NamesHigh : kIdsW7NamesHigh, code - 20);
}

int GetScriptCommandCount(const IW7DescriberContext& context) {
    return context.IsW6() ? 45 : 50;
}

std::wstring GetOrdinalName(int row) {
    return row >= 0 && row <= 2 ? Part(kIdsOrdinals, row) : std::wstring();
}

std::wstring GetScriptDelayModeName(int mode) {
    return mode >= 0 && mode <= 2 ? Part(kIdsScriptCommandDescriberDelayModes, mode) : std::wstring();
}

std::wstring GetPicturePositionName(const IW7DescriberContext& context, int position) {
    // W6 shows the bare number, whatever it is; only W7 has words, for 0 to 2.
    if (context.IsW6())
        return vl::FormatW(L"%i", position);
    return position >= 0 && position <= 2 ? Part(kIdsW7Positions, position) : std::wstring();
}

std::wstring DescribeScriptCommand(const IW7DescriberContext& ctx, const ScriptCommand& c) {
    const bool w6 = ctx.IsW6();
    const int value = c.value;
    const int arg = c.arg;
    // Fetched before the switch because several cases build on it and the default returns it
    // alone. For a code beyond the game's list it is empty, and so is the default's line.
    const std::wstring name = GetScriptCommandName(ctx, c.code);
    auto item = [&](int index) { return ctx.EntityName(index, kEntityItem); };
    auto incident = [&](int index) { return ctx.EntityName(index, kEntityIncident); };
    // Looks only at the argument's low four bits, while the flag verb tests the whole byte: 0x10
    // picks part 0 here but part 1 there.
    auto eventVerb = [&] { return Part(kIdsEventVerbs, (arg & 0xF) ? 1 : 0); };
    auto flagVerb = [&] { return Part(kIdsFlagVerbs, arg ? 1 : 0); };
    switch (c.code) {
    case 1:
        return vl::FormatW(S(kIdsTextDisplay), name, ctx.TextLabel(c.TextCode(), 60),
                           GetScriptDelayModeName(arg));
    case 2:
        // Value 0 has its own wording and is not looked up as monster 0.
        return vl::FormatW(S(kIdsPartyAttacked),
                           value == 0 ? S(kIdsIncidentMonster) : ctx.EntityName(value, kEntityMonster));
    case 3:
        return arg == 0 ? name + L" " + S(kIdsWithNotification) : name;
    case 4:
    case 33:
    case 43:
        return PictureText(ctx, c);
    case 5:
        return vl::FormatW(L"%s %i", name, arg);
    case 6:
        return QuestionCommandText(ctx, c, name);
    case 9: {
        // Only 0 and 1 have a wording; the check keeps larger arguments from asking for a part
        // beyond them.
        std::wstring option = arg <= 1 ? Part(kIdsNotifyOptions, arg) : S(kIdsScriptCommandDescriberUnknown);
        return vl::FormatW(S(kIdsItemOption), S(kIdsScriptCommandDescriberGiveItem), item(value), option);
    }
    case 10:
        return vl::FormatW(L"%s: '%s'", S(kIdsScriptCommandDescriberTakeItem), item(value));
    case 11:
        // The amount is the product of both fields; as an int it cannot overflow, since 32767 *
        // 255 is about 8.4 million.
        return vl::FormatW(S(kIdsScriptCommandDescriberGiveGold), value * arg);
    case 12: {
        // The value counts tens of gold and wins when it is not 0. Otherwise the argument is a
        // divisor: 4 gives a share of 25 percent, and 0 means all the gold. That test has to come
        // before the division below.
        const int amount = value * 10;
        if (amount != 0)
            return vl::FormatW(S(kIdsTakeGold), amount, arg);
        if (arg == 0)
            return S(kIdsTakeAllGold);
        return vl::FormatW(S(kIdsTakeGoldShare), arg, 100.0 / arg);
    }
    case 14:
        return vl::FormatW(S(kIdsTemporaryEvent), eventVerb(), value);
    case 15:
        return vl::FormatW(S(kIdsEvent), eventVerb(), value);
    case 16:
        return vl::FormatW(S(kIdsTemporaryFlag), flagVerb(), value);
    case 17:
        return vl::FormatW(S(kIdsFlag), flagVerb(), value);
    case 18:
        return vl::FormatW(S(kIdsEventContinueReturn), value);
    case 19:
        return vl::FormatW(S(kIdsEventReturnContinue), value);
    case 20:
        return vl::FormatW(S(kIdsFlagReturnContinue), value);
    case 21:
        return vl::FormatW(S(kIdsFlagContinueReturn), value);
    case 22:
        return vl::FormatW(S(kIdsItemContinueReturn), item(value));
    case 23:
        return vl::FormatW(S(kIdsItemReturnContinue), item(value));
    case 24:
        return vl::FormatW(S(kIdsChanceContinue), value);
    case 25:
        // Here and for codes 28 and 29 the argument goes before the value, for 26 and 27 after it.
        // The order must match the placeholders of each resource string.
        return vl::FormatW(S(kIdsEventJumpContinue), arg, value);
    case 26:
        return vl::FormatW(S(kIdsEventContinueJump), value, arg);
    case 27:
        return vl::FormatW(S(kIdsFlagContinueJump), value, arg);
    case 28:
        return vl::FormatW(S(kIdsFlagJumpContinue), arg, value);
    case 29:
        return vl::FormatW(S(kIdsChanceJump), arg, value);
    case 30:
        if (w6)
            return name;
        return vl::FormatW(S(kIdsWakeNpc), incident(value), ctx.NpcPlaceName(arg));
    case 31: {
        if (w6)
            return vl::FormatW(S(kIdsVampiricBite), arg, item(kW6BiteProtectionItem), value);
        // The excluded end is the value itself: 5 gives \"[0, 5)\" and -5 gives \"(-5, 0]\". The
        // change is stored with 100 added, so an argument of 90 shows as -10.
        std::wstring range = value > 0 ? vl::FormatW(L"[0, %i)", value) : vl::FormatW(L"(%i, 0]", value);
        return vl::FormatW(S(kIdsAllianceModify), range, arg - 100);
    }
    case 32: {
        // Only the low byte counts. 1 to 8 stand for attributes 0 to 7, 0 shows a question mark
        // and anything above 8 is random.
        const int b = value & 0xFF;
        std::wstring attribute = b == 0 ? L"?" : b <= 8 ? ctx.AttributeName(b - 1) : S(kIdsRandom);
        return vl::FormatW(S(kIdsAttributeIncrease), attribute);
    }
    case 34:
        return vl::FormatW(S(kIdsJumpToSlot), arg);
    case 35:
        // W6 lists the candidate texts, each label cut to 20 characters; in W7 the same code plays
        // the sound numbered by the value.
        if (w6) {
            std::wstring list;
            for (const std::wstring& label : CollectRandomTextLabels(ctx, c, 20))
                list += L"'" + label + L"', ";
            return vl::FormatW(S(kIdsRandomText), arg, list);
        }
        return vl::FormatW(S(kIdsPlaySound), value);
    case 36:
        if (w6)
            return vl::FormatW(S(kIdsTurnParty), GetDirectionName(value & 0xFF));
        return PictureText(ctx, c);
    case 37:
        if (w6)
            return vl::FormatW(S(kIdsMoveParty), value, GetDirectionName(arg));
        return name;
    case 38:
        return vl::FormatW(S(kIdsIncapacitated), arg);
    case 40: {
        // The destination is fixed for each game and not read from the command, so it has to be
        // changed here.
        const int quadrant = w6 ? 0 : 2, x = w6 ? 1 : 3, y = w6 ? 2 : 0, map = w6 ? 13 : 19;
        return vl::FormatW(S(kIdsUniqueTeleporter), quadrant, x, y,
                           vl::FormatW(S(kIdsMapLong), map, ctx.MapName(map)));
    }
    case 41:
        // The same 16 bits are an unsigned text code in W6 but a signed number in W7.
        if (w6)
            return vl::FormatW(S(kIdsEndingWithText), arg, ctx.TextLabel(c.TextCode(), 60));
        return vl::FormatW(S(kIdsAllianceCheck), value, arg);
    case 42:
        // The argument is the item taken away and the value its replacement. Being one byte, the
        // argument can only name items 0 to 255.
        return vl::FormatW(L"%s: '%s' by '%s'", S(kIdsReplaceItem), item(arg), item(value));
    case 44:
        return vl::FormatW(S(kIdsInitiateSlideShow), arg + 1);
    case 46:
        return vl::FormatW(S(kIdsAssignBlock), value, arg);
    case 47:
        return vl::FormatW(S(kIdsGoToCommand), value);
    case 48:
        return vl::FormatW(S(kIdsExternalFlag), arg, incident(value));
    case 49:
        return vl::FormatW(S(kIdsNpcCondition), incident(value), Part(kIdsNpcStates, arg ? 1 : 0));
    default:
        return name;
    }
}

QuestionText ParseQuestionText(const IW7DescriberContext& context, std::uint16_t code) {
    QuestionText q;
    std::vector<std::wstring> strings;
    context.TextStrings(code, strings);
    // Any count but three leaves answers and response empty and puts a message in the question's
    // place, so callers need no error check.
    if (strings.size() != 3) {
        q.question = S(kIdsQuestionUnsuitable);
        return q;
    }
    const std::wstring& answers = strings[0];
    q.response = strings[1];
    q.question = strings[2];
    std::size_t p = 0;
    // Splits the answers at each slash: \"Yyes/Nno/\" gives key 89 with \"yes\", then p moves to 5
    // and key 78 gets \"no\". Text after the last slash is dropped, and a repeated key adds to its
    // list.
    while (p < answers.size()) {
        const std::size_t slash = answers.find(L'/', p);
        if (slash == std::wstring::npos)
            break;
        // Keys are one byte, so characters that differ only above the low byte share a group.
        const std::uint8_t key = std::uint8_t(answers[p] & 0xFF);
        // A '/' right at p ends an answer that has no characters of its own.
        std::wstring answer = slash > p ? answers.substr(p + 1, slash - p - 1) : std::wstring();
        q.answers[key].push_back(answer);
        p = slash + 1;
    }
    return q;
}

std::vector<std::wstring> CollectRandomTextLabels(const IW7DescriberContext& context,
                                                  const ScriptCommand& command, int limit) {
    std::vector<std::wstring> labels;
    std::uint16_t code = command.TextCode();
    // Walks from text to text. The first code may lie inside its group, as the next one is worked
    // out from the group's start: first 100 and count 3 lead to 104. The argument limits the
    // rounds, so 0 gives an empty list.
    for (int i = 0; i < command.arg; ++i) {
        std::uint16_t first = 0;
        int count = 0;
        if (!context.FindTextGroup(code, first, count))
            break;
        labels.push_back(context.TextLabel(code, limit));
        code = std::uint16_t(first + count + 1);
    }
    return labels;
}

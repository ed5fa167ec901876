#pragma once
// One line of readable text for a command of a W6/W7 incident script, and the names of the command codes.
// A command is 4 bytes: Value (16 bits, little-endian), Arg (8 bits), Code (8 bits). Value is signed where
// it counts, indexes a record or names an event, flag or picture word, and an unsigned text code for the
// text commands. Everything is a pure function of the command, the game and its names.

#include "w7/maps/DescriberContext.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ScriptCommand {
    std::int16_t value = 0;
    std::uint8_t arg = 0;
    std::uint8_t code = 0;

    static ScriptCommand FromBytes(const std::uint8_t* bytes);
    std::uint16_t TextCode() const { return std::uint16_t(value); }
};

// Empty for a code without a name (W6 names 0..44, W7 0..49).
std::wstring GetScriptCommandName(const IW7DescriberContext& context, int code);
int GetScriptCommandCount(const IW7DescriberContext& context);
std::wstring DescribeScriptCommand(const IW7DescriberContext& context, const ScriptCommand& command);

// Vocabulary of the picture and text commands; an empty word outside each list.
std::wstring GetOrdinalName(int row);
std::wstring GetScriptDelayModeName(int mode);
std::wstring GetPicturePositionName(const IW7DescriberContext& context, int position);

// The text of a Question command: three strings (the answers keyed by their first character and each ended
// by '/', the response, the question). Answers are grouped by key, keys ascending.
struct QuestionText {
    std::wstring question;
    std::map<std::uint8_t, std::vector<std::wstring>> answers;
    std::wstring response;
};
QuestionText ParseQuestionText(const IW7DescriberContext& context, std::uint16_t code);

// The labels of the texts a W6 Random Text command picks from: from its text, Arg texts one after the other
// (each label cut to limit characters), stopping at the first code no text holds.
std::vector<std::wstring> CollectRandomTextLabels(const IW7DescriberContext& context,
                                                  const ScriptCommand& command, int limit);

/*
 * Chooses a format text by game kind and language, puts the version into it, and can turn the
 * result into plain lines. BuildAboutText leaves each game's own break marks in the text, so
 * AboutTextLines must be given the same game kind to read them properly. Each format holds exactly
 * one %s, because the version is the only argument passed to the formatting call.
 */
#include "ui/AboutText.h"

#include "platform/FormatW.h"

namespace {

// Languages other than 1, 2 and 3 get the English text, so this never returns null, unlike
// W7DosText.
const wchar_t* W8Text(int language) {
    switch (language) {
    case 1:
        return L"* Vorlane *\nVersion %s\n\nHerausgeber fur\n'Durereda VI'\n'Durereda VII'\n'Durereda "
               L"VIII'\n\n";
    case 2:
        return L"* Vorlane *\n\u0412\u0435\u0440\u0441\u0438\u044f "
               L"%s\n\n\u0420\u0435\u0434\u0430\u043a\u0442\u043e\u0440 "
               L"\u0438\u0433\u0440\n'\u0414\u0443\u0440\u0435\u0440\u0435\u0434\u0430 "
               L"VI'\n'\u0414\u0443\u0440\u0435\u0440\u0435"
               L"\u0434\u0430 VII'\n'\u0414\u0443\u0440\u0435\u0440\u0435\u0434\u0430 VIII'\n\n";
    case 3:
        return L"* Vorlane *\nWersja %s\n\nEdytor do gier\n'Durereda VI'\n'Durereda VII'\n'Durereda "
               L"VIII'\n\n";
    default:
        return L"* Vorlane *\nVersion %s\n\nEditor for games\n'Durereda VI'\n'Durereda VII'\n'Durereda "
               L"VIII'\n\n";
    }
}

// Null means there is no text for the language; the caller then falls back to the Gold text.
const wchar_t* W7DosText(int language) {
    switch (language) {
    case 0:
        return L"* Vorlane * !Version %s !!Editor for !Durereda VI, VII and VIII !!";
    case 1:
        return L"* Vorlane * !Version %s !!Herausgeber fur !Durereda VI, VII und VIII !!";
    case 2:
        return L"* Vorlane * !\u0412\u0435\u0440\u0441\u0438\u044f %s "
               L"!!\u0420\u0435\u0434\u0430\u043a\u0442\u043e\u0440 "
               L"\u0438\u0433\u0440 !\u0414\u0443\u0440\u0435\u0440\u0435\u0434\u0430 6, 7 \u0438 8 !!";
    default:
        return nullptr;
    }
}

std::wstring GoldText() {
    // The '!' is no hexadecimal digit, so it ends the \x01 escape and stays a character of its
    // own. Empty lines in the list get these three characters too, which is what makes them show
    // as blank lines.
    const std::wstring end = std::wstring(L"\x02\x01!");
    std::wstring text;
    for (const wchar_t* line :
         {L"* Vorlane *", L"Version %s", L"", L"Editor for ", L"Durereda VI, VII and VIII", L""})
        text += line + end;
    return text;
}

} // namespace

std::wstring BuildAboutText(int gameKind, int gameLanguage, const std::wstring& version) {
    std::wstring format;
    switch (gameKind) {
    case kAboutW8:
        format = W8Text(gameLanguage);
        break;
    case kAboutW6:
        // The W6 font has capitals only.
        format = gameLanguage == 1 ? L"*VORLANE* !VERSION %s !!HERAUSGEBER FUR DUREREDA VI, VII UND VIII !!"
                                   : L"* VORLANE * !VERSION %s !!EDITOR FOR DUREREDA VI, VII AND VIII !!";
        break;
    case kAboutW7Dos:
        if (const wchar_t* text = W7DosText(gameLanguage)) {
            format = text;
            break;
        }
        // A DOS language without a text, such as 3, gets the Gold text with its 2 and 1
        // characters. AboutTextLines drops those for the DOS kind as well, so the lines still come
        // out right.
        [[fallthrough]];
    default:
        format = GoldText();
        break;
    }
    return vl::FormatW(format, version.c_str());
}

std::wstring AboutTextLines(int gameKind, const std::wstring& text) {
    // W8 text already breaks with "\n", and a '!' in it is an ordinary character that must stay.
    if (gameKind == kAboutW8)
        return text;
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c == L'\x02' || c == L'\x01')
            continue;
        // "* Vorlane * !Version 1.0 !!Editor" becomes "* Vorlane *", "Version 1.0", an empty line
        // and "Editor". At the second '!' the output ends in a line break rather than a space, so
        // nothing more is removed.
        if (c == L'!') {
            // A space before a break belongs to the break.
            if (!out.empty() && out.back() == L' ')
                out.pop_back();
            out += L'\n';
            continue;
        }
        out += c;
    }
    return out;
}

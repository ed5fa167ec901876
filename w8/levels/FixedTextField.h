#pragma once
// Fixed-size NUL-terminated text fields of the level records. Writes are limited by the field's byte
// size, terminator included: a text in a multi-byte code page is cut at a character boundary, never after
// a number of characters, so it cannot run over the field or leave half a character behind.

#include <cstddef>
#include <cstdint>
#include <string>

// The bytes up to the first NUL or the end of the field.
std::string ReadFixedText(const std::uint8_t* field, std::size_t size);
// Writes at most size - 1 bytes and a terminator, zeroing the rest of the field. False when cut.
bool WriteFixedText(std::uint8_t* field, std::size_t size, const std::string& text);
// All of text with its terminator, zero-padded; false (field unchanged) when it does not fit whole.
bool WriteFixedTextWhole(std::uint8_t* field, std::size_t size, const std::string& text);
// Converts to the code page first and cuts whole characters only. False when cut or not convertible.
bool WriteFixedTextWide(std::uint8_t* field, std::size_t size, const std::wstring& text, int codePage);
// The code page bytes of text, cut at a character boundary to at most maxBytes. False when cut or not
// convertible.
bool ConvertTextLimited(const std::wstring& text, int codePage, std::size_t maxBytes, std::string& out);

// Base64 in the standard and URL-safe alphabets, and the short key texts made from GUIDs.
#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class Base64Alphabet { Standard, UrlSafe };

// Padded with "=", no line breaks.
std::string Base64Encode(const void* bytes, std::size_t count, Base64Alphabet alphabet = Base64Alphabet::Standard);
// Accepts both alphabets, also mixed, with or without trailing padding; false for any other
// character (white space included) or an impossible length. The output is cleared first.
bool Base64Decode(const char* text, std::size_t count, std::vector<std::uint8_t>& out);
inline bool Base64Decode(const std::string& text, std::vector<std::uint8_t>& out)
{
    return Base64Decode(text.data(), text.size(), out);
}

// The 22-character record key of a GUID's 16 bytes (memory order): URL-safe alphabet, no padding.
QByteArray GuidToKey(const void* guid16);
// The older key text: standard alphabet, no padding, "/" written as "-".
QByteArray GuidToKeyText(const void* guid16);

// LUT text files: 256 lines of three comma-separated levels (red, green, blue).
#pragma once

#include <QByteArray>
#include <QString>
#include <array>

namespace gradix {

struct LutFileTables {
    // Table 0 is the identity (master), tables 1 to 3 red, green and blue.
    std::array<std::array<unsigned char, 256>, 4> tables{};
};

// What reading a file came to.
struct LutFileResult {
    enum Kind { Ok, OpenFailed, InvalidFormat, PrematureEnd, ReadFailed } kind = Ok;
    // The C library's text of the error for OpenFailed and ReadFailed.
    QString systemText;
    LutFileTables tables;
};

// Reads the first 256 lines of the file at path.
LutFileResult ReadLutTextFile(const QString& path);

} // namespace gradix

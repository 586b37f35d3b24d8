// What the three XML layout records share: the names of units and orientations, the paper size
// text, the checked SAX-like parse of a "QuorbisDesign" document and the whole-file write.
#pragma once

#include "design/designsource.h"
#include "platform/com/hresult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class QXmlStreamAttributes;

enum DesignPaperUnits : std::int32_t { PaperUnitsInch = 0, PaperUnitsMillimetre = 1 };
enum DesignArrangement : std::int32_t { ArrangeLeftRight = 0, ArrangeTopDown = 1 };

QString PaperUnitsName(std::int32_t units);
QString ArrangementName(std::int32_t orientation);

// Reads "8.50inch", " 10 inch", "1e1mm": false when no number leads or the unit is neither "inch"
// nor "mm"; a number above 0 is stored at once even when the unit is unknown.
bool ParsePaperSize(const QString& text, std::int32_t& units, float& size);
// The size with two decimals, at least one digit before the point, then the unit name.
QString PaperSizeText(std::int32_t units, float size);

// The value of the attribute of that name (any case); attributes with a namespace are skipped.
bool FindXmlAttribute(const QXmlStreamAttributes& attributes, const QString& name, QString& value);
// The thread's last Win32 error as an HRESULT (a negative one unchanged), or the fallback.
HRESULT GetLastHRESULT(HRESULT fallback);

// The file-name extensions of the layout files and of the pack layouts they name.
extern const char* const kCompoundLayoutExtension; // "pct"
extern const char* const kLayoutComboExtension;    // "ptc"
extern const char* const kMultiLayoutExtension;    // "pmt"
extern const char* const kPackLayoutExtension;     // "plt"

namespace designxml {

enum class Kind { Compound, Combo, Multi };

// One Layout element as the parser accepted it.
struct LayoutEntry {
    QString file;
    bool cutAfter = true;
    std::int32_t copies = 1;
};

// The values of one parse: the main element's texts and the Layout elements in order.
struct Parsed {
    QString Description, Key, PriceCode, SizeCode, LimitCode, DefaultItem, PaperSize, Orientation;
    std::vector<LayoutEntry> layouts;
};

// Throw sites of one record kind (source file name and the lines of each failure).
struct Sites {
    const char* source;
    int newPath, readPath, readParse, storedMissing, storedParse, badSource, emptyName, create, write, close;
};

// S_OK and the values for a valid document of the kind; E_FILE_INVALID when it is not one.
HRESULT ParseDocument(Kind kind, const QByteArray& input, Parsed& parsed);
// Reads a source as the records do: true with folder and name (file sources) and the values;
// false for an invalid document; raises for the failures of the record's table.
bool ReadSource(Kind kind, const Sites& sites, const DesignSource& source, Parsed& parsed, QString& folder, QString& name);
// Prepares a new record's folder and name from a path (raises when it cannot be made absolute).
void SplitNewPath(const Sites& sites, const QString& path, QString& folder, QString& name);
// Writes the bytes to folder plus name through a temporary file renamed over the old one.
void WriteWholeFile(const Sites& sites, const QString& folder, const QString& name, const QByteArray& text);
// The escaped attribute value in UTF-8.
QByteArray Attr(const QString& value);

// A member layout's file name as a layout file may hold it: no folder separator and no "..", so
// that a layout file names only files beside it.
bool IsPlainMemberName(const QString& file);
// The path of a member beside the layout file (the bare name when the folder is empty, as for a
// stored layout); raises E_FILE_INVALID with the name when it is no plain name or the joined
// path leaves the folder.
QString MemberPath(const QString& folder, const QString& file);

} // namespace designxml

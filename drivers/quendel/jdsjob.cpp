// The JDS text file: header, record lines and the end-of-file marker, written and read back.
#include "drivers/quendel/jdsjob.h"

#include "platform/system/paths.h"

#include <cmath>
#include <QFile>
#include <cstdlib>

// ReadFile and ReadHeader search for these texts byte for byte, so changing one makes files
// written earlier unreadable as intended. Each header marker is written with a ";" after it, which
// the reader uses to find where the marker's line stops.
const char* const JdsJob::kHeaderStart = "||>>>> * Start * Of * JDS * File * Header * <<<<||";
const char* const JdsJob::kHeaderEnd = "||>>>> * End * Of * JDS * File * Header * <<<<||";
// Written last, with no ";" behind it.
const char* const JdsJob::kEndOfFile = "||>>>> * End * Of * JDS * File * <<<<||";

namespace {

// The leading space is part of the mark. The same bytes also close the three markers above, so
// those must be out of the way before records are searched for a slice.
const char* const kSliceMark = " <<<<||";
const char* const kCommentMark = "//:";

QString OpenFailure(const QString& path) { return QStringLiteral("JDS Error: Failed to open ") + path; }

// The whole file, or false with the job's open or blank error.
bool ReadWhole(const QString& path, QByteArray* bytes, QString* error)
{
    QFile file(ToLocalPath(path));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = OpenFailure(path);
        return false;
    }
    *bytes = file.readAll();
    // readAll has no failure result of its own: after a read error it just returns what it got, so
    // the file's error state has to be asked.
    if (file.error() != QFileDevice::NoError) {
        *error = OpenFailure(path);
        return false;
    }
    return true;
}

// Only ";" separates records, so line ends can go: "a;\r\nb;" becomes "a;b;" and the next record
// starts right after the ";".
QByteArray WithoutLineEnds(QByteArray text)
{
    text.replace("\r\n", "");
    text.replace('\r', "");
    text.replace('\n', "");
    return text;
}

// Uses a point whatever the locale, and no exponent: 12.346 becomes "12.35". Digits beyond the
// second decimal are lost when the file is read back.
QByteArray Decimal(double value) { return QByteArray::number(value, 'f', 2); }

// A text field as written: its ";" and line ends would end the record, and in a field before the
// last its "," would end the field. The last field (the backprint) is read up to the ";", commas
// included, so it keeps them.
QByteArray FieldText(QByteArray text, bool last = false)
{
    // "a,b;c" becomes "a_b_c" in an ordinary field and "a,b_c" in the last one. Reading does not
    // turn the underscores back.
    for (char c : {',', ';', '\r', '\n'})
        if (c != ',' || !last)
            text.replace(c, '_');
    return text;
}

} // namespace

// Inserts a copy of the working record. An index equal to the size appends; index 5 in a list of 2
// first adds three default records, then inserts, giving 6. The working record keeps its other
// values for the next insert, but its slice pair is cleared so that it applies to one record only.
bool JdsJob::InsertAt(std::int32_t index)
{
    if (index < 0) {
        error = QStringLiteral("JDS Error: Insert index %1 is outside the list of %2 records.")
                    .arg(index)
                    .arg(records.size());
        return false;
    }
    // Past the end the list grows by new records up to the index.
    if (std::size_t(index) > records.size())
        records.resize(std::size_t(index));
    records.insert(records.begin() + index, working);
    working.sliceCurrentIndex = -1;
    working.sliceEndIndex = -1;
    return true;
}

// Later records move down by one, so indexes held by a caller shift too. On an empty list every
// index is refused.
bool JdsJob::RemoveAt(std::int32_t index)
{
    if (index < 0 || std::size_t(index) >= records.size()) {
        error = QStringLiteral("JDS Error: Remove index %1 is outside the list of %2 records.")
                    .arg(index)
                    .arg(records.size());
        return false;
    }
    records.erase(records.begin() + index);
    return true;
}

// The pointer refers into the list itself, so it must not be kept across an insert, a removal or a
// read.
const JdsImageRecord* JdsJob::At(std::int32_t index) const
{
    if (index < 0 || std::size_t(index) >= records.size())
        return nullptr;
    return &records[std::size_t(index)];
}

void JdsJob::ResetHeaderValues()
{
    startIndex = 0;
    startCopy = 0;
    absCutLength = kDefaultAbsCutLength;
    trailLength = kDefaultTrailLength;
}

// Also turns the header off, so WriteFile leaves it out until headerOn is set again.
void JdsJob::Reset()
{
    records.clear();
    workingIndex = 0;
    working.sliceCurrentIndex = -1;
    working.sliceEndIndex = -1;
    error.clear();
    headerOn = false;
    ResetHeaderValues();
    ResetParsedRecord();
}

// Stops at the first character that is not part of the number: "12abc" gives 12, and empty text
// gives 0, which is how missing fields get their value.
std::int32_t JdsJob::LeadingInt(const QByteArray& text)
{
    return std::int32_t(std::strtol(text.constData(), nullptr, 10));
}

double JdsJob::LeadingDouble(const QByteArray& text)
{
    // The longest leading number in C syntax, converted without regard to the user's locale.
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const int start = i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Counts digits on both sides of the point, so "5." and ".5" are numbers while "." or a lone
    // sign gives 0.
    int digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return 0.0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        // Looks ahead with j and moves i only if a digit follows, so "3e+" is read as 3.
        int j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < n && text[j] >= '0' && text[j] <= '9') {
            while (j < n && text[j] >= '0' && text[j] <= '9')
                ++j;
            i = j;
        }
    }
    return text.mid(start, i - start).toDouble();
}

// The field order must match the one in ReadFile. A record without a slice looks like
// "a.jpg,300,2,10.00,1,0,job,back"; WriteFile adds the ";".
QByteArray JdsJob::RecordLine(const JdsImageRecord& r)
{
    QByteArray line;
    // Both ends must be set for the prefix to appear: 3 and 7 give "3,7 <<<<||" in front of the
    // file name.
    if (r.sliceCurrentIndex != -1 && r.sliceEndIndex != -1)
        line += QByteArray::number(std::uint32_t(r.sliceCurrentIndex)) + ',' +
                QByteArray::number(std::uint32_t(r.sliceEndIndex)) + kSliceMark;
    // The end-of-order notch comes before the cut here, the reverse of their order in the struct.
    line += FieldText(r.fileName) + ',' + QByteArray::number(r.resolution) + ',' + QByteArray::number(r.copies) + ',' +
            Decimal(double(r.notchGapDistance)) + ',' + QByteArray::number(r.endOfOrderNotch) + ',' +
            QByteArray::number(r.cut) + ',' + FieldText(r.jobName) + ',' + FieldText(r.backprint, true);
    return line;
}

bool JdsJob::WriteFile(const QString& path)
{
    if (records.empty()) {
        error = QStringLiteral("JDS Error: There are no data to write to file.");
        return false;
    }
    // An infinite or undefined length would be written as "inf" or "nan", which no reader takes
    // for a length: the file is refused before it is touched.
    const auto unwritable = [this](const char* what, const QString& where) {
        error = QStringLiteral("JDS Error: The %1 of %2 is not a number that can be written.").arg(QLatin1String(what), where);
        return false;
    };
    // The header lengths matter only when the header will be written.
    if (headerOn && !std::isfinite(trailLength))
        return unwritable("trail length", QStringLiteral("the header"));
    if (headerOn && !std::isfinite(absCutLength))
        return unwritable("absolute cut length", QStringLiteral("the header"));
    // The message counts records from 1, while the list counts from 0.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (!std::isfinite(records[i].notchGapDistance))
            return unwritable("notch gap distance", QStringLiteral("record %1").arg(i + 1));
    QFile file(ToLocalPath(path));
    // Opening with Truncate empties an existing file at once, so the checks that can refuse the
    // data come before it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("JDS Error: JDS file creation failure.");
        return false;
    }
    QByteArray text;
    if (headerOn) {
        text += QByteArray(kHeaderStart) + ";\r\n";
        text += "Start Index = " + QByteArray::number(startIndex) + ";\r\n";
        text += "Start Copy = " + QByteArray::number(startCopy) + ";\r\n";
        text += "Trail Length = " + Decimal(trailLength) + ";\r\n";
        text += "Abs Cut Length = " + Decimal(absCutLength) + ";\r\n";
        text += QByteArray(kHeaderEnd) + ";\r\n";
    }
    for (const JdsImageRecord& r : records)
        text += RecordLine(r) + ";\r\n";
    text += kEndOfFile;
    // The write may only reach QFile's buffer, so the flush is needed to bring out an error such
    // as a full disk.
    const bool written = file.write(text) == text.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        error = QStringLiteral("JDS Error: JDS file write failure ") + path;
        return false;
    }
    return true;
}

// Receives the text in front of the header's end marker. A key that is not found leaves its member
// at the value it had.
void JdsJob::ReadHeader(const QByteArray& header)
{
    QByteArray text = header;
    const int start = text.indexOf(kHeaderStart);
    if (start >= 0) {
        const int semi = text.indexOf(';', start + int(qstrlen(kHeaderStart)));
        text = semi >= 0 ? text.mid(semi + 1) : QByteArray();
    }
    // Takes the text between the key and the next ";", so the keys may come in any order: "Trail
    // Length = 2.50;" yields "2.50".
    const auto value = [&](const char* key, QByteArray* out) {
        const int at = text.indexOf(key);
        if (at < 0)
            return false;
        const int from = at + int(qstrlen(key));
        const int semi = text.indexOf(';', from);
        *out = semi >= 0 ? text.mid(from, semi - from) : text.mid(from);
        return true;
    };
    QByteArray v;
    if (value("Start Index = ", &v))
        startIndex = std::uint32_t(LeadingInt(v));
    if (value("Start Copy = ", &v))
        startCopy = std::uint32_t(LeadingInt(v));
    if (value("Trail Length = ", &v))
        trailLength = LeadingDouble(v);
    if (value("Abs Cut Length = ", &v))
        absCutLength = LeadingDouble(v);
}

// Without append the list is emptied before the file is opened, so a failed read leaves it empty;
// with append a failed read leaves the old records. Header values are not merged: those found in
// the appended file replace the current ones.
bool JdsJob::ReadFile(const QString& path, bool append)
{
    if (!append)
        records.clear();
    QByteArray bytes;
    if (!ReadWhole(path, &bytes, &error))
        return false;
    if (bytes.isEmpty()) {
        error = QStringLiteral("JDS Error: JDS file is blank ") + path;
        return false;
    }
    QByteArray text = WithoutLineEnds(bytes);
    if (text.size() < int(qstrlen(kEndOfFile))) {
        error = QStringLiteral("JDS Error: JDS end of file signature is corrupted ") + path;
        return false;
    }
    // Left in place, the marker would be taken for one more record, since a last record needs no
    // ";".
    text.replace(kEndOfFile, "");

    int pos = 0;
    const int headerEnd = text.indexOf(kHeaderEnd);
    if (headerEnd > 0) {
        ReadHeader(text.left(headerEnd));
        const int semi = text.indexOf(';', headerEnd + int(qstrlen(kHeaderEnd)));
        // Without a ";" after the header's end marker nothing remains to be read as records.
        pos = semi >= 0 ? semi + 1 : text.size();
    } else {
        ResetHeaderValues();
    }

    while (pos < text.size()) {
        const int semi = text.indexOf(';', pos);
        // With line ends removed, a comment runs to its first ";", and text after that is read as
        // a record.
        if (text.mid(pos, 3) == kCommentMark) {
            if (semi < 0)
                break; // an open comment ends the file
            pos = semi + 1;
            continue;
        }
        // A last record without its ";" still counts: the file may have been cut after it.
        QByteArray record = semi >= 0 ? text.mid(pos, semi - pos) : text.mid(pos);
        pos = semi >= 0 ? semi + 1 : text.size();
        JdsImageRecord r;
        const int mark = record.indexOf(kSliceMark);
        // In "3,7 <<<<||a.jpg,300" the pair becomes 3 and 7, and the fields are then read from
        // "a.jpg,300".
        if (mark > 0) {
            const QByteArray pair = record.left(mark);
            const int comma = pair.indexOf(',');
            r.sliceCurrentIndex = LeadingInt(comma >= 0 ? pair.left(comma) : pair);
            r.sliceEndIndex = comma >= 0 ? LeadingInt(pair.mid(comma + 1)) : 0;
            record = record.mid(mark + int(qstrlen(kSliceMark)));
        }
        QByteArray fields[8];
        int from = 0;
        for (int f = 0; f < 8; ++f) {
            if (from > record.size())
                break; // fewer fields: the rest stay empty
            // The eighth field does not look for a comma, so a backprint of "red,blue" comes back
            // whole.
            const int comma = f < 7 ? record.indexOf(',', from) : -1;
            fields[f] = comma >= 0 ? record.mid(from, comma - from) : record.mid(from);
            // One past the size means the record is used up; exactly the size means it ended in a
            // comma and one empty field follows.
            from = comma >= 0 ? comma + 1 : record.size() + 1;
        }
        r.fileName = fields[0];
        r.resolution = LeadingInt(fields[1]);
        r.copies = LeadingInt(fields[2]);
        r.notchGapDistance = float(LeadingDouble(fields[3]));
        r.endOfOrderNotch = LeadingInt(fields[4]);
        r.cut = LeadingInt(fields[5]);
        r.jobName = fields[6];
        r.backprint = fields[7];
        // After a read the working record equals the last record in the file, slice included, so
        // an insert without new values repeats it.
        working = r;
        records.push_back(r);
    }
    return true;
}

// Returns 0 both when the file cannot be read, with error set, and when the marker is not at the
// end, with error left as it was.
int JdsJob::IsEndOfFileFound(const QString& path)
{
    QByteArray bytes;
    if (!ReadWhole(path, &bytes, &error))
        return 0;
    const QByteArray text = WithoutLineEnds(bytes);
    const int length = int(qstrlen(kEndOfFile));
    if (text.size() < length)
        return 0;
    // Starting the search at size minus length leaves one possible position, the very end. Line
    // ends after the marker are already gone, but a trailing space makes the answer 0.
    return text.indexOf(kEndOfFile, text.size() - length) == text.size() - length ? 1 : 0;
}

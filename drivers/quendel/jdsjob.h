// JdsJob: the record list of one JDS job, its header values and the text file it is written to
// and read from.
#pragma once

#include "drivers/quendel/jdsimagerecord.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

class JdsJob {
public:
    static constexpr double kDefaultAbsCutLength = 12000.0;
    static constexpr double kDefaultTrailLength = 60.0;
    static const char* const kHeaderStart;
    static const char* const kHeaderEnd;
    static const char* const kEndOfFile;

    JdsJob() { ResetParsedRecord(); }

    std::vector<JdsImageRecord> records;
    JdsImageRecord working;
    JdsImageRecord parsed; // the file-name parser's record
    std::int32_t workingIndex = 1;
    std::uint32_t startIndex = 0;
    std::uint32_t startCopy = 0;
    double absCutLength = kDefaultAbsCutLength;
    double trailLength = kDefaultTrailLength;
    bool headerOn = false;
    std::int32_t sortOrder = 0;
    QString error;

    // Places a copy of the working record at index, the list first grown by new records up to it,
    // and clears the working record's slice pair; false with the error text for a negative index.
    bool InsertAt(std::int32_t index);
    bool RemoveAt(std::int32_t index);
    const JdsImageRecord* At(std::int32_t index) const;
    void Reset();

    bool WriteFile(const QString& path);
    // Replaces the list (append false) or adds after it the records of the file.
    bool ReadFile(const QString& path, bool append);
    // 1 when the file ends with the end-of-file marker; 0 otherwise and when it cannot be opened.
    int IsEndOfFileFound(const QString& path);

    // Builds the list from a folder of TIFF and JPEG images or from an intermediate file.
    bool ScanHotFolder(const QString& path, bool append);
    // The parser's record back to its start values; a folder scan does this before every image.
    void ResetParsedRecord();
    // Fills the parser's record from an image path; false with the refusal as the error text.
    bool ParseImagePath(const QByteArray& path);
    // Takes the field key out of path: its value, the path shortened by it.
    static QByteArray TakeNamedField(QByteArray* path, const QByteArray& key, const QByteArray& separator);

    // The record line as written, without its ";" and line end; ";" and line ends in its texts
    // become "_", and so does "," in every text but the last (the backprint).
    static QByteArray RecordLine(const JdsImageRecord& record);
    // The leading number of a field, as a C reader takes it: nothing readable gives 0.
    static std::int32_t LeadingInt(const QByteArray& text);
    static double LeadingDouble(const QByteArray& text);

private:
    void ResetHeaderValues();
    void ReadHeader(const QByteArray& header);
};

// The export-type definition files: the record one Export or Export-PSPA element fills, and the
// reader that checks a file and keeps its accepted definitions.
#pragma once

#include <QList>
#include <QString>
#include <QXmlStreamAttributes>
#include <cstdint>
#include <vector>

class QXmlStreamReader;

namespace ExportTypes {

struct Definition {
    QString category;
    int kind = 0;    // 0 none, 1 text export, 2 yearbook export
    int subtype = 0; // 0 plain, 1 simple photo, 2 MSP
    QString company;
    QString product;
    QString comment;
    QString folder;
    std::int32_t width = 0, height = 0;
    std::int32_t largeWidth = 0, largeHeight = 0;
    std::int16_t dpi = 72;
    std::int16_t largeDpi = 0;
    QString imagesFolder;
    std::int32_t format = 10;
    bool greyscale = false;
    std::int32_t bits = 24;
    // Not given by a definition without it: by number.
    std::int32_t reference = 0;
    QChar delimiter = QLatin1Char(',');
    bool quoted = false;
    QString fileName;
    QString columnTemplate;
    std::int16_t extraFieldCount = 0;
    QString extraFieldCodes;
    QString extraFieldNames;
    bool hasIdField = false;
    bool hasGroupColumn = false;
    bool multiple = false;

    // The yearbook defaults an Export-PSPA element starts from.
    static Definition Yearbook();
    QString DisplayName() const;
    // The large size when either of its numbers is set, else the size.
    bool EffectiveSizeIsEmpty() const;
};

// The code of a column's field name; "@name" names a subject details field. Empty when unknown.
QString FieldCode(const QString& name);

class Parser {
public:
    // A definition file holds a few kilobytes; a larger one is refused unread.
    static constexpr qint64 kMaxFileBytes = qint64(16) * 1024 * 1024;
    // True when the whole file parsed without error; its accepted definitions are then in
    // Definitions(). ErrorText() tells why a file failed.
    bool ParseFile(const QString& path);
    bool ParseData(const QByteArray& data);
    const std::vector<Definition>& Definitions() const { return m_accepted; }
    const QString& ErrorText() const { return m_error; }

private:
    enum State { BeforeRoot = 0, InRoot = 1, Ignored = 2, InExport = 3, InImages = 4, InTextFile = 5, InColumn = 6,
                 InExtraFields = 7, InExtraField = 8 };
    bool StartElement(const QXmlStreamReader& reader);
    bool EndElement();
    bool ReadImages(const QXmlStreamAttributes& attributes);
    bool ReadTextFile(const QXmlStreamAttributes& attributes);
    bool ReadColumn(const QXmlStreamAttributes& attributes);
    bool ReadExtraField(const QXmlStreamAttributes& attributes);
    bool Fail(const QString& why);

    Definition m_definition;
    std::vector<Definition> m_accepted;
    QList<int> m_states;
    QString m_error;
};

} // namespace ExportTypes

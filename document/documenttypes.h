// Small value types that cross the storage interface and have no record file of their own.
#pragma once

#include "model/imagesrecord.h"
#include "model/objectid.h"
#include "platform/com/types.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

// The flag word of OpenDocument and ReopenDocument; the flags combine.
enum OpenFlag : DWORD {
    OpenPassToLoader = 0x01, // handed on to the back end's loader
    OpenReadOnly = 0x02,
    OpenSkipPostOpen = 0x04, // the job file: no check of the default colour profiles
    OpenLoadDesigns = 0x08,  // points the design library at the job's templates
    // Every job the user opens to work in.
    OpenToWork = OpenPassToLoader | OpenLoadDesigns,
    // A job only read as the source of a merge, transfer or import.
    OpenAsSource = OpenPassToLoader | OpenReadOnly | OpenSkipPostOpen,
};
using OpenFlags = DWORD;
// The flag word of NewDocument.
enum NewFlag : DWORD {
    NewNotIndexed = 0x01,       // images of the job are numbered, not indexed
    NewNoStoredSizeLimit = 0x02, // stored images keep their full size
    NewDirect = 0x04,           // the job file is written directly, not transacted
};
using NewFlags = DWORD;

// An ordered set of texts (poses, tags), in UTF-16 order.
using TextSet = std::set<QString>;
// The attributes a new job is created with, by name.
using JobAttributes = QVariantMap;
using IntList = QList<int>;
// A selection of subjects: the selected ones, and those of them without images.
using SubjectSelection = std::pair<ObjectIDSet, ObjectIDSet>;
using CTypedObjectIDList = QList<CTypedObjectID>;
using ImageFaces = QList<ImageFace>;

struct CodeLessNoCase {
    bool operator()(const QString& a, const QString& b) const { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }
};
// Image view sets: the code (ordered without regard to case) to the view set's id.
using ImageViewSets = std::map<QString, CObjectID, CodeLessNoCase>;

// The three body marks of an image: head, feet, navel (-1.0 when unset).
struct ImageMarks {
    BodyMark head;
    BodyMark feet;
    BodyMark navel;
};

// The image status of a subject, family or folder: two words, both zero when unknown.
struct ImageStatus {
    WORD first = 0;
    WORD second = 0;
    bool operator==(const ImageStatus& o) const { return first == o.first && second == o.second; }
};

// The two (code, height) pairs that one-letter height indicators interpolate between.
struct IndicatorSettings {
    char16_t IndicatorCode1 = 0;
    QString IndicatorHeight1;
    char16_t IndicatorCode2 = 0;
    QString IndicatorHeight2;
};

// Money: a 64-bit amount scaled by 10,000, with the automation currency's status.
struct COleCurrency {
    enum Status { valid = 0, invalid = 1, null = 2 };

    COleCurrency() = default;
    explicit COleCurrency(LONGLONG scaled, Status s = valid) : m_status(s) { m_cur.int64 = scaled; }
    explicit COleCurrency(const CY& cy) : m_cur(cy) {}

    LONGLONG Scaled() const { return m_cur.int64; }
    bool operator==(const COleCurrency& o) const { return m_status == o.m_status && m_cur.int64 == o.m_cur.int64; }
    bool operator!=(const COleCurrency& o) const { return !(*this == o); }

    CY m_cur{};
    Status m_status = valid;
};

// The currency as a plain number text with up to four decimals ("12.5", "-0.25").
QString CurrencyText(const COleCurrency& value);

Q_DECLARE_METATYPE(COleCurrency)

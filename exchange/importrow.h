// The per-row readers of the import: a row's type, its details for one kind, its family, folder
// and subject records with their identity digests, and its order cells.
#pragma once

#include "exchange/importfilemodel.h"
#include "exchange/importimages.h"
#include "model/detailsvalues.h"
#include "model/objectid.h"

#include <QMap>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class Fields;
class ImportContext;

enum ImportRowType { RowJob = 1, RowFolder = 2, RowSubject = 3, RowFamily = 4 };

// The identity digest of a family, folder or subject record: the MD5's 16 bytes (all zero for an
// element without data), kept as they are rather than as a text, since one is held per record.
struct ImportDigest {
    quint64 high = 0;
    quint64 low = 0;
    bool isEmpty() const { return high == 0 && low == 0; }
    friend bool operator==(const ImportDigest& a, const ImportDigest& b) { return a.high == b.high && a.low == b.low; }
    friend bool operator!=(const ImportDigest& a, const ImportDigest& b) { return !(a == b); }
};
inline uint qHash(const ImportDigest& digest, uint seed = 0) noexcept { return uint(digest.low ^ (digest.low >> 32)) ^ seed; }

// A family, folder or subject as one row describes it.
class ImportElement {
public:
    QString unique;
    QString name;
    QMap<db_id_t, QVariant> details;
    QStringList labels;
    bool extra = false;

    bool hasData() const { return !unique.isEmpty() || !name.isEmpty() || !details.isEmpty(); }
    // The MD5 of the unique text, or of the name ("*" when empty) and the details in field-id
    // order; empty for an element without data.
    ImportDigest digest();

private:
    std::optional<ImportDigest> m_digest;
};

struct RowOrder {
    bool any = false;
    std::optional<QString> paperOrder;
    std::optional<QString> orderLayout;
    std::optional<QString> orderItem;
    std::optional<QString> orderPose;
    std::optional<QString> orderCopies;
};

class ImportRow {
public:
    ImportRow(const ImportFileModel& model, int row, const ImportContext& context);

    int rowIndex() const { return m_row; }
    int type();
    ImportElement& family();
    ImportElement& folder();
    ImportElement& subject();
    // The cell of the background column; empty when none is mapped.
    QString backgroundCell();
    RowImages images();
    bool matchesFamilyRule() const { return matchesRule(m_model.familyRow()); }
    bool matchesFolderRule() const { return matchesRule(m_model.folderRow()); }
    bool matchesJobRule() const { return matchesRule(m_model.jobRow()); }

private:
    bool matchesRule(const ImportFileModel::RowRule& rule) const;

    const ImportFileModel& m_model;
    int m_row;
    const ImportContext& m_context;
    int m_type = 0;
    std::optional<ImportElement> m_subject;
    std::optional<ImportElement> m_family;
    std::optional<ImportElement> m_folder;
    std::optional<QString> m_backgroundCell;
    std::optional<RowImages> m_images;
};

// The text of a cell in the edit role; empty for column -1.
QString cellText(const QAbstractItemModel& model, int row, int column);
QMap<db_id_t, QVariant> readRowDetails(const ImportFileModel& model, int row, const QMap<int, db_id_t>& fieldByColumn,
                                       const Fields& fields);
QStringList readRowTexts(const ImportFileModel& model, int row, const QList<int>& columns);
CDetailsValues toDetailsValues(const QMap<db_id_t, QVariant>& details);
// A date in the order, or an invalid variant.
QVariant parseDate(const QString& text, int order);
RowOrder readRowOrder(const ImportFileModel& model, int row, const QList<int>& orderColumns);

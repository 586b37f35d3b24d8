// CLegacyPageCreator: works out a legacy pack page for one object and one layout: the object's
// pictures in this job and in the earlier jobs of its collection, the member layout a multi layout
// chooses for them, and the item (plate) of the page.
#pragma once

#include "document/documentptr.h"
#include "model/objectid.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>

class CDesigns;

// Where one picture of a legacy page comes from: the job (database row id or job file path) and
// the object there.
struct LegacyJobEntry {
    QVariant jobId;
    std::int32_t type = 0;
    QString key;
};

struct LegacyPageSpec {
    QString layout;
    QString item;
    std::int32_t objectType = 0;
    QString objectKey;
    QList<LegacyJobEntry> jobs;
};

class CLegacyPageCreator {
public:
    // Earlier jobs are looked for this many years or sequence steps back.
    static constexpr int kDistance = 16;

    // Raises std::invalid_argument when the layout is no legacy pack or multi layout of the job's
    // pack definitions.
    CLegacyPageCreator(const DocumentPtr& document, const CTypedObjectID& object, int distance, CDesigns* designs,
                       const QString& layout, const QString& item);

    bool IsValid() const { return valid; }
    LegacyPageSpec GetResult() const { return result; }

private:
    struct Gathered {
        DocumentPtr document;
        std::int32_t type = 0;
        QString key;
    };
    static QList<LegacyJobEntry> MakeJobEntries(const QList<Gathered>& gathered);

    DocumentPtr document;
    CDesigns* designs = nullptr;
    bool valid = false;
    LegacyPageSpec result;
};

// Lets the database back end queue subject collage products through this creator.
void InstallSubjectCollageMaker();

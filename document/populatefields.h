// Populate field: one field of many subjects, families or folders filled with sequential numbers,
// random numbers or texts, or a fixed text, with the options the populate dialog stores per kind.
#pragma once

#include "core/infosource.h"
#include "model/detailsfields.h"
#include "model/objectid.h"
#include "platform/com/variant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class CTheDocument;

struct PopulateFieldOptions {
    // The upper-cased field name, or "{label}", "{Comment}" or "{tag}".
    QString field;
    // 0 sequential number, 1 random number or text, 2 fixed text.
    int type = 0;
    // 0 letters and numbers, 1 letters only, 2 numbers only.
    int random = 0;
    bool leadingZeros = true;
    bool mixedCase = false;
    int startNumber = 0;
    int length = 8;
    QString prefix;
    QString fixed;
    bool overwrite = false;
    bool folderOnly = false;
    bool selectedOnly = false;
};

// Per object kind (1 folders, 2 subjects, 4 families) for the whole run; a kind never set reads
// as the defaults.
PopulateFieldOptions GetPopulateFieldOptions(int kind);
void SetPopulateFieldOptions(int kind, const PopulateFieldOptions& options);
QString PopulateSectionName(int kind);
void LoadPopulateFieldOptions();
void SavePopulateFieldOptions();

// The info source of one object, asked only for fixed texts with field references.
class PopulateInfoSource {
public:
    virtual ~PopulateInfoSource() = default;
    virtual std::shared_ptr<CInfoSource> GetInfoSource(const CObjectID& id) = 0;
};

// Random values give up after this many draws in a row that are all in use.
constexpr int kPopulateAttempts = 100000;

// The new values of the ids, in list order; an id without an entry keeps its value. Throws
// CMyException when no unused random value can be found.
QHash<CObjectID, Variant> GeneratePopulateValues(const PopulateFieldOptions& options, const CDetailsField& field,
                                                 const QList<CObjectID>& ids, const QHash<CObjectID, Variant>& old,
                                                 PopulateInfoSource* provider);

// Each reads the kind's options and writes only the values that change, between the kind's
// multiple begin and end events. A field the kind lacks or that is neither text nor integer
// changes nothing.
void PopulateFamilyFields(CTheDocument& doc, const QList<CObjectID>& ids);
void PopulateFolderFields(CTheDocument& doc, const QList<CObjectID>& ids);
void PopulateItemFields(CTheDocument& doc, const QList<CObjectID>& ids);

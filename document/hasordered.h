// What counts as a subject having ordered: the program's "Has Ordered" options, which the
// application hands down through a provider read at each test, so a change applies at once.
#pragma once

#include "model/objectid.h"

#include <QSet>
#include <QString>
#include <functional>

class CTheDocument;

struct HasOrderedSettings {
    bool queue = true;
    bool queueAny = true;
    bool order = false;
    bool orderPack = true;
    // Package codes the portrait test ignores, separated by ";".
    QString orderPackIgnore;
    bool orderComposite = false;
    bool orderGroup = false;
};

// The settings in force: the provider's, else the defaults.
HasOrderedSettings GetHasOrderedSettings();
void SetHasOrderedSettingsProvider(std::function<HasOrderedSettings()> provider);

// The ignored codes of the text in upper case: ";"-separated fields (a field in double quotes may
// hold the separator), each without its leading and trailing blanks, empty fields dropped.
QSet<QString> HasOrderedIgnoredCodes(const QString& text);

// Whether the subject has already ordered, by the settings in force, the first test that holds
// answering: pack pages in the queues (any, or the selected one); order items of a database job's
// orders; with the pre-order test on, a pre-order an order was made from (database jobs), a
// portrait package whose code is not ignored, or composite or group parts counting more than 0.
bool IsObjectOrdered(CTheDocument& document, const CObjectID& subject);

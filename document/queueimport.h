// The queue import from a text file: its settings (profile section "Queue Import"), the split of
// a line into its seven columns, the customer column, and the import the command runs.
#pragma once

#include "model/customers.h"

#include <QString>
#include <array>
#include <functional>

class CTheDocument;

struct QueueImportSettings {
    enum Column { Item, PackLayout, PackPlate, Copies, Pose, View, Customer, ColumnCount };
    struct Place {
        int from = 0;
        int to = 0;
        int no = 0;
    };

    QString path;
    // 1 delimited columns, 0 fixed character positions.
    int fileType = 1;
    bool delimitedTab = false;
    int delimiter = ',';
    bool copiesOn = true;
    QString uniqueField;
    bool multipleLayoutsOn = true;
    QString multipleLayoutsDelimiter = QStringLiteral(" ");
    std::array<Place, ColumnCount> columns;

    // "FieldItem", "FieldPackLayout", ... the names of a column's three settings begin with.
    static QString ColumnPrefix(Column column);
    void Load();
    void Save() const;
    QChar Separator() const { return delimitedTab ? QLatin1Char('\t') : QChar(char16_t(delimiter)); }
};

// The settings the import runs with, loaded from the profile on first use.
QueueImportSettings& GetQueueImportSettings();

// The seven columns of one line (already stripped of trailing white space).
std::array<QString, QueueImportSettings::ColumnCount> SplitQueueImportLine(const QString& line,
                                                                            const QueueImportSettings& settings);
// The customer of a customer column: "name:value" pairs separated by "|". A password is never
// taken from the file.
CCustomer ReadQueueImportCustomer(const QString& text);

// The import of the command, installed by the views (none: the command does nothing).
using QueueImportRunner = std::function<void(CTheDocument& document)>;
void SetQueueImportRunner(QueueImportRunner runner);

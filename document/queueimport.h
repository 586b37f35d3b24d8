// The queue import from a text file: its settings (profile section "Queue Import"), the split of
// a line into its seven columns, the customer column, and the windows the import works through.
#pragma once

#include "model/customers.h"

#include <QString>
#include <array>
#include <memory>

class CPackPageRecord;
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

// The import's progress window: the file, the entry being made with its preview, the position
// and the abort button.
class QueueImportProgress {
public:
    virtual ~QueueImportProgress() = default;
    virtual void SetPath(const QString& path) = 0;
    virtual void SetPosition(int percent) = 0;
    // The item text, the pack layout's description and the record whose page is previewed.
    virtual void ShowEntry(const QString& item, const QString& layout, const CPackPageRecord& preview) = 0;
    virtual bool IsStopped() const = 0;
    // Lets the window repaint and take the abort click between lines.
    virtual void ProcessEvents() = 0;
};

// The windows of the import command, installed by the views: the open dialog (empty: cancelled),
// the progress window, and the main window's disabling for the length of the import.
class QueueImportUi {
public:
    virtual ~QueueImportUi() = default;
    virtual QString ChooseFile(CTheDocument& document, QueueImportSettings& settings) = 0;
    virtual std::unique_ptr<QueueImportProgress> MakeProgress(CTheDocument& document) = 0;
    // Disables the main window; answers whether it was disabled before.
    virtual bool DisableMainWindow() = 0;
    virtual void EnableMainWindow() = 0;
};
void SetQueueImportUi(QueueImportUi* ui);
QueueImportUi* GetQueueImportUi();

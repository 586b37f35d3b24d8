// The program-wide filters of the queue views and the queue options they read. The options object
// lives in the application above the views, so the application binds what it stores at start-up;
// unbound, each value is one of its own holding the built-in default.
#pragma once

#include "views/common/oledatetime.h"

#include <QSet>
#include <QString>

// The filter panel's values; they start at their defaults in every run (only the days are stored).
struct QueueFilterValues {
    enum DateMode { DateAll = 0, DateToday = 1, DateYesterday = 2, DatePrevious = 3, DateRange = 4 };
    enum Status { StatusAll = 0, StatusUnprinted = 1, StatusPrinted = 2 };
    enum PageType { TypePortrait = 1, TypeTraditionalGroups = 2, TypeCompositeGroups = 4, TypeImage = 8 };
    enum Output { OutputPrinter = 1, OutputDigital = 2 };

    QString printer;
    QString printerFamily;
    QString deliveryCode;
    QString folder;
    int dateMode = DateAll;
    COleDateTime fromDate;
    COleDateTime toDate;
    int status = StatusAll;
    int pageTypes = 15;
    int outputs = 3;

    // N of the previous-days mode (the stored "QueueFilterDays").
    int& Days() const;
    // Every value back to its default; today's midnight for both dates.
    void Reset();

    static QueueFilterValues& Get();
    // Makes Days refer to days; null goes back to the own value.
    static void BindDays(int* days);
};

// The order-source filter: which sources pass (bits 1, 2, 4, 8) and which queues and pre-order
// sets, "*" standing for all.
struct QueueSourceFilter {
    int sources = 15;
    QSet<QString> queues{QStringLiteral("*")};
    QSet<QString> preOrderSets{QStringLiteral("*")};

    static QueueSourceFilter& Get();
};

// The queue options the views read and their commands toggle.
struct QueueViewOptions {
    bool* preview;
    bool* others;
    bool* followObject;
    float* viewSizeWidth;
    float* viewSizeHeight;
    // The folder chosen in the program's folder lists (the filter panel preselects it).
    QString* folderSelection;
    // Copies go back to 1 when the make view has no current page.
    bool* resetCopies = nullptr;

    static QueueViewOptions& Get();
    // Binds every option to the given places; a null member keeps the option's own value.
    static void Bind(const QueueViewOptions& places);
    static void Unbind();
};

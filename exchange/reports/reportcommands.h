// The job's report commands (the "&Reports" menu): each asks for the printer and the report's
// options, then builds the report and prints it in the report's orientation.
#pragma once

#include "document/documentptr.h"

class QWidget;

// The menu's command ids.
enum ReportCommandId : unsigned {
    ID_REPORT_ORDERS_PACKAGE = 34501,
    ID_REPORT_FOLDER_ORDERS = 34502,
    ID_REPORT_COMMENTS_UNPAID = 34503,
    ID_REPORT_CHECKED_DELIVERED = 34504,
    ID_REPORT_GROUP_COUNT = 34505,
    ID_REPORT_UNPHOTOGRAPHED = 35247,
};

void OnReportOrdersPackage(const DocumentPtr& document, QWidget* mainWindow);
void OnReportFolderOrders(const DocumentPtr& document, QWidget* mainWindow);
void OnReportCheckedDelivered(const DocumentPtr& document, QWidget* mainWindow);
// Report 7 (checked and delivered) or 8 (folder orders).
void OnReportFolderOrdersType(const DocumentPtr& document, int report, QWidget* mainWindow);
void OnReportCommentsUnpaid(const DocumentPtr& document, QWidget* mainWindow);
void OnReportGroupCount(const DocumentPtr& document, QWidget* mainWindow);
void OnReportUnphotographed(const DocumentPtr& document, QWidget* mainWindow);
// "&Folder orders ..." needs an open database job; the other reports are always offered.
bool OnUpdateReportFolderOrders(const DocumentPtr& document);


// COptions: the program-wide preferences of the user, read from the profile once at start-up and
// written back once at exit.
#pragma once

#include "sql/connectionsettings.h"
#include "views/common/oledatetime.h"

#include <QChar>
#include <QSet>
#include <QString>
#include <map>
#include <utility>
#include <vector>

class QWidget;

// "*": any code or all items in a filter.
QString GetWildcardText();

class COptions {
public:
    // The one options object; its built-in values are set before main runs.
    static COptions& Get();

    // Reads every stored option; a missing value keeps the value held, a value out of range gives
    // the rule of its key.
    void Load();
    // Writes every saved option; empty texts and "no value" markers remove their values.
    void Save();

    // The kilobytes kept for an image type code; 0 when there is no entry.
    static int GetImagePreviewSize(int imageType);
    static void SetImagePreviewSize(int imageType, int kilobytes);

    // The values the Options sheet edits, each by its profile key in its stored form (passwords
    // in clear, held in memory only). WriteSheetValues writes exactly those that differ from
    // before, in the forms Save writes.
    using SheetValues = std::map<QString, QString>;
    static SheetValues GetSheetValues();
    static void WriteSheetValues(const SheetValues& before);
    // Edits the options in the Options sheet (selector 0 every page, 1 to 7 one page); true when
    // the user confirmed it. On OK the changed values are written to the profile at once.
    bool Edit(QWidget* parent, int selector);

    // The database connection values held in the options (what is stored, or what the user typed
    // into a connect dialog since), and the same values taken back from a dialog's settings.
    static sql::ConnectionSettings ConnectionSettings();
    static void TakeConnectionSettings(const sql::ConnectionSettings& settings);

    // Puts the instance part, the class-wide part and the queue statistics state back to the
    // values static initialisation gives them.
    static void RestoreBuiltInValues();

    // Keypad keys in the order of their actions: the digits 0 to 9, then / * - + .
    enum { KeypadKeyCount = 15 };
    // The profile key of keypad key index: "ImagesCorrect0" ... "ImagesCorrectDot".
    static QString KeypadKeyName(int index);

    // The instance part: the Options sheet edits a copy and assigns it back.
    bool UseMetricUnits = false;
    float ViewSizeWidth = 0;
    float ViewSizeHeight = 0;
    QString EditImageEXE;
    // Kept for the editor hand-off: 0 or 1; a stored value above 1 reads as 0.
    int EditImageFormat = 0;
    bool ViewImageTags = false;
    bool ViewImageTagExt = true;
    bool ViewImageTagged = true;
    bool SolidARLines = false;
    bool QueueResetCopies = true;
    bool QueueViewPreview = true;
    bool QueueViewOthers = false;
    bool QueueFollowObject = false;
    bool ImagesCorrectSpins = false;
    bool ImagesCorrectDirectionKeys = false;
    bool ImagesCorrectUseKbd = false;
    int ImagesCorrectKeys[KeypadKeyCount] = {8, 2, 4, 6, 1, 3, 5, 0, 10, 12, 9, 11, 0, 0, 7};
    bool ImagesCorrectUseDevice = false;
    bool ImagesCorrectUseFaceDetect = true;

    // The class-wide part: changed in place by the dialogs that own each value.
    static QString s_FilesPath;
    static int s_QueueStatisticsGroupBy;
    static bool s_QueueStatisticsAll;
    static QString s_QueueStatisticsExportPath;
    static int s_QueueFilterDays;
    static int s_DefaultDraftSize;
    static bool s_ResizeDraftOnly;
    static std::map<int, int> s_ImagePreviewSize;
    static int s_ImagesPurge;
    static int s_ImagesFilter;
    static bool s_ImagesFilterUsingPrimary;
    static bool s_ImagesFilterUsingPoses;
    static QString s_ImagesFilterUsingPose;
    static bool s_ImagesFilterNot;
    static bool s_ImagesFilterDefault;
    static int s_ImagesFilterMatched;
    static int s_ImagesViewAlpha;
    static bool s_ImagesKnockoutKindAlpha;
    static int s_ImagesFilterKnockoutRequested;
    static int s_ImagesFilterKnockoutProcessed;
    static int s_ImagesFilterKnockoutFailed;
    static int s_MatchFilter;
    static int s_OrdersFilter;
    static int s_OrdersSort;
    static bool s_OrdersSortDescending;
    static bool s_OrdersShowCompleted;
    static int s_OrdersQueue;
    // The pre-order set chosen in the orders filter bar; kept in memory only, empty for the default set.
    static QString s_OrdersFilterSet;
    static bool s_OrdersOrdersOpenCustomerEdit;
    static bool s_CheckPreOrders;
    static bool s_HasOrderedQueue;
    static bool s_HasOrderedQueueAny;
    static bool s_HasOrderedOrder;
    static bool s_HasOrderedOrderPack;
    static QString s_HasOrderedOrderPackIgnore;
    static bool s_HasOrderedOrderComposite;
    static bool s_HasOrderedOrderGroup;
    static bool s_FileOnNew;
    static QChar s_PrintSectionChar;
    static QChar s_PrintIndexChar;
    static bool s_MatchTableLocked;
    static bool s_MatchTableSlide;
    static bool s_PrimaryIsFirst;
    static bool s_MonitorMismatched;
    static int s_PrimatteSpillSuppressColor;
    static bool s_MonitorTemplatePaths;

    static QString s_SQLHost;
    static QString s_SQLUsername;
    static QString s_SQLPassword;
    static QString s_SQLDbName;
    static bool s_SQLRememberPassword;
    static int s_PortalType;
    static QString s_SQLPortalHost;
    static QString s_SQLPortalUsername;
    static QString s_SQLPortalPassword;
    static QString s_CloudAgentHost;
    // The knockout service's sign-in; the password is kept protected for this user.
    static QString s_CloudAgentUserName;
    static QString s_CloudAgentPassword;
    static int s_SQLLastOpenSeason;
    static int s_SQLLastOpenWorkspace;
    static int s_SQLLastOpenAccount;
    static int s_JobTypes;
    static bool s_JobIndependentFromFrom;
    static bool s_JobSentToSQL;
    static bool s_ExportToQWFIncludeImages;
    static bool s_ExportToQWFIncludeOrders;
    static bool s_ExportToQWFIncludeOffer;

    static bool s_FaceDetectAlignOnX;
    static int s_FaceDetectAlignDX;
    static bool s_FaceDetectAlignOnY;
    static int s_FaceDetectAlignAtY;
    static std::map<int, int> s_FaceDetectAlignDY;
    static bool s_FaceDetectSizeOn;
    static int s_FaceDetectSizeCY;
    static bool s_FaceDetailsOn;
    static bool s_FaceLinesOn;
    static double s_FaceCaptureScoreThreshold;
    static double s_FaceCaptureRemoveMaxPitch;
    static double s_FaceCaptureRemoveMaxYaw;
    static double s_FaceCaptureRemoveMaxRoll;
    static double s_FaceTemplateSame;
    static double s_FaceCaptureIgnoreSmaller;
    static double s_FaceEyesClosed;

    static bool s_CorrectTemplateHolePlacement;
    static QString s_DesignsReportPath;
    // (column id, visible) in display order.
    static std::vector<std::pair<int, bool>> s_DetailsColumns;
    static bool s_CollectionIdentifyDetectFaces;
    static bool s_CollectionIdentifyDetectedFacesDiscard;

    // The queue filter and statistics dialogs' working state; never stored.
    struct QueueStatisticsState {
        QSet<QString> codes[2];
        QString texts[4];
        COleDateTime dates[2];
        int counts[3];
        int values[2];
    };
    static QueueStatisticsState s_QueueStatistics;

    // The built-in details column list.
    static std::vector<std::pair<int, bool>> BuiltInDetailsColumns();
    // The stored form of a column list: "id,visible" entries joined by ";".
    static QString FormatDetailsColumns(const std::vector<std::pair<int, bool>>& columns);
    // A stored text read over the built-in list; an empty text keeps it as it is.
    static std::vector<std::pair<int, bool>> ParseDetailsColumns(const QString& text,
                                                                 const std::vector<std::pair<int, bool>>& builtIn);
};

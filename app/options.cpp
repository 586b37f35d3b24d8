// The application options: built-in values, loading from and saving to the profile.
#include "app/options.h"

#include "document/imagepreviewsizes.h"
#include "views/common/valuetexts.h"
#include "document/facedetector.h"
#include "model/imagesrecord.h"
#include "output/pages/pageoptions.h"
#include "output/printing/printoptions.h"

#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/system/secretstore.h"

#include <QLocale>
#include <cmath>
#include <functional>

namespace {

// Nearly all options live in this section. Keys with a backslash, such as "SQL\\Password", are
// passed whole: ReadPassword uses such a key as one value name, not as a path to a deeper key.
const QString kSettings = QStringLiteral("Settings");

// The pages read these options through their own settings.
void HandOptionsToPages()
{
    // The pages get copies, so a later change of an option reaches them when this runs again. Load
    // and Save call it as their last step.
    PageOptions& pages = GetPageOptions();
    pages.correctTemplateHolePlacement = COptions::s_CorrectTemplateHolePlacement;
    pages.viewSizeWidth = COptions::Get().ViewSizeWidth;
    pages.viewSizeHeight = COptions::Get().ViewSizeHeight;
    PrintOptions& print = GetPrintOptions();
    print.sectionChar = COptions::s_PrintSectionChar;
    print.indexChar = COptions::s_PrintIndexChar;
}
// A section of its own for the statistics grouping, the all flag, the export path and the queue
// filter days. The codes, dates and counts of s_QueueStatistics are not loaded or saved by Load
// and Save.
const QString kQueueStatistics = QStringLiteral("Queue Statistics");

bool ReadBool(const QString& section, const QString& key, bool value)
{
    // Stored as 0 or 1, but any other nonzero number also reads as true.
    return GetProfileInt(section, key, value ? 1 : 0) != 0;
}

int ReadInt(const QString& section, const QString& key, int value)
{
    // The profile function works with unsigned numbers. The cast brings a negative one back, so a
    // default of -1 passes through unchanged.
    return int(GetProfileInt(section, key, value));
}

// Compared unsigned, so a negative stored value is out of range too.
int ReadRange(const QString& section, const QString& key, int value, int max)
{
    const UINT v = GetProfileInt(section, key, value);
    // An out-of-range number becomes 0 and not the default passed in. With value 1 and max 2, a
    // missing key gives 1, a stored 2 gives 2, and a stored 5 gives 0.
    return v > UINT(max) ? 0 : int(v);
}

QString ReadText(const QString& section, const QString& key, const QString& value)
{
    return GetProfileString(section, key, value);
}

void WriteBool(const QString& section, const QString& key, bool value)
{
    WriteProfileInt(section, key, value ? 1 : 0);
}

void WriteInt(const QString& section, const QString& key, int value) { WriteProfileInt(section, key, value); }

void RemoveValue(const QString& section, const QString& key) { WriteProfileString(section, key, QString()); }

// Writes value, or removes the key when the value is its "nothing stored" marker.
void WriteIntOrRemove(const QString& section, const QString& key, int value, int removeMarker)
{
    // The marker stands for the state in which no key should exist: -1 for the knockout filters, 0
    // for preview sizes, keypad actions and the last opened ids. A removed key makes the next Load
    // fall back to the default it passes.
    if (value == removeMarker)
        RemoveValue(section, key);
    else
        WriteInt(section, key, value);
}

// The leading decimal number of a text, as the C library reads it in the C locale.
double LeadingDouble(const QString& text)
{
    // Finds how much of the text is a number and converts that part: for " 12.5 mm" the trimmed
    // text is "12.5 mm", end stops at 4, and the result is 12.5.
    const QString t = text.trimmed();
    int end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('+') || t[end] == QLatin1Char('-')))
        ++end;
    bool digits = false;
    // isDigit also accepts digits of other scripts. The limit of 128 keeps to ASCII, which the
    // conversion in the C locale below expects.
    while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128) {
        ++end;
        digits = true;
    }
    if (end < t.size() && t[end] == QLatin1Char('.')) {
        ++end;
        while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128) {
            ++end;
            digits = true;
        }
    }
    // An empty text, a lone sign or a lone point counts as no number and gives 0.
    if (!digits)
        return 0;
    // The C locale takes the point as decimal separator whatever the user's language, as
    // ViewSizeText writes it.
    return QLocale::c().toDouble(t.left(end));
}

float ReadViewSize(const QString& key)
{
    // The fallback is the fixed text "11" and not the current size, unlike most other reads in
    // Load.
    const double v = LeadingDouble(GetProfileString(kSettings, key, QStringLiteral("11")));
    // Zero, negative and unreadable sizes are replaced, so a view size is positive after loading:
    // "8.5" gives 8.5, while "abc" and "-3" give 11.
    return v > 0 ? float(v) : 11.0f;
}

// One decimal, with a point in any locale, so 8.46 is stored as "8.5". The same text serves to
// compare sizes in SheetTable, so a difference lost in rounding is not seen as a change.
QString ViewSizeText(float value) { return QString::asprintf("%.1f", double(value)); }

// A value kept as a whole number of hundredths.
double ReadHundredths(const QString& key, double value)
{
    // The default goes through the same whole-number form as a stored value. A default of 1.0 / 9
    // becomes 11 and comes back as 0.11 even when the key is missing, so Load can change a value
    // slightly without any stored entry.
    const int def = int(value * 100);
    return double(GetProfileInt(kSettings, key, def)) / 100.0;
}

QChar ReadFirstChar(const QString& key, QChar value)
{
    const QString text = GetProfileString(kSettings, key, QString(value));
    // Further characters are ignored. An empty text yields the null character rather than the
    // default, so callers must expect a character that prints nothing.
    return text.isEmpty() ? QChar(0) : text.at(0);
}

// A password: stored protected for this user. A value that is not protected (clear text of an
// earlier installation) is taken as it is and protected at the next save.
QString ReadPassword(const QString& key)
{
    // Opens the registry section directly instead of using the profile functions, because the
    // value's type is needed to tell binary data from text.
    RegistryKey section(HKEY_CURRENT_USER, ProfileRootKey() + QLatin1Char('\\') + kSettings);
    DWORD type = REG_NONE;
    QByteArray data;
    // A missing section or value gives an empty password, which Load also takes as "not
    // remembered".
    if (!section.isValid() || RegQueryValueEx(section.handle(), key, &type, &data) != LONG(ERROR_SUCCESS))
        return QString();
    QString password;
    QByteArray plain;
    if (type == REG_BINARY) {
        // Protected data that cannot be unprotected, for instance because it belongs to another
        // user, leaves the password empty. Bytes that are not in protected form are read as UTF-8
        // text.
        if (UnprotectSecret(data, &plain))
            password = QString::fromUtf8(plain);
        else if (!IsProtectedSecret(data))
            password = QString::fromUtf8(data);
    } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
        // A text value can hold a protected secret in base64 or the password itself, so both
        // readings are tried.
        const QString text = RegBytesToString(data);
        const QByteArray decoded = QByteArray::fromBase64(text.toLatin1());
        // Decoding alone proves nothing, as fromBase64 skips characters it does not know and
        // returns bytes for ordinary words too. The check of the decoded form has to come before
        // it is used.
        if (IsProtectedSecret(decoded) && UnprotectSecret(decoded, &plain))
            password = QString::fromUtf8(plain);
        else
            password = text;
    }
    // Overwrites the byte buffers before they are released. The password has been copied into the
    // QString by then.
    plain.fill('\0');
    data.fill('\0');
    return password;
}

// Never in clear: when the secret cannot be protected the value is removed instead.
void WritePassword(const QString& key, const QString& password)
{
    // Create mode, so the first save works in a profile that has no such section yet.
    RegistryKey section(HKEY_CURRENT_USER, ProfileRootKey() + QLatin1Char('\\') + kSettings, RegistryKey::Mode::Create);
    if (!section.isValid())
        return;
    // An empty password removes the value. Save relies on this to forget a password that should
    // not be remembered.
    if (password.isEmpty()) {
        section.deleteValue(key);
        return;
    }
    QByteArray plain = password.toUtf8();
    const QByteArray protectedValue = ProtectSecret(plain);
    // The readable copy is overwritten as soon as protection has been attempted, on success and on
    // failure alike.
    plain.fill('\0');
    // An empty result means that protection failed. Deleting the value also keeps an older
    // password from coming back at the next Load.
    if (protectedValue.isEmpty())
        section.deleteValue(key);
    else
        section.writeBinary(key, protectedValue);
}

// The order is fixed by KeypadKeyName, which takes index 10 as the first word and 14 as the last.
// Reordering the words would attach stored actions to other keys.
const char* const kKeypadWords[] = {"Divide", "Multiply", "Minus", "Plus", "Dot"};

COleDateTime TodayAtMidnight()
{
    COleDateTime now = COleDateTime::GetCurrentTime();
    // An OLE date counts days, with the time of day as the fraction. Cutting the fraction off
    // turns 45000.75, six in the evening, into 45000.0, the start of that day.
    now.m_dt = std::trunc(now.m_dt);
    return now;
}

COptions::QueueStatisticsState BuiltInQueueStatistics()
{
    // Runs at program start and again in RestoreBuiltInValues. The dates are therefore those of
    // the latest run, not constants.
    COptions::QueueStatisticsState s;
    s.codes[0] = {GetWildcardText()};
    s.codes[1] = {GetWildcardText()};
    s.dates[0] = TodayAtMidnight();
    // Copied instead of asked for again, so both dates name the same day even if midnight passes
    // in between.
    s.dates[1] = s.dates[0];
    s.counts[0] = 15;
    s.counts[1] = 15;
    s.counts[2] = 3;
    s.values[0] = 0;
    s.values[1] = 0;
    return s;
}

} // namespace

QString GetWildcardText() { return QStringLiteral("*"); }

// The initial values from here on are repeated in RestoreBuiltInValues. A new static option or a
// changed default must be entered in both places, or a restore gives something other than a fresh
// start.
QString COptions::s_FilesPath;
int COptions::s_QueueStatisticsGroupBy = 0;
bool COptions::s_QueueStatisticsAll = false;
QString COptions::s_QueueStatisticsExportPath;
int COptions::s_QueueFilterDays = 7;
int COptions::s_DefaultDraftSize = 524288;
bool COptions::s_ResizeDraftOnly = false;
std::map<int, int> COptions::s_ImagePreviewSize;
int COptions::s_ImagesPurge = 0;
int COptions::s_ImagesFilter = 0;
bool COptions::s_ImagesFilterUsingPrimary = false;
bool COptions::s_ImagesFilterUsingPoses = false;
QString COptions::s_ImagesFilterUsingPose;
bool COptions::s_ImagesFilterNot = false;
bool COptions::s_ImagesFilterDefault = false;
int COptions::s_ImagesFilterMatched = 0;
int COptions::s_ImagesViewAlpha = 0;
bool COptions::s_ImagesKnockoutKindAlpha = false;
// For the three knockout filters -1 means that nothing is chosen. Save then removes the key
// instead of writing a negative number.
int COptions::s_ImagesFilterKnockoutRequested = -1;
int COptions::s_ImagesFilterKnockoutProcessed = -1;
int COptions::s_ImagesFilterKnockoutFailed = -1;
int COptions::s_MatchFilter = 0;
int COptions::s_OrdersFilter = 0;
int COptions::s_OrdersSort = 0;
bool COptions::s_OrdersSortDescending = false;
bool COptions::s_OrdersShowCompleted = false;
int COptions::s_OrdersQueue = 1;
QString COptions::s_OrdersFilterSet;
bool COptions::s_OrdersOrdersOpenCustomerEdit = false;
bool COptions::s_CheckPreOrders = false;
bool COptions::s_HasOrderedQueue = true;
bool COptions::s_HasOrderedQueueAny = true;
bool COptions::s_HasOrderedOrder = false;
bool COptions::s_HasOrderedOrderPack = true;
QString COptions::s_HasOrderedOrderPackIgnore;
bool COptions::s_HasOrderedOrderComposite = false;
bool COptions::s_HasOrderedOrderGroup = false;
bool COptions::s_FileOnNew = false;
QChar COptions::s_PrintSectionChar = QLatin1Char('^');
QChar COptions::s_PrintIndexChar = QLatin1Char('#');
bool COptions::s_MatchTableLocked = false;
bool COptions::s_MatchTableSlide = false;
bool COptions::s_PrimaryIsFirst = false;
bool COptions::s_MonitorMismatched = false;
int COptions::s_PrimatteSpillSuppressColor = 0x7F7F7F;
bool COptions::s_MonitorTemplatePaths = true;

QString COptions::s_SQLHost;
QString COptions::s_SQLUsername;
QString COptions::s_SQLPassword;
QString COptions::s_SQLDbName = QStringLiteral("quorbis");
// Has no key of its own: Load derives it from whether a password was stored, and Save uses it to
// decide whether to store one.
bool COptions::s_SQLRememberPassword = false;
int COptions::s_PortalType = 1;
QString COptions::s_SQLPortalHost;
QString COptions::s_SQLPortalUsername;
QString COptions::s_SQLPortalPassword;
QString COptions::s_CloudAgentHost;
QString COptions::s_CloudAgentUserName;
QString COptions::s_CloudAgentPassword;
int COptions::s_SQLLastOpenSeason = 0;
int COptions::s_SQLLastOpenWorkspace = 0;
int COptions::s_SQLLastOpenAccount = 0;
int COptions::s_JobTypes = 0;
bool COptions::s_JobIndependentFromFrom = false;
bool COptions::s_JobSentToSQL = false;
bool COptions::s_ExportToQWFIncludeImages = true;
bool COptions::s_ExportToQWFIncludeOrders = true;
bool COptions::s_ExportToQWFIncludeOffer = false;

bool COptions::s_FaceDetectAlignOnX = true;
int COptions::s_FaceDetectAlignDX = 50;
bool COptions::s_FaceDetectAlignOnY = true;
int COptions::s_FaceDetectAlignAtY = 0;
// Load and Save tie the map keys to names in the profile: 0 to FaceDetectAlignDYFace, 1 to
// FaceDetectAlignDYHead and 2 to FaceDetectAlignDYForehead.
std::map<int, int> COptions::s_FaceDetectAlignDY = {{0, 50}, {1, 10}, {2, 30}};
bool COptions::s_FaceDetectSizeOn = false;
int COptions::s_FaceDetectSizeCY = 50;
bool COptions::s_FaceDetailsOn = false;
bool COptions::s_FaceLinesOn = true;
double COptions::s_FaceCaptureScoreThreshold = 0.6;
// Exact until the first Load, which passes these limits through whole hundredths: 1.0 / 9 becomes
// 0.11, 1.0 / 12 becomes 0.08 and 25.0 / 360 becomes 0.06.
double COptions::s_FaceCaptureRemoveMaxPitch = 1.0 / 9;
double COptions::s_FaceCaptureRemoveMaxYaw = 1.0 / 12;
double COptions::s_FaceCaptureRemoveMaxRoll = 25.0 / 360;
double COptions::s_FaceTemplateSame = 0.9;
double COptions::s_FaceCaptureIgnoreSmaller = 0.5;
double COptions::s_FaceEyesClosed = 0.1;

bool COptions::s_CorrectTemplateHolePlacement = false;
QString COptions::s_DesignsReportPath;
// The function builds its list from literals and depends on no other static object, so it can be
// called during static initialization.
std::vector<std::pair<int, bool>> COptions::s_DetailsColumns = COptions::BuiltInDetailsColumns();
bool COptions::s_CollectionIdentifyDetectFaces = true;
bool COptions::s_CollectionIdentifyDetectedFacesDiscard = false;

COptions::QueueStatisticsState COptions::s_QueueStatistics = BuiltInQueueStatistics();

COptions& COptions::Get()
{
    // Created at the first call and kept until the program ends. RestoreBuiltInValues assigns into
    // this object instead of replacing it, so references to it and to its members stay valid.
    static COptions options;
    return options;
}

int COptions::GetImagePreviewSize(int imageType)
{
    // The database back end changes the sizes through the image preview dialog.
    const auto it = ImagePreviewSizes().find(imageType);
    // A type without an entry has size 0. Looking it up with find avoids adding an entry, which
    // the index operator would do.
    return it == ImagePreviewSizes().end() ? 0 : it->second;
}

void COptions::SetImagePreviewSize(int imageType, int kilobytes)
{
    // Both maps are written together, while GetImagePreviewSize reads the shared one. Writing to
    // s_ImagePreviewSize alone would not change the size it returns.
    s_ImagePreviewSize[imageType] = kilobytes;
    ImagePreviewSizes()[imageType] = kilobytes;
}

QString COptions::KeypadKeyName(int index)
{
    // Index 7 gives "ImagesCorrect7", the name under which that key's action is stored.
    if (index < 10)
        return QStringLiteral("ImagesCorrect%1").arg(index);
    // Indexes 10 to 14 take the words, so 10 gives "ImagesCorrectDivide" and 14
    // "ImagesCorrectDot". The index must not exceed 14, the end of the word table.
    return QStringLiteral("ImagesCorrect") + QLatin1String(kKeypadWords[index - 10]);
}

std::vector<std::pair<int, bool>> COptions::BuiltInDetailsColumns()
{
    // The order of the pairs is the order of the columns, and the flag tells whether a column is
    // on. With 10 to 18 added below, the ids 1 to 22 occur once each, the same range that
    // ParseDetailsColumns accepts.
    std::vector<std::pair<int, bool>> columns = {{1, true},   {2, true},   {3, true},   {21, true}, {22, true},
                                                 {4, false},  {5, false},  {6, false},  {7, false}, {8, false},
                                                 {20, false}, {19, false}, {9, false}};
    for (int id = 10; id <= 18; ++id)
        columns.emplace_back(id, true);
    return columns;
}

QString COptions::FormatDetailsColumns(const std::vector<std::pair<int, bool>>& columns)
{
    // Column 3 switched off followed by column 1 switched on becomes "3,0;1,1".
    // ParseDetailsColumns reads this form back with the order kept.
    QStringList entries;
    for (const auto& c : columns)
        entries << QStringLiteral("%1,%2").arg(c.first).arg(c.second ? 1 : 0);
    return entries.join(QLatin1Char(';'));
}

std::vector<std::pair<int, bool>> COptions::ParseDetailsColumns(const QString& text,
                                                                const std::vector<std::pair<int, bool>>& builtIn)
{
    // Nothing stored means that the caller's list is used unchanged.
    if (text.isEmpty())
        return builtIn;
    std::vector<std::pair<int, bool>> columns;
    // Remembers the ids already placed, both to drop repeated entries and to find the columns
    // still missing at the end.
    QSet<int> taken;
    for (const QString& entry : text.split(QLatin1Char(';'))) {
        const QStringList parts = entry.split(QLatin1Char(','));
        // An entry without a comma has no flag and is passed over. The others are still read, so
        // one damaged entry does not cost the whole list.
        if (parts.size() < 2)
            continue;
        const int id = LeadingInt(parts[0]);
        // Unknown ids are dropped, and of a repeated id the first entry wins: "3,0;3,1;40,1"
        // leaves column 3 switched off and nothing else from the text.
        if (id < 1 || id > 22 || taken.contains(id))
            continue;
        taken.insert(id);
        columns.emplace_back(id, LeadingInt(parts[1]) != 0);
    }
    // Columns the text does not name follow at the end, in their built-in order and with their
    // built-in flag. A list stored before a column existed thus still yields that column: after
    // "3,0;1,1" the standard list goes on with 2, 21 and 22.
    for (const auto& c : builtIn) {
        if (!taken.contains(c.first))
            columns.push_back(c);
    }
    return columns;
}

void COptions::RestoreBuiltInValues()
{
    // A fresh object resets the options kept as instance members. The static ones are not part of
    // it and have to be reset one by one below.
    Get() = COptions();
    s_FilesPath.clear();
    s_QueueStatisticsGroupBy = 0;
    s_QueueStatisticsAll = false;
    s_QueueStatisticsExportPath.clear();
    s_QueueFilterDays = 7;
    s_DefaultDraftSize = 524288;
    s_ResizeDraftOnly = false;
    s_ImagePreviewSize.clear();
    // Cleared along with the map above, because GetImagePreviewSize reads this one. Both sizes
    // then count as 0.
    ImagePreviewSizes().clear();
    s_ImagesPurge = 0;
    s_ImagesFilter = 0;
    s_ImagesFilterUsingPrimary = false;
    s_ImagesFilterUsingPoses = false;
    s_ImagesFilterUsingPose.clear();
    s_ImagesFilterNot = false;
    s_ImagesFilterDefault = false;
    s_ImagesFilterMatched = 0;
    s_ImagesViewAlpha = 0;
    s_ImagesKnockoutKindAlpha = false;
    s_ImagesFilterKnockoutRequested = -1;
    s_ImagesFilterKnockoutProcessed = -1;
    s_ImagesFilterKnockoutFailed = -1;
    s_MatchFilter = 0;
    s_OrdersFilter = 0;
    s_OrdersSort = 0;
    s_OrdersSortDescending = false;
    s_OrdersShowCompleted = false;
    s_OrdersQueue = 1;
    s_OrdersFilterSet.clear();
    s_OrdersOrdersOpenCustomerEdit = false;
    s_CheckPreOrders = false;
    s_HasOrderedQueue = true;
    s_HasOrderedQueueAny = true;
    s_HasOrderedOrder = false;
    s_HasOrderedOrderPack = true;
    s_HasOrderedOrderPackIgnore.clear();
    s_HasOrderedOrderComposite = false;
    s_HasOrderedOrderGroup = false;
    s_FileOnNew = false;
    s_PrintSectionChar = QLatin1Char('^');
    s_PrintIndexChar = QLatin1Char('#');
    s_MatchTableLocked = false;
    s_MatchTableSlide = false;
    s_PrimaryIsFirst = false;
    s_MonitorMismatched = false;
    s_PrimatteSpillSuppressColor = 0x7F7F7F;
    s_MonitorTemplatePaths = true;
    s_SQLHost.clear();
    s_SQLUsername.clear();
    s_SQLPassword.clear();
    s_SQLDbName = QStringLiteral("quorbis");
    s_SQLRememberPassword = false;
    s_PortalType = 1;
    s_SQLPortalHost.clear();
    s_SQLPortalUsername.clear();
    s_SQLPortalPassword.clear();
    s_CloudAgentHost.clear();
    s_CloudAgentUserName.clear();
    s_CloudAgentPassword.clear();
    s_SQLLastOpenSeason = 0;
    s_SQLLastOpenWorkspace = 0;
    s_SQLLastOpenAccount = 0;
    s_JobTypes = 0;
    s_JobIndependentFromFrom = false;
    s_JobSentToSQL = false;
    s_ExportToQWFIncludeImages = true;
    s_ExportToQWFIncludeOrders = true;
    s_ExportToQWFIncludeOffer = false;
    s_FaceDetectAlignOnX = true;
    s_FaceDetectAlignDX = 50;
    s_FaceDetectAlignOnY = true;
    s_FaceDetectAlignAtY = 0;
    // Replaces the whole map, so entries under other keys disappear too.
    s_FaceDetectAlignDY = {{0, 50}, {1, 10}, {2, 30}};
    s_FaceDetectSizeOn = false;
    s_FaceDetectSizeCY = 50;
    s_FaceDetailsOn = false;
    s_FaceLinesOn = true;
    s_FaceCaptureScoreThreshold = 0.6;
    s_FaceCaptureRemoveMaxPitch = 1.0 / 9;
    s_FaceCaptureRemoveMaxYaw = 1.0 / 12;
    s_FaceCaptureRemoveMaxRoll = 25.0 / 360;
    s_FaceTemplateSame = 0.9;
    s_FaceCaptureIgnoreSmaller = 0.5;
    s_FaceEyesClosed = 0.1;
    s_CorrectTemplateHolePlacement = false;
    s_DesignsReportPath.clear();
    s_DetailsColumns = BuiltInDetailsColumns();
    s_CollectionIdentifyDetectFaces = true;
    s_CollectionIdentifyDetectedFacesDiscard = false;
    // Computed anew, so both dates move to the current day.
    s_QueueStatistics = BuiltInQueueStatistics();
}

// Most reads pass the current value as the default, so a missing key leaves that option alone. To
// fall back to built-in values, RestoreBuiltInValues must run first. View sizes and passwords
// differ: without a key they become 11 and empty. Call it on the object from Get(), since
// HandOptionsToPages takes the view sizes from there.
void COptions::Load()
{
    const QString& S = kSettings;
    s_FilesPath = ReadText(S, QStringLiteral("FilesPath"), s_FilesPath);
    UseMetricUnits = ReadBool(S, QStringLiteral("UseMetricUnits"), UseMetricUnits);
    ViewSizeWidth = ReadViewSize(QStringLiteral("ViewSizeWidth"));
    ViewSizeHeight = ReadViewSize(QStringLiteral("ViewSizeHeight"));
    EditImageEXE = ReadText(S, QStringLiteral("EditImageEXE"), EditImageEXE);
    EditImageFormat = ReadInt(S, QStringLiteral("EditImageFormat"), EditImageFormat);
    // Formats above 1 are not known here and fall back to 0.
    if (EditImageFormat > 1)
        EditImageFormat = 0;
    ViewImageTags = ReadBool(S, QStringLiteral("ViewImageTags"), ViewImageTags);
    ViewImageTagExt = ReadBool(S, QStringLiteral("ViewImageTagExt"), ViewImageTagExt);
    ViewImageTagged = ReadBool(S, QStringLiteral("ViewImageTagged"), ViewImageTagged);
    SolidARLines = ReadBool(S, QStringLiteral("SolidARLines"), SolidARLines);
    QueueResetCopies = ReadBool(S, QStringLiteral("QueueResetCopies"), QueueResetCopies);
    QueueViewPreview = ReadBool(S, QStringLiteral("QueueViewPreview"), QueueViewPreview);
    QueueViewOthers = ReadBool(S, QStringLiteral("QueueViewOthers"), QueueViewOthers);
    QueueFollowObject = ReadBool(S, QStringLiteral("QueueFollowObject"), QueueFollowObject);

    const QString& Q = kQueueStatistics;
    s_QueueStatisticsGroupBy = ReadInt(Q, QStringLiteral("GroupBy"), s_QueueStatisticsGroupBy);
    s_QueueStatisticsAll = ReadBool(Q, QStringLiteral("All"), s_QueueStatisticsAll);
    s_QueueStatisticsExportPath = ReadText(Q, QStringLiteral("ExportPath"), s_QueueStatisticsExportPath);
    // Read from the statistics section although it belongs to the queue filter. Save writes it to
    // the same place, and moving one side alone would lose the stored number.
    s_QueueFilterDays = ReadInt(Q, QStringLiteral("QueueFilterDays"), s_QueueFilterDays);

    s_DefaultDraftSize = ReadInt(S, QStringLiteral("DefaultDraftSize"), s_DefaultDraftSize);
    s_ResizeDraftOnly = ReadBool(S, QStringLiteral("ResizeDraftOnly"), s_ResizeDraftOnly);
    // The stored names stand crosswise to the image types; profiles of earlier versions rely on it.
    SetImagePreviewSize(ImageTypeIndividual,
                        ReadInt(S, QStringLiteral("ImagePreviewSizeGroup"), GetImagePreviewSize(ImageTypeIndividual)));
    // The current size is the default, so a missing key changes nothing. Going through
    // SetImagePreviewSize keeps both maps equal.
    SetImagePreviewSize(ImageTypeGroup,
                        ReadInt(S, QStringLiteral("ImagePreviewSizeIndividual"), GetImagePreviewSize(ImageTypeGroup)));
    // The last argument is the highest number accepted here. It has to grow when a further choice
    // is added, or the new choice would load as 0.
    s_ImagesPurge = ReadRange(S, QStringLiteral("ImagesPurge"), s_ImagesPurge, 1);
    s_ImagesFilter = ReadRange(S, QStringLiteral("ImagesFilter"), s_ImagesFilter, 11);
    s_ImagesFilterUsingPrimary = ReadBool(S, QStringLiteral("ImagesFilterUsingPrimary"), s_ImagesFilterUsingPrimary);
    s_ImagesFilterUsingPoses = ReadBool(S, QStringLiteral("ImagesFilterUsingPoses"), s_ImagesFilterUsingPoses);
    s_ImagesFilterUsingPose = ReadText(S, QStringLiteral("ImagesFilterUsingPose"), s_ImagesFilterUsingPose);
    s_ImagesFilterNot = ReadBool(S, QStringLiteral("ImagesFilterNot"), s_ImagesFilterNot);
    s_ImagesFilterDefault = ReadBool(S, QStringLiteral("ImagesFilterDefault"), s_ImagesFilterDefault);
    s_ImagesFilterMatched = ReadInt(S, QStringLiteral("ImagesFilterMatched"), s_ImagesFilterMatched);
    s_ImagesViewAlpha = ReadInt(S, QStringLiteral("ImagesViewAlpha"), s_ImagesViewAlpha);
    s_ImagesKnockoutKindAlpha = ReadBool(S, QStringLiteral("ImagesKnockoutKindAlpha"), s_ImagesKnockoutKindAlpha);
    // Without a key the filter keeps its current value, which is -1 after a restore. That is how a
    // filter Save removed comes back as "nothing chosen".
    s_ImagesFilterKnockoutRequested =
        ReadInt(S, QStringLiteral("ImagesFilterKnockoutRequested"), s_ImagesFilterKnockoutRequested);
    s_ImagesFilterKnockoutProcessed =
        ReadInt(S, QStringLiteral("ImagesFilterKnockoutProcessed"), s_ImagesFilterKnockoutProcessed);
    s_ImagesFilterKnockoutFailed = ReadInt(S, QStringLiteral("ImagesFilterKnockoutFailed"), s_ImagesFilterKnockoutFailed);
    s_MatchFilter = ReadRange(S, QStringLiteral("MatchFilter"), s_MatchFilter, 5);
    s_OrdersFilter = ReadRange(S, QStringLiteral("OrdersFilter"), s_OrdersFilter, 4);
    s_OrdersSort = ReadRange(S, QStringLiteral("OrdersSort"), s_OrdersSort, 2);
    s_OrdersSortDescending = ReadBool(S, QStringLiteral("OrdersSortDescending"), s_OrdersSortDescending);
    s_OrdersShowCompleted = ReadBool(S, QStringLiteral("OrdersShowCompleted"), s_OrdersShowCompleted);
    // The built-in choice is 1, but a stored number above 2 loads as 0.
    s_OrdersQueue = ReadRange(S, QStringLiteral("OrdersQueue"), s_OrdersQueue, 2);
    s_OrdersOrdersOpenCustomerEdit =
        ReadBool(S, QStringLiteral("OrdersOrdersOpenCustomerEdit"), s_OrdersOrdersOpenCustomerEdit);
    s_CheckPreOrders = ReadBool(S, QStringLiteral("CheckPreOrders"), s_CheckPreOrders);
    s_HasOrderedQueue = ReadBool(S, QStringLiteral("HasOrderedQueue"), s_HasOrderedQueue);
    s_HasOrderedQueueAny = ReadBool(S, QStringLiteral("HasOrderedQueueAny"), s_HasOrderedQueueAny);
    s_HasOrderedOrder = ReadBool(S, QStringLiteral("HasOrderedOrder"), s_HasOrderedOrder);
    s_HasOrderedOrderPack = ReadBool(S, QStringLiteral("HasOrderedOrderPack"), s_HasOrderedOrderPack);
    s_HasOrderedOrderPackIgnore = ReadText(S, QStringLiteral("HasOrderedOrderPackIgnore"), s_HasOrderedOrderPackIgnore);
    s_HasOrderedOrderComposite = ReadBool(S, QStringLiteral("HasOrderedOrderComposite"), s_HasOrderedOrderComposite);
    s_HasOrderedOrderGroup = ReadBool(S, QStringLiteral("HasOrderedOrderGroup"), s_HasOrderedOrderGroup);
    ImagesCorrectSpins = ReadBool(S, QStringLiteral("ImagesCorrectSpins"), ImagesCorrectSpins);
    ImagesCorrectDirectionKeys = ReadBool(S, QStringLiteral("ImagesCorrectDirectionKeys"), ImagesCorrectDirectionKeys);
    ImagesCorrectUseKbd = ReadBool(S, QStringLiteral("ImagesCorrectUseKbd"), ImagesCorrectUseKbd);
    for (int i = 0; i < KeypadKeyCount; ++i)
        ImagesCorrectKeys[i] = ReadRange(S, KeypadKeyName(i), ImagesCorrectKeys[i], 12);
    ImagesCorrectUseDevice = ReadBool(S, QStringLiteral("ImagesCorrectUseDevice"), ImagesCorrectUseDevice);
    ImagesCorrectUseFaceDetect = ReadBool(S, QStringLiteral("ImagesCorrectUseFaceDetect"), ImagesCorrectUseFaceDetect);
    s_FileOnNew = ReadBool(S, QStringLiteral("FileOnNew"), s_FileOnNew);
    // The print options receive both characters through HandOptionsToPages at the end of this
    // function.
    s_PrintSectionChar = ReadFirstChar(QStringLiteral("PrintSectionChar"), s_PrintSectionChar);
    s_PrintIndexChar = ReadFirstChar(QStringLiteral("PrintIndexChar"), s_PrintIndexChar);
    s_MatchTableLocked = ReadBool(S, QStringLiteral("MatchTableLocked"), s_MatchTableLocked);
    s_MatchTableSlide = ReadBool(S, QStringLiteral("MatchTableSlide"), s_MatchTableSlide);
    s_PrimaryIsFirst = ReadBool(S, QStringLiteral("PrimaryIsFirst"), s_PrimaryIsFirst);
    s_MonitorMismatched = ReadBool(S, QStringLiteral("MonitorMismatched"), s_MonitorMismatched);
    s_PrimatteSpillSuppressColor =
        ReadInt(S, QStringLiteral("Primatte\\SpillSuppressColor"), s_PrimatteSpillSuppressColor);
    s_MonitorTemplatePaths = ReadBool(S, QStringLiteral("MonitorTemplatePaths"), s_MonitorTemplatePaths);

    s_SQLHost = ReadText(S, QStringLiteral("SQL\\Host"), s_SQLHost);
    s_SQLUsername = ReadText(S, QStringLiteral("SQL\\Username"), s_SQLUsername);
    // No default is passed: without a stored value the password held so far is replaced by an
    // empty one.
    s_SQLPassword = ReadPassword(QStringLiteral("SQL\\Password"));
    s_SQLDbName = ReadText(S, QStringLiteral("SQL\\DbName"), s_SQLDbName);
    // A stored password is itself the sign that it should be remembered. This must come after the
    // password has been read.
    s_SQLRememberPassword = !s_SQLPassword.isEmpty();
    // Set to a fixed value, with no key read for it, so loading undoes any other choice.
    s_PortalType = 1;
    s_SQLPortalHost = ReadText(S, QStringLiteral("SQL\\PortalHost"), s_SQLPortalHost);
    s_SQLPortalUsername = ReadText(S, QStringLiteral("SQL\\PortalUsername"), s_SQLPortalUsername);
    s_SQLPortalPassword = ReadPassword(QStringLiteral("SQL\\PortalPassword"));
    s_CloudAgentHost = ReadText(S, QStringLiteral("CloudAgent\\Host"), s_CloudAgentHost);
    s_CloudAgentUserName = ReadText(S, QStringLiteral("CloudAgent\\UserName"), s_CloudAgentUserName);
    s_CloudAgentPassword = ReadPassword(QStringLiteral("CloudAgent\\Password"));
    s_SQLLastOpenSeason = ReadInt(S, QStringLiteral("SQL\\LastOpenSeason"), s_SQLLastOpenSeason);
    s_SQLLastOpenWorkspace = ReadInt(S, QStringLiteral("SQL\\LastOpenWorkspace"), s_SQLLastOpenWorkspace);
    s_SQLLastOpenAccount = ReadInt(S, QStringLiteral("SQL\\LastOpenAccount"), s_SQLLastOpenAccount);
    s_JobTypes = ReadRange(S, QStringLiteral("JobTypes"), s_JobTypes, 3);
    s_JobIndependentFromFrom = ReadBool(S, QStringLiteral("JobIndependentFromFrom"), s_JobIndependentFromFrom);
    s_JobSentToSQL = ReadBool(S, QStringLiteral("JobSentToSQL"), s_JobSentToSQL);
    s_ExportToQWFIncludeImages = ReadBool(S, QStringLiteral("ExportToQWFIncludeImages"), s_ExportToQWFIncludeImages);
    s_ExportToQWFIncludeOrders = ReadBool(S, QStringLiteral("ExportToQWFIncludeOrders"), s_ExportToQWFIncludeOrders);
    s_ExportToQWFIncludeOffer = ReadBool(S, QStringLiteral("ExportToQWFIncludeOffer"), s_ExportToQWFIncludeOffer);

    s_FaceDetectAlignOnX = ReadBool(S, QStringLiteral("FaceDetectAlignOnX"), s_FaceDetectAlignOnX);
    s_FaceDetectAlignDX = ReadInt(S, QStringLiteral("FaceDetectAlignDX"), s_FaceDetectAlignDX);
    s_FaceDetectAlignOnY = ReadBool(S, QStringLiteral("FaceDetectAlignOnY"), s_FaceDetectAlignOnY);
    s_FaceDetectAlignAtY = ReadInt(S, QStringLiteral("FaceDetectAlignAtY"), s_FaceDetectAlignAtY);
    // The index operator creates an entry that is missing, with 0 as its value, so the default is
    // defined even if the map was emptied.
    s_FaceDetectAlignDY[0] = ReadInt(S, QStringLiteral("FaceDetectAlignDYFace"), s_FaceDetectAlignDY[0]);
    s_FaceDetectAlignDY[1] = ReadInt(S, QStringLiteral("FaceDetectAlignDYHead"), s_FaceDetectAlignDY[1]);
    s_FaceDetectAlignDY[2] = ReadInt(S, QStringLiteral("FaceDetectAlignDYForehead"), s_FaceDetectAlignDY[2]);
    s_FaceDetectSizeOn = ReadBool(S, QStringLiteral("FaceDetectSizeOn"), s_FaceDetectSizeOn);
    s_FaceDetectSizeCY = ReadInt(S, QStringLiteral("FaceDetectSizeCY"), s_FaceDetectSizeCY);
    s_FaceDetailsOn = ReadBool(S, QStringLiteral("FaceDetailsOn"), s_FaceDetailsOn);
    s_FaceLinesOn = ReadBool(S, QStringLiteral("FaceLinesOn"), s_FaceLinesOn);
    // Stored as a whole number: 60 in the profile means 0.6. The same holds for the other limits
    // read this way.
    s_FaceCaptureScoreThreshold = ReadHundredths(QStringLiteral("FaceCaptureScoreThreshold"), s_FaceCaptureScoreThreshold);
    s_FaceCaptureRemoveMaxPitch = ReadHundredths(QStringLiteral("FaceCaptureRemoveMaxPitch"), s_FaceCaptureRemoveMaxPitch);
    s_FaceCaptureRemoveMaxYaw = ReadHundredths(QStringLiteral("FaceCaptureRemoveMaxYaw"), s_FaceCaptureRemoveMaxYaw);
    s_FaceCaptureRemoveMaxRoll = ReadHundredths(QStringLiteral("s_FaceCaptureRemoveMaxRoll"), s_FaceCaptureRemoveMaxRoll);
    // The document drops detected faces by these limits.
    LoadFaceAngleLimits(S);
    s_FaceTemplateSame = ReadHundredths(QStringLiteral("FaceTemplateSame"), s_FaceTemplateSame);
    s_FaceCaptureIgnoreSmaller = ReadHundredths(QStringLiteral("FaceCaptureIgnoreSmaller"), s_FaceCaptureIgnoreSmaller);
    s_FaceEyesClosed = ReadHundredths(QStringLiteral("FaceEyesClosed"), s_FaceEyesClosed);

    s_CorrectTemplateHolePlacement =
        ReadBool(S, QStringLiteral("CorrectTemplateHolePlacement"), s_CorrectTemplateHolePlacement);
    s_DesignsReportPath = ReadText(S, QStringLiteral("DesignsReportPath"), s_DesignsReportPath);
    // The text defaults to an empty one, so a missing key makes ParseDetailsColumns return the
    // current columns. They also supply whatever columns a stored list leaves out.
    s_DetailsColumns = ParseDetailsColumns(ReadText(S, QStringLiteral("DetailsColumns"), QString()), s_DetailsColumns);
    s_CollectionIdentifyDetectFaces =
        ReadBool(S, QStringLiteral("CollectionIdentifyDetectFaces"), s_CollectionIdentifyDetectFaces);
    s_CollectionIdentifyDetectedFacesDiscard =
        ReadBool(S, QStringLiteral("CollectionIdentifyDetectedFacesDiscard"), s_CollectionIdentifyDetectedFacesDiscard);
    // Has to follow the reads above, since it copies the view sizes, the hole placement and the
    // print characters as they stand now.
    HandOptionsToPages();
}

// Writes the options held in memory without checking whether they changed; WriteSheetValues is the
// selective way. Some options Load reads, among them FileOnNew, the two print characters and the
// face capture limits, are not written here, so their stored values stay as they are.
void COptions::Save()
{
    const QString& S = kSettings;
    WriteProfileString(S, QStringLiteral("FilesPath"), s_FilesPath);
    WriteBool(S, QStringLiteral("UseMetricUnits"), UseMetricUnits);
    // Stored as text with one decimal, the form ReadViewSize parses.
    WriteProfileString(S, QStringLiteral("ViewSizeWidth"), ViewSizeText(ViewSizeWidth));
    WriteProfileString(S, QStringLiteral("ViewSizeHeight"), ViewSizeText(ViewSizeHeight));
    WriteProfileString(S, QStringLiteral("EditImageEXE"), EditImageEXE);
    WriteInt(S, QStringLiteral("EditImageFormat"), EditImageFormat);
    WriteBool(S, QStringLiteral("ViewImageTags"), ViewImageTags);
    WriteBool(S, QStringLiteral("ViewImageTagExt"), ViewImageTagExt);
    WriteBool(S, QStringLiteral("ViewImageTagged"), ViewImageTagged);
    WriteBool(S, QStringLiteral("SolidARLines"), SolidARLines);
    WriteBool(S, QStringLiteral("QueueResetCopies"), QueueResetCopies);
    WriteBool(S, QStringLiteral("QueueViewPreview"), QueueViewPreview);
    WriteBool(S, QStringLiteral("QueueViewOthers"), QueueViewOthers);
    WriteBool(S, QStringLiteral("QueueFollowObject"), QueueFollowObject);

    const QString& Q = kQueueStatistics;
    WriteInt(Q, QStringLiteral("GroupBy"), s_QueueStatisticsGroupBy);
    WriteBool(Q, QStringLiteral("All"), s_QueueStatisticsAll);
    WriteProfileString(Q, QStringLiteral("ExportPath"), s_QueueStatisticsExportPath);
    WriteInt(Q, QStringLiteral("QueueFilterDays"), s_QueueFilterDays);

    WriteInt(S, QStringLiteral("DefaultDraftSize"), s_DefaultDraftSize);
    WriteBool(S, QStringLiteral("ResizeDraftOnly"), s_ResizeDraftOnly);
    // The individual size goes under the group key and the group size under the individual key,
    // matching the crossed reads in Load. Straightening one side alone would swap the two sizes at
    // each start.
    WriteIntOrRemove(S, QStringLiteral("ImagePreviewSizeGroup"), GetImagePreviewSize(ImageTypeIndividual), 0);
    WriteIntOrRemove(S, QStringLiteral("ImagePreviewSizeIndividual"), GetImagePreviewSize(ImageTypeGroup), 0);
    WriteInt(S, QStringLiteral("ImagesPurge"), s_ImagesPurge);
    WriteInt(S, QStringLiteral("ImagesFilter"), s_ImagesFilter);
    WriteBool(S, QStringLiteral("ImagesFilterUsingPrimary"), s_ImagesFilterUsingPrimary);
    WriteBool(S, QStringLiteral("ImagesFilterUsingPoses"), s_ImagesFilterUsingPoses);
    WriteProfileString(S, QStringLiteral("ImagesFilterUsingPose"), s_ImagesFilterUsingPose);
    WriteBool(S, QStringLiteral("ImagesFilterNot"), s_ImagesFilterNot);
    WriteBool(S, QStringLiteral("ImagesFilterDefault"), s_ImagesFilterDefault);
    WriteInt(S, QStringLiteral("ImagesFilterMatched"), s_ImagesFilterMatched);
    WriteInt(S, QStringLiteral("ImagesViewAlpha"), s_ImagesViewAlpha);
    WriteBool(S, QStringLiteral("ImagesKnockoutKindAlpha"), s_ImagesKnockoutKindAlpha);
    // Writes a chosen filter and removes the key for -1, the value that means no choice.
    WriteIntOrRemove(S, QStringLiteral("ImagesFilterKnockoutRequested"), s_ImagesFilterKnockoutRequested, -1);
    WriteIntOrRemove(S, QStringLiteral("ImagesFilterKnockoutProcessed"), s_ImagesFilterKnockoutProcessed, -1);
    WriteIntOrRemove(S, QStringLiteral("ImagesFilterKnockoutFailed"), s_ImagesFilterKnockoutFailed, -1);
    WriteInt(S, QStringLiteral("MatchFilter"), s_MatchFilter);
    WriteInt(S, QStringLiteral("OrdersFilter"), s_OrdersFilter);
    WriteInt(S, QStringLiteral("OrdersSort"), s_OrdersSort);
    WriteBool(S, QStringLiteral("OrdersSortDescending"), s_OrdersSortDescending);
    WriteBool(S, QStringLiteral("OrdersShowCompleted"), s_OrdersShowCompleted);
    WriteInt(S, QStringLiteral("OrdersQueue"), s_OrdersQueue);
    WriteBool(S, QStringLiteral("OrdersOrdersOpenCustomerEdit"), s_OrdersOrdersOpenCustomerEdit);
    WriteBool(S, QStringLiteral("CheckPreOrders"), s_CheckPreOrders);
    WriteBool(S, QStringLiteral("HasOrderedQueue"), s_HasOrderedQueue);
    WriteBool(S, QStringLiteral("HasOrderedQueueAny"), s_HasOrderedQueueAny);
    WriteBool(S, QStringLiteral("HasOrderedOrder"), s_HasOrderedOrder);
    WriteBool(S, QStringLiteral("HasOrderedOrderPack"), s_HasOrderedOrderPack);
    WriteProfileString(S, QStringLiteral("HasOrderedOrderPackIgnore"), s_HasOrderedOrderPackIgnore);
    WriteBool(S, QStringLiteral("HasOrderedOrderComposite"), s_HasOrderedOrderComposite);
    WriteBool(S, QStringLiteral("HasOrderedOrderGroup"), s_HasOrderedOrderGroup);
    WriteBool(S, QStringLiteral("ImagesCorrectSpins"), ImagesCorrectSpins);
    WriteBool(S, QStringLiteral("ImagesCorrectDirectionKeys"), ImagesCorrectDirectionKeys);
    WriteBool(S, QStringLiteral("ImagesCorrectUseKbd"), ImagesCorrectUseKbd);
    // "--" removes the key, so it takes its built-in action again at the next start.
    for (int i = 0; i < KeypadKeyCount; ++i)
        WriteIntOrRemove(S, KeypadKeyName(i), ImagesCorrectKeys[i], 0);
    WriteBool(S, QStringLiteral("ImagesCorrectUseDevice"), ImagesCorrectUseDevice);
    WriteBool(S, QStringLiteral("ImagesCorrectUseFaceDetect"), ImagesCorrectUseFaceDetect);
    WriteBool(S, QStringLiteral("MatchTableLocked"), s_MatchTableLocked);
    WriteBool(S, QStringLiteral("MatchTableSlide"), s_MatchTableSlide);
    WriteBool(S, QStringLiteral("PrimaryIsFirst"), s_PrimaryIsFirst);
    WriteBool(S, QStringLiteral("MonitorMismatched"), s_MonitorMismatched);
    WriteInt(S, QStringLiteral("Primatte\\SpillSuppressColor"), s_PrimatteSpillSuppressColor);

    WriteProfileString(S, QStringLiteral("SQL\\Host"), s_SQLHost);
    WriteProfileString(S, QStringLiteral("SQL\\Username"), s_SQLUsername);
    // When the password should not be remembered, the empty text makes WritePassword delete the
    // stored one. The password in memory stays usable for the current session.
    WritePassword(QStringLiteral("SQL\\Password"), s_SQLRememberPassword ? s_SQLPassword : QString());
    WriteProfileString(S, QStringLiteral("SQL\\DbName"), s_SQLDbName);
    WriteProfileString(S, QStringLiteral("SQL\\PortalHost"), s_SQLPortalHost);
    WriteProfileString(S, QStringLiteral("SQL\\PortalUsername"), s_SQLPortalUsername);
    // No remember flag applies here: the password is stored whenever there is one, and clearing it
    // deletes the value.
    WritePassword(QStringLiteral("SQL\\PortalPassword"), s_SQLPortalPassword);
    WriteProfileString(S, QStringLiteral("CloudAgent\\Host"), s_CloudAgentHost);
    WriteProfileString(S, QStringLiteral("CloudAgent\\UserName"), s_CloudAgentUserName);
    WritePassword(QStringLiteral("CloudAgent\\Password"), s_CloudAgentPassword);
    // An id of 0 means that nothing was open last, so the key is removed and not written as 0.
    WriteIntOrRemove(S, QStringLiteral("SQL\\LastOpenSeason"), s_SQLLastOpenSeason, 0);
    WriteIntOrRemove(S, QStringLiteral("SQL\\LastOpenWorkspace"), s_SQLLastOpenWorkspace, 0);
    WriteIntOrRemove(S, QStringLiteral("SQL\\LastOpenAccount"), s_SQLLastOpenAccount, 0);
    WriteInt(S, QStringLiteral("JobTypes"), s_JobTypes);
    WriteBool(S, QStringLiteral("JobIndependentFromFrom"), s_JobIndependentFromFrom);
    WriteBool(S, QStringLiteral("JobSentToSQL"), s_JobSentToSQL);
    WriteBool(S, QStringLiteral("ExportToQWFIncludeImages"), s_ExportToQWFIncludeImages);
    WriteBool(S, QStringLiteral("ExportToQWFIncludeOrders"), s_ExportToQWFIncludeOrders);
    WriteBool(S, QStringLiteral("ExportToQWFIncludeOffer"), s_ExportToQWFIncludeOffer);

    WriteBool(S, QStringLiteral("FaceDetectAlignOnX"), s_FaceDetectAlignOnX);
    WriteInt(S, QStringLiteral("FaceDetectAlignDX"), s_FaceDetectAlignDX);
    WriteBool(S, QStringLiteral("FaceDetectAlignOnY"), s_FaceDetectAlignOnY);
    WriteInt(S, QStringLiteral("FaceDetectAlignAtY"), s_FaceDetectAlignAtY);
    // The three map entries go back under the names Load reads them from, so the numbers 0, 1 and
    // 2 must keep their meaning on both sides.
    WriteInt(S, QStringLiteral("FaceDetectAlignDYFace"), s_FaceDetectAlignDY[0]);
    WriteInt(S, QStringLiteral("FaceDetectAlignDYHead"), s_FaceDetectAlignDY[1]);
    WriteInt(S, QStringLiteral("FaceDetectAlignDYForehead"), s_FaceDetectAlignDY[2]);
    WriteBool(S, QStringLiteral("FaceDetectSizeOn"), s_FaceDetectSizeOn);
    WriteInt(S, QStringLiteral("FaceDetectSizeCY"), s_FaceDetectSizeCY);
    WriteBool(S, QStringLiteral("FaceLinesOn"), s_FaceLinesOn);

    WriteBool(S, QStringLiteral("CorrectTemplateHolePlacement"), s_CorrectTemplateHolePlacement);
    WriteProfileString(S, QStringLiteral("DesignsReportPath"), s_DesignsReportPath);
    // Writes the complete list, hidden columns included, so that their place in the order
    // survives.
    WriteProfileString(S, QStringLiteral("DetailsColumns"), FormatDetailsColumns(s_DetailsColumns));
    WriteBool(S, QStringLiteral("CollectionIdentifyDetectFaces"), s_CollectionIdentifyDetectFaces);
    WriteBool(S, QStringLiteral("CollectionIdentifyDetectedFacesDiscard"), s_CollectionIdentifyDetectedFacesDiscard);
    // The options may have been changed in memory since the last Load, so the pages get the
    // current values as well.
    HandOptionsToPages();
}

namespace {

// One value the Options sheet edits: its key, its stored form and how Save writes it.
struct SheetValue {
    // Serves both as the name in the profile and as the key in the SheetValues map, so it must be
    // unique within the table.
    QString key;
    // Reads the option when called, not when the table is built, and so reflects edits made in
    // between.
    std::function<QString()> text;
    // Must use the same key and the same stored form as Save, otherwise the two ways of saving
    // would disagree.
    std::function<void()> write;
};

// Gives flags a text form so that all sheet values can be compared as strings. The profile itself
// gets the number from WriteBool.
QString BoolText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// Lists what GetSheetValues records and WriteSheetValues compares. An option added to the sheet
// needs an entry here, or its change is not written by WriteSheetValues. The table is built anew
// for each call and refers to the live options instead of copying them.
std::vector<SheetValue> SheetTable()
{
    COptions& o = COptions::Get();
    std::vector<SheetValue> table;
    // The stored functions hold copies of the key and the pointer, so they outlive this helper.
    // The pointers lead to static options or to members of the object from Get(), which stay in
    // place.
    auto addBool = [&table](const QString& key, bool* value) {
        table.push_back({key, [value] { return BoolText(*value); }, [key, value] { WriteBool(kSettings, key, *value); }});
    };
    // As for flags, but the text is its own form for comparing and is written unchanged.
    auto addText = [&table](const QString& key, QString* value) {
        table.push_back({key, [value] { return *value; }, [key, value] { WriteProfileString(kSettings, key, *value); }});
    };
    addBool(QStringLiteral("UseMetricUnits"), &o.UseMetricUnits);
    // Compared in its rounded form: going from 11.0 to 11.04 still gives "11.0" and causes no
    // write, while 11.0 to 8.5 does.
    table.push_back({QStringLiteral("ViewSizeWidth"), [&o] { return ViewSizeText(o.ViewSizeWidth); },
                     [&o] { WriteProfileString(kSettings, QStringLiteral("ViewSizeWidth"), ViewSizeText(o.ViewSizeWidth)); }});
    table.push_back({QStringLiteral("ViewSizeHeight"), [&o] { return ViewSizeText(o.ViewSizeHeight); },
                     [&o] { WriteProfileString(kSettings, QStringLiteral("ViewSizeHeight"), ViewSizeText(o.ViewSizeHeight)); }});
    addText(QStringLiteral("EditImageEXE"), &o.EditImageEXE);
    addBool(QStringLiteral("ResizeDraftOnly"), &COptions::s_ResizeDraftOnly);
    addBool(QStringLiteral("MatchTableLocked"), &COptions::s_MatchTableLocked);
    addBool(QStringLiteral("PrimaryIsFirst"), &COptions::s_PrimaryIsFirst);
    addBool(QStringLiteral("ImagesCorrectDirectionKeys"), &o.ImagesCorrectDirectionKeys);
    addBool(QStringLiteral("ImagesCorrectSpins"), &o.ImagesCorrectSpins);
    addBool(QStringLiteral("ImagesCorrectUseKbd"), &o.ImagesCorrectUseKbd);
    addBool(QStringLiteral("ImagesCorrectUseDevice"), &o.ImagesCorrectUseDevice);
    addBool(QStringLiteral("ImagesCorrectUseFaceDetect"), &o.ImagesCorrectUseFaceDetect);
    for (int i = 0; i < COptions::KeypadKeyCount; ++i) {
        const QString key = COptions::KeypadKeyName(i);
        // Declared inside the loop, so the functions of each entry refer to their own array
        // element and not to the last one.
        int* value = &o.ImagesCorrectKeys[i];
        table.push_back({key, [value] { return QString::number(*value); },
                         [key, value] { WriteIntOrRemove(kSettings, key, *value, 0); }});
    }
    addBool(QStringLiteral("HasOrderedQueue"), &COptions::s_HasOrderedQueue);
    addBool(QStringLiteral("HasOrderedQueueAny"), &COptions::s_HasOrderedQueueAny);
    addBool(QStringLiteral("HasOrderedOrder"), &COptions::s_HasOrderedOrder);
    addBool(QStringLiteral("HasOrderedOrderPack"), &COptions::s_HasOrderedOrderPack);
    addText(QStringLiteral("HasOrderedOrderPackIgnore"), &COptions::s_HasOrderedOrderPackIgnore);
    addBool(QStringLiteral("HasOrderedOrderComposite"), &COptions::s_HasOrderedOrderComposite);
    addBool(QStringLiteral("HasOrderedOrderGroup"), &COptions::s_HasOrderedOrderGroup);
    // Static members need no capture, so these functions can name the option directly.
    table.push_back({QStringLiteral("JobTypes"), [] { return QString::number(COptions::s_JobTypes); },
                     [] { WriteInt(kSettings, QStringLiteral("JobTypes"), COptions::s_JobTypes); }});
    addBool(QStringLiteral("JobSentToSQL"), &COptions::s_JobSentToSQL);
    addText(QStringLiteral("SQL\\PortalHost"), &COptions::s_SQLPortalHost);
    addText(QStringLiteral("SQL\\PortalUsername"), &COptions::s_SQLPortalUsername);
    // Protected for this user, never in clear.
    table.push_back({QStringLiteral("SQL\\PortalPassword"), [] { return COptions::s_SQLPortalPassword; },
                     [] { WritePassword(QStringLiteral("SQL\\PortalPassword"), COptions::s_SQLPortalPassword); }});
    return table;
}

} // namespace

// Call this before the sheet changes any option and pass the result to WriteSheetValues
// afterwards. The map holds copies of the texts, so later edits do not alter it.
COptions::SheetValues COptions::GetSheetValues()
{
    SheetValues values;
    for (const SheetValue& v : SheetTable())
        values[v.key] = v.text();
    return values;
}

// Writes the sheet values that differ from the earlier record. Keys the user did not touch keep
// what the profile holds, so a missing key stays missing and an option without a stored value is
// not pinned to its default.
void COptions::WriteSheetValues(const SheetValues& before)
{
    for (const SheetValue& v : SheetTable()) {
        const auto it = before.find(v.key);
        // A key absent from the record counts as changed, so an empty map writes the whole table.
        // If the width was "11.0" before and is "8.5" now, and nothing else differs, one value is
        // written.
        if (it == before.end() || it->second != v.text())
            v.write();
    }
}

sql::ConnectionSettings COptions::ConnectionSettings()
{
    // A copy for the connection code: changing it has no effect on the options until it comes back
    // through TakeConnectionSettings. The portal's host, user and password are not part of it.
    sql::ConnectionSettings settings;
    settings.host = s_SQLHost;
    settings.userName = s_SQLUsername;
    settings.password = s_SQLPassword;
    settings.databaseName = s_SQLDbName;
    // Travels with the password, because Save needs both to decide whether the password is stored.
    settings.rememberPassword = s_SQLRememberPassword;
    settings.cloudAgentHost = s_CloudAgentHost;
    settings.cloudAgentUserName = s_CloudAgentUserName;
    settings.cloudAgentPassword = s_CloudAgentPassword;
    return settings;
}

void COptions::TakeConnectionSettings(const sql::ConnectionSettings& settings)
{
    // Takes over the same eight values that ConnectionSettings gives out, so a new field must be
    // added to both. This changes memory alone: the values reach the profile with Save, as
    // WriteSheetValues does not cover them.
    s_SQLHost = settings.host;
    s_SQLUsername = settings.userName;
    s_SQLPassword = settings.password;
    s_SQLDbName = settings.databaseName;
    s_SQLRememberPassword = settings.rememberPassword;
    s_CloudAgentHost = settings.cloudAgentHost;
    s_CloudAgentUserName = settings.cloudAgentUserName;
    s_CloudAgentPassword = settings.cloudAgentPassword;
}

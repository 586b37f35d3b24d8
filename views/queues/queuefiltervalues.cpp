// The queue views' program-wide filters and bound options.
#include "views/queues/queuefiltervalues.h"

#include <QDate>

namespace {

// Keeps one set of filter values and options for the whole program, reached through the Get
// functions. The days and the view options are held as pointers, either to defaults kept here or
// to places a caller binds, so a write through them lands directly in the bound storage. Such
// storage must stay alive until it is unbound or replaced.
int g_ownDays = 7;
int* g_days = &g_ownDays;

struct OwnOptions {
    bool preview = true;
    bool others = false;
    bool followObject = false;
    float viewSizeWidth = 0;
    float viewSizeHeight = 0;
    QString folderSelection;
    bool resetCopies = true;
};

OwnOptions& Own()
{
    static OwnOptions own;
    return own;
}

QueueViewOptions OwnPlaces()
{
    OwnOptions& o = Own();
    return QueueViewOptions{&o.preview, &o.others, &o.followObject, &o.viewSizeWidth, &o.viewSizeHeight, &o.folderSelection, &o.resetCopies};
}

COleDateTime TodayMidnight() { return COleDateTime(QDateTime(QDate::currentDate(), QTime(0, 0))); }

} // namespace

int& QueueFilterValues::Days() const { return *g_days; }

// The number of days lies outside the struct and survives a reset.
void QueueFilterValues::Reset()
{
    const int days = Days();
    *this = QueueFilterValues();
    fromDate = toDate = TodayMidnight();
    Days() = days;
}

QueueFilterValues& QueueFilterValues::Get()
{
    // Runs once, at the first call, so both dates start at midnight of that day and do not move on
    // by themselves.
    static QueueFilterValues values = [] {
        QueueFilterValues v;
        v.fromDate = v.toDate = TodayMidnight();
        return v;
    }();
    return values;
}

void QueueFilterValues::BindDays(int* days) { g_days = days ? days : &g_ownDays; }

QueueSourceFilter& QueueSourceFilter::Get()
{
    static QueueSourceFilter filter;
    return filter;
}

QueueViewOptions& QueueViewOptions::Get()
{
    static QueueViewOptions places = OwnPlaces();
    return places;
}

void QueueViewOptions::Bind(const QueueViewOptions& places)
{
    // A null place falls back to the option's own value, even if an earlier Bind had set another
    // place.
    const QueueViewOptions own = OwnPlaces();
    QueueViewOptions& bound = Get();
    bound.preview = places.preview ? places.preview : own.preview;
    bound.others = places.others ? places.others : own.others;
    bound.followObject = places.followObject ? places.followObject : own.followObject;
    bound.viewSizeWidth = places.viewSizeWidth ? places.viewSizeWidth : own.viewSizeWidth;
    bound.viewSizeHeight = places.viewSizeHeight ? places.viewSizeHeight : own.viewSizeHeight;
    bound.folderSelection = places.folderSelection ? places.folderSelection : own.folderSelection;
    bound.resetCopies = places.resetCopies ? places.resetCopies : own.resetCopies;
}

void QueueViewOptions::Unbind() { Get() = OwnPlaces(); }

#include "app/loadnotices.h"

#include "platform/ui/messagebox.h"
#include "zorimage/layereffect.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSet>
#include <QStringList>

#include <mutex>

namespace {

std::mutex g_noticesMutex;
QStringList g_pendingNotices;
QSet<QString> g_shownNotices;
bool g_noticesPosted = false;

// The most notices one box lists; the rest are counted.
constexpr int kMostNoticesListed = 10;

void ShowPendingLoadNotices()
{
    QStringList notices;
    {
        std::lock_guard<std::mutex> lock(g_noticesMutex);
        notices.swap(g_pendingNotices);
        g_noticesPosted = false;
    }
    if (notices.isEmpty())
        return;
    QString text = notices.mid(0, kMostNoticesListed).join(QStringLiteral("\n\n"));
    if (notices.size() > kMostNoticesListed)
        text += QStringLiteral("\n\n%1 more elements were read the same way.").arg(notices.size() - kMostNoticesListed);
    AfxMessageBox(text, MB_OK | MB_ICONWARNING);
}

void TakeLoadNotice(const QString& notice)
{
    QCoreApplication* app = QCoreApplication::instance();
    {
        std::lock_guard<std::mutex> lock(g_noticesMutex);
        if (!app || g_shownNotices.contains(notice))
            return;
        g_shownNotices.insert(notice);
        g_pendingNotices.append(notice);
        if (g_noticesPosted)
            return;
        g_noticesPosted = true;
    }
    // Never inside the load itself: the box's own event loop would run while the item is half read.
    QMetaObject::invokeMethod(app, &ShowPendingLoadNotices, Qt::QueuedConnection);
}

} // namespace

void ShowLoadNoticesToTheUser() { zorImage::SetLoadNoticeHandler(&TakeLoadNotice); }

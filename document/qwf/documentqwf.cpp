// The job-file back end's construction, its topics in the job file's order and the options it
// reads; the operations live in the files of their topics.
#include "document/qwf/documentqwf.h"

#include "document/colormanagement.h"
#include "document/qwf/attributestopic.h"
#include "document/qwf/backgroundstopic.h"
#include "document/qwf/colorprofilestopic.h"
#include "document/qwf/compositestopic.h"
#include "document/qwf/itemsheetstopic.h"
#include "document/qwf/groupstopic.h"
#include "document/qwf/customerstopic.h"
#include "document/qwf/detailstopic.h"
#include "document/qwf/familiestopic.h"
#include "document/qwf/folderstopic.h"
#include "document/qwf/graphicstopic.h"
#include "document/qwf/headertopic.h"
#include "document/qwf/imagestopic.h"
#include "document/jobfileoptions.h"
#include "document/qwf/maskstopic.h"
#include "document/qwf/matchestopic.h"
#include "document/qwf/offertopic.h"
#include "document/qwf/orderstopic.h"
#include "document/qwf/packagestopic.h"
#include "document/qwf/paymentstopic.h"
#include "document/qwf/queuestopic.h"
#include "document/qwf/notestopic.h"
#include "document/qwf/subjectstopic.h"
#include "platform/system/fileops.h"

#include <mutex>
#include <thread>

JobFileOptions& GetJobFileOptions()
{
    static JobFileOptions options;
    return options;
}

namespace {

// The topics of closed merge sources, freed on a thread of their own so that the merge's caller
// goes on. One release at a time: the next waits for the one before, and so does the program's end
// (the keys' blocks a freeing thread took are handed back when it ends).
class TopicReleaser {
public:
    ~TopicReleaser() { Wait(); }

    // root: the source's root storage, its file let go already (its tree freed after the topics).
    void Release(std::vector<std::unique_ptr<CJobFileTopic>> topics, ComPtr<IStorage> root)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        JoinLocked();
        // Called from a destructor: where no thread can be had, the records go here (with the
        // thread's failed start).
        try {
            m_thread = std::thread([gone = std::move(topics), tree = std::move(root)]() mutable {
                gone.clear();
                tree.Release();
            });
        } catch (const std::exception&) {
            topics.clear();
            root.Release();
            return;
        }
        ++m_count;
    }

    void Wait()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        JoinLocked();
    }

    int Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }

private:
    void JoinLocked()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    std::mutex m_mutex;
    std::thread m_thread;
    int m_count = 0;
};

TopicReleaser& Releaser()
{
    static TopicReleaser releaser;
    return releaser;
}

} // namespace

void CTheDocumentQWF::WaitForReleasedSources()
{
    Releaser().Wait();
}

int CTheDocumentQWF::SourcesReleasedOffThread()
{
    return Releaser().Count();
}

template <typename Topic, typename... Arguments>
Topic* CTheDocumentQWF::AddTopic(Arguments&&... arguments)
{
    auto topic = std::make_unique<Topic>(*this, std::forward<Arguments>(arguments)...);
    Topic* added = topic.get();
    m_topics.push_back(std::move(topic));
    return added;
}

CTheDocumentQWF::CTheDocumentQWF(CTheDocument* document) : CTheDocumentImpl(document)
{
    // The job file's topic order: Open loads, Close clears and Save writes them in this order.
    // A topic may use those before it (the folders drop links of images that are gone).
    m_header = AddTopic<CHeaderTopic>();
    m_attributes = AddTopic<CAttributesTopic>();
    m_offer = AddTopic<COfferTopic>();
    m_images = AddTopic<CImagesTopic>();
    m_details = AddTopic<CDetailsTopic>();
    m_folders = AddTopic<CFoldersTopic>();
    m_subjects = AddTopic<CSubjectsTopic>(*m_folders);
    m_families = AddTopic<CFamiliesTopic>(*m_folders, *m_subjects);
    m_matches = AddTopic<CMatchesTopic>(*m_images);
    m_customers = AddTopic<CCustomersTopic>();
    m_orders = AddTopic<COrdersTopic>();
    m_payments = AddTopic<CPaymentsTopic>();
    m_packages = AddTopic<CPackagesTopic>();
    m_notes = AddTopic<CNotesTopic>();
    m_graphics = AddTopic<CGraphicsTopic>();
    m_masks = AddTopic<CMasksTopic>();
    m_backgrounds = AddTopic<CBackgroundsTopic>();
    m_queues = AddTopic<CQueuesTopic>();
    m_groups = AddTopic<CGroupsTopic>(*m_folders);
    m_composites = AddTopic<CCompositesTopic>();
    m_itemSheets = AddTopic<CItemSheetsTopic>();
    m_colorProfiles = AddTopic<CColorProfilesTopic>();

    const JobFileOptions& options = GetJobFileOptions();
    m_attributes->primaryImageFirst = options.PrimaryIsFirst;
    m_attributes->monitorMismatched = options.MonitorMismatched;
    m_attributes->draftSize = options.DefaultDraftSize;
}

CTheDocumentQWF::~CTheDocumentQWF()
{
    // The temporary files of an untitled job and of its colour profiles go with the back end,
    // its tables with the topics.
    m_colorProfiles->Clear();
    // The root lets go of its file here: its share locks are the file's, and the file is free when
    // this returns. A merge source's records and the file's tree read into memory are plain data
    // nothing else reaches once the back end goes; a big job's take a tenth of a second or more
    // to free, so they go on a thread of their own.
    const bool offThread = m_releaseOffThread && m_open && m_root && SUCCEEDED(StgLetGoOfFile(m_root.Get()));
    if (!offThread)
        ReleaseRoot();
    if (!m_tempPath.isEmpty())
        DeleteFilePath(m_tempPath);
    // The graphics' cached drawings are not plain data: each holds a renderer made on this thread,
    // which an animated drawing's timer ties to this thread's event loop. They go here.
    if (offThread) {
        m_graphics->draftCache.RemoveAll();
        m_graphics->fullCache.RemoveAll();
        Releaser().Release(std::move(m_topics), std::move(m_root));
    }
}

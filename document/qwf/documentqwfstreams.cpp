// The three top-level routines of the job file: each walks the topics in the job file's order.
#include "document/qwf/documentqwf.h"

#include "core/myexception.h"
#include "document/qwf/headertopic.h"
#include "document/qwf/jobfiletopic.h"
#include "platform/storage/storage.h"
#include "platform/system/fileops.h"

#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace {

bool g_checkSkippedTopics = false;

QString TopicName(const CJobFileTopic& topic)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(topic).name(), nullptr, nullptr, &status);
    const QString text = QString::fromLatin1(status == 0 && name ? name : typeid(topic).name());
    std::free(name);
    return text;
}

} // namespace

void CTheDocumentQWF::SetCheckSkippedTopics(bool check)
{
    g_checkSkippedTopics = check;
}

void CTheDocumentQWF::SetDirty(bool dirty)
{
    CDirty::SetDirty(dirty);
    if (dirty)
        MarkAllTopics();
}

void CTheDocumentQWF::SetNeedsWriting()
{
    CDirty::SetNeedsWriting();
    MarkAllTopics();
}

void CTheDocumentQWF::SetTopicModified(CJobFileTopic& topic)
{
    CDirty::SetDirty(true);
    topic.SetModified();
}

void CTheDocumentQWF::SetWritten()
{
    CDirty::SetWritten();
    ClearTopicMarks();
}

void CTheDocumentQWF::MarkAllTopics()
{
    for (const auto& topic : m_topics)
        topic->SetModified();
}

void CTheDocumentQWF::ClearTopicMarks()
{
    for (const auto& topic : m_topics)
        topic->SetModified(false);
}

void CTheDocumentQWF::CheckSkippedTopic(CJobFileTopic& topic)
{
    // Counted where the compound file takes the change, so a saver that writes its streams
    // directly, or creates or removes elements, is seen as well.
    const std::uint64_t before = StgChangeCount();
    topic.Save(m_root.Get());
    if (StgChangeCount() != before)
        throw CMyException(E_UNEXPECTED,
                           QStringLiteral("A job-file topic (%1) changed without being marked modified.").arg(TopicName(topic)));
}

void CTheDocumentQWF::CheckNothingToWrite()
{
    // A save that finds the job unmodified writes nothing, so a change that set no mark at all
    // would be lost without a word.
    if (!g_checkSkippedTopics || !m_root)
        return;
    for (const auto& topic : m_topics) {
        if (topic.get() != static_cast<CJobFileTopic*>(m_header))
            CheckSkippedTopic(*topic);
    }
}

void CTheDocumentQWF::ReadJobFileStreams()
{
    try {
        for (const auto& topic : m_topics)
            topic->Load(m_root.Get());
        m_upgraded = UpgradeImagesToSubjects();
    } catch (const Archive::BadSchema&) {
        CHeaderTopic::ThrowNewer();
    } catch (const Archive::EndOfFile&) {
        CHeaderTopic::ThrowInvalid();
    } catch (const CMyException& e) {
        // A record the lists refuse (a key or field name twice) is a damaged file, not a bad call.
        if (e.Error() == E_INVALIDARG)
            CHeaderTopic::ThrowInvalid();
        throw;
    }
}

void CTheDocumentQWF::ClearJobFile()
{
    for (const auto& topic : m_topics)
        topic->Clear();
    ReleaseRoot();
    m_damagedElements.clear();
    m_damagedImages.clear();
    m_open = false;
    m_path.clear();
    if (!m_tempPath.isEmpty()) {
        DeleteFilePath(m_tempPath);
        m_tempPath.clear();
    }
    SetWritten();
}

void CTheDocumentQWF::WriteJobFileStreams(SaveScope scope)
{
    if (!m_root)
        throw CMyException(E_POINTER, "WriteJobFileStreams", __FILE__, __LINE__);
    for (const auto& topic : m_topics) {
        // The header carries the usage record of this save, so it is written by every save.
        if (scope == SaveScope::Everything || topic->IsModified() || topic.get() == static_cast<CJobFileTopic*>(m_header)) {
            topic->Save(m_root.Get());
            continue;
        }
        if (g_checkSkippedTopics)
            CheckSkippedTopic(*topic);
    }
    const HRESULT hr = m_root->Commit(STGC_DEFAULT);
    if (FAILED(hr))
        throw CMyException(hr, "IStorage::Commit", __FILE__, __LINE__);
}

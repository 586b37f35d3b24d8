// The three top-level routines of the job file: each walks the topics in the job file's order.
#include "document/qwf/documentqwf.h"

#include "core/myexception.h"
#include "document/qwf/headertopic.h"
#include "document/qwf/jobfiletopic.h"
#include "platform/system/fileops.h"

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

void CTheDocumentQWF::WriteJobFileStreams()
{
    if (!m_root)
        throw CMyException(E_POINTER, "WriteJobFileStreams", __FILE__, __LINE__);
    for (const auto& topic : m_topics)
        topic->Save(m_root.Get());
    const HRESULT hr = m_root->Commit(STGC_DEFAULT);
    if (FAILED(hr))
        throw CMyException(hr, "IStorage::Commit", __FILE__, __LINE__);
}

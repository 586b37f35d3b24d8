// The job file's "@Masks" storage: the links from images to the masks they use.
#include "document/qwf/documentqwf.h"

namespace {

const QString kMasks = QStringLiteral("@Masks");
const QString kLinks = QStringLiteral("@Links");

} // namespace

void CTheDocumentQWF::LoadMasksStorage()
{
    IStorage* root = m_root.Get();
    if (!StorageExists(root, kMasks))
        return;
    ComPtr<IStorage> masks = OpenSubStorage(root, kMasks, false);
    ReadOneManyLinks(masks.Get(), kLinks, m_imageMasks);
}

void CTheDocumentQWF::SaveMasksStorage()
{
    // A link of an image that is gone is not written.
    CObjectIDList gone;
    for (const auto& link : m_imageMasks.ChildToParent())
        if (!ImageExists(link.first))
            gone.append(link.first);
    for (const CObjectID& image : gone)
        m_imageMasks.UnlinkChild(image);
    if (!gone.isEmpty())
        SetDirty();

    IStorage* root = m_root.Get();
    if (m_imageMasks.GetCount() == 0 && !StorageExists(root, kMasks))
        return;
    ComPtr<IStorage> masks = OpenSubStorage(root, kMasks, true);
    WriteOneManyLinks(masks.Get(), kLinks, m_imageMasks);
}

void CTheDocumentQWF::ClearMasksStorage()
{
    m_imageMasks.Clear();
}

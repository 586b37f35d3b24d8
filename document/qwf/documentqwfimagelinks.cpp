// The job file's "@Masks" and "@Backgrounds" storages: the links from images to the masks and
// the backgrounds they use, each in the storage's "@Links" stream.
#include "document/qwf/documentqwf.h"

namespace {

const QString kMasks = QStringLiteral("@Masks");
const QString kBackgrounds = QStringLiteral("@Backgrounds");
const QString kLinks = QStringLiteral("@Links");

} // namespace

void CTheDocumentQWF::LoadImageLinks(const QString& storage, CObjectLinksOneMany& links)
{
    IStorage* root = m_root.Get();
    if (!StorageExists(root, storage))
        return;
    ComPtr<IStorage> opened = OpenSubStorage(root, storage, false);
    ReadOneManyLinks(opened.Get(), kLinks, links);
}

void CTheDocumentQWF::SaveImageLinks(const QString& storage, CObjectLinksOneMany& links)
{
    // A link of an image that is gone is not written.
    CObjectIDList gone;
    for (const auto& link : links.ChildToParent())
        if (!ImageExists(link.first))
            gone.append(link.first);
    for (const CObjectID& image : gone)
        links.UnlinkChild(image);

    // A storage that never held a link is not created; what else it holds is left alone.
    IStorage* root = m_root.Get();
    if (links.GetCount() == 0 && !StorageExists(root, storage))
        return;
    ComPtr<IStorage> opened = OpenSubStorage(root, storage, true);
    WriteOneManyLinks(opened.Get(), kLinks, links);
}

void CTheDocumentQWF::LoadMasksStorage()
{
    LoadImageLinks(kMasks, m_imageMasks);
}

void CTheDocumentQWF::SaveMasksStorage()
{
    SaveImageLinks(kMasks, m_imageMasks);
}

void CTheDocumentQWF::ClearMasksStorage()
{
    m_imageMasks.Clear();
}

void CTheDocumentQWF::LoadBackgrounds()
{
    LoadImageLinks(kBackgrounds, m_imageBackgrounds);
}

void CTheDocumentQWF::SaveBackgrounds()
{
    SaveImageLinks(kBackgrounds, m_imageBackgrounds);
}

void CTheDocumentQWF::ClearBackgrounds()
{
    m_imageBackgrounds.Clear();
}

// The images' links to their masks and backgrounds in the job file.
#include "document/qwf/imagelinkstopic.h"

#include "document/qwf/documentqwf.h"

namespace {

const QString kLinks = QStringLiteral("@Links");

} // namespace

void CImageLinksTopic::Load(IStorage* root)
{
    if (!CTheDocumentQWF::StorageExists(root, m_storage))
        return;
    ComPtr<IStorage> opened = Document().OpenSubStorage(root, m_storage, false);
    ReadOneManyLinks(opened.Get(), kLinks, links);
}

void CImageLinksTopic::Save(IStorage* root)
{
    CObjectIDList gone;
    for (const auto& link : links.ChildToParent())
        if (!Document().ImageExists(link.first))
            gone.append(link.first);
    for (const CObjectID& image : gone)
        links.UnlinkChild(image);

    // A storage that never held a link is not created; what else it holds is left alone.
    if (links.GetCount() == 0 && !CTheDocumentQWF::StorageExists(root, m_storage))
        return;
    ComPtr<IStorage> opened = Document().OpenSubStorage(root, m_storage, true);
    WriteOneManyLinks(opened.Get(), kLinks, links);
}

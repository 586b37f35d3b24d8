// The job file's "@Backgrounds" storage: the links from images to the backgrounds they use.
#include "document/qwf/documentqwf.h"

namespace {

const QString kBackgrounds = QStringLiteral("@Backgrounds");
const QString kLinks = QStringLiteral("@Links");

} // namespace

void CTheDocumentQWF::LoadBackgrounds()
{
    IStorage* root = m_root.Get();
    if (!StorageExists(root, kBackgrounds))
        return;
    ComPtr<IStorage> backgrounds = OpenSubStorage(root, kBackgrounds, false);
    ReadOneManyLinks(backgrounds.Get(), kLinks, m_imageBackgrounds);
}

void CTheDocumentQWF::SaveBackgrounds()
{
    IStorage* root = m_root.Get();
    if (m_imageBackgrounds.GetCount() == 0 && !StorageExists(root, kBackgrounds))
        return;
    ComPtr<IStorage> backgrounds = OpenSubStorage(root, kBackgrounds, true);
    WriteOneManyLinks(backgrounds.Get(), kLinks, m_imageBackgrounds);
}

void CTheDocumentQWF::ClearBackgrounds()
{
    m_imageBackgrounds.Clear();
}

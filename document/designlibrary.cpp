// JobDesignLibrary: the installed provider and one back end's library.
#include "document/designlibrary.h"

namespace {

DesignLibraryProvider& Provider()
{
    static DesignLibraryProvider provider;
    return provider;
}

} // namespace

void SetDesignLibraryProvider(const DesignLibraryProvider& provider) { Provider() = provider; }

bool HasDesignLibraryProvider() { return Provider().create != nullptr; }

bool CompositePageDesignExists(CDesigns* designs, const QString& name)
{
    return designs && Provider().compositePageContains && Provider().compositePageContains(designs, name);
}

bool CompositePageDesignVersionFlag(CDesigns* designs, const QString& name, int version)
{
    return designs && Provider().compositePageVersionFlag && Provider().compositePageVersionFlag(designs, name, version);
}

ComPtr<zorImage::IImage> CompositePageDesignImage(CDesigns* designs, const QString& name)
{
    if (!designs || !Provider().compositePageImage)
        return ComPtr<zorImage::IImage>();
    return Provider().compositePageImage(designs, name);
}

JobDesignLibrary::~JobDesignLibrary()
{
    if (m_designs && m_destroy)
        m_destroy(m_designs);
}

CDesigns* JobDesignLibrary::Get()
{
    if (!m_designs && Provider().create) {
        m_designs = Provider().create();
        m_destroy = Provider().destroy;
    }
    return m_designs;
}

void JobDesignLibrary::UseFolder(const QString& folder)
{
    if (CDesigns* designs = Get(); designs && Provider().useFolder)
        Provider().useFolder(designs, folder);
}

void JobDesignLibrary::UseWorkspace(const QString& key, const QString& templates, const QString& folder)
{
    if (CDesigns* designs = Get(); designs && Provider().useWorkspace)
        Provider().useWorkspace(designs, key, templates, folder);
}

void JobDesignLibrary::UseOptionFolders()
{
    if (CDesigns* designs = Get(); designs && Provider().useOptionFolders)
        Provider().useOptionFolders(designs);
}

void JobDesignLibrary::ClearSource()
{
    if (m_designs && Provider().clearSource)
        Provider().clearSource(m_designs);
}

// JobDesignLibrary: the installed provider and one back end's library.
#include "document/designlibrary.h"

#include "core/myexception.h"
#include "document/packlayoutkey.h"

namespace {

// Passes design library requests on to a table of function pointers that is installed at run time,
// so the document works with CDesigns and CPacks as opaque pointers. The free functions act on a
// library the caller hands in, while JobDesignLibrary makes its own through Get() on first use and
// reaches the pack definitions through Packs(). Pointers are tested before they are called:
// without a library or a table entry the answer is false, null or empty, except that
// PackLayoutEntryText throws. The pack layout key lookup is a function pointer of its own,
// installed separately from the table.
DesignLibraryProvider& Provider()
{
    static DesignLibraryProvider provider;
    return provider;
}

} // namespace

// Replaces the whole table, so an entry left null in the new one switches its query off even if
// the old one had it. A library already made keeps the destroy function it came with, but its
// other calls go through the new table.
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

bool PackLayoutIsMulti(CDesigns* designs, const QString& name)
{
    return designs && Provider().packLayoutIsMulti && Provider().packLayoutIsMulti(designs, name);
}

bool PackLayoutIsCombo(CDesigns* designs, const QString& name)
{
    return designs && Provider().packLayoutIsCombo && Provider().packLayoutIsCombo(designs, name);
}

std::vector<std::pair<QString, std::int32_t>> PackLayoutComboParts(CDesigns* designs, const QString& name)
{
    if (!designs || !Provider().packLayoutComboParts)
        return {};
    return Provider().packLayoutComboParts(designs, name);
}

QString PackLayoutEntryText(CDesigns* designs, const QString& name)
{
    // The queries around it answer false or empty here; this one raises E_INVALIDARG, the error
    // the provider entry gives for a layout that is not held, so a caller handles both cases
    // alike.
    if (!designs || !Provider().packLayoutEntryText)
        throw CMyException(E_INVALIDARG, QStringLiteral("No pack layout \"%1\" in the design library.").arg(name));
    return Provider().packLayoutEntryText(designs, name);
}

bool PlateDesignExists(CDesigns* designs, const QString& name)
{
    return designs && Provider().plateExists && Provider().plateExists(designs, name);
}

JobDesignLibrary::~JobDesignLibrary()
{
    // The library goes back to the destroy function taken when it was made, even if another
    // provider has been installed since.
    if (m_designs && m_destroy)
        m_destroy(m_designs);
}

CDesigns* JobDesignLibrary::Get()
{
    // A create that returns null leaves m_designs null, so the next call tries again.
    if (!m_designs && Provider().create) {
        m_designs = Provider().create();
        m_destroy = Provider().destroy;
        // A new library holds none of the back end's pack sets yet; a flag left true would keep
        // them from being loaded.
        m_packSetsLoaded = false;
    }
    return m_designs;
}

void JobDesignLibrary::UseFolder(const QString& folder)
{
    // Get() makes the library if need be, so naming a folder is enough to bring it into being.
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
    // Tests m_designs instead of calling Get(), which would make a library just to clear it.
    if (m_designs && Provider().clearSource)
        Provider().clearSource(m_designs);
}

CPacks* JobDesignLibrary::Packs()
{
    CDesigns* designs = Get();
    return designs && Provider().packs ? Provider().packs(designs) : nullptr;
}

std::vector<std::pair<QString, QString>> DesignNamesInFolderChain(CDesigns* designs, int set, const QString& folder)
{
    return designs && Provider().namesInFolderChain ? Provider().namesInFolderChain(designs, set, folder)
                                                    : std::vector<std::pair<QString, QString>>();
}

std::vector<PackSetRecord> DesignPackSets(CDesigns* designs)
{
    // Goes from library to definitions to records, and unlike JobDesignLibrary::PackSets never
    // makes a library.
    CPacks* packs = designs && Provider().packs ? Provider().packs(designs) : nullptr;
    return packs && Provider().packSets ? Provider().packSets(packs) : std::vector<PackSetRecord>();
}

bool JobDesignLibrary::CopyPacksTo(CPacks& target)
{
    CPacks* packs = Packs();
    if (!packs || !Provider().copyPacks)
        return false;
    Provider().copyPacks(packs, &target);
    return true;
}

bool JobDesignLibrary::ReadPackSets(const QByteArray& bytes, QString* error)
{
    CPacks* packs = Packs();
    // When there is no library or no reader, false comes back with error as the caller left it.
    return packs && Provider().readPackSets && Provider().readPackSets(packs, bytes, error);
}

bool JobDesignLibrary::WritePackSets(QByteArray* bytes)
{
    CPacks* packs = Packs();
    return packs && Provider().writePackSets && Provider().writePackSets(packs, bytes);
}

std::vector<PackSetRecord> JobDesignLibrary::PackSets()
{
    CPacks* packs = Packs();
    return packs && Provider().packSets ? Provider().packSets(packs) : std::vector<PackSetRecord>();
}

void JobDesignLibrary::SetPackSets(const std::vector<PackSetRecord>& sets)
{
    if (CPacks* packs = Packs(); packs && Provider().setPackSets)
        Provider().setPackSets(packs, sets);
}

bool JobDesignLibrary::EditPackSets(QWidget* parent)
{
    CPacks* packs = Packs();
    return packs && Provider().editPackSets && Provider().editPackSets(packs, parent);
}

bool JobDesignLibrary::HasPackLayout(const QString& name)
{
    CPacks* packs = Packs();
    return packs && Provider().hasLayout && Provider().hasLayout(packs, name);
}

QString JobDesignLibrary::PackLayoutText(const QString& name)
{
    CPacks* packs = Packs();
    return packs && Provider().layoutText ? Provider().layoutText(packs, name) : QString();
}

bool JobDesignLibrary::IsValidPlateKey(const QString& name)
{
    CPacks* packs = Packs();
    // Accepting the empty name is the provider's part, so without a library even that name gives
    // false.
    return packs && Provider().isValidPlateKey && Provider().isValidPlateKey(packs, name);
}

namespace {

PackLayoutKeyLookup& KeyLookup()
{
    static PackLayoutKeyLookup lookup = nullptr;
    return lookup;
}

} // namespace

void SetPackLayoutKeyLookup(PackLayoutKeyLookup lookup) { KeyLookup() = lookup; }

bool FindPackLayoutKey(const CPacks* packs, const QString& name, QString* key)
{
    // KeyLookup() yields the installed function and the second parentheses call it. Without
    // definitions or a lookup, key is not written.
    return packs && KeyLookup() && KeyLookup()(packs, name, key);
}

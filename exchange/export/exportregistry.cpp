// Loading the export types from their definition files.
#include "exchange/export/exportregistry.h"

#include "core/shellhelpers.h"
#include "exchange/export/exporttypesparser.h"
#include "platform/system/paths.h"

#include <QDebug>
#include <QDir>
#include <map>
#include <stdexcept>

namespace {

// Names that differ just in case compare as equal, so "Sports" and "SPORTS" share one map entry.
struct CategoryNameLess {
    bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
};

struct CategoryEntry {
    QString name;
    ExportTypeList types;
};

// The CATEGORY objects in list point at names and type vectors inside the nodes of categories. A
// std::map leaves its nodes in place when others are added, so the pointers hold until an entry is
// erased; a container that moves its elements would break them.
struct ExportTypeRegistry {
    std::map<QString, CategoryEntry, CategoryNameLess> categories;
    ExportCategoryList list;
    QStringList messages;
    bool loaded = false;
};

ExportTypeRegistry& TheExportTypeRegistry()
{
    static ExportTypeRegistry registry;
    return registry;
}

QString DropOneTrailingSeparator(const QString& path)
{
    if (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')))
        return path.left(path.size() - 1);
    return path;
}

void LoadExportTypeRegistry(ExportTypeRegistry& r)
{
    const QDir folder(ToLocalPath(GetExportTypesFolder()));
    // By file name: a stable order for types of one category spread over several files.
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& file : files) {
        ExportTypes::Parser parser;
        // A file that fails adds no types, since the parser empties its definitions on failure;
        // the files after it are still read.
        if (!parser.ParseFile(folder.filePath(file))) {
            const QString message = file + QStringLiteral(": ") + parser.ErrorText();
            r.messages << message;
            qWarning().noquote() << "Export type definitions skipped:" << message;
            continue;
        }
        for (const ExportTypes::Definition& d : parser.Definitions()) {
            auto found = r.categories.find(d.category);
            // The spelling met first becomes the category's name; later ones that differ in case
            // just add their types to it.
            if (found == r.categories.end())
                found = r.categories.emplace(d.category, CategoryEntry{d.category, {}}).first;
            found->second.types.push_back(MakeExportType(d));
        }
    }
    for (auto& entry : r.categories)
        r.list.push_back(std::make_unique<CATEGORY>(&entry.second.name, &entry.second.types));
    // Set even when files were skipped or none were found, so the folder is not read again until
    // ResetExportTypes.
    r.loaded = true;
}

} // namespace

QString GetExportTypesFolder()
{
    return GetCommonFilesFolder() + QStringLiteral("\\Exports\\");
}

const ExportCategoryList& GetExportCategories()
{
    ExportTypeRegistry& r = TheExportTypeRegistry();
    if (!r.loaded)
        LoadExportTypeRegistry(r);
    return r.list;
}

int GetExportCategoryCount()
{
    return int(GetExportCategories().size());
}

CExportCategory* GetExportCategory(int index)
{
    const ExportCategoryList& list = GetExportCategories();
    if (index < 0 || size_t(index) >= list.size())
        throw std::out_of_range("export category index");
    return list[size_t(index)].get();
}

const QStringList& GetExportTypeLoadMessages()
{
    // Called to force the load; the messages are filled by it.
    GetExportCategories();
    return TheExportTypeRegistry().messages;
}

void ResetExportTypes()
{
    ExportTypeRegistry& r = TheExportTypeRegistry();
    // The list goes first because its CATEGORY objects point into categories. Pointers handed out
    // by GetExportCategory end here too.
    r.list.clear();
    r.categories.clear();
    r.messages.clear();
    r.loaded = false;
}

std::shared_ptr<CExportType> MakeExportType(const ExportTypes::Definition& d)
{
    const bool largeSet = d.largeWidth != 0 || d.largeHeight != 0;
    const bool sizeSet = d.width != 0 || d.height != 0;
    if (d.kind == 1) {
        std::shared_ptr<STANDARD> t = d.subtype == 2 ? std::make_shared<MSP>() : std::make_shared<STANDARD>();
        t->Name = d.DisplayName();
        // A standard type has a single size, and the large one wins when given: 320x400 with a
        // large size of 1280x1600 exports at 1280x1600.
        t->Width = largeSet ? d.largeWidth : d.width;
        t->Height = largeSet ? d.largeHeight : d.height;
        t->Resolution = d.dpi != 0 ? d.dpi : d.largeDpi;
        t->Format = d.format;
        t->Bits = d.bits;
        t->Reference = d.reference;
        t->LineTemplate = d.columnTemplate;
        // The folder leads both paths: "Out" with the images folder "Pics" and the file "list.txt"
        // gives "Out\Pics" and "Out\list.txt". An empty folder adds no separator, which would make
        // the paths start at a root.
        QString prefix = d.folder;
        if (!prefix.isEmpty() && !prefix.endsWith(QLatin1Char('\\')) && !prefix.endsWith(QLatin1Char('/')))
            prefix += QLatin1Char('\\');
        t->ImagesFolder = DropOneTrailingSeparator(prefix + d.imagesFolder);
        t->TextFile = prefix + d.fileName;
        t->GroupColumn = d.hasGroupColumn;
        t->Multiple = d.subtype == 2 ? false : d.multiple;
        return t;
    }
    std::shared_ptr<YEARBOOK> t = d.subtype == 1 ? std::make_shared<SIMPLEPHOTO>() : std::make_shared<YEARBOOK>();
    t->Name = d.DisplayName();
    t->Format = d.format;
    // The fixed part holds 13 codes, the 13 of FieldCount below. Each extra code brings its own
    // leading '^', so the two strings join without a separator.
    t->LineTemplate = QStringLiteral(":^/^@^G^l^f^h^p^t^T^D^m^%") + d.extraFieldCodes;
    t->ExtraFieldNames = d.extraFieldNames;
    t->FieldCount = 13 + d.extraFieldCount;
    t->VolumeFolder = DropOneTrailingSeparator(d.folder);
    const int width = sizeSet ? d.width : d.largeWidth;
    const int height = sizeSet ? d.height : d.largeHeight;
    const int dpi = d.dpi != 0 ? d.dpi : d.largeDpi;
    t->Width = width;
    t->Height = height;
    t->Resolution = dpi;
    // Equal sizes, and a return before the greyscale and ID settings: the SIMPLEPHOTO constructor
    // has already turned HasIdColumn on.
    if (d.subtype == 1) {
        t->LargeWidth = width;
        t->LargeHeight = height;
        t->LargeResolution = dpi;
        return t;
    }
    // Missing large values copy the plain ones, so HasLargeSize finds no difference and reports no
    // large size.
    t->LargeWidth = largeSet ? d.largeWidth : d.width;
    t->LargeHeight = largeSet ? d.largeHeight : d.height;
    t->LargeResolution = d.largeDpi != 0 ? d.largeDpi : d.dpi;
    t->Greyscale = d.greyscale;
    t->HasIdColumn = d.hasIdField;
    return t;
}

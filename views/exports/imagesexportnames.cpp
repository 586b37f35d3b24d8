// The images export's naming: every image named once for each subject, family and folder it
// belongs to, by the rules the options keep per kind of object, filed by target folder.
#include "views/exports/imagesexportdlg.h"

#include "core/errorreport.h"
#include "core/filenameparts.h"
#include "document/familyinfosource.h"
#include "document/fieldtexts.h"
#include "document/folderinfosource.h"
#include "document/iteminfosource.h"
#include "document/thedocument.h"
#include "model/imagesexportoptions.h"
#include "platform/system/messageinserts.h"
#include "platform/ui/stringtable.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <memory>
#include <set>

namespace {

// Subjects, families and folders, in the order every per-kind step visits them.
constexpr int kKinds[] = {OT_SUBJECT, OT_FAMILY, OT_FOLDER};

// Values of the options' originalFileName map. A kind without an entry reads as 0, so the field,
// or failing that the object's name, is the default.
enum UseMode { UseField = 0, UseOriginal = 1, UseText = 2 };
// Values of the options' folderMode. HomeDirectories alone splits the entries into groups; prefix
// and postfix put the folder's name into the file name.
enum HomeFolderUse { HomeNone = 0, HomeDirectories = 1, HomePrefix = 2, HomePostfix = 3 };

// A kind missing from the map gives an empty string or 0. The map is searched and not indexed,
// because operator[] would add an entry and cannot be used on the const options.
template <typename Map> auto ValueOf(const Map& map, int kind) -> typename Map::mapped_type
{
    const auto found = map.find(kind);
    return found == map.end() ? typename Map::mapped_type() : found->second;
}

struct NamedEntry {
    QString name;
    int kind;
    CObjectID image;
};

// A kind other than folder or family is treated as a subject, here and in the three functions
// below, so a new kind in kKinds needs its own case in each.
std::unique_ptr<CInfoSource> FieldSource(CTheDocument* document, int kind, const CObjectID& object, const CObjectID& image)
{
    const DocumentPtr ptr(document);
    switch (kind) {
    case OT_FOLDER: return std::make_unique<CFolderInfoSource>(ptr, object, image);
    case OT_FAMILY: return std::make_unique<CFamilyInfoSource>(ptr, object, image);
    default: return std::make_unique<CItemInfoSource>(ptr, object, image);
    }
}

CDetailsFields FieldsOf(CTheDocument* document, int kind)
{
    switch (kind) {
    case OT_FOLDER: return document->GetFolderDetailFields();
    case OT_FAMILY: return document->GetFamilyDetailFields();
    default: return document->GetItemDetailFields();
    }
}

CDetailsValues ValuesOf(CTheDocument* document, int kind, const CObjectID& object)
{
    switch (kind) {
    case OT_FOLDER: return document->GetFolderDetails(object);
    case OT_FAMILY: return document->GetFamilyDetails(object);
    default: return document->GetSubjectDetails(object);
    }
}

QString ObjectName(CTheDocument* document, int kind, const CObjectID& object)
{
    switch (kind) {
    case OT_FOLDER: return document->GetFolderName(object).trimmed();
    case OT_FAMILY: return document->GetFamilyName(object).trimmed();
    default: return document->GetSubjectLastName(object) + QStringLiteral(", ") + document->GetSubjectFirstName(object);
    }
}

// A name from job data as one path component: a name of dots alone would climb out of the export
// folder, so its dots become underscores.
QString ImagesExportSafePart(const QString& text)
{
    // The dots are tested after MakeValidFileName, on the text that will really be used. From
    // there ".." becomes "__" and ". ." becomes "___"; an empty text stays empty.
    QString part = MakeValidFileName(text);
    bool onlyDots = !part.isEmpty();
    for (QChar c : part)
        onlyDots = onlyDots && (c == QLatin1Char('.') || c.isSpace());
    if (onlyDots)
        part.fill(QLatin1Char('_'), part.size());
    return part;
}

} // namespace

// Works in two passes. The first names the wanted images object by object and sorts them into
// groups by home folder; the second turns the groups into target paths and fills the table. An
// image is entered once per owner, so one that belongs to a subject and a folder gives two
// entries. The table is added to, which lets several jobs share it, and its entries keep the plain
// document pointer, so the document must outlive them. Returns the number of entries placed.
int CImagesExportDlg::BuildExportNames(CTheDocument* document, const CObjectIDList& images, ExportNameTable& table, bool legacy,
                                       CTheDocument* details)
{
    const CImagesExportOptions& o = CImagesExportOptions::Get();
    CTheDocument* homes = details ? details : document;
    std::map<int, QString> patterns;
    std::map<int, CObjectID> fields;
    for (int kind : kKinds) {
        // With prefix "A_", suffix "_B" and extension "jpg" the pattern is "A_%s@{index}_B.jpg".
        // The name replaces %s further down, while the index mark stays in the table's key. Legacy
        // names get no prefix, suffix or mark.
        QString pattern = legacy ? QStringLiteral("%s")
                                 : ValueOf(o.fileNamePrefix, kind) + QStringLiteral("%s@{index}") + ValueOf(o.fileNameSuffix, kind);
        if (!o.fileExtension.isEmpty())
            pattern += QLatin1Char('.') + o.fileExtension;
        patterns[kind] = pattern;
        const QString wanted = ValueOf(o.field, kind);
        const CDetailsFields list = FieldsOf(document, kind);
        // The field is chosen by name and then kept by its id in this document. A name the
        // document lacks leaves no entry, and the object's own name is used below.
        for (int i = 0; i < list.GetCount() && !wanted.isEmpty(); ++i) {
            if (list.GetAt(i).name.compare(wanted, Qt::CaseInsensitive) == 0) {
                fields[kind] = list.GetAt(i).id;
                break;
            }
        }
    }
    const std::set<CObjectID> wantedImages(images.begin(), images.end());
    const int homeUse = o.folderMode;
    // Group key (the home folder with directories, else empty) to its entries in filing order.
    std::map<CObjectID, QList<NamedEntry>> groups;
    int placed = 0;
    RunCommand([&] {
        for (int kind : kKinds) {
            const CObjectIDList objects = kind == OT_SUBJECT  ? document->GetSubjects()
                                          : kind == OT_FAMILY ? document->GetFamilies()
                                                              : document->GetFolders();
            for (const CObjectID& object : objects) {
                const CTypedObjectID typed(kind, object);
                CObjectIDList own;
                for (const CObjectID& image : document->GetObjectImages(typed))
                    if (wantedImages.count(image))
                        own << image;
                if (own.isEmpty())
                    continue;
                CObjectID home;
                if (!legacy) {
                    home = document->GetObjectFolder(typed);
                } else {
                    // Another job's objects are found by their identity texts there.
                    const IdentityTexts identity = document->GetObjectIdentity(typed);
                    // The folder is looked up in homes, which may be a different document from the
                    // one that holds the image. An object without identity texts or without a
                    // match keeps an empty home and is filed as having no folder.
                    if (!identity.first.isEmpty() || !identity.second.isEmpty()) {
                        const CTypedObjectID found = homes->FindObjectByIdentity(kind, identity);
                        if (!found.key.IsEmpty())
                            home = homes->GetObjectFolder(found);
                    }
                }
                const QString homeName = home.IsEmpty() ? QString() : homes->GetFolderName(home).trimmed();
                for (const CObjectID& image : own) {
                    QString name;
                    // Where a legacy folder text ends and the file name begins; -1 without one.
                    int separator = -1;
                    const int use = ValueOf(o.originalFileName, kind);
                    // Tested first, so the original-name mode takes precedence over the legacy
                    // templates.
                    if (use == UseOriginal) {
                        if (document->IsImageThumbnailMissing(image, ImageKindOriginal))
                            name = GetFileTitlePart(document->GetImageFile(image));
                        else
                            name = QString::asprintf("[%d]", document->GetImageIndex(image));
                    } else if (legacy) {
                        std::unique_ptr<CInfoSource> source = FieldSource(document, kind, object, image);
                        name = MakeValidFileName(ExpandInfoSourceText(source.get(), ValueOf(o.legacyFileNameTemplate, kind)));
                        CItemInfoSource folderSource(DocumentPtr(document), object, image);
                        const QString folderText = ExpandInfoSourceText(&folderSource, ValueOf(o.legacyFolderTemplate, kind));
                        // Without a folder text separator stays -1, and the whole name is made
                        // safe as one part.
                        if (!folderText.isEmpty()) {
                            separator = folderText.size();
                            name = folderText + QLatin1Char('\\') + name;
                        }
                    } else if (use == UseText) {
                        std::unique_ptr<CInfoSource> source = FieldSource(document, kind, object, image);
                        name = MakeValidFileName(ExpandInfoSourceText(source.get(), ValueOf(o.fileNameTemplate, kind)));
                    } else {
                        const auto field = fields.find(kind);
                        if (field != fields.end())
                            name = VariantToText(ValuesOf(document, kind, object).GetValue(field->second));
                        else
                            name = ObjectName(document, kind, object);
                        name = MakeValidFileName(name);
                    }
                    if (homeUse == HomePrefix) {
                        const QString before = (home.IsEmpty() ? QStringLiteral("_") : homeName) + QStringLiteral(", ");
                        name = before + name;
                        // Text put in front moves the split point. With folder text "2019"
                        // separator is 4; after the prefix "Red, " it is 9, again the position of
                        // the backslash. A postfix goes at the end and needs no shift.
                        if (separator >= 0)
                            separator += before.size();
                    } else if (homeUse == HomePostfix) {
                        name = name + QStringLiteral(", ") + (home.IsEmpty() ? QStringLiteral("_") : homeName);
                    }
                    // The separator of a legacy folder text stays; everything else is made safe.
                    if (separator >= 0)
                        name = ImagesExportSafePart(name.left(separator)) + QLatin1Char('\\') +
                               ImagesExportSafePart(name.mid(separator + 1));
                    else
                        name = ImagesExportSafePart(name);
                    // Except with directories, the entries share the group of the empty id and are
                    // sorted by name across folders.
                    QList<NamedEntry>& group = groups[homeUse == HomeDirectories ? home : CObjectID()];
                    // Ordered by name without regard to case; equal names keep their filing order.
                    auto at = std::upper_bound(group.begin(), group.end(), name, [](const QString& n, const NamedEntry& e) {
                        return n.compare(e.name, Qt::CaseInsensitive) < 0;
                    });
                    group.insert(at, NamedEntry{name, kind, image});
                }
            }
        }
        int total = 0;
        for (const auto& group : groups)
            total += group.second.size();
        m_currentFile->clear();
        const QString root = ExportFolder();
        for (const auto& group : groups) {
            QString relative;
            if (homeUse != HomeNone) {
                // Climbs from the home folder to the top and puts each parent in front: "3B"
                // inside "Grade 3" gives "Grade 3/3B". With prefix or postfix the group key is
                // empty and the loop does not run.
                for (CObjectID folder = group.first; !folder.IsEmpty(); folder = homes->GetFolderParent(folder)) {
                    QString part = ImagesExportSafePart(homes->GetFolderName(folder).trimmed());
                    if (part.isEmpty())
                        part = QStringLiteral("_");
                    relative = relative.isEmpty() ? part : part + QLatin1Char('/') + relative;
                }
            }
            // The root is joined without a slash, so ExportFolder has to return it with one at the
            // end.
            const QString target = relative.isEmpty() ? root : root + relative + QLatin1Char('/');
            for (const NamedEntry& entry : group.second) {
                // Leaves just the lambda. What has been filed so far stays in the table and is
                // what the function counts and returns.
                if (m_stopRequested)
                    return;
                // A legacy folder text before the last backslash is a sub-folder of the target.
                const int cut = entry.name.lastIndexOf(QLatin1Char('\\'));
                const QString subFolder = cut < 0 ? QString() : ImagesExportSafePart(entry.name.left(cut));
                const QString filePart = cut < 0 ? entry.name : entry.name.mid(cut + 1);
                const QString folderPath = subFolder.isEmpty() ? target : target + subFolder + QLatin1Char('/');
                QString fileName = patterns[entry.kind];
                // A plain replacement and not a format call, so percent signs in the file part
                // have no effect. Each pattern is built with %s, so the search finds it.
                fileName.replace(fileName.indexOf(QStringLiteral("%s")), 2, filePart);
                QString shown = fileName;
                // The mark is removed from the copy for display; fileName keeps it for the table.
                m_currentFile->setText(shown.remove(QStringLiteral("@{index}")));
                m_status->setText(FormatMessageInserts(LoadString(597), {placed, total}));
                // Whole percent of the entries already filed: the fourth of 8 shows 3 * 100 / 8,
                // which is 37.
                m_overall->setValue(total ? placed * 100 / total : 0);
                // Images with equal names in one folder join the same list, in filing order.
                table[folderPath][fileName] << ExportNameEntry{fileName, document, entry.image};
                ++placed;
                PumpMessages();
            }
        }
    });
    return placed;
}

// The folder form of the images export: the tree of folders with their check boxes, and the run
// that exports the images of the checked folders' subjects and families, with those the same
// people and families have in earlier jobs of the job's collection.
#include "views/exports/imagesexportdlg.h"

#include "document/knownobjects.h"
#include "document/thedocument.h"
#include "platform/ui/stringtable.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

const StringTableRegistration kImagesexportfoldersStrings{{1376, "All"}};

// Whether the dialog counts the item as checked (the box shown may be ahead of it during a click).
constexpr int kFolderCheckedRole = Qt::UserRole + 1;

// The earlier jobs of the collection the legacy images come from: those within 16 years or
// sequence numbers before this one.
constexpr int kLegacyJobsDistance = 16;

// Asks the stored role and not checkState, so that OnFolderTreeClick learns the state from before
// the click. A null item counts as unchecked.
bool FolderItemChecked(const QTreeWidgetItem* item)
{
    return item && item->data(0, kFolderCheckedRole).toBool();
}

QList<CTypedObjectID> TypedObjects(int kind, const CObjectIDList& ids)
{
    QList<CTypedObjectID> objects;
    for (const CObjectID& id : ids)
        objects << CTypedObjectID(kind, id);
    return objects;
}

} // namespace

// The empty id gives the "All" item, which BuildFolderTree files under it; a folder that is not in
// the tree gives null.
QTreeWidgetItem* CImagesExportDlg::FolderItem(const CObjectID& folder) const
{
    return m_itemOfFolder.value(folder, nullptr);
}

void CImagesExportDlg::BuildFolderTree()
{
    m_updatingTree = true;
    m_tree->clear();
    // Clearing the tree deletes its items, so both maps are emptied with it; otherwise they would
    // keep dangling item pointers.
    m_itemOfFolder.clear();
    m_folderOfItem.clear();
    m_rootItem = new QTreeWidgetItem(m_tree, QStringList(LoadString(1376)));
    m_rootItem->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_rootItem->setFlags(m_rootItem->flags() | Qt::ItemIsUserCheckable);
    m_rootItem->setCheckState(0, Qt::Unchecked);
    m_rootItem->setData(0, kFolderCheckedRole, false);
    // "All" has the empty id, which is also the parent id that yields the top folders. The click
    // code tests for it before changing m_checkedFolders.
    m_itemOfFolder.insert(CObjectID(), m_rootItem);
    m_folderOfItem.insert(m_rootItem, CObjectID());
    if (m_document)
        AddChildFolders(m_rootItem, CObjectID());
    m_rootItem->setExpanded(true);
    m_updatingTree = false;
}

void CImagesExportDlg::AddChildFolders(QTreeWidgetItem* parent, const CObjectID& folder)
{
    // Children in the order of their names, without regard to case, as the tree sorts them.
    std::vector<std::pair<QString, CObjectID>> children;
    for (const CObjectID& child : m_document->GetChildFolders(folder))
        children.emplace_back(m_document->GetFolderName(child), child);
    // A stable sort leaves names that differ just in case, such as "red" and "Red", in the order
    // the document gave them.
    std::stable_sort(children.begin(), children.end(),
                     [](const auto& a, const auto& b) { return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0; });
    const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    for (const auto& child : children) {
        auto* item = new QTreeWidgetItem(parent, QStringList(child.first));
        item->setIcon(0, icon);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws the check box once the item has a check state, so the unchecked state has to be
        // set as well.
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, kFolderCheckedRole, false);
        m_itemOfFolder.insert(child.second, item);
        m_folderOfItem.insert(item, child.second);
        AddChildFolders(item, child.second);
    }
}

// Keeps the box and the stored role in step. The flag goes back to its earlier value instead of to
// false, so a call made during a larger update does not end that update's marking.
void CImagesExportDlg::SetFolderCheck(QTreeWidgetItem* item, bool checked)
{
    const bool was = m_updatingTree;
    m_updatingTree = true;
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    item->setData(0, kFolderCheckedRole, checked);
    m_updatingTree = was;
}

// Covers the levels below the item but not the item itself, which the caller sets. Box, role and
// m_checkedFolders change together, since the export run reads just the set.
void CImagesExportDlg::CheckChildFolders(QTreeWidgetItem* item, bool checked)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        SetFolderCheck(child, checked);
        const CObjectID folder = m_folderOfItem.value(child);
        if (!folder.IsEmpty()) {
            if (checked)
                m_checkedFolders.insert(folder);
            else
                m_checkedFolders.erase(folder);
        }
        CheckChildFolders(child, checked);
    }
}

// Checking reaches down, unchecking does not. With folder A holding B and C, a click on unchecked
// A puts all three in the set; a second click takes out A alone. A click on checked "All" clears
// its box and leaves the set as it was, since "All" has no folder id.
void CImagesExportDlg::OnFolderTreeClick(QTreeWidgetItem* item)
{
    if (!item || !m_folderOfItem.contains(item))
        return;
    const bool wasChecked = FolderItemChecked(item);
    const CObjectID folder = m_folderOfItem.value(item);
    SetFolderCheck(item, !wasChecked);
    if (wasChecked) {
        // The sub-folders keep their boxes; "All" no longer holds.
        if (item != m_rootItem && FolderItemChecked(m_rootItem))
            SetFolderCheck(m_rootItem, false);
        if (!folder.IsEmpty())
            m_checkedFolders.erase(folder);
    } else {
        if (!folder.IsEmpty())
            m_checkedFolders.insert(folder);
        CheckChildFolders(item, true);
    }
    OnUpdateControls();
}

void CImagesExportDlg::OnAllImages()
{
    // "All" is left only by choosing primary images or poses.
    m_allImagesBox->setChecked(true);
    m_primaryBox->setChecked(false);
    m_posesBox->setChecked(false);
    OnUpdateControls();
}

// The all-images box is derived from the other two: on when both are off, off as soon as one is
// on.
void CImagesExportDlg::OnPrimaryOrPoses()
{
    m_allImagesBox->setChecked(!m_primaryBox->isChecked() && !m_posesBox->isChecked());
    OnUpdateControls();
}

// Without legacy images the objects pass unchanged. The plain pointers in others stay valid during
// the call because previous holds the jobs.
QList<CTypedObjectID> CImagesExportDlg::SelectRunObjects(const QList<CTypedObjectID>& objects,
                                                        const QList<DocumentPtr>& previous) const
{
    if (!m_legacyBox->isChecked())
        return objects;
    QList<const CTheDocument*> others;
    for (const DocumentPtr& job : previous)
        others << job.get();
    return FilterKnownByIdentity(objects, *m_document, others);
}

// Appends to images without clearing it. The handled set carries over between calls, so a subject
// found in two checked folders is taken once. An image may still be appended twice, say as a pose
// and as the primary image; BuildExportNames makes a set of the list, so that does no harm.
void CImagesExportDlg::CollectObjectImages(CObjectIDList& images, std::set<CTypedObjectID>& handled, CTheDocument* document,
                                           const QList<CTypedObjectID>& objects, const FolderImageChoice& choice)
{
    m_status->setText(document->GetTitle());
    m_overall->setValue(0);
    for (const CTypedObjectID& object : objects) {
        if (!handled.insert(object).second)
            continue;
        // All images combined with one per year goes on to the code below, where the object's main
        // image is taken, because one per year is set only together with legacy.
        if (choice.all && !choice.onePerYear) {
            images << document->GetObjectImages(object);
            continue;
        }
        bool posed = false;
        if (choice.poses) {
            for (const QString& pose : choice.poseNames) {
                const CObjectID image = document->GetObjectImageByPose(object, pose);
                if (image.IsEmpty())
                    continue;
                images << image;
                posed = true;
                // With one per year the first listed pose that has an image wins: for "A;B" that
                // is A, or B when A has none.
                if (choice.onePerYear)
                    break;
            }
        }
        // With one per year this is the fallback for an object without a matching pose. Otherwise
        // the primary image is added to the poses found.
        if ((choice.primary || choice.legacy) && (!choice.onePerYear || !posed)) {
            const CObjectID image = document->GetObjectImage(object);
            if (!image.IsEmpty())
                images << image;
        }
    }
    m_overall->setValue(0);
}

// Picks the images of the current job, names them, does the same for the earlier jobs, and then
// writes the files from the one table they share. The handled set of the first stage is also the
// list of objects looked up in the earlier jobs.
void CImagesExportDlg::RunFolderExport()
{
    PrepareRun();
    CTheDocument* document = m_document.get();
    FolderImageChoice choice;
    choice.all = m_allImagesBox->isChecked();
    choice.primary = m_primaryBox->isChecked();
    choice.poses = m_posesBox->isChecked();
    choice.poseNames = m_posesEdit->text().split(QLatin1Char(';'));
    choice.legacy = m_legacyBox->isChecked();
    choice.onePerYear = choice.legacy && m_onePerYearBox->isChecked();
    // The earlier jobs stay open for the whole run: their entries in the table point into them.
    const QList<DocumentPtr> previous =
        choice.legacy ? document->GetPreviousJobDocuments(kLegacyJobsDistance) : QList<DocumentPtr>();

    CObjectIDList images;
    std::set<CTypedObjectID> handled;
    for (const CObjectID& folder : m_checkedFolders) {
        const QList<CTypedObjectID> subjects = TypedObjects(OT_SUBJECT, document->GetFolderSubjects(folder));
        CollectObjectImages(images, handled, document, SelectRunObjects(subjects, previous), choice);
        // The families whose folder this is (a family set's families are another list).
        const QList<CTypedObjectID> families = TypedObjects(OT_FAMILY, document->GetFamiliesInFolder(folder));
        CollectObjectImages(images, handled, document, SelectRunObjects(families, previous), choice);
    }
    ExportNameTable table;
    // The last argument is the document whose folders serve as home folders. It is the current job
    // here and for the earlier jobs below, so their files land in the current job's folder
    // structure too.
    int total = BuildExportNames(document, images, table, choice.legacy, document);
    if (choice.legacy) {
        FolderImageChoice earlier = choice;
        earlier.onePerYear = m_onePerYearBox->isChecked();
        for (const DocumentPtr& job : previous) {
            if (m_stopRequested)
                break;
            QList<CTypedObjectID> objects;
            for (const CTypedObjectID& object : handled) {
                const IdentityTexts identity = document->GetObjectIdentity(object);
                // With both identity texts empty there is nothing to find the object by in another
                // job.
                if (identity.first.isEmpty() && identity.second.isEmpty())
                    continue;
                const CTypedObjectID found = job->FindObjectByIdentity(object.type, identity);
                if (found.type != OT_NONE && !found.key.IsEmpty())
                    objects << found;
            }
            CObjectIDList jobImages;
            // A fresh set for each job: these are the earlier job's own objects, while handled
            // holds those of the current one.
            std::set<CTypedObjectID> jobHandled;
            CollectObjectImages(jobImages, jobHandled, job.get(), objects, earlier);
            total += BuildExportNames(job.get(), jobImages, table, true, document);
        }
    }
    const int written = total > 0 ? ExportNamedImages(table, total) : 0;
    ReportRunEnd(written);
}

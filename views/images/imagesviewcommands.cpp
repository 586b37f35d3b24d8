// The images view's commands: the grid buttons, the image commands on the selected images, the
// Edit commands, the image tools and the chroma-key view and operation choices, with their update
// handlers.
#include "views/images/imagesview.h"

#include "core/errorreport.h"
#include "model/backgrounds.h"
#include "model/masks.h"
#include "document/imagebitmaps.h"
#include "document/documentevents.h"
#include "document/fieldtexts.h"
#include "document/imagesource.h"
#include "core/programevents.h"
#include "document/thedocument.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/userinterface.h"
#include "platform/ui/waitcursor.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/cellsizectl.h"
#include "views/images/imagecommandids.h"
#include "views/images/imagesoptions.h"
#include "views/images/imagesviewevents.h"
#include "views/images/primattekeyer.h"
#include "views/imagedialogs/bitmapmaskdlg.h"
#include "views/imagedialogs/imagemaskdlg.h"
#include "views/setup/selectfielddlg.h"

#include <QAction>
#include <QApplication>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <memory>

namespace {

// The numbers are the ones passed to LoadString and AfxMessageBox below. 833 serves both delete
// commands, and DeleteWithSubject appends to it.
const StringTableRegistration kImagesviewcommandsStrings{
    {576, "All Files"},
    {580, "Bitmap Files"},
    {833, "Are you sure you want to delete these images?"},
    {1921, "Set Background From Field"},
    {1922, "Set Mask From Field"},
};

// Cuts after the last backslash, slash or colon, so "C:\art\sky.png" gives "sky.png". Without a
// separator all three searches return -1 and the whole text comes back. SetFromFile uses the
// length of the result to find the folder.
QString FileNamePart(const QString& path)
{
    const int cut = qMax(path.lastIndexOf(QLatin1Char('\\')), qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char(':'))));
    return path.mid(cut + 1);
}

// The tool of a tool command; -1 for any other id.
int ToolOfCommand(UINT id)
{
    // OnCommand and OnUpdateCommand take a result of 0 or more as a tool, so the tool codes must
    // not be negative.
    switch (id) {
    case ImagesCmd::ToolNone: return ImageToolNone;
    case ImagesCmd::ToolCrop: return ImageToolCrop;
    case ImagesCmd::ToolClone: return ImageToolClone;
    case ImagesCmd::ToolChromaKey: return ImageToolChromaKey;
    case ImagesCmd::ToolHeight: return ImageToolHeight;
    case ImagesCmd::ToolFaces: return ImageToolFaces;
    case ImagesCmd::ToolAlpha: return ImageToolAlpha;
    default: return -1;
    }
}


} // namespace

// Groups the property changes made during its lifetime into one undo step. A scope opened while
// another is recording owns nothing and leaves the step to the outer one; on a read-only job it
// does nothing.
CImagesView::EditScope::EditScope(CImagesView& view) : m_view(view)
{
    m_own = !view.m_history.IsRecording() && view.IsWritable();
    if (m_own)
        view.BeginEditStep();
}

// Also runs when an exception leaves the command, so the changes made up to then are still
// recorded. That is why EndEditStep lets nothing escape: a throwing destructor would end the
// program.
CImagesView::EditScope::~EditScope()
{
    if (m_own)
        m_view.EndEditStep();
}

// Records the images selected at this moment. The selection must therefore be settled before an
// EditScope is made, and images selected later are not part of the step.
void CImagesView::BeginEditStep()
{
    m_history.BeginValues(*m_document, GetSelectedImageKeys(), ImageViewSet());
}

void CImagesView::EndEditStep()
{
    // Runs from destructors: a failure to read the changed values back loses only the step.
    try {
        m_history.EndValues(*m_document);
    } catch (...) {
        qWarning("An edit of the selected images could not be recorded for undo");
    }
}

// The begin and end events must come in pairs around a run of changes; StepEditHistory sends them
// for steps that are moves.
void CImagesView::FireBatch(bool begin)
{
    if (begin) {
        ImageMultipleBeginEvent event;
        FireDocumentEvent(event);
    } else {
        ImageMultipleEndEvent event;
        FireDocumentEvent(event);
    }
}

void CImagesView::UndoEdit()
{
    StepEditHistory(&CImagesEditHistory::CanUndo, &CImagesEditHistory::UndoMoves, &CImagesEditHistory::Undo);
}

void CImagesView::RedoEdit()
{
    StepEditHistory(&CImagesEditHistory::CanRedo, &CImagesEditHistory::RedoMoves, &CImagesEditHistory::Redo);
}

// Undo and redo share this body and differ in the three history members passed in: whether a step
// exists, whether it is a move, and the step itself.
void CImagesView::StepEditHistory(bool (CImagesEditHistory::*can)() const, bool (CImagesEditHistory::*moves)() const,
                                  bool (CImagesEditHistory::*step)(CTheDocument&))
{
    if (!IsWritable() || !(m_history.*can)()) {
        Beep();
        return;
    }
    CWaitCursor cursor;
    // Moves are one run of changes: the grid refills once.
    const bool batch = (m_history.*moves)();
    // The answer was taken before the step ran and is reused for the closing event. Asking again
    // afterwards would be about a different step, and the begin could be left without its end.
    if (batch)
        FireBatch(true);
    RunCommand([this, step] { (m_history.*step)(*m_document); });
    if (batch)
        FireBatch(false);
}

// Works on a copy of the selection, so the action may change images or the selection while the
// loop runs. It neither checks for a writable job nor opens an undo step; its callers do what they
// need of both.
void CImagesView::CommandOverSelection(const std::function<void(const CObjectID&)>& action, bool wait)
{
    const CObjectIDList keys = GetSelectedImageKeys();
    if (keys.isEmpty())
        return;
    // The pointer keeps the wait cursor up until the loop is done, or stays null when the caller
    // did not ask for one.
    std::unique_ptr<CWaitCursor> cursor(wait ? new CWaitCursor : nullptr);
    for (const CObjectID& key : keys)
        action(key);
}

bool CImagesView::IsGridFocused() const { return m_wndList && m_wndList->hasFocus(); }

void CImagesView::RemoveSelected()
{
    // The focus is checked here as well because EditDelete comes straight to this method, while
    // Remove has checked it in OnCommand already.
    if (!IsGridFocused() || !IsWritable())
        return;
    const CObjectIDList keys = GetSelectedImageKeys();
    // A true result from OnBeforeDelete stops the deletion before the user is asked.
    if (keys.isEmpty() || OnBeforeDelete(keys))
        return;
    if (AfxMessageBox(833, MB_YESNO) != IDYES)
        return;
    m_document->DeleteImages(keys);
    // Sent after the deletion, so listeners that read the selection no longer find the deleted
    // images.
    ImageSelectionChangeEvent changed;
    FireDocumentEvent(changed);
}

// Goes over the selection twice: once to name and count what the deletion takes along, and after
// the confirmation once more to delete. The first pass changes nothing, so answering No leaves the
// job as it was.
void CImagesView::DeleteWithSubject()
{
    if (!IsWritable())
        return;
    const CObjectIDList keys = GetSelectedImageKeys();
    if (keys.isEmpty() || OnBeforeDelete(keys))
        return;
    // The question names what goes with the images: the subjects and families they are matched to
    // (each once, however many of its images are selected), and how many order items they take.
    QSet<QString> subjects, families;
    QStringList names;
    int orderItems = 0;
    for (const CObjectID& key : keys) {
        // An unmatched image has no owner to name; it is still deleted in the second pass.
        const CObjectID match = m_document->GetMatchTableKey(key);
        if (match.IsEmpty())
            continue;
        CTypedObjectID owner;
        if (m_document->IsMatchedToSubject(match)) {
            const CObjectID subject = m_document->GetMatchSubject(match);
            // Skipping an owner already seen also keeps its order items from being counted twice.
            if (subject.IsEmpty() || subjects.contains(subject.Text()))
                continue;
            subjects.insert(subject.Text());
            owner = CTypedObjectID(OT_SUBJECT, subject);
            // The display name is preferred, then the plain name, then the ID value, so that the
            // question names the owner as well as the job allows.
            QString name = m_document->GetSubjectDisplayName(subject);
            if (name.isEmpty())
                name = m_document->GetSubjectName(subject);
            if (name.isEmpty())
                name = m_document->GetSubjectIdValue(subject);
            names << QStringLiteral("Subject ") + name;
        } else if (m_document->IsMatchedToFamily(match)) {
            const CObjectID family = m_document->GetMatchFamily(match);
            if (family.IsEmpty() || families.contains(family.Text()))
                continue;
            families.insert(family.Text());
            owner = CTypedObjectID(OT_FAMILY, family);
            QString name = m_document->GetFamilyDisplayName(family);
            if (name.isEmpty())
                name = m_document->GetFamilyName(family);
            if (name.isEmpty())
                name = m_document->GetFamilyIdValue(family);
            names << QStringLiteral("Family ") + name;
        } else {
            continue;
        }
        // Reached once for each newly found subject or family; the other paths have continued the
        // loop before this line.
        orderItems += m_document->GetOrderItemsOfObject(owner, IntList(), IntList()).size();
    }
    // With no matched owner in the selection the question stays the plain one that RemoveSelected
    // asks.
    QString question = LoadString(833);
    if (!names.isEmpty()) {
        // A long list is cut so that the question still fits on the screen.
        const int shown = 10;
        QStringList listed = names.mid(0, shown);
        // With 13 names the first 10 are listed, followed by "and 3 more".
        if (names.size() > shown)
            listed << QStringLiteral("and %1 more").arg(names.size() - shown);
        question += QStringLiteral("\n\nThis also deletes:\n") + listed.join(QLatin1Char('\n'));
        if (orderItems > 0)
            question += orderItems == 1 ? QStringLiteral("\n\nIts 1 order item is deleted from its order.")
                                        : QStringLiteral("\n\nTheir %1 order items are deleted from their orders.").arg(orderItems);
    }
    if (AfxMessageBox(question, MB_YESNO) != IDYES)
        return;
    // Several selected images of one subject or family delete it once.
    QSet<QString> deleted;
    for (const CObjectID& key : keys) {
        // Read again for each image, because deleting an owner earlier in this loop can have
        // changed the match table.
        const CObjectID match = m_document->GetMatchTableKey(key);
        if (!match.IsEmpty()) {
            if (m_document->IsMatchedToSubject(match)) {
                const CObjectID subject = m_document->GetMatchSubject(match);
                // The letter in front keeps a subject and a family apart in the shared set, even
                // if their IDs have the same text.
                if (!subject.IsEmpty() && !deleted.contains(QStringLiteral("S") + subject.Text())) {
                    deleted.insert(QStringLiteral("S") + subject.Text());
                    // A job file's subject deletion leaves the orders alone: the items go first.
                    m_document->DeleteObjectOrderItems(CTypedObjectID(OT_SUBJECT, subject));
                    m_document->DeleteSubject(subject);
                }
            } else if (m_document->IsMatchedToFamily(match)) {
                const CObjectID family = m_document->GetMatchFamily(match);
                if (!family.IsEmpty() && !deleted.contains(QStringLiteral("F") + family.Text())) {
                    deleted.insert(QStringLiteral("F") + family.Text());
                    // The order items go before the family, as they do for a subject.
                    m_document->DeleteObjectOrderItems(CTypedObjectID(OT_FAMILY, family));
                    m_document->DeleteFamily(family);
                }
            }
            // The entry may or may not have gone with its owner, so it is looked up once more. One
            // is still there, for example, when it is matched to neither a subject nor a family.
            const CObjectID stillMatched = m_document->GetMatchTableKey(key);
            if (!stillMatched.IsEmpty()) {
                m_document->UnmatchImage(stillMatched);
                m_document->DeleteImageIfUnmatched(stillMatched);
            }
        }
        // The steps above may already have removed the image, so it is deleted only if it still
        // exists.
        if (m_document->ImageExists(key))
            m_document->DeleteImage(key);
    }
    ImageSelectionChangeEvent changed;
    FireDocumentEvent(changed);
}

// With atEnd one blank is added at position -1, the end; otherwise one blank goes in front of each
// selected image. Either way the new images are recorded as a single addition for undo.
void CImagesView::InsertBlanks(bool atEnd)
{
    if (!IsWritable())
        return;
    CImageSource blank;
    if (atEnd) {
        m_history.RecordAdded({{m_document->InsertImage(ImageTypeIndividual, blank, -1), CObjectID(), -1}});
        return;
    }
    // The positions are collected before anything is inserted, since an insertion moves the cells
    // behind it. The walk continues from index + 1 and stops at a negative index, which also
    // yields the ascending order the next loop needs.
    std::vector<int> places;
    for (COwnerCellCtl::CellPos pos = m_wndList->GetFirstSelected(); pos.index >= 0;
         pos = m_wndList->GetNextSelected(COwnerCellCtl::CellRef::Index(pos.index + 1)))
        places.push_back(pos.index);
    std::vector<CImagesEditHistory::AddedImage> added;
    // Each earlier insertion has pushed the later places on by one, hence places[k] + k. With
    // cells 2 and 5 selected the blanks go in at 2 and 6, because the first one moved cell 5 to 6.
    for (size_t k = 0; k < places.size(); ++k)
        added.push_back({m_document->InsertImage(ImageTypeIndividual, blank, places[k] + int(k)), CObjectID(), places[k] + int(k)});
    m_history.RecordAdded(added);
}

// Chooses one file, adds it to the job as a mask or background and gives it to the selected
// images. Nothing in the job changes until the file has been loaded.
void CImagesView::SetFromFile(bool mask)
{
    if (!IsWritable())
        return;
    // Both folders are settings the profile keeps from one run to the next.
    QString& folder = mask ? TheMasksSettings().path : GetBackgroundsSettings().path;
    FileChoice choice;
    choice.mode = FileChoiceMode::Open;
    // A first background choice opens among the shipped backdrops.
    choice.folder = mask ? folder : BackgroundChoiceFolder();
    choice.nameFilters << LoadString(580) + QStringLiteral(" (*.bmp *.png *.jpg *.tif)") << LoadString(576) + QStringLiteral(" (*)");
    const QStringList chosen = GetUserInterface().ChooseFiles(choice, this);
    const QString path = chosen.isEmpty() ? QString() : chosen.first();
    if (path.isEmpty())
        return;
    // Keeps the path up to and including its last separator: "C:\art\sky.png" leaves "C:\art\".
    // This writes through the reference into the settings and comes before loading, so the folder
    // is remembered even when the file cannot be read.
    folder = path.left(path.size() - FileNamePart(path).size());
    ComPtr<zorImage::IBitmap> bitmap;
    if (FAILED(LoadBitmapFile(path, 0, std::addressof(bitmap))) || !bitmap)
        return;
    // The picture enters the job once, and the selected images share its ID.
    const CObjectID added = mask ? m_document->AddMask(bitmap.Get(), FileNamePart(path))
                                 : m_document->ImportBackground(bitmap.Get(), FileNamePart(path), QString());
    // Opened after the last early return, so a cancelled choice or an unreadable file makes no
    // undo step.
    EditScope edit(*this);
    CommandOverSelection(
        [&](const CObjectID& key) {
            if (mask) {
                m_document->SetImageMaskID(key, added);
                m_document->SetImageMaskOn(key, true);
            } else {
                m_document->SetImageBackgroundID(key, added);
                m_document->SetImageBackgroundOn(key, true);
            }
        },
        true);
}

// Lets the user make a mask on the first selected image and gives the result to the whole
// selection. Closing the dialog with OK but without a mask is a choice too: it switches the masks
// off.
void CImagesView::EditMask(bool byColour)
{
    if (!IsWritable() || !m_wndList)
        return;
    const CObjectID current = ImageOfCell(m_wndList->GetFirstSelected().index);
    if (current.IsEmpty())
        return;
    ComPtr<zorImage::IBitmap> made;
    if (byColour) {
        // The colour is picked on a copy of the picture; the mask it gets is what the images take.
        ComPtr<zorImage::IBitmap> shown = m_document->GetImageObject(current, 0, ImageObjectRenderDraft);
        if (!shown)
            return;
        ComPtr<zorImage::IBitmap> picture = MakeBitmap();
        ThrowIfFailed(picture->Copy(shown.Get()));
        CBitmapMaskDlg dialog(picture.Get(), this);
        // Accepting without having chosen a mode counts as cancelling, so the masks stay as they
        // are.
        if (dialog.exec() != QDialog::Accepted || dialog.GetMode() == CBitmapMaskDlg::ModeNothing)
            return;
        // If the dialog left the picture without a mask, "made" stays null and the masks are
        // switched off below.
        VARIANT_BOOL has = VARIANT_FALSE;
        ThrowIfFailed(picture->get_HasMask(&has));
        if (has)
            ThrowIfFailed(picture->GetMask(made.ReleaseAndGetAddressOf()));
    } else {
        ComPtr<zorImage::IBitmap> mask = m_document->GetImageMaskBitmap(current, 0);
        // An image whose mask is switched off opens the dialog with none, even though it may still
        // have a mask assigned.
        CImageMaskDlg dialog(m_document->IsImageMaskOn(current) ? mask.Get() : nullptr, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        made = dialog.Mask();
    }
    // An empty ID stands for "no mask" from here on.
    const CObjectID added = made ? m_document->AddMask(made.Get(), QStringLiteral("Mask")) : CObjectID();
    EditScope edit(*this);
    CommandOverSelection(
        [&](const CObjectID& key) {
            // Just the switch is turned off; the mask ID of the image is not touched, so turning
            // the mask on later does not need it to be chosen again.
            if (added.IsEmpty()) {
                m_document->SetImageMaskOn(key, false);
                return;
            }
            m_document->SetImageMaskID(key, added);
            m_document->SetImageMaskOn(key, true);
        },
        true);
}

// Reads the name of a graphic file from a chosen field of each image's subject or family, and sets
// that file as the image's mask or background. Images may thus get different files from one
// command.
void CImagesView::SetFromField(bool mask)
{
    if (!IsWritable())
        return;
    // A reference into the settings: it preselects the field used last, and the assignment after
    // the dialog stores the new choice.
    QString& last = mask ? TheMasksSettings().fromField : GetBackgroundsSettings().fromField;
    const CDetailsFields fields = m_document->GetItemDetailFields();
    CSelectFieldDlg dialog(fields, LoadString(mask ? 1922 : 1921), QString(), last, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    last = dialog.m_fieldName;
    const CDetailsField& field = fields.GetByName(last);
    // An empty ID means that the field list has no field of the chosen name.
    if (field.id.IsEmpty())
        return;
    // Keyed by the field's text, so ten images that name the same file load and add it once and
    // share the ID. A name that gave no picture is not cached and is looked up again for the next
    // image.
    std::map<QString, CObjectID> cache;
    EditScope edit(*this);
    for (const CObjectID& key : GetSelectedImageKeys()) {
        QString value;
        // An unmatched image has no fields to read; its value stays empty and it is skipped.
        if (m_document->IsInMatchTable(key)) {
            const CObjectID match = m_document->GetMatchTableKey(key);
            if (m_document->IsMatchedToSubject(match))
                value = VariantToText(m_document->GetSubjectDetail(m_document->GetMatchSubject(match), field.id));
            else if (m_document->IsMatchedToFamily(match))
                value = VariantToText(m_document->GetFamilyDetail(m_document->GetMatchFamily(match), field.id));
        }
        if (value.isEmpty())
            continue;
        CObjectID added;
        const auto cached = cache.find(value);
        if (cached != cache.end()) {
            added = cached->second;
        } else {
            const QString path = m_document->FindGraphicFile(value);
            ComPtr<zorImage::IBitmap> bitmap;
            if (!path.isEmpty() && SUCCEEDED(LoadBitmapFile(path, 0, std::addressof(bitmap))) && bitmap) {
                added = mask ? m_document->AddMask(bitmap.Get(), FileNamePart(path))
                             : m_document->ImportBackground(bitmap.Get(), FileNamePart(path), QString());
                cache[value] = added;
            }
        }
        // No file was found or it could not be loaded: the image keeps what it has, and the loop
        // goes on with the next one.
        if (added.IsEmpty())
            continue;
        if (mask) {
            m_document->SetImageMaskID(key, added);
            m_document->SetImageMaskOn(key, true);
        } else {
            m_document->SetImageBackgroundID(key, added);
            m_document->SetImageBackgroundOn(key, true);
        }
    }
}

// The first character tells how to read the rest, in upper or lower case. F and T look for a name,
// N for a number, and a slash tries the name first and the number if no image has that name: "/12"
// looks for an image named 12, then calls SelectImageAt with 12.
void CImagesView::SelectFromScannedCode(const QString& text)
{
    if (text.isEmpty())
        return;
    const QString rest = text.mid(1);
    const QChar first = text[0].toUpper();
    bool handled = true;
    bool selected = false;
    if (first == QLatin1Char('/')) {
        selected = m_document->SelectImagesByName(rest) > 0;
        if (!selected)
            selected = m_document->SelectImageAt(LeadingNumber(rest));
    } else if (first == QLatin1Char('F') || first == QLatin1Char('T')) {
        selected = m_document->SelectImagesByName(rest) > 0;
    } else if (first == QLatin1Char('N')) {
        selected = m_document->SelectImageAt(LeadingNumber(rest));
    } else {
        handled = false;
    }
    // An unknown first character and a search without a result both end in a beep. It comes from a
    // timer 200 ms later, so this call returns without waiting.
    if (!handled || !selected)
        QTimer::singleShot(200, [] { QApplication::beep(); });
}

void CImagesView::OpenCellSizePicker()
{
    if (m_arrange.IsLocked)
        return;
    const DialogBaseUnits base = GetDialogBaseUnits();
    // Ten horizontal dialog units in pixels: a dialog unit is a quarter of the base width, so a
    // base width of 8 gives 20.
    const int gap = base.width * 10 / 4;
    const QPoint at = mapToGlobal(QPoint(gap, height() - gap));
    CCellSizeCtl picker;
    // The picker starts with the grid's present columns and rows.
    const QSize current = m_arrange.GetGrid(m_wndList->ClientRect(), 1000, 1000);
    picker.SetColumns(current.width());
    picker.SetRows(current.height());
    if (!picker.Track(at, this))
        return;
    // One by one means a single image, so arranging is switched off. NoAcross and NoDown keep
    // their previous numbers, and ArrangeOn brings that grid back.
    if (picker.Columns() == 1 && picker.Rows() == 1) {
        m_arrange.Arrange = false;
        m_wndList->SetGridSize(1, 1);
        return;
    }
    m_arrange.NoAcross = picker.Columns();
    m_arrange.NoDown = picker.Rows();
    m_arrange.Arrange = true;
    ApplyGrid();
}

void CImagesView::ToggleLock()
{
    m_arrange.IsLocked = !m_arrange.IsLocked;
    if (m_arrange.IsLocked) {
        // Locking fixes the cell size in pixels from the view's present size: 900 wide with 4
        // across gives 225. The inner qMax prevents a division by zero, the outer one a cell of no
        // size.
        m_arrange.LockedX = qMax(1, width() / qMax(1, m_arrange.NoAcross));
        m_arrange.LockedY = qMax(1, height() / qMax(1, m_arrange.NoDown));
    }
    ApplyGrid();
}

void CImagesView::SetTool(int code)
{
    // Choosing the active tool again keeps the picture cache and the layout, so callers may call
    // this without checking first, as the zoom and pan commands do.
    if (code == m_nTool)
        return;
    m_nTool = code;
    // Dropped before the redraw, so that the cells are drawn for the new tool and not from
    // pictures made under the old one.
    m_pictureCache.clear();
    RecalcLayout(width(), height());
    ApplyGrid();
    if (m_wndList)
        m_wndList->Redraw();
}

void CImagesView::InvalidateSelected()
{
    for (COwnerCellCtl::CellPos pos = m_wndList->GetFirstSelected(); pos.index >= 0;
         pos = m_wndList->GetNextSelected(COwnerCellCtl::CellRef::Index(pos.index + 1)))
        m_wndList->InvalidateCell(COwnerCellCtl::CellRef::Index(pos.index));
}

// The delayed counterpart of InvalidateSelected, for preview values that can change in quick
// succession; drawing a preview can mean a keyer run for the image.
void CImagesView::RedrawSelectedLater()
{
    for (COwnerCellCtl::CellPos pos = m_wndList->GetFirstSelected(); pos.index >= 0;
         pos = m_wndList->GetNextSelected(COwnerCellCtl::CellRef::Index(pos.index + 1)))
        m_wndList->RedrawCellLater(COwnerCellCtl::CellRef::Index(pos.index), 500);
}

void CImagesView::SetPrimatteOp(int op)
{
    PrimatteState& state = PrimatteState::Get();
    // Comes before the comparison below, so choosing the current operation still brings up the
    // chroma-key tool.
    if (m_nTool != ImageToolChromaKey) {
        SetTool(ImageToolChromaKey);
        m_wndList->repaint();
    }
    if (op == state.op)
        return;
    const int old = state.op;
    state.op = op;
    // Operations 1 and 16 are the ones whose previews GetPreviewProfile caches. On leaving either,
    // the cached profiles are dropped and the selected cells drawn without them.
    if (old == 1 || old == 16) {
        m_previewProfiles.clear();
        InvalidateSelected();
    }
    if (op == 1) {
        // The automatic computation starts from zero each time it is chosen, not from the values
        // of its last use.
        m_autoCompute[0] = m_autoCompute[1] = 0;
        InvalidateSelected();
    } else if (op == 16) {
        // QRgb holds red in the higher byte, the LONG here in the lowest: red 0x12, green 0x34 and
        // blue 0x56 give 0x563412.
        m_spillColor = LONG(qRed(PrimatteState::LastSolidColor()) | qGreen(PrimatteState::LastSolidColor()) << 8 | qBlue(PrimatteState::LastSolidColor()) << 16);
        InvalidateSelected();
    }
    // Sent after the state has been stored, so a handler that reads PrimatteState finds the new
    // operation.
    PrimatteOpChange changed;
    if (EventSource* program = GetProgramEventSource())
        program->FireEvent(&changed);
}

void CImagesView::SetPrimatteView(int mode)
{
    PrimatteState& state = PrimatteState::Get();
    if (mode != state.viewMode && mode >= 0 && mode < 4) {
        // Kept under the view being entered: going from view 2 to view 1 sets entry 1 to 2.
        // OnChromaRButton uses it to go back. The range test above keeps the index within 0 to 3.
        m_prevViewMode[mode] = state.viewMode;
        state.viewMode = mode;
        PrimatteViewChange changed;
        // The view normally hears of the change through the program's events like other listeners;
        // without a program source it is told directly.
        if (EventSource* program = GetProgramEventSource())
            program->FireEvent(&changed);
        else
            OnEvent(nullptr, &changed);
    }
    if (m_nTool != ImageToolChromaKey)
        SetTool(ImageToolChromaKey);
}

namespace {

// The images a zoom or pan step works on: the selection when the grid arranges several cells or
// a cell is selected, else the first visible cell's image.
CObjectIDList ZoomTargets(const CObjectIDList& selected, bool arrange, bool hasSelection, const CObjectID& firstVisible)
{
    // An arranged grid with nothing selected gives an empty list, so a step then changes nothing;
    // the first visible image is used only when the grid is not arranged.
    if (arrange || hasSelection)
        return selected;
    return firstVisible.IsEmpty() ? CObjectIDList() : CObjectIDList{firstVisible};
}

QString ProfileText(const BStr& profile) { return profile.ToQString(); }

// A failure thrown while the keys are being rewritten ends RewriteSelectedChromaKeys before its
// undo step, and the images before it keep their new keys.
void KeyerCheck(HRESULT hr)
{
    if (FAILED(hr))
        throw ComError(hr);
}

BStr ProfileOf(const CChromaKey& key)
{
    BStr text(QString::fromUtf8(key.profile));
    // An empty profile may come out as a null string, so null counts as a failed allocation only
    // when there was text to convert.
    if (!text.Get() && !key.profile.isEmpty())
        throw ComError(E_OUTOFMEMORY);
    return text;
}

// A chroma key keyed by this profile: method word 1 and on.
CChromaKey KeyedBy(CChromaKey key, const QString& profile)
{
    // What else the result holds depends on the key passed in: the stored key keeps its opaque and
    // garbage areas, while CChromaKey() starts with nothing but this profile.
    key.profile = profile.toUtf8();
    key.mode = 1;
    key.on = 1;
    return key;
}

} // namespace

// One step is 0.04, so from 1.0 zooming in leads to 1.04. Two passes are needed to make the change
// for the whole group or not at all, which keeps the images' zooms in step.
void CImagesView::ZoomSelected(int steps)
{
    if (!m_wndList || m_wndList->GetCellCount() == 0)
        return;
    const CObjectIDList keys = ZoomTargets(GetSelectedImageKeys(), m_arrange.Arrange, HasSelection(),
                                           ImageOfCell(m_wndList->GetTopIndex()));
    // A step that would take any image outside 0.1 to 10 changes none.
    for (const CObjectID& key : keys) {
        // Looked up with find, so that a rejected step leaves no new entries in the map.
        const auto found = m_chromaZoom.find(key);
        const double zoom = (found == m_chromaZoom.end() ? 1.0 : found->second.zoom) + steps * 0.04;
        // At 9.98 one more step would give 10.02, so no image is zoomed.
        if (zoom < 0.1 || zoom > 10)
            return;
    }
    for (const CObjectID& key : keys) {
        // Creates the entry if it is missing. The check above counts a missing entry as 1.0, so a
        // default ImageZoom has to start at that value for the two to agree.
        m_chromaZoom[key].zoom += steps * 0.04;
        RedrawImage(key);
    }
}

void CImagesView::PanSelected(int dx, int dy)
{
    if (!m_wndList || m_wndList->GetCellCount() == 0)
        return;
    for (const CObjectID& key : ZoomTargets(GetSelectedImageKeys(), m_arrange.Arrange, HasSelection(),
                                            ImageOfCell(m_wndList->GetTopIndex()))) {
        ImageZoom& zoom = m_chromaZoom[key];
        zoom.panX += dx * 0.01;
        zoom.panY += dy * 0.01;
        RedrawImage(key);
    }
}

// Replaces the key of each selected image by what "make" returns and closes the run as one undo
// step. Callers check beforehand that the job is writable and something is selected.
void CImagesView::RewriteSelectedChromaKeys(const std::function<CChromaKey(const CObjectID&)>& make)
{
    for (const CObjectID& key : GetSelectedImageKeys())
        m_document->SetImageChromaKey(key, make(key));
    m_document->BeginChromaKeyChangeStep();
}

void CImagesView::SetPrimatteAlgorithm(int code)
{
    if (!IsWritable())
        return;
    ComPtr<IPrimatte> keyer = CreatePrimatte();
    if (!keyer)
        return;
    {
        // Runs even without a selection. If the keyer refuses the algorithm, this throws before an
        // image's key has been touched.
        BStr unused;
        KeyerCheck(keyer->SetAlgorithm(code));
        KeyerCheck(keyer->GetProfile(&unused));
    }
    if (!HasSelection())
        return;
    RewriteSelectedChromaKeys([&](const CObjectID& key) {
        const CChromaKey stored = m_document->GetImageChromaKey(key);
        // The order matters: the stored profile is loaded first, the algorithm is changed on top
        // of it, and the profile read back then holds both.
        KeyerCheck(keyer->PutProfile(ProfileOf(stored).Get()));
        KeyerCheck(keyer->SetAlgorithm(code));
        BStr profile;
        KeyerCheck(keyer->GetProfile(&profile));
        // Built on the stored key, so the image's opaque and garbage areas survive the change.
        return KeyedBy(stored, ProfileText(profile));
    });
}

// Kind 1 is the complement, 2 the defocused background and any other value a solid colour; "color"
// is used for that last case alone.
void CImagesView::SetSpillReplacement(int kind, LONG color)
{
    if (!IsWritable())
        return;
    // Operation 16 previews a spill colour. Leaving it first drops that preview, so the cells show
    // the key written below.
    if (PrimatteState::Get().op == 16)
        SetPrimatteOp(0);
    if (!HasSelection())
        return;
    ComPtr<IPrimatte> keyer = CreatePrimatte();
    if (!keyer)
        return;
    RewriteSelectedChromaKeys([&](const CObjectID& key) {
        const CChromaKey stored = m_document->GetImageChromaKey(key);
        KeyerCheck(keyer->PutProfile(ProfileOf(stored).Get()));
        if (kind == 1)
            KeyerCheck(keyer->SetSpillComplement());
        else if (kind == 2)
            KeyerCheck(keyer->SetSpillDefocus());
        else
            KeyerCheck(keyer->SetSpillColor(color));
        BStr profile;
        KeyerCheck(keyer->GetProfile(&profile));
        return KeyedBy(stored, ProfileText(profile));
    });
}

// While apply is false the values just feed the preview. With apply true the two arguments are not
// read: what is stored is the profile computed from the last values previewed.
void CImagesView::OnAutoComputeValues(float first, float second, bool apply)
{
    if (!apply) {
        // Unchanged values cause no redraw and keep the cached profiles.
        if (first != m_autoCompute[0] || second != m_autoCompute[1]) {
            m_autoCompute[0] = first;
            m_autoCompute[1] = second;
            // The cache knows the image but not the values a profile was made with, so it must be
            // emptied whenever these change.
            m_previewProfiles.clear();
            RedrawSelectedLater();
        }
        return;
    }
    // The keyer created here is merely a test that one is available. Without it GetPreviewProfile
    // returns an empty text, which would be written into the keys.
    if (!IsWritable() || !HasSelection() || !CreatePrimatte())
        return;
    RewriteSelectedChromaKeys([this](const CObjectID& key) { return KeyedBy(CChromaKey(), GetPreviewProfile(key)); });
}

// Works like OnAutoComputeValues: a new colour renews the preview, and applying stores the
// previewed profiles without reading the colour argument.
void CImagesView::OnSpillColorValue(LONG color, bool apply)
{
    if (!apply) {
        if (color != m_spillColor) {
            m_spillColor = color;
            m_previewProfiles.clear();
            RedrawSelectedLater();
        }
        return;
    }
    if (!IsWritable() || !HasSelection() || !CreatePrimatte())
        return;
    RewriteSelectedChromaKeys([this](const CObjectID& key) { return KeyedBy(CChromaKey(), GetPreviewProfile(key)); });
}

// Here the preview needs no cache, as the text itself is the profile and the same for all images.
// Applying writes the text passed in, not the one last previewed.
void CImagesView::OnTmpPrimatteProfile(const QString& text, bool apply)
{
    if (!apply) {
        if (text != m_strTmpProfile) {
            m_strTmpProfile = text;
            RedrawSelectedLater();
        }
        return;
    }
    if (!IsWritable() || !HasSelection() || !CreatePrimatte())
        return;
    RewriteSelectedChromaKeys([&text](const CObjectID&) { return KeyedBy(CChromaKey(), text); });
}

// Gives the profile the image would get if the current operation were applied, without changing
// its key. Operation 9 has its text ready; the others compute one and keep it until the operation
// or its values change.
QString CImagesView::GetPreviewProfile(const CObjectID& key)
{
    const int op = PrimatteState::Get().op;
    if (op == 9)
        return m_strTmpProfile;
    const auto found = m_previewProfiles.find(key);
    if (found != m_previewProfiles.end())
        return found->second;
    // Placed after the cache lookup, so the wait cursor shows only when a profile really has to be
    // computed.
    CWaitCursor wait;
    ComPtr<IPrimatte> keyer = CreatePrimatte();
    // The empty result is not cached, so a later call tries again.
    if (!keyer)
        return QString();
    ComPtr<zorImage::IBitmap> raster = m_document->GetImageObject(key, 0, ImageObjectUnprocessed);
    if (op == 1) {
        KeyerCheck(keyer->AutoCompute(raster.Get(), m_autoCompute[0], m_autoCompute[1]));
    } else if (op == 16) {
        const CChromaKey stored = m_document->GetImageChromaKey(key);
        // An image whose key is off has no spill setting to change; its result is the profile of
        // the newly created keyer.
        if (stored.on) {
            KeyerCheck(keyer->PutProfile(ProfileOf(stored).Get()));
            KeyerCheck(keyer->SetSpillColor(m_spillColor));
        }
    }
    BStr profile;
    KeyerCheck(keyer->GetProfile(&profile));
    const QString text = ProfileText(profile);
    m_previewProfiles[key] = text;
    return text;
}

// Tells whether the current operation would change what the image has stored. That needs the
// chroma-key tool, a keyed view and one of the operations with a preview (1, 9, 16), on a selected
// image.
bool CImagesView::IsChromaPreviewPending(const CObjectID& key)
{
    const PrimatteState& state = PrimatteState::Get();
    if (!m_wndList || m_nTool != ImageToolChromaKey || state.viewMode == 0 || (state.op != 1 && state.op != 9 && state.op != 16))
        return false;
    const int index = CellOfImage(key);
    if (index < 0 || !m_wndList->IsSelected(COwnerCellCtl::CellRef::Index(index)))
        return false;
    const CChromaKey stored = m_document->GetImageChromaKey(key);
    // GetPreviewProfile is last because it can run the keyer; the cheaper tests often settle the
    // answer. The text is converted because stored profiles are UTF-8 bytes.
    return !StoredKeyApplies(stored) || stored.mode != 1 || stored.profile != GetPreviewProfile(key).toUtf8();
}

// Chooses its images by the same rule as ZoomTargets: the selection in an arranged grid or when
// there is one, otherwise the first visible image.
void CImagesView::ResetZoom()
{
    if (m_wndList->GetCellCount() == 0)
        return;
    if (m_arrange.Arrange || HasSelection()) {
        for (const CObjectID& key : GetSelectedImageKeys()) {
            m_chromaZoom[key] = ImageZoom();
            RedrawImage(key);
        }
        return;
    }
    const CObjectID key = ImageOfCell(m_wndList->GetTopIndex());
    m_chromaZoom[key] = ImageZoom();
    RedrawImage(key);
}

// True means the command is dealt with here, even if the job is read-only and nothing was done;
// false passes it on to the next handler. The checks for a writable job are repeated here or in
// the called methods, so they do not depend on the button having been greyed.
bool CImagesView::OnCommand(UINT id)
{
    const int tool = ToolOfCommand(id);
    if (tool >= 0) {
        // The chroma-key tool's button closes its panel when pressed again.
        SetTool(tool == ImageToolChromaKey && m_nTool == ImageToolChromaKey ? ImageToolNone : tool);
        // SetTool returns early when the alpha tool is already active, so the redraw is asked for
        // separately.
        if (id == ImagesCmd::ToolAlpha)
            RedrawVisibleLater();
        return true;
    }
    const int op = ImagesCmd::PrimatteOpOfCommand(id);
    if (op >= 0) {
        SetPrimatteOp(op);
        return true;
    }
    // The common frame of the simple image commands: a writable check, one undo step, then the
    // action on the selection. The scope must be opened before the first change to record the old
    // values.
    auto each = [this](const std::function<void(const CObjectID&)>& action, bool wait) {
        if (!IsWritable())
            return;
        EditScope edit(*this);
        CommandOverSelection(action, wait);
    };
    switch (id) {
    case ImagesCmd::Knockout: OnKnockout(); return true;
    case ImagesCmd::KnockoutSetDefault: OnKnockoutSetDefault(); return true;
    case ImagesCmd::RetrievePendingKnockouts: OnRetrievePendingKnockouts(); return true;
    case ImagesCmd::SetAlphaDefault: OnSetAlphaDefault(); return true;
    case ImagesCmd::SetOriginalDefault: OnSetOriginalDefault(); return true;
    case ImagesCmd::RefreshImages: OnRefreshImages(); return true;
    case ImagesCmd::RenamedRefresh: OnRenamedRefresh(); return true;
    case ImagesCmd::DetectHeights:
        // Only the image height tool offers it.
        if (IsWritable() && m_nTool == ImageToolHeight)
            OnDetectHeights();
        return true;
    case ImagesCmd::HeightSettings: OnHeightSettings(); return true;
    case ImagesCmd::MatchRegistrations: OnMatchRegistrations(); return true;
    // The column and row numbers stay as they are, so arranging can be switched on again with the
    // same grid.
    case ImagesCmd::ArrangeOff:
        m_arrange.Arrange = false;
        ApplyGrid();
        return true;
    case ImagesCmd::ArrangeOn:
        m_arrange.Arrange = true;
        ApplyGrid();
        return true;
    case ImagesCmd::CellSize: OpenCellSizePicker(); return true;
    case ImagesCmd::LockCellSize: ToggleLock(); return true;
    case ImagesCmd::ActivateImageWindow: m_wndList->setFocus(); return true;
    case ImagesCmd::AddBlank: InsertBlanks(true); return true;
    case ImagesCmd::InsertBlanks: InsertBlanks(false); return true;
    case ImagesCmd::Remove:
        // With the focus elsewhere the command is the next handler's.
        if (!IsGridFocused())
            return false;
        RemoveSelected();
        return true;
    // Unlike Remove, this is claimed even without the focus; RemoveSelected then returns without
    // doing anything.
    case ImagesCmd::EditDelete: RemoveSelected(); return true;
    case ImagesCmd::DeleteWithSubject: DeleteWithSubject(); return true;
    case ImagesCmd::TurnOff: each([this](const CObjectID& k) { m_document->SetImageOff(k, true); }, false); return true;
    case ImagesCmd::TurnOn: each([this](const CObjectID& k) { m_document->SetImageOff(k, false); }, false); return true;
    case ImagesCmd::Tag: each([this](const CObjectID& k) { m_document->SetImageTagged(k, true); }, false); return true;
    case ImagesCmd::Untag: each([this](const CObjectID& k) { m_document->SetImageTagged(k, false); }, false); return true;
    case ImagesCmd::ShowFileNames:
        *ImagesOptions::Get().viewImageTags = !*ImagesOptions::Get().viewImageTags;
        m_wndList->Redraw();
        return true;
    case ImagesCmd::ShowTagged:
        *ImagesOptions::Get().viewImageTagged = !*ImagesOptions::Get().viewImageTagged;
        m_wndList->Redraw();
        return true;
    case ImagesCmd::FaceShowLines:
        // The faces panel has set FaceLinesOn already.
        RedrawVisibleLater();
        return true;
    case ImagesCmd::DetectFaces:
    case ImagesCmd::DetectFacesFromPanel:
        if (IsWritable())
            OnDetectFaces();
        return true;
    case ImagesCmd::DetectFacesAndCrop:
        // The same tools as in OnUpdateCommand, tested again for a command that arrives another
        // way.
        if (IsWritable() && (m_nTool == ImageToolNone || m_nTool == ImageToolCrop))
            OnDetectFacesAndCrop();
        return true;
    case ImagesCmd::FacesCompare: OnFacesCompare(); return true;
    case ImagesCmd::ShowFaceLines: OnShowFaceLines(); return true;
    case ImagesCmd::DiscardFaces:
        if (IsWritable())
            OnDiscardFaces();
        return true;
    case ImagesCmd::IdentifyFromCollection:
        if (IsWritable())
            OnIdentifyFromCollection();
        return true;
    case ImagesCmd::MaskOn: each([this](const CObjectID& k) { m_document->SetImageMaskOn(k, true); }, true); return true;
    case ImagesCmd::MaskOff: each([this](const CObjectID& k) { m_document->SetImageMaskOn(k, false); }, true); return true;
    case ImagesCmd::BackgroundOn: each([this](const CObjectID& k) { m_document->SetImageBackgroundOn(k, true); }, true); return true;
    case ImagesCmd::BackgroundOff: each([this](const CObjectID& k) { m_document->SetImageBackgroundOn(k, false); }, true); return true;
    case ImagesCmd::MaskSet: SetFromFile(true); return true;
    case ImagesCmd::BackgroundSet: SetFromFile(false); return true;
    case ImagesCmd::MaskFromField: SetFromField(true); return true;
    case ImagesCmd::MaskEdit: EditMask(false); return true;
    case ImagesCmd::ShowVersion: RedrawVisibleLater(); return true;
    case ImagesCmd::MaskByColour: EditMask(true); return true;
    case ImagesCmd::BackgroundFromField: SetFromField(false); return true;
    // New images are recorded as additions, not as changed values, so no EditScope is used here.
    // The copies are selected after the loop, once they all exist.
    case ImagesCmd::Duplicate: {
        if (!IsWritable())
            return true;
        CObjectIDList made;
        std::vector<CImagesEditHistory::AddedImage> added;
        CommandOverSelection(
            [&](const CObjectID& k) {
                made << m_document->DuplicateImage(k);
                // The source is noted with its copy; a blank from InsertBlanks has an empty ID in
                // this place.
                added.push_back({made.back(), k, -1});
            },
            true);
        m_history.RecordAdded(added);
        SelectImages(made);
        return true;
    }
    case ImagesCmd::EditImage:
    case ImagesCmd::EditBoth:
        if (IsWritable() && HasSelection())
            m_document->EditImages(GetSelectedImageKeys(), id == ImagesCmd::EditBoth);
        return true;
    case ImagesCmd::RotateLeft:
    case ImagesCmd::RotateRight:
    case ImagesCmd::Rotate180: {
        ImageOrientation turn;
        // The codes count quarter turns to the left: left is 1, half a turn 2, and right is three
        // of them.
        turn.orientation = id == ImagesCmd::RotateLeft ? 1 : id == ImagesCmd::Rotate180 ? 2 : 3;
        each([&](const CObjectID& k) { m_document->SetImageOrientation(k, turn); }, true);
        return true;
    }
    case ImagesCmd::RotateSlightlyLeft:
        // Positive values turn to the left; the opposite command below passes the same amount
        // negative.
        each([this](const CObjectID& k) { m_document->SetImageRotate(k, 5); }, true);
        return true;
    case ImagesCmd::RotateSlightlyRight:
        each([this](const CObjectID& k) { m_document->SetImageRotate(k, -5); }, true);
        return true;
    case ImagesCmd::EditCopy:
        // With several images selected the first one's key is copied. It goes into the same place
        // as a Ctrl click on the picture, so either way of copying works with either way of
        // giving.
        if (m_nTool == ImageToolChromaKey && HasSelection())
            m_copiedChromaKey = m_document->GetImageChromaKey(GetSelectedImageKeys().first());
        else
            Beep();
        return true;
    case ImagesCmd::EditPaste:
        if (m_nTool == ImageToolChromaKey && HasSelection() && IsWritable()) {
            for (const CObjectID& key : GetSelectedImageKeys()) {
                CChromaKey pasted = m_copiedChromaKey;
                const CChromaKey own = m_document->GetImageChromaKey(key);
                // Areas belong to the single picture, so each image keeps its own, as with a Shift
                // click without further keys.
                pasted.opaque = own.opaque;
                pasted.garbage = own.garbage;
                m_document->SetImageChromaKey(key, pasted);
            }
            // Called once after the loop, so one undo takes back the paste for the whole
            // selection.
            m_document->BeginChromaKeyChangeStep();
        } else {
            Beep();
        }
        return true;
    case ImagesCmd::EditUndo:
        // The chroma-key tool steps the document's chroma-key history; every other tool the
        // view's own history of its edits.
        if (m_nTool != ImageToolChromaKey)
            UndoEdit();
        else if (m_document->CanUndoChromaKeyChange())
            m_document->UndoChromaKeyChange();
        else
            Beep();
        return true;
    case ImagesCmd::EditRedo:
        if (m_nTool != ImageToolChromaKey)
            RedoEdit();
        else if (m_document->CanRedoChromaKeyChange())
            m_document->RedoChromaKeyChange();
        else
            Beep();
        return true;
    case ImagesCmd::EditSelectAll: {
        // Notification is off during the loop and a single event follows, so listeners react once
        // instead of once for each cell.
        m_bNotifySelection = false;
        for (int i = 0; i < m_wndList->GetCellCount(); ++i)
            m_wndList->SetSelected(COwnerCellCtl::CellRef::Index(i), true);
        m_bNotifySelection = true;
        ImageSelectionChangeEvent changed;
        FireDocumentEvent(changed);
        return true;
    }
    case ImagesCmd::ViewUnkeyed: SetPrimatteView(0); return true;
    case ImagesCmd::ViewMatte: SetPrimatteView(1); return true;
    case ImagesCmd::ViewKeyed: SetPrimatteView(2); return true;
    case ImagesCmd::ViewOnBackground: SetPrimatteView(3); return true;
    // The sample mode is read at the next mouse press or move, so storing it is enough and no
    // event is sent.
    case ImagesCmd::SampleClick: PrimatteState::Get().sampleMode = 0; return true;
    case ImagesCmd::SampleMarquee: PrimatteState::Get().sampleMode = 1; return true;
    case ImagesCmd::SampleContinuous: PrimatteState::Get().sampleMode = 2; return true;
    case ImagesCmd::ZoomIn:
    case ImagesCmd::ZoomOut:
    case ImagesCmd::ZoomReset:
    case ImagesCmd::PanLeft:
    case ImagesCmd::PanRight:
    case ImagesCmd::PanUp:
    case ImagesCmd::PanDown:
        // Zoom and pan belong to the chroma-key tool, so it is brought up before the step.
        SetTool(ImageToolChromaKey);
        if (id == ImagesCmd::ZoomIn)
            ZoomSelected(1);
        else if (id == ImagesCmd::ZoomOut)
            ZoomSelected(-1);
        else if (id == ImagesCmd::ZoomReset)
            ResetZoom();
        else
            PanSelected(id == ImagesCmd::PanLeft ? -1 : id == ImagesCmd::PanRight ? 1 : 0,
                        id == ImagesCmd::PanUp ? -1 : id == ImagesCmd::PanDown ? 1 : 0);
        return true;
    case ImagesCmd::SpillSolidColor:
    case ImagesCmd::SpillLastSolidColor:
    case ImagesCmd::SpillComplement:
    case ImagesCmd::SpillDefocus: {
        // Ends a running preview operation first, so that the cells show the replacement about to
        // be stored.
        SetPrimatteOp(0);
        const QRgb last = PrimatteState::LastSolidColor();
        const LONG lastColor = LONG(qRed(last) | qGreen(last) << 8 | qBlue(last) << 16);
        if (id == ImagesCmd::SpillSolidColor)
            SetSpillReplacement(0, -1);
        else if (id == ImagesCmd::SpillLastSolidColor)
            SetSpillReplacement(0, lastColor);
        else
            SetSpillReplacement(id == ImagesCmd::SpillComplement ? 1 : 2, -1);
        return true;
    }
    case ImagesCmd::AlgorithmPrimatte: SetPrimatteAlgorithm(0); return true;
    case ImagesCmd::AlgorithmRTPlus: SetPrimatteAlgorithm(1); return true;
    case ImagesCmd::Algorithm2: SetPrimatteAlgorithm(2); return true;
    case ImagesCmd::RefillAfterFaces: Refill(); return true;
    default:
        return false;
    }
}

// Mirrors the conditions under which OnCommand acts, so a change to one must be made in the other.
// A false result leaves the action to another handler.
bool CImagesView::OnUpdateCommand(UINT id, QAction* action)
{
    const bool open = m_document && m_document->IsOpen();
    const bool writable = IsWritable();
    const bool selection = HasSelection();
    // Read once for the whole update, as several tests below go through the list.
    const CObjectIDList keys = selection ? GetSelectedImageKeys() : CObjectIDList();
    // Stops at the first match. Without a selection the list is empty and the result false, which
    // greys the commands that use it.
    auto any = [&](const std::function<bool(const CObjectID&)>& test) {
        for (const CObjectID& k : keys)
            if (test(k))
                return true;
        return false;
    };
    const int tool = ToolOfCommand(id);
    if (tool >= 0) {
        action->setEnabled(true);
        action->setCheckable(true);
        action->setChecked(tool == m_nTool);
        return true;
    }
    const int op = ImagesCmd::PrimatteOpOfCommand(id);
    if (op >= 0) {
        action->setEnabled(true);
        action->setCheckable(true);
        action->setChecked(op == PrimatteState::Get().op);
        return true;
    }
    switch (id) {
    case ImagesCmd::Knockout:
    case ImagesCmd::KnockoutSetDefault:
    case ImagesCmd::SetAlphaDefault:
    case ImagesCmd::SetOriginalDefault:
    case ImagesCmd::RefreshImages:
    case ImagesCmd::RenamedRefresh: action->setEnabled(writable && selection); return true;
    case ImagesCmd::RetrievePendingKnockouts: action->setEnabled(writable); return true;
    case ImagesCmd::DetectHeights: action->setEnabled(writable && selection && m_nTool == ImageToolHeight); return true;
    case ImagesCmd::HeightSettings: action->setEnabled(writable); return true;
    case ImagesCmd::MatchRegistrations: action->setEnabled(writable && selection); return true;
    default: break;
    }
    switch (id) {
    case ImagesCmd::ArrangeOff:
    case ImagesCmd::ArrangeOn:
        action->setEnabled(m_nTool != ImageToolClone);
        action->setCheckable(true);
        // Ticks ArrangeOn when the grid is arranged and ArrangeOff when it is not, so exactly one
        // of the two is ticked.
        action->setChecked(m_arrange.Arrange == (id == ImagesCmd::ArrangeOn));
        return true;
    case ImagesCmd::CellSize:
        action->setEnabled(m_nTool != ImageToolClone && !m_arrange.IsLocked);
        return true;
    case ImagesCmd::LockCellSize:
        // A locked size can be unlocked whatever the view's size, but locking needs a view with
        // some area, because ToggleLock divides it into cells.
        action->setEnabled(m_nTool != ImageToolClone && (m_arrange.IsLocked || !rect().isEmpty()));
        action->setCheckable(true);
        action->setChecked(m_arrange.IsLocked);
        return true;
    case ImagesCmd::ActivateImageWindow: action->setEnabled(true); return true;
    // The test for a writable job comes first, here and below, so the document is not asked
    // anything when the view is not writable.
    case ImagesCmd::AddBlank: action->setEnabled(writable && !m_document->IsImageTypeIndexed(ImageTypeIndividual)); return true;
    case ImagesCmd::InsertBlanks:
        action->setEnabled(writable && selection && !m_document->IsImageTypeIndexed(ImageTypeIndividual));
        return true;
    case ImagesCmd::Remove:
        // Unclaimed without the focus, as in OnCommand, so that another pane can enable the
        // command for itself.
        if (!IsGridFocused())
            return false;
        action->setEnabled(writable && selection);
        return true;
    case ImagesCmd::DeleteWithSubject:
    case ImagesCmd::RotateLeft:
    case ImagesCmd::RotateRight:
    case ImagesCmd::Rotate180:
    case ImagesCmd::RotateSlightlyLeft:
    case ImagesCmd::RotateSlightlyRight:
    case ImagesCmd::Duplicate:
    case ImagesCmd::MaskOn:
    case ImagesCmd::MaskOff:
    case ImagesCmd::MaskSet:
    case ImagesCmd::MaskFromField:
    case ImagesCmd::MaskEdit:
    case ImagesCmd::MaskByColour:
    case ImagesCmd::BackgroundOn:
    case ImagesCmd::BackgroundOff:
    case ImagesCmd::BackgroundSet:
    case ImagesCmd::BackgroundFromField:
        action->setEnabled(writable && selection);
        return true;
    // One image that is still on is enough. A mixed selection therefore enables both TurnOff and
    // TurnOn, and the tag commands follow the same rule.
    case ImagesCmd::TurnOff: action->setEnabled(writable && any([this](const CObjectID& k) { return !m_document->IsImageOff(k); })); return true;
    case ImagesCmd::TurnOn: action->setEnabled(writable && any([this](const CObjectID& k) { return m_document->IsImageOff(k); })); return true;
    case ImagesCmd::Tag: action->setEnabled(writable && any([this](const CObjectID& k) { return !m_document->IsImageTagged(k); })); return true;
    case ImagesCmd::Untag: action->setEnabled(writable && any([this](const CObjectID& k) { return m_document->IsImageTagged(k); })); return true;
    case ImagesCmd::FaceShowLines:
    case ImagesCmd::ShowFaceLines:
        action->setEnabled(true);
        action->setCheckable(true);
        action->setChecked(*ImagesOptions::Get().faceLinesOn);
        return true;
    case ImagesCmd::DiscardFaces: action->setEnabled(writable && selection); return true;
    case ImagesCmd::DetectFaces:
    case ImagesCmd::DetectFacesFromPanel: action->setEnabled(writable && selection); return true;
    case ImagesCmd::DetectFacesAndCrop:
        action->setEnabled(writable && selection && (m_nTool == ImageToolNone || m_nTool == ImageToolCrop));
        return true;
    // Comparing works on one or two images and needs just an open job, not a writable one.
    case ImagesCmd::FacesCompare: action->setEnabled(open && (keys.size() == 1 || keys.size() == 2)); return true;
    case ImagesCmd::IdentifyFromCollection: action->setEnabled(writable && selection); return true;
    case ImagesCmd::ShowFileNames:
    case ImagesCmd::ShowTagged:
        action->setEnabled(true);
        action->setCheckable(true);
        action->setChecked(id == ImagesCmd::ShowFileNames ? *ImagesOptions::Get().viewImageTags : *ImagesOptions::Get().viewImageTagged);
        return true;
    case ImagesCmd::EditImage: action->setEnabled(writable && m_document->IsImageEditorSet() && selection); return true;
    case ImagesCmd::EditBoth:
        // At least one selected image must have an alpha picture; the others may be without.
        action->setEnabled(writable && m_document->IsImageEditorSet() && any([this](const CObjectID& k) { return m_document->HasImageAlpha(k); }));
        return true;
    case ImagesCmd::EditCopy: action->setEnabled(m_nTool == ImageToolChromaKey && selection); return true;
    case ImagesCmd::EditPaste: action->setEnabled(writable && m_nTool == ImageToolChromaKey && selection); return true;
    case ImagesCmd::EditUndo:
        // Asks the history that EditUndo will step: the document's chroma-key history with that
        // tool, the view's own with the others.
        action->setEnabled(writable && (m_nTool == ImageToolChromaKey ? m_document->CanUndoChromaKeyChange() : m_history.CanUndo()));
        return true;
    case ImagesCmd::EditRedo:
        action->setEnabled(writable && (m_nTool == ImageToolChromaKey ? m_document->CanRedoChromaKeyChange() : m_history.CanRedo()));
        return true;
    case ImagesCmd::EditSelectAll: action->setEnabled(m_wndList->GetCellCount() > 0); return true;
    case ImagesCmd::EditDelete: action->setEnabled(writable && selection); return true;
    case ImagesCmd::ViewUnkeyed:
    case ImagesCmd::ViewMatte:
    case ImagesCmd::ViewKeyed:
    case ImagesCmd::ViewOnBackground:
        action->setEnabled(true);
        action->setCheckable(true);
        // Relies on the four view commands having consecutive numbers in the order of the view
        // modes 0 to 3.
        action->setChecked(PrimatteState::Get().viewMode == int(id - ImagesCmd::ViewUnkeyed));
        return true;
    case ImagesCmd::SampleClick:
    case ImagesCmd::SampleMarquee:
    case ImagesCmd::SampleContinuous:
        action->setEnabled(true);
        action->setCheckable(true);
        action->setChecked(PrimatteState::Get().sampleMode ==
                           (id == ImagesCmd::SampleClick ? 0 : id == ImagesCmd::SampleMarquee ? 1 : 2));
        return true;
    case ImagesCmd::ZoomIn:
    case ImagesCmd::ZoomOut:
    case ImagesCmd::ZoomReset:
        // Matches ZoomTargets: without a selection there is an image to zoom only if the grid is
        // not arranged and has a cell.
        action->setEnabled(selection || (!m_arrange.Arrange && m_wndList->GetCellCount() > 0));
        return true;
    case ImagesCmd::PanLeft:
    case ImagesCmd::PanRight:
    case ImagesCmd::PanUp:
    case ImagesCmd::PanDown:
        // Left enabled without conditions; PanSelected returns when the grid is empty.
        action->setEnabled(true);
        return true;
    // They rewrite the selection's chroma keys: a read-only job keeps them greyed.
    case ImagesCmd::SpillSolidColor:
    case ImagesCmd::SpillLastSolidColor:
    case ImagesCmd::SpillComplement:
    case ImagesCmd::SpillDefocus:
    case ImagesCmd::AlgorithmPrimatte:
    case ImagesCmd::AlgorithmRTPlus:
    case ImagesCmd::Algorithm2:
        // No selection is asked for, because these commands also act without one: the spill
        // commands reset the operation and the algorithm commands set up the keyer.
        action->setEnabled(writable);
        return true;
    default:
        (void)open;
        return false;
    }
}

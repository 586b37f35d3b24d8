// The export progress dialog and its run over the subjects.
#include "exchange/export/exportdlg.h"

#include "core/errorreport.h"
#include "core/qx/quitcatcher.h"
#include "core/myexception.h"
#include "core/rectfit.h"
#include "document/documentevents.h"
#include "document/imagebitmaps.h"
#include "document/thedocument.h"
#include "exchange/export/exportoptions.h"
#include "exchange/export/exporttypes.h"
#include "model/cropscale.h"
#include "model/imagesrecord.h"
#include "model/itemsset.h"
#include "output/pages/onerrorabortretryignore.h"
#include "platform/com/errorinfo.h"
#include "platform/system/messageinserts.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/waitcursor.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <set>

namespace {

// Runs a job export behind a progress dialog. The first show of the dialog queues OnStartExport,
// which calls RunExport and closes the dialog with its result. RunExport turns the exporter's
// items set into a sorted list of subjects, picks the images of each one by the chosen option,
// loads them through LoadExportImage and hands them to the exporter between its Begin and End
// calls. Abort, the message boxes and the save sink share m_aborted, the stop signal that the
// loops test between steps. Breathe lets events through after a subject, so the dialog can answer
// without a second thread.
const StringTableRegistration kExportDlgStrings{
    {598, "Subject %1!d! of %2!d!"},
    {912, "Cannot find bitmap image file %1!s!"},
    {913, "Cannot open bitmap image file %1!s!"},
};

constexpr HRESULT kExportImageNotFound = HRESULT(0x80040202);
constexpr HRESULT kExportImageNotOpened = HRESULT(0x80040203);

QProgressBar* ExportProgressBar(int id, QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setProperty("controlId", id);
    return bar;
}

QLabel* ExportLabel(const QString& text, int id, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("controlId", id);
    return label;
}

} // namespace

// Adds first and removes last, so an exclusion wins over an inclusion of the same subject.
// Collecting into a set drops the duplicates of overlapping folders and also the order of the
// lists, which is why RunExport sorts the result. With folder F holding A and B, subject C
// included and B excluded, the result is A and C.
ObjectIDSet ExportItemsSetSubjects(CTheDocument& document, const CItemsSet& set)
{
    ObjectIDSet subjects;
    auto addAll = [&subjects](const CObjectIDList& list) { subjects.insert(list.begin(), list.end()); };
    for (const CObjectID& folder : set.includedFolders)
        addAll(folder.IsEmpty() ? document.GetSubjects() : document.GetFolderSubjects(folder));
    for (const CObjectID& subject : set.includedSubjects) {
        if (subject.IsEmpty())
            addAll(document.GetSubjects());
        else
            subjects.insert(subject);
    }
    for (const CObjectID& folder : set.excludedFolders) {
        for (const CObjectID& subject : folder.IsEmpty() ? document.GetSubjects() : document.GetFolderSubjects(folder))
            subjects.erase(subject);
    }
    for (const CObjectID& subject : set.excludedSubjects)
        subjects.erase(subject);
    return subjects;
}

// The exporter is held as a plain pointer and is not deleted here, so it has to outlive the
// dialog. The widgets belong to their Qt parents.
CExportDlg::CExportDlg(const DocumentPtr& document, CExportTo* exporter, QWidget* parent)
    : QDialog(parent), m_document(document), m_exporter(exporter)
{
    setObjectName(QStringLiteral("CExportDlg"));
    setProperty("dialogResource", 710);
    setWindowTitle(QStringLiteral("Export"));
    auto* layout = new QVBoxLayout(this);
    auto* current = new QGroupBox(QStringLiteral("Current subject"), this);
    auto* currentLayout = new QVBoxLayout(current);
    m_subjectText = ExportLabel(QString(), 1914, current);
    m_subjectProgress = ExportProgressBar(1915, current);
    currentLayout->addWidget(m_subjectText);
    currentLayout->addWidget(m_subjectProgress);
    auto* status = new QGroupBox(QStringLiteral("Export Status"), this);
    auto* statusLayout = new QVBoxLayout(status);
    m_statusText = ExportLabel(QString(), 1916, status);
    m_overall = ExportProgressBar(1917, status);
    statusLayout->addWidget(m_statusText);
    statusLayout->addWidget(m_overall);
    auto* last = new QGroupBox(QStringLiteral("Last Image"), this);
    auto* lastLayout = new QVBoxLayout(last);
    m_preview = ExportLabel(QString(), 1919, last);
    m_preview->setMinimumSize(120, 150);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::Panel);
    m_preview->setFrameShadow(QFrame::Sunken);
    m_previousText = ExportLabel(QString(), 1918, last);
    lastLayout->addWidget(m_preview);
    lastLayout->addWidget(m_previousText);
    m_abort = new QPushButton(QStringLiteral("Abort"), this);
    m_abort->setProperty("controlId", 2);
    // Goes to the override below, which leaves the dialog open; QDialog's own reject would close
    // it while RunExport is still at work.
    connect(m_abort, &QPushButton::clicked, this, &CExportDlg::reject);
    layout->addWidget(current);
    layout->addWidget(status);
    layout->addWidget(last);
    layout->addWidget(m_abort, 0, Qt::AlignRight);
}

CExportDlg::~CExportDlg() = default;

void CExportDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // The run starts once the dialog is on screen.
    QTimer::singleShot(0, this, &CExportDlg::OnStartExport);
}

void CExportDlg::reject()
{
    // Abort and Esc only ask the run to stop; the run ends the dialog.
    m_aborted = true;
}

void CExportDlg::OnStartExport()
{
    // Closes through done, because reject is overridden and would just set the flag.
    done(RunExport() ? QDialog::Accepted : QDialog::Rejected);
}

void CExportDlg::Breathe()
{
    if (m_quitRequested)
        return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // A quit takes the dialog away; the run goes on to its end without letting events through.
    if (m_quitRequested)
        hide();
}

// Returns false at once when Begin declines, and End is not called then. Once the export loop has
// been entered, the run goes on to End even if a subject throws.
bool CExportDlg::RunExport()
{
    CTheDocument& doc = *m_document;
    m_preview->clear();
    m_statusText->clear();
    m_previousText->clear();
    m_overall->setValue(0);
    repaint();
    if (!m_exporter->Begin())
        return false;
    CWaitCursor wait;
    m_aborted = false;
    m_quitRequested = false;
    QCoreApplication* application = QCoreApplication::instance();
    // Notes a quit of the application in m_quitRequested and holds it back. The catcher lives in
    // this stack frame, so the filter has to be removed before the function returns.
    QuitCatcher quit(&m_quitRequested);
    if (application)
        application->installEventFilter(&quit);
    // While an image file is being saved, the first function moves the subject bar and the second
    // tells the saver whether to stop. Both capture this, so the exporter is given a null sink
    // after the loop.
    m_saveSink = MakeCom<SaveProgressSink>(
        [this](int percent) {
            m_subjectProgress->setValue(percent);
            if (m_duringSave)
                m_duringSave(percent);
        },
        [this] { return m_aborted; });
    m_exporter->SetSaveEvents(m_saveSink.Get());
    try {
        CItemsSet set;
        m_exporter->GetItemsSet(set);
        CItemsSort sort;
        m_exporter->CreateSort(sort);
        CObjectIDList subjects = doc.SortItems(ExportItemsSetSubjects(doc, set), sort, nullptr);
        const int what = CExportOptions::WhatImages;
        // Filled just for the two options that depend on a selection held elsewhere. A request has
        // to be answered during FireEvent; if it is not, the set stays empty and no image passes
        // the selection filter below.
        std::set<CObjectID> selection;
        if (what == 3) {
            ImageSelectionRequestEvent request;
            doc.FireEvent(request);
            if (request.IsAnswered() && request.GetKind() == 1)
                selection.insert(request.GetImage());
            else if (request.IsAnswered() && request.GetKind() == 2)
                for (const CObjectID& image : request.GetImages())
                    selection.insert(image);
        } else if (what == 4) {
            ImageSetRequestEvent request(0);
            doc.FireEvent(request);
            if (request.IsAnswered())
                for (const CObjectID& image : request.GetImages())
                    selection.insert(image);
        }
        // Drops subjects before the count is taken, so that the total shown and the percentages
        // cover the ones that are exported. The index moves on only when a subject is kept: with
        // A, B, C and B removed at index 1, C slides to index 1 and is tested next.
        for (int i = 0; i < subjects.size() && !m_aborted;) {
            const CObjectID& subject = subjects.at(i);
            const bool usable = !doc.GetSubjectImages(subject).isEmpty();
            const bool keep = usable ? doc.ImageExists(doc.GetSubjectPrimaryImage(subject))
                                     : m_exporter->KeepsSubjectsWithoutImages();
            if (keep)
                ++i;
            else
                subjects.removeAt(i);
        }
        const int count = subjects.size();
        for (int position = 0; position < count && !m_aborted; ++position) {
            const CObjectID subject = subjects.at(position);
            m_statusText->setText(FormatMessageInserts(LoadString(598), {position + 1, count}));
            m_subjectText->setText(doc.GetSubjectDisplayName(subject));
            const CObjectIDList all = doc.GetSubjectImages(subject);
            const bool usable = !all.isEmpty();
            ShowPreview(usable ? doc.GetSubjectPrimaryImage(subject) : CObjectID());
            CObjectIDList images;
            // An exporter that exports no images still gets the primary one, so it is called once
            // for the subject. The other branches take the images with a pose, those in the
            // selection, or the whole list.
            if (!m_exporter->ExportsImages() || what == 0) {
                if (usable)
                    images << doc.GetSubjectPrimaryImage(subject);
            } else if (what == 1) {
                for (const CObjectID& image : all)
                    if (!doc.GetImagePose(image).empty())
                        images << image;
            } else if (what == 3 || what == 4) {
                for (const CObjectID& image : all)
                    if (selection.count(image))
                        images << image;
            } else {
                images = all;
            }
            bool stopped = false;
            // The subject has no images or none passed the filter. The exporter is still called
            // once, with null bitmaps and a default crop and key, so the subject is not skipped.
            if (images.isEmpty()) {
                stopped = !m_exporter->ExportImage(subject, nullptr, nullptr, nullptr, CropScale(), CChromaKey());
            } else {
                for (const CObjectID& image : images) {
                    // Null after Ignore, and the exporter is then called with a null image. After
                    // Abort the test below leaves before the exporter is called.
                    ComPtr<zorImage::IBitmap> object = LoadExportImage(image);
                    if (m_aborted)
                        break;
                    ComPtr<zorImage::IBitmap> mask = doc.GetImageMaskBitmap(image, 1);
                    OnErrorAbortRetryIgnore handler(&m_aborted);
                    ComPtr<zorImage::IBitmap> background = doc.GetImageBackgroundBitmap(image, &handler);
                    if (m_aborted)
                        break;
                    const CropScale view = doc.GetImageViewCombined(image, CObjectID(m_exporter->GetImageViewId()));
                    const CChromaKey key = doc.GetImageChromaKey(image);
                    if (m_aborted)
                        break;
                    m_subjectProgress->setValue(0);
                    if (!m_exporter->ExportImage(subject, object.Get(), mask.Get(), background.Get(), view, key)) {
                        stopped = true;
                        break;
                    }
                }
            }
            if (stopped || m_aborted)
                break;
            // Integer percent of the finished subjects: with 3 subjects the bar goes to 33, 66 and
            // 100. The loop body runs only for a count above zero, so there is no division by
            // zero.
            m_overall->setValue((position + 1) * 100 / count);
            if (m_afterSubject)
                m_afterSubject(position + 1);
            Breathe();
        }
    } catch (const ComError& e) {
        ReportComError(e);
    } catch (const std::exception& e) {
        ReportStdException(e);
    } catch (...) {
        ReportUnexpectedError();
    }
    // Reached after a caught exception as well, so the exporter does not keep the sink and the
    // event filter does not outlive the catcher.
    m_exporter->SetSaveEvents(nullptr);
    if (application) {
        // The filter goes first, so that the quit posted here is not caught again. postEvent takes
        // ownership of the event.
        application->removeEventFilter(&quit);
        if (m_quitRequested)
            QCoreApplication::postEvent(application, new QEvent(QEvent::Quit));
    }
    if (!m_aborted) {
        m_subjectText->clear();
        m_subjectProgress->setValue(100);
    }
    m_exporter->End(!m_aborted);
    return !m_aborted;
}

ComPtr<zorImage::IBitmap> CExportDlg::LoadExportImage(const CObjectID& image)
{
    CTheDocument& doc = *m_document;
    if (CExportOptions::UseDrafts)
        return doc.GetImageObject(image, 0, ImageObjectRenderDraft);
    for (;;) {
        try {
            return doc.GetImageFullObject(image, 0);
        } catch (const CMyException& e) {
            UINT id = 0;
            if (e.Error() == kExportImageNotFound)
                id = 912;
            else if (e.Error() == kExportImageNotOpened)
                id = 913;
            else
                throw;
            const int answer =
                AfxMessageBox(FormatMessageInserts(LoadString(id), {doc.GetImageFile(image)}), MB_ABORTRETRYIGNORE | MB_ICONWARNING);
            if (answer == IDRETRY)
                continue;
            // Abort and Ignore both return null; the caller tells them apart by m_aborted.
            if (answer == IDABORT)
                m_aborted = true;
            return nullptr;
        }
    }
}

void CExportDlg::ShowPreview(const CObjectID& image)
{
    if (image.IsEmpty()) {
        m_preview->clear();
        return;
    }
    CTheDocument& doc = *m_document;
    const CropScale crop = doc.GetImageViewCombined(image, CObjectID(m_exporter->GetImageViewId()));
    QImage picture = BitmapToQImage(doc.GetImageObject(image, 0, ImageObjectRenderDraft).Get());
    if (picture.isNull()) {
        m_preview->clear();
        return;
    }
    if (!crop.IsNeutral()) {
        QRectF frame(0, 0, picture.width(), picture.height());
        frame.translate(crop.x * picture.width(), crop.y * picture.height());
        // A scale of 2 halves the visible part about its centre: a frame of 1000 by 800 becomes
        // 500 by 400.
        const QSizeF shrunk(frame.width() / crop.scale, frame.height() / crop.scale);
        frame = QRectF(frame.center() - QPointF(shrunk.width() / 2, shrunk.height() / 2), shrunk);
        QRect cut = frame.toRect();
        // The trim is turned to the picture's orientation: trims of 8 and 10 give 10 to 8 for a
        // landscape or square picture and 8 to 10 for a portrait one.
        if (crop.trimOn)
            cut = FitAspectRect(cut, picture.width() >= picture.height() ? qMax(crop.trimX, crop.trimY) : qMin(crop.trimX, crop.trimY),
                                picture.width() >= picture.height() ? qMin(crop.trimX, crop.trimY) : qMax(crop.trimX, crop.trimY));
        QImage out(cut.size(), QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter painter(&out);
        painter.drawImage(QPoint(0, 0), picture, cut);
        painter.end();
        picture = out;
    }
    // Leaves a margin inside the label: at 120 by 150 the picture gets at most 104 by 130.
    const QSize area = m_preview->size() * 13 / 15;
    m_preview->setPixmap(QPixmap::fromImage(picture.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// The print target base: the job protocol, errors, file names, titles and backprint fields.
#include "output/printto/printto.h"

#include "core/localeformats.h"
#include "document/iteminfosource.h"
#include "document/thedocument.h"
#include "output/pages/page.h"
#include "output/printing/cutter.h"
#include "output/printing/print.h"
#include "output/printing/printoptions.h"
#include "output/printing/printprogress.h"
#include "output/printto/printtocounts.h"
#include "platform/gdi/picturememory.h"
#include "platform/system/lasterror.h"
#include "platform/system/messagetext.h"
#include "platform/ui/messagebox.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QTime>

namespace {

// Characters a file name part cannot hold.
QString SanitiseNamePart(QString part)
{
    // Each of these is replaced by an underscore, so "a/b:c" becomes "a_b_c" and the part keeps
    // its length.
    static const QString bad = QStringLiteral("\"\\/:|><?*");
    for (QChar& c : part)
        if (bad.contains(c))
            c = QLatin1Char('_');
    return part;
}

QString OwnerName(const DocumentPtr& document, CPage& page)
{
    const CTypedObjectID owner = page.GetOwner();
    if (!document || owner.IsEmpty())
        return QString();
    return document->GetObjectDisplayName(owner);
}

} // namespace

// A print run makes a page bitmap a page: the freed one's memory serves the next.
CPrintTo::CPrintTo(const DocumentPtr& document) : m_document(document) { BeginKeepingPictureMemory(); }

// The pages' pictures are freed by now, also those the bitmap target wrote on its threads.
CPrintTo::~CPrintTo() { EndKeepingPictureMemory(); }

// The default steps of the protocol succeed without doing anything, so a target overrides just the
// steps it needs. Returning false from a step stops the call that made it.
bool CPrintTo::BeginEntry(CInfoSource*) { return true; }
bool CPrintTo::BeginItem(CInfoSource*) { return true; }
bool CPrintTo::JobPerCopy() { return false; }
bool CPrintTo::StartJob(const QString& jobName, CInfoSource*) { return OpenJob(jobName); }
bool CPrintTo::OpenJob(const QString&) { return true; }
bool CPrintTo::OpenOutput(PrintProgress*) { return true; }
bool CPrintTo::PreparePage(PrintProgress*, CPage&, int, int) { return true; }

bool CPrintTo::PrintPlainPage(PrintProgress* progress, CPage& page, int copies, int index)
{
    // With no counter and countOnly false, a plain page takes the same path as a normal one unless
    // a target overrides this.
    return PrintPage(progress, page, nullptr, false, copies, index);
}

bool CPrintTo::EndPage(PrintProgress*, bool) { return true; }
bool CPrintTo::CloseOutput(PrintProgress*, bool) { return true; }
bool CPrintTo::EndJob(bool) { return true; }
float CPrintTo::GetCutterWidth() { return 0.0f; }

// Sets up the run without opening a job; Start does both. The job name and progress kept here are
// used by every job of the run, including those NewJob opens.
bool CPrintTo::Prepare(PrintProgress* progress, int pageTotal)
{
    m_jobName = m_document ? m_document->GetTitle() : QString();
    m_progress = progress;
    m_pageTotal = pageTotal;
    m_pagesDone = 0;
    return true;
}

bool CPrintTo::Start(PrintProgress* progress, int pageTotal)
{
    Prepare(progress, pageTotal);
    CBlankInfoSource blank;
    return BeginJob(&blank);
}

bool CPrintTo::NewJob(CInfoSource* job)
{
    if (m_jobOpen) {
        // Cleared before closing, so that a Finish after a failure here does not close the same
        // job a second time.
        m_jobOpen = false;
        const bool closed = CloseOutput(m_progress, true);
        // EndJob runs even when the output did not close, and is then told of the failure.
        const bool ended = EndJob(closed);
        if (!closed || !ended)
            return false;
    }
    CBlankInfoSource blank;
    return BeginJob(job ? job : &blank);
}

bool CPrintTo::Finish(bool success)
{
    // Nothing is open after a failed start or an earlier Finish, so calling this again is harmless
    // and reports success.
    if (!m_jobOpen)
        return true;
    m_jobOpen = false;
    const bool closed = CloseOutput(m_progress, success);
    // The job ends as successful only if the run succeeded and its output also closed.
    const bool ended = EndJob(success && closed);
    return closed && ended;
}

// Opens the job, then its output, then prints the cutter's header page if one is set. NewJob comes
// through here too, so each new job gets its own header.
bool CPrintTo::BeginJob(CInfoSource* job)
{
    if (!StartJob(m_jobName, job))
        return false;
    if (!OpenOutput(m_progress)) {
        // The job has already started at this point, and m_jobOpen is still false, so Finish would
        // not end it.
        EndJob(false);
        return false;
    }
    // Set before the header page is printed, so that a failure there still leaves a job for Finish
    // to close.
    m_jobOpen = true;
    CPrint& settings = GetPrintSettings();
    if (settings.PrintCutter) {
        if (CPrint::CCutter* cutter = settings.GetCutter()) {
            if (CPage* header = cutter->CreateHeaderPage(GetCutterWidth())) {
                // The header has no place among the pages: it carries index -1 and bypasses Print,
                // so it does not move the progress bar.
                if (!PreparePage(m_progress, *header, 1, -1) || !PrintPlainPage(m_progress, *header, 1, -1)
                    || !EndPage(m_progress, true))
                    return false;
            }
        }
    }
    return true;
}

bool CPrintTo::Print(CPage& page, int copies, int index) { return Print(page, nullptr, false, copies, index); }

// Runs one page through PreparePage, PrintPage and EndPage. If either of the first two fails,
// EndPage is not called.
bool CPrintTo::Print(CPage& page, CPrintToCounts* counter, bool countOnly, int copies, int index)
{
    if (!PreparePage(m_progress, page, copies, index))
        return false;
    if (!PrintPage(m_progress, page, counter, countOnly, copies, index))
        return false;
    // A counting pass ends here: it neither advances the progress nor ends a page.
    if (countOnly)
        return true;
    // Read after the page is printed, so a cancel during printing is seen. Such a page is not
    // counted, and EndPage receives false.
    const bool cancelled = PrintCancelFlag.load();
    if (!cancelled) {
        ++m_pagesDone;
        // The print commands announce a positive total; without one the bar stays where it is.
        if (m_progress && m_pageTotal > 0)
            m_progress->SetProgress(m_pagesDone * 100 / m_pageTotal);
    }
    return EndPage(m_progress, !cancelled);
}

// Records a code without a text of its own, so ErrorMessage builds the message from the code.
bool CPrintTo::RecordFirstError(HRESULT code, bool shown) { return RecordError(code, QString(), shown); }

bool CPrintTo::RecordLastError() { return RecordFirstError(HRESULT(GetLastError()), false); }

// Keeps the first error and ignores later ones, which are often only its consequences, until
// ClearError. It returns false every time, so a failing step can record and report in one return
// statement.
bool CPrintTo::RecordError(HRESULT code, const QString& text, bool shown)
{
    if (!m_errorRecorded) {
        m_errorRecorded = true;
        m_errorCode = code;
        m_errorText = text;
        m_errorShown = shown;
    }
    return false;
}

void CPrintTo::ClearError()
{
    m_errorRecorded = false;
    m_errorShown = false;
    m_errorCode = S_OK;
    m_errorText.clear();
}

QString CPrintTo::ErrorMessage() const
{
    // A recorded text is used alone. Otherwise the message is "Print Error", followed by the
    // system's text for the code if there is one.
    if (!m_errorText.isEmpty())
        return m_errorText;
    QString message = QStringLiteral("Print Error");
    // A plug-in's own codes have no system text; a missing path reads as the Win32 error 3.
    if (!IsItfOwnCode(m_errorCode)) {
        const HRESULT lookup = m_errorCode == STG_E_PATHNOTFOUND ? HRESULT(ERROR_PATH_NOT_FOUND) : m_errorCode;
        const QString system = SystemMessageTextFor(lookup);
        if (!system.isEmpty())
            message += QStringLiteral(": ") + system;
    }
    return message;
}

void CPrintTo::ShowError()
{
    if (!m_errorRecorded || m_errorShown)
        return;
    // Marked before the box opens, so a second call while it is on the screen does not open
    // another.
    m_errorShown = true;
    AfxMessageBox(ErrorMessage(), MB_OK | MB_ICONERROR);
}

QString CPrintTo::GetBackprintText(CPage& page, int copies, int index, int section)
{
    const QString& text = GetPrintSettings().BackprintText;
    if (text.isEmpty())
        return QString();
    // The source answers the fields for this one page, copy and section, and lives only as long as
    // the expansion.
    CBackprintInfoSource source(*this, page, copies, index, section);
    return ExpandInfoSourceText(&source, text);
}

QString CPrintTo::GetPageDescription(CPage& page)
{
    QString description = page.GetDescription();
    if (page.ShowsOwner() && !page.HidesOwner()) {
        const CTypedObjectID owner = page.GetOwner();
        if (m_document && !owner.IsEmpty())
            description += QStringLiteral(" [") + m_document->GetObjectDisplayName(owner) + QLatin1Char(']');
    }
    return description;
}

QString CPrintTo::GetPageTitle(CPage& page, int, int, int section)
{
    QString title = GetPageDescription(page);
    // Sections count from zero and a negative one means the page is not split: section 1 adds a
    // space, the section character and "2".
    if (section >= 0)
        title += QLatin1Char(' ') + GetPrintOptions().sectionChar + QString::number(section + 1);
    return title;
}

// Builds the name in a fixed order: prefix, page part, index, section, postfix, repeat number,
// copies, extension. Only the page part is sanitised; the prefix and postfix are taken as set.
// Each call counts as a use of the name, so asking twice for the same page gives two different
// names.
QString CPrintTo::MakeFileName(CPage& page, int copies, int index, int section)
{
    const CPrint& settings = GetPrintSettings();
    QString part;
    switch (settings.FilenameUse) {
    case FilenameImageNumber: part = page.GetObjectNumber(); break;
    case FilenameImageTag: part = page.GetObjectTag(); break;
    case FilenameName: part = GetPageDescription(page); break;
    case FilenameUnique: part = page.GetUniqueText(); break;
    // The number is only read here, not advanced.
    default: part = QString::number(settings.FilenameNextNo); break;
    }
    QString name = settings.FilenamePre + SanitiseNamePart(part);
    // Sequential names leave the index out. For the others index 0 adds the index character and
    // "1".
    if (index != -1 && settings.FilenameUse != FilenameSequential)
        name += GetPrintOptions().indexChar + QString::number(index + 1);
    if (section != -1)
        name += GetPrintOptions().sectionChar + QString::number(section + 1);
    name += settings.FilenamePost;
    // Counted before the copies and the extension are added, so these do not make a name new. The
    // second "cat" becomes "cat#2", and with 3 copies and the extension "jpg" it ends as
    // "cat#2(3).jpg".
    const int uses = ++m_usedNames[name];
    if (uses > 1)
        name += QStringLiteral("#%1").arg(uses);
    if (copies > 0)
        name += QStringLiteral("(%1)").arg(copies);
    if (!settings.FilenameExt.isEmpty())
        name += QLatin1Char('.') + settings.FilenameExt;
    return name;
}

QString CPrintTo::MakeFilePath(CPage& page, int copies, int index, int section)
{
    QString folder = GetPrintSettings().GetFilenamePath();
    // An empty folder gets no separator, since that would turn a bare file name into a path from
    // the root.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('\\')) && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('\\');
    return folder + MakeFileName(page, copies, index, section);
}

bool CPrintTo::CBlankInfoSource::FindField(const QString*, const QString&, int, VARIANT*, int) { return false; }

CPrintTo::CBackprintInfoSource::CBackprintInfoSource(CPrintTo& target, CPage& page, int copies, int index, int section)
    : m_target(target), m_document(target.GetDocument()), m_page(page), m_copies(copies), m_index(index),
      m_section(section)
{
}

// Compares names without regard to case. An empty result means either an unknown name or a field
// with no value; FindField treats both alike and asks the page.
QString CPrintTo::CBackprintInfoSource::OwnField(const QString& name)
{
    const auto is = [&name](const char* own) { return name.compare(QLatin1String(own), Qt::CaseInsensitive) == 0; };
    if (is("page"))
        return m_target.GetPageDescription(m_page);
    if (is("description"))
        return m_page.GetDescription();
    if (is("owner"))
        return OwnerName(m_document, m_page);
    if (is("unique"))
        return m_page.GetUniqueText();
    if (is("product"))
        return m_page.GetTypeField();
    // Backslashes are turned into slashes so that QFileInfo finds the last part on any platform.
    // Only the last extension is dropped: "C:\jobs\may.v2.abc" gives "may.v2".
    if (is("jobname"))
        return m_document ? QFileInfo(QString(m_document->GetTitle()).replace(QLatin1Char('\\'), QLatin1Char('/')))
                                .completeBaseName()
                          : QString();
    if (is("date"))
        return FormatUserShortDate(QDate::currentDate());
    if (is("time"))
        return FormatUserTime(QTime::currentTime());
    if (is("objectnumber"))
        return m_page.GetObjectNumber();
    if (is("objecttag"))
        return m_page.GetObjectTag();
    if (is("colorcorrections"))
        return m_page.GetColorCorrections();
    return QString();
}

bool CPrintTo::CBackprintInfoSource::FindField(const QString* category, const QString& name, int flags, VARIANT* value,
                                               int kind)
{
    // "job" asks the document and "page" the page, both without a category. Any other category is
    // passed to the page unchanged, and the fields of OwnField are not considered.
    if (category && !category->isEmpty()) {
        if (category->compare(QLatin1String("job"), Qt::CaseInsensitive) == 0)
            return m_document && m_document->FindField(nullptr, name, flags, value, kind);
        if (category->compare(QLatin1String("page"), Qt::CaseInsensitive) == 0)
            return m_page.FindField(nullptr, name, flags, value, kind);
        return m_page.FindField(category, name, flags, value, kind);
    }
    // The fields of OwnField come before the page's fields of the same name, but only for kind 0.
    if (kind == 0) {
        const QString text = OwnField(name);
        if (!text.isEmpty()) {
            SetVariantText(value, text);
            return true;
        }
    }
    return m_page.FindField(nullptr, name, flags, value, kind);
}

void PumpPrintMessages()
{
    // There is no event loop to serve without an application object.
    if (!QCoreApplication::instance())
        return;
    // Handlers run inside this call, user input included, so state such as the cancel flag may
    // have changed when it returns.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

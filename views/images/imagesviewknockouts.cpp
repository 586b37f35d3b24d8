// The images view's knockout, default-rendition and refresh commands.
#include "views/images/imagesview.h"

#include "core/progress.h"
#include "document/knockoutprovider.h"
#include "document/thedocument.h"
#include "faces/knockoutmanager.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/waitcursor.h"

namespace {

// Knockouts can be asked for on a writable job whose provider is there; otherwise its reason is shown.
bool KnockoutsAvailable(CImagesView& view)
{
    if (!view.IsEditable())
        return false;
    // An empty reason means that knockouts are available.
    const QString unavailable = view.GetDocument()->GetKnockoutUnavailableReason();
    if (!unavailable.isEmpty()) {
        AfxMessageBox(unavailable, MB_OK);
        return false;
    }
    return true;
}

} // namespace

// The question below settles which images go: Yes sends all the selected ones, No those without a
// cut-out, Cancel none. With five selected and two already cut out, No sends three.
void CImagesView::RequestKnockouts(bool setDefault)
{
    if (!KnockoutsAvailable(*this))
        return;
    CObjectIDList keys = GetSelectedImageKeys();
    if (keys.isEmpty())
        return;
    // Asked once, at the first image that has a cut-out already.
    for (const CObjectID& key : keys) {
        if (!m_document->HasImageAlpha(key))
            continue;
        const int answer =
            AfxMessageBox(QStringLiteral("Some images have already been knocked out.\n\nDo you want to re-knockout those?"), MB_YESNOCANCEL);
        if (answer == IDCANCEL)
            return;
        if (answer == IDNO) {
            CObjectIDList fresh;
            for (const CObjectID& k : keys)
                if (!m_document->HasImageAlpha(k))
                    fresh << k;
            keys = fresh;
        }
        // Leaving the loop is required as well as enough: keys may just have been replaced, and
        // the loop was walking the old list.
        break;
    }
    CBusyApp busy(QStringLiteral("Knockout"));
    const KnockoutProviderPtr provider = m_document->GetKnockoutProvider();
    if (!provider)
        return;
    // The manager is given a pointer to busy, so busy is declared first and outlives it.
    KnockoutManager manager(&busy);
    KnockoutRequestOptions options;
    options.despill = false;
    options.setDefault = setDefault;
    manager.RequestKnockouts(keys, options, *provider);
}

// Takes no selection: the manager is asked for whatever is pending with the provider.
void CImagesView::OnRetrievePendingKnockouts()
{
    if (!KnockoutsAvailable(*this))
        return;
    CBusyApp busy(QStringLiteral("Retrieve Knockout"));
    const KnockoutProviderPtr provider = m_document->GetKnockoutProvider();
    if (!provider)
        return;
    KnockoutManager manager(&busy);
    manager.RetrievePending(*provider);
}

// Applies one kind to every selected image, without checking the value of kind.
void CImagesView::SetImagesDefaultKind(int kind)
{
    if (!IsWritable())
        return;
    CWaitCursor wait;
    // Whether an image has a cut-out is not asked: the back end draws a default of 2 without one
    // from the original.
    for (const CObjectID& key : GetSelectedImageKeys())
        m_document->SetImageDefaultKind(key, kind);
}

void CImagesView::OnRefreshImages()
{
    if (!IsWritable())
        return;
    CWaitCursor wait;
    // Each image is passed in a list of its own, so the thumbnails are made one image per call.
    for (const CObjectID& key : GetSelectedImageKeys())
        m_document->CreateImageThumbnails({key});
}

void CImagesView::OnRenamedRefresh()
{
    if (!IsWritable())
        return;
    bool skipped = false;
    {
        // The inner block ends the wait cursor before the message box opens.
        CWaitCursor wait;
        for (const CObjectID& key : GetSelectedImageKeys()) {
            QString message;
            // Any state other than 0 leaves the image's file untouched. Skipped images are just
            // noted here, so the user gets one message at the end however many there were.
            if (m_document->GetImageKnockoutState(key, message) != 0) {
                skipped = true;
                continue;
            }
            m_document->RewriteImageFile(key);
        }
    }
    if (skipped)
        AfxMessageBox(QStringLiteral("Some images could not be renamed refreshed as they have been knocked out."), MB_OK);
}

void CImagesView::OnNoImageTool() { SetTool(ImageToolNone); }

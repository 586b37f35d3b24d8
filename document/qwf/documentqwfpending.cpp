// The operations of CTheDocumentQWF whose topics are not built yet: each throws E_NOTIMPL with its name.
#include "document/qwf/documentqwf.h"

#include "core/myexception.h"

namespace {
// Throws on every call, and [[noreturn]] states this to the compiler. That is why the operations
// below that return a value can have a body with no return statement. If an edit let control come
// back from here, behaviour would be undefined. The unnamed namespace keeps the helper private to
// this source file.
[[noreturn]] void Pending(const char* operation)
{
    // E_NOTIMPL goes in as the code, where the pack page lookup uses E_INVALIDARG for an unknown
    // id, so the two failures start from different codes. fromLatin1 turns each byte into one
    // character; the names passed in are plain ASCII, so the text comes out exactly as written.
    throw CMyException(E_NOTIMPL, QString::fromLatin1(operation));
}
} // namespace

// Lifecycle and state
void CTheDocumentQWF::GetProduct(const QString&, CProduct&) const
{
    // The throw comes before the CProduct reference is touched, so the caller's object keeps
    // whatever it held. The parameters are unnamed because the body reads none of them, which also
    // avoids unused-parameter warnings.
    Pending("CTheDocumentQWF::GetProduct");
}
// The caller's list is neither cleared nor filled. After catching the exception, a reused list
// still holds its earlier entries and must not be taken for the result.
void CTheDocumentQWF::GetOrderedProducts(CProductList&) const
{
    Pending("CTheDocumentQWF::GetOrderedProducts");
}
// Nothing is stored, and with a void return the exception is the only sign of that. A caller that
// swallows it would go on as if the product had been saved.
void CTheDocumentQWF::SaveProduct(const CProduct&)
{
    Pending("CTheDocumentQWF::SaveProduct");
}
void CTheDocumentQWF::GetOffer(COffer&) const
{
    Pending("CTheDocumentQWF::GetOffer");
}
bool CTheDocumentQWF::SaveOffer(const COffer&, const QString&, const QString&, const QString&)
{
    // The name is a literal typed by hand, not derived from the function. A handler is given
    // "CTheDocumentQWF::SaveOffer" only because it is spelled so here; renaming the method means
    // changing the string too, or the message will point at the wrong operation.
    Pending("CTheDocumentQWF::SaveOffer");
}

// Images
zorImage::IImage* CTheDocumentQWF::GetImageKeyedObject(const CObjectID&, int)
{
    // No pointer comes back, not even null. A null check after the call is therefore never
    // reached, and there is no image for the caller to release.
    Pending("CTheDocumentQWF::GetImageKeyedObject");
}
// The list is not looked at, so an empty one throws as well. A caller with nothing to do has to
// skip the call itself.
void CTheDocumentQWF::CreateImageThumbnails(const CObjectIDList&)
{
    Pending("CTheDocumentQWF::CreateImageThumbnails");
}
void CTheDocumentQWF::RewriteImageFile(const CObjectID&)
{
    Pending("CTheDocumentQWF::RewriteImageFile");
}
// Asking for the reason throws too. Code that asks here first, before GetKnockoutProvider, gets
// the exception at this point and not an empty or filled reason.
QString CTheDocumentQWF::GetKnockoutUnavailableReason() const
{
    Pending("CTheDocumentQWF::GetKnockoutUnavailableReason");
}
KnockoutProviderPtr CTheDocumentQWF::GetKnockoutProvider()
{
    Pending("CTheDocumentQWF::GetKnockoutProvider");
}
void CTheDocumentQWF::SetImageOrientation(const CObjectID&, const ImageOrientation&)
{
    Pending("CTheDocumentQWF::SetImageOrientation");
}
void CTheDocumentQWF::AddImageRetouch(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::AddImageRetouch");
}
// Neither true nor false is returned, so an image cannot be mistaken for one without retouches.
// Code that asks this for many images in a loop stops at the first unless it catches inside the
// loop.
bool CTheDocumentQWF::IsImageRetouched(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsImageRetouched");
}





// Subjects
CObjectIDList CTheDocumentQWF::FindSubjectsByLists(const QStringList&, const QStringList&, const QStringList&, const QStringList&) const
{
    // All four lists are ignored. Four empty lists throw just as filled ones do, so an empty
    // result list cannot be read as "no subject matches".
    Pending("CTheDocumentQWF::FindSubjectsByLists");
}


// Orders, pre-orders and retouches
CObjectIDList CTheDocumentQWF::GetPreOrderSets() const
{
    Pending("CTheDocumentQWF::GetPreOrderSets");
}
// No id is handed out, so there is no new set that MovePreOrdersToSet or SetPreOrderSetName could
// be given afterwards.
CObjectID CTheDocumentQWF::AddPreOrderSet(const QString&)
{
    Pending("CTheDocumentQWF::AddPreOrderSet");
}
void CTheDocumentQWF::MovePreOrdersToSet(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::MovePreOrdersToSet");
}
// A false return would read as a refusal to delete; the exception keeps that case apart from an
// operation that did not run at all.
bool CTheDocumentQWF::DeletePreOrderSet(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeletePreOrderSet");
}
void CTheDocumentQWF::SetPreOrderSetName(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetPreOrderSetName");
}
QString CTheDocumentQWF::GetPreOrderSetName(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetPreOrderSetName");
}
CObjectIDList CTheDocumentQWF::GetOrders() const
{
    Pending("CTheDocumentQWF::GetOrders");
}
// The int is not examined, so no value of it selects a case that works.
CObjectIDList CTheDocumentQWF::GetOrderKeys(int) const
{
    Pending("CTheDocumentQWF::GetOrderKeys");
}
void CTheDocumentQWF::GetOrder(const CObjectID&, COrderRecord&) const
{
    Pending("CTheDocumentQWF::GetOrder");
}
CObjectID CTheDocumentQWF::GetOrderKeyOfItem(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetOrderKeyOfItem");
}
void CTheDocumentQWF::ImportOnlineOrder(const COrderRecord&)
{
    Pending("CTheDocumentQWF::ImportOnlineOrder");
}
void CTheDocumentQWF::DeleteOrder(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteOrder");
}
QString CTheDocumentQWF::GetOrderKey(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetOrderKey");
}
QString CTheDocumentQWF::GetOrderItemKey(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetOrderItemKey");
}
// An unknown key and a known one end the same way. The caller cannot use this to test whether an
// order exists.
CObjectID CTheDocumentQWF::GetOrderID(const QString&) const
{
    Pending("CTheDocumentQWF::GetOrderID");
}
CObjectID CTheDocumentQWF::GetOrderItemID(const QString&) const
{
    Pending("CTheDocumentQWF::GetOrderItemID");
}
// Neither text is stored, so there is no state in which one of the two has been changed and the
// other has not.
void CTheDocumentQWF::SetOrderItemText(const CObjectID&, const QString&, const QString&)
{
    Pending("CTheDocumentQWF::SetOrderItemText");
}
void CTheDocumentQWF::AddIdentifiedLookup(const CObjectID&, const CTypedObjectID&)
{
    Pending("CTheDocumentQWF::AddIdentifiedLookup");
}
void CTheDocumentQWF::GetIdentifiedLookups(const CObjectID&, CTypedObjectIDList&) const
{
    Pending("CTheDocumentQWF::GetIdentifiedLookups");
}
void CTheDocumentQWF::SetOrderItemIdentifyStatus(const CObjectID&, int)
{
    Pending("CTheDocumentQWF::SetOrderItemIdentifyStatus");
}
CObjectIDList CTheDocumentQWF::GetOrderItemsOfObject(const CTypedObjectID&, const IntList&, const IntList&) const
{
    Pending("CTheDocumentQWF::GetOrderItemsOfObject");
}
CObjectIDList CTheDocumentQWF::GetObjectOrderItems(const CTypedObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetObjectOrderItems");
}
void CTheDocumentQWF::MakeObjectOrderItems(const CTypedObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::MakeObjectOrderItems");
}
// Takes the same parameter types in the same order as SetPreOrder, so in a log only the name in
// the message tells which of the two was called. Keep each literal with its own method when moving
// or copying these bodies.
CObjectID CTheDocumentQWF::ReplacePreOrder(const CTypedObjectID&, const CPreOrderItems&, const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::ReplacePreOrder");
}
CObjectID CTheDocumentQWF::SetPreOrder(const CTypedObjectID&, const CPreOrderItems&, const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::SetPreOrder");
}
void CTheDocumentQWF::GetPreOrderItems(const CTypedObjectID&, CPreOrderEntries&) const
{
    Pending("CTheDocumentQWF::GetPreOrderItems");
}
// The result map is left as passed in. A caller that fills one map over several calls keeps the
// entries it had before the call that threw.
void CTheDocumentQWF::GetPreOrderItem(const CTypedObjectID&, const CObjectID&, const CObjectID&, CPreOrderItemMap&) const
{
    Pending("CTheDocumentQWF::GetPreOrderItem");
}
void CTheDocumentQWF::GetPreOrderObjects(const CObjectID&, CTypedObjectIDList&) const
{
    Pending("CTheDocumentQWF::GetPreOrderObjects");
}
void CTheDocumentQWF::DeletePreOrder(const CTypedObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::DeletePreOrder");
}
bool CTheDocumentQWF::HasPreOrder(const CTypedObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::HasPreOrder");
}
void CTheDocumentQWF::SetObjectOrderItems(const CTypedObjectID&, const CObjectIDList&)
{
    Pending("CTheDocumentQWF::SetObjectOrderItems");
}
CObjectIDList CTheDocumentQWF::GetRetouches() const
{
    Pending("CTheDocumentQWF::GetRetouches");
}
// The throw comes before any lock is taken, so a caller that catches it holds nothing and has no
// matching ReleaseRetouch to make.
bool CTheDocumentQWF::LockRetouch(const CObjectID&)
{
    Pending("CTheDocumentQWF::LockRetouch");
}
// This throws as well, which matters for cleanup code: destructors are noexcept by default, so
// calling it from one without a catch there would end the program through std::terminate.
void CTheDocumentQWF::ReleaseRetouch(const CObjectID&)
{
    Pending("CTheDocumentQWF::ReleaseRetouch");
}
QString CTheDocumentQWF::GetPackageCode(const QString&) const
{
    Pending("CTheDocumentQWF::GetPackageCode");
}
QString CTheDocumentQWF::GetPackageName(const QString&) const
{
    Pending("CTheDocumentQWF::GetPackageName");
}
QString CTheDocumentQWF::GetPackageDescription(const QString&) const
{
    Pending("CTheDocumentQWF::GetPackageDescription");
}
// No placeholder number such as 0 or -1 is returned, so a sort by sequence fails openly and does
// not put packages in a made-up order.
int CTheDocumentQWF::GetPackageSequence(const QString&) const
{
    Pending("CTheDocumentQWF::GetPackageSequence");
}
void CTheDocumentQWF::GetOrderItemTemplates(const CTypedObjectID&, int, COrderItemTemplates&) const
{
    Pending("CTheDocumentQWF::GetOrderItemTemplates");
}
void CTheDocumentQWF::GetOrderItemProductOptions(const CTypedObjectID&, int, COrderItemProductOptions&) const
{
    Pending("CTheDocumentQWF::GetOrderItemProductOptions");
}
// No zero amount is returned. A total summed over several pre-orders is broken off by the
// exception and cannot come out too low unnoticed.
COleCurrency CTheDocumentQWF::GetPreOrderPrice(const CTypedObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetPreOrderPrice");
}
// The flag is not kept anywhere, and IsPrePaid throws whatever was passed here.
void CTheDocumentQWF::SetPrePaid(bool)
{
    Pending("CTheDocumentQWF::SetPrePaid");
}
bool CTheDocumentQWF::IsPrePaid() const
{
    Pending("CTheDocumentQWF::IsPrePaid");
}
void CTheDocumentQWF::SetPreOrderPaid(const CTypedObjectID&, bool, const CObjectID&)
{
    Pending("CTheDocumentQWF::SetPreOrderPaid");
}
bool CTheDocumentQWF::HasPreOrderPaid(const CTypedObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::HasPreOrderPaid");
}
void CTheDocumentQWF::SetPreOrderComment(const CTypedObjectID&, const QString&, const CObjectID&)
{
    Pending("CTheDocumentQWF::SetPreOrderComment");
}
QString CTheDocumentQWF::GetPreOrderComment(const CTypedObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetPreOrderComment");
}
// Both the bool and the int are ignored, so clearing the mark throws in the same way as setting
// it.
void CTheDocumentQWF::SetRetouchPending(const CTypedObjectID&, bool, int)
{
    Pending("CTheDocumentQWF::SetRetouchPending");
}
bool CTheDocumentQWF::IsRetouchPending(const CTypedObjectID&) const
{
    Pending("CTheDocumentQWF::IsRetouchPending");
}

// Identify
IdentifyIteratorPtr CTheDocumentQWF::CreateIdentifyIterator(const IdentifyData&)
{
    // The failure comes when the iterator is created and not at its first step, so a loop over it
    // is never entered.
    Pending("CTheDocumentQWF::CreateIdentifyIterator");
}

// Notes
QString CTheDocumentQWF::GetJobNotes() const
{
    // No empty text stands in for the notes. An editor that loads them from here therefore cannot
    // show a blank page that looks like a job without notes.
    Pending("CTheDocumentQWF::GetJobNotes");
}
void CTheDocumentQWF::SetJobNotes(const QString&)
{
    Pending("CTheDocumentQWF::SetJobNotes");
}

// Graphics
CObjectID CTheDocumentQWF::AddGraphic(const QString&, const QString&)
{
    Pending("CTheDocumentQWF::AddGraphic");
}
// Not const, unlike GetGraphicName and GetGraphicFullPath, so it cannot be called through a const
// document even though the body changes nothing.
Graphic CTheDocumentQWF::GetGraphic(const CObjectID&, int)
{
    Pending("CTheDocumentQWF::GetGraphic");
}
void CTheDocumentQWF::DeleteGraphic(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteGraphic");
}
QString CTheDocumentQWF::GetGraphicName(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGraphicName");
}
QString CTheDocumentQWF::GetGraphicFullPath(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGraphicFullPath");
}
CObjectIDList CTheDocumentQWF::GetGraphics() const
{
    Pending("CTheDocumentQWF::GetGraphics");
}
QString CTheDocumentQWF::GetGraphicFilePath(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGraphicFilePath");
}

// Masks
CObjectID CTheDocumentQWF::AddMask(CObjectID&, zorImage::IBitmap*, const QString&)
{
    // The first id is a non-const reference, which lets a method write to it, but it stays as the
    // caller passed it. The bitmap pointer is not read, kept or released either, so whatever duty
    // the caller had towards the bitmap before the call remains after it.
    Pending("CTheDocumentQWF::AddMask");
}
zorImage::IImage* CTheDocumentQWF::GetExternalMaskImage(const CObjectID&)
{
    Pending("CTheDocumentQWF::GetExternalMaskImage");
}
void CTheDocumentQWF::DeleteMask(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteMask");
}
QString CTheDocumentQWF::GetMaskName(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetMaskName");
}
CObjectIDList CTheDocumentQWF::GetMasks() const
{
    Pending("CTheDocumentQWF::GetMasks");
}

// Backgrounds
CObjectID CTheDocumentQWF::AddBackground(const QString&, const QString&, const QString&, const QByteArray&)
{
    Pending("CTheDocumentQWF::AddBackground");
}
CObjectID CTheDocumentQWF::ImportBackground(zorImage::IBitmap*, const QString&, const QString&)
{
    Pending("CTheDocumentQWF::ImportBackground");
}
zorImage::IBitmap* CTheDocumentQWF::GetBackgroundDefaultBitmap(const CObjectID&)
{
    Pending("CTheDocumentQWF::GetBackgroundDefaultBitmap");
}
// The error handler is not called. A caller that passes one must still catch the exception,
// because this failure does not arrive through the handler; passing a null handler makes no
// difference.
zorImage::IBitmap* CTheDocumentQWF::GetBackgroundBitmap(const CObjectID&, BackgroundErrorHandler*)
{
    Pending("CTheDocumentQWF::GetBackgroundBitmap");
}
void CTheDocumentQWF::DeleteBackground(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteBackground");
}
QString CTheDocumentQWF::GetBackgroundName(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetBackgroundName");
}
QString CTheDocumentQWF::GetBackgroundKey(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetBackgroundKey");
}
CObjectIDList CTheDocumentQWF::GetBackgrounds() const
{
    Pending("CTheDocumentQWF::GetBackgrounds");
}
CObjectID CTheDocumentQWF::FindBackgroundByCode(const QString&) const
{
    Pending("CTheDocumentQWF::FindBackgroundByCode");
}
// No null id is returned for "not found". Code that looks a background up by key and adds it when
// absent is stopped at the lookup and never gets as far as adding.
CObjectID CTheDocumentQWF::FindBackgroundByKey(const QString&) const
{
    Pending("CTheDocumentQWF::FindBackgroundByKey");
}
QStringList CTheDocumentQWF::GetBackgroundKeys() const
{
    Pending("CTheDocumentQWF::GetBackgroundKeys");
}


// Registrations
CObjectIDList CTheDocumentQWF::GetRegistrations() const
{
    Pending("CTheDocumentQWF::GetRegistrations");
}
CObjectID CTheDocumentQWF::AddRegistration(const CRegistration&)
{
    Pending("CTheDocumentQWF::AddRegistration");
}
void CTheDocumentQWF::GetRegistration(const CObjectID&, CRegistration&) const
{
    Pending("CTheDocumentQWF::GetRegistration");
}
zorImage::IImage* CTheDocumentQWF::GetRegistrationObject(const CObjectID&)
{
    Pending("CTheDocumentQWF::GetRegistrationObject");
}
// No empty set of faces is returned, which a caller could otherwise take for a registration on
// which no faces were marked.
ImageFaces CTheDocumentQWF::GetRegistrationFaces(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetRegistrationFaces");
}
void CTheDocumentQWF::SetRegistrationFaces(const CObjectID&, const ImageFaces&)
{
    Pending("CTheDocumentQWF::SetRegistrationFaces");
}

// Groups
CObjectIDList CTheDocumentQWF::GetGroups() const
{
    Pending("CTheDocumentQWF::GetGroups");
}
CObjectID CTheDocumentQWF::AddGroup(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::AddGroup");
}
void CTheDocumentQWF::DeleteGroup(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteGroup");
}
// Existence checks throw too, so this cannot be used as a guard in front of the other group
// operations.
bool CTheDocumentQWF::HasGroup(const CObjectID&) const
{
    Pending("CTheDocumentQWF::HasGroup");
}
CObjectID CTheDocumentQWF::GetGroupFolder(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGroupFolder");
}
CObjectID CTheDocumentQWF::FindGroupOfFolder(const CObjectID&) const
{
    Pending("CTheDocumentQWF::FindGroupOfFolder");
}
// No key is made or stored, so calling again finds the document as it was and throws again.
// Retrying has no use.
QString CTheDocumentQWF::EnsureGroupKey(const CObjectID&)
{
    Pending("CTheDocumentQWF::EnsureGroupKey");
}
void CTheDocumentQWF::SetGroupKey(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetGroupKey");
}
QString CTheDocumentQWF::GetGroupKey(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGroupKey");
}
CObjectID CTheDocumentQWF::FindGroupByKey(const QString&) const
{
    Pending("CTheDocumentQWF::FindGroupByKey");
}
void CTheDocumentQWF::GetGroupHeader(const CObjectID&, CGroupHeader&) const
{
    Pending("CTheDocumentQWF::GetGroupHeader");
}
void CTheDocumentQWF::SetGroupHeader(const CObjectID&, const CGroupHeader&)
{
    Pending("CTheDocumentQWF::SetGroupHeader");
}
CObjectIDList CTheDocumentQWF::GetGroupImages(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGroupImages");
}
void CTheDocumentQWF::SetGroupImages(const CObjectID&, const CObjectIDList&)
{
    Pending("CTheDocumentQWF::SetGroupImages");
}
CGroupNames CTheDocumentQWF::GetGroupRows(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGroupRows");
}
void CTheDocumentQWF::SetGroupRows(const CObjectID&, const CGroupNames&)
{
    Pending("CTheDocumentQWF::SetGroupRows");
}
// No count is returned, not even 0 or 1, so the caller has no default to print or multiply by.
int CTheDocumentQWF::GetGroupCopies(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGroupCopies");
}
void CTheDocumentQWF::SetGroupCopies(const CObjectID&, int)
{
    Pending("CTheDocumentQWF::SetGroupCopies");
}
// Returns the record by value, where GetComposite fills a reference. After the throw the caller
// has no CGroupRecord at all, whereas with GetComposite it still has its own untouched object.
CGroupRecord CTheDocumentQWF::GetGroup(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGroup");
}
void CTheDocumentQWF::SetGroupVersions(const CObjectID&, const QStringList&)
{
    Pending("CTheDocumentQWF::SetGroupVersions");
}
CObjectIDList CTheDocumentQWF::GetImageGroups(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageGroups");
}
CObjectIDList CTheDocumentQWF::GetGroupImageIds(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGroupImageIds");
}
QString CTheDocumentQWF::GetGroupName(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGroupName");
}
QString CTheDocumentQWF::GetGroupFolderPath(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGroupFolderPath");
}
// Where this is one step of a longer change, such as removing an image, the steps taken before it
// stay done unless the caller undoes them. Calling it first avoids a half-made change.
void CTheDocumentQWF::RemoveImageFromGroups(const CObjectID&)
{
    Pending("CTheDocumentQWF::RemoveImageFromGroups");
}
CObjectIDList CTheDocumentQWF::GetSubjectGroupsOfSubType(const CObjectID&, int) const
{
    Pending("CTheDocumentQWF::GetSubjectGroupsOfSubType");
}
CObjectIDList CTheDocumentQWF::GetSubjectGroups(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectGroups");
}

// Composites
CObjectIDList CTheDocumentQWF::GetComposites() const
{
    Pending("CTheDocumentQWF::GetComposites");
}
CObjectID CTheDocumentQWF::AddComposite(const CTypedObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::AddComposite");
}
void CTheDocumentQWF::DeleteComposite(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteComposite");
}
// A caller that wants the key in order to write it elsewhere should call this before it starts
// writing, since the exception leaves it without a key.
QString CTheDocumentQWF::EnsureCompositeKey(const CObjectID&)
{
    Pending("CTheDocumentQWF::EnsureCompositeKey");
}
void CTheDocumentQWF::SetCompositeKey(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetCompositeKey");
}
QString CTheDocumentQWF::GetCompositeKey(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetCompositeKey");
}
CObjectID CTheDocumentQWF::FindCompositeByKey(const QString&) const
{
    Pending("CTheDocumentQWF::FindCompositeByKey");
}
void CTheDocumentQWF::GetCompositeHeader(const CObjectID&, CCompositeHeader&) const
{
    Pending("CTheDocumentQWF::GetCompositeHeader");
}
void CTheDocumentQWF::SetCompositeHeader(const CObjectID&, const CCompositeHeader&)
{
    Pending("CTheDocumentQWF::SetCompositeHeader");
}
CTypedObjectIDList CTheDocumentQWF::GetCompositeObjects(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetCompositeObjects");
}
void CTheDocumentQWF::SetCompositeObjects(const CObjectID&, const CTypedObjectIDList&)
{
    Pending("CTheDocumentQWF::SetCompositeObjects");
}
// The record is not reset before the throw. If one CCompositeRecord is reused for several ids, it
// still describes the earlier composite after a catch.
void CTheDocumentQWF::GetComposite(const CObjectID&, CCompositeRecord&) const
{
    Pending("CTheDocumentQWF::GetComposite");
}
void CTheDocumentQWF::SetCompositeVersions(const CObjectID&, const QStringList&)
{
    Pending("CTheDocumentQWF::SetCompositeVersions");
}
CObjectIDList CTheDocumentQWF::GetCompositeSubjects(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetCompositeSubjects");
}
// The bytes are not parsed, so well-formed, malformed and empty data all give the same exception.
// It says nothing about the quality of the data.
void CTheDocumentQWF::SetCompositeVersionTweaks(const CObjectID&, const QString&, const QByteArray&)
{
    Pending("CTheDocumentQWF::SetCompositeVersionTweaks");
}
void CTheDocumentQWF::SetCompositeImages(const CObjectID&, const CObjectIDList&)
{
    Pending("CTheDocumentQWF::SetCompositeImages");
}
bool CTheDocumentQWF::HasCompositeImages(const CObjectID&) const
{
    Pending("CTheDocumentQWF::HasCompositeImages");
}
void CTheDocumentQWF::DeleteCompositeVersionTweaks(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::DeleteCompositeVersionTweaks");
}
CObjectIDList CTheDocumentQWF::FindCompositesOfObjectWithSubType(const CTypedObjectID&, int) const
{
    Pending("CTheDocumentQWF::FindCompositesOfObjectWithSubType");
}
CObjectIDList CTheDocumentQWF::FindCompositesOfObject(const CTypedObjectID&) const
{
    Pending("CTheDocumentQWF::FindCompositesOfObject");
}

// Queues and packs
void CTheDocumentQWF::SavePackQueues()
{
    // Takes no arguments and still throws, so a sequence that saves several things must catch here
    // if the later steps are to run.
    Pending("CTheDocumentQWF::SavePackQueues");
}
CObjectID CTheDocumentQWF::AddPackQueue(const QString&, const QString&)
{
    Pending("CTheDocumentQWF::AddPackQueue");
}
CObjectIDList CTheDocumentQWF::GetPackQueues() const
{
    Pending("CTheDocumentQWF::GetPackQueues");
}
QString CTheDocumentQWF::GetPackQueueDescription(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetPackQueueDescription");
}
QString CTheDocumentQWF::GetPackQueuePackSet(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetPackQueuePackSet");
}
CObjectID CTheDocumentQWF::GetSelectedPackQueue() const
{
    Pending("CTheDocumentQWF::GetSelectedPackQueue");
}
void CTheDocumentQWF::SelectPackQueue(const CObjectID&)
{
    Pending("CTheDocumentQWF::SelectPackQueue");
}
// The filter and the bool are both ignored, and no queues are loaded for either value of the bool.
void CTheDocumentQWF::LoadPackQueues(const OrdersFilter&, bool)
{
    Pending("CTheDocumentQWF::LoadPackQueues");
}
CObjectID CTheDocumentQWF::AddToQueue(const CPackPageRecord&)
{
    Pending("CTheDocumentQWF::AddToQueue");
}
void CTheDocumentQWF::SetPackPageLayout(const CObjectID&, const QString&, int)
{
    Pending("CTheDocumentQWF::SetPackPageLayout");
}
void CTheDocumentQWF::SetPackPageCopies(const CObjectID&, int)
{
    Pending("CTheDocumentQWF::SetPackPageCopies");
}
void CTheDocumentQWF::ChangeInQueueObject(const CTypedObjectID&, const CTypedObjectID&)
{
    Pending("CTheDocumentQWF::ChangeInQueueObject");
}
void CTheDocumentQWF::SetPackPageExtraObjects(const CObjectID&, const CTypedObjectIDList&)
{
    Pending("CTheDocumentQWF::SetPackPageExtraObjects");
}
void CTheDocumentQWF::SetPackPageObjects(const CObjectID&, const CTypedObjectIDList&)
{
    Pending("CTheDocumentQWF::SetPackPageObjects");
}
void CTheDocumentQWF::ClearPackPageObjects(const CObjectID&)
{
    Pending("CTheDocumentQWF::ClearPackPageObjects");
}
void CTheDocumentQWF::DeletePackPage(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeletePackPage");
}
CObjectIDList CTheDocumentQWF::GetAllQueuePages() const
{
    Pending("CTheDocumentQWF::GetAllQueuePages");
}
CObjectIDList CTheDocumentQWF::GetQueuePages(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetQueuePages");
}
// The result list is the first parameter here, not the return value as in FindPackPagesOfObject.
// Nothing is appended to it, so ids gathered by the caller earlier remain.
void CTheDocumentQWF::FindQueuePagesOfObject(CObjectIDList&, const CObjectID&, const CTypedObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::FindQueuePagesOfObject");
}
CObjectIDList CTheDocumentQWF::FindPackPagesOfObject(const CTypedObjectID&) const
{
    Pending("CTheDocumentQWF::FindPackPagesOfObject");
}
CObjectIDList CTheDocumentQWF::FindPackPagesOfOrder(const CObjectID&) const
{
    Pending("CTheDocumentQWF::FindPackPagesOfOrder");
}
CObjectIDList CTheDocumentQWF::FindPackPagesOfCustomer(const CObjectID&) const
{
    Pending("CTheDocumentQWF::FindPackPagesOfCustomer");
}
void CTheDocumentQWF::GetPackPage(const CObjectID&, CPackPageRecord&) const
{
    Pending("CTheDocumentQWF::GetPackPage");
}
QString CTheDocumentQWF::GetPackPageOwnerName(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetPackPageOwnerName");
}
CTypedObjectID CTheDocumentQWF::GetPackPageOwner(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetPackPageOwner");
}
// Both outputs keep their old values, so layout name and number stay a matching pair if they were
// one before the call.
void CTheDocumentQWF::GetPackPageLayout(const CObjectID&, QString&, int&) const
{
    Pending("CTheDocumentQWF::GetPackPageLayout");
}
// No zero is returned, so "on no page" cannot be concluded, for instance before deleting the
// object.
int CTheDocumentQWF::CountPackPagesOfObject(const CTypedObjectID&) const
{
    Pending("CTheDocumentQWF::CountPackPagesOfObject");
}
void CTheDocumentQWF::SetQueueFlag(bool)
{
    Pending("CTheDocumentQWF::SetQueueFlag");
}
bool CTheDocumentQWF::GetQueueFlag() const
{
    Pending("CTheDocumentQWF::GetQueueFlag");
}
bool CTheDocumentQWF::IsPackPageHeld(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsPackPageHeld");
}
bool CTheDocumentQWF::IsPackPagePrinted(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsPackPagePrinted");
}
// Throws for true and false alike, so releasing a page fails just as holding it does.
void CTheDocumentQWF::SetPackPageHeld(const CObjectID&, bool)
{
    Pending("CTheDocumentQWF::SetPackPageHeld");
}
void CTheDocumentQWF::SetPackPagePrinted(const CObjectID&, bool)
{
    Pending("CTheDocumentQWF::SetPackPagePrinted");
}
bool CTheDocumentQWF::HasPackSet(const QString&) const
{
    Pending("CTheDocumentQWF::HasPackSet");
}
bool CTheDocumentQWF::FindPackSet(const QString&, QString&) const
{
    Pending("CTheDocumentQWF::FindPackSet");
}
// No empty name is returned for "nothing selected"; the caller has to treat the exception as a
// case of its own.
QString CTheDocumentQWF::GetSelectedPackSet() const
{
    Pending("CTheDocumentQWF::GetSelectedPackSet");
}
void CTheDocumentQWF::SelectPackSet(const QString&)
{
    Pending("CTheDocumentQWF::SelectPackSet");
}
void CTheDocumentQWF::GetPackQueueSorts(CQueueSorts&) const
{
    Pending("CTheDocumentQWF::GetPackQueueSorts");
}
// The sorts are not kept, and GetPackQueueSorts throws without filling its argument, so a set
// followed by a get cannot round-trip.
void CTheDocumentQWF::SetPackQueueSorts(const CQueueSorts&)
{
    Pending("CTheDocumentQWF::SetPackQueueSorts");
}

// Item sheets
CObjectIDList CTheDocumentQWF::GetItemSheets() const
{
    Pending("CTheDocumentQWF::GetItemSheets");
}
CObjectID CTheDocumentQWF::AddItemSheet(const QString&)
{
    Pending("CTheDocumentQWF::AddItemSheet");
}
void CTheDocumentQWF::DeleteItemSheet(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteItemSheet");
}
QString CTheDocumentQWF::GetItemSheetDescription(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetItemSheetDescription");
}
void CTheDocumentQWF::SetItemSheetDescription(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetItemSheetDescription");
}
// Returns the list itself, whereas GetItemSheetSorts fills a reference. The difference matters on
// failure: here an assignment from the call does not take place, so the variable on its left keeps
// its old list.
CTypedObjectIDList CTheDocumentQWF::GetItemSheetObjects(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetItemSheetObjects");
}
void CTheDocumentQWF::SetItemSheetObjects(const CObjectID&, const CTypedObjectIDList&)
{
    Pending("CTheDocumentQWF::SetItemSheetObjects");
}
void CTheDocumentQWF::GetItemSheetSorts(const CObjectID&, CQueueSorts&) const
{
    Pending("CTheDocumentQWF::GetItemSheetSorts");
}
void CTheDocumentQWF::SetItemSheetSorts(const CObjectID&, const CQueueSorts&)
{
    Pending("CTheDocumentQWF::SetItemSheetSorts");
}
QString CTheDocumentQWF::GetItemSheetLayout(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetItemSheetLayout");
}
void CTheDocumentQWF::SetItemSheetLayout(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetItemSheetLayout");
}
// Throws for an object that is on no sheet as well; an empty list is not used to report that.
CObjectIDList CTheDocumentQWF::FindItemSheetsOfObject(const CTypedObjectID&) const
{
    Pending("CTheDocumentQWF::FindItemSheetsOfObject");
}

// Later additions
bool CTheDocumentQWF::EditProperties(QWidget*)
{
    // The throw comes before any dialog is shown, and the parent widget is not used, so null
    // changes nothing. Qt does not support exceptions passing out of event handlers or slots, so a
    // menu or button handler that calls this has to catch it inside the handler.
    Pending("CTheDocumentQWF::EditProperties");
}
void CTheDocumentQWF::GetPackSets(CPacks&) const
{
    Pending("CTheDocumentQWF::GetPackSets");
}
bool CTheDocumentQWF::EditPackSets(QWidget*)
{
    Pending("CTheDocumentQWF::EditPackSets");
}
void CTheDocumentQWF::GetPackages(CPackages&) const
{
    Pending("CTheDocumentQWF::GetPackages");
}
// Packages are left as they are. A caller that resets and then reads through GetPackages is
// stopped here already, at the first of the two calls.
void CTheDocumentQWF::ResetPackages()
{
    Pending("CTheDocumentQWF::ResetPackages");
}
bool CTheDocumentQWF::EditPackages(QWidget*)
{
    Pending("CTheDocumentQWF::EditPackages");
}
void CTheDocumentQWF::ResetChromaKeyImages()
{
    Pending("CTheDocumentQWF::ResetChromaKeyImages");
}
// No cache is emptied, so code that clears caches to free memory or force a reload must not count
// on either after catching the exception.
void CTheDocumentQWF::ClearCaches()
{
    Pending("CTheDocumentQWF::ClearCaches");
}
// Throws instead of returning a null pointer, so callers need a catch and not a null test. An
// expression that uses the result directly, such as a member call on it, is never evaluated past
// this point.
CDesigns* CTheDocumentQWF::GetDesigns()
{
    Pending("CTheDocumentQWF::GetDesigns");
}

// The object reads and writes of a details page through its kind's table of document calls.
#include "document/imageselectevent.h"
#include "views/details/detailsdatakindpage.h"

#include "core/errorreport.h"
#include "document/thedocument.h"
#include "faces/associatewithitemsmanager.h"

#include <QAction>

// Forwards a details page's reads, writes and events for one kind of object to the function
// pointers in a CDetailsKindAccess table. Object reads and writes other than the creation info are
// member pointers called on Doc(), while the creation, event and face matching entries are plain
// functions that take their target as an argument. The page keeps only a reference to the table,
// so the table must outlive it, and entries are called without a null test. The face association
// command is handled here before the base class sees the rest, under one condition for showing,
// routing and running it.
CDetailsDataKindPage::CDetailsDataKindPage(CDetailsDataView* view, const DocumentPtr& document, int kind,
                                           const CDetailsKindAccess& access)
    : CDetailsDataPage(view, document, kind), m_access(access)
{
}

CDetailsFields CDetailsDataKindPage::KindFields() const { return (Doc()->*m_access.fields)(); }
QString CDetailsDataKindPage::ObjectName(const CObjectID& id) const { return (Doc()->*m_access.name)(id); }
void CDetailsDataKindPage::SetObjectName(const CObjectID& id, const QString& name) { (Doc()->*m_access.setName)(id, name); }
QString CDetailsDataKindPage::ObjectKey(const CObjectID& id) const { return (Doc()->*m_access.key)(id); }
void CDetailsDataKindPage::SetObjectKey(const CObjectID& id, const QString& key) { (Doc()->*m_access.setKey)(id, key); }
CDetailsValues CDetailsDataKindPage::ObjectDetails(const CObjectID& id) const { return (Doc()->*m_access.details)(id); }

void CDetailsDataKindPage::SetObjectDetail(const CObjectID& id, const CObjectID& field, const VARIANT& value)
{
    (Doc()->*m_access.setDetail)(id, field, value);
}

TextSet CDetailsDataKindPage::ObjectTags(const CObjectID& id) const { return (Doc()->*m_access.tags)(id); }
void CDetailsDataKindPage::SetObjectTags(const CObjectID& id, const TextSet& tags) { (Doc()->*m_access.setTags)(id, tags); }
CreationInfo CDetailsDataKindPage::ObjectCreation(const CObjectID& id) const { return m_access.creation(*Doc(), id); }
ImageStatus CDetailsDataKindPage::ObjectImageStatus(const CObjectID& id) const { return (Doc()->*m_access.imageStatus)(id); }
CObjectID CDetailsDataKindPage::ObjectPrimaryImage(const CObjectID& id) const { return (Doc()->*m_access.primaryImage)(id); }

// Selects the object, then shows its primary image where it has one.
void CDetailsDataKindPage::FireSelect(const CObjectID& id)
{
    m_access.fireSelect(*Doc(), id);
    const CObjectID image = ObjectPrimaryImage(id);
    // An object without a primary image fires only its select event, so no image event goes out
    // with an empty id.
    if (!image.IsEmpty()) {
        ImageSelectEvent show(ImageSelectEvent::OneImage, image, CObjectIDList(), 2);
        Doc()->FireEvent(show);
    }
}

void CDetailsDataKindPage::FireMultipleBegin() { m_access.fireMultipleBegin(*Doc()); }
void CDetailsDataKindPage::FireMultipleEnd() { m_access.fireMultipleEnd(*Doc()); }
CObjectIDList CDetailsDataKindPage::ObjectImages(const CObjectID& id) const { return (Doc()->*m_access.images)(id); }
UINT CDetailsDataKindPage::DeleteWithImagesQuestion() const { return m_access.deleteWithImagesQuestion; }
void CDetailsDataKindPage::DeleteObject(const CObjectID& id) { (Doc()->*m_access.remove)(id); }
void CDetailsDataKindPage::MatchToObject(const CObjectID& match, const CObjectID& id) { (Doc()->*m_access.matchImages)(match, id); }

void CDetailsDataKindPage::AssociateWithFaces()
{
    // OnCmdMsg makes the same test, but a derived class can call this method directly.
    if (!CanAssociateWithFaces())
        return;
    // The selection is read into a list once, before Reload deletes the rows it was read from.
    const CObjectIDList selected = SelectedIds();
    AssociateWithItemsManager manager(Document(), this);
    m_access.associateFaces(manager, selected);
    Reload();
}

bool CDetailsDataKindPage::OnCmdMsg(UINT id)
{
    if (id == m_access.associateFacesCommand) {
        // Left to the folder tree unless this page can act.
        if (!CanAssociateWithFaces())
            return false;
        RunCommand([this] { AssociateWithFaces(); });
        return true;
    }
    return CDetailsDataPage::OnCmdMsg(id);
}

bool CDetailsDataKindPage::OnUpdateCommand(UINT id, QAction* action)
{
    if (id == m_access.associateFacesCommand) {
        // False leaves the action untouched and the command to another handler, in step with what
        // OnCmdMsg does when the command is triggered.
        if (!CanAssociateWithFaces())
            return false;
        action->setEnabled(true);
        return true;
    }
    return CDetailsDataPage::OnUpdateCommand(id, action);
}

// AssociateWithItemsManager: makes the subjects whose faces a family's or a folder's picture
// shows members of that family or folder; one call, one run, nothing kept.
#pragma once

#include "document/documentptr.h"
#include "model/objectid.h"

class QWidget;

class AssociateWithItemsManager {
public:
    // What the run needs of one kind of item.
    class AssociateWithItemsCB {
    public:
        virtual ~AssociateWithItemsCB() = default;
        virtual CObjectID FindByKey(const QString& key) const = 0;
        virtual CTypedObjectID ObjectOf(const CObjectID& item) const = 0;
        virtual void Associate(const CObjectID& item, const CObjectIDList& subjects) = 0;
    };

    // parent: the window the progress shows over; not owned.
    AssociateWithItemsManager(const DocumentPtr& document, QWidget* parent = nullptr);

    // Between the kind's begin and end events (an exception in between leaves the end unfired).
    void AssociateForFamilies(const CObjectIDList& families);
    void AssociateForFolders(const CObjectIDList& folders);

private:
    void Run(const CObjectIDList& items, AssociateWithItemsCB& callback);

    DocumentPtr m_document;
    QWidget* m_parent;
};

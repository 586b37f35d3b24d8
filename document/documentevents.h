// The events the document's event source carries: file, merge, details, subject, family, folder,
// image, match, composite and group changes. Receivers pick theirs with dynamic_cast.
#pragma once

#include "core/events.h"
#include "model/compositerecord.h"
#include "model/group.h"
#include "model/objectid.h"

#include <QString>
#include <QStringList>

// An event that carries nothing but its kind.
#define ORVANTA_PLAIN_EVENT(Name)                                                                           \
    class Name : public Event {                                                                             \
    public:                                                                                                 \
        ~Name() override;                                                                                   \
    };

// An event about one object.
class ObjectEvent : public Event {
public:
    explicit ObjectEvent(const CObjectID& id) : m_id(id) {}
    ~ObjectEvent() override;
    const CObjectID& GetID() const { return m_id; }

private:
    CObjectID m_id;
};

#define ORVANTA_OBJECT_EVENT(Name)                                                                          \
    class Name : public ObjectEvent {                                                                       \
    public:                                                                                                 \
        using ObjectEvent::ObjectEvent;                                                                     \
        ~Name() override;                                                                                   \
    };

// An event about a pair of objects (a subject and a folder, a family and a folder, ...).
class PairEvent : public Event {
public:
    PairEvent(const CObjectID& first, const CObjectID& second) : m_first(first), m_second(second) {}
    ~PairEvent() override;
    const CObjectID& GetFirst() const { return m_first; }
    const CObjectID& GetSecond() const { return m_second; }

private:
    CObjectID m_first;
    CObjectID m_second;
};

#define ORVANTA_PAIR_EVENT(Name)                                                                            \
    class Name : public PairEvent {                                                                         \
    public:                                                                                                 \
        using PairEvent::PairEvent;                                                                         \
        ~Name() override;                                                                                   \
    };

// An object moved from one owner to another (a folder to a new parent, a family to a new set).
class MoveEvent : public Event {
public:
    MoveEvent(const CObjectID& id, const CObjectID& from, const CObjectID& to) : m_id(id), m_from(from), m_to(to) {}
    ~MoveEvent() override;
    const CObjectID& GetID() const { return m_id; }
    const CObjectID& GetFrom() const { return m_from; }
    const CObjectID& GetTo() const { return m_to; }

private:
    CObjectID m_id;
    CObjectID m_from;
    CObjectID m_to;
};

#define ORVANTA_MOVE_EVENT(Name)                                                                            \
    class Name : public MoveEvent {                                                                         \
    public:                                                                                                 \
        using MoveEvent::MoveEvent;                                                                         \
        ~Name() override;                                                                                   \
    };

// An event about one image: its id, its number (-1 when not told) and a flag.
class ImageEvent : public Event {
public:
    ImageEvent(const CObjectID& image, int number, bool flag = false) : m_image(image), m_number(number), m_flag(flag) {}
    ~ImageEvent() override;
    const CObjectID& GetImage() const { return m_image; }
    int GetNumber() const { return m_number; }
    bool GetFlag() const { return m_flag; }

private:
    CObjectID m_image;
    int m_number;
    bool m_flag;
};

#define ORVANTA_IMAGE_EVENT(Name)                                                                           \
    class Name : public ImageEvent {                                                                        \
    public:                                                                                                 \
        using ImageEvent::ImageEvent;                                                                       \
        ~Name() override;                                                                                   \
    };

// File lifecycle.
ORVANTA_PLAIN_EVENT(FileNewEvent)
ORVANTA_PLAIN_EVENT(FileOpenEvent)
ORVANTA_PLAIN_EVENT(FileClosingEvent)
ORVANTA_PLAIN_EVENT(FileCloseEvent)
ORVANTA_PLAIN_EVENT(FileSavingEvent)
ORVANTA_PLAIN_EVENT(FileSavedEvent)
ORVANTA_PLAIN_EVENT(FileFreezeEvent)
ORVANTA_PLAIN_EVENT(FileUnfreezeEvent)
// The job's properties were confirmed; which end of an object's images is its default primary image changed.
ORVANTA_PLAIN_EVENT(PropertiesChangeEvent)
ORVANTA_PLAIN_EVENT(PrimaryImageIsFirstChangeEvent)
// A print run is about to start: open edits are stored first.
ORVANTA_PLAIN_EVENT(PrePrintEvent)
// A print run ended.
ORVANTA_PLAIN_EVENT(PostPrintEvent)
// Asked before a refresh: a receiver that must not lose what it shows vetoes it.
class FileOkToRefreshEvent : public Event {
public:
    ~FileOkToRefreshEvent() override;
    void Veto() { m_veto = true; }
    bool IsVetoed() const { return m_veto; }

private:
    bool m_veto = false;
};
ORVANTA_PLAIN_EVENT(FileRefreshBeginEvent)
ORVANTA_PLAIN_EVENT(FileRefreshEvent)
ORVANTA_PLAIN_EVENT(FileRefreshEndEvent)
ORVANTA_PLAIN_EVENT(ChangeFileEvent)
ORVANTA_PLAIN_EVENT(MergeBeginEvent)
ORVANTA_PLAIN_EVENT(MergeEndEvent)

// Details setup.
ORVANTA_PLAIN_EVENT(DetailFileFieldsChangedEvent)
ORVANTA_PLAIN_EVENT(DetailFoldersFieldsChangedEvent)
ORVANTA_PLAIN_EVENT(DetailItemsFieldsChangedEvent)
ORVANTA_PLAIN_EVENT(DetailFamiliesFieldsChangedEvent)
ORVANTA_PLAIN_EVENT(DetailImagesFieldsChangedEvent)
ORVANTA_PLAIN_EVENT(DetailFoldersTagsChangedEvent)
ORVANTA_PLAIN_EVENT(DetailItemsTagsChangedEvent)
ORVANTA_PLAIN_EVENT(DetailFamiliesTagsChangedEvent)
ORVANTA_PLAIN_EVENT(DetailImagesTagsChangedEvent)
ORVANTA_PLAIN_EVENT(DetailFieldsChangedEvent)
ORVANTA_PLAIN_EVENT(DetailTagsChangedEvent)

// Subjects ("items").
ORVANTA_OBJECT_EVENT(AddItemEvent)
ORVANTA_OBJECT_EVENT(RemoveItemEvent)
ORVANTA_OBJECT_EVENT(ChangeItemEvent)
ORVANTA_PAIR_EVENT(ItemFolderEvent)
ORVANTA_PAIR_EVENT(ItemAddFolderEvent)
ORVANTA_PAIR_EVENT(ItemRemoveFolderEvent)
ORVANTA_PAIR_EVENT(ItemRelationshipEvent)
ORVANTA_PAIR_EVENT(ItemAddRelationshipEvent)
ORVANTA_PAIR_EVENT(ItemSetRelationshipEvent)
ORVANTA_PAIR_EVENT(ItemRemoveRelationshipEvent)
ORVANTA_PLAIN_EVENT(ItemEvent)
ORVANTA_PLAIN_EVENT(HeightSettingsChangeEvent)
ORVANTA_PLAIN_EVENT(ItemMultipleBeginEvent)
ORVANTA_PLAIN_EVENT(ItemMultipleEndEvent)

// Families and family sets.
ORVANTA_OBJECT_EVENT(AddFamilyEvent)
ORVANTA_OBJECT_EVENT(RemoveFamilyEvent)
ORVANTA_OBJECT_EVENT(ChangeFamilyEvent)
ORVANTA_OBJECT_EVENT(RenameFamilyEvent)
ORVANTA_OBJECT_EVENT(FamilyTagsEvent)
ORVANTA_OBJECT_EVENT(FamilyItemsEvent)
ORVANTA_MOVE_EVENT(MoveFamilyEvent)
ORVANTA_PAIR_EVENT(FamilyFolderEvent)
ORVANTA_PAIR_EVENT(FamilyAddFolderEvent)
ORVANTA_PAIR_EVENT(FamilyRemoveFolderEvent)
ORVANTA_PLAIN_EVENT(FamilyEvent)
ORVANTA_OBJECT_EVENT(AddFamilySetEvent)
ORVANTA_OBJECT_EVENT(RemoveFamilySetEvent)
ORVANTA_OBJECT_EVENT(RenameFamilySetEvent)
ORVANTA_PLAIN_EVENT(FamilyMultipleBeginEvent)
ORVANTA_PLAIN_EVENT(FamilyMultipleEndEvent)

// Folders.
ORVANTA_OBJECT_EVENT(AddFolderEvent)
ORVANTA_OBJECT_EVENT(RemoveFolderEvent)
ORVANTA_OBJECT_EVENT(ChangeFolderEvent)
ORVANTA_OBJECT_EVENT(RenameFolderEvent)
ORVANTA_OBJECT_EVENT(FolderChangedEvent)
ORVANTA_OBJECT_EVENT(FolderTagsEvent)
ORVANTA_MOVE_EVENT(MoveFolderEvent)
ORVANTA_PLAIN_EVENT(FolderEvent)
ORVANTA_PLAIN_EVENT(FolderMultipleBeginEvent)
ORVANTA_PLAIN_EVENT(FolderMultipleEndEvent)

// A family's folder membership changed: First (the addition or the removal), then
// FamilyFolderEvent, FamilyEvent and FolderEvent, each through raise.
template <typename First, typename Raise> void RaiseFamilyFolderEvents(Raise raise, const CObjectID& family, const CObjectID& folder)
{
    First first(family, folder);
    raise(first);
    FamilyFolderEvent changed(family, folder);
    raise(changed);
    FamilyEvent families;
    raise(families);
    FolderEvent folders;
    raise(folders);
}

// Images.
ORVANTA_IMAGE_EVENT(ImageChangedEvent)
ORVANTA_IMAGE_EVENT(ImageReplacedEvent)
ORVANTA_IMAGE_EVENT(ImageStatusEvent)
ORVANTA_IMAGE_EVENT(ImageRetouchedEvent)
ORVANTA_IMAGE_EVENT(ImageRemovingEvent)
ORVANTA_IMAGE_EVENT(ImageRemovedEvent)
ORVANTA_IMAGE_EVENT(ImageAddedEvent)
ORVANTA_IMAGE_EVENT(ImageFaceChangeEvent)
ORVANTA_IMAGE_EVENT(ImageChromaKeyChangeEvent)
ORVANTA_IMAGE_EVENT(ImageColorCorrectChangeEvent)
ORVANTA_IMAGE_EVENT(ImageRotationChangeEvent)
ORVANTA_IMAGE_EVENT(ImageMarksChangeEvent)
ORVANTA_PLAIN_EVENT(ImageMultipleBeginEvent)
ORVANTA_PLAIN_EVENT(ImageMultipleEndEvent)
ORVANTA_PLAIN_EVENT(ImageImportStartEvent)
// The end of an import run: 1 when it finished, 0 when it was stopped.
class ImageImportStopEvent : public Event {
public:
    explicit ImageImportStopEvent(int finished = 1) : m_finished(finished) {}
    ~ImageImportStopEvent() override;
    int GetFinished() const { return m_finished; }

private:
    int m_finished;
};
// A pause box changed: its new state (true: importing is paused).
class ImageImportGoEvent : public Event {
public:
    explicit ImageImportGoEvent(bool paused) : m_paused(paused) {}
    ~ImageImportGoEvent() override;
    bool IsPaused() const { return m_paused; }

private:
    bool m_paused;
};
// Images other workstations changed (their pictures, alphas or knockouts) were reloaded.
ORVANTA_PLAIN_EVENT(ImagesKnockoutsEvent)
// The job's image view sets changed.
ORVANTA_PLAIN_EVENT(ImageViewsChangeEvent)
// The size of the pictures drawn for an image type changed.
ORVANTA_PLAIN_EVENT(ImageDraftSizeChanged)

// An image's crop or view changed in a view set.
class ImageViewEvent : public ImageEvent {
public:
    ImageViewEvent(const CObjectID& image, int number, bool flag, const CObjectID& viewSet)
        : ImageEvent(image, number, flag), m_viewSet(viewSet)
    {
    }
    ~ImageViewEvent() override;
    const CObjectID& GetViewSet() const { return m_viewSet; }

private:
    CObjectID m_viewSet;
};

#define ORVANTA_IMAGE_VIEW_EVENT(Name)                                                                      \
    class Name : public ImageViewEvent {                                                                    \
    public:                                                                                                 \
        using ImageViewEvent::ImageViewEvent;                                                               \
        ~Name() override;                                                                                   \
    };

// Questions to the images view, answered while they are fired; unanswered when no view listens.
// Its selection: kind 0 none, 1 one image (GetImage), 2 several (GetImages).
class ImageSelectionRequestEvent : public Event {
public:
    ~ImageSelectionRequestEvent() override;
    void Answer(int kind, const CObjectID& image, const CObjectIDList& images)
    {
        m_answered = true;
        m_kind = kind;
        m_image = image;
        m_images = images;
    }
    bool IsAnswered() const { return m_answered; }
    int GetKind() const { return m_kind; }
    const CObjectID& GetImage() const { return m_image; }
    const CObjectIDList& GetImages() const { return m_images; }

private:
    bool m_answered = false;
    int m_kind = 0;
    CObjectID m_image;
    CObjectIDList m_images;
};

// A set of its images: kind 0 all in list order, 1 from the current one on, 2 the selected ones,
// 3 the one after the current one.
class ImageSetRequestEvent : public Event {
public:
    explicit ImageSetRequestEvent(int kind) : m_kind(kind) {}
    ~ImageSetRequestEvent() override;
    int GetKind() const { return m_kind; }
    void Answer(const CObjectIDList& images)
    {
        m_answered = true;
        m_images = images;
    }
    bool IsAnswered() const { return m_answered; }
    const CObjectIDList& GetImages() const { return m_images; }

private:
    int m_kind;
    bool m_answered = false;
    CObjectIDList m_images;
};

// The image view set (crop set) it shows; empty for the images' own crops.
class ImageViewRequestEvent : public Event {
public:
    ~ImageViewRequestEvent() override;
    void Answer(const CObjectID& viewSet)
    {
        m_answered = true;
        m_viewSet = viewSet;
    }
    bool IsAnswered() const { return m_answered; }
    const CObjectID& GetViewSet() const { return m_viewSet; }

private:
    bool m_answered = false;
    CObjectID m_viewSet;
};

ORVANTA_IMAGE_VIEW_EVENT(ImageCropScaleChangeEvent)
ORVANTA_IMAGE_VIEW_EVENT(ImageViewChangeEvent)
// (image, folder) and (folder, image).
ORVANTA_PAIR_EVENT(ImageFolderEvent)
ORVANTA_PAIR_EVENT(ImageForFolderEvent)

// Matches.
ORVANTA_OBJECT_EVENT(MatchChangedEvent)
ORVANTA_PLAIN_EVENT(MatchMultipleBeginEvent)
ORVANTA_PLAIN_EVENT(MatchMultipleEndEvent)

// Composites and groups.
ORVANTA_OBJECT_EVENT(AddCompositeEvent)
ORVANTA_OBJECT_EVENT(RemoveCompositeEvent)
ORVANTA_OBJECT_EVENT(CompositeChangedEvent)
ORVANTA_OBJECT_EVENT(CompositeNameChangedEvent)
ORVANTA_PAIR_EVENT(AddGroupEvent)
ORVANTA_OBJECT_EVENT(RemoveGroupEvent)
ORVANTA_OBJECT_EVENT(GroupChangedEvent)
ORVANTA_OBJECT_EVENT(GroupNameChangedEvent)
ORVANTA_OBJECT_EVENT(GroupNamesChangedEvent)

// A composite's objects changed; the event carries a copy of the new ones.
class CompositeItemsChangedEvent : public ObjectEvent {
public:
    CompositeItemsChangedEvent(const CObjectID& id, const CItemsSet& items) : ObjectEvent(id), m_items(items) {}
    ~CompositeItemsChangedEvent() override;
    const CItemsSet& GetItems() const { return m_items; }

private:
    CItemsSet m_items;
};

// A composite's versions changed; the event carries a copy of the new ones.
class CompositeVersionsChangedEvent : public ObjectEvent {
public:
    CompositeVersionsChangedEvent(const CObjectID& id, const CCompositeVersions& versions) : ObjectEvent(id), m_versions(versions) {}
    ~CompositeVersionsChangedEvent() override;
    const CCompositeVersions& GetVersions() const { return m_versions; }

private:
    CCompositeVersions m_versions;
};

// A group's images changed; the event carries a copy of the new list.
class GroupImagesChangedEvent : public ObjectEvent {
public:
    GroupImagesChangedEvent(const CObjectID& id, const QList<CGroupImage>& images) : ObjectEvent(id), m_images(images) {}
    ~GroupImagesChangedEvent() override;
    const QList<CGroupImage>& GetImages() const { return m_images; }

private:
    QList<CGroupImage> m_images;
};

// A group's versions changed; the event carries a copy of the record with the new versions.
class GroupVersionsChangedEvent : public ObjectEvent {
public:
    GroupVersionsChangedEvent(const CObjectID& id, const CGroupRecord& record) : ObjectEvent(id), m_record(record) {}
    ~GroupVersionsChangedEvent() override;
    const CGroupRecord& GetRecord() const { return m_record; }

private:
    CGroupRecord m_record;
};

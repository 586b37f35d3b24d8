// The events that ask the views to select and show images, and subjects.
#pragma once

#include "core/events.h"
#include "model/objectid.h"

class ImageSelectEvent : public Event {
public:
    enum Kind { OneImage = 0, ImageList = 1 };
    ImageSelectEvent(int kind, const CObjectID& image, const CObjectIDList& images, int mode)
        : m_kind(kind), m_image(image), m_images(images), m_mode(mode)
    {
    }
    ~ImageSelectEvent() override;
    int GetKind() const { return m_kind; }
    const CObjectID& GetImage() const { return m_image; }
    const CObjectIDList& GetImages() const { return m_images; }
    int GetMode() const { return m_mode; }

private:
    int m_kind;
    CObjectID m_image;
    CObjectIDList m_images;
    int m_mode;
};

// Asks the subject views to select a subject (or a list of them).
class ItemSelectEvent : public Event {
public:
    enum Kind { OneItem = 0, ItemList = 1 };
    ItemSelectEvent(int kind, const CObjectID& subject, const CObjectIDList& subjects, int mode)
        : m_kind(kind), m_subject(subject), m_subjects(subjects), m_mode(mode)
    {
    }
    ~ItemSelectEvent() override;
    int GetKind() const { return m_kind; }
    const CObjectID& GetSubject() const { return m_subject; }
    const CObjectIDList& GetSubjects() const { return m_subjects; }
    int GetMode() const { return m_mode; }

private:
    int m_kind;
    CObjectID m_subject;
    CObjectIDList m_subjects;
    int m_mode;
};

// The event that asks the images view to select and show images.
#pragma once

#include "core/events.h"
#include "model/objectid.h"

// Keeps its own id and list as members, so the sender's may go once the event is made.
class ImageSelectEvent : public Event {
public:
    // The constructor takes the kind as a plain int and does not check it against these values.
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

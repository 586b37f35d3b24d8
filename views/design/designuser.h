// CDesignProxy and CDesignUser: the shared handle of the design being edited (the design, its
// version and orientation) and the event sink that holds it; with the designer's own events.
#pragma once

#include "core/events.h"
#include "platform/com/unknown.h"
#include "zorimage/imageinterfaces.h"

#include <memory>

class CDesignTemplate;
class CImageCollection;

// The edited version or orientation changed.
class DesignEditVersionChanged : public Event {};
// A batch of design changes begins and ends: refreshes and undo recording wait for the end.
class DesignMultipleBegin : public Event {};
class DesignMultipleEnd : public Event {};
// The canvas was given its composition.
class ImageCtlSet : public Event {
public:
    explicit ImageCtlSet(zorImage::IImage* composition) : m_composition(composition) {}
    zorImage::IImage* Composition() const { return m_composition; }

private:
    zorImage::IImage* m_composition;
};
// The canvas's selection changed.
class ImageCtlSelectionChange : public Event {
public:
    explicit ImageCtlSelectionChange(const CImageCollection* selection) : m_selection(selection) {}
    const CImageCollection* Selection() const { return m_selection; }

private:
    const CImageCollection* m_selection;
};

enum DesignOrientation : int { OrientationNormal = 0, OrientationHorizontal = 1, OrientationVertical = 2 };

struct CDesignProxy {
    std::shared_ptr<CDesignTemplate> design;
    int version = 0;
    int orientation = OrientationNormal;
};

class CDesignUser : public EventSink {
public:
    ~CDesignUser() override;
    // Leaves the old design's events and joins the new one's (its OnAdvise follows).
    void SetDesignProxy(const std::shared_ptr<CDesignProxy>& proxy);
    const std::shared_ptr<CDesignProxy>& GetDesignProxy() const { return m_proxy; }
    CDesignTemplate* GetDesign() const;
    // The proxy's version for orientation 0, its horizontal or vertical variant for 1 and 2.
    ComPtr<zorImage::IImage> GetVersionImage() const;
    // Fires through the design's event source.
    void FireDesignEvent(Event* event) const;

private:
    std::shared_ptr<CDesignProxy> m_proxy;
};

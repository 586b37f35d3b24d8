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

    int GetVersion() const { return m_proxy ? m_proxy->version : 0; }
    int GetOrientation() const { return m_proxy ? m_proxy->orientation : OrientationNormal; }
    // The edited version has horizontal and vertical variants.
    bool HasOrientationVersions() const;
    // Versions 1 to 3 always may; version 0 when its kind supports variants.
    bool AllowsOrientationVersions() const;
    // Each changes the design and the proxy, then fires DesignEditVersionChanged.
    void SelectVersion(int version);
    void SelectOrientation(int orientation);
    void MakePreviewVersion();
    void MakeCustomerVersion();
    void MakeCustomizeVersion();
    void DiscardPreviewVersion();
    void DiscardCustomerVersion();
    void DiscardCustomizeVersion();
    void SetOrientationVersions();
    // The vertical (SetSameVersion) or horizontal variant becomes the version's only one.
    void SetSameVersion();
    void SetSameVersionHorizontal();

private:
    // The orientation follows the version: none without variants, horizontal when it had none.
    void AlignOrientation();
    void VersionChanged();

    std::shared_ptr<CDesignProxy> m_proxy;
};

// The normal version of these kinds may have orientation variants.
bool KindSupportsOrientationVersions(int kind);
// A new design's proxy: version 0, horizontal when that version has variants.
std::shared_ptr<CDesignProxy> MakeDesignProxy(std::shared_ptr<CDesignTemplate> design);

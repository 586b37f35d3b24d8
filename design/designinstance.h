// The editable document side of a design: events, the modified flag and the template operations
// with neutral answers.
#pragma once

#include "core/dirty.h"
#include "core/events.h"
#include "design/design.h"
#include "design/designlayer.h"
#include "design/designsize.h"

#include <vector>

// Declares the layer, image, version and size operations as virtuals, so a caller can put them to
// a design without first asking for its class. The ones with a body here answer false, an empty
// string, an empty list, a null image or a default size, or do nothing; a derived class overrides
// what it supports. Layers, options and images are addressed by name, while events and the
// modified flag come in through the base classes.
class CDesignInstance : public CDesign, public EventSource, public CDirty {
public:
    ~CDesignInstance() override;

    virtual bool IsTemplate() const { return false; }
    virtual bool IsDesignable() const { return false; }
    virtual bool IsNewDesign() const { return false; }
    virtual bool IsReservedQuery() const { return false; }
    virtual void SetCutMarks(const CCutMarks& marks);
    virtual void ReservedOperation() {}
    virtual DesignSize GetSize() const { return DesignSize(); }
    virtual void SetSize(const DesignSize& size);
    virtual QString AppendLayer(const QString& text1, const QString& text2, const QString& text3);
    virtual QString InsertLayer(const QString& before, const QString& text1, const QString& text2, const QString& text3);
    virtual QString AddLayerOption(const QString& layer, const QString& text1, const QString& text2, const QString& text3);
    // Empty here, so a loop over the layers of a design that has none simply does not run.
    virtual std::vector<DesignLayerPtr> GetLayers() const { return {}; }
    virtual std::vector<DesignLayerOptionPtr> GetLayerOptions(const QString& layer) const;
    virtual QString GetOptionLayer(const QString& option) const;
    virtual void RemoveImage(const QString& name);
    virtual bool MoveLayerDown(const QString& name);
    virtual bool MoveLayerUp(const QString& name);
    virtual ComPtr<zorImage::IImage> GetImage(const QString& name);
    // A null pointer here: test the result before use unless the class is known to make one.
    virtual ComPtr<zorImage::IImage> CreateBlankImage() const { return {}; }
    virtual QString GetLayerText1(const QString& name) const;
    virtual QString GetLayerText2(const QString& name) const;
    virtual QString GetLayerText3(const QString& name) const;
    virtual void SetLayerTexts(const QString& name, const QString& text1, const QString& text2, const QString& text3);
    virtual void SetLayerText1(const QString& name, const QString& text);
    virtual void SetLayerText3(const QString& name, const QString& text);
    // Goes with GetEditLayer: false here matches the empty name that one returns.
    virtual bool HasEditLayer() const { return false; }
    virtual QString GetEditLayer() const { return {}; }
    virtual void SetEditLayer(const QString& name);
    virtual void ClearEditLayer() {}
    virtual bool IsLayerOn(const QString& name) const;
    virtual void SetLayerOn(const QString& name, bool on);
    virtual void ClearLayers() {}
    virtual QString GetVersionName(int version) const;
    virtual QString GetHorizontalVersionName(int version) const;
    virtual QString GetVerticalVersionName(int version) const;

protected:
    // Protected, so that an instance comes into being only as part of a derived class.
    CDesignInstance() = default;
};

// Content streams of pages and form XObjects, with the drawing operations that place an XObject
// and the resource names they refer to.
#pragma once

#include "output/pages/pdf/pdfstream.h"
#include "output/pages/pdf/pdfvalue.h"

#include <map>

namespace pdf {

class Content : public BufferStreamObject {
public:
    Content(double width, double height) : m_width(width), m_height(height) {}

    double Width() const { return m_width; }
    double Height() const { return m_height; }

    // The resource name of an XObject in this content: "Img1", "Img2", ... in order of first use.
    QByteArray GetXObjectName(ObjectRef object);
    // Paints an XObject; rotation in turns, counter-clockwise.
    void PaintXObject(ObjectRef object, double tx, double ty, double sx, double sy, double rotation);
    // Writes the translation-and-scale and the rotation operators (each its own "cm").
    void Transform(double tx, double ty, double sx, double sy, double rotation);
    // Sets the soft mask of a mask image as the graphics state ("/SM1 gs"); the writer makes one
    // state object per mask image.
    void SetSoftMask(ObjectRef maskImage);

    const std::map<ObjectRef, QByteArray>& XObjectNames() const { return m_xobjects; }
    const std::map<ObjectRef, QByteArray>& FontNames() const { return m_fonts; }
    const std::map<ObjectRef, QByteArray>& SoftMaskNames() const { return m_softMasks; }

private:
    double m_width, m_height;
    std::map<ObjectRef, QByteArray> m_xobjects;
    std::map<ObjectRef, QByteArray> m_fonts;
    std::map<ObjectRef, QByteArray> m_softMasks;
};

// A page; its width and height become its MediaBox.
class Page final : public Content {
public:
    Page(double width, double height) : Content(width, height) {}
};

// A form XObject.
class Form : public Content {
public:
    Form(double width, double height, double x0, double x1, double y0, double y1)
        : Content(width, height), bbox{x0, x1, y0, y1}
    {
    }
    virtual bool HasGroup() const { return false; }
    virtual Dictionary& WriteGroup(Dictionary& group) const { return group; }

    struct { double x0, x1, y0, y1; } bbox;
    struct { double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0; } matrix;
};

class Group : public Form {
public:
    using Form::Form;
};

// A transparency group in DeviceRGB (ISO 32000-1, 11.6.6).
class TransparencyGroup final : public Group {
public:
    using Group::Group;
    bool HasGroup() const override { return true; }
    Dictionary& WriteGroup(Dictionary& group) const override;
};

} // namespace pdf

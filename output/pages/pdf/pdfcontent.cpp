// Drawing operations of PDF content streams.
#include "output/pages/pdf/pdfcontent.h"

#include <cmath>

namespace pdf {

QByteArray Content::GetXObjectName(ObjectRef object)
{
    const auto found = m_xobjects.find(object);
    if (found != m_xobjects.end())
        return found->second;
    QByteArray name = "Img" + QByteArray::number(qulonglong(m_xobjects.size() + 1));
    m_xobjects.emplace(object, name);
    return name;
}

void Content::PaintXObject(ObjectRef object, double tx, double ty, double sx, double sy, double rotation)
{
    const QByteArray name = GetXObjectName(object);
    const bool identity = tx == 0 && ty == 0 && sx == 1 && sy == 1 && rotation == 0;
    MemoryOutput& out = Text();
    if (!identity) {
        out.Write("q", 1);
        out.LineEnd();
        Transform(tx, ty, sx, sy, rotation);
    }
    out.Write("/", 1);
    out.Write(EscapeName(name));
    out.Write(" Do", 3);
    out.LineEnd();
    if (!identity) {
        out.Write("Q", 1);
        out.LineEnd();
    }
}

// The cm operator (ISO 32000-1, 8.4.4): [sx 0 0 sy tx ty], then the rotation matrix.
void Content::Transform(double tx, double ty, double sx, double sy, double rotation)
{
    MemoryOutput& out = Text();
    if (!(tx == 0 && ty == 0 && sx == 1 && sy == 1)) {
        out.WriteReal(sx);
        out.Write(" 0 0 ", 5);
        out.WriteReal(sy);
        out.Write(" ", 1);
        out.WriteReal(tx);
        out.Write(" ", 1);
        out.WriteReal(ty);
        out.Write(" cm", 3);
        out.LineEnd();
    }
    if (rotation != 0) {
        double c, s;
        if (rotation == 0.25) {
            c = 0;
            s = 1;
        } else if (rotation == 0.5) {
            c = -1;
            s = 0;
        } else if (rotation == 0.75) {
            c = 0;
            s = -1;
        } else {
            c = std::cos(2 * M_PI * rotation);
            s = std::sin(2 * M_PI * rotation);
        }
        out.WriteReal(c);
        out.Write(" ", 1);
        out.WriteReal(s);
        out.Write(" ", 1);
        out.WriteReal(-s);
        out.Write(" ", 1);
        out.WriteReal(c);
        out.Write(" 0 0 cm", 7);
        out.LineEnd();
    }
}

void Content::SetSoftMask(ObjectRef maskImage)
{
    auto found = m_softMasks.find(maskImage);
    if (found == m_softMasks.end())
        found = m_softMasks.emplace(maskImage, "SM" + QByteArray::number(qulonglong(m_softMasks.size() + 1))).first;
    MemoryOutput& out = Text();
    out.Write("/", 1);
    out.Write(EscapeName(found->second));
    out.Write(" gs", 3);
    out.LineEnd();
}

Dictionary& TransparencyGroup::WriteGroup(Dictionary& group) const
{
    group = Dictionary("Group");
    group["S"] = Value("Transparency");
    group["CS"] = Value("DeviceRGB");
    return group;
}

} // namespace pdf

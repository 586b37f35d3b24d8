// One substitution table for the face names of the program's texts and dialogs.
#include "platform/gdi/fontsubstitution.h"

namespace {

struct Substitute {
    const char* name;
    const char* face;
};

// Compared without regard to case: the stored names come in several spellings ("ARIAL").
const Substitute kSubstitutes[] = {
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Arial", "Liberation Sans"},
    {"Helv", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},
    {"MS Shell Dlg 2", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
};

} // namespace

QString SubstituteFontFace(const QString& face)
{
    const QString name = face.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Liberation Sans");
    for (const Substitute& s : kSubstitutes)
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(s.face);
    return name;
}

// The installed maker of subject collages.
#include "document/subjectcollagemaker.h"

#include "core/myexception.h"

namespace {

// Holds the one maker shared by the whole program, empty until SetSubjectCollageMaker installs it,
// to which MakeSubjectCollage passes its arguments unchanged.
SubjectCollageMaker& InstalledMaker()
{
    // Being local, it is built on first use, so even a static initializer elsewhere can install a
    // maker.
    static SubjectCollageMaker maker;
    return maker;
}

} // namespace

void SetSubjectCollageMaker(SubjectCollageMaker maker)
{
    InstalledMaker() = std::move(maker);
}

bool HasSubjectCollageMaker()
{
    return bool(InstalledMaker());
}

bool MakeSubjectCollage(const DocumentPtr& document, const CObjectID& subject, const CObjectID& image, CDesigns* designs,
                        const QString& layout, const QString& item, SubjectCollage* collage)
{
    if (!InstalledMaker())
        throw CMyException(E_FAIL, QStringLiteral("Subject collages of multi layouts cannot be made here."));
    return InstalledMaker()(document, subject, image, designs, layout, item, collage);
}

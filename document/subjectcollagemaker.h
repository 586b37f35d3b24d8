// The subject collage of a multi layout, which the page classes above the document work out (the
// subject's pictures in this job and in the earlier jobs of its collection): the database back end
// reaches it through the maker those classes install when it queues a subject collage product.
#pragma once

#include "document/documentptr.h"
#include "document/packpagerecord.h"

#include <functional>

class CDesigns;

struct SubjectCollage {
    QString layout;
    CTypedObjectID object;
    QList<JobTypedObjectID> members;
};

// True with the collage filled when the subject fits the layout; false when it does not.
using SubjectCollageMaker = std::function<bool(const DocumentPtr& document, const CObjectID& subject,
                                               const CObjectID& image, CDesigns* designs, const QString& layout,
                                               const QString& item, SubjectCollage* collage)>;
void SetSubjectCollageMaker(SubjectCollageMaker maker);
bool HasSubjectCollageMaker();
// Throws CMyException E_FAIL when no maker is installed.
bool MakeSubjectCollage(const DocumentPtr& document, const CObjectID& subject, const CObjectID& image, CDesigns* designs,
                        const QString& layout, const QString& item, SubjectCollage* collage);

// Field references in texts and their expansion through an info source, and the info source of
// one subject (an item): its own fields, its folder chain, family, job and image.
#pragma once

#include "core/infosource.h"
#include "model/details.h"
#include "document/documentptr.h"
#include "model/objectid.h"

// The text with every field reference ("@name", "@category:name", "@\"a name\"", "@<a name>",
// "@?name", "@@") replaced by the text the source answers; references it does not answer with a
// text vanish.
QString ExpandInfoSourceText(CInfoSource* source, const QString& text);
// The image value of one reference (kind 1), asked through GetFieldValue so the parameters reach
// the source; an empty VARIANT when it does not answer with an object.
Variant ResolveImageField(CInfoSource* source, const InfoSourceParameters& parameters, const QString* reference, bool extra);

class CItemInfoSource : public CInfoSource {
public:
    CItemInfoSource(const DocumentPtr& document, const CObjectID& subject, const CObjectID& image);
    // The subject's representative image is the image.
    CItemInfoSource(const DocumentPtr& document, const CObjectID& subject);
    ~CItemInfoSource() override;

    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;

private:
    void Load();
    bool BuiltInText(const QString& name, QString* text, bool* always);

    DocumentPtr m_document;
    CObjectID m_subject;
    CObjectID m_image;
    CObjectID m_homeFolder;
    CObjectID m_family;
    CObjectDetails m_subjectDetails;
    CObjectDetails m_folderDetails;
    CObjectDetails m_familyDetails;
    // Consulted for an image; nothing fills it yet.
    CObjectDetails m_imageDetails;
    CObjectDetails m_jobDetails;
    bool m_loaded = false;
};

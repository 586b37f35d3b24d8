// The info source of one family, and the built-in fields it shares with the folder and item sources.
#pragma once

#include "core/infosource.h"
#include "model/creationinfo.h"
#include "model/details.h"
#include "document/documentptr.h"
#include "model/objectid.h"

class CTheDocument;

class CFamilyInfoSource : public CInfoSource {
public:
    CFamilyInfoSource(const DocumentPtr& document, const CObjectID& family, const CObjectID& primaryImage);
    // The family's primary image is the image.
    CFamilyInfoSource(const DocumentPtr& document, const CObjectID& family);
    ~CFamilyInfoSource() override;

    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;

private:
    void Load();

    DocumentPtr m_document;
    CObjectID m_family;
    CObjectID m_primaryImage;
    CObjectID m_set;
    CObjectID m_folder;
    CObjectDetails m_familyDetails;
    CObjectDetails m_folderDetails;
    CObjectDetails m_jobDetails;
    bool m_loaded = false;
};

// Helpers the object sources share.
namespace InfoSourceFields {
bool NameIs(const QString& name, const char* text);
// The image and pre-order fields of an object (by its typed reference) and its image; false when
// name is none of them. Image fields are empty without an image.
bool ObjectField(CTheDocument& document, const CTypedObjectID& object, const CObjectID& image, const QString& name,
                 QString* text);
// "%.*d" of the image's number, padded to the digits of the count of individual images.
QString PaddedImageNumber(CTheDocument& document, const CObjectID& image);
// A stamp's date in the system's short date format; empty for a null stamp.
QString CreatedAtText(const CreationInfo& creation);
// The details lookup through the document; true when it answers with a value that is not empty.
bool AskDetails(CTheDocument& document, const CObjectDetails& details, const QString& name, int flags, VARIANT* value,
                int kind);
// The details of a folder and of each of its ancestors in turn, first one to answer with a value.
bool AskFolderChain(CTheDocument& document, const CObjectID& folder, const QString& name, int flags, VARIANT* value,
                    int kind);
} // namespace InfoSourceFields

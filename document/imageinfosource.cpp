// Field lookup for one image: built-in image fields, the image's own fields, its folder chain,
// the job and the document.
#include "document/imageinfosource.h"

#include "core/filenameparts.h"
#include "document/fieldtexts.h"
#include "document/thedocument.h"
#include "document/familyinfosource.h"

using namespace InfoSourceFields;

// Only positive values get an explicit plus; a negative one brings its own minus from %d and zero
// stays bare, so 5 prints as I+5, -3 as I-3 and 0 as I0.
QString ImageCorrectionsText(int intensity, int contrast, int red, int green, int blue, int saturation)
{
    const struct {
        char letter;
        int value;
    } parts[] = {{'I', intensity}, {'C', contrast}, {'R', red}, {'G', green}, {'B', blue}, {'S', saturation}};
    QStringList texts;
    for (const auto& part : parts)
        texts << QString::asprintf("%c%s%d", part.letter, part.value > 0 ? "+" : "", part.value);
    return texts.join(QLatin1Char('/'));
}

CImageInfoSource::CImageInfoSource(const DocumentPtr& document, const CObjectID& image) : m_document(document), m_image(image) {}

CImageInfoSource::~CImageInfoSource() = default;

// Reads once what FindField searches later. For an image that does not exist it returns early, and
// the folder and all three detail sets, the job's included, stay empty.
void CImageInfoSource::Load()
{
    // Set before the existence test, so a missing image is not looked up again on each call.
    m_loaded = true;
    CTheDocument& doc = *m_document;
    if (!doc.ImageExists(m_image))
        return;
    m_folder = doc.GetImageFolder(m_image);
    m_imageFields = doc.GetImageExtras(m_image);
    if (!m_folder.IsEmpty() && doc.FolderExists(m_folder))
        m_folderDetails = CObjectDetails(doc.GetFolderDetailFields(), doc.GetFolderDetails(m_folder));
    m_jobDetails = CObjectDetails(doc.GetDetailFields().fileFields, doc.GetJobDetailsValues());
}

// Tries the sources from the most specific to the most general: built-in texts, the image's own
// fields, its folder chain, the job, then the document. The first one that answers ends the
// search.
bool CImageInfoSource::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    if (!m_document)
        return false;
    if (!m_loaded)
        Load();
    CTheDocument& doc = *m_document;

    // A category confines the search: a name not found in the folder's details fails here and does
    // not fall back to the image, job or document.
    if (category) {
        if (NameIs(*category, "folder"))
            return doc.FindDetailsField(m_folderDetails, name, flags, value, kind);
        return false;
    }

    if (kind == IskText && !m_image.IsEmpty()) {
        QString text;
        if (NameIs(name, "imageno") || NameIs(name, "no"))
            text = QString::number(doc.GetImageIndex(m_image));
        else if (NameIs(name, "imagetag") || NameIs(name, "tag"))
            text = doc.GetImagePath(m_image, 0, 0);
        else if (NameIs(name, "imagefilename") || NameIs(name, "filename"))
            text = GetFileNamePart(doc.GetImagePath(m_image, 0, 1));
        else if (NameIs(name, "imagepathfilename") || NameIs(name, "pathfilename"))
            text = doc.GetImageFile(m_image);
        else if (NameIs(name, "imagecorrections") || NameIs(name, "corrections")) {
            const ColorCorrection c = doc.GetImageColorCorrection(m_image);
            text = ImageCorrectionsText(c.intensity, c.contrast, c.red, c.green, c.blue, c.saturation);
        } else if (NameIs(name, "folder") && !m_folder.IsEmpty())
            text = doc.GetFolderName(m_folder);
        // An empty built-in text does not count as an answer. "folder" for an image without a
        // folder goes on to the detail fields below, where a field of that name can still supply
        // the value.
        if (!text.isEmpty()) {
            SetVariantText(value, text);
            return true;
        }
    }

    // A real field called "name" wins over the one put together from first and last name. For text
    // the joined name is final even when both parts are empty; other kinds go on to the general
    // search.
    if (NameIs(name, "name")) {
        if (doc.FindDetailsField(m_imageFields, name, flags, value, kind))
            return true;
        if (kind == IskText) {
            const QString first = GetFirstNameValue(m_imageFields.fields, m_imageFields.values);
            const QString last = GetLastNameValue(m_imageFields.fields, m_imageFields.values);
            SetVariantText(value, first.isEmpty() ? last : first + QLatin1Char(' ') + last);
            return true;
        }
    }

    if (AskDetails(doc, m_imageFields, name, flags, value, kind) || AskFolderChain(doc, m_folder, name, flags, value, kind) ||
        AskDetails(doc, m_jobDetails, name, flags, value, kind))
        return true;
    return doc.FindField(nullptr, name, flags, value, kind);
}

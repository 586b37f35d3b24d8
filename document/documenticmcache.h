// DocumentIcmCache: the colour spaces of an open job per image type, kept until the job closes
// or its colour settings change.
#pragma once

#include <QObject>
#include <map>
#include <memory>

class CTheDocument;
class ColorSpace;

class DocumentIcmCache : public QObject {
    Q_OBJECT

public:
    // The job's cache, made and attached (as the document's "DocumentIcmCache" property) on
    // first use; null when the property holds another kind of object.
    static DocumentIcmCache* instance(CTheDocument* document);

    // The colour space of an image type (-2 individual, -1 group images); empty when the job does
    // not manage that type's colours. CMyException E_UNEXPECTED when the document cannot say,
    // E_FAIL when its stored profile cannot be read.
    std::shared_ptr<ColorSpace> getDocumentSpace(int imageType);
    // The sRGB space, kept across clearing.
    std::shared_ptr<ColorSpace> defaultSpace();
    void clear();
    std::size_t size() const { return m_spaces.size(); }

public slots:
    void fileClosed();
    void icmChanged();

private:
    explicit DocumentIcmCache(CTheDocument* document);

    CTheDocument* m_document;
    std::map<int, std::shared_ptr<ColorSpace>> m_spaces;
    std::shared_ptr<ColorSpace> m_default;
};

Q_DECLARE_METATYPE(DocumentIcmCache*)

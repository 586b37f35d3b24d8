// The job file's properties sheet: image numbering, the default primary image, the stored bitmap
// sizes and the job's workspace.
#include "document/qwf/documentqwf.h"

#include "document/documentevents.h"
#include "document/qwf/attributestopic.h"
#include "document/jobfileproperties.h"
#include "platform/ui/userinterface.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr std::int32_t kBytesPerKB = 1024;
} // namespace

bool CTheDocumentQWF::EditProperties(QWidget* parent)
{
    JobFileProperties properties;
    properties.indexed = m_attributes->imageTypeIndexed;
    properties.primaryFirst = m_attributes->primaryImageFirst;
    properties.importSizeKB = m_attributes->finalSize / kBytesPerKB;
    properties.previewSizeKB = m_attributes->draftSize / kBytesPerKB;
    properties.workspace = m_attributes->workspaceCode;
    if (!GetUserInterface().EditJobProperties(properties, parent))
        return false;

    if (m_attributes->imageTypeIndexed && !properties.indexed)
        RenumberImages(ImageTypeIndividual, 0);
    m_attributes->imageTypeIndexed = properties.indexed;
    // The sheet's fields hold at most a few million KB; a larger entry keeps the largest size.
    const auto bytes = [](int kb) {
        return std::int32_t(std::min<qint64>(qint64(std::max(kb, 0)) * kBytesPerKB, 0x7FFFFFFF));
    };
    m_attributes->finalSize = bytes(properties.importSizeKB);
    m_attributes->draftSize = bytes(properties.previewSizeKB);
    if (m_attributes->primaryImageFirst != properties.primaryFirst) {
        m_attributes->primaryImageFirst = properties.primaryFirst;
        PrimaryImageIsFirstChangeEvent event;
        RaiseEvent(event);
    }
    if (m_attributes->workspaceCode != properties.workspace) {
        m_attributes->workspaceCode = properties.workspace;
        PointDesignsAtTemplates(QString());
    }
    PropertiesChangeEvent changed;
    RaiseEvent(changed);
    SetModifiedFlag();
    return true;
}

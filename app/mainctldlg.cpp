// The main control bar: its three lists, how they fill, and the events they follow.
#include "app/mainctldlg.h"

#include "app/windowutils.h"
#include "core/myexception.h"
#include "core/programevents.h"
#include "core/textconv.h"
#include "design/designs.h"
#include "design/packs.h"
#include "document/documentevents.h"
#include "document/queueevents.h"
#include "document/jobfileevents.h"
#include "document/thedocument.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <set>

namespace {

const StringTableRegistration kMainctldlgStrings{{1360, "[none]"}};

// Answers empty for what the job's back end does not build yet, and passes other failures on.
template <typename Result, typename Call>
Result UnlessNotBuilt(Call call)
{
    try {
        return call();
    } catch (const CMyException& e) {
        if (e.Error() == E_NOTIMPL)
            return Result();
        throw;
    }
}

class DocumentMainCtlSource : public CMainCtlSource {
public:
    explicit DocumentMainCtlSource(const DocumentPtr& document) : m_document(document) {}

    QStringList GetPackQueues() override
    {
        return UnlessNotBuilt<QStringList>([this] {
            QStringList ids;
            if (m_document)
                for (const CObjectID& id : m_document->GetPackQueues())
                    ids << id.Text();
            return ids;
        });
    }
    QString GetPackQueueDescription(const QString& queue) override
    {
        return UnlessNotBuilt<QString>([&] { return m_document ? m_document->GetPackQueueDescription(CObjectID(queue)) : QString(); });
    }
    QString GetPackQueuePackSet(const QString& queue) override
    {
        return UnlessNotBuilt<QString>([&] { return m_document ? m_document->GetPackQueuePackSet(CObjectID(queue)) : QString(); });
    }
    std::vector<PackSet> GetPackSets() override
    {
        return UnlessNotBuilt<std::vector<PackSet>>([this] {
            std::vector<PackSet> sets;
            if (!m_document)
                return sets;
            CPacks packs;
            m_document->GetPackSets(packs);
            for (int i = 0; i < packs.GetSetCount(); ++i)
                sets.push_back({packs.GetSet(i).key, packs.GetSet(i).description});
            return sets;
        });
    }
    // The folders of the library's pack layouts, then of its plates.
    QStringList GetTemplateFolders() override
    {
        QStringList folders;
        CDesigns* designs = m_document ? m_document->GetDesigns() : nullptr;
        if (!designs)
            return folders;
        for (CDesignSet* set : {&designs->GetPackLayoutSet(), &designs->GetPlateSet()})
            for (QString folder = set->GetNextFolder(QString()); !folder.isEmpty(); folder = set->GetNextFolder(folder))
                folders << folder;
        return folders;
    }
    void SelectPackQueue(const QString& queue) override
    {
        UnlessNotBuilt<int>([&] {
            if (m_document)
                m_document->SelectPackQueue(CObjectID(queue));
            return 0;
        });
    }
    void SelectPackSet(const QString& key) override
    {
        UnlessNotBuilt<int>([&] {
            if (m_document)
                m_document->SelectPackSet(key);
            return 0;
        });
    }
    void SetTemplateFolder(const QString& folder) override
    {
        if (m_document)
            m_document->SetTemplateFolder(folder);
    }

private:
    DocumentPtr m_document;
};

// A face whose cell (ascent plus descent) is the given height in pixels.
QFont CellHeightFont(const QString& face, int cell)
{
    QFont probe(face);
    probe.setPixelSize(1000);
    const QFontMetricsF metrics(probe);
    const double probeCell = metrics.ascent() + metrics.descent();
    QFont font(face);
    font.setPixelSize(std::max(1, probeCell > 0 ? int(cell * 1000.0 / probeCell + 0.5) : cell));
    return font;
}

} // namespace

CMainCtlSource::~CMainCtlSource() = default;

std::unique_ptr<CMainCtlSource> MakeDocumentMainCtlSource(const DocumentPtr& document)
{
    return std::make_unique<DocumentMainCtlSource>(document);
}

CMainCtlDlg::CMainCtlDlg(const DocumentPtr& document, std::unique_ptr<CMainCtlSource> source)
    : m_document(document), m_source(source ? std::move(source) : MakeDocumentMainCtlSource(document))
{
    setObjectName(QStringLiteral("CMainCtlDlg"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto label = [this](int id, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setProperty("controlId", id);
        return l;
    };
    auto list = [this](int id, const char* name) {
        auto* c = new QComboBox(this);
        c->setProperty("controlId", id);
        c->setObjectName(QLatin1String(name));
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return c;
    };
    QLabel* queueLabel = label(1003, "Queue:");
    m_queues = list(1002, "queues");
    QLabel* templatesLabel = label(1005, "Templates:");
    m_templates = list(1004, "templates");
    m_packSetLabel = label(1001, "Pack set:");
    m_packSets = list(1000, "packSets");
    // Sized as the template places them (dialog units at "MS Shell Dlg" 8 pt).
    const DialogBaseUnits units = GetDialogBaseUnits();
    m_queues->setMinimumWidth(DialogUnitsToPixelsX(91, units));
    m_templates->setMinimumWidth(DialogUnitsToPixelsX(136, units));
    m_packSets->setMinimumWidth(DialogUnitsToPixelsX(81, units));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(DialogUnitsToPixelsX(3, units), 2, DialogUnitsToPixelsX(3, units), 2);
    for (QWidget* w : std::initializer_list<QWidget*>{queueLabel, m_queues, templatesLabel, m_templates, m_packSetLabel, m_packSets})
        layout->addWidget(w);
    layout->addStretch(1);
    // A choice goes to the document; selections made here by the program do not.
    connect(m_queues, QOverload<int>::of(&QComboBox::activated), this, &CMainCtlDlg::OnQueueChosen);
    connect(m_packSets, QOverload<int>::of(&QComboBox::activated), this, &CMainCtlDlg::OnPackSetChosen);
    connect(m_templates, QOverload<int>::of(&QComboBox::activated), this, &CMainCtlDlg::OnTemplateChosen);
}

CMainCtlDlg::~CMainCtlDlg() = default;

bool CMainCtlDlg::Create(QWidget* parent, UINT, UINT, UINT barId)
{
    if (parent)
        setParent(parent);
    setProperty("controlId", int(barId));
    if (EventSource* events = GetProgramEventSource())
        events->Advise(this);
    if (m_document)
        m_document->Advise(this);
    QFont font = CellHeightFont(GetDialogFontName(), std::max(1, int(GetDialogBaseUnits().height * 7.2 * 0.125)));
    m_queues->setFont(font);
    m_templates->setFont(font);
    FillTemplatesList();
    m_packSets->setFont(font);
    m_queues->setEnabled(false);
    m_templates->setEnabled(false);
    m_packSets->setEnabled(false);
    return true;
}

void CMainCtlDlg::EnableForEntries(QComboBox* list) { list->setEnabled(list->count() > 1); }

void CMainCtlDlg::FillQueueList()
{
    m_queues->setUpdatesEnabled(false);
    const int selected = m_queues->currentIndex();
    const QString remembered = selected >= 0 && selected < m_queueIds.size() ? m_queueIds[selected] : QString();
    const bool hadSelection = selected >= 0 && selected < m_queueIds.size();
    m_queues->clear();
    m_queueIds = m_source->GetPackQueues();
    int selection = -1;
    for (int i = 0; i < m_queueIds.size(); ++i) {
        m_queues->addItem(m_source->GetPackQueueDescription(m_queueIds[i]));
        if (hadSelection && m_queueIds[i] == remembered)
            selection = i;
    }
    m_queues->setUpdatesEnabled(true);
    m_queues->setCurrentIndex(selection);
    EnableForEntries(m_queues);
    m_queues->update();
}

void CMainCtlDlg::FillPackSetList()
{
    m_packSets->setUpdatesEnabled(false);
    const int selected = m_packSets->currentIndex();
    QString remembered;
    bool hadKey = false;
    if (selected > 0 && selected - 1 < int(m_packSetList.size())) {
        remembered = m_packSetList[size_t(selected - 1)].key;
        hadKey = true;
    }
    m_packSets->clear();
    m_packSets->addItem(LoadString(1360));
    m_packSetList = m_source->GetPackSets();
    int selection = 0;
    for (size_t i = 0; i < m_packSetList.size(); ++i) {
        m_packSets->addItem(m_packSetList[i].description);
        if (hadKey && m_packSetList[i].key == remembered)
            selection = int(i) + 1;
    }
    m_packSets->setUpdatesEnabled(true);
    m_packSets->setCurrentIndex(selection);
    const bool show = m_packSets->count() >= 2;
    m_packSets->setVisible(show);
    m_packSetLabel->setVisible(show);
    m_packSets->update();
    m_packSetLabel->update();
}

void CMainCtlDlg::FillTemplatesList()
{
    m_templates->setUpdatesEnabled(false);
    m_folderIndex.clear();
    m_templates->clear();
    // Each folder once, texts differing only in case as one, in ascending order.
    std::set<QString, CaseLess> folders;
    for (const QString& folder : m_source->GetTemplateFolders())
        if (!folder.isEmpty())
            folders.insert(folder);
    for (const QString& folder : folders) {
        // Every level of the folder: the root, then each prefix of its components.
        QStringList prefixes{QString()};
        QString rest = folder;
        QString prefix;
        while (!rest.isEmpty()) {
            const QString component = SplitDelimitedField(&rest, QLatin1Char('/'));
            prefix = prefix.isEmpty() && prefixes.size() == 1 ? component : prefix + QLatin1Char('/') + component;
            prefixes << prefix;
        }
        for (const QString& p : prefixes) {
            if (m_folderIndex.count(p))
                continue;
            m_folderIndex[p] = m_templates->count();
            m_templates->addItem(p);
        }
    }
    m_templates->setUpdatesEnabled(true);
    const auto root = m_folderIndex.find(QString());
    m_templates->setCurrentIndex(root == m_folderIndex.end() ? -1 : root->second);
    EnableForEntries(m_templates);
    m_templates->update();
}

void CMainCtlDlg::OnQueueChosen(int index)
{
    if (index >= 0 && index < m_queueIds.size())
        m_source->SelectPackQueue(m_queueIds[index]);
}

void CMainCtlDlg::OnPackSetChosen(int index)
{
    if (index < 0)
        return;
    m_source->SelectPackSet(index == 0 || index - 1 >= int(m_packSetList.size()) ? QString() : m_packSetList[size_t(index - 1)].key);
}

void CMainCtlDlg::OnTemplateChosen(int index)
{
    if (index >= 0)
        m_source->SetTemplateFolder(m_templates->itemText(index));
}

int CMainCtlDlg::PackSetEntry(const QString& key) const
{
    for (size_t i = 0; i < m_packSetList.size(); ++i)
        if (m_packSetList[i].key == key)
            return int(i) + 1;
    return -1;
}

void CMainCtlDlg::OnQueueSelected(const QString& queue)
{
    const int entry = m_queueIds.indexOf(queue);
    m_queues->setCurrentIndex(entry);
    const int packSet = PackSetEntry(m_source->GetPackQueuePackSet(queue));
    const int current = m_packSets->currentIndex();
    int wanted = current;
    if (packSet > 0 && packSet != current)
        wanted = packSet;
    else if (packSet < 0 && current > 0)
        wanted = 0;
    if (wanted != current) {
        m_packSets->setCurrentIndex(wanted);
        OnPackSetChosen(wanted);
    }
}

void CMainCtlDlg::OnPackSetSelected(const QString& key)
{
    const int wanted = key.isEmpty() ? 0 : PackSetEntry(key);
    if (m_packSets->currentIndex() != wanted)
        m_packSets->setCurrentIndex(wanted);
}

void CMainCtlDlg::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        FillQueueList();
        FillPackSetList();
        EnableForEntries(m_queues);
        EnableForEntries(m_templates);
        EnableForEntries(m_packSets);
    } else if (dynamic_cast<FileCloseEvent*>(event)) {
        m_queues->clear();
        m_queueIds.clear();
        m_queues->setEnabled(false);
    } else if (dynamic_cast<NewQueuesEvent*>(event)) {
        FillQueueList();
    } else if (auto* queue = dynamic_cast<QueuesSelectedEvent*>(event)) {
        OnQueueSelected(queue->GetQueueID().Text());
    } else if (auto* packSet = dynamic_cast<PackSetSelectedEvent*>(event)) {
        OnPackSetSelected(packSet->GetPackSetID().Text());
    } else if (dynamic_cast<DesignsChange*>(event)) {
        FillTemplatesList();
    } else if (auto* folder = dynamic_cast<TemplateFolderEvent*>(event)) {
        const auto it = m_folderIndex.find(folder->GetText());
        m_templates->setCurrentIndex(it == m_folderIndex.end() ? -1 : it->second);
    } else if (dynamic_cast<PacksChangeEvent*>(event)) {
        FillPackSetList();
        EnableForEntries(m_packSets);
    }
}

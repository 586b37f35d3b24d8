// CMainCtlDlg: the control bar of the queue mode, which shows and sets the job's current pack
// queue, template folder and pack set and follows the selections made elsewhere.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "platform/com/types.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;

// What the bar needs of the job's pack queues, pack sets and design library.
class CMainCtlSource {
public:
    struct PackSet {
        QString key;
        QString description;
    };
    virtual ~CMainCtlSource();
    virtual QStringList GetPackQueues() = 0;
    virtual QString GetPackQueueDescription(const QString& queue) = 0;
    virtual QString GetPackQueuePackSet(const QString& queue) = 0;
    virtual std::vector<PackSet> GetPackSets() = 0;
    // The folder texts of the design set of kind 0, then of the pack plate set, each in its own
    // order (a text may come twice).
    virtual QStringList GetTemplateFolders() = 0;
    virtual void SelectPackQueue(const QString& queue) = 0;
    virtual void SelectPackSet(const QString& key) = 0;
    virtual void SetTemplateFolder(const QString& folder) = 0;
};

// The source on the job document: the queue operations and the template folder go to the
// document; what a back end does not hold yet (no queue, pack-set or design topics) answers
// empty.
std::unique_ptr<CMainCtlSource> MakeDocumentMainCtlSource(const DocumentPtr& document);

class CMainCtlDlg : public QWidget, public EventSink {
    Q_OBJECT
public:
    // The bar's template and the id the queue frame gives it.
    enum { IDD = 161, ID_MAIN_CTL_BAR = 32901 };

    explicit CMainCtlDlg(const DocumentPtr& document, std::unique_ptr<CMainCtlSource> source = nullptr);
    ~CMainCtlDlg() override;

    // Makes the bar a child of parent, joins the program's and the document's events, fills the
    // templates list and disables the three lists.
    bool Create(QWidget* parent, UINT templateId, UINT style, UINT barId);

    void OnEvent(EventSource* source, Event* event) override;

    QComboBox* QueueList() const { return m_queues; }
    QComboBox* PackSetList() const { return m_packSets; }
    QComboBox* TemplatesList() const { return m_templates; }
    QLabel* PackSetLabel() const { return m_packSetLabel; }
    const QStringList& QueueIds() const { return m_queueIds; }

    void FillQueueList();
    void FillPackSetList();
    void FillTemplatesList();

private:
    struct CaseLess {
        bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
    };
    void OnQueueChosen(int index);
    void OnPackSetChosen(int index);
    void OnTemplateChosen(int index);
    void OnQueueSelected(const QString& queue);
    void OnPackSetSelected(const QString& key);
    int PackSetEntry(const QString& key) const;
    static void EnableForEntries(QComboBox* list);

    DocumentPtr m_document;
    std::unique_ptr<CMainCtlSource> m_source;
    QComboBox* m_queues;
    QComboBox* m_packSets;
    QComboBox* m_templates;
    QLabel* m_packSetLabel;
    QStringList m_queueIds;
    std::map<QString, int, CaseLess> m_folderIndex;
    std::vector<CMainCtlSource::PackSet> m_packSetList;
};

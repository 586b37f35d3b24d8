// CExportWizard: the page sequence that sets up one job export, with the page base of its pages.
// Pages are shown one at a time with Back, Next, Finish and Cancel; a page says where Next and
// Back go by the template id it answers (-1 stays, 0 the neighbour by index).
#pragma once

#include "document/documentptr.h"

#include <QDialog>
#include <QList>

class CExport;
class QLabel;
class QPushButton;
class QStackedWidget;

constexpr int PSWIZB_BACK = 1;
constexpr int PSWIZB_NEXT = 2;
constexpr int PSWIZB_FINISH = 4;

class CExportWizard : public QDialog {
    Q_OBJECT
public:
    class PAGE : public QWidget {
    public:
        PAGE(int templateId, const QString& title, const QString& heading);
        int TemplateId() const { return m_templateId; }
        const QString& Title() const { return m_title; }
        const QString& Heading() const { return m_heading; }
        CExportWizard* Sheet() const;
        // Once, when the page is first shown.
        virtual void OnInitDialog() {}
        // Each time the page becomes the active one.
        virtual void OnSetActive() {}
        // Each time the page is left, either way.
        virtual void OnKillActive() {}
        virtual int OnWizardNext();
        virtual int OnWizardBack();
        // False keeps the wizard open.
        virtual bool OnWizardFinish() { return true; }
        bool IsInitialised() const { return m_initialised; }
        void MarkInitialised() { m_initialised = true; }

    private:
        int m_templateId;
        QString m_title;
        QString m_heading;
        bool m_initialised = false;
    };

    CExportWizard(const DocumentPtr& document, CExport* exportRun, QWidget* parent = nullptr);
    ~CExportWizard() override;

    // Pages appear in the order added; the wizard owns them.
    void AddPage(PAGE* page);
    int GetPageCount() const { return m_pages.size(); }
    PAGE* GetPage(int index) const { return m_pages.value(index); }
    PAGE* GetActivePage() const { return m_pages.value(m_active); }
    int GetActiveIndex() const { return m_active; }
    // Whether the page at the index takes part in this run.
    virtual bool IsPageUsed(int index);
    // The template id of the first used page after the active one; -1 when none.
    int NextUsedPage();
    // The template id of the nearest used page before the active one; -1 when none.
    int PreviousUsedPage();
    void SetWizardButtons(int flags);
    int WizardButtons() const { return m_buttons; }

    const DocumentPtr& Document() const { return m_document; }
    CExport* Export() const { return m_export; }

    // The buttons, as a user presses them (disabled buttons do nothing).
    void PressBack();
    void PressNext();
    void PressFinish();
    QPushButton* BackButton() const { return m_back; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* FinishButton() const { return m_finish; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Activate(int index);
    void MoveTo(int templateId, bool forward);

    DocumentPtr m_document;
    CExport* m_export;
    QList<PAGE*> m_pages;
    int m_active = -1;
    int m_buttons = 0;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_heading = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_finish = nullptr;
    QPushButton* m_cancel = nullptr;
};

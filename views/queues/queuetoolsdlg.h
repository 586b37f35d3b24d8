// CQueueToolsDlg: the "Queue" bar at the left of the Queue mode: finds subjects and families by
// name or a details field through pick lists, customers by key or name and orders by key, hands
// what was found to the queue view, steps through its finds, and carries the two print choices
// (order item strips and order headers, each with its design).
#pragma once

#include "views/match/customerorderfindbar.h"

#include <QStringList>

class CQueueActions;
class QCheckBox;
class QComboBox;

class CQueueToolsDlg : public CCustomerOrderFindBar {
    Q_OBJECT
public:
    enum {
        IDD = 830,
        SubjectList = 102,
        FamilyList = 103,
        CustomerList = 104,
        IDC_CUSTOMER = 3409,
        IDC_ORDER = 3408,
        IDC_NEXT = 3237,
        IDC_PREVIOUS = 3238,
        IDC_STRIPS = 4029,
        IDC_STRIP_DESIGN = 4037,
        IDC_HEADERS = 4030,
        IDC_HEADER_DESIGN = 4038,
    };

    explicit CQueueToolsDlg(const DocumentPtr& document, QWidget* parent = nullptr);

    // Builds the bar; it stays empty and disabled until a job is open.
    bool Create();
    void SetQueueActions(CQueueActions* actions) { m_actions = actions; }

    QCheckBox* StripsBox() const { return m_strips; }
    QCheckBox* HeadersBox() const { return m_headers; }
    QComboBox* StripDesigns() const { return m_stripDesigns; }
    QComboBox* HeaderDesigns() const { return m_headerDesigns; }

    void ChooseObject(KindState& state) override;
    void FillOrderDesignLists();
    void ResetForClosedJob();

    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
    void OnEvent(EventSource* source, Event* event) override;
    void DisableForJob() override;

protected:
    void LayoutControls() override;
    void OnScannedSubject(const CObjectID&) override {}
    void OnCustomerChosen(const CObjectID& customer) override;
    bool OnOrderTyped(const QString& key) override;

private:
    void OpenForJob();
    void OnStripsClicked();
    void OnHeadersClicked();

    CQueueActions* m_actions = nullptr;
    QCheckBox* m_strips = nullptr;
    QCheckBox* m_headers = nullptr;
    QComboBox* m_stripDesigns = nullptr;
    QComboBox* m_headerDesigns = nullptr;
    // The design names parallel to the combo items (item data is the index).
    QStringList m_stripNames;
    QStringList m_headerNames;
};

// CQueueFilterDlg: the filter panel across the top of the filtered queue view. Each change writes
// the program-wide queue filter values and fires QueueFilterEvent; the view does the filtering.
// The printer and delivery lists fill from the events the job's queue pages fire while loading.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "model/objectid.h"

#include <QStringList>
#include <QWidget>
#include <map>

class CMenuList;
class QAbstractButton;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QRadioButton;

class CQueueFilterDlg : public QWidget, public EventSink {
    Q_OBJECT
public:
    enum {
        IDD = 831,
        IDC_PRINTER = 4147,
        IDC_DATE_ALL = 4156,
        IDC_DATE_TODAY = 4157,
        IDC_DATE_YESTERDAY = 4158,
        IDC_DATE_PREVIOUS = 4159,
        IDC_DATE_FROM = 4160,
        IDC_DAYS = 4161,
        IDC_FROM_DATE = 4162,
        IDC_TO_DATE = 4163,
        IDC_FOLDER = 4323,
        IDC_STATUS_ALL = 2425,
        IDC_STATUS_UNPRINTED = 2426,
        IDC_STATUS_PRINTED = 2430,
        IDC_TYPE_PORTRAIT = 4213,
        IDC_TYPE_TRADITIONAL = 4214,
        IDC_TYPE_COMPOSITE = 4215,
        IDC_TYPE_IMAGE = 4216,
        IDC_OUTPUT_PRINTER = 4217,
        IDC_OUTPUT_DIGITAL = 4218,
        IDC_LINE = 4154,
        IDC_DELIVERY = 4293,
    };
    enum { IDS_ALL = 1376 };

    explicit CQueueFilterDlg(const DocumentPtr& document);
    ~CQueueFilterDlg() override;

    // Makes the controls inside parent, advises the document and resets the lists.
    bool Create(QWidget* parent);

    bool IsActive() const { return m_active; }
    // When the panel becomes active with lists to refill, they are refilled.
    void SetActive(bool active);

    // Filling on an open job (only while active; otherwise marked for later) and resetting.
    void FillLists();
    void ResetLists();
    bool NeedsRefill() const { return m_refill; }

    // Control access for the view's tests.
    QWidget* Control(int id) const;
    CMenuList* PrinterList() const { return m_printer; }
    CMenuList* FolderList() const { return m_folder; }
    CMenuList* DeliveryList() const { return m_delivery; }

    // The handlers of the controls.
    void OnPrinterChosen();
    void OnFolderChosen();
    void OnDeliveryChosen();
    void OnDateMode(int mode);
    void OnDaysChanged(const QString& text);
    void OnFromDateChanged();
    void OnToDateChanged();
    // One end of the date range changed: the range is taken, the other end following when the
    // ends meet or cross.
    void OnRangeDateChanged(QDateEdit* changed, QDateEdit* other);
    void OnStatus(int status);
    void OnPageTypes();
    void OnOutputs();

    void OnEvent(EventSource* source, Event* event) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FireFilterEvent();
    void SetControls();
    void SetDates();

    DocumentPtr m_document;
    bool m_active = false;
    bool m_refill = false;
    bool m_setting = false;
    QStringList m_printers;
    QStringList m_families;
    QList<CObjectID> m_folderKeys;
    std::map<int, QWidget*> m_controls;
    CMenuList* m_printer = nullptr;
    CMenuList* m_folder = nullptr;
    CMenuList* m_delivery = nullptr;
    QLineEdit* m_days = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QFrame* m_line = nullptr;
};

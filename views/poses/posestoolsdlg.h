// CPosesToolsDlg: the "Tools" bar of the Poses mode: how poses are assigned and which subjects
// "Get next" looks for, kept in the poses model.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "platform/com/types.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CPosesToolsDlg : public QWidget, public EventSink {
    Q_OBJECT
public:
    enum {
        IDD = 723,
        IDC_SET = 3491,
        IDC_NUMBER = 3492,
        IDC_NO_PRIMARY = 3493,
        IDC_MISSING_POSES = 3494,
        IDC_RETOUCHING = 3495,
        IDC_OFF = 3496,
        IDC_FROM_SET = 3497,
        IDC_NUMBERED = 3498,
        IDC_MISMATCHED = 3499,
        IDC_AUTO_NEXT = 3500,
        IDC_EYES_CLOSED = 4335,
        IDC_GET_NEXT = 35250,
    };

    explicit CPosesToolsDlg(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CPosesToolsDlg() override;

    // False when a part of the bar cannot be made.
    virtual bool Create();
    // Where "Get next" goes (the main window's command queue).
    void SetPostCommand(std::function<void(UINT)> post) { m_postCommand = std::move(post); }
    void FillSets();
    void OnEvent(EventSource* source, Event* event) override;

    QRadioButton* AssignButton(int choice) const { return m_assign[choice]; }
    QComboBox* SetList() const { return m_sets; }
    QLineEdit* NumberEdit() const { return m_number; }
    QCheckBox* FindCheck(int id) const;
    QPushButton* GetNextButton() const { return m_getNext; }

private:
    void TakeControls();
    void EnableChoices();
    void OnAssign(int choice);

    DocumentPtr m_document;
    QRadioButton* m_assign[3] = {};
    QComboBox* m_sets = nullptr;
    QLineEdit* m_number = nullptr;
    QCheckBox* m_noPrimary = nullptr;
    QCheckBox* m_missingPoses = nullptr;
    QCheckBox* m_retouching = nullptr;
    QCheckBox* m_mismatched = nullptr;
    QCheckBox* m_eyesClosed = nullptr;
    QCheckBox* m_autoNext = nullptr;
    QPushButton* m_getNext = nullptr;
    int m_choice = 0;
    bool m_filling = false;
    std::function<void(UINT)> m_postCommand;
};

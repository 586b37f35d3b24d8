// CImagePrimatteDlg: the chroma-key panel stacked above the images grid while the chroma-key tool
// is current. Its buttons carry the chroma-key command ids and run them on the view; it shows the
// shared operation and view mode, and sends the auto-compute values, the solid spill colour and a
// trial profile to the views, tried out as they change and stored by their Apply buttons.
#pragma once

#include "core/events.h"
#include "platform/com/types.h"

#include <QWidget>
#include <map>

class CImagesView;
class QAbstractButton;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

class CImagePrimatteDlg : public QWidget, public EventSink {
    Q_OBJECT
public:
    explicit CImagePrimatteDlg(CImagesView* view);
    ~CImagePrimatteDlg() override;

    // The button of a command id (35326 auto compute, ..., 35322 the unkeyed view); null when the
    // panel has none.
    QAbstractButton* Button(UINT id) const;
    QDoubleSpinBox* AutoComputeValue(int index) const { return m_auto[index]; }
    // Red, green and blue of the solid spill colour.
    QSpinBox* SpillChannel(int index) const { return m_spill[index]; }
    QLineEdit* Profile() const { return m_profile; }
    QAbstractButton* ApplyAutoCompute() const { return m_applyAuto; }
    QAbstractButton* ApplySpillColor() const { return m_applySpill; }
    QAbstractButton* ApplyProfile() const { return m_applyProfile; }
    // The Apply buttons store keys: they are offered only while the job may be changed.
    void EnableApply(bool writable);
    // The solid spill colour of the three channels (0x00BBGGRR).
    LONG SpillColor() const;

    void OnEvent(EventSource* source, Event* event) override;

private:
    void ShowState();
    void SendAutoCompute(bool apply);
    void SendSpillColor(bool apply);
    void SendProfile(bool apply);

    CImagesView* m_view;
    std::map<UINT, QAbstractButton*> m_buttons;
    QDoubleSpinBox* m_auto[2] = {nullptr, nullptr};
    QSpinBox* m_spill[3] = {nullptr, nullptr, nullptr};
    QLineEdit* m_profile = nullptr;
    QAbstractButton* m_applyAuto = nullptr;
    QAbstractButton* m_applySpill = nullptr;
    QAbstractButton* m_applyProfile = nullptr;
};

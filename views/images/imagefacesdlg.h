// CImageFacesDlg: the "Faces" panel stacked above the images grid in the faces tool, and in the
// crop and scale tool while face detection is used. It edits the options that steer face
// detection and cropping (written back on every change) and its buttons send the images view's
// face commands: Detect, Detect && Crop, Compare and the face lines.
#pragma once

#include "core/events.h"
#include "platform/com/types.h"
#include "views/controls/sliderbutton.h"
#include "views/controls/sliderpopup.h"

#include <QWidget>
#include <map>

class CImagesView;
class QAbstractButton;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QToolButton;

class CImageFacesDlg : public QWidget, public EventSink {
    Q_OBJECT
public:
    enum {
        IDD = 826,
        IDC_ALIGN_X = 4111,
        IDC_ALIGN_DX = 4112,
        IDC_ALIGN_DX_SPIN = 4113,
        IDC_ALIGN_Y = 4114,
        IDC_ALIGN_DY = 4115,
        IDC_ALIGN_DY_SPIN = 4116,
        IDC_SIZE = 4117,
        IDC_SIZE_CY = 4118,
        IDC_SIZE_CY_SPIN = 4119,
        IDC_DETECT = 4120,
        IDC_DETECT_CROP = 4121,
        IDC_SHOW_LINES = 4122,
        IDC_COMPARE = 4331,
        IDC_AT_FACE = 4336,
        IDC_AT_HEAD = 4337,
        IDC_AT_FOREHEAD = 4338,
    };
    // The percentage fields.
    enum Field { FieldDX, FieldDY, FieldCY, FieldCount };

    // A percentage slider field: the value followed by a percent sign.
    class wcSliderButton_Percent : public wcUnitSliderButton {
    public:
        explicit wcSliderButton_Percent(QWidget* parent = nullptr) : wcUnitSliderButton(QStringLiteral("%"), parent) {}
    };
    // The up-down button of a percentage field: steps its buddy by one within its range.
    class UpDown : public QWidget {
    public:
        explicit UpDown(QWidget* parent);
        void SetBuddy(wcSliderButton* buddy, int minimum, int maximum);
        void Step(int step);
        QToolButton* Button(bool up) const { return up ? m_up : m_down; }

    private:
        wcSliderButton* m_buddy = nullptr;
        int m_minimum = 0, m_maximum = 100;
        QToolButton* m_up = nullptr;
        QToolButton* m_down = nullptr;
    };

    explicit CImageFacesDlg(CImagesView* view);
    ~CImageFacesDlg() override;

    // Advises the document's and the program's event sources, fills the controls from the
    // options, prepares the up-down buttons and sets the enabled states.
    bool Create();

    QAbstractButton* ShowLines() const { return m_showLines; }
    QCheckBox* Details() const { return m_details; }
    QCheckBox* AlignX() const { return m_alignX; }
    QCheckBox* AlignY() const { return m_alignY; }
    QCheckBox* SizeOn() const { return m_sizeOn; }
    QRadioButton* Reference(int at) const { return m_at[at]; }
    wcSliderButton* Percent(Field field) const { return m_percent[field]; }
    UpDown* Spin(Field field) const { return m_spins[field]; }
    QPushButton* DetectButton() const { return m_detect; }
    QPushButton* DetectCropButton() const { return m_detectCrop; }
    QPushButton* CompareButton() const { return m_compare; }
    bool IsJobOpen() const { return m_jobOpen; }
    bool IsImageSelected() const { return m_imageSelected; }

    // The controls from the options.
    void SetControls();
    // Every value of the controls into its option.
    void SaveOptions();
    void UpdateEnabled();
    void OnEvent(EventSource* source, Event* event) override;

private:
    void OnChange();
    void OnReference(int at);
    void OnDetect();

    CImagesView* m_view;
    UpDown* m_spins[FieldCount] = {};
    wcSliderButton_Percent* m_percent[FieldCount] = {};
    bool m_jobOpen = false;
    bool m_imageSelected = false;
    // The vertical percent per reference point, as the options hold it.
    std::map<int, int> m_alignDY;
    QCheckBox* m_alignX = nullptr;
    QCheckBox* m_alignY = nullptr;
    QRadioButton* m_at[3] = {};
    QCheckBox* m_sizeOn = nullptr;
    QAbstractButton* m_showLines = nullptr;
    QCheckBox* m_details = nullptr;
    QPushButton* m_detect = nullptr;
    QPushButton* m_detectCrop = nullptr;
    QPushButton* m_compare = nullptr;
    // Set while the controls are filled, so that their change signals save nothing.
    bool m_filling = false;
};

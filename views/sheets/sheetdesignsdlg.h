// CSheetDesignsDlg: the item design printed for every subject of a sheet and its arrangement: a
// sheet-layout design or a plain grid (across, down, orientation, page size, margins, gaps), the
// flow, the copies per subject and the duplex cut, with previews of the layout and the item.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "model/sheetdesign.h"
#include "model/sheetsettings.h"
#include "platform/com/unknown.h"
#include "views/controls/buttonlistctl.h"
#include "views/controls/ownerctl.h"
#include "zorimage/imageinterfaces.h"

#include <QDialog>
#include <map>

class CMenuList;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CSheetDesignsDlg : public QDialog, public CButtonListCtlOwner {
    Q_OBJECT
public:
    enum {
        IDD = 683,
        IDC_UNITS = 3314,
        IDC_ACROSS = 3315,
        IDC_DOWN = 3316,
        IDC_LANDSCAPE = 3317,
        IDC_GAP_HORIZONTAL = 3318,
        IDC_GAP_VERTICAL = 3319,
        IDC_MARGIN_LEFT = 3320,
        IDC_MARGIN_TOP = 3321,
        IDC_WIDTH = 3322,
        IDC_HEIGHT = 3323,
        IDC_PLAIN = 3336,
        IDC_LAYOUT_BACKGROUND = 3337,
        IDC_LAYOUTS = 3338,
        IDC_LAYOUT_PREVIEW = 3339,
        IDC_PLATES = 3357,
        IDC_PLATE_PREVIEW = 3358,
        IDC_AUTO_SIZE = 3359,
        IDC_SET_SIZE = 3360,
        IDC_COPIES = 3363,
        IDC_FLOW_ACROSS = 3364,
        IDC_FLOW_DOWN = 3365,
        IDC_ADJACENT = 3366,
        IDC_SEPARATE = 3367,
        IDC_CUT_LEFT_RIGHT = 3374,
        IDC_CUT_TOP_BOTTOM = 3375,
        IDC_PORTRAIT = 3376,
        IDC_STACKED = 3901,
        IDC_SAVE_DEFAULT = 3264,
        IDC_BACK = 100,
    };

    // One design shown fitted into the control, on white with a grey frame.
    class CPreviewCtl : public COwnerCtl {
    public:
        CPreviewCtl(const DocumentPtr& document, bool plates, QWidget* parent);
        // Releases the previous image; an unknown name leaves the preview empty.
        void SetDesign(const QString& name);
        bool HasImage() const { return bool(m_image); }
        void OnPaint(QPainter& dc, const QRect& client, const QRect& update) override;

    private:
        DocumentPtr m_document;
        bool m_plates;
        ComPtr<zorImage::IImage> m_image;
    };

    CSheetDesignsDlg(const DocumentPtr& document, const CSheetDesign& design, bool wizard, QWidget* parent = nullptr);
    ~CSheetDesignsDlg() override;

    // IDOK, IDC_BACK (wizard only) or IDCANCEL.
    int DoModal();
    const CSheetDesign& Design() const { return m_design; }

    void SelectionChanged(CButtonListCtl* list, const QString& key) override;
    void Clicked(CButtonListCtl*) override {}
    void DoubleClicked(CButtonListCtl* list) override;

    void OnOK();
    void OnBack();
    void OnSaveDefault();
    void OnUnitsChanged();
    void OnCutClicked(QCheckBox* clicked);
    void UpdateEnabling();
    void UpdateOk();

    // The arrangement the controls hold, and the controls showing one.
    CSheetArrangement ReadControls() const;
    void ShowArrangement(const CSheetArrangement& arrangement);

    CButtonListCtl* Layouts() const { return m_layouts; }
    CButtonListCtl* Plates() const { return m_plates; }
    // The reasons shown beneath a list that has no design to offer; hidden otherwise.
    QLabel* LayoutsNote() const { return m_layoutsNote; }
    QLabel* PlatesNote() const { return m_platesNote; }
    CPreviewCtl* LayoutPreview() const { return m_layoutPreview; }
    CPreviewCtl* PlatePreview() const { return m_platePreview; }
    CMenuList* Units() const { return m_units; }
    QRadioButton* LayoutBackgroundButton() const { return m_layoutBackground; }
    QRadioButton* PlainButton() const { return m_plain; }
    QRadioButton* AutoSizeButton() const { return m_autoSize; }
    QRadioButton* SetSizeButton() const { return m_setSize; }
    QLineEdit* Edit(int id) const;
    QRadioButton* PortraitButton() const { return m_portrait; }
    QRadioButton* LandscapeButton() const { return m_landscape; }
    QRadioButton* FlowAcrossButton() const { return m_flowAcross; }
    QRadioButton* FlowDownButton() const { return m_flowDown; }
    QRadioButton* AdjacentButton() const { return m_adjacent; }
    QRadioButton* SeparateButton() const { return m_separate; }
    QCheckBox* CutLeftRightBox() const { return m_cutLeftRight; }
    QCheckBox* CutTopBottomBox() const { return m_cutTopBottom; }
    QCheckBox* StackedBox() const { return m_stacked; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* BackButton() const { return m_back; }
    QPushButton* SaveDefaultButton() const { return m_saveDefault; }

private:
    void EndWith(int code);

    DocumentPtr m_document;
    CSheetDesign m_design;
    bool m_wizard;
    std::map<CObjectID, CSheetArrangement> m_arrangements;
    int m_result = 0;
    int m_units_ = 3;
    // Set while the dialog changes the lists itself.
    bool m_quiet = false;
    CButtonListCtl* m_layouts;
    CButtonListCtl* m_plates;
    QLabel* m_layoutsNote;
    QLabel* m_platesNote;
    CPreviewCtl* m_layoutPreview;
    CPreviewCtl* m_platePreview;
    CMenuList* m_units;
    QRadioButton* m_layoutBackground;
    QRadioButton* m_plain;
    QRadioButton* m_autoSize;
    QRadioButton* m_setSize;
    std::map<int, QLineEdit*> m_edits;
    std::map<int, QLabel*> m_labels;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QRadioButton* m_flowAcross;
    QRadioButton* m_flowDown;
    QRadioButton* m_adjacent;
    QRadioButton* m_separate;
    QCheckBox* m_cutLeftRight;
    QCheckBox* m_cutTopBottom;
    QCheckBox* m_stacked;
    QPushButton* m_ok;
    QPushButton* m_back;
    QPushButton* m_saveDefault;
};

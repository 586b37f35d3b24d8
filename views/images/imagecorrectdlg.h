// CImageCorrectDlg: the image correction bar beside the images view. It edits the crop and scale
// (in the image view set chosen in its View list), the rotation and the six colour-correction
// values of the images selected in the view, writing every change at once. One image shows and
// takes its own values; several start from neutral values that are added to (the scale
// multiplied with) each image's values as they were when the selection was taken. The bar also
// copies its values to other images, keeps them for images added later and manages the job's
// image view sets.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "model/cropscale.h"
#include "model/imagesrecord.h"
#include "model/objectid.h"

#include <QWidget>
#include <functional>
#include <map>

class CUpDownCtl;
class QLabel;
class QAction;
class QComboBox;
class QMenu;
class QToolButton;
class wcSliderButton;

class CImageCorrectDlg : public QWidget, public EventSink {
    Q_OBJECT
public:
    enum { IDD = 162 };
    // The values in the bar's order.
    enum Value { W, X, Y, Q, I, C, U, R, G, B, ValueCount };
    // The groups a change, a reset or an apply is about.
    enum Group { Crop, Rotation, Colour };
    // The controls of the buttons.
    enum : int {
        IDC_IMAGE_VIEWS = 1635, IDC_RESET_CROP = 1602, IDC_APPLY_CROP = 1628, IDC_RESET_ROTATION = 1632,
        IDC_APPLY_ROTATION = 1633, IDC_RESET_COLOUR = 1601, IDC_APPLY_COLOUR = 1629, IDC_VIEW_LIST = 1634
    };
    // One image's values as they were when a multiple selection was taken.
    struct ORIGINAL {
        CropScale crop;
        ColorCorrection colour;
        int rotation = 0;
    };
    // Asks for a text (title, label, start value); false when cancelled. Tests answer it.
    using TextInput = std::function<bool(QWidget* parent, const QString& title, const QString& label, QString& text)>;

    explicit CImageCorrectDlg(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CImageCorrectDlg() override;

    // Range of a value.
    static int Minimum(Value value);
    static int Maximum(Value value);
    // The command of the images menu that puts the focus into a value's edit; -1 for none.
    static Value ValueOfCommand(unsigned id, bool* found);
    static TextInput& Input();

    wcSliderButton* Edit(Value value) const { return m_edits[value]; }
    CUpDownCtl* Spin(Value value) const { return m_spins[value]; }
    // The label beside a value's edit, showing the value's picture.
    QLabel* Sign(Value value) const { return m_signs[value]; }
    QToolButton* Button(int id) const;
    QMenu* Menu(int buttonId) const;
    QComboBox* ViewList() const { return m_viewList; }
    int GetValue(Value value) const { return m_values[value]; }
    int GetMode() const { return m_mode; }
    const CObjectID& GetViewSetId() const { return m_viewSetId; }
    bool IsEditEnabled() const { return m_editEnabled; }
    // How often the bar read the selected images' values from the document.
    int RefillCount() const { return m_refills; }

    // Types a value into its edit, as the user does (the edit's change writes it).
    void TypeValue(Value value, int number);
    // The images menu's value commands: the focus into the value's edit.
    bool OnCommand(unsigned id);
    bool OnUpdateCommand(unsigned id, QAction* action);
    void OnReset(Group group);
    // kind: 0 all, 1 rest, 3 next; 4 new images.
    void OnApply(Group group, int kind);
    void OnAddViewSet();
    void OnRemoveViewSet();
    void OnRenameViewSet();

    void OnEvent(EventSource* source, Event* event) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowValues();
    void ReadControls();
    void EnableEdit(bool enable);
    void EnterNoImage();
    void TakeSelection();
    void ReadOne();
    // One group read again after the document changed it; the others stay as shown.
    void ReadGroup(Group group);
    void ReadGroupValues(Group group);
    void WriteGroup(Group group);
    void WriteAbsolute(const CObjectID& image, Group group);
    void WriteCombined(const CObjectID& image, const ORIGINAL& record, Group group);
    CropScale BarCrop() const;
    ColorCorrection BarColour() const;
    bool CropValid() const;
    bool ColourValid() const;
    void FillViewList(const CObjectID& select);
    // The text input box (or the tests' answer); false when cancelled.
    bool AskText(const QString& title, const QString& label, QString& text);
    void OnViewListChange();
    void OnColourStep(int channel, int step);
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers);
    bool Writable() const;

    DocumentPtr m_document;
    int m_values[ValueCount] = {100, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int m_mode = 0;
    CObjectID m_imageId;
    CObjectIDList m_selection;
    CObjectID m_viewSetId;
    QString m_viewSetName;
    bool m_updating = false;
    bool m_showing = false;
    bool m_documentOpen = false;
    bool m_editEnabled = false;
    int m_refills = 0;
    std::map<CObjectID, ORIGINAL> m_records;
    wcSliderButton* m_edits[ValueCount] = {};
    QLabel* m_signs[ValueCount] = {};
    CUpDownCtl* m_spins[ValueCount] = {};
    std::map<int, QToolButton*> m_buttons;
    std::map<int, QMenu*> m_menus;
    QComboBox* m_viewList = nullptr;
};

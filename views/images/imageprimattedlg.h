// CImagePrimatteDlg: the chroma-key panel stacked above the images grid while the chroma-key tool
// is current. Its buttons carry the chroma-key command ids and run them on the view; it shows the
// shared operation and view mode, and sends the auto-compute values, the solid spill colour and a
// trial profile to the views, tried out as they change and stored by their Apply buttons.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "model/objectid.h"
#include "platform/com/types.h"
#include "platform/gdi/gditypes.h"

#include <QWidget>
#include <map>

class CImagesView;
class QAbstractButton;
class QDoubleSpinBox;
class QLabel;
class wcSliderButton;
class QLineEdit;
class QMenu;
class QSlider;
class QSpinBox;

class CImagePrimatteDlg : public QWidget, public EventSink {
    Q_OBJECT
public:
    class FineTune;
    class SpillSuppressColor;

    explicit CImagePrimatteDlg(CImagesView* view);
    ~CImagePrimatteDlg() override;

    // The button of a command id (35326 auto compute, ..., 35322 the unkeyed view); null when the
    // panel has none.
    QAbstractButton* Button(UINT id) const;
    // The foreground (0) and background (1) factor in percent, -50 to 50.
    wcSliderButton* AutoComputeValue(int index) const { return m_auto[index]; }
    // Both factors back to 0, shown.
    void ResetAutoCompute();
    SpillSuppressColor* SpillPage() const { return m_spillPage; }
    // The hue the hue slider stands for, 0 to 359.
    int SpillHue() const;
    // Shows a colour on the sliders (as hue, saturation and value), sending nothing.
    void SetSpillColour(COLORREF colour);
    FineTune* FineTunePage() const { return m_fineTune; }
    // The auto compute (1), fine tune (2) and spill colour (3) pages; the page shown, 0 none.
    QWidget* Page(int page) const { return m_pages[page - 1]; }
    int GetPage() const { return m_page; }
    // The line before the pages, shown while a page is.
    QWidget* PageSeparator() const { return m_pageLine; }
    QAbstractButton* ApplyAutoCompute() const { return m_applyAuto; }
    QAbstractButton* ApplySpillColor() const { return m_applySpill; }
    // The Apply buttons store keys: they are offered only while the job may be changed.
    void EnableApply(bool writable);
    // The solid spill colour of the three channels (0x00BBGGRR).
    LONG SpillColor() const;

    void OnEvent(EventSource* source, Event* event) override;

    // Says whether the selected picture's key is applied (stored, so that print, item sheets and
    // exports key it) or only previewed; the view's modes show a preview that nothing stores
    // until Apply.
    QLabel* KeyState() const { return m_keyState; }
    void UpdateKeyState();

    // The strip's own chroma-key work over the selection: 0 no image, 1 one, 2 several.
    int GetMode() const { return m_mode; }
    // The spill replacement of the selected images' profiles: -1 unknown or mixed, 0 complement,
    // 1 solid colour, 2 defocus.
    int GetSpillMode() const { return m_spillMode; }
    // The spill replacement menu (checked by the spill mode) and the chroma-key menu.
    QMenu* SpillMenu() const { return m_spillMenu; }
    QMenu* ApplyMenu() const { return m_applyMenu; }
    QAbstractButton* ResetButton() const { return m_reset; }
    // "Spill Replace" (35335): operation 16, and the spill replacement menu by its arrow.
    QAbstractButton* SpillReplaceButton() const { return m_spillButton; }
    void TakeSelection();
    void ComputeSpillMode();
    void OnReset();
    // kind: 0 all, 1 rest, 3 next; 4 new images.
    void OnApply(int kind);

private:
    void SetSpillChecks();
    void ShowState();
    void SendAutoCompute(bool apply);
    void SendSpillColor(bool apply);
    // The fine-tune page works on the one image's profile key while it is on.
    void LoadFineTune();
    void ClearFineTune();

    CImagesView* m_view;
    DocumentPtr m_document;
    int m_mode = 0;
    CObjectID m_imageId;
    CObjectIDList m_selection;
    bool m_updating = false;
    int m_spillMode = -1;
    QMenu* m_spillMenu = nullptr;
    QMenu* m_applyMenu = nullptr;
    QAbstractButton* m_reset = nullptr;
    std::map<UINT, QAbstractButton*> m_buttons;
    wcSliderButton* m_auto[2] = {nullptr, nullptr};
    SpillSuppressColor* m_spillPage = nullptr;
    FineTune* m_fineTune = nullptr;
    QWidget* m_pages[3] = {nullptr, nullptr, nullptr};
    QWidget* m_pageLine = nullptr;
    QAbstractButton* m_spillButton = nullptr;
    int m_page = 0;
    QAbstractButton* m_applyAuto = nullptr;
    QAbstractButton* m_applySpill = nullptr;
    QLabel* m_keyState = nullptr;
};

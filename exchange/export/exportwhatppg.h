// CExportWhatPpg: the export wizard's first page: the export type from the registry and the
// image options.
#pragma once

#include "exchange/export/exportwizard.h"
#include "platform/gdi/gditypes.h"

// Shows the export types and image options and holds the user's choices until Next is pressed. The
// wizard drives it through the three overridden handlers, while the private methods pass a change
// on from the category to the type list, the options and the buttons. The accessors hand out the
// live controls.
class CMenuList;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

class CExportWhatPpg : public CExportWizard::PAGE {
public:
    CExportWhatPpg();
    void OnInitDialog() override;
    void OnSetActive() override;
    int OnWizardNext() override;

    QComboBox* CategoryBox() const { return m_category; }
    QListWidget* TypeList() const { return m_type; }
    CMenuList* ImagesList() const { return m_images; }
    CMenuList* ViewList() const { return m_view; }
    QCheckBox* GreyscaleBox() const { return m_greyscaleBox; }
    QCheckBox* LargerBox() const { return m_largerBox; }
    QCheckBox* TransparencyBox() const { return m_transparencyBox; }
    QPushButton* ColourButton() const { return m_colourButton; }
    QCheckBox* InternalBox() const { return m_internalBox; }
    QCheckBox* DosBox() const { return m_dosBox; }
    QCheckBox* Utf8Box() const { return m_utf8Box; }
    // Changes the page's colour and its button together; use this rather than setting m_colour.
    void SetTransparencyColour(COLORREF colour);

private:
    void FillTypes();
    void UpdateControls();
    void SetButtons();
    void StoreControls();
    // Null while no type is selected.
    class CExportType* SelectedType() const;

    // The controls are children of the page, so Qt deletes them with it.
    QComboBox* m_category = nullptr;
    QListWidget* m_type = nullptr;
    CMenuList* m_images = nullptr;
    CMenuList* m_view = nullptr;
    QCheckBox* m_greyscaleBox = nullptr;
    QCheckBox* m_largerBox = nullptr;
    QCheckBox* m_transparencyBox = nullptr;
    QPushButton* m_colourButton = nullptr;
    QCheckBox* m_internalBox = nullptr;
    QCheckBox* m_dosBox = nullptr;
    QCheckBox* m_utf8Box = nullptr;

    // Working copies of the options. m_greyscale may differ from its box, which can show a state
    // the type forces.
    int m_greyscale = 0, m_larger = 0, m_dos = 0, m_whatImages = 0, m_transparency = 0, m_internal = 0, m_utf8 = 0;
    COLORREF m_colour = 0;
};

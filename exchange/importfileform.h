// ImportFileForm: the widgets and layouts of the import mapping window, each with its object name.
#pragma once

// Pointer members need no more than these declarations; a source file that calls a widget's
// methods has to include that widget's header itself.
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QTableView;
class QWidget;
class IconButton;

// A plain holder of raw pointers: it is no QObject and has no destructor, so it deletes nothing,
// and a copy would point at the same widgets. The pointers start null, so setupUi comes before
// code that reads them.
class ImportFileForm {
public:
    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);

    QLabel* previewLabel = nullptr;
    QTableView* previewView = nullptr;
    // Whether the file's first row is read as the column titles: the file's guess, the user's say.
    QCheckBox* headerRowBox = nullptr;
    QGroupBox* columnGroupBox = nullptr;
    QRadioButton* subjectDataButton = nullptr;
    QRadioButton* familyDataButton = nullptr;
    QRadioButton* folderDataButton = nullptr;
    QRadioButton* jobDataButton = nullptr;
    QRadioButton* imageDataButton = nullptr;
    QRadioButton* ordersButton = nullptr;
    QRadioButton* ignoreButton = nullptr;
    IconButton* previousButton = nullptr;
    IconButton* nextButton = nullptr;
    // The pages are declared in the order of the role buttons above, with ignore last.
    // ImportFileModel::As counts differently: ignore is 0 there and subject 1, so a position in
    // this list is not a role value.
    QStackedWidget* asStack = nullptr;
    QWidget* subjectDataPage = nullptr;
    QWidget* familyDataPage = nullptr;
    QWidget* folderDataPage = nullptr;
    QWidget* jobDataPage = nullptr;
    QWidget* imageDataPage = nullptr;
    QWidget* orderPage = nullptr;
    QWidget* ignorePage = nullptr;

    // Subject targets: an existing field, a new field with name and type, or the label. Unlike
    // family, folder and image, there is no button for the name.
    QCheckBox* subjectUniqueButton = nullptr;
    QRadioButton* subjectToFieldButton = nullptr;
    QComboBox* subjectFieldList = nullptr;
    QRadioButton* subjectAddFieldButton = nullptr;
    QLineEdit* subjectAddFieldNameEdit = nullptr;
    QComboBox* subjectAddFieldTypeList = nullptr;
    QRadioButton* subjectLabelButton = nullptr;

    QCheckBox* familyUniqueButton = nullptr;
    QRadioButton* familyToNameButton = nullptr;
    QRadioButton* familyToFieldButton = nullptr;
    QComboBox* familyFieldList = nullptr;
    QRadioButton* familyAddFieldButton = nullptr;
    QLineEdit* familyAddFieldNameEdit = nullptr;
    QComboBox* familyAddFieldTypeList = nullptr;

    QCheckBox* folderUniqueButton = nullptr;
    QRadioButton* folderToNameButton = nullptr;
    QRadioButton* folderToFieldButton = nullptr;
    QComboBox* folderFieldList = nullptr;
    QRadioButton* folderAddFieldButton = nullptr;
    QLineEdit* folderAddFieldNameEdit = nullptr;
    QComboBox* folderAddFieldTypeList = nullptr;
    // These two have their counterparts in MapTag (5) and MapExtra (6), which carry those meanings
    // under the folder role alone.
    QRadioButton* folderTagButton = nullptr;
    QRadioButton* folderExtraButton = nullptr;

    QRadioButton* jobToFieldButton = nullptr;
    QComboBox* jobFieldList = nullptr;
    QRadioButton* jobAddFieldButton = nullptr;
    QLineEdit* jobAddFieldNameEdit = nullptr;
    QComboBox* jobAddFieldTypeList = nullptr;
    QRadioButton* jobTagButton = nullptr;

    QRadioButton* imageToNameButton = nullptr;
    QRadioButton* imageToFieldButton = nullptr;
    QComboBox* imageFieldList = nullptr;
    QRadioButton* imageAddFieldButton = nullptr;
    QLineEdit* imageAddFieldNameEdit = nullptr;
    QComboBox* imageAddFieldTypeList = nullptr;
    // The four special image targets run in the order of MapFilename (5) to MapPrimary (8).
    QRadioButton* imageIsFilenameButton = nullptr;
    QRadioButton* imageIsBackgroundButton = nullptr;
    QRadioButton* imageIsPoseButton = nullptr;
    QRadioButton* imageIsPrimaryButton = nullptr;

    QRadioButton* paperOrderButton = nullptr;
    QLabel* queueFormatLabel = nullptr;
    QRadioButton* orderLayoutButton = nullptr;
    QRadioButton* orderItemButton = nullptr;
    QRadioButton* orderPoseButton = nullptr;
    QRadioButton* orderCopiesButton = nullptr;

    QGroupBox* rowTypeGroupBox = nullptr;
    // One line of widgets per row rule, parallel to ImportFileModel::RowRule: check stands beside
    // enabled, columns beside column, text beside text, and the four radio buttons beside the four
    // Condition values.
    struct RowLine {
        QCheckBox* check = nullptr;
        QComboBox* columns = nullptr;
        QRadioButton* isBlank = nullptr;
        QRadioButton* isNotBlank = nullptr;
        QRadioButton* contains = nullptr;
        QLineEdit* text = nullptr;
        QRadioButton* always = nullptr;
        // Radio buttons under one parent exclude each other by default; a group per line lets the
        // three lines hold separate choices.
        QButtonGroup* group = nullptr;
    };
    RowLine familyRow, folderRow, jobRow;

    QGroupBox* datesGroupBox = nullptr;
    // The buttons go YMD, MDY, DMY, but DateOrder numbers DMY 2 and MDY 3, so match them by name,
    // not by position. DateOrderNone has no button.
    QRadioButton* datesYMDButton = nullptr;
    QRadioButton* datesMDYButton = nullptr;
    QRadioButton* datesDMYButton = nullptr;
    QButtonGroup* datesGroup = nullptr;

    // ImportFileModel has no setting that corresponds to this choice.
    QGroupBox* existingGroupBox = nullptr;
    QRadioButton* existingKeepButton = nullptr;
    QRadioButton* existingReplaceButton = nullptr;
    QRadioButton* existingReplaceBlankButton = nullptr;
    QRadioButton* existingUpdateButton = nullptr;

    QDialogButtonBox* buttonBox = nullptr;
};

// What the drivers' "Setup" dialogs share: the dialog over the host's window, controls named by
// their ids (objectName "id201"), the folder fields with their "..." buttons, the resolution
// combo box and the editing of a paper size table.
#pragma once

#include "drivers/skeleton/papersize.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

class PaperSizeEditor;

class CSettingsDlg : public QDialog {
public:
    // parent: the host's window id (0: none).
    CSettingsDlg(unsigned long parent, const QString& caption = QStringLiteral("Setup"));

    // The widget of a control id; null when missing.
    template <typename W> W* Control(int id) const { return findChild<W*>(QStringLiteral("id%1").arg(id)); }
    // Names a widget by its id.
    static void SetId(QWidget* widget, int id);

    // A labelled folder field with its "..." button on the next row of grid.
    QLineEdit* AddFolderField(QGridLayout* grid, const QString& label, int editId, int buttonId);
    // The order (batch) and pictures folder fields (ids 201 to 204) on the next rows of grid, filled
    // with batch and images; the fields go to batchField and imagesField.
    void AddJobFolders(QGridLayout* grid, const QString& batchLabel, const QString& imagesLabel, const QString& batch,
                       const QString& images, QLineEdit*& batchField, QLineEdit*& imagesField);
    // The JPEG and TIFF choices of the picture format (1 TIFF, anything else JPEG) with their ids,
    // in the grid's row from column on.
    void AddJpegOrTiff(QGridLayout* grid, int row, int column, int jpegId, int tiffId, int format, QRadioButton*& jpeg,
                       QRadioButton*& tiff);
    // A resolution box with its list; free entry is read as a signed decimal (not a number: 0).
    QComboBox* AddDpiField(QGridLayout* grid, const QString& label, int id, const QStringList& values);
    static int ReadDpi(const QComboBox* box);
    // The "Bitmap format" group: three choices in a row with their ids, the one of format checked
    // (the first when format is out of range). ReadFormat gives the checked one's number.
    QGroupBox* AddFormatChoices(QRadioButton* (&buttons)[3], const char* const (&labels)[3], const int (&ids)[3],
                                int format);
    static int ReadFormat(QRadioButton* const (&buttons)[3]);
    // The "&DPI:" box at the end of the format group's row, shown but not edited (the lab's
    // resolution is fixed); ReadFixedDpi keeps dpi unless the box holds a resolution in range.
    QLineEdit* AddFixedDpi(QGroupBox* format, int dpi, int id);
    static void ReadFixedDpi(const QLineEdit* box, std::int32_t& dpi);
    // A field with its id and text.
    QLineEdit* Edit(int id, const QString& text);
    // Refuses a field's entry: a beep and the focus on the field; false, for ReadControls.
    static bool Refuse(QWidget* field);
    // A choice with its id, checked or not.
    QRadioButton* Radio(const QString& label, int id, bool checked);
    // A titled group of widgets in one row.
    static QGroupBox* Group(const QString& title, std::initializer_list<QWidget*> widgets);
    // A group at the end of outer with the "&Sizes" list of table, its Add, Edit, Remove and move
    // buttons.
    std::unique_ptr<PaperSizeEditor> AddSizesGroup(QVBoxLayout* outer, const PaperSizeTable& table);
    // The OK and Cancel buttons under the content.
    void AddButtons(QWidget* content);

    // Asks the user to fix a resolution out of range; true when it is in range.
    bool CheckDpi(int dpi);
    // The dialog ran modally: OK or Cancel.
    bool Run();

protected:
    // Called by OK before the dialog closes; false keeps it open.
    virtual bool ReadControls() { return true; }
    void accept() override;
};

// Opens the folder browser on a field: the chosen folder replaces the text, cancel leaves it.
void PickFolder(QWidget* owner, QLineEdit* field);

// The "&Sizes" or "&Layouts" part of a driver's dialog: the list of entries with Add, Edit,
// Remove and the two move buttons, and the Size dialog behind Add and Edit.
class PaperSizeEditor {
public:
    PaperSizeEditor(CSettingsDlg* dialog, QGridLayout* grid, const QString& label, const QString& sizeCaption,
                    const PaperSizeTable& table);
    PaperSizeTable Table() const;
    QListWidget* List() const { return m_list; }
    void Add();
    void Edit();
    void Remove();
    void Move(int step);

    // The Size dialog on an entry; true after OK. codeLabel: "&Code:" or "&Name:".
    static bool EditSize(QWidget* parent, const QString& caption, const QString& codeLabel, PaperSize* size);

private:
    void Enable();
    void Put(int row, const PaperSize& size);

    CSettingsDlg* m_dialog;
    QString m_caption;
    QString m_codeLabel;
    QListWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_remove;
    QPushButton* m_up;
    QPushButton* m_down;
};

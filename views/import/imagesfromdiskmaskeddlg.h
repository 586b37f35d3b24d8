// CImagesFromDiskMaskedDlg: the folder, file-name template and number range of the files to list;
// CFilesArray: the names found, with the number the template gives each.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;

class CImagesFromDiskMaskedDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 625 };
    enum Control {
        IDC_EXAMPLE = 1701,
        IDC_PREFIX = 1704,
        IDC_WIDTH = 1705,
        IDC_POSTFIX = 1706,
        IDC_EXTENSION = 1707,
        IDC_FOLDER = 1804,
        IDC_BROWSE = 1805,
        IDC_FROM = 1806,
        IDC_TO = 1807,
    };

    explicit CImagesFromDiskMaskedDlg(QWidget* parent);

    QLineEdit* Edit(int id) const;
    QString Example() const;
    // The example file name of a template.
    static QString FormatExample(const QString& prefix, int width, const QString& postfix, const QString& extension);
    void OnFormatChange();
    void OnBrowse();
    void accept() override;

private:
    void ReadControls();
    void WriteControls();

    QString m_folder, m_prefix, m_postfix, m_extension;
    int m_width = 1, m_from = 0, m_to = 0;
    QLabel* m_example = nullptr;
};

class CFilesArray : public QStringList {
public:
    CFilesArray(int position, int lower, int upper) : m_position(position), m_lower(lower), m_upper(upper) {}
    // The number of the name at index (0 without a number position); std::invalid_argument
    // outside the array.
    int GetNumber(int index) const;
    static int NumberOf(const QString& name, int position);
    // Whether a name's number is within the limits that are set.
    bool InRange(const QString& name) const;
    // A Shell sort: numeric order by number, then by name without case; alphabetic by name only.
    void Sort(int order);

private:
    int m_position;
    int m_lower;
    int m_upper;
};

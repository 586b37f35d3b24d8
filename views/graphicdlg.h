// CGraphicDlg: the editor of one graphic of a details field: a picture file chosen, shown and
// loaded, or the graphic cleared.
#pragma once

#include "model/graphicscache.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class CGraphicDlg : public QDialog {
    Q_OBJECT
public:
    // Loads a picture file into a graphic; an empty graphic when the file cannot be read.
    using Loader = std::function<Graphic(const QString& path)>;

    CGraphicDlg(const Graphic& graphic, const QString& path, Loader loader, QWidget* parent = nullptr);

    // After OK: whether the graphic was cleared, the graphic and the file it came from (for a
    // browsed file the path the graphics options keep: whole, its name only, or none).
    bool IsEmpty() const { return m_graphic.GetKind() == Graphic::None; }
    const Graphic& GetGraphic() const { return m_graphic; }
    const QString& GetFilePath() const { return m_path; }

    void accept() override;

private:
    void Browse();
    void Clear();
    void ShowPreview();

    Graphic m_graphic;
    QString m_path;
    // The file last chosen through Browse and the path the graphics options keep of it.
    QString m_browsed;
    QString m_browsedPath;
    Loader m_loader;
    QLineEdit* m_file = nullptr;
    QLabel* m_preview = nullptr;
};

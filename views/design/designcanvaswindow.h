// CDesignCanvasWindow: a window with the designer's canvas over one version of a design file,
// with its save, undo, delete, hole, display and options commands, until the designer frame comes.
#pragma once

#include <QMainWindow>
#include <memory>

class CDesignImageView;
class CDesignTemplate;
struct CDesignProxy;
class QAction;

class CDesignCanvasWindow : public QMainWindow {
    Q_OBJECT
public:
    CDesignCanvasWindow(std::shared_ptr<CDesignTemplate> design, int version, int orientation, QWidget* parent = nullptr);
    ~CDesignCanvasWindow() override;

    CDesignImageView* View() const { return m_view; }
    QAction* Action(const QString& name) const;
    // Shows another version or orientation of the design.
    void EditVersion(int version, int orientation);
    bool Save();
    // The enabled state of every command.
    void UpdateCommands();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* Add(QMenu* menu, const QString& name, const QString& text, const QKeySequence& keys);
    // An action of the view's command id.
    QAction* AddViewCommand(QMenu* menu, const QString& name, const QString& text, const QKeySequence& keys, unsigned id);

    std::shared_ptr<CDesignProxy> m_proxy;
    CDesignImageView* m_view;
};

// Rebuilds the grid of every open canvas from the present settings (after the options changed).
void RefreshOpenCanvasGrids();

// Asks for a design file and opens its default version on a canvas window; none on Cancel.
CDesignCanvasWindow* OpenDesignCanvas(QWidget* parent);

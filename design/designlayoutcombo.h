// CDesignLayoutCombo: pack layouts printed together, each a number of times (a ".ptc" file).
#pragma once

#include "design/cutmarks.h"
#include "design/design.h"
#include "design/designlayoutcombofile.h"
#include "design/designsource.h"

#include <memory>

class CDesignLayoutCombo : public CDesign {
public:
    int GetType() const override { return 0; }
    bool ForbidsBarcodes() const override { return false; }
    bool IsPackLayout() const override { return true; }
    bool IsResizable() const override { return false; }
    bool CanHaveCutMarks() const override { return true; }
    bool IsLayoutCombo() const override { return true; }
    CCutMarks& GetCutMarks() override { return m_cutMarks; }
    QStringList GetLayoutFiles() const override;
    std::vector<std::pair<QString, std::int32_t>> GetComboLayouts() const override;

    const DesignLayoutComboFile& File() const { return m_file; }

private:
    friend std::shared_ptr<CDesignLayoutCombo> CreateLayoutCombo(const DesignSource& source, bool strict);
    DesignSource m_source;
    bool m_loaded = false;
    DesignLayoutComboFile m_file;
    CCutMarks m_cutMarks;
};

// Null (quiet) or E_FILE_INVALID (strict) for a source that holds no layout combo.
std::shared_ptr<CDesignLayoutCombo> CreateLayoutCombo(const DesignSource& source, bool strict);
// Kind 0 with the combo marker; kind -1 (quiet) for a file that is none.
DesignHeader ReadLayoutComboHeader(const QString& path, bool strict);
